#pragma once
// A user at the X server: a connection of its own to the display, which gives input through the XTEST
// extension (pointer, buttons, keys, as a keyboard and mouse would) and a window manager's close, and which
// watches the server for a window going off the screen, from a thread of its own, so that it can act while
// the program's own thread is busy with long work.
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include <poll.h>

namespace kv::test {

class XUser {
public:
    explicit XUser(const std::string& display) : connection_(xcb_connect(display.c_str(), nullptr))
    {
        if (xcb_connection_has_error(connection_))
            return;
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        const xcb_query_extension_reply_t* xtest = xcb_get_extension_data(connection_, &xcb_test_id);
        ok_ = xtest && xtest->present;
    }
    ~XUser()
    {
        stop_ = true;
        if (watcher_.joinable())
            watcher_.join();
        xcb_disconnect(connection_);
    }
    XUser(const XUser&) = delete;
    XUser& operator=(const XUser&) = delete;

    bool ok() const { return ok_; }

    // The server has handled every request sent so far, the input given among them: the events it made of
    // them are on their way to the program, ahead of anything the program asks the server afterwards.
    void sync()
    {
        std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    }

    // The window that has the keyboard at the server (none, or the pointer's root, while no window has it).
    xcb_window_t inputFocus()
    {
        xcb_get_input_focus_reply_t* reply =
            xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr);
        const xcb_window_t focus = reply ? reply->focus : XCB_NONE;
        std::free(reply);
        return focus;
    }

    void moveTo(int x, int y)
    {
        xcb_test_fake_input(connection_, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root_, static_cast<int16_t>(x),
                            static_cast<int16_t>(y), 0);
    }
    // The left button pressed and released where the pointer is moved to.
    void click(int x, int y)
    {
        moveTo(x, y);
        xcb_test_fake_input(connection_, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, root_, 0, 0, 0);
        xcb_test_fake_input(connection_, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, root_, 0, 0, 0);
        sync();
    }
    // The left button pressed where the pointer is, or let go.
    void press() { xcb_test_fake_input(connection_, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, root_, 0, 0, 0); }
    void release()
    {
        xcb_test_fake_input(connection_, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, root_, 0, 0, 0);
        sync();
    }
    // A key held down, by its key symbol (such as 0xffe3, Control_L), or let go.
    void keyDown(unsigned keysym)
    {
        xcb_test_fake_input(connection_, XCB_KEY_PRESS, keycode(keysym), XCB_CURRENT_TIME, root_, 0, 0, 0);
    }
    void keyUp(unsigned keysym)
    {
        xcb_test_fake_input(connection_, XCB_KEY_RELEASE, keycode(keysym), XCB_CURRENT_TIME, root_, 0, 0, 0);
        sync();
    }
    // The keyboard given to a top-level window, as a window manager gives it to the window the user clicks.
    void focus(xcb_window_t window)
    {
        xcb_set_input_focus(connection_, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
        sync();
    }
    // A key pressed and released, by its key symbol (such as 'q'), with the pointer over (x, y).
    void key(unsigned keysym, int x, int y)
    {
        const xcb_keycode_t code = keycode(keysym);
        moveTo(x, y);
        xcb_test_fake_input(connection_, XCB_KEY_PRESS, code, XCB_CURRENT_TIME, root_, 0, 0, 0);
        xcb_test_fake_input(connection_, XCB_KEY_RELEASE, code, XCB_CURRENT_TIME, root_, 0, 0, 0);
        sync();
    }
    // The server handles this connection's requests alone until ungrabServer(): what another client (the
    // program) asks meanwhile waits.
    void grabServer()
    {
        xcb_grab_server(connection_);
        sync();
    }
    void ungrabServer()
    {
        xcb_ungrab_server(connection_);
        sync();
    }
    // What a window manager sends when the user clicks a window's close box.
    void close(xcb_window_t window)
    {
        xcb_client_message_event_t message;
        std::memset(&message, 0, sizeof message);
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = atom("WM_PROTOCOLS");
        message.data.data32[0] = atom("WM_DELETE_WINDOW");
        message.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(connection_, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
        sync();
    }

    // From a thread of this connection's own: once `window` goes off the screen (the server unmaps it), waits
    // `delayMs` and calls `give` (which gives input through this connection). waitDone() tells when it has.
    void whenUnmapped(xcb_window_t window, int delayMs, std::function<void(XUser&)> give)
    {
        done_ = false;
        stop_ = false;
        const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection_, window, XCB_CW_EVENT_MASK, &mask);
        sync();
        watcher_ = std::thread([this, window, delayMs, give = std::move(give)] {
            bool unmapped = false;
            while (!unmapped && !stop_) {
                xcb_generic_event_t* event = xcb_poll_for_event(connection_);
                if (!event) {
                    pollfd ready{xcb_get_file_descriptor(connection_), POLLIN, 0};
                    poll(&ready, 1, 20);
                    continue;
                }
                unmapped = (event->response_type & 0x7f) == XCB_UNMAP_NOTIFY &&
                           reinterpret_cast<xcb_unmap_notify_event_t*>(event)->window == window;
                std::free(event);
            }
            if (unmapped) {
                std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
                give(*this);
            }
            const uint32_t none = XCB_EVENT_MASK_NO_EVENT;
            xcb_change_window_attributes(connection_, window, XCB_CW_EVENT_MASK, &none);
            sync();
            std::lock_guard<std::mutex> lock(mutex_);
            done_ = unmapped;
            doneChanged_.notify_all();
        });
    }
    // Waits (at most a generous while) until the input of whenUnmapped has been given; false when the window
    // never went.
    bool waitDone(int timeoutMs)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        const bool done =
            doneChanged_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return done_; });
        lock.unlock();
        stop_ = true;
        if (watcher_.joinable())
            watcher_.join();
        return done;
    }

private:
    xcb_atom_t atom(const char* name)
    {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
        xcb_atom_t found = XCB_ATOM_NONE;
        if (reply)
            found = reply->atom;
        std::free(reply);
        return found;
    }

    xcb_keycode_t keycode(unsigned keysym)
    {
        const xcb_setup_t* setup = xcb_get_setup(connection_);
        const auto count = static_cast<uint8_t>(setup->max_keycode - setup->min_keycode + 1);
        xcb_get_keyboard_mapping_reply_t* reply = xcb_get_keyboard_mapping_reply(
            connection_, xcb_get_keyboard_mapping(connection_, setup->min_keycode, count), nullptr);
        xcb_keycode_t found = 0;
        if (reply) {
            const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(reply);
            for (int k = 0; k < count * reply->keysyms_per_keycode && found == 0; ++k)
                if (syms[k] == keysym)
                    found = static_cast<xcb_keycode_t>(setup->min_keycode + k / reply->keysyms_per_keycode);
        }
        std::free(reply);
        return found;
    }

    xcb_connection_t* connection_;
    xcb_window_t root_ = XCB_WINDOW_NONE;
    bool ok_ = false;
    std::thread watcher_;
    std::mutex mutex_;
    std::condition_variable doneChanged_;
    bool done_ = false;
    std::atomic<bool> stop_{false};
};

} // namespace kv::test
