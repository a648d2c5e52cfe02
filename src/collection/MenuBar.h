#pragma once
// The program's menu bar: File, Edit, Window and Help with named items. Each window of the shared bar (the
// collections, the start window and palette, the about and help windows, the calculator, difference, 2-D
// graph, lighting, search and metamerism windows, and the monitor chart editor) gets a bar of its own from
// this one builder (through Shell::CreateMenuBar in the program, which the windows below the shell reach
// through WindowMenuBar), so all bars hold the same items; code finds menus and items by their object names
// ("FileMenu", "FileSave", "EditCopy"), never by position.
//
// Enabling happens just before a menu opens and before a shortcut is handled: an item that takes part in
// automatic enabling is enabled while a handler is bound to it in its bar; then the owning window's enabler
// runs, then the application's. Only before the Edit menu opens may an enabler ask what another program
// holds (the clipboard's owner, whether it offers text: one question), as every program's Edit menu does;
// before any other menu opens and before a shortcut acts it enables from what the program knows, since that
// program may be slow to answer, or not answer at all, and the menu or the key would wait on it.
#include <QKeySequence>
#include <QString>

#include <functional>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

namespace kv {

// The keys of Close Window and Quit. Every window of the program takes them: a window with the bar through
// its items, a window without one through actions of its own that the shell gives it (Shell).
QKeySequence CloseWindowKey();
QKeySequence QuitKey();

// Builds the four menus with their items, captions and shortcuts. No handler is bound.
QMenuBar* BuildMenuBar(QWidget* parent = nullptr);

// The program's bar for a window, its commands bound (Close Window closing that window, Quit ending the
// program), made by the factory the shell installs while it lives and takes away as it goes; nullptr while
// none is installed (no shell, as where the windows are made alone), and the window then builds a bar of its
// own or goes without, as it would before the program's shell exists.
void SetWindowMenuBarFactory(std::function<QMenuBar*(QWidget*)> factory);
QMenuBar* WindowMenuBar(QWidget* window);

// The disabled "No Collection Open" entry that the Window menu shows while no collection is listed, so that
// the menu never opens empty; named "WindowNoCollection".
QAction* AddWindowMenuPlaceholder(QMenu* windowMenu);

// The menu of that name directly in the bar (FileMenu, EditMenu, WindowMenu, HelpMenu), or nullptr.
QMenu* FindMenu(QMenuBar* bar, const QString& name);
// The item of that name anywhere in the bar (submenus included), or nullptr.
QAction* FindMenuItem(QMenuBar* bar, const QString& name);

// Binds a command to the item of that name; false when the bar has no such item.
bool BindMenuHandler(QMenuBar* bar, const QString& name, std::function<void()> handler);
// Binds a command to an item made while the program runs (a Window menu's entry), so that it counts as bound
// as the named items do.
void BindMenuHandler(QAction* item, std::function<void()> handler);
// True when a handler is bound to the item.
bool HasMenuHandler(const QAction* item);
// Whether the item takes part in automatic enabling ("Close Window" does not).
bool AutoEnables(const QAction* item);

// What the bar's items are brought up to date for: the Edit menu about to open, or anything else (another
// menu, a shortcut key, a change in the window), when nothing may wait on another program.
enum class MenuEnabling { FromWhatIsKnown, BeforeEditMenuOpens };

// The window's own enabling, run each time the bar's items are brought up to date: one that enables from
// the window's own state alone, or one told what the enabling is for.
void SetMenuEnabler(QMenuBar* bar, std::function<void(QMenuBar&)> enabler);
void SetMenuEnabler(QMenuBar* bar, std::function<void(QMenuBar&, MenuEnabling)> enabler);
// The application's enabling, run after every window's (installed once by the shell).
void SetApplicationMenuEnabler(std::function<void(QMenuBar&)> enabler);
// Automatic enabling, then the window's enabler, then the application's.
void RunMenuEnabling(QMenuBar* bar, MenuEnabling why = MenuEnabling::FromWhatIsKnown);

// Item names of the bar, in menu order (separators included); for tests and look-ups.
QStringList MenuItemNames(QMenu* menu);

} // namespace kv
