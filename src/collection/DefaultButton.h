#pragma once
// A window's default button: the button that Return and keypad Enter press, as in a dialog.
//
// Qt honours QPushButton::setDefault only inside a QDialog; in any other window the button is drawn as the
// default and nothing presses it. The windows of this program are not dialogs, so each default button is
// made here, and answers the keys in every kind of window alike.
//
// The key presses the button only once the control that has the keyboard has left it: a text area's Return
// makes a new line, an open popup's Return chooses its row, and a list's cell editor keeps Return for its own
// walk from cell to cell. The window's push buttons take the keyboard by Tab only: a click leaves the keyboard
// where it was (the control there takes what it holds, as if the keyboard had left it), so that Return after
// a click on Start presses the default button. A push button that the user brought the keyboard to, by Tab
// or Backtab, presses itself, once, as a dialog's buttons do, and is drawn as the one Return presses while it
// keeps the keyboard (a message or another window in between included); when the keyboard leaves it, or a
// click elsewhere in the window leaves the keyboard on it, the default button is drawn so again. The keyboard
// that the window gives a push button by itself (its first control as it opens, the next one when the control
// with the keyboard goes) leaves Return to the default button, and the push button is not drawn as the
// default. Single-line fields, spin boxes, check boxes, radio buttons, closed popups, sliders and lists
// (without an open cell editor) leave the key, and from them it presses the default button. A disabled or
// hidden default button takes nothing: the key goes on as if the window had none.
class QPushButton;

namespace kv {

// Makes button the default button of the window it lies in (found again each time the button is shown, so
// that a form made before its window still answers). Several buttons of one window may be made default: the
// first of them, in the order of the calls, that is enabled and shown answers.
void MakeDefaultButton(QPushButton* button);

} // namespace kv
