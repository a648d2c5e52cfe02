#pragma once
// Recomputing every specimen of a collection after one of its viewing settings changed (observer,
// illuminant, relative reference, CIECAM02 conditions, RGB working space), computing many specimens at
// once over the machine's cores, and the short caption that names the settings in force.
#include "model/CollectionDocument.h"
#include "model/ParallelMap.h"
#include "model/Specimen.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <span>
#include <string>

namespace kv {

// Told from time to time on the calling thread: how many specimens are done and how many there are in
// all. The caller repaints its progress display from here; the computation itself never yields.
using RecalculationProgress = std::function<void(std::size_t done, std::size_t total)>;

struct RecalculationResult {
    std::size_t computed = 0; // specimens whose results now describe the settings
    std::size_t failed = 0;   // specimens that could not be computed, now marked so (ResultsAvailable false)
    bool stopped = false;     // a stop was asked for: every specimen is as it was before the call
};

// The viewing settings with copies of their own of the custom light and the reference specimens, so that
// worker threads read nothing that the user interface may change or that another worker computes (a
// collection's own specimen may serve as its reference).
CollectionViewing DetachedViewing(const CollectionViewing& viewing);

// Computes every specimen with compute(specimen), spread over the cores (control.threads). compute is
// given the specimen alone and must read nothing shared but read-only values it captured. A specimen
// whose compute returns false or throws is marked not computed (ResultsAvailable false) and counted as
// failed; the others are unaffected. Null entries are passed over. A stop request leaves the specimens
// computed so far with their new results (see RecalculateCollection for a stop that puts them back).
RecalculationResult ComputeSpecimens(std::span<const std::shared_ptr<Specimen>> specimens,
                                     const std::function<bool(Specimen&)>& compute,
                                     const ParallelControl& control = {});

// Computes every specimen with the collection's thirteen viewing settings: observer, illuminant spectrum,
// relative flag and reference, the second relative pair, La, c, Nc, F, RGB matrix, inverse gamma and
// companding. Null entries are passed over. Marks nothing modified: a change of viewing settings is not a
// change of the collection's data. The results are those of computing the specimens one by one in list
// order, bit for bit.
//
// When control can ask for a stop, the former results of each specimen are kept aside (its computed values,
// not its spectra) until the run has ended; after a stop every specimen gets them back, so the collection
// is exactly as it was, and the result says stopped.
RecalculationResult RecalculateCollection(std::span<const std::shared_ptr<Specimen>> specimens,
                                          const CollectionViewing& viewing, const ParallelControl& control);
RecalculationResult RecalculateCollection(std::span<const std::shared_ptr<Specimen>> specimens,
                                          const CollectionViewing& viewing,
                                          const RecalculationProgress& progress = {});

// Computes one specimen as a collection does when the specimen is added to it.
bool ComputeUnderViewing(Specimen& specimen, const CollectionViewing& viewing);

// Records the viewing settings in the specimen (observer, illuminant, CIECAM02 conditions) and computes it
// under them, relative calculation included: how a specimen pasted, dropped or added to a collection is
// evaluated.
bool ComputeAsAdded(Specimen& specimen, const CollectionViewing& viewing);

// The viewing caption above the inspector: observer "2°" or "10°", "/", the illuminant's short name
// ("D65", "LEDB1", "Cust." ...), a blank, and "Rel." or "Abs.". A code outside its table gives an empty
// part: ObsIllumCaption(0, 4, false) is "2°/D65 Abs.".
std::string ObsIllumCaption(int observer, int illuminant, bool relative);

} // namespace kv
