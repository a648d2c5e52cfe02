#pragma once
// Recomputing every specimen of a collection after one of its viewing settings changed (observer,
// illuminant, relative reference, CIECAM02 conditions, RGB working space), and the short caption that
// names the settings in force.
#include "model/CollectionDocument.h"
#include "model/Specimen.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <span>
#include <string>

namespace kv {

// Told after each specimen: how many are done and how many there are in all. The caller repaints its
// progress display from here; the recalculation itself never yields.
using RecalculationProgress = std::function<void(std::size_t done, std::size_t total)>;

struct RecalculationResult {
    std::size_t computed = 0; // specimens whose results now describe the settings
    std::size_t failed = 0;   // specimens that could not be computed (see Specimen::ComputeColorimetry)
};

// Computes every specimen with the collection's thirteen viewing settings, in list order: observer,
// illuminant spectrum, relative flag and reference, the second relative pair, La, c, Nc, F, RGB matrix,
// inverse gamma and companding. Null entries are passed over. Marks nothing modified: a change of viewing
// settings is not a change of the collection's data.
RecalculationResult RecalculateCollection(std::span<const std::shared_ptr<Specimen>> specimens,
                                          const CollectionViewing& viewing,
                                          const RecalculationProgress& progress = {});

// Computes one specimen as a collection does when the specimen is added to it.
bool ComputeUnderViewing(Specimen& specimen, const CollectionViewing& viewing);

// The viewing caption above the inspector: observer "2°" or "10°", "/", the illuminant's short name
// ("D65", "LEDB1", "Cust." ...), a blank, and "Rel." or "Abs.". A code outside its table gives an empty
// part: ObsIllumCaption(0, 4, false) is "2°/D65 Abs.".
std::string ObsIllumCaption(int observer, int illuminant, bool relative);

} // namespace kv
