#pragma once
// The specimens a chart patch becomes once its last reading is in: the patch's statistics, named after the
// patch (one specimen per condition, each name with its condition's suffix), described by the window's
// fields and the connected instrument's, all stamped with one acquisition date.
#include "measure/Acquirer.h"
#include "measure/ChartReaders.h"
#include "measure/MeasureCompletion.h"
#include "model/ReadingSeries.h"

#include <QString>

#include <memory>
#include <vector>

namespace kv {

struct App;

// The patch measured: its identifier from the chart (or the name the run gives readings past the chart's
// end) and the chart's surface text for it.
struct ChartPatchIdentity {
    QString name;
    QString surface;
};

// The window's descriptive fields as a patch specimen carries them: Id1 the patch's name, Id2 and Id3
// empty, the patch's surface, and no Model (the instrument's name is its Instrument).
SpecimenFields PatchSpecimenFields(const SpecimenFields& window, const ChartPatchIdentity& patch);

// The connected instrument as App records it, for a chart window of the kind (which gives the spectrum
// type: reflective, transmissive or emissive monitor).
InstrumentFields ChartInstrumentFields(ChartWindowKind kind, const App& app);

// The patch's specimens from its series, on the acquirer's grid, conditions and geometries; empty when the
// series holds no reading or does not match the acquirer's shape.
std::vector<std::shared_ptr<Specimen>> CompletePatchSpecimens(const ReadingSeries& series, const Acquirer& acquirer,
                                                              const ChartPatchIdentity& patch,
                                                              const SpecimenFields& window,
                                                              const InstrumentFields& instrument,
                                                              const QString& acquireDate);

} // namespace kv
