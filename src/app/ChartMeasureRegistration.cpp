#include "app/ChartMeasureRegistration.h"

#include "app/Shell.h"
#include "instruments/Myiro.h"
#include "measure/AcquirerDispatch.h"
#include "measure/ChartReaders.h"
#include "measure/WinInstrument.h"
#include "measure/WinMeasChartEmisMon.h"
#include "measure/WinMeasChartRefl.h"
#include "measure/WinMeasChartTrans.h"
#include "measure/WinMonitorSpec.h"
#include "settings/AppSettings.h"

namespace kv {

namespace {

// The driver objects of the instrument connected and calibrated in the instrument window.
InstrumentDrivers ChartDrivers(const App& app)
{
    InstrumentSession& session = WinInstrumentInstance()->session();
    const bool i1Pro3 = QString::fromStdString(app.InstrumentName).startsWith(QLatin1String("i1Pro3"));
    InstrumentDrivers drivers;
    drivers.object = app.currentInstrument.get();
    drivers.objectReady = drivers.object ? &gMYIROMeasurementReady : nullptr;
    drivers.i1 = i1Pro3 ? session.i1Pro3() : session.i1Pro();
    drivers.i1Device = i1Pro3 ? app.i1Pro3Device : app.i1Device;
    drivers.exact = session.exact();
    drivers.fd7 = session.fd7();
    drivers.spectrolino = session.spectrolino();
    drivers.xth = session.xth();
    drivers.pr = session.prxxx();
    drivers.prWhiteReference = session.prWhiteReference();
    drivers.prThreshold = session.prThreshold();
    return drivers;
}

ChartReader ChartReaderFor(ChartWindowKind kind)
{
    const App& app = AppInstance();
    if (!app.InstrumentConnected)
        return {};
    return MakeChartReader(kind, app, ChartDrivers(app));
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
