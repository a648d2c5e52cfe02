#include "collection/WinProgress.h"

#include "base/TickClock.h"

#include <QAbstractEventDispatcher>
#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QBackingStore>
#include <QElapsedTimer>
#include <QExposeEvent>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QThread>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>
#include <QtGui/private/qwindow_p.h>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <memory>
#include <vector>
#include <utility>

namespace kv {
namespace {

int ClampToInt(std::int64_t value)
{
    return static_cast<int>(std::clamp<std::int64_t>(value, 0, std::numeric_limits<int>::max()));
}

QPointer<WinProgress>& ProgressPointer()
{
    static QPointer<WinProgress> window;
    return window;
}

std::function<QWidget*()>& AnchorSource()
{
    static std::function<QWidget*()> source;
    return source;
}

// How long the dialog waits for the window system to report it on screen; a window manager that takes
// longer only delays the first picture, the work goes on.
constexpr qint64 kExposeWaitMs = 500;

// ---- Holding input off ----

enum class HoldKind { LongWork, InstrumentWait };

bool InWindow(const QObject* receiver, const QWidget* window)
{
    if (!window || !receiver)
        return false;
    if (receiver == window->windowHandle())
        return true;
    const auto* widget = qobject_cast<const QWidget*>(receiver);
    return widget && widget->window() == window;
}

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

// A close that the program itself asks for (QWidget::close(), QWindow::close()). Qt hands it on as the
// window system's own, spontaneous close, while the window is marked as being closed by the program; a
// window manager's close comes without that mark.
bool ClosedByProgram(const QObject* receiver)
{
    const QWindow* window = qobject_cast<const QWindow*>(receiver);
    if (!window)
        if (const auto* widget = qobject_cast<const QWidget*>(receiver))
            window = widget->window()->windowHandle();
    return window && qt_window_private(const_cast<QWindow*>(window))->inClose;
}

// Qt's connection to the X server; none on another window system.
xcb_connection_t* XConnection()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

bool IsModalWindow(const QObject* receiver)
{
    const auto* widget = qobject_cast<const QWidget*>(receiver);
    return widget && widget->isWindow() && widget->isModal();
}

// The one application-wide filter that holds input off, for long work and for the instrument waits alike.
// It stays installed while any hold is in force; holds nest.
class InputHoldOff : public QObject {
public:
    static InputHoldOff& Instance()
    {
        static QPointer<InputHoldOff> filter;
        if (!filter)
            filter = new InputHoldOff(qApp);
        return *filter;
    }

    void begin(HoldKind kind)
    {
        if (works_ + waits_ == 0) {
            modalAtStart_ = QApplication::activeModalWidget();
            qApp->installEventFilter(this);
        }
        ++(kind == HoldKind::LongWork ? works_ : waits_);
        if (kind == HoldKind::LongWork && works_ == 1 && StartObserver())
            StartObserver()();
    }

    void end(HoldKind kind)
    {
        if (kind == HoldKind::LongWork && works_ == 1 && !draining_) {
            draining_ = true;
            finishWork(!released_);
            released_ = false;
            draining_ = false;
        }
        --(kind == HoldKind::LongWork ? works_ : waits_);
        if (works_ + waits_ == 0)
            qApp->removeEventFilter(this);
    }

    // The dialog stays up when its last operation ends while the work goes on, and goes when the work ends.
    void keepProgressToEnd() { progressPending_ = true; }
    void progressShown()
    {
        progressPending_ = false;
        released_ = false;
    }
    // The dialog goes before the work is over, as if the work ended there: what was given until then is
    // dropped, and what is given from then on is left for after the work, which reads no more input.
    void releaseNow()
    {
        if (works_ == 0 || draining_)
            return;
        progressPending_ = true;
        draining_ = true;
        finishWork(true);
        draining_ = false;
        released_ = true;
    }

    // The work itself, not its end, when the windows catch up.
    bool longWork() const { return works_ > 0 && !draining_; }
    bool held() const { return works_ + waits_ > 0; }

