#include "collection/InputHold.h"

#include "collection/WinProgress.h"
#include "model/ParallelMap.h"

#include <QAbstractEventDispatcher>
#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QBackingStore>
#include <QElapsedTimer>
#include <QExposeEvent>
#include <QThread>
#include <QWidget>
#include <QWindow>

#if defined(KV_WITH_XCB) && QT_CONFIG(xcb)
#define KV_X_ROUND_TRIP 1
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
#include <cstdlib>
#include <cstring>
#endif

#include <algorithm>
#include <utility>

namespace kv {
namespace {

// What the user gives: pointer, keys, wheel, text, shortcuts, and drops from other programs.
bool IsUserInput(const QEvent* event)
{
    switch (event->type()) {
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride:
    case QEvent::InputMethod:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::DragLeave:
    case QEvent::Drop:
        return true;
    default:
        return event->isInputEvent();
    }
}

// What makes a window paint or lay itself out: its own requests, and the window system's reports of a window
// uncovered, resized or moved. A paint event from the window system is let through: a widget's window ignores
// it, and a paint left unhandled comes back from the platform as the same region exposed, which is held.
bool IsDrawing(const QEvent* event)
{
    switch (event->type()) {
    case QEvent::UpdateRequest:
    case QEvent::LayoutRequest:
        return true;
    case QEvent::Expose:
    case QEvent::Resize:
    case QEvent::Move:
        return event->spontaneous();
    default:
        return false;
    }
}

// The region an expose event reports. Its accessor is deprecated in favour of paint events, which widget
// windows do not take; the member is reached through a class of our own derived from the event.
const QRegion& ExposedRegion(const QExposeEvent& event)
{
    struct Access : QExposeEvent {
        static const QRegion& Of(const QExposeEvent& exposed) { return exposed.*(&Access::m_region); }
    };
    return Access::Of(event);
}

bool InWindow(const QObject* receiver, const QWidget* window)
{
    if (!window || !receiver)
        return false;
    if (receiver == window->windowHandle())
        return true;
    const auto* widget = qobject_cast<const QWidget*>(receiver);
    return widget && widget->window() == window;
}

bool IsModalWindow(const QObject* receiver)
{
    const auto* widget = qobject_cast<const QWidget*>(receiver);
    return widget && widget->isWindow() && widget->isModal();
}

bool OnInterfaceThread()
{
    return qApp && QThread::currentThread() == qApp->thread();
}

std::function<void()>& StartObserver()
{
    static std::function<void()> observer;
    return observer;
}

std::function<void(WorkEndPhase)>& PhaseObserver()
{
    static std::function<void(WorkEndPhase)> observer;
    return observer;
}

constexpr QEventLoop::ProcessEventsFlags kNoTimers = QEventLoop::ExcludeSocketNotifiers | QEventLoop::X11ExcludeTimers;

// Reads what the window system has queued for the program; the hold drops the input among it. A pass over
// the queue can bring the window system's answers to it, so a few passes are made. Each pass first wakes
// the dispatcher: input that a pass excluding input (the dialog coming up) left queued is handed out only
// once the dispatcher is woken, which the input itself no longer does.
void DrainWindowSystem()
{
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    if (!dispatcher)
        return;
    for (int pass = 0; pass < 4; ++pass) {
        dispatcher->wakeUp();
        if (!dispatcher->processEvents(kNoTimers) && pass > 0)
            break;
    }
}

#ifdef KV_X_ROUND_TRIP
// Qt's connection to the X server; none on another window system.
xcb_connection_t* XConnection()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// A mark the server sends back: a property of the program's own window changed by nothing (which the server
// reports all the same), looked for among the events as they are read. Whatever the server received before
// it is in the program's queue once the mark is.
class ServerMark : public QAbstractNativeEventFilter {
public:
    ServerMark(xcb_connection_t* connection, xcb_window_t window) : window_(window)
    {
        static const xcb_atom_t atom = [connection] {
            static constexpr char kName[] = "_KELVANDRITE_INPUT_MARK";
            xcb_intern_atom_reply_t* reply =
                xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, sizeof kName - 1, kName), nullptr);
            xcb_atom_t made = XCB_ATOM_NONE;
            if (reply)
                made = reply->atom;
            std::free(reply);
            return made;
        }();
        atom_ = atom;
        if (atom_ == XCB_ATOM_NONE || window_ == XCB_WINDOW_NONE) {
            seen_ = true; // no mark to wait for: the queue as read is all there is
            return;
        }
        qApp->installNativeEventFilter(this);
        xcb_change_property(connection, XCB_PROP_MODE_APPEND, window_, atom_, XCB_ATOM_CARDINAL, 32, 0, nullptr);
        xcb_flush(connection);
    }
    ~ServerMark() override { qApp->removeNativeEventFilter(this); }
    ServerMark(const ServerMark&) = delete;
    ServerMark& operator=(const ServerMark&) = delete;
    bool seen() const { return seen_; }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (seen_ || type != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
            return false;
        const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event);
        if (notify->window != window_ || notify->atom != atom_)
            return false;
        seen_ = true;
        return true;
    }

