#pragma once
// The window system's report of where the keyboard is now, as a platform gives it to Qt, under the name Qt
// gives that report (6.4 calls it handleWindowActivated, 6.8 handleFocusWindowChanged).
#include <QWidget>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

namespace kv::test {

template <typename System = QWindowSystemInterface>
auto ReportKeyboardIn(QWindow* window, int)
    -> decltype(System::handleFocusWindowChanged(window, Qt::ActiveWindowFocusReason), void())
{
    System::handleFocusWindowChanged(window, Qt::ActiveWindowFocusReason);
}
template <typename System = QWindowSystemInterface>
void ReportKeyboardIn(QWindow* window, long)
{
    System::handleWindowActivated(window, Qt::ActiveWindowFocusReason);
}
// The keyboard in `window`, or in no window of the program's where it is null.
inline void ReportKeyboardIn(QWindow* window)
{
    ReportKeyboardIn(window, 0);
}
inline void ReportKeyboardIn(QWidget* window)
{
    ReportKeyboardIn(window->windowHandle(), 0);
}

} // namespace kv::test