    static std::function<void()>& StartObserver()
    {
        static std::function<void()> observer;
        return observer;
    }
    static std::function<void()>& EndObserver()
    {
        static std::function<void()> observer;
        return observer;
    }

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        // A question that the work asks once the dialog's last operation is over stands alone: the dialog,
        // kept on top for the end of the work, would hide it.
        if (event->type() == QEvent::Show && progressPending_ && IsModalWindow(receiver) &&
            receiver != ProgressPointer())
            takeDownProgress();
        // A question that the work itself asks is answered as usual; the windows behind it are blocked.
        if (question())
            return false;
        if (event->type() == QEvent::Close) {
            // Eaten and ignored: a close that is only eaten still counts as accepted and the window goes.
            // An instrument wait also refuses the close() that an event handed out during the wait reaches;
            // long work refuses only the window manager's (the work may close a window, the start window
            // when a collection opens).
            if (waits_ > 0 || (event->spontaneous() && !ClosedByProgram(receiver))) {
                event->ignore();
                return true;
            }
            return false;
        }
        const bool progress = forProgress(receiver);
        if (IsUserInput(event))
            return !progress; // only the dialog (its Cancel) takes input
        if (works_ > 0 && !progress && !redrawing_ && IsDrawing(event)) {
            defer(receiver, event);
            return true;
        }
        return false;
    }

private:
    explicit InputHoldOff(QObject* parent) : QObject(parent) {}

    static void DrainWindowSystem()
    {
        QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
        if (!dispatcher)
            return;
        // A pass over the queue can bring the window system's answers to it; a few passes take them too.
        for (int pass = 0; pass < 4 && dispatcher->processEvents(kNoTimers); ++pass) {
        }
        // Input left in the queue by a pass that took none (the dialog coming up) is handed out only once the
        // event loop is woken again, which the input itself no longer does: it is taken from the queue here.
        for (int pass = 0; pass < 4 && QWindowSystemInterface::windowSystemEventsQueued() > 0; ++pass)
            QWindowSystemInterface::sendWindowSystemEvents(kNoTimers);
    }

    // The end of the outermost long work, in the order the user sees it: what was given while it ran is read
    // and dropped; the windows lay themselves out and paint what the work changed, still under the dialog;
    // a round trip to the window system then takes what it had been given up to that moment, to be dropped
    // as well; last the dialog goes, the windows beneath show their picture where it stood at once, and the
    // hold ends with it, so that input given from the moment the dialog is gone is taken.
    // Once the dialog has gone early (releaseNow), the input given since is the user's, left in the queue.
    void finishWork(bool dropGiven)
    {
        if (EndObserver())
            EndObserver()();
        if (dropGiven)
            DrainWindowSystem();
        redrawing_ = true;
        redrawNow();
        if (dropGiven)
            SyncWithWindowSystem();
        redrawing_ = false;
        takeDownProgress();
    }

    // Reads what the window system had been given up to now: on X, whatever the server received before it
    // answers a request sent now is in the program's queue once the answer is; elsewhere the queue is all
    // there is.
    static void SyncWithWindowSystem()
    {
        xcb_connection_t* connection = XConnection();
        if (!connection) {
            DrainWindowSystem();
            return;
        }
        // The mark goes on the dialog's own window, made once and kept for the program's life.
        ServerMark mark(connection, static_cast<xcb_window_t>(WinProgressInstance()->winId()));
        QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
        QElapsedTimer clock;
        clock.start();
        while (!mark.seen() && dispatcher && clock.elapsed() < kServerAnswerWaitMs) {
            dispatcher->processEvents(kNoTimers);
            if (!mark.seen())
                QThread::msleep(1);
        }
        // What came with the answer is read too.
        DrainWindowSystem();
    }

