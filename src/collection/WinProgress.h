#pragma once
// The one progress dialog that long operations drive (opening, importing and recalculating a collection,
// copying dropped specimens, searches, calculations, reports), and the hold on input that every long
// operation and every instrument wait keeps (LongWork).
//
// Everything runs on the user-interface thread and the operation never returns to the event loop until it
// has finished. While shown the dialog is modal; each change is painted at once instead of waiting for the
// loop. The one exception is the dialog coming up: a window system maps a new window asynchronously and
// ignores painting until it reports the window exposed, so Show() waits a moment for that report, handling
// window-system events other than user input (never timers or sockets) under the hold.
#include "files/CollectionFile.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>

class QLabel;
class QProgressBar;
class QPushButton;

namespace kv {

class WinProgress : public QWidget {
    Q_OBJECT
public:
    explicit WinProgress(QWidget* parent = nullptr);

    void SetMaximum(int maximum);
    // Moves the bar; it is painted at once whenever the filled part visibly changes.
    void SetValue(int value);
    void SetMessage(const QString& text);
    // Shows the dialog centred on the window that started the work (over, else the window that the anchor
    // source names, else the active window), painted before the work goes on.
    void Show(QWidget* over = nullptr);
    void Hide();
    // Paints the whole dialog at once.
    void RefreshNow();

    int maximum() const;
    int value() const;
    // The whole message (the label shows it shortened when it does not fit).
    QString message() const;
    // How often the bar has been painted at once since the dialog was last shown.
    int barRepaints() const { return barRepaints_; }

    // A wait that the user may end: the dialog grows a Cancel button, whose press is remembered until the
    // next SetCancellable.
    void SetCancellable(bool cancellable);
    bool cancellable() const { return cancellable_; }
    bool cancelPressed() const { return cancelPressed_; }
    QPushButton* cancelButton() const { return BtnCancel; }

    // Where the dialog stands over a window's frame: centred on it, kept inside the screen's free area.
    static QPoint CentredOn(const QRect& anchorFrame, QSize dialog, const QRect& available);
    // The program's notion of the window in front (the shell's); the active window when none is set.
    static void SetAnchorSource(std::function<QWidget*()> source);

private:
    int filledWidth(int value) const;
    QWidget* anchor(QWidget* over) const;
    void waitUntilExposed();

    QProgressBar* ProgressBar1 = nullptr;
    QLabel* TxtMessage = nullptr;
    QPushButton* BtnCancel = nullptr;
    QPointer<QWidget> returnKeyboardTo_;
    bool cancellable_ = false;
    bool cancelPressed_ = false;
    QString message_;
    int paintedWidth_ = -1;
    int barRepaints_ = 0;
};

// The one progress dialog, built (hidden) on first use and kept until the program quits.
WinProgress* WinProgressInstance();

// Instrument waits (see InstrumentWait) shown in the progress dialog: once a wait has lasted about half a
// second the dialog says what is awaited and offers Cancel; from the first look at the deadline on, the
// program repaints while it waits and takes no input but that Cancel, so no handler runs in the middle of
// an exchange with the instrument. Installed once at start-up (and by tests that drive a wait).
void InstallInstrumentWaitProgress();
// Ticks a wait lasts before the dialog shows it.
inline constexpr std::int64_t kWaitProgressTicks = 30;

// Long work under way on the user-interface thread (opening, saving, reverting or importing a collection,
// recalculating one, a report, a search, a calculation, specimens dropped or pasted in bulk): from the moment
// the work starts until the outermost scope ends, no window takes input. A click, a key, the wheel, a drop
// or a window manager's close given meanwhile is dropped (the close refused), never carried out afterwards:
// the window system keeps it in its queue while the work runs, so the outermost scope reads that queue
// before it lets go, and drops what it finds, after a round trip to the window system that brings what it was
// given in the last moments of the work. Nor does any window but the progress dialog paint or lay itself out
// until then: worker threads may be writing the specimens that a graph reads when it paints. The windows
// paint what the work changed as it ends, still under the dialog; the dialog goes last, the windows beneath
// show their picture where it stood at once, and input given from that moment on is taken. A question that
// the work itself asks (a message box that comes up under the scope) takes its input as usual.
// The instrument waits hold input off through the same filter.
class LongWork {
public:
    LongWork();
    ~LongWork();
    LongWork(const LongWork&) = delete;
    LongWork& operator=(const LongWork&) = delete;

    // Whether long work is under way now.
    static bool UnderWay();
    // Called each time the outermost scope begins, as the work starts: tests give the window system input
    // there, which the work must drop.
    static void SetStartObserver(std::function<void()> observer);
    // Called as the outermost scope comes to its end, before it reads what the window system was given:
    // tests give input there, in the last moments of the work, which must be dropped too.
    static void SetEndObserver(std::function<void()> observer);

private:
    bool held_; // only the user-interface thread's work holds input off
};

// One long operation shown in the progress dialog: the range, the position 0 and the message are set and
// the dialog shown when the operation starts; the message is cleared and the dialog hidden when the long
// work it belongs to ends (the scope's own end, or the outermost LongWork's), also when it ends with an
// exception, so a modal dialog is never left standing. An
// operation that runs inside another hands the dialog back to the outer one (its message, range and
// position) when it ends. An
// operation too short to need the dialog passes shown = false and the dialog is left alone; shown or not,
// the operation is long work (LongWork) from its start to its end.
class ProgressOperation {
public:
    ProgressOperation(const QString& message, std::int64_t maximum, bool shown = true, QWidget* over = nullptr);
    ~ProgressOperation();
    ProgressOperation(const ProgressOperation&) = delete;
    ProgressOperation& operator=(const ProgressOperation&) = delete;

    void advance(std::int64_t value);
    bool shown() const { return shown_; }
    // The dialog goes now, before the work that holds the operation is over: what was given until now is
    // dropped, what is given from now on is taken once the work is over (which reads no more input meanwhile).
    // Without it the dialog stands until the outermost long work ends.
    void takeDown();

private:
    void leaveDialog(bool now);

    LongWork work_;
    bool shown_;
    int outerValue_ = 0; // where the bar stood for the operation this one runs inside
};

// Shows the opening of a collection file in the progress dialog: "Opening collection: " and the file's
// name, the bar running over the specimen indices.
class ProgressReadObserver : public CollectionReadObserver {
public:
    explicit ProgressReadObserver(QWidget* over = nullptr) : over_(over) {}
    void openingStarted(const std::string& message, std::int64_t maximum) override;
    void recordStarted(std::int64_t index) override;
    void specimenCompleted(std::int64_t index, const Specimen& specimen) override;
    void openingFinished() override;

private:
    QPointer<QWidget> over_;
    std::optional<ProgressOperation> operation_;
};

} // namespace kv