private:
    xcb_window_t window_;
    xcb_atom_t atom_ = XCB_ATOM_NONE;
    bool seen_ = false;
};

// How long the end of the work waits for the server's answer; a server that answers later only lets input
// through that was given in the last moments of the work.
constexpr qint64 kServerAnswerWaitMs = 5000;
#endif

// Reads what the window system had been given up to now: on X, a round trip to the server; elsewhere the
// queue as it stands is all there is.
void RoundTrip()
{
#ifdef KV_X_ROUND_TRIP
    if (xcb_connection_t* connection = XConnection()) {
        // The mark goes on the dialog's own window, made once and kept for the program's life.
        ServerMark mark(connection, static_cast<xcb_window_t>(WinProgressInstance()->winId()));
        QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
        QElapsedTimer clock;
        clock.start();
        // The answer is a fraction of a millisecond away on a local display: looked for often.
        while (!mark.seen() && dispatcher && clock.elapsed() < kServerAnswerWaitMs) {
            dispatcher->processEvents(kNoTimers);
            if (!mark.seen())
                QThread::usleep(50);
        }
    }
#endif
    // What came with the answer is read too.
    DrainWindowSystem();
}

// Where the X server has the keyboard in window but Qt counts no such thing, the report Qt missed, sent to the
// window as the server would send it, so that Qt takes the window as active; false where nothing is amiss.
bool ReportServerFocus(QWindow* window)
{
#ifdef KV_X_ROUND_TRIP
    xcb_connection_t* connection = XConnection();
    if (!connection || !window || QGuiApplication::focusWindow() == window)
        return false;
    const auto id = static_cast<xcb_window_t>(window->winId());
    xcb_get_input_focus_reply_t* reply = xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr);
    const bool there = reply && reply->focus == id;
    std::free(reply);
    if (!there)
        return false;
    // Every event sent is 32 bytes long, whatever its own size.
    char bytes[32] = {};
    xcb_focus_in_event_t focusIn{};
    focusIn.response_type = XCB_FOCUS_IN;
    focusIn.detail = XCB_NOTIFY_DETAIL_NONLINEAR;
    focusIn.event = id;
    focusIn.mode = XCB_NOTIFY_MODE_NORMAL;
    static_assert(sizeof focusIn <= sizeof bytes);
    std::memcpy(bytes, &focusIn, sizeof focusIn);
    xcb_send_event(connection, 0, id, XCB_EVENT_MASK_FOCUS_CHANGE, bytes);
    xcb_flush(connection);
    return true;
#else
    (void)window;
    return false;
#endif
}

// Sends what the program drew to the window system now, rather than when the event loop next runs.
void FlushToWindowSystem()
{
#ifdef KV_X_ROUND_TRIP
    if (xcb_connection_t* connection = XConnection())
        xcb_flush(connection);
#endif
}

// A look that the user-interface thread takes while it waits on worker threads (a reader on every core, the
// colorimetry of a collection): the progress dialog shows its picture again wherever another program's window
// passed over it. The wait hands out no events, so the window system's reports of the parts uncovered stay
// queued until the work ends; the whole dialog is sent from its backing store instead, which holds what it
// last drew, since every change to it is painted at once. No code of any window runs, no event is handled,
// and the cost is one small picture sent about every kWaitLookMs. A dialog that Qt does not yet know to be
// on screen has drawn nothing since it came up, and is left alone. Only X leaves another window's pixels on
// a window it uncovers: a compositor (Wayland's, or a compositing manager on X) keeps each window's picture.
void ShowDialogWhileWaiting()
{
    if (!OnInterfaceThread())
        return;
    static const bool leavesPixels = QGuiApplication::platformName() == QLatin1String("xcb");
    if (!leavesPixels)
        return;
    WinProgress* progress = WinProgressIfMade();
    if (!progress || !progress->isVisible() || !progress->testAttribute(Qt::WA_Mapped))
        return;
    QWindow* window = progress->windowHandle();
    QBackingStore* store = progress->backingStore();
    if (!window || !window->isExposed() || !store || store->size().isEmpty())
        return;
    store->flush(QRegion(QRect(QPoint(), store->size())), window);
    FlushToWindowSystem();
}

} // namespace

