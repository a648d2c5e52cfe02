#pragma once
// A window's own place in the program's end (File > Quit, Qt's termination request at a logout, a signal to
// end): declared where the window is made or registered, so that the end closes each window in its turn
// without knowing its class, and a new window that holds a port or writes a file at its close has only to
// say so.
class QWidget;

namespace kv {

// In the order of the end's turns.
enum class EndOrder {
    // Asked before anything else closes (unsaved changes): a Cancel ends a quit there. A signal's end asks
    // nothing and leaves them as they are.
    AsksFirst,
    // Closed first of the rest, and only while shown: a measurement window reads through an instrument that
    // a window of a later turn lets go of.
    Plain,
    // Holds an instrument: closed after the plain windows, shown or hidden, so that its driver says its leave
    // before the port is closed.
    HoldsInstrument,
    // Writes at its close what the windows before it may have changed (Preferences writes its file).
    WritesAtClose,
    // Goes last, once everything else has (the tool palette, which refuses every other close).
    Last,
};

void SetEndOrder(QWidget* window, EndOrder order);
// Plain for a window that declared nothing.
EndOrder EndOrderOf(const QWidget* window);

// A window that asks about unsaved changes before it goes (EndOrder::AsksFirst), as a logout asks it: the
// question asked and a Save made there, the window left open until the end that follows.
class SessionEndQuestion {
public:
    virtual ~SessionEndQuestion() = default;
    // Save saves; Do Not Save leaves the changes in the window and lets its next close go without asking
    // again, until they change once more or forgetSessionAnswer. False on Cancel or a save not made.
    virtual bool askBeforeSessionEnd() = 0;
    // The session's end was called off: the next close asks again.
    virtual void forgetSessionAnswer() = 0;
};

// Whether the program's end is closing its windows now: a window that refuses the user's close (the tool
// palette) lets this one go.
bool ProgramEnding();
void SetProgramEnding(bool ending);

} // namespace kv
