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
// Installed once on the application, the rule holds for every window and every label, made before or after:
// the program's application object installs it at start.
class QCoreApplication;

namespace kv {

// Installs the rule on the application; a second call changes nothing.
void InstallPlainTextRule(QCoreApplication* application);

} // namespace kv