// ---- The filter ----

class InputHold::Filter : public QObject {
public:
    explicit Filter(InputHold& hold) : hold_(hold) {}

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override { return hold_.filter(receiver, event); }

private:
    InputHold& hold_;
};

struct InputHold::Deferred {
    QPointer<QObject> receiver;
    std::unique_ptr<QEvent> event;
};

InputHold::InputHold()
{
    // Made on the user-interface thread, before any long work: the looks of its waits on worker threads.
    SetWaitLook(&ShowDialogWhileWaiting);
}
InputHold::~InputHold()
{
    SetWaitLook(nullptr);
}

InputHold& InputHold::Instance()
{
    static InputHold hold;
    return hold;
}

bool InputHold::longWork() const
{
    return works_ > 0 && stage_ != Stage::Ending;
}

bool InputHold::held() const
{
    return works_ + waits_ > 0;
}

void InputHold::begin(Kind kind)
{
    if (works_ + waits_ == 0) {
        modalAtStart_ = QApplication::activeModalWidget();
        if (!filter_)
            filter_ = std::make_unique<Filter>(*this);
        qApp->installEventFilter(filter_.get());
    }
    ++(kind == Kind::LongWork ? works_ : waits_);
    if (kind == Kind::LongWork && works_ == 1) {
        stage_ = Stage::Working;
        if (StartObserver())
            StartObserver()();
    }
}

void InputHold::end(Kind kind)
{
    if (kind == Kind::LongWork && works_ == 1 && stage_ != Stage::Ending)
        finish();
    --(kind == Kind::LongWork ? works_ : waits_);
    if (works_ == 0)
        stage_ = Stage::Working;
    if (works_ + waits_ == 0) {
        if (filter_)
            qApp->removeEventFilter(filter_.get());
    }
}

void InputHold::dialogShown()
{
    dialogToEnd_ = false;
    if (stage_ == Stage::Released)
        stage_ = Stage::Working; // shown again: what is given under it is dropped again
}

void InputHold::keepDialogToEnd()
{
    dialogToEnd_ = true;
}

void InputHold::releaseNow()
{
    if (works_ == 0 || stage_ != Stage::Working)
        return;
    dialogToEnd_ = true;
    finish();
}

// The end of the outermost long work, in the order the user sees it, also when the dialog goes before the
// work is over (a release). Until the first end, what the window system was given is dropped: it is read
// from its queue, then the windows paint, then a round trip brings what the window system was given up to
// then, dropped too. An end after a release reads nothing: what was given since is the user's, and stays
// queued for the event loop. Last the dialog goes, the windows beneath show their picture where it stood,
// the keyboard goes back, and the hold ends, or stays only to keep the rest of the work from the windows.
void InputHold::finish()
{
    const bool dropGiven = stage_ == Stage::Working;
    stage_ = Stage::Ending;

    enter(WorkEndPhase::Drain);
    if (dropGiven)
        DrainWindowSystem();

    enter(WorkEndPhase::Paint);
    paintNow();

    enter(WorkEndPhase::RoundTrip);
    if (dropGiven)
        RoundTrip();

    enter(WorkEndPhase::DialogDown);
    const QRect stood = dialogDown();

    enter(WorkEndPhase::BackingStores);
    showBeneath(stood);

    enter(WorkEndPhase::KeyboardBack);
    if (WinProgress* progress = WinProgressIfMade())
        progress->GiveKeyboardBack(!stood.isNull());

    enter(WorkEndPhase::HoldEnded);
    stage_ = Stage::Released;
}

