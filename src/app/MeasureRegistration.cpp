#include "app/MeasureRegistration.h"

#include "app/Shell.h"
#include "instruments/Myiro.h"
#include "measure/AcquirerDispatch.h"
#include "measure/WinInstrument.h"
#include "measure/WinMeasSpecRefl.h"
#include "settings/AppSettings.h"

namespace kv {

void RegisterMeasurementWindows(Shell& shell)
{
    shell.RegisterToolWindow(QStringLiteral("WinMeasSpecRefl"), []() -> QWidget* {
        WinMeasSpecRefl* window = WinMeasSpecReflInstance();
        // The instrument window may have changed filter, geometry or condition since the last opening.
        window->takeInstrumentFromApp();
        // The instrument connected and calibrated in the instrument window is the one the window reads.
        const App& app = AppInstance();
        if (app.InstrumentConnected) {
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
            if (auto acquirer = MakeReflectiveAcquirer(app, drivers))
                window->connectInstrument(std::move(acquirer));
        }
        return window;
    });
}

} // namespace kv