    // A mark the server sends back: a property of the program's own window changed by nothing (which the
    // server reports all the same), looked for among the events as they are read.
    class ServerMark : public QAbstractNativeEventFilter {
    public:
        ServerMark(xcb_connection_t* connection, xcb_window_t window) : window_(window)
        {
            static const xcb_atom_t atom = [connection] {
                static constexpr char kName[] = "_KELVANDRITE_INPUT_MARK";
                xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
                    connection, xcb_intern_atom(connection, 0, sizeof kName - 1, kName), nullptr);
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

    // The dialog goes, when the work is over or a question of the work comes up, and every window it
    // stood over shows its own picture there at once, before anything else is handled: the window
    // system would otherwise leave the dialog's pixels until each window beneath repaints.
    void takeDownProgress()
    {
        if (!progressPending_)
            return;
        progressPending_ = false;
        WinProgress* progress = ProgressPointer();
        if (!progress || !progress->isVisible())
            return;
        const QRect stood = progress->frameGeometry();
        // Down first, so the emptied message is never painted.
        progress->Hide();
        progress->SetMessage(QString());
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w == progress || !w->isVisible() || !w->windowHandle() || !w->windowHandle()->isExposed())
                continue;
            QBackingStore* store = w->backingStore();
            const QRegion beneath = QRegion(QRect(w->mapFromGlobal(stood.topLeft()), stood.size())) & w->rect();
            if (store && !beneath.isEmpty())
                store->flush(beneath, w->windowHandle());
        }
        if (xcb_connection_t* connection = XConnection())
            xcb_flush(connection);
    }

    bool forProgress(const QObject* receiver) const
    {
        const WinProgress* progress = ProgressPointer();
        return progress && progress->isVisible() && InWindow(receiver, progress);
    }

    // A modal window that came up while input was held off, other than the progress dialog.
    const QWidget* question() const
    {
        const QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal == modalAtStart_ || modal == ProgressPointer())
            return nullptr;
        return modal;
    }

    // Kept to be delivered once the work is over; of several of a kind for one receiver, the last, but for
    // the reports of a window uncovered: those add up, as each names only the part it uncovered (a popup
    // that closed, then the progress dialog).
    void defer(QObject* receiver, const QEvent* event)
    {
        for (Deferred& d : deferred_)
            if (d.receiver == receiver && d.event->type() == event->type()) {
                if (event->type() == QEvent::Expose)
                    d.event = std::make_unique<QExposeEvent>(
                        ExposedRegion(static_cast<const QExposeEvent&>(*d.event)) |
                        ExposedRegion(static_cast<const QExposeEvent&>(*event)));
                else
                    d.event.reset(event->clone());
                return;
            }
        deferred_.push_back({receiver, std::unique_ptr<QEvent>(event->clone())});
    }

    // The windows catch up on what they were kept from: layouts first, since they move what is painted,
    // then the paints, each delivered now rather than queued, so that the windows are whole before the
    // dialog goes. Nothing else that the work queued (timers, calls) runs here.
    void redrawNow()
    {
        std::vector<Deferred> deferred = std::move(deferred_);
        deferred_.clear();
        std::stable_partition(deferred.begin(), deferred.end(),
                              [](const Deferred& d) { return d.event->type() == QEvent::LayoutRequest; });
        for (Deferred& d : deferred)
            if (d.receiver)
                QCoreApplication::sendEvent(d.receiver, d.event.get());
        for (int pass = 0; pass < 3; ++pass) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        }
    }

    struct Deferred {
        QPointer<QObject> receiver;
        std::unique_ptr<QEvent> event;
    };

    static constexpr QEventLoop::ProcessEventsFlags kNoTimers =
        QEventLoop::ExcludeSocketNotifiers | QEventLoop::X11ExcludeTimers;
    // How long the end of the work waits for the window system's answer; a server that answers later only
    // lets input through that was given in the last moments of the work.
    static constexpr qint64 kServerAnswerWaitMs = 5000;

    int works_ = 0;
    int waits_ = 0;
    bool draining_ = false;
    bool redrawing_ = false;
    bool progressPending_ = false;
    bool released_ = false;
    QPointer<QWidget> modalAtStart_;
    std::vector<Deferred> deferred_;
};

// One hold in force for a scope.
class HeldInput {
public:
    explicit HeldInput(HoldKind kind) : kind_(kind)
    {
        if (OnInterfaceThread())
            InputHoldOff::Instance().begin(kind_);
    }
    ~HeldInput()
    {
        if (OnInterfaceThread())
            InputHoldOff::Instance().end(kind_);
    }
    HeldInput(const HeldInput&) = delete;
    HeldInput& operator=(const HeldInput&) = delete;

    static bool OnInterfaceThread() { return qApp && QThread::currentThread() == qApp->thread(); }

private:
    HoldKind kind_;
};

} // namespace

