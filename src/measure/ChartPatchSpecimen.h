#pragma once
// What a chart patch's specimens say about themselves besides their statistics: the patch (its identifier,
// or the name a sheet run gives readings past the chart's end, and its surface), the descriptive fields the
// user typed in the window, and the connected instrument as the application records it. The chart run
// completes the specimens (one per condition, each name with its condition's suffix) with these.
#include "measure/ChartReaders.h"
#include "measure/ChartRun.h"
#include "measure/MeasureCompletion.h"

#include <functional>

namespace kv {

class App;

// The window's descriptive fields as a patch specimen carries them: Id1 the patch's name, Id2 and Id3
// empty, the patch's surface. Model stays what the window offers (the display's model in the monitor
// window, nothing in the sheet windows): the instrument's name is the specimen's Instrument, not its Model.
SpecimenFields PatchSpecimenFields(const SpecimenFields& window, const ChartPatchRef& patch);

// The run's filler over a window: the window's fields as they stand when the patch completes.
ChartRun::Filler PatchFiller(std::function<SpecimenFields()> windowFields);

// The connected instrument as App records it (serial number included), for a chart window of the kind,
// which gives the spectrum type: reflective, transmissive or emissive monitor.
InstrumentFields ChartInstrumentFields(ChartWindowKind kind, const App& app);

} // namespace kv
