#pragma once
// A text field asks the clipboard's owner one question, and only when the user pastes. Qt's own fields ask
// it as their right-click menu opens (whether Paste has text to offer) and again for each form of text they
// try as they paste; on the window system's clipboard every such question waits on the program that owns
// it, for Qt's clipboard timeout when that program does not answer, so a stopped owner held a field's menu
// and its Ctrl+V for three timeouts.
//
// So, in every line edit, spin box, text edit and plain text edit (an editable combo box's line edit and an
// item view's editor among them), made before or after:
// - the right-click menu (or the menu key's) of an editable field is Qt's standard menu built without the
//   question: the same items in the same order with their shortcut texts (a spin box's Step up and Step
//   down too), and the icons and object names that the Qt the program runs with gives them (read off its
//   menu of a read-only field, which asks nothing: Qt has named a line edit's items in some versions and
//   not in others), each enabled from the field's own state as Qt judges it (a line
//   edit's input mask counted in its text), doing what Qt's does (a line edit's Delete an undo step of its
//   own), and Paste enabled because the field is editable, as the windows' menus enable it from what the
//   program knows. A read-only field's menu, which asks nothing, stays Qt's own.
// - Ctrl+V, Shift+Insert (QKeySequence::Paste) and that menu's Paste read the clipboard as a window's paste
//   does (PastedText: one list of formats, then the form chosen) and insert its text with the field's own
//   insert, so that its validator, its length limit and its undo hold as they do for Qt's paste, which
//   inserts the clipboard's text as it is: a line edit keeps its line breaks in its text, as Qt's paste
//   keeps them. A paste of no text (an owner that does not answer) changes nothing.
// A field still takes its keys before the window's shortcuts, as Qt's fields do.
//
// Not covered: the X selection's middle-click paste, which is Qt's own, and a text edit's paste of rich
// text, which takes the clipboard's plain text.
//
// Installed once on the application, as the wheel rule is: the program's application object installs it
// at start.
class QCoreApplication;
class QEvent;
class QWidget;

namespace kv {

// Installs the rule on the application; a second call changes nothing.
void InstallTextFieldClipboardRule(QCoreApplication* application);

// Whether a focus event is the field's going to its own right-click menu (one of the menus above, which are
// made as the field's children): the keyboard comes back to it when the menu closes, and the menu's items act
// on the field as it was, its selection and its undo history included, so that a field that rewrites its
// text as the keyboard leaves it leaves it as it is here, as Qt's line edit says no editingFinished() here.
bool FocusGoesToOwnMenu(const QWidget* field, const QEvent* event);

} // namespace kv
