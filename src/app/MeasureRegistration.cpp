#include "app/MeasureRegistration.h"

#include "app/Shell.h"
#include "instruments/Myiro.h"
#include "measure/AcquirerDispatch.h"
#include "measure/WinInstrument.h"
#include "measure/WinMeasChartEmisMon.h"
#include "measure/WinMeasChartRefl.h"
#include "measure/WinMeasChartTrans.h"
#include "measure/WinMeasSpecRefl.h"
#include "settings/AppSettings.h"

namespace kv {

namespace {

// The driver objects of the instrument connected and calibrated in the instrument window.
InstrumentDrivers SessionDrivers()
{
    const App& app = AppInstance();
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

void RegisterMeasurementWindows(Shell& shell)
{
    shell.RegisterToolWindow(QStringLiteral("WinMeasSpecRefl"), []() -> QWidget* {
        WinMeasSpecRefl* window = WinMeasSpecReflInstance();
        // The instrument window may have changed filter, geometry or condition since the last opening.
        window->takeInstrumentFromApp();
        // The instrument connected and calibrated in the instrument window is the one the window reads.
        const App& app = AppInstance();
        if (app.InstrumentConnected)
            if (auto acquirer = MakeReflectiveAcquirer(app, SessionDrivers()))
                window->connectInstrument(std::move(acquirer));
        return window;
    });
    // The chart windows read the instrument as the spot windows of their kind do. The transmissive and
    // monitor readers are not there yet: those windows refuse Start by the instrument's name until they are.
    shell.RegisterToolWindow(QStringLiteral("WinMeasChartRefl"), []() -> QWidget* {
        WinMeasChartRefl* window = WinMeasChartReflInstance();
        const App& app = AppInstance();
        window->connectInstrument(app.InstrumentConnected ? MakeReflectiveAcquirer(app, SessionDrivers()) : nullptr);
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
