/*
 * Builds a chart specimen's descriptive fields by laying the patch's identity over what the window
 * holds and converting the application's instrument record, with the window asked again for each
 * patch that completes.
 */
#include "measure/ChartPatchSpecimen.h"

#include "settings/AppSettings.h"

namespace kv {

SpecimenFields PatchSpecimenFields(const SpecimenFields& window, const ChartPatchRef& patch)
{
    SpecimenFields f = window;
    f.id1 = patch.name;
    f.id2.clear();
    f.id3.clear();
    f.surface = patch.surface;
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

ChartRun::Filler PatchFiller(std::function<SpecimenFields()> windowFields)
{
    return [windowFields = std::move(windowFields)](const ChartPatchRef& patch, SpecimenFields& fields) {
        // The window's callback runs on every call, so text typed during a run reaches the patches
        // filed after it. An empty callback yields blank fields, where calling it would throw
        // std::bad_function_call.
        fields = PatchSpecimenFields(windowFields ? windowFields() : SpecimenFields{}, patch);
    };
}

} // namespace kv
