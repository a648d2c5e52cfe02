// What another program pastes after Edit > Copy in a collection window, on a real X server: a client of its
// own connection asks the program, which owns the clipboard, for the text in each form X programs ask for
// (UTF8_STRING, text/plain, STRING, TEXT, text/plain;charset=utf-8) and reads the reply, in increments when
// it is large, as any X program reads a paste. Every form must hold what the program gave when it put the copy's
// text on the clipboard as a QString (Latin-1 where the form is), the UTF-8 text being the records with names
// that are no UTF-8 replaced as Qt replaces them.
#include "SampledSpecimen.h"
#include "HeldInput.h"
#include "ScreenApplication.h"

#include "collection/ClipboardListBoxes.h"
#include "collection/MenuBar.h"
#include "collection/SpecimenListModel.h"
#include "collection/WinCollection.h"
#include "model/SpecimenClipboard.h"

#include <QApplication>
#include <QClipboard>
#include <QMenuBar>
#include <QTableView>
#include <QThread>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace kv {
namespace {

// Another X program: a connection and a window of its own on the test's server.
class OtherProgram {
public:
    explicit OtherProgram(const std::string& display) : c_(xcb_connect(display.c_str(), nullptr))
    {
        if (xcb_connection_has_error(c_))
            return;
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
        window_ = xcb_generate_id(c_);
        const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(c_, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, screen->root_visual, XCB_CW_EVENT_MASK, &events);
        xcb_flush(c_);
    }
    ~OtherProgram() { xcb_disconnect(c_); }
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;

    bool connected() const { return !xcb_connection_has_error(c_); }

    // The clipboard's text in the form named, as its owner hands it over; nothing when the owner refuses the
    // form or gives no answer within a minute (far beyond any machine's load).
    std::optional<std::string> paste(const char* form)
    {
        const xcb_atom_t clipboard = atom("CLIPBOARD"), target = atom(form), property = atom("KV_OTHER_PASTE");
        const xcb_atom_t incr = atom("INCR");
        xcb_convert_selection(c_, window_, clipboard, target, property, XCB_CURRENT_TIME);
        xcb_flush(c_);
        const auto notify = waitFor([&](xcb_generic_event_t* e) { return Type(e) == XCB_SELECTION_NOTIFY; });
        if (!notify || reinterpret_cast<xcb_selection_notify_event_t*>(notify->get())->property == XCB_NONE)
            return std::nullopt;
        bool incremental = false;
        std::string text = take(property, &incremental, incr);
        if (!incremental)
            return text;
        // Taking the INCR property asked for the text; each piece comes as a new value, the last empty.
        text.clear();
        for (;;) {
            const auto piece = waitFor([&](xcb_generic_event_t* e) {
                if (Type(e) != XCB_PROPERTY_NOTIFY)
                    return false;
                const auto* p = reinterpret_cast<xcb_property_notify_event_t*>(e);
                return p->atom == property && p->state == XCB_PROPERTY_NEW_VALUE;
            });
            if (!piece)
                return std::nullopt;
            const std::string part = take(property, nullptr, incr);
            if (part.empty())
                return text;
            text += part;
        }
    }

private:
    struct Freed {
        void operator()(void* p) const { std::free(p); }
    };
    using Event = std::unique_ptr<xcb_generic_event_t, Freed>;

    static int Type(const xcb_generic_event_t* e) { return e->response_type & ~0x80; }

