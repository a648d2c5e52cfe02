#pragma once
// The program's built-in reference data on the 1-nm grid: colour-matching functions, spectral locus,
// Robertson's isotemperature lines, illuminants, density responses, CIE 13.3 test colour samples,
// daylight basis functions, the equal-energy spectrum and the TM-30 colour evaluation samples.
//
// BuildReferenceTables() fills everything once; afterwards the tables are read only. Code reads them
// through the const references below.
#include "base/Enums.h"
#include "colour/Grid.h"

#include <array>
#include <cstdint>

namespace kv {

inline constexpr int kIlluminantRows = kIlluminantCount; // the built-in illuminants and the custom row (all 0)
inline constexpr int kTCSRows = 14;          // CIE 13.3 TCS01 .. TCS14
inline constexpr int kTM30Samples = 99;      // CES01 .. CES99
inline constexpr int kTM30HueBins = 16;
inline constexpr int kRobertsonRows = 31;
inline constexpr int kRobertsonCols = 4;     // reciprocal megakelvin, u, v, slope

using IlluminantTable = std::array<Spectrum401, kIlluminantRows>;
using DensityTable = std::array<Spectrum401, 3>; // rows 0, 1, 2: red, green, blue channel
using RobertsonTable = std::array<std::array<double, kRobertsonCols>, kRobertsonRows>;

// The eighteen density responses side by side, one row per wavelength: status A, E, I, M, T (red, green,
// blue each), then visual, ISO type 1 and ISO type 2, and two zeros that round a row to whole vectors.
inline constexpr int kDensityResponses = 18;
struct alignas(32) DensityWeightRow {
    double w[kDensityResponses + 2];
};
using DensityWeightTable = std::array<DensityWeightRow, kGridSize>;

// All reference arrays in one place. Only the builders write here.
struct ReferenceTableStorage {
    Spectrum401 cie1931xBar{}, cie1931yBar{}, cie1931zBar{};
    Spectrum401 cie1964xBar{}, cie1964yBar{}, cie1964zBar{};
    Spectrum401 locus1931x{}, locus1931y{};
    Spectrum401 locus1964x{}, locus1964y{};
    RobertsonTable robertson{};
    IlluminantTable illuminantSPD{};
    DensityTable densityStatusA{}, densityStatusE{}, densityStatusI{}, densityStatusM{}, densityStatusT{};
    DensityTable densityVisual{}; // rows: visual, ISO type 1 printing, ISO type 2 printing
    DensityWeightTable densityWeights{};
    std::array<Spectrum401, kTCSRows> tcsReflectance{};
    Spectrum401 daylightS0{}, daylightS1{}, daylightS2{}; // published scale / 100
    Spectrum401 equalEnergySPD{};
    std::array<Spectrum401, kTM30Samples> tm30CESReflectance{};
    std::array<std::int64_t, kTM30Samples> tm30CESRed{}, tm30CESGreen{}, tm30CESBlue{};
    std::array<std::int64_t, kTM30HueBins> tm30HueBinRed{}, tm30HueBinGreen{}, tm30HueBinBlue{};
};

// Read-only views, named as colour scientists in this program know them.
extern const Spectrum401& gCIE1931xBar;
extern const Spectrum401& gCIE1931yBar;
extern const Spectrum401& gCIE1931zBar;
extern const Spectrum401& gCIE1964xBar;
extern const Spectrum401& gCIE1964yBar;
extern const Spectrum401& gCIE1964zBar;
extern const Spectrum401& gLocus1931x;
extern const Spectrum401& gLocus1931y;
extern const Spectrum401& gLocus1964x;
extern const Spectrum401& gLocus1964y;
extern const RobertsonTable& gRobertsonTable;
extern const IlluminantTable& gIlluminantSPD;
extern const DensityTable& gDensityStatusA;
extern const DensityTable& gDensityStatusE;
extern const DensityTable& gDensityStatusI;
extern const DensityTable& gDensityStatusM;
extern const DensityTable& gDensityStatusT;
extern const DensityTable& gDensityVisual;
extern const DensityWeightTable& gDensityWeights; // the six tables above, by wavelength
extern const std::array<Spectrum401, kTCSRows>& gTCSReflectance;
extern const Spectrum401& gDaylightS0;
extern const Spectrum401& gDaylightS1;
extern const Spectrum401& gDaylightS2;
extern const Spectrum401& gEqualEnergySPD;
extern const std::array<Spectrum401, kTM30Samples>& gTM30CESReflectance;
extern const std::array<std::int64_t, kTM30Samples>& gTM30CESRed;
extern const std::array<std::int64_t, kTM30Samples>& gTM30CESGreen;
extern const std::array<std::int64_t, kTM30Samples>& gTM30CESBlue;
extern const std::array<std::int64_t, kTM30HueBins>& gTM30HueBinRed;
extern const std::array<std::int64_t, kTM30HueBins>& gTM30HueBinGreen;
extern const std::array<std::int64_t, kTM30HueBins>& gTM30HueBinBlue;

// The builders, in the order start-up runs them. Each writes only its own tables.
void BuildCMFTables();        // CMFs, loci, Robertson table
void BuildDensityTables();    // status and visual/printing density responses
void BuildIlluminantTables(); // gIlluminantSPD
void BuildTCSTables();        // CIE 13.3 test colour samples, daylight basis
void BuildEqualEnergyTable(); // gEqualEnergySPD
void BuildTM30Tables();       // TM-30 samples and display colours

// Runs every builder once, in order; later calls do nothing. Start-up and tests call this before any
// table is read.
void BuildReferenceTables();

// For the builders only. Each call counts as a change of the tables (see ReferenceTablesGeneration).
ReferenceTableStorage& WritableReferenceTables();

// Changes with every WritableReferenceTables call, so that a value derived from the tables can tell
// whether it still describes them.
std::uint64_t ReferenceTablesGeneration();

} // namespace kv
