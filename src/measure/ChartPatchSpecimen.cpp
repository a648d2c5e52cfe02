#include "measure/ChartPatchSpecimen.h"

#include "settings/AppSettings.h"

namespace kv {

SpecimenFields PatchSpecimenFields(const SpecimenFields& window, const ChartPatchIdentity& patch)
{
    SpecimenFields f = window;
    f.id1 = patch.name;
    f.id2.clear();
    f.id3.clear();
    f.surface = patch.surface;
    f.model.clear();
    return f;
}

InstrumentFields ChartInstrumentFields(ChartWindowKind kind, const App& app)
{
    InstrumentFields f;
    f.instrument = QString::fromStdString(app.InstrumentName);
    f.serialNumber = QString::fromStdString(app.InstrumentSerialNumber);
    f.filter = QString::fromStdString(app.InstrumentFilter);
    f.geometry = QString::fromStdString(app.InstrumentGeometry);
    f.aperture = QString::fromStdString(app.InstrumentAperture);
    f.illuminant = QString::fromStdString(app.InstrumentIlluminant);
    switch (kind) {
    case ChartWindowKind::Reflective:
        f.type = SpectrumType::Reflective;
        break;
    case ChartWindowKind::Transmissive:
        f.type = SpectrumType::Transmissive;
        break;
    case ChartWindowKind::Monitor:
        f.type = SpectrumType::EmissiveMonitor;
        break;
    }
    return f;
}

std::vector<std::shared_ptr<Specimen>> CompletePatchSpecimens(const ReadingSeries& series, const Acquirer& acquirer,
                                                              const ChartPatchIdentity& patch,
                                                              const SpecimenFields& window,
                                                              const InstrumentFields& instrument,
                                                              const QString& acquireDate)
{
    return CompleteSpecimens(series, acquirer.grid(), acquirer.conditions(), PatchSpecimenFields(window, patch),
                             instrument, acquireDate, acquirer.geometries());
}

} // namespace kv
