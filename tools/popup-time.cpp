// Times a popup of another program as the X server sees it: moves the pointer to a point of the screen,
// presses a button there (or a key) through the XTEST extension, and prints the milliseconds from the sent
// press to the server's MapNotify of the next override-redirect window (a popup menu), then releases the
// button or key. It costs a round trip to the server and nothing else of its own, so that a menu of a few
// milliseconds can be timed, which a tool that starts a process for every step cannot.
//
//   popup-time [-b BUTTON | -k KEYCODE] [-t TIMEOUT_MS] X Y
//
//   -b BUTTON   the button pressed at X,Y (default 3, the right button)
//   -k KEYCODE  a key pressed in place of the button (the pointer still moved to X,Y first)
//   -t TIMEOUT  milliseconds to wait for the popup (default 30000)
//
// The display is DISPLAY's. Exits 0 with the milliseconds on standard output, 1 when no popup was mapped
// within the timeout, 2 on a wrong call or no display.
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <poll.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

int Usage()
{
    std::fprintf(stderr, "usage: popup-time [-b BUTTON | -k KEYCODE] [-t TIMEOUT_MS] X Y\n");
    return 2;
}

bool Number(const char* text, long& value)
{
    char* end = nullptr;
    value = std::strtol(text, &end, 10);
    return end != text && *end == '\0';
}

// Waits until the server has handled every request sent before it.
void Sync(xcb_connection_t* connection)
{
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

} // namespace

int main(int argc, char** argv)
{
    long button = 3, keycode = 0, timeoutMs = 30000;
    int arg = 1;
    for (; arg + 1 < argc && argv[arg][0] == '-'; arg += 2) {
        long value = 0;
        if (!Number(argv[arg + 1], value)) return Usage();
        if (std::strcmp(argv[arg], "-b") == 0 && value >= 1 && value <= 255) button = value;
        else if (std::strcmp(argv[arg], "-k") == 0 && value >= 8 && value <= 255) keycode = value;
        else if (std::strcmp(argv[arg], "-t") == 0 && value > 0) timeoutMs = value;
        else return Usage();
    }
    long x = 0, y = 0;
    if (argc - arg != 2 || !Number(argv[arg], x) || !Number(argv[arg + 1], y) || x < 0 || y < 0 || x > 32767 ||
        y > 32767)
        return Usage();

    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "popup-time: no X display\n");
        return 2;
    }
    const std::unique_ptr<xcb_connection_t, void (*)(xcb_connection_t*)> closing(connection, xcb_disconnect);
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i) xcb_screen_next(&screens);
    const xcb_window_t root = screens.data->root;

    // The maps of the root's children, a popup among them, come to this connection.
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
    xcb_test_fake_input(connection, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root, static_cast<int16_t>(x),
                        static_cast<int16_t>(y), 0);
    Sync(connection);
    // Maps from before the press are none of the popup's.
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) std::free(event);

    const uint8_t press = keycode ? XCB_KEY_PRESS : XCB_BUTTON_PRESS;
    const uint8_t release = keycode ? XCB_KEY_RELEASE : XCB_BUTTON_RELEASE;
    const auto detail = static_cast<uint8_t>(keycode ? keycode : button);
    const auto start = std::chrono::steady_clock::now();
    xcb_test_fake_input(connection, press, detail, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_flush(connection);

    double mapped = -1.0;
    pollfd watched{xcb_get_file_descriptor(connection), POLLIN, 0};
    while (mapped < 0.0) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            const auto now = std::chrono::steady_clock::now();
            if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY &&
                reinterpret_cast<xcb_map_notify_event_t*>(event)->override_redirect && mapped < 0.0)
                mapped = std::chrono::duration<double, std::milli>(now - start).count();
            std::free(event);
        }
        if (mapped >= 0.0) break;
        if (xcb_connection_has_error(connection)) {
            std::fprintf(stderr, "popup-time: the X connection was lost\n");
            return 2;
        }
        const double waited = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        if (waited >= static_cast<double>(timeoutMs)) break;
        poll(&watched, 1, static_cast<int>(static_cast<double>(timeoutMs) - waited) + 1);
    }
    xcb_test_fake_input(connection, release, detail, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    Sync(connection);
    if (mapped < 0.0) {
        std::fprintf(stderr, "popup-time: no popup within %ld ms\n", timeoutMs);
        return 1;
    }
    std::printf("%.3f\n", mapped);
    return 0;
}