    xcb_atom_t atom(const char* name)
    {
        const std::unique_ptr<xcb_intern_atom_reply_t, Freed> reply(
            xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
        return reply ? reply->atom : XCB_NONE;
    }

    template <class Wanted>
    std::optional<Event> waitFor(Wanted wanted)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (std::chrono::steady_clock::now() < deadline) {
            if (Event e{xcb_poll_for_event(c_)}) {
                if (wanted(e.get()))
                    return e;
                continue;
            }
            if (xcb_connection_has_error(c_))
                return std::nullopt;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return std::nullopt;
    }

    // The property's value, deleting it (which tells the owner it was read).
    std::string take(xcb_atom_t property, bool* incremental, xcb_atom_t incr)
    {
        const std::unique_ptr<xcb_get_property_reply_t, Freed> reply(xcb_get_property_reply(
            c_, xcb_get_property(c_, 1, window_, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 0x1fffffff), nullptr));
        xcb_flush(c_);
        if (!reply)
            return {};
        if (incremental)
            *incremental = reply->type == incr;
        return std::string(static_cast<const char*>(xcb_get_property_value(reply.get())),
                           static_cast<std::size_t>(xcb_get_property_value_length(reply.get())));
    }

    xcb_connection_t* c_;
    xcb_window_t window_ = XCB_NONE;
};

// Runs the other program's paste on a thread of its own while the program answers it from its event loop.
std::optional<std::string> PastedElsewhere(OtherProgram& other, const char* form)
{
    std::optional<std::string> pasted;
    std::atomic<bool> done{false};
    std::thread reader([&] {
        pasted = other.paste(form);
        done = true;
    });
    while (!done) {
        QCoreApplication::processEvents();
        QThread::msleep(1);
    }
    reader.join();
    return pasted;
}

TEST(ClipboardToOtherPrograms, EveryFormHoldsTheTextTheProgramGaveAsAQString)
{
    const std::string display = test::ScreenApplication();
    ASSERT_FALSE(display.empty()) << "Xvfb could not be started (scripts/deps.sh installs it)";
    const test::LetGoOfKeysAtEnd letGo;
    auto window = std::make_unique<WinCollection>();
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    QMenuBar* bar = BuildMenuBar();
    RunMenuEnabling(bar);
    window->installMenuBar(bar);
    // Enough records that the text is written over the cores and handed over in increments.
    for (int i = 0; i < 3000; ++i) {
        auto s = test::SampledSpecimen("Patch " + std::to_string(i), SpectrumType::Reflective,
                                       [i](double nm) { return 0.05 + 0.0009 * ((i * 31 + static_cast<int>(nm)) % 1000); });
        s->Id2 = "\xC3\xA9" "chelle";
        if (i % 500 == 7)
            s->Note = "caf\xE9"; // a Windows-1252 byte among UTF-8 texts
        window->addSpecimen(s);
    }
    window->setListModified();
    window->move(40, 40);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    window->activateWindow();
    SetFrontCopyWindowProvider([&window] { return static_cast<QWidget*>(window.get()); });
    auto* rows = window->findChild<QTableView*>(QStringLiteral("LstId"));
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, rows->visualRect(rows->model()->index(2, 1)).center());
    QTest::keyClick(window->windowHandle(), Qt::Key_A, Qt::ControlModifier);
    ASSERT_EQ(window->selectedSpecimenIndices().size(), 3000u);
    QTest::keyClick(window->windowHandle(), Qt::Key_C, Qt::ControlModifier);

    const QByteArray asAQString = QString::fromStdString(SpecimenClipboardText(window->document()->specimens())).toUtf8();
    ASSERT_GT(asAQString.size(), 1 << 20);
    OtherProgram other(display);
    ASSERT_TRUE(other.connected());
    const char* const forms[] = {"UTF8_STRING", "text/plain", "STRING", "TEXT", "text/plain;charset=utf-8"};
    std::vector<std::optional<std::string>> copied;
    for (const char* form : forms)
        copied.push_back(PastedElsewhere(other, form));
    ASSERT_TRUE(copied[0].has_value()) << "the program gave no UTF8_STRING";
    EXPECT_TRUE(*copied[0] == asAQString.toStdString()) << "the UTF-8 text is not the records converted by Qt";

    // The same text put on the clipboard as a QString, as the program did before: every form as the copy's.
    QApplication::clipboard()->setText(QString::fromUtf8(asAQString));
    for (std::size_t k = 0; k < std::size(forms); ++k) {
        SCOPED_TRACE(forms[k]);
        const std::optional<std::string> fromAQString = PastedElsewhere(other, forms[k]);
        ASSERT_EQ(copied[k].has_value(), fromAQString.has_value());
        if (fromAQString) {
            EXPECT_EQ(copied[k]->size(), fromAQString->size());
            EXPECT_TRUE(*copied[k] == *fromAQString);
        }
    }
    SetFrontCopyWindowProvider({});
}

} // namespace
} // namespace kv
