#include "colour/ReferenceTables.h"

#include "base/VectorState.h"

#include <atomic>

namespace kv {

namespace {
ReferenceTableStorage gStorage;
bool gBuilt = false;
std::atomic<std::uint64_t> gGeneration{0};
} // namespace

ReferenceTableStorage& WritableReferenceTables()
{
    gGeneration.fetch_add(1, std::memory_order_relaxed);
    return gStorage;
}

std::uint64_t ReferenceTablesGeneration() { return gGeneration.load(std::memory_order_relaxed); }

const Spectrum401& gCIE1931xBar = gStorage.cie1931xBar;
const Spectrum401& gCIE1931yBar = gStorage.cie1931yBar;
const Spectrum401& gCIE1931zBar = gStorage.cie1931zBar;
const Spectrum401& gCIE1964xBar = gStorage.cie1964xBar;
const Spectrum401& gCIE1964yBar = gStorage.cie1964yBar;
const Spectrum401& gCIE1964zBar = gStorage.cie1964zBar;
const Spectrum401& gLocus1931x = gStorage.locus1931x;
const Spectrum401& gLocus1931y = gStorage.locus1931y;
const Spectrum401& gLocus1964x = gStorage.locus1964x;
const Spectrum401& gLocus1964y = gStorage.locus1964y;
const RobertsonTable& gRobertsonTable = gStorage.robertson;
const IlluminantTable& gIlluminantSPD = gStorage.illuminantSPD;
const DensityTable& gDensityStatusA = gStorage.densityStatusA;
const DensityTable& gDensityStatusE = gStorage.densityStatusE;
const DensityTable& gDensityStatusI = gStorage.densityStatusI;
const DensityTable& gDensityStatusM = gStorage.densityStatusM;
const DensityTable& gDensityStatusT = gStorage.densityStatusT;
const DensityTable& gDensityVisual = gStorage.densityVisual;
const DensityWeightTable& gDensityWeights = gStorage.densityWeights;
const std::array<Spectrum401, kTCSRows>& gTCSReflectance = gStorage.tcsReflectance;
const Spectrum401& gDaylightS0 = gStorage.daylightS0;
const Spectrum401& gDaylightS1 = gStorage.daylightS1;
const Spectrum401& gDaylightS2 = gStorage.daylightS2;
const Spectrum401& gEqualEnergySPD = gStorage.equalEnergySPD;
const std::array<Spectrum401, kTM30Samples>& gTM30CESReflectance = gStorage.tm30CESReflectance;
const std::array<std::int64_t, kTM30Samples>& gTM30CESRed = gStorage.tm30CESRed;
const std::array<std::int64_t, kTM30Samples>& gTM30CESGreen = gStorage.tm30CESGreen;
const std::array<std::int64_t, kTM30Samples>& gTM30CESBlue = gStorage.tm30CESBlue;
const std::array<std::int64_t, kTM30HueBins>& gTM30HueBinRed = gStorage.tm30HueBinRed;
const std::array<std::int64_t, kTM30HueBins>& gTM30HueBinGreen = gStorage.tm30HueBinGreen;
const std::array<std::int64_t, kTM30HueBins>& gTM30HueBinBlue = gStorage.tm30HueBinBlue;

void BuildEqualEnergyTable() { WritableReferenceTables().equalEnergySPD.fill(1.0); }

void BuildReferenceTables()
{
    if (gBuilt)
        return;
    ClearUpperVectorState();
    BuildCMFTables();
    BuildDensityTables();
    BuildIlluminantTables();
    BuildTCSTables();
    BuildEqualEnergyTable();
    BuildTM30Tables();
    gBuilt = true;
}

} // namespace kv
