#include "app/MeasureRegistration.h"

#include "app/CollectionWindowFactory.h"
#include "app/Shell.h"
#include "collection/WinCollection.h"
#include "difference/WinDifference.h"
#include "lighting/WinLighting.h"
#include "instruments/Myiro.h"
#include "measure/AcquirerDispatch.h"
#include "measure/AcquirerEmissive.h"
#include "measure/WinImportPRxxx.h"
#include "measure/WinInstrument.h"
#include "measure/WinMeasSpecEmis.h"
#include "measure/WinMeasSpecEmisMon.h"
#include "measure/WinMeasSpecRefl.h"
#include "measure/WinMeasSpecTrans.h"
#include "settings/AppSettings.h"

namespace kv {

void InstallMeasurementRoutes()
{
    // A receiving window that is hidden or not made yet is shown first, so that the user sees where the
    // specimens went.
    const auto toDifference = [](bool references) {
        return [references](const std::vector<std::shared_ptr<Specimen>>& specimens) {
            WinDifference* window = WinDifferenceInstance();
            if (!window->isVisible())
                window->show();
            if (references)
                window->addReferences(specimens);
            else
                window->addTests(specimens);
        };
    };
    MeasurementWindow::SetRouteHook(SpecimenRoute::DifferenceReference, toDifference(true));
    MeasurementWindow::SetRouteHook(SpecimenRoute::DifferenceTest, toDifference(false));
    MeasurementWindow::SetRouteHook(SpecimenRoute::Lighting, [](const std::vector<std::shared_ptr<Specimen>>& specimens) {
        WinLighting* window = WinLightingInstance();
        if (!window->isVisible())
            window->show();
        for (const auto& specimen : specimens)
            window->Src_Add_Specimen(*specimen);
    });
}

InstrumentDrivers ConnectedDrivers(const App& app)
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


void RegisterMeasurementWindows(Shell& shell)
{
    InstallMeasurementRoutes();
    shell.RegisterToolWindow(QStringLiteral("WinMeasSpecRefl"), []() -> QWidget* {
        WinMeasSpecRefl* window = WinMeasSpecReflInstance();
        // The instrument window may have changed filter, geometry or condition since the last opening.
        window->takeInstrumentFromApp();
        // The instrument connected and calibrated in the instrument window is the one the window reads.
        const App& app = AppInstance();
        if (app.InstrumentConnected) {
            if (auto acquirer = MakeReflectiveAcquirer(app, ConnectedDrivers(app)))
                window->connectInstrument(std::move(acquirer));
        }
        return window;
    });
    shell.RegisterToolWindow(QStringLiteral("WinMeasSpecEmis"), []() -> QWidget* {
        WinMeasSpecEmis* window = WinMeasSpecEmisInstance();
        const App& app = AppInstance();
        // A connected instrument without a light-source reader leaves none: Start then names it.
        if (!window->polling())
            window->connectInstrument(app.InstrumentConnected
                                          ? MakeEmissiveAcquirer(app, ConnectedDrivers(app), EmissiveWindow::Light)
                                          : nullptr);
        return window;
    });
    shell.RegisterToolWindow(QStringLiteral("WinMeasSpecTrans"), []() -> QWidget* {
        WinMeasSpecTrans* window = WinMeasSpecTransInstance();
        // Every opening takes the instrument and the light-source reference as they stand now: a new
        // transmission calibration replaces the reference the reader divides by.
        const App& app = AppInstance();
        window->connectInstrument(app.InstrumentConnected ? MakeTransmissiveAcquirer(app, ConnectedDrivers(app)) : nullptr);
        return window;
    });
    shell.RegisterToolWindow(QStringLiteral("WinMeasSpecEmisMon"), []() -> QWidget* {
        WinMeasSpecEmisMon* window = WinMeasSpecEmisMonInstance();
        const App& app = AppInstance();
        window->connectInstrument(
            app.InstrumentConnected ? MakeEmissiveAcquirer(app, ConnectedDrivers(app), EmissiveWindow::Monitor) : nullptr);
        return window;
    });

    // The import of a PR-xxx's memory: its own connection on the system's ports and the instrument
    // window's extra ones, one new collection per file read.
    WinImportPRxxxSetup import;
    import.makeCollection = [&shell](PRImportedCollection&& read) {
        CollectionWindowHandle* handle = shell.NewTitledCollection(read.title);
        if (auto* collection = handle ? qobject_cast<WinCollection*>(handle->window()) : nullptr)
            if (!read.specimens.empty())
                collection->addNewSpecimens(std::move(read.specimens));
    };
    SetWinImportPRxxxSetup(std::move(import));
    shell.RegisterToolWindow(QStringLiteral("WinImportPRxxx"), [] { return static_cast<QWidget*>(WinImportPRxxxInstance()); });
}

} // namespace kv
