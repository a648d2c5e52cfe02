#pragma once
// Every label of the program shows its text as it is written. Qt's default format for a label (Qt::AutoText)
// guesses from the text itself whether it is markup, and the program's messages carry text that others
// wrote: file and specimen names, what another program or another user of the machine put in a lock file (its
// computer's name, its program's name, the file owner's name). Left to the guess, such text would be drawn as
// markup (pictures, sizes, colours, links) in a message box, instead of being read as it is.
//
// The rule makes each label whose format is still Qt's guess a plain-text label before it first shows: the
// labels of message boxes (the static QMessageBox functions' and those made by hand, their text and their
// informative text), of the progress window, of the windows' status lines, of Qt's own dialogs, and the label
// in which Qt shows a tool tip; a buddy label's mnemonic (&) works as before. A label that the program makes
// rich on purpose, with setTextFormat(Qt::RichText), keeps it: none does.
//
// Every message box, the program's own and Qt's, shows its plain text and its informative text in a view of
// its own (collection/MessageView.h) in place of Qt's label, whose layout breaks a word too wide for the box
// anywhere, in any script, with nothing added to the message and nothing cut from it. The view is as wide as
// the box would make its label, within the screen's free area, and as tall as its text within what the
// screen holds beside the box's icon and buttons; only a text taller than that scrolls inside the box, which
// is then wider by the scroll bar, so that its lines are those it would have without one. Return and Enter still
// press the box's default button and Escape its escape button; the text is selected with the mouse. What is
// copied from a box is the text as written: a selection (Ctrl+C, the X selection the mouse makes), and with
// nothing selected Ctrl+C copies the whole message. The box's text() and informativeText() stay as given.
//
// Installed once on the application, the rule holds for every window and every label, made before or after:
// the program's application object installs it at start.
class QCoreApplication;
class QMessageBox;
class QString;

namespace kv {

// Installs the rule on the application; a second call changes nothing.
void InstallPlainTextRule(QCoreApplication* application);

// The names of the views in which a box shows its text and its informative text, once it has been shown.
inline constexpr char kMessageViewName[] = "kv_msgbox_text";
inline constexpr char kInformativeViewName[] = "kv_msgbox_informativetext";

// The box's whole message: its text, and its informative text (when it has one) on a line of its own.
QString WrittenMessage(const QMessageBox& box);

} // namespace kv
