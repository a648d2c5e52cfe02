// The progress window on a real screen while the user-interface thread waits on worker threads: another
// program's window passes over it and goes, and the progress window shows its own picture there again while
// the work still runs, not only once it ends.
#include "ScreenApplication.h"
#include "app/ShellTestSupport.h"

#include "app/CollectionWindowFactory.h"
#include "app/Shell.h"
#include "collection/WinCollection.h"
#include "collection/WinProgress.h"
#include "model/WorkerPool.h"

#include <QComboBox>
#include <QImage>
#include <QtTest/QTest>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace kv {
namespace {

using Clock = std::chrono::steady_clock;

// Far beyond any load: the progress window shows its picture again within a tenth of a second, or never
// until the work ends.
constexpr auto kNever = std::chrono::seconds(10);

// A CGATS file of X-Rite's layout, large enough that its reader spreads every step over the cores.
std::string ManySpecimens(int count)
{
    std::string text = "CGATS.17\r\nORIGINATOR\t\"Kelvandrite 5\"\r\nKEYWORD\t\"SAMPLE_NAME\"\r\n"
                       "NUMBER_OF_FIELDS\t38\r\nBEGIN_DATA_FORMAT\r\nSAMPLE_ID\tSAMPLE_NAME";
    for (int nm = 380; nm <= 730; nm += 10) {
        text += "\tSPECTRAL_NM";
        text += std::to_string(nm);
    }
    text += "\r\nEND_DATA_FORMAT\r\nNUMBER_OF_SETS\t";
    text += std::to_string(count);
    text += "\r\nBEGIN_DATA\r\n";
    for (int i = 1; i <= count; ++i) {
        text += std::to_string(i);
        text += "\tPatch";
        text += std::to_string(i);
        for (int k = 0; k < 36; ++k) {
            text += '\t';
            text += std::to_string(0.05 + 0.9 * ((i * 7 + k * 3) % 101) / 100.0);
        }
        text += "\r\n";
    }
    text += "END_DATA\r\n";
    return text;
}

// Another program on the same X server, on a connection of its own: it reads the screen back and puts a
// window of its own over a place and takes it away again.
class OtherProgram {
public:
    explicit OtherProgram(const std::string& display) : connection_(xcb_connect(display.c_str(), nullptr))
    {
        if (xcb_connection_has_error(connection_) != 0)
            return;
        screen_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        protocols_ = atom("WM_PROTOCOLS");
        ping_ = atom("_NET_WM_PING");
        // A client answers a ping to the root window, for whoever listens there.
        const uint32_t listen = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection_, screen_->root, XCB_CW_EVENT_MASK, &listen);
        xcb_flush(connection_);
    }
    ~OtherProgram() { xcb_disconnect(connection_); }
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;
    bool connected() const { return screen_ != nullptr; }

