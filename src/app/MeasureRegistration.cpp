#include "app/MeasureRegistration.h"

#include "app/Shell.h"
#include "measure/WinMeasSpecRefl.h"

namespace kv {

void RegisterMeasurementWindows(Shell& shell)
{
    shell.RegisterToolWindow(QStringLiteral("WinMeasSpecRefl"), []() -> QWidget* {
        WinMeasSpecRefl* window = WinMeasSpecReflInstance();
        // The instrument window may have changed filter, geometry or condition since the last opening.
        window->takeInstrumentFromApp();
        return window;
    });
}

} // namespace kv
