#include "collection/WinProgress.h"

#include "base/TickClock.h"
#include "collection/WindowPlacement.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <limits>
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
    if (!InputHold::Instance().held())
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
    PlaceFrame(this, [frame, available](QSize dialog) { return CentredOn(frame, dialog, available); });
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
    TakeDown();
    GiveKeyboardBack(true);
}

void WinProgress::TakeDown()
{
    hadKeyboard_ = isActiveWindow();
    hide();
}

void WinProgress::GiveKeyboardBack(bool give)
{
    const QPointer<QWidget> back = std::exchange(returnKeyboardTo_, nullptr);
    if (give && std::exchange(hadKeyboard_, false) && back && back->isVisible() && !QApplication::activeModalWidget())
        GiveKeyboardTo(back);
    hadKeyboard_ = false;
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

WinProgress* WinProgressIfMade()
{
    return ProgressPointer();
}

WinProgress* WinProgressInstance()
{
    if (!ProgressPointer())
        ProgressPointer() = new WinProgress;
    return ProgressPointer();
}

// ---- Instrument waits ----

namespace {

// Where the wait's dialog stands. `since` is the tick of the wait from which its half second counts: the
// wait's start, or the first look after a question of the wait took the dialog down (-1 until that look).
struct WaitView {
    bool shown = false;
    std::int64_t since = 0;
    bool begun = false; // the operation's first look has been
};

constexpr int kWaitBarSteps = 100;

// How long after the program gives the keyboard back a window manager's hand-over is still taken as the one
// that came with the going (a quarter of a second; a manager hands over within milliseconds), and answered.
constexpr std::int64_t kHandOverTicks = TickClock::kTicksPerSecond / 4;

// The hold an instrument wait keeps while it looks at its deadline (on the user-interface thread only).
class WaitHold {
public:
    WaitHold() : held_(qApp && QThread::currentThread() == qApp->thread())
    {
        if (held_)
            InputHold::Instance().begin(InputHold::Kind::InstrumentWait);
    }
    ~WaitHold()
    {
        if (held_)
            InputHold::Instance().end(InputHold::Kind::InstrumentWait);
    }
    WaitHold(const WaitHold&) = delete;
    WaitHold& operator=(const WaitHold&) = delete;

private:
    bool held_;
};

WaitView& View()
{
    static WaitView view;
    return view;
}

// The dialog of a wait leaves the screen: the wait is over, or a question of the wait comes up in its place.
void WaitDialogDown(bool giveKeyboardBack);

bool OrdinaryWindow(const QWidget* widget)
{
    switch (widget->windowType()) {
    case Qt::Window:
    case Qt::Dialog:
    case Qt::Tool:
        return !widget->isModal() && widget != ProgressPointer();
    default:
        return false;
    }
}

// The keyboard of a wait: once the wait and the message it ends in are over, back in the window where the user
// gave the command, or in the window the command opened meanwhile when the wait said nothing (a wait that
// said a failure gives the keyboard back where the user may try again, whatever it opened: the collection of
// an import that stopped). As the progress window and the message go, the window manager hands the keyboard
// to a window of its own choosing (the tool palette, a collection, the instrument window; one manager never
// hands it to a tool window), whatever window either stood over: the program gives it back itself. A
// manager may still hand it on as it finishes with the window that went, after the program's request (and a
// window the command opened may report its own activation late): such a hand-over to another window of the
// program is answered with the request once more. It comes with the going, within moments of it: the watch
// over it ends at the user's next click or key, or once the program's clock has run kHandOverTicks past the
// request, whichever comes first. Any later move of the keyboard (a title bar clicked, Alt+Tab, a return from
// another program) is the user's, and stands. A message that the command says just after its wait (the
// measurement windows' own, which stands while their polling goes on) is part of it, and the keyboard goes
// back once that message is answered; so does one that a window says of itself with no wait before it (a
// reading of the instrument's button).
class WaitKeyboard : public QObject {
public:
    static WaitKeyboard& Instance()
    {
        static QPointer<WaitKeyboard> instance;
        if (!instance) {
            instance = new WaitKeyboard(qApp); // goes with the application
            qApp->installEventFilter(instance);
            connect(qApp, &QGuiApplication::focusWindowChanged, instance,
                    [keyboard = instance.data()](QWindow* window) { keyboard->keyboardMoved(window); });
        }
        return *instance;
    }

    // The operation's first look at its deadline: the command's window is the one that has the keyboard now,
    // else (a question before the wait has just gone) the one the user gave the last click or key to.
    void begin()
    {
        stopWatching();
        guarded_ = nullptr;
        QWidget* active = QApplication::activeWindow();
        command_ = active && OrdinaryWindow(active) ? active : lastInput_.data();
        opened_ = nullptr;
        taken_ = false;
        said_ = false;
        watching_ = true;
    }

    // The wait's progress window has come up: it takes the keyboard.
    void taken() { taken_ = true; }

    // A message that `window` shows of itself, outside any wait: once it is answered, the keyboard goes back
    // to `window`. One that comes up at a wait's end is the wait's own already.
    void messageOf(QWidget* window, QWidget* message)
    {
        if (watching_)
            return;
        guarded_ = nullptr;
        command_ = window;
        opened_ = nullptr;
        taken_ = true;
        said_ = true;
        watching_ = true;
        ending_ = true;
        messages_.push_back(message);
    }

    // The operation's last scope has closed.
    void end()
    {
        if (!watching_ || ending_)
            return;
        ending_ = true;
        if (messages_.isEmpty())
            giveBack();
        // What the command's handler says after the wait shows before the event loop's next pass.
        const int generation = generation_;
        QTimer::singleShot(0, this, [this, generation] {
            if (generation == generation_ && messages_.isEmpty())
                stopWatching();
        });
    }

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress) {
            // The user acts: the keyboard is where the user puts it from now on.
            guarded_ = nullptr;
            if (auto* widget = qobject_cast<QWidget*>(receiver); widget && OrdinaryWindow(widget->window()))
                lastInput_ = widget->window();
            return false;
        }
        if (!watching_ || (event->type() != QEvent::Show && event->type() != QEvent::Hide))
            return false;
        auto* widget = qobject_cast<QWidget*>(receiver);
        if (!widget || !widget->isWindow() || widget == ProgressPointer())
            return false;
        if (event->type() == QEvent::Show) {
            if (widget->isModal()) {
                messages_.push_back(widget);
                taken_ = true;
                said_ = true;
            } else if (!ending_ && OrdinaryWindow(widget)) {
                opened_ = widget;
            }
            return false;
        }
        const qsizetype before = messages_.size();
        messages_.removeIf([widget](const QPointer<QWidget>& w) { return !w || w == widget; });
        if (ending_ && before > 0 && messages_.isEmpty()) {
            // After the message has gone from the screen and from Qt's modal windows.
            const int generation = generation_;
            QMetaObject::invokeMethod(
                this,
                [this, generation] {
                    if (generation != generation_)
                        return;
                    giveBack();
                    stopWatching();
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    using QObject::QObject;

    QWidget* target() const
    {
        return !said_ && opened_ && opened_->isVisible() ? opened_.data() : command_.data();
    }

    // Asked for whether or not Qt still counts the window active: the window manager's report of where it put
    // the keyboard as the progress window went may not have come in yet.
    void giveBack()
    {
        QWidget* window = target();
        if (!taken_ || !window || !window->isVisible() || QApplication::activeModalWidget())
            return;
        GiveKeyboardTo(window);
        guarded_ = window;
        guardedAt_ = Ticks();
    }

    void keyboardMoved(QWindow* to)
    {
        if (!guarded_ || !to)
            return;
        if (Ticks() - guardedAt_ > kHandOverTicks) {
            guarded_ = nullptr; // the going is long past: the user moved the keyboard
            return;
        }
        QWidget* widget = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->windowHandle() == to)
                widget = w;
        // The request's own report, or a late one of a window that has gone, is not a hand-over.
        if (!widget || widget == guarded_ || !widget->isVisible())
            return;
        if (guarded_->isVisible() && OrdinaryWindow(widget) && !QApplication::activeModalWidget())
            guarded_->activateWindow();
    }

    void stopWatching()
    {
        watching_ = false;
        ending_ = false;
        messages_.clear();
        ++generation_;
    }

    QPointer<QWidget> command_;
    QPointer<QWidget> opened_;
    QPointer<QWidget> lastInput_;
    QPointer<QWidget> guarded_; // given the keyboard back, until the going's hand-over, its bound or the user's act
    std::int64_t guardedAt_ = 0;
    QList<QPointer<QWidget>> messages_;
    bool watching_ = false;
    bool ending_ = false;
    bool taken_ = false; // the progress window or a message took the keyboard
    bool said_ = false;  // a message came up in the wait
    int generation_ = 0;
};

// A message, or any other modal window, that a wait brings up while its dialog shows: the dialog goes first.
// It stays on top of every window and holds the application modal, so the question would come up beneath
// it, out of reach, and its Cancel would be blocked by the question. Watched from the dialog's showing to
// its going, between the wait's looks too, since that is where a window shows its message (the message
// runs an event loop of its own, or returns at once, with no look at the wait's deadline).
class QuestionWatch : public QObject {
public:
    using QObject::QObject;
    static void Start()
    {
        if (!Instance())
            Instance() = new QuestionWatch(qApp); // goes with the application
        qApp->installEventFilter(Instance());
    }
    static void Stop()
    {
        if (Instance() && qApp)
            qApp->removeEventFilter(Instance());
    }

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        // The show event comes before the window system is asked to map the window: the dialog is gone from
        // the screen before the question is on it, and the question takes the keyboard as it comes up.
        if (event->type() == QEvent::Show && View().shown) {
            const auto* widget = qobject_cast<const QWidget*>(receiver);
            if (widget && widget->isWindow() && widget->isModal() && widget != WinProgressIfMade()) {
                WaitDialogDown(false);
                View().since = -1;
            }
        }
        return false;
    }

private:
    static QPointer<QuestionWatch>& Instance()
    {
        static QPointer<QuestionWatch> watch;
        return watch;
    }
};

void WaitDialogDown(bool giveKeyboardBack)
{
    WaitView& view = View();
    if (!view.shown)
        return;
    view.shown = false;
    QuestionWatch::Stop();
    if (WinProgress* progress = ProgressPointer()) {
        progress->TakeDown();
        progress->SetCancellable(false);
        progress->SetMaximum(100);
        progress->SetMessage(QString());
        progress->GiveKeyboardBack(giveKeyboardBack);
    }
}

bool PumpWait(std::int64_t waitedTicks, const std::string& awaited)
{
    WaitView& view = View();
    WinProgress* progress = WinProgressInstance();
    // From the first look on, and all the while the dialog comes up (which hands out the window system's
    // events until it is on screen), only the dialog's Cancel is taken. Timers stay out: a window's polling
    // must not start another exchange with the instrument. Between waits a window takes its input as usual.
    const WaitHold held;
    if (!view.begun && QThread::currentThread() == qApp->thread()) {
        view.begun = true;
        WaitKeyboard::Instance().begin();
    }
    if (view.since < 0)
        view.since = waitedTicks; // what follows a question waits its own half second before the dialog shows
    if (!view.shown && waitedTicks - view.since >= kWaitProgressTicks) {
        view.shown = true;
        progress->SetCancellable(true);
        progress->SetMaximum(kWaitBarSteps);
        progress->SetMessage(QString::fromStdString(awaited));
        QuestionWatch::Start();
        WaitKeyboard::Instance().taken();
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
    WaitDialogDown(true);
    View().since = 0;
    if (std::exchange(View().begun, false))
        WaitKeyboard::Instance().end();
}

} // namespace

void KeyboardBackAfterMessage(QWidget* window, QWidget* message)
{
    if (qApp && window && message)
        WaitKeyboard::Instance().messageOf(window, message);
}

void InstallInstrumentWaitProgress()
{
    // From now on the window of the user's last click or key is known.
    WaitKeyboard::Instance();
    InstrumentWait::setPump(PumpWait, EndWait);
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
    InputHold::Instance().dialogShown();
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
        InputHold::Instance().releaseNow();
        return;
    }
    // The work goes on to its end with the dialog standing, and only then takes input again: the dialog
    // goes when the hold ends, so that the user never sees the program idle while it drops a click.
    if (LongWork::UnderWay()) {
        InputHold::Instance().keepDialogToEnd();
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