WinProgress::WinProgress(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint | Qt::CustomizeWindowHint |
                          Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("WinProgress"));
    setWindowTitle(QStringLiteral("Progress"));
    setWindowModality(Qt::ApplicationModal);
    setFixedSize(290, 76);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    setAutoFillBackground(true);

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setGeometry(20, 44, 250, 12);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);

    message_ = QStringLiteral("Message");
    TxtMessage = new QLabel(message_, this);
    TxtMessage->setObjectName(QStringLiteral("TxtMessage"));
    TxtMessage->setGeometry(20, 14, 250, 20);
    QFont font = TxtMessage->font();
    font.setPixelSize(12);
    TxtMessage->setFont(font);
    TxtMessage->setStyleSheet(QStringLiteral("color: black;"));
    TxtMessage->setWordWrap(false);

    BtnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    BtnCancel->setGeometry(190, 68, 80, 26);
    BtnCancel->hide();
    connect(BtnCancel, &QPushButton::clicked, this, [this] { cancelPressed_ = true; });
}

void WinProgress::SetCancellable(bool cancellable)
{
    cancellable_ = cancellable;
    cancelPressed_ = false;
    BtnCancel->setVisible(cancellable);
    setFixedSize(290, cancellable ? 106 : 76);
}

void WinProgress::SetMaximum(int maximum)
{
    ProgressBar1->setMaximum(std::max(0, maximum));
}

int WinProgress::filledWidth(int value) const
{
    const std::int64_t span = std::int64_t{ProgressBar1->maximum()} - ProgressBar1->minimum();
    if (span <= 0)
        return 0;
    return static_cast<int>((std::int64_t{value} - ProgressBar1->minimum()) * ProgressBar1->width() / span);
}

void WinProgress::SetValue(int value)
{
    // The bar ignores a value outside its range rather than clamping it.
    ProgressBar1->setValue(std::clamp(value, ProgressBar1->minimum(), ProgressBar1->maximum()));
    if (!isVisible())
        return;
    // Painting every item of a long collection would cost more than the work itself: the bar is painted
    // only when its filled part grows by at least a pixel.
    const int filled = filledWidth(ProgressBar1->value());
    if (filled == paintedWidth_)
        return;
    paintedWidth_ = filled;
    // The whole dialog, not the bar alone: a window system that reported the dialog on screen only after
    // it came up never got its message painted, and the work never returns to the event loop to paint it.
    // The dialog is small, so its message costs nothing beside the bar.
    repaint();
    ++barRepaints_;
}

void WinProgress::SetMessage(const QString& text)
{
    message_ = text;
    // One line in the label's width: a long file name is shortened in its middle rather than cut off.
    TxtMessage->setText(TxtMessage->fontMetrics().elidedText(text, Qt::ElideMiddle, TxtMessage->width()));
    TxtMessage->setToolTip(text);
    if (isVisible())
        TxtMessage->repaint();
}

QPoint WinProgress::CentredOn(const QRect& anchorFrame, QSize dialog, const QRect& available)
{
    int x = anchorFrame.x() + (anchorFrame.width() - dialog.width()) / 2;
    int y = anchorFrame.y() + (anchorFrame.height() - dialog.height()) / 2;
    if (available.isValid()) {
        x = std::clamp(x, available.left(), std::max(available.left(), available.right() + 1 - dialog.width()));
        y = std::clamp(y, available.top(), std::max(available.top(), available.bottom() + 1 - dialog.height()));
    }
    return {x, y};
}

void WinProgress::SetAnchorSource(std::function<QWidget*()> source)
{
    AnchorSource() = std::move(source);
}

QWidget* WinProgress::anchor(QWidget* over) const
{
    const auto usable = [this](QWidget* w) { return w && w != this && w->window()->isVisible(); };
    if (usable(over))
        return over->window();
    if (AnchorSource())
        if (QWidget* front = AnchorSource()(); usable(front))
            return front->window();
    if (QWidget* active = QApplication::activeWindow(); usable(active))
        return active;
    return nullptr;
}

