#include "app/SearchCalculatorTools.h"

#include "app/Shell.h"
#include "calculator/WinCalculate.h"
#include "collection/FrontCollection.h"
#include "collection/WinCollection.h"
#include "search/WinSearch.h"

namespace kv {

void RegisterSearchAndCalculator(Shell& shell)
{
    // Tools hand their specimens to the collection the shell counts as in front.
    SetFrontCollectionProvider([]() -> WinCollection* {
        Shell* current = ShellInstance();
        return current ? qobject_cast<WinCollection*>(current->GetFrontDocWindow()) : nullptr;
    });
    shell.RegisterToolWindow(QStringLiteral("WinSearch"), [&shell]() -> QWidget* {
        const bool fresh = WinSearchIfOpen() == nullptr;
        WinSearch* window = WinSearchInstance();
        if (fresh)
            window->installMenuBar(shell.CreateMenuBar(window));
        return window;
    });
    shell.RegisterToolWindow(QStringLiteral("WinCalculate"), [&shell]() -> QWidget* {
        const bool fresh = WinCalculateIfOpen() == nullptr;
        WinCalculate* window = WinCalculateInstance();
        if (fresh) {
            Shell::SetDocumentWindow(window);
            window->installMenuBar(shell.CreateMenuBar(window));
        }
        return window;
    });
}

} // namespace kv
