#include "collection/MenuBar.h"

#include "collection/WinProgress.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QWindow>

#include <algorithm>
#include <vector>

namespace kv {
namespace {

const char* const kBoundProperty = "kvHandlerBound";
const char* const kNoAutoEnableProperty = "kvNoAutoEnable";
const char* const kEnablerProperty = "kvHasEnabler";

struct ItemRow {
    const char* name;
    const char* caption; // "-" makes a separator
    const char* shortcut;
};

QMenu* AddMenu(QMenuBar* bar, const char* name, const char* caption)
{
    QMenu* menu = bar->addMenu(QString::fromUtf8(caption));
    menu->setObjectName(QString::fromUtf8(name));
    menu->menuAction()->setObjectName(QString::fromUtf8(name));
    return menu;
}

QAction* AddItem(QMenu* menu, const ItemRow& row)
{
    QAction* item = nullptr;
    if (QString::fromUtf8(row.caption) == QLatin1String("-")) {
        item = menu->addSeparator();
    } else {
        item = menu->addAction(QString::fromUtf8(row.caption));
        if (row.shortcut && *row.shortcut) item->setShortcut(QKeySequence(QString::fromUtf8(row.shortcut)));
    }
    item->setObjectName(QString::fromUtf8(row.name));
    return item;
}

// The window's enabler lives in a small QObject child of the bar, so it goes away with the bar.
class EnablerHolder : public QObject {
public:
    explicit EnablerHolder(QObject* parent) : QObject(parent) { setObjectName(QStringLiteral("kvMenuEnabler")); }
    std::function<void(QMenuBar&, MenuEnabling)> enabler;
};

// The holder has no meta-object of its own, so it is told from the bar's other children by its C++ type.
EnablerHolder* EnablerOf(const QMenuBar& bar)
{
    for (QObject* child : bar.children())
        if (auto* holder = dynamic_cast<EnablerHolder*>(child)) return holder;
    return nullptr;
}

std::function<QMenuBar*(QWidget*)>& WindowMenuBarFactory()
{
    static std::function<QMenuBar*(QWidget*)> factory;
    return factory;
}

std::function<void(QMenuBar&)>& ApplicationEnabler()
{
    static std::function<void(QMenuBar&)> enabler;
    return enabler;
}

// Every bar built, for finding the bar of the window that takes a key.
std::vector<QPointer<QMenuBar>>& Bars()
{
    static std::vector<QPointer<QMenuBar>> bars;
    return bars;
}

// A key as the bar's shortcuts are compared with it: Shift and the keypad left out, so that a key a layout
// gives with Shift still counts; a bar brought up to date once too often changes nothing.
QKeyCombination ComparedKey(QKeyCombination key)
{
    return QKeyCombination(key.keyboardModifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier), key.key());
}

bool IsShortcutOf(QMenuBar* bar, QKeyCombination key)
{
    const QKeyCombination compared = ComparedKey(key);
    std::function<bool(const QList<QAction*>&)> search = [&](const QList<QAction*>& actions) {
        for (QAction* action : actions) {
            if (QMenu* sub = action->menu()) {
                if (search(sub->actions())) return true;
                continue;
            }
            for (const QKeySequence& shortcut : action->shortcuts())
                if (shortcut.count() > 0 && ComparedKey(shortcut[0]) == compared) return true;
        }
        return false;
    };
    return search(bar->actions());
}

// Shortcuts act on current enabled states: the window system offers a key to the focused widget (and on to
// the widgets holding it) as a shortcut override before it looks the key up among the shortcuts, and at the
// first offer the bars of the window that takes the key are brought up to date, from what the program knows:
// the key never waits on another program (Paste stays enabled without asking the clipboard's owner whether
// it holds text; the paste finds out). A field that takes the key itself (a line edit its Ctrl+V) still
// does. A key that is no item's shortcut costs a look at the bar only.
class ShortcutEnabling : public QObject {
public:
    explicit ShortcutEnabling(QObject* parent) : QObject(parent) {}

    static void Install()
    {
        static QPointer<ShortcutEnabling> filter;
        if (!filter && qApp) {
            filter = new ShortcutEnabling(qApp);
            qApp->installEventFilter(filter);
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::ShortcutOverride:
            // The same offer comes again for each widget that holds the one before, while none takes it.
            if (event != offered_) {
                offered_ = event;
                Offered(watched, static_cast<const QKeyEvent&>(*event));
            }
            break;
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Shortcut:
            offered_ = nullptr; // the offer is over; the next key's may be made at the same address
            break;
        default:
            break;
        }
        return false;
    }

private:
    static void Offered(QObject* watched, const QKeyEvent& key)
    {
        // Long work holds input off: the key is dropped, and the windows' states are the work's.
        if (LongWork::UnderWay()) return;
        const QWidget* window = nullptr;
        if (const auto* widget = qobject_cast<const QWidget*>(watched))
            window = widget->window();
        std::vector<QPointer<QMenuBar>>& bars = Bars();
        bars.erase(std::remove_if(bars.begin(), bars.end(), [](const QPointer<QMenuBar>& b) { return b.isNull(); }),
                   bars.end());
        // Copied: an enabler may build a bar.
        const std::vector<QPointer<QMenuBar>> all = bars;
        for (const QPointer<QMenuBar>& bar : all) {
            if (!bar) continue;
            const QWidget* owner = bar->window();
            const bool taker = window ? owner == window : owner->windowHandle() == watched;
            if (taker && IsShortcutOf(bar, key.keyCombination()))
                RunMenuEnabling(bar, MenuEnabling::FromWhatIsKnown);
        }
    }

