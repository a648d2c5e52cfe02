#pragma once
// Colour differences of test specimens from references: the pair function every view uses, the
// pass/fail judgement on one chosen metric, run statistics, and the engine that holds its own copies of
// the specimens computed under its own viewing settings.
//
// Sign conventions, the same wherever a difference is shown, judged or written:
// - every plain difference is the test's value minus the reference's;
// - the metric hue differences dhab and dhuv follow CIE 15 with the hue difference in (-180, 180]:
//   positive when the test's hue lies anticlockwise of the reference's, turning the short way, and
//   positive for exactly opposite hues (DeltaHab with the reference first);
// - the CIECAM02 hue-angle difference dhCIE is brought into (-180, 180]: 350 against 10 is -20, not 340;
// - CMC(l:c) takes the reference as its standard;
// - the CCT difference exists only between two emissive specimens that both have a CCT; otherwise it is
//   not a number, shown as "OOR", and it fails a dCCT judgement.
#include "model/CollectionDocument.h"
#include "model/MeasuredRange.h"
#include "model/ParallelMap.h"
#include "model/Specimen.h"

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

// Parametric weights of CMC(l:c), CIE94 and CIEDE2000.
struct DifferenceWeights {
    double CMCl = 1.0, CMCc = 1.0;
    double kL94 = 1.0, kC94 = 1.0, kH94 = 1.0;
    double kL2000 = 1.0, kC2000 = 1.0, kH2000 = 1.0;
    friend bool operator==(const DifferenceWeights&, const DifferenceWeights&) = default;
};

// The message for a weight of 0 or less, which would divide by zero or turn the formula inside out.
inline constexpr const char* kWeightNotPositiveMessage = "A weight must be greater than 0.";

// Every difference of one test from its reference.
struct PairDifferences {
    double dXt = 0, dYt = 0, dZt = 0, dxc = 0, dyc = 0, dSum = 0;
    double dLstar = 0, dastar = 0, dbstar = 0, dCstarab = 0, dhab = 0; // dhab: metric Delta H*ab
    double dEc = 0;                                                     // distance in the a*b* plane
    double dustar = 0, dvstar = 0, dCstaruv = 0, dhuv = 0, dsuv = 0;    // dhuv: metric Delta H*uv
    double dJCIE = 0, dCCIE = 0, dhCIE = 0, dacCIE = 0, dbcCIE = 0;     // dhCIE in degrees, (-180, 180]
    double duprime = 0, dvprime = 0, dSNI = 0;
    double dPhoto = 0, dRadiometric = 0;
    double dCCT = 0; // K; NaN when the pair has no CCT difference ("OOR")
    double dVdens = 0, dISO1 = 0, dISO2 = 0;
    double dAdensR = 0, dAdensG = 0, dAdensB = 0;
    double dEdensR = 0, dEdensG = 0, dEdensB = 0;
    double dIdensR = 0, dIdensG = 0, dIdensB = 0;
    double dMdensR = 0, dMdensG = 0, dMdensB = 0;
    double dTdensR = 0, dTdensG = 0, dTdensB = 0;
    double dEab = 0, dECMC = 0, dE94 = 0, dE2000 = 0;
    double dRMS = 0; // root mean square of the spectra's differences where both hold values; NaN if nowhere

    bool cctAvailable() const;
};

// True when both specimens are emissive (light or monitor) and both carry a CCT above 0.
bool CctComparable(const Specimen& reference, const Specimen& test);

// The one pair function: every difference of test from reference, from the values their colorimetry
// stored, and the spectral RMS difference over the wavelengths both spectra hold. The caller has checked
// that the two are of the same spectrum type and that both carry results.
PairDifferences DifferencesOf(const Specimen& reference, const Specimen& test, const DifferenceWeights& weights);

// ---- Judgement -------------------------------------------------------------------------------------------

enum class PassFailMetric { dEab, dECMC, dE94, dE2000, dCCT };
inline constexpr std::array<PassFailMetric, 5> kPassFailMetrics = {
    PassFailMetric::dEab, PassFailMetric::dECMC, PassFailMetric::dE94, PassFailMetric::dE2000, PassFailMetric::dCCT};

// "dE(ab)", "dE(CMC)", "dE94", "dE2000", "dCCT": the popup's items and the settings file's words.
std::string_view MetricName(PassFailMetric metric);
// The metric named so (letter case ignored), or nothing for an unknown name.
std::optional<PassFailMetric> MetricFromName(std::string_view name);

// Thresholds of every difference the window shows. Only the chosen metric's decides the verdict; the
// others mark a shown value that exceeds them.
struct DifferenceThresholds {
    double dEab = 5.0, dECMC = 5.0, dE94 = 5.0, dE2000 = 5.0, dCCT = 100.0;
    double dXt = 5.0, dYt = 5.0, dZt = 5.0, dxc = 0.002, dyc = 0.002, dSum = 1.0;
    double dLstar = 5.0, dastar = 5.0, dbstar = 5.0, dCstarab = 5.0, dhab = 5.0, dEc = 5.0;
    double dustar = 5.0, dvstar = 5.0, dCstaruv = 5.0, dhuv = 5.0, dsuv = 5.0;
    double dJCIE = 5.0, dCCIE = 5.0, dhCIE = 5.0, dacCIE = 5.0, dbcCIE = 5.0;
    double dlux = 50.0, dcd = 5.0; // photometric differences of light sources and of monitor colours
    double dVdens = 0.2, dISO1 = 0.2, dISO2 = 0.2;
    double dAdensR = 0.2, dAdensG = 0.2, dAdensB = 0.2;
    double dEdensR = 0.2, dEdensG = 0.2, dEdensB = 0.2;
    double dIdensR = 5.0, dIdensG = 5.0, dIdensB = 5.0;
    double dMdensR = 0.2, dMdensG = 0.2, dMdensB = 0.2;
    double dTdensR = 0.2, dTdensG = 0.2, dTdensB = 0.2;