void WinProgress::waitUntilExposed()
{
    // Painting goes to the screen only once the widget is mapped, which Qt notes when it handles the
    // window system's report; the window's own exposed flag can still hold from before the dialog last went
    // down, so both are awaited.
    QWindow* handle = windowHandle();
    const auto onScreen = [this, handle] { return handle->isExposed() && testAttribute(Qt::WA_Mapped); };
    if (!handle || onScreen())
        return;
    // Input and closes that arrive meanwhile are dropped: nothing of another window runs, nor does a window
    // go, in the middle of the work (the work or the wait that shows the dialog holds input off already).
    std::optional<LongWork> work;
    if (!InputHoldOff::Instance().held())
        work.emplace();
    QElapsedTimer clock;
    clock.start();
    constexpr QEventLoop::ProcessEventsFlags kNoInputNoTimers =
        QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers | QEventLoop::X11ExcludeTimers;
    while (!onScreen() && clock.elapsed() < kExposeWaitMs) {
        QCoreApplication::processEvents(kNoInputNoTimers);
        if (!onScreen())
            QThread::msleep(1);
    }
}

void WinProgress::Show(QWidget* over)
{
    paintedWidth_ = filledWidth(ProgressBar1->value());
    barRepaints_ = 0;
    QWidget* front = anchor(over);
    QScreen* screen = front ? front->screen() : QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect();
    const QRect frame = front ? front->frameGeometry() : available;
    move(CentredOn(frame, size(), available));
    // In front of the window whose work it shows, whether it comes up or is up already: a dialog that opened
    // behind it would leave the user with every click dropped and no Cancel in sight. A window manager keeps
    // a transient window above its parent, whichever of the two the user clicks.
    if (front && front->windowHandle()) {
        if (!windowHandle())
            create();
        windowHandle()->setTransientParent(front->windowHandle());
    }
    // The window that has the keyboard gets it back when the dialog goes, as a window manager gives it back
    // to the window a transient dialog stood over (with none, or on some platforms, nothing would).
    if (QWidget* active = QApplication::activeWindow(); active && active != this)
        returnKeyboardTo_ = active;
    show();
    raise();
    activateWindow();
    waitUntilExposed();
    repaint();
}

void WinProgress::Hide()
{
    const bool hadKeyboard = isActiveWindow();
    hide();
    const QPointer<QWidget> back = std::exchange(returnKeyboardTo_, nullptr);
    if (hadKeyboard && back && back->isVisible() && !QApplication::activeModalWidget())
        back->activateWindow();
}

void WinProgress::RefreshNow()
{
    if (isVisible())
        repaint();
}

int WinProgress::maximum() const
{
    return ProgressBar1->maximum();
}

int WinProgress::value() const
{
    return ProgressBar1->value();
}

QString WinProgress::message() const
{
    return message_;
}

WinProgress* WinProgressInstance()
{
    if (!ProgressPointer())
        ProgressPointer() = new WinProgress;
    return ProgressPointer();
}

// ---- Instrument waits ----

namespace {

struct WaitView {
    bool shown = false;
};

constexpr int kWaitBarSteps = 100;

WaitView& View()
{
    static WaitView view;
    return view;
}

bool PumpWait(std::int64_t waitedTicks, const std::string& awaited)
{
    WaitView& view = View();
    WinProgress* progress = WinProgressInstance();
    // From the first look on, and all the while the dialog comes up (which hands out the window system's
    // events until it is on screen), only the dialog's Cancel is taken. Timers stay out: a window's polling
    // must not start another exchange with the instrument. Between waits a window takes its input as usual.
    const HeldInput held(HoldKind::InstrumentWait);
    if (!view.shown && waitedTicks >= kWaitProgressTicks) {
        view.shown = true;
        progress->SetCancellable(true);
        progress->SetMaximum(kWaitBarSteps);
        progress->SetMessage(QString::fromStdString(awaited));
        progress->Show();
    } else if (view.shown && progress->message() != QString::fromStdString(awaited)) {
        progress->SetMessage(QString::fromStdString(awaited));
    }
    // How long the instrument will take is not known: the bar runs through once a second, to show that the
    // program is waiting, not stuck.
    if (view.shown)
        progress->SetValue(static_cast<int>(waitedTicks % TickClock::kTicksPerSecond * kWaitBarSteps /
                                            TickClock::kTicksPerSecond));
    QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers | QEventLoop::X11ExcludeTimers);
    return view.shown && progress->cancelPressed();
}