// A question that the work asks while the dialog shows no operation of its own (once the operation is over,
// as a refusal, or in work too short to show the dialog) ends the hold as the dialog's going does: the
// question stands alone, and what the user gives once it is answered is carried out after the work. Nothing
// is read from the window system here: what was given before the question is handed out while it is up,
// to windows that the question blocks, which drop it. The question takes the keyboard: no window behind it
// is activated over it.
void InputHold::questionShows()
{
    if (works_ == 0 || stage_ != Stage::Working || (dialogUp() && !dialogToEnd_))
        return;
    stage_ = Stage::Released;
    showBeneath(dialogDown());
    // The windows catch up on what they were kept from (the parts a file dialog or the progress dialog left,
    // what the work changed), as at the work's end, before the question maps: with no operation running no
    // worker thread writes what they read. What their paints ask for next is handed out by the question's
    // own loop, which lets the windows behind it paint.
    catchingUp_ = true;
    deliverDeferred();
    catchingUp_ = false;
    if (WinProgress* progress = WinProgressIfMade())
        progress->GiveKeyboardBack(false);
}

void InputHold::enter(WorkEndPhase phase)
{
    phase_ = phase;
    if (PhaseObserver())
        PhaseObserver()(phase);
}

// From the end's painting on, and while a question that ends the hold hands them what they were kept from, the
// windows draw what they are asked to at once.
bool InputHold::windowsCatchUp() const
{
    return catchingUp_ || (stage_ == Stage::Ending && phase_ >= WorkEndPhase::Paint);
}

bool InputHold::dialogUp() const
{
    const WinProgress* progress = WinProgressIfMade();
    return progress && progress->isVisible();
}

bool InputHold::forDialog(const QObject* receiver) const
{
    return dialogUp() && InWindow(receiver, WinProgressIfMade());
}

// A modal window that came up while input was held off, other than the progress dialog.
const QWidget* InputHold::question() const
{
    const QWidget* modal = QApplication::activeModalWidget();
    if (!modal || modal == modalAtStart_ || modal == WinProgressIfMade())
        return nullptr;
    return modal;
}

bool InputHold::filter(QObject* receiver, QEvent* event)
{
    if (event->type() == QEvent::Show && IsModalWindow(receiver) && receiver != WinProgressIfMade())
        questionShows();
    // A question that the work itself asks is answered as usual; the windows behind it are blocked. The end's
    // own reading of the window system's queue drops everything.
    if (stage_ != Stage::Ending && question())
        return false;
    if (event->type() == QEvent::Close) {
        // Eaten and ignored: a close that is only eaten still counts as accepted and the window goes. An
        // instrument wait refuses every close, also a close() that an event handed out during the wait
        // reaches; long work refuses the window manager's, not the program's own.
        if (waits_ > 0 || (event->spontaneous() && programCloses_ == 0)) {
            event->ignore();
            return true;
        }
        return false;
    }
    const bool dialog = forDialog(receiver);
    if (IsUserInput(event))
        return !dialog; // only the dialog (its Cancel) takes input
    if (works_ > 0 && !dialog && !windowsCatchUp() && IsDrawing(event)) {
        if (event->type() == QEvent::Expose && event->spontaneous())
            showExposed(receiver, static_cast<const QExposeEvent&>(*event));
        defer(receiver, event);
        return true;
    }
    return false;
}

// A window uncovered while the work holds its painting off shows the picture it last drew there at once, from
// its backing store: no code of the window runs, and nothing a worker thread writes is read. Without it the
// window system would leave there what stood over it (a file dialog, a popup list) until the work ends. A
// window that has not drawn itself since it last showed (not yet mapped) has no picture to show; its expose
// is only kept, as every expose is, for the paint at the work's end.
void InputHold::showExposed(QObject* receiver, const QExposeEvent& event)
{
    auto* window = qobject_cast<QWindow*>(receiver);
    if (!window || !window->isExposed())
        return;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->windowHandle() != window)
            continue;
        QBackingStore* store = w->isVisible() && w->testAttribute(Qt::WA_Mapped) ? w->backingStore() : nullptr;
        if (!store || store->size().isEmpty())
            return;
        const QRect picture(QPoint(), store->size());
        const QRegion& exposed = ExposedRegion(event);
        const QRegion shown = exposed.isEmpty() ? QRegion(picture) : exposed & picture;
        if (shown.isEmpty())
            return;
        store->flush(shown, window);
        FlushToWindowSystem();
        return;
    }
}

