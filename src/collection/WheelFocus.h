#pragma once
// The wheel belongs to the panel the pointer is over, not to a popup, spin box or slider that merely lies
// under the pointer as the user scrolls past: such a control takes the wheel only while it has the keyboard
// focus (the user clicked or tabbed into it), and otherwise the wheel scrolls whatever holds it. A turn of
// the wheel can never change a setting unseen (a unit, an illuminant, an observer).
//
// Installed once on the application, the rule holds for every window and every control, made before or
// after: the program's application object installs it at start.
class QCoreApplication;

namespace kv {

// Installs the rule on the application; a second call changes nothing.
void InstallWheelFocusRule(QCoreApplication* application);

} // namespace kv
