#pragma once
// What a collection shows for a selection of several specimens: the differences of two (the upper row the
// reference, the lower the test, through the difference engine's pair function), the means of three or
// more, and the average specimen that "Append Average to List" adds.
#include "model/DifferenceEngine.h"
#include "model/InspectorText.h"
#include "model/Specimen.h"

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

// The four colour differences and the spectral RMS difference of the "Differences" box, as text; all
// empty when the two specimens cannot be compared.
struct DifferenceSummary {
    std::string dEab, dE2000, dE94, dECMC, rmsd;
};

struct TwoSpecimenDifferences {
    bool comparable = false; // same spectrum type, both computed
    PairDifferences differences;
    DifferenceSummary summary;
    std::vector<InspectorRow> rows; // "Differences" with the caption, a blank row, the groups' rows
};

// The differences of test from reference, their rows for the keys given (the groups the display settings
// show for the reference's kind). Two specimens of different types give the row "Mismatched types", and a
// pair of which one has no colorimetry (a step the 1-nm grid cannot take) the row "Not computed", each
// with an empty summary, not zeros.
TwoSpecimenDifferences SelectionDifferences(const Specimen& reference, const Specimen& test,
                                            std::span<const std::string_view> keys,
                                            const InspectorSettings& settings, const DifferenceWeights& weights,
                                            std::string_view caption);

// The means shown for three or more specimens. Hue angles are averaged on the circle (350, 355 and 10
// give 358.32); x and y over the specimens whose X+Y+Z is above 0; CCT over the values above 0 ("OOR"
// when there are none). `keys` are those of the last specimen's kind, which also decides the groups.
// Specimens without results ("Not computed") stay out of every mean; a row says how many.
std::vector<InspectorRow> SelectionAverages(std::span<const std::shared_ptr<Specimen>> specimens,
                                            std::span<const std::string_view> keys,
                                            const InspectorSettings& settings, std::string_view caption);
// The same for specimens the caller holds (a large selection costs no reference counting).
std::vector<InspectorRow> SelectionAverages(std::span<const Specimen* const> specimens,
                                            std::span<const std::string_view> keys,
                                            const InspectorSettings& settings, std::string_view caption);

// Mean of hue angles in degrees on the circle, in [0, 360); NaN when they cancel out or there are none.
double CircularMeanDegrees(std::span<const double> angles);

// The specimen "Append Average to List" adds: the mean spectrum of the specimens with, value by value,
// their minimum, maximum and sample standard deviation; on their shared sampling when all share type and
// sampling, else on the 1-nm grid over the range every one of them covers. On the grid a specimen without
// 1-nm data (a step the grid cannot take) is left out and counted in leftOut. Id1 is what the identifiers
// of the averaged specimens have in common at the start followed by " average" ("Untitled average" when
// nothing). Nothing for fewer than two specimens, or when none is left or the kept ones share no range.
std::shared_ptr<Specimen> AverageSpecimen(std::span<const std::shared_ptr<Specimen>> specimens,
                                          std::size_t* leftOut = nullptr);

} // namespace kv
