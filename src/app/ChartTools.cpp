#include "app/ChartTools.h"

#include "app/Shell.h"
#include "charts/WinDefineChart.h"
#include "charts/WinDefineChartEmisMon.h"

namespace kv {

void RegisterChartEditors(Shell& shell)
{
    // The monitor editor has the program's bar, so that its items and their keys act as in every window with
    // the bar. The shell is the one running when the editor is made; with none, the editor makes its own bar.
    WinDefineChartEmisMon::SetMenuBarFactory([](QWidget* window) -> QMenuBar* {
        Shell* current = ShellInstance();
        return current ? current->CreateMenuBar(window) : nullptr;
    });
    shell.RegisterToolWindow(QStringLiteral("WinDefineChart"), []() -> QWidget* { return WinDefineChartInstance(); });
}

} // namespace kv
