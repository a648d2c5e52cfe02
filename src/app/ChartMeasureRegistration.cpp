#include "app/ChartMeasureRegistration.h"

#include "app/MeasureRegistration.h"
#include "app/Shell.h"
#include "measure/AcquirerDispatch.h"
#include "measure/ChartReaders.h"
#include "measure/WinMeasChartEmisMon.h"
#include "measure/WinMeasChartRefl.h"
#include "measure/WinMeasChartTrans.h"
#include "measure/WinMonitorSwatch.h"
#include "settings/AppSettings.h"

namespace kv {

namespace {

ChartReader ChartReaderFor(ChartWindowKind kind)
{
    const App& app = AppInstance();
    if (!app.InstrumentConnected)
        return {};
    return MakeChartReader(kind, app, ConnectedDrivers(app));
}

} // namespace

void RegisterChartMeasurementWindows(Shell& shell)
{
    // Each opening hands over the reader of the instrument as the instrument window left it (one table for
    // the three chart windows); a window with none for it refuses Start by the instrument's name. A run in
    // progress keeps its reader.
    shell.RegisterToolWindow(QStringLiteral("WinMeasChartRefl"), []() -> QWidget* {
        WinMeasChartRefl* window = WinMeasChartReflInstance();
        if (!window->run().running()) {
            ChartReader reader = ChartReaderFor(ChartWindowKind::Reflective);
            window->connectInstrument(std::move(reader.acquirer), reader.measureButton);
        }
        return window;
    });
    shell.RegisterToolWindow(QStringLiteral("WinMeasChartTrans"), []() -> QWidget* {
        WinMeasChartTrans* window = WinMeasChartTransInstance();
        if (!window->run().running()) {
            ChartReader reader = ChartReaderFor(ChartWindowKind::Transmissive);
            window->connectInstrument(std::move(reader.acquirer), reader.measureButton);
        }
        return window;
    });
    shell.RegisterToolWindow(QStringLiteral("WinMeasChartEmisMon"), []() -> QWidget* {
        WinMeasChartEmisMon* window = WinMeasChartEmisMonInstance();
        if (!window->run().running())
            window->connectInstrument(ChartReaderFor(ChartWindowKind::Monitor).acquirer);
        // Each patch on the one swatch window, shown at its own size when the run first needs it.
        window->setSwatch(
            [](int red, int green, int blue) {
                WinMonitorSpec* swatch = WinMonitorSpecInstance();
                swatch->showColour(red, green, blue);
                if (!swatch->isVisible())
                    swatch->showSized({WinMonitorSpec::kWidth, WinMonitorSpec::kHeight});
            },
            [] {
                if (WinMonitorSpec* swatch = WinMonitorSpecIfOpen())
                    swatch->hideSwatch();
            });
        return window;
    });
}

} // namespace kv