    // Where the window stands on the screen and whether it is mapped there; an empty rectangle if not.
    QRect placeOf(xcb_window_t window)
    {
        xcb_get_window_attributes_reply_t* attributes =
            xcb_get_window_attributes_reply(connection_, xcb_get_window_attributes(connection_, window), nullptr);
        const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(attributes);
        xcb_get_geometry_reply_t* geometry =
            xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr);
        xcb_translate_coordinates_reply_t* origin = xcb_translate_coordinates_reply(
            connection_, xcb_translate_coordinates(connection_, window, screen_->root, 0, 0), nullptr);
        QRect place;
        if (viewable && geometry && origin)
            place = QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
        std::free(geometry);
        std::free(origin);
        return place;
    }

    // Whether the program that made the window handles what the window system sends it: a ping, as a window
    // manager sends it to find a program that hangs, answered within the time.
    bool answers(xcb_window_t window, std::chrono::milliseconds within)
    {
        xcb_client_message_event_t ping{};
        ping.response_type = XCB_CLIENT_MESSAGE;
        ping.format = 32;
        ping.window = window;
        ping.type = protocols_;
        ping.data.data32[0] = ping_;
        ping.data.data32[1] = ++pings_;
        ping.data.data32[2] = window;
        xcb_send_event(connection_, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&ping));
        xcb_flush(connection_);
        for (const auto start = Clock::now(); Clock::now() - start < within;) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
                const auto* answer = reinterpret_cast<const xcb_client_message_event_t*>(event);
                const bool answered = (event->response_type & 0x7f) == XCB_CLIENT_MESSAGE && answer->type == protocols_ &&
                                      answer->data.data32[0] == ping_ && answer->data.data32[1] == pings_;
                std::free(event);
                if (answered)
                    return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }

    // The screen's pixels at the place, as 0xRRGGBB.
    QImage read(const QRect& place)
    {
        QImage image(place.size(), QImage::Format_RGB32);
        image.fill(Qt::black);
        xcb_get_image_reply_t* reply = xcb_get_image_reply(
            connection_,
            xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, screen_->root, static_cast<int16_t>(place.x()),
                          static_cast<int16_t>(place.y()), static_cast<uint16_t>(place.width()),
                          static_cast<uint16_t>(place.height()), ~0u),
            nullptr);
        // The virtual display is 24 bits deep, each pixel in 32 bits.
        if (reply && xcb_get_image_data_length(reply) == place.width() * place.height() * 4) {
            const uint8_t* data = xcb_get_image_data(reply);
            for (int y = 0; y < place.height(); ++y)
                std::memcpy(image.scanLine(y), data + std::ptrdiff_t{y} * place.width() * 4,
                            static_cast<std::size_t>(place.width()) * 4);
        }
        std::free(reply);
        return image;
    }

    // A plain window of one colour over the place, mapped at once (no window manager runs).
    void cover(const QRect& place, uint32_t colour)
    {
        window_ = xcb_generate_id(connection_);
        const uint32_t values[] = {colour, 1};
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, screen_->root, static_cast<int16_t>(place.x()),
                          static_cast<int16_t>(place.y()), static_cast<uint16_t>(place.width()),
                          static_cast<uint16_t>(place.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          screen_->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
        xcb_map_window(connection_, window_);
        xcb_flush(connection_);
    }
    void uncover()
    {
        xcb_destroy_window(connection_, window_);
        xcb_flush(connection_);
    }

private:
    xcb_atom_t atom(const char* name)
    {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
        const xcb_atom_t made = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
        std::free(reply);
        return made;
    }

    xcb_connection_t* connection_;
    xcb_screen_t* screen_ = nullptr;
    xcb_atom_t protocols_ = XCB_ATOM_NONE;
    xcb_atom_t ping_ = XCB_ATOM_NONE;
    uint32_t pings_ = 0;
    xcb_window_t window_ = XCB_WINDOW_NONE;
};

int Differing(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return a.width() * a.height();
    int differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            differing += (a.pixel(x, y) & 0xffffff) != (b.pixel(x, y) & 0xffffff) ? 1 : 0;
    return differing;
}

// Every thread of the pool held until the other program is done: the work's runs wait for threads behind
// them, so the user-interface thread waits on workers for as long as the other program needs, whatever the
// machine's load. One more slot than the pool can ever have threads, so that none is left free.
class HeldPool {
public:
    HeldPool()
        : run_(std::max(64u, std::thread::hardware_concurrency()) + 1, [this](unsigned) {
              std::unique_lock lock(mutex_);
              // Bounded, so that a fault of the test cannot hang it.
              let_.wait_for(lock, std::chrono::seconds(60), [this] { return released_; });
          })
    {
    }
    ~HeldPool() { release(); }
    HeldPool(const HeldPool&) = delete;
    HeldPool& operator=(const HeldPool&) = delete;
    void release()
    {
        {
            const std::lock_guard lock(mutex_);
            released_ = true;
        }
        let_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable let_;
    bool released_ = false;
    PoolRun run_;
};

// What the other program saw, step by step.
struct Seen {
    bool progressShown = false; // the progress window on the screen, drawn whole, the program gone on to the work
    bool covered = false;       // its own window over it
    bool shownAgain = false;    // the progress window's own picture where its window stood, the work still running
    int differingAtLast = -1;
};

// Runs the work on this thread while another program passes a window of its own over the progress window.
// From the progress window's showing on, every thread of the pool is held until the other program is done,
// so that the work's runs on the cores wait for it. `picture` is the progress window as it stands while the
// work waits.
Seen PassOverTheProgressWindow(const QImage& picture, const std::function<void()>& work)
{
    Seen seen;
    OtherProgram other(test::ScreenApplication());
    if (!other.connected())
        return seen;
    WinProgress* progress = WinProgressInstance();
    const auto progressWindow = static_cast<xcb_window_t>(progress->winId());
    std::optional<HeldPool> pool;
    std::atomic<HeldPool*> held{nullptr}; // once the pool is held
    struct OnShow : QObject {
        std::optional<HeldPool>& pool;
        std::atomic<HeldPool*>& held;
        OnShow(std::optional<HeldPool>& p, std::atomic<HeldPool*>& h) : pool(p), held(h) {}
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Show && !pool)
                held = &pool.emplace();
            return false;
        }
    } onShow(pool, held);
    progress->installEventFilter(&onShow);
    std::atomic<bool> done{false};
    std::thread otherProgram([&] {
        const auto watch = [&](auto shows) {
            for (const auto start = Clock::now(); Clock::now() - start < kNever && !done;) {
                if (shows())
                    return true;
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            return false;
        };
        // The progress window drawn on the screen, and the program gone on to the work: the window system's
        // reports are no longer handled, until the work ends or something of the work's own shows the
        // window's picture. (A program that answers again within the second is still bringing the window up.)
        QRect place;
        seen.progressShown = watch([&] {
            place = other.placeOf(progressWindow);
            return !place.isEmpty() && Differing(other.read(place), picture) <= test::kStrayPixels &&
                   !other.answers(progressWindow, std::chrono::seconds(1));
        });
        if (seen.progressShown) {
            other.cover(place.adjusted(-20, -20, 20, 20), 0xff00ff);
            QImage covering(place.size(), QImage::Format_RGB32);
            covering.fill(QColor(0xff, 0x00, 0xff));
            seen.covered = watch([&] { return Differing(other.read(place), covering) == 0; });
            other.uncover();
            seen.shownAgain = watch([&] {
                seen.differingAtLast = Differing(other.read(place), picture);
                return seen.differingAtLast <= test::kStrayPixels;
            });
            // Seen while the work still ran, not painted at its end.
            seen.shownAgain = seen.shownAgain && !done;
        }
        // The pool is held only once the progress window has shown; the work could not end before.
        while (!done && !held)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (HeldPool* holding = held)
            holding->release();
    });
    work();
    done = true;
    otherProgram.join();
    progress->removeEventFilter(&onShow);
    return seen;
}