// Kept to be delivered once the work is over; of several of a kind for one receiver, the last, but for the
// reports of a window uncovered: those add up, as each names only the part it uncovered (a popup that
// closed, then the progress dialog).
void InputHold::defer(QObject* receiver, const QEvent* event)
{
    for (Deferred& d : deferred_)
        if (d.receiver == receiver && d.event->type() == event->type()) {
            if (event->type() == QEvent::Expose)
                d.event = std::make_unique<QExposeEvent>(ExposedRegion(static_cast<const QExposeEvent&>(*d.event)) |
                                                         ExposedRegion(static_cast<const QExposeEvent&>(*event)));
            else
                d.event.reset(event->clone());
            return;
        }
    deferred_.push_back({receiver, std::unique_ptr<QEvent>(event->clone())});
}

// The windows catch up on what they were kept from, and then on what that asked for, so that the windows are
// whole before the dialog goes. Nothing else that the work queued (timers, calls) runs here.
void InputHold::paintNow()
{
    deliverDeferred();
    for (int pass = 0; pass < 3; ++pass) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    }
}

// What the windows were kept from: layouts first, since they move what is painted, then the paints, each
// delivered now rather than queued.
void InputHold::deliverDeferred()
{
    std::vector<Deferred> deferred = std::move(deferred_);
    deferred_.clear();
    std::stable_partition(deferred.begin(), deferred.end(),
                          [](const Deferred& d) { return d.event->type() == QEvent::LayoutRequest; });
    for (Deferred& d : deferred)
        if (d.receiver)
            QCoreApplication::sendEvent(d.receiver, d.event.get());
}

// The dialog goes if it stands for the work's end; where it stood on the screen, or a null rectangle.
QRect InputHold::dialogDown()
{
    if (!std::exchange(dialogToEnd_, false))
        return {};
    WinProgress* progress = WinProgressIfMade();
    if (!progress || !progress->isVisible())
        return {};
    const QRect stood = progress->frameGeometry();
    // Down first, so the emptied message is never painted.
    progress->TakeDown();
    progress->SetMessage(QString());
    return stood;
}

// Every window the dialog stood over shows its own picture there at once, before anything else is handled:
// the window system would otherwise leave the dialog's pixels until each window beneath paints.
void InputHold::showBeneath(const QRect& stood)
{
    if (stood.isNull())
        return;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w == WinProgressIfMade() || !w->isVisible() || !w->windowHandle() || !w->windowHandle()->isExposed())
            continue;
        QBackingStore* store = w->backingStore();
        const QRegion beneath = QRegion(QRect(w->mapFromGlobal(stood.topLeft()), stood.size())) & w->rect();
        if (store && !beneath.isEmpty())
            store->flush(beneath, w->windowHandle());
    }
    FlushToWindowSystem();
}

void GiveKeyboardTo(QWidget* window)
{
    if (!window || !window->isVisible())
        return;
    window->activateWindow();
    ReportServerFocus(window->windowHandle());
}

// ---- Public scopes ----

LongWork::LongWork() : held_(OnInterfaceThread())
{
    if (held_)
        InputHold::Instance().begin(InputHold::Kind::LongWork);
}

LongWork::~LongWork()
{
    if (held_)
        InputHold::Instance().end(InputHold::Kind::LongWork);
}

bool LongWork::UnderWay()
{
    return OnInterfaceThread() && InputHold::Instance().longWork();
}

void LongWork::SetStartObserver(std::function<void()> observer)
{
    StartObserver() = std::move(observer);
}

void SetWorkEndPhaseObserver(std::function<void(WorkEndPhase)> observer)
{
    PhaseObserver() = std::move(observer);
}

bool CloseByProgram(QWidget* window)
{
    if (!window)
        return false;
    InputHold& hold = InputHold::Instance();
    // Qt hands a widget's close to its window as an event, and a window that deletes itself on close asks
    // for its delete from inside that event. Qt carries out such a request at the next pass over the event
    // queue made outside that event, which can be a pass that the caller's own work makes (the end of long
    // work reads the window system's queue) while the window's menu or button code is still on the stack.
    // The delete is asked for here instead, in the caller's own scope: Qt then carries it out only once the
    // event loop that delivered the caller's input has control back.
    const QPointer<QWidget> closing(window);
    const bool deleteOnClose = window->testAttribute(Qt::WA_DeleteOnClose);
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    ++hold.programCloses_;
    const bool closed = window->close();
    --hold.programCloses_;
    if (closing && deleteOnClose) {
        if (closed)
            closing->deleteLater();
        else
            closing->setAttribute(Qt::WA_DeleteOnClose, true); // kept open: it still goes when it closes
    }
    return closed;
}

} // namespace kv
