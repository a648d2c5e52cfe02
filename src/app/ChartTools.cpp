#include "app/ChartTools.h"

#include "app/Shell.h"
#include "charts/WinDefineChart.h"

namespace kv {

void RegisterChartEditors(Shell& shell)
{
    shell.RegisterToolWindow(QStringLiteral("WinDefineChart"), []() -> QWidget* { return WinDefineChartInstance(); });
}

} // namespace kv