void EndWait()
{
    WaitView& view = View();
    if (!view.shown)
        return;
    view.shown = false;
    if (WinProgress* progress = ProgressPointer()) {
        progress->SetCancellable(false);
        progress->SetMaximum(100);
        progress->SetMessage(QString());
        progress->Hide();
    }
}

} // namespace

void InstallInstrumentWaitProgress()
{
    InstrumentWait::setPump(PumpWait, EndWait);
}

// ---- Long work ----

LongWork::LongWork() : held_(HeldInput::OnInterfaceThread())
{
    if (held_)
        InputHoldOff::Instance().begin(HoldKind::LongWork);
}

LongWork::~LongWork()
{
    if (held_)
        InputHoldOff::Instance().end(HoldKind::LongWork);
}

bool LongWork::UnderWay()
{
    return HeldInput::OnInterfaceThread() && InputHoldOff::Instance().longWork();
}

void LongWork::SetStartObserver(std::function<void()> observer)
{
    InputHoldOff::StartObserver() = std::move(observer);
}

void LongWork::SetEndObserver(std::function<void()> observer)
{
    InputHoldOff::EndObserver() = std::move(observer);
}

// ---- One operation ----

namespace {

// The operations shown now, innermost last: when one inside another ends, the dialog goes back to what the
// outer one does instead of going down (or standing with an empty message) while it still runs.
struct ShownOperation {
    const ProgressOperation* operation;
    QString message;
    int maximum;
};

std::vector<ShownOperation>& ShownOperations()
{
    static std::vector<ShownOperation> operations;
    return operations;
}

} // namespace

ProgressOperation::ProgressOperation(const QString& message, std::int64_t maximum, bool shown, QWidget* over)
    : shown_(shown)
{
    if (!shown_)
        return;
    WinProgress* progress = WinProgressInstance();
    outerValue_ = progress->value();
    ShownOperations().push_back({this, message, ClampToInt(maximum)});
    progress->SetMaximum(ClampToInt(maximum));
    progress->SetValue(0);
    progress->SetMessage(message);
    InputHoldOff::Instance().progressShown();
    progress->Show(over);
}

ProgressOperation::~ProgressOperation()
{
    if (shown_)
        leaveDialog(false);
}

void ProgressOperation::takeDown()
{
    if (shown_)
        leaveDialog(true);
    shown_ = false;
}

void ProgressOperation::leaveDialog(bool now)
{
    auto& operations = ShownOperations();
    std::size_t depth = operations.size();
    for (std::size_t i = operations.size(); i-- > 0;)
        if (operations[i].operation == this) {
            depth = i;
            break;
        }
    if (depth < operations.size())
        operations.erase(operations.begin() + static_cast<std::ptrdiff_t>(depth), operations.end());
    WinProgress* progress = WinProgressInstance();
    if (!operations.empty()) {
        progress->SetMaximum(operations.back().maximum);
        progress->SetMessage(operations.back().message);
        progress->SetValue(outerValue_);
        progress->RefreshNow();
        return;
    }
    if (now && LongWork::UnderWay()) {
        InputHoldOff::Instance().releaseNow();
        return;
    }
    // The work goes on to its end with the dialog standing, and only then takes input again: the dialog
    // goes when the hold ends, so that the user never sees the program idle while it drops a click.
    if (LongWork::UnderWay()) {
        InputHoldOff::Instance().keepProgressToEnd();
        return;
    }
    progress->Hide();
    progress->SetMessage(QString());
}

void ProgressOperation::advance(std::int64_t value)
{
    if (shown_)
        WinProgressInstance()->SetValue(ClampToInt(value));
}

// ---- Opening a collection file ----

void ProgressReadObserver::openingStarted(const std::string& message, std::int64_t maximum)
{
    operation_.reset();
    operation_.emplace(QString::fromStdString(message), maximum, true, over_.data());
}

void ProgressReadObserver::recordStarted(std::int64_t index)
{
    if (operation_)
        operation_->advance(index);
}

void ProgressReadObserver::specimenCompleted(std::int64_t, const Specimen&) {}

void ProgressReadObserver::openingFinished()
{
    operation_.reset();
}

} // namespace kv