    const QEvent* offered_ = nullptr;
};

} // namespace

QKeySequence CloseWindowKey()
{
    return QKeySequence(QStringLiteral("Ctrl+W"));
}

QKeySequence QuitKey()
{
    return QKeySequence(QStringLiteral("Ctrl+Q"));
}

QAction* AddWindowMenuPlaceholder(QMenu* windowMenu)
{
    QAction* none = windowMenu->addAction(QStringLiteral("No Collection Open"));
    none->setObjectName(QStringLiteral("WindowNoCollection"));
    none->setEnabled(false);
    return none;
}

QMenuBar* BuildMenuBar(QWidget* parent)
{
    auto* bar = new QMenuBar(parent);
    bar->setObjectName(QStringLiteral("MenuBar1"));

    QMenu* file = AddMenu(bar, "FileMenu", "&File");
    for (const ItemRow& row : {ItemRow{"FileNew", "New", "Ctrl+N"}, ItemRow{"FileOpen", "Open...", "Ctrl+O"},
                               ItemRow{"FileOpenRecent", "Open Recent", ""},
                               ItemRow{"FileClose", "Close Window", ""},
                               ItemRow{"UntitledSeparator", "-", ""}, ItemRow{"FileSave", "Save...", "Ctrl+S"},
                               ItemRow{"FileSaveAs", "Save As...", "Ctrl+Shift+S"},
                               ItemRow{"FileSaveGraph", "Save Graph...", ""},
                               ItemRow{"FileReverttoSaved", "Revert to Saved...", ""},
                               ItemRow{"UntitledSeparator0", "-", ""},
                               ItemRow{"FileCreateReport", "Create Report...", ""},
                               ItemRow{"UntitledSeparator3", "-", ""}}) {
        QAction* item = AddItem(file, row);
        if (row.name == QLatin1String("FileOpenRecent")) {
            // Never shown and never filled; kept so that look-ups by name find it.
            item->setMenu(new QMenu(file));
            item->menu()->setObjectName(QStringLiteral("FileOpenRecentMenu"));
            item->setVisible(false);
        }
        if (row.name == QLatin1String("FileClose")) {
            item->setShortcut(CloseWindowKey());
            item->setProperty(kNoAutoEnableProperty, true);
        }
    }
    QMenu* import = file->addMenu(QStringLiteral("Import"));
    import->setObjectName(QStringLiteral("FileImport"));
    import->menuAction()->setObjectName(QStringLiteral("FileImport"));
    AddItem(import, {"ImportFile", "File...", ""});
    AddItem(import, {"ImportPRxxx", "Photo Research...", ""});
    for (const ItemRow& row : {ItemRow{"FileExport", "Export...", ""}, ItemRow{"UntitledSeparator1", "-", ""},
                               ItemRow{"FilePageSetup", "Page Setup...", "Ctrl+Shift+P"},
                               ItemRow{"FilePrint", "Print...", "Ctrl+P"}, ItemRow{"UntitledMenu0", "-", ""},
                               ItemRow{"FileQuit", "Quit", ""}})
        AddItem(file, row);
    QAction* quit = FindMenuItem(bar, QStringLiteral("FileQuit"));
    quit->setShortcut(QuitKey());
    quit->setMenuRole(QAction::QuitRole);

    QMenu* edit = AddMenu(bar, "EditMenu", "Edit");
    for (const ItemRow& row : {ItemRow{"EditCut", "Cut", "Ctrl+X"}, ItemRow{"EditCopy", "Copy", "Ctrl+C"},
                               ItemRow{"EditPaste", "Paste", "Ctrl+V"}, ItemRow{"UntitledSeparator2", "-", ""},
                               ItemRow{"EditSelectAll", "Select All", "Ctrl+A"}})
        AddItem(edit, row);

    QMenu* window = AddMenu(bar, "WindowMenu", "Window");
    // The fixed first item has no caption: it is kept for look-ups by name but never shown as a blank line.
    QAction* fixed = AddItem(window, {"UntitledMenu3", "", ""});
    fixed->setMenuRole(QAction::ApplicationSpecificRole);
    fixed->setVisible(false);
    AddWindowMenuPlaceholder(window);

    QMenu* help = AddMenu(bar, "HelpMenu", "Help");
    AddItem(help, {"HelpHelp", "Kelvandrite Help", ""});
    AddItem(help, {"HelpPreferences", "Preferences...", "Ctrl+,"})->setMenuRole(QAction::PreferencesRole);
    AddItem(help, {"HelpAboutKelvandrite", "About Kelvandrite...", ""})->setMenuRole(QAction::AboutRole);

    // Only the Edit menu's items depend on what another program holds (the clipboard's text, for Paste):
    // the other menus open on what the program knows, and ask nobody.
    for (QMenu* menu : {file, import, window, help})
        QObject::connect(menu, &QMenu::aboutToShow, bar,
                         [bar] { RunMenuEnabling(bar, MenuEnabling::FromWhatIsKnown); });
    QObject::connect(edit, &QMenu::aboutToShow, bar,
                     [bar] { RunMenuEnabling(bar, MenuEnabling::BeforeEditMenuOpens); });
    Bars().emplace_back(bar);
    ShortcutEnabling::Install();
    return bar;
}

