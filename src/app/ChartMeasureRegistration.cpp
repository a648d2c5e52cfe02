#include "app/ChartMeasureRegistration.h"

#include "app/Shell.h"
#include "instruments/Myiro.h"
#include "measure/AcquirerDispatch.h"
#include "measure/WinInstrument.h"
#include "measure/WinMeasChartEmisMon.h"
#include "measure/WinMeasChartRefl.h"
#include "measure/WinMeasChartTrans.h"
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

} // namespace

void RegisterChartMeasurementWindows(Shell& shell)
{
    // Each opening hands over the instrument as the instrument window left it; a window with no reader for
    // it refuses Start by the instrument's name. The transmissive and monitor chart readers are still to
    // come, so those windows are handed none yet.
    shell.RegisterToolWindow(QStringLiteral("WinMeasChartRefl"), []() -> QWidget* {
        WinMeasChartRefl* window = WinMeasChartReflInstance();
        const App& app = AppInstance();
        if (!window->run().running())
            window->connectInstrument(app.InstrumentConnected ? MakeReflectiveAcquirer(app, ChartDrivers(app))
                                                              : nullptr);
        return window;
    });
    shell.RegisterToolWindow(QStringLiteral("WinMeasChartTrans"), []() -> QWidget* {
        WinMeasChartTrans* window = WinMeasChartTransInstance();
        window->takeInstrumentFromApp();
        return window;
    });
    shell.RegisterToolWindow(QStringLiteral("WinMeasChartEmisMon"), []() -> QWidget* {
        WinMeasChartEmisMon* window = WinMeasChartEmisMonInstance();
        window->takeInstrumentFromApp();
        return window;
    });
}

} // namespace kv