// The progress window as it stands at the start of an operation.
QImage ProgressPicture(const QString& message, int maximum)
{
    WinProgress* progress = WinProgressInstance();
    progress->SetMaximum(maximum);
    progress->SetValue(0);
    progress->SetMessage(message);
    const QImage picture = progress->grab().toImage().convertToFormat(QImage::Format_RGB32);
    progress->SetMessage(QString());
    return picture;
}

void ExpectShownAgain(const Seen& seen, const char* work)
{
    EXPECT_TRUE(seen.progressShown) << work << ": the progress window never showed its picture";
    EXPECT_TRUE(seen.covered) << work << ": the other program's window never covered it";
    EXPECT_TRUE(seen.shownAgain) << work << ": the other window's pixels stayed where the progress window stands ("
                                 << seen.differingAtLast << " pixels differ)";
}

class ScreenDuringWorkTest : public ::testing::Test {
public:
    void SetUp() override
    {
        ASSERT_FALSE(test::ScreenApplication().empty()) << "Xvfb could not be started (scripts/deps.sh installs it)";
    }
};

// While the user-interface thread waits on the cores, another program's window comes over the progress window
// and goes; the progress window shows its own picture there again before the work ends. File > Import of a
// file that its reader reads on every core, and the recalculation of a collection for another illuminant.
TEST_F(ScreenDuringWorkTest, TheProgressWindowShowsItsPictureAgainWhileTheCoresWork)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("many.txt"));
    {
        std::ofstream file(path.toStdString(), std::ios::binary);
        file << ManySpecimens(20000);
        ASSERT_TRUE(file.good());
    }
    Shell::Hooks hooks;
    QStringList messages;
    hooks.showMessage = [&](const QString& text) { messages << text; };
    hooks.windowPositionsPath = dir.filePath(QStringLiteral("positions"));
    auto shell = std::make_unique<Shell>(MakeWinCollectionFactory(), hooks);
    shell->Start();

    QWidget* imported = nullptr;
    ExpectShownAgain(PassOverTheProgressWindow(ProgressPicture(QStringLiteral("Importing: many.txt"), 1),
                                               [&] { imported = shell->ImportChosenFile(path); }),
                     "File > Import");
    auto* window = qobject_cast<WinCollection*>(imported);
    ASSERT_NE(window, nullptr) << messages.value(0).toStdString();
    ASSERT_EQ(window->document()->count(), 20000u);

    // Another illuminant chosen with the keys on the Colorimetry page.
    auto* illuminant = window->findChild<QComboBox*>(QStringLiteral("PopIlluminant"));
    ASSERT_NE(illuminant, nullptr);
    ASSERT_TRUE(illuminant->isVisible());
    const int before = illuminant->currentIndex();
    ExpectShownAgain(
        PassOverTheProgressWindow(ProgressPicture(QStringLiteral("Recalculating the collection..."), 20000),
                                  [&] { QTest::keyClick(illuminant, Qt::Key_Down); }),
        "another illuminant");
    EXPECT_NE(illuminant->currentIndex(), before) << "no other illuminant was chosen";

    shell.reset();
    test::DeleteTopLevelWindows();
}

} // namespace
} // namespace kv
