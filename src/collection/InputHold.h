#pragma once
// The hold on input that long work and the instrument waits keep, and the end of long work.
//
// Long work runs on the user-interface thread and never returns to the event loop until it has finished.
// From the moment it starts no window takes input and no window but the progress dialog paints or lays
// itself out: worker threads may be writing the specimens that a graph reads when it paints. A part of a
// window that is uncovered meanwhile (where a file dialog or a popup list stood) shows at once the picture
// the window last drew there, copied from its backing store with no code of the window run. Input given
// meanwhile stays in the window system's queue; the end of the work reads it and drops it, the windows
// catch up on what the work changed, and only then does the dialog go and the hold end. The hold ends
// sooner, as if the work ended there, when the dialog goes before the work is over or a question of the
// work comes up once the dialog shows no running operation: input given after that moment is the user's
// again and is carried out once the work has returned to the event loop.
#include <QPointer>
#include <QRect>

#include <functional>
#include <memory>
#include <vector>

class QEvent;
class QExposeEvent;
class QObject;
class QWidget;

namespace kv {

// Long work under way on the user-interface thread (opening, saving, reverting or importing a collection,
// recalculating one, a report, a search, a calculation, a copy, specimens dropped or pasted): from the moment
// the work starts until the outermost scope ends, no window takes input.
// - A click, a key, the wheel, a drop or a window manager's close given meanwhile is dropped (the close
//   refused) when the work ends, never carried out afterwards. The program's own closes (CloseByProgram) go.
//   "Meanwhile" ends with the work's last look at the window system (WorkEndPhase::RoundTrip): what the window
//   system has received by the time it answers that look is dropped. The progress dialog is still on screen
//   after it, while it is taken down and the windows beneath show their picture and get the keyboard back
//   (DialogDown to KeyboardBack, about 2 ms; 6 to 10 ms under valgrind). Input given in that gap, a window
//   manager's close included, is no longer looked for: it stays in the window system's queue and is carried
//   out once the work has returned to the event loop, as input given after the dialog went is.
// - A question that the work asks (a modal window that comes up under the scope) takes its input as usual;
//   the windows behind it are blocked. Asked while the dialog shows a running operation, it leaves the hold
//   as it was: what is given once it is answered is dropped with the rest at the work's end.
// - Asked once the dialog shows no running operation (a refusal after the operation, or in work too short to
//   show the dialog), the question ends the hold as the dialog's going does: the dialog goes, the windows
//   lay out and paint what they were kept from before the question shows, and paint while it stands; the
//   question keeps the keyboard, input given before it is handed to the windows it blocks, which drop it,
//   and what is given once it is answered is carried out after the work, which reads no more input.
// - The dialog taken down before the work is over (InputHold::releaseNow) ends the hold the same way.
// A scope made on another thread holds nothing.
class LongWork {
public:
    LongWork();
    ~LongWork();
    LongWork(const LongWork&) = delete;
    LongWork& operator=(const LongWork&) = delete;

