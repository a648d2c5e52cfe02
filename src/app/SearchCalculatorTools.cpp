#include "app/SearchCalculatorTools.h"

#include "app/Shell.h"
#include "calculator/WinCalculate.h"
#include "search/WinSearch.h"

namespace kv {

void RegisterSearchAndCalculator(Shell& shell)
{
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