QMenu* FindMenu(QMenuBar* bar, const QString& name)
{
    if (!bar) return nullptr;
    for (QAction* action : bar->actions())
        if (action->objectName() == name && action->menu()) return action->menu();
    return nullptr;
}

QAction* FindMenuItem(QMenuBar* bar, const QString& name)
{
    if (!bar) return nullptr;
    std::function<QAction*(const QList<QAction*>&)> search = [&](const QList<QAction*>& actions) -> QAction* {
        for (QAction* action : actions) {
            if (action->objectName() == name) return action;
            if (QMenu* sub = action->menu())
                if (QAction* found = search(sub->actions())) return found;
        }
        return nullptr;
    };
    return search(bar->actions());
}

bool BindMenuHandler(QMenuBar* bar, const QString& name, std::function<void()> handler)
{
    QAction* item = FindMenuItem(bar, name);
    if (!item) return false;
    BindMenuHandler(item, std::move(handler));
    return true;
}

void BindMenuHandler(QAction* item, std::function<void()> handler)
{
    item->setProperty(kBoundProperty, true);
    QObject::connect(item, &QAction::triggered, item, [handler = std::move(handler)] { handler(); });
}

bool HasMenuHandler(const QAction* item)
{
    return item && item->property(kBoundProperty).toBool();
}

bool AutoEnables(const QAction* item)
{
    return item && !item->property(kNoAutoEnableProperty).toBool();
}

void SetMenuEnabler(QMenuBar* bar, std::function<void(QMenuBar&)> enabler)
{
    if (!enabler) {
        SetMenuEnabler(bar, std::function<void(QMenuBar&, MenuEnabling)>());
        return;
    }
    SetMenuEnabler(bar, [enabler = std::move(enabler)](QMenuBar& items, MenuEnabling) { enabler(items); });
}

void SetMenuEnabler(QMenuBar* bar, std::function<void(QMenuBar&, MenuEnabling)> enabler)
{
    if (!bar) return;
    EnablerHolder* holder = EnablerOf(*bar);
    if (!holder) holder = new EnablerHolder(bar);
    holder->enabler = std::move(enabler);
    bar->setProperty(kEnablerProperty, true);
}

void RunMenuEnabling(QMenuBar* bar, MenuEnabling why)
{
    if (!bar) return;
    std::function<void(const QList<QAction*>&)> walk = [&](const QList<QAction*>& actions) {
        for (QAction* action : actions) {
            if (QMenu* sub = action->menu()) {
                walk(sub->actions());
                continue;
            }
            if (action->isSeparator() || action->objectName().isEmpty()) continue;
            if (action->objectName() == QLatin1String("UntitledMenu3")) continue;
            if (AutoEnables(action)) action->setEnabled(HasMenuHandler(action));
        }
    };
    walk(bar->actions());
    if (EnablerHolder* holder = EnablerOf(*bar))
        if (holder->enabler) holder->enabler(*bar, why);
    // The application's enabling runs last.
    if (ApplicationEnabler()) ApplicationEnabler()(*bar);
}

void SetApplicationMenuEnabler(std::function<void(QMenuBar&)> enabler)
{
    ApplicationEnabler() = std::move(enabler);
}

void SetWindowMenuBarFactory(std::function<QMenuBar*(QWidget*)> factory)
{
    WindowMenuBarFactory() = std::move(factory);
}

QMenuBar* WindowMenuBar(QWidget* window)
{
    return WindowMenuBarFactory() ? WindowMenuBarFactory()(window) : nullptr;
}

QStringList MenuItemNames(QMenu* menu)
{
    QStringList names;
    if (!menu) return names;
    for (QAction* action : menu->actions()) names << action->objectName();
    return names;
}

} // namespace kv
