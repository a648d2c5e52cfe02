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
#include "collection/InputHold.h"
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
    // Hides the dialog; the window that had the keyboard before it came up gets it back.
    void Hide();
    // Hides the dialog and notes whether it had the keyboard; GiveKeyboardBack then gives it back, or not
    // (a question of the work that comes up in its place takes it).
    void TakeDown();
    void GiveKeyboardBack(bool give);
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
    bool hadKeyboard_ = false;
    bool cancellable_ = false;
    bool cancelPressed_ = false;
    QString message_;
    int paintedWidth_ = -1;
    int barRepaints_ = 0;
};

// The one progress dialog, built (hidden) on first use and kept until the program quits.
WinProgress* WinProgressInstance();
// The dialog if it has been built, else nullptr.
WinProgress* WinProgressIfMade();

// Instrument waits (see InstrumentWait) shown in the progress dialog: once a wait has lasted about half a
// second the dialog says what is awaited and offers Cancel; from the first look at the deadline on, the
// program repaints while it waits and takes no input but that Cancel, so no handler runs in the middle of
// an exchange with the instrument. A message, or any other modal window, that the wait brings up while the
// dialog shows takes the dialog's place: the dialog goes before the window shows, so that the window comes up
// alone in front with the keyboard, and comes back once what the wait does after it has lasted half a second.
// Once the wait and its message are over, the keyboard is back in the window where the user gave the command (or
// in a window the command opened meanwhile), wherever the window manager put it as the dialog and the message went.
// Installed once at start-up (and by tests that drive a wait).
void InstallInstrumentWaitProgress();
// A message that `window` says of itself, with no wait before it (a reading of the instrument's button that
// the window's polling took): once the message is answered, the keyboard is back in `window`, as after the
// message of a wait. Called before the message shows.
void KeyboardBackAfterMessage(QWidget* window, QWidget* message);
// Ticks a wait lasts before the dialog shows it.
inline constexpr std::int64_t kWaitProgressTicks = 30;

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