    double of(PassFailMetric metric) const;
    friend bool operator==(const DifferenceThresholds&, const DifferenceThresholds&) = default;
};

// The value a metric judges and summarises: the colour difference, or the signed CCT difference (NaN
// when the pair has none).
double MetricValue(const PairDifferences& d, PassFailMetric metric);

// Pass when the metric's value (for dCCT its magnitude) is at most the threshold; a value that is not a
// number fails.
bool Passes(const PairDifferences& d, PassFailMetric metric, double threshold);

// Mean, population standard deviation and maximum of a metric over the judged tests.
struct RunStatistics {
    std::size_t count = 0;
    double mean = 0.0, stdDev = 0.0, maximum = 0.0;
};

// Statistics over the values that are numbers (model/Statistics); nothing when there are none.
std::optional<RunStatistics> StatisticsOf(std::span<const double> values);

// ---- The engine --------------------------------------------------------------------------------------------

enum class PairState {
    NoReference,     // the pairing gives this test no reference
    MismatchedTypes, // its reference is of another spectrum type
    NotComputed,     // it or its reference has no colorimetry (such as a step the 1-nm grid cannot take)
    Compared,        // differences and verdict are current
};

// "No reference", "Mismatched types", "Not computed", or "" for a compared test.
std::string_view PairStateText(PairState state);

// One test with everything known about it: a test's results travel with it when the list is reordered,
// copied or shortened.
struct TestEntry {
    std::shared_ptr<Specimen> specimen; // the engine's own copy
    PairState state = PairState::NoReference;
    PairDifferences differences; // meaningful only while Compared
    bool pass = false;           // meaningful only while Compared
    std::size_t referenceIndex = 0; // the reference it was compared with, while Compared
};

// Copies of the specimens, each computed under the viewing settings, in the order given (null entries
// passed over). Spread over the cores, one specimen per item; the results are those of one thread. The
// control's progress is told how far the copies have come; a stop is not offered.
std::vector<std::shared_ptr<Specimen>> ComputedCopies(std::span<const std::shared_ptr<const Specimen>> specimens,
                                                      const CollectionViewing& viewing,
                                                      const ParallelControl& control = {});

class DifferenceEngine {
public:
    DifferenceEngine();

    // ---- Lists ----
    const std::vector<std::shared_ptr<Specimen>>& references() const { return references_; }
    const std::vector<TestEntry>& tests() const { return tests_; }

    // Adds copies of the specimens, computed under the engine's settings, then pairs and judges once.
    void addReferences(std::span<const std::shared_ptr<const Specimen>> specimens, const ParallelControl& control = {});
    void addTests(std::span<const std::shared_ptr<const Specimen>> specimens, const ParallelControl& control = {});
    void addReference(const Specimen& specimen);
    void addTest(const Specimen& specimen);

    // Removes the listed rows (indices out of range are passed over), then pairs and judges once.
    void removeReferences(std::span<const std::size_t> rows);
    void removeTests(std::span<const std::size_t> rows);
    void clearReferences();
    void clearTests();

    // Moves the tests at the listed rows, in their order, so they stand before row `before` (the count
    // moves them to the end); the tests keep their results, then every pair is formed again.
    void moveTests(std::span<const std::size_t> rows, std::size_t before);

    // ---- Settings ----
    // Observer, one of the built-in illuminants, CIECAM02 conditions and the monitor model of the swatches;
    // never relative.
    const CollectionViewing& viewing() const { return viewing_; }
    // Recomputes every held specimen under the new settings, then pairs and judges. False, with nothing
    // changed, for an unknown observer, an illuminant other than a built-in one, or an adapting luminance
    // outside 0-1000. The relative switches are cleared.
    bool setViewing(const CollectionViewing& viewing, const ParallelControl& control = {});

    const DifferenceWeights& weights() const { return weights_; }
    // False, with nothing changed, when any weight is 0 or less or not a number.
    bool setWeights(const DifferenceWeights& weights);

    PassFailMetric metric() const { return metric_; }
    void setMetric(PassFailMetric metric);
    const DifferenceThresholds& thresholds() const { return thresholds_; }
    void setThresholds(const DifferenceThresholds& thresholds);

    // ---- Results ----
    // The chosen metric over the compared tests whose value is a number; nothing when there are none.
    std::optional<RunStatistics> statistics() const;
    std::size_t comparedCount() const;

    // The reference a test row is paired with under the pairing rule, or nothing.
    std::optional<std::size_t> referenceFor(std::size_t testRow) const;

private:
    void recompute(); // pairs, differences and verdicts of every test
    void rejudge();   // verdicts only

    std::vector<std::shared_ptr<Specimen>> references_;
    std::vector<TestEntry> tests_;
    CollectionViewing viewing_;
    DifferenceWeights weights_;
    PassFailMetric metric_ = PassFailMetric::dEab;
    DifferenceThresholds thresholds_;
};

// The pairing rule: with exactly one reference every test is compared with it; otherwise test row i with
// reference row i while both exist.
std::optional<std::size_t> PairedReference(std::size_t referenceCount, std::size_t testRow);

// Hue-angle difference in degrees brought into (-180, 180].
double WrappedHueDifference(double testHue, double referenceHue);

} // namespace kv