    // Whether long work is under way now (and not in its end).
    static bool UnderWay();
    // Called each time the outermost scope begins, as the work starts: tests give the window system input
    // there, which the work must drop.
    static void SetStartObserver(std::function<void()> observer);

private:
    bool held_; // only the user-interface thread's work holds input off
};

// The end of the outermost long work, step by step, in the order the user sees it.
enum class WorkEndPhase {
    Drain,         // what the window system was given while the work ran is read and dropped
    Paint,         // the windows lay out and paint what the work changed, still under the dialog
    RoundTrip,     // the window system hands over what it was given up to now, dropped too
    DialogDown,    // the progress dialog goes
    BackingStores, // the windows beneath show their picture where the dialog stood
    KeyboardBack,  // the window that had the keyboard gets it back
    HoldEnded,     // input given from here on is carried out
};
// Called at the start of each phase: tests give input there, in the last moments of the work, which must be
// dropped too (or, from the hold's end on, carried out). None by default.
void SetWorkEndPhaseObserver(std::function<void(WorkEndPhase)> observer);

// The program's own close of a window. Long work refuses the close a window manager sends, but a window that
// the work itself closes (the start window when a collection window opens) goes. An instrument wait refuses
// every close. A window that deletes itself on close is deleted once the event loop that delivered the
// caller's input has control back, never from a pass over the event queue that the caller's code makes (the
// end of long work): the code of its menu or button may be below the caller on the stack. Returns what
// QWidget::close() returns.
//
// The delete is a deleteLater() made in the caller's scope, and Qt carries that out at the next pass over the
// queue made at a level shallower than the one it was made at. So the promise holds only for a caller that
// runs directly from an event loop's delivery of input (a menu item, a button, a key). A caller that is
// itself run by a pass over the queue nested inside other code (a queued call, a timer, or a question or
// another event loop run inside such a pass) sees the window deleted by the next pass shallower than its
// own, which may be one that the code below it on the stack makes. No caller closes a window so today.
bool CloseByProgram(QWidget* window);

// Gives window the keyboard back once the progress dialog or a message over it has gone: asks the window
// manager to activate it, and where the window system has the keyboard in it already while Qt counts another
// window, or none, active, says so to Qt. Qt takes a report that the keyboard came to a window while a modal
// window blocks it as a move to the modal window, and a window manager that hands the keyboard back while the
// dialog is still up (late, on a busy machine), or that never took it from the window for the dialog, sends
// no other report once the dialog has gone: no window would be active, and no shortcut would take a key.
void GiveKeyboardTo(QWidget* window);

// ---- What the progress dialog asks of the hold ----

// The one application-wide filter that holds input off, for long work and for the instrument waits alike.
// It is installed while any hold is in force; holds nest.
class InputHold {
public:
    enum class Kind { LongWork, InstrumentWait };

    static InputHold& Instance();

    void begin(Kind kind);
    void end(Kind kind);

    // Whether long work is under way (not in its end), and whether any hold is in force.
    bool longWork() const;
    bool held() const;

    // The dialog came up for an operation of the work.
    void dialogShown();
    // The dialog's last operation has ended while the work goes on: the dialog stands until the work ends.
    void keepDialogToEnd();
    // The dialog goes now, before the work is over, as if the work ended here: what was given until now is
    // dropped; what is given from now on is left in the queue for after the work, which reads no more input.
    void releaseNow();

    ~InputHold();

private:
    InputHold();
    class Filter;
    struct Deferred;

    // The end of the work, or an early release of the dialog. The first end drops what was given; an end
    // after a release leaves the input given since to be carried out.
    void finish();
    bool filter(QObject* receiver, QEvent* event);
    void questionShows();
    void defer(QObject* receiver, const QEvent* event);
    void paintNow();
    void deliverDeferred();
    void showExposed(QObject* receiver, const QExposeEvent& event);
    QRect dialogDown();
    void showBeneath(const QRect& stood);
    void enter(WorkEndPhase phase);
    bool windowsCatchUp() const;
    bool dialogUp() const;
    bool forDialog(const QObject* receiver) const;
    const QWidget* question() const;

    std::unique_ptr<Filter> filter_;
    int works_ = 0;
    int waits_ = 0;
    int programCloses_ = 0;
    // Where the outermost long work stands.
    enum class Stage {
        Working, // input given is dropped at the end
        Ending,  // the end's phases run
        Released // the dialog went before the work's end: input given since is carried out after it
    } stage_ = Stage::Working;
    WorkEndPhase phase_ = WorkEndPhase::Drain; // while Ending
    bool dialogToEnd_ = false; // the dialog stands for the work's end, no operation of its own running
    bool catchingUp_ = false;  // a question's coming up hands the windows what they were kept from
    QPointer<QWidget> modalAtStart_;
    std::vector<Deferred> deferred_;

    friend bool CloseByProgram(QWidget* window);
};

} // namespace kv
