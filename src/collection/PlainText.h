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
// in which Qt shows a tool tip. A message box still wraps a long plain message, as it wraps any text too wide
// for it when it shows, and a word too wide for any box (a long file name with no space or hyphen) wraps
// anywhere, so that it shows whole; a buddy label's mnemonic (&) works as before. A label that the program
// makes rich on purpose, with setTextFormat(Qt::RichText), keeps it: none does.
//
// Every message box fits its screen with its buttons: a box uses the width Qt allows a box there when its text
// needs it, and a message still too tall for the screen shows the lines that fit, ending in an ellipsis.
//
// What a box shows is read back as it was written: the breaks that let a long word wrap and the ellipsis of a
// cut message are the label's display only. A selection in the box copied (Ctrl+C, the label's Copy, the X
// selection the mouse makes) is the selected part of the written text, the ellipsis standing for the rest;
// Ctrl+C with nothing selected copies the whole message. The program reads a box's text through WrittenText.
//
// Installed once on the application, the rule holds for every window and every label, made before or after:
// the program's application object installs it at start.
class QCoreApplication;
class QLabel;
class QMessageBox;
class QString;

namespace kv {

// Installs the rule on the application; a second call changes nothing.
void InstallPlainTextRule(QCoreApplication* application);

// The work the rule has done in fitting boxes to their screens since the program started: the layouts of a box
// it made, and the characters it measured, laid out or looked through for places to break a line. It grows in
// proportion to the boxes' text, whatever characters the text holds.
struct BoxFitWork {
    long long layouts = 0;
    long long characters = 0;
};
BoxFitWork BoxFitWorkDone();

// A label's text as it was given to it, before the rule let its long words wrap or cut it to the screen.
QString WrittenText(const QLabel& label);
// A message box's text and informative text as they were given to it.
QString WrittenText(const QMessageBox& box);
QString WrittenInformativeText(const QMessageBox& box);
// The box's whole message: its text, and its informative text (when it has one) on a line of its own.
QString WrittenMessage(const QMessageBox& box);

} // namespace kv
