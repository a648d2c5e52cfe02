/*
 * Compares test specimens with reference specimens and judges each pair against a threshold.
 * Specimens come in as private copies computed under the engine's own viewing settings, so both
 * sides of a pair are evaluated alike. Pairing goes by row position, which is why changes to the
 * lists, apart from clearing the tests, end in recompute: it pairs, checks and subtracts, then
 * calls rejudge. A new metric or threshold needs rejudge alone, since the stored differences
 * already hold the values of all metrics. Statistics are taken on request from the compared pairs.
 */
#include "model/DifferenceEngine.h"

#include "base/Enums.h"
#include "colour/ColourDifference.h"
#include "model/Statistics.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

namespace kv {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

bool IsEmissive(SpectrumType type)
{
    return type == SpectrumType::EmissiveLight || type == SpectrumType::EmissiveMonitor;
}

// The sizes are compared first because std::equal is given no end for b. The casts matter because
// std::tolower is undefined for a negative char other than EOF.
bool EqualNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

} // namespace

bool PairDifferences::cctAvailable() const
{
    return !std::isnan(dCCT);
}

// The codes 0 and -1 must not reach the subtraction: 6500 K against -1 would look like a
// difference of -6501 K.
bool CctComparable(const Specimen& reference, const Specimen& test)
{
    return IsEmissive(reference.Type) && IsEmissive(test.Type) && reference.CCT > 0.0 && test.CCT > 0.0;
}

// The result lies above -180 and up to 180 degrees, the short way round the circle. Test 10
// against reference 350 gives -340, then 20; exactly -180 becomes 180.
double WrappedHueDifference(double testHue, double referenceHue)
{
    // fmod leaves a value strictly between -360 and 360, so a single correction by one turn is
    // enough.
    double d = std::fmod(testHue - referenceHue, 360.0);
    if (d <= -180.0)
        d += 360.0;
    else if (d > 180.0)
        d -= 360.0;
    return d;
}

// Signed fields are test minus reference, so a positive dLstar means that the test is lighter.
// Swapping the arguments changes more than signs, because dE(CMC) and dE94 take their weighting
// from the reference colour.
PairDifferences DifferencesOf(const Specimen& r, const Specimen& t, const DifferenceWeights& w)
{
    PairDifferences d;
    d.dXt = t.Xt - r.Xt;
    d.dYt = t.Yt - r.Yt;
    d.dZt = t.Zt - r.Zt;
    d.dxc = t.xc - r.xc;
    d.dyc = t.yc - r.yc;
    d.dSum = t.SumSpectrum - r.SumSpectrum;

    d.dLstar = t.Lstar - r.Lstar;
    d.dastar = t.astar - r.astar;
    d.dbstar = t.bstar - r.bstar;
    d.dCstarab = t.Cstarab - r.Cstarab;
    // Hue is an angle, so plain subtraction would fail across 0 degrees; this and dhuv are derived
    // from the opponent coordinates instead, and the CIECAM02 hue below is wrapped.
    d.dhab = DeltaHab(r.astar, r.bstar, t.astar, t.bstar);
    d.dEc = Distance2D(t.astar, t.bstar, r.astar, r.bstar);

    d.dustar = t.ustar - r.ustar;
    d.dvstar = t.vstar - r.vstar;
    d.dCstaruv = t.Cstaruv - r.Cstaruv;
    d.dhuv = DeltaHab(r.ustar, r.vstar, t.ustar, t.vstar);
    d.dsuv = t.suv - r.suv;

    d.dJCIE = t.JCAM02 - r.JCAM02;
    d.dCCIE = t.CCAM02 - r.CCAM02;
    d.dhCIE = WrappedHueDifference(t.HCAM02, r.HCAM02);
    d.dacCIE = t.aCAM02 - r.aCAM02;
    d.dbcCIE = t.bCAM02 - r.bCAM02;

    d.duprime = t.uprime - r.uprime;
    d.dvprime = t.vprime - r.vprime;
    d.dSNI = t.SNI - r.SNI;
    d.dPhoto = t.Photometric - r.Photometric;
    d.dRadiometric = t.Radiometric - r.Radiometric;
    // NaN marks a pair without a comparable temperature; cctAvailable, Passes and StatisticsOf all
    // rely on that mark.
    d.dCCT = CctComparable(r, t) ? t.CCT - r.CCT : kNaN;

    d.dVdens = t.Vdens - r.Vdens;
    d.dISO1 = t.ISO1dens - r.ISO1dens;
    d.dISO2 = t.ISO2dens - r.ISO2dens;
    d.dAdensR = t.AdensR - r.AdensR;
    d.dAdensG = t.AdensG - r.AdensG;
    d.dAdensB = t.AdensB - r.AdensB;
    d.dEdensR = t.EdensR - r.EdensR;
    d.dEdensG = t.EdensG - r.EdensG;
    d.dEdensB = t.EdensB - r.EdensB;
    d.dIdensR = t.IdensR - r.IdensR;
    d.dIdensG = t.IdensG - r.IdensG;
    d.dIdensB = t.IdensB - r.IdensB;
    d.dMdensR = t.MdensR - r.MdensR;
    d.dMdensG = t.MdensG - r.MdensG;
    d.dMdensB = t.MdensB - r.MdensB;
    d.dTdensR = t.TdensR - r.TdensR;
    d.dTdensG = t.TdensG - r.TdensG;
    d.dTdensB = t.TdensB - r.TdensB;

    d.dEab = DeltaE76(r.Lstar, r.astar, r.bstar, t.Lstar, t.astar, t.bstar);
    d.dECMC = DeltaECMC(r.Lstar, r.astar, r.bstar, r.Cstarab, r.hab, t.Lstar, t.astar, t.bstar, t.Cstarab, t.hab,
                        w.CMCl, w.CMCc);
    d.dE94 = DeltaE94(r.Lstar, r.astar, r.bstar, r.Cstarab, r.hab, t.Lstar, t.astar, t.bstar, t.Cstarab, t.hab,
                      w.kL94, w.kC94, w.kH94);
    d.dE2000 = DeltaE2000(r.Lstar, r.astar, r.bstar, t.Lstar, t.astar, t.bstar, w.kL2000, w.kC2000, w.kH2000);
    d.dRMS = SharedSpectralRMSDifference(r, t);
    return d;
}

// ---- Judgement -------------------------------------------------------------------------------------------

std::string_view MetricName(PassFailMetric metric)
{
    switch (metric) {
    case PassFailMetric::dEab: return "dE(ab)";
    case PassFailMetric::dECMC: return "dE(CMC)";
    case PassFailMetric::dE94: return "dE94";
    case PassFailMetric::dE2000: return "dE2000";
    case PassFailMetric::dCCT: return "dCCT";
    }
    return "dE(ab)";
}

// Goes through MetricName, so the two directions cannot drift apart. Letter case is ignored:
// "DE2000" finds dE2000.
std::optional<PassFailMetric> MetricFromName(std::string_view name)
{
    for (PassFailMetric m : kPassFailMetrics)
        if (EqualNoCase(name, MetricName(m)))
            return m;
    return std::nullopt;
}

double DifferenceThresholds::of(PassFailMetric metric) const
{
    switch (metric) {
    case PassFailMetric::dEab: return dEab;
    case PassFailMetric::dECMC: return dECMC;
    case PassFailMetric::dE94: return dE94;
    case PassFailMetric::dE2000: return dE2000;
    case PassFailMetric::dCCT: return dCCT;
    }
    // The same fallback as in MetricValue and MetricName, so that a value outside the enumerators
    // still sets a dE(ab) value against a dE(ab) threshold.
    return dEab;
}

double MetricValue(const PairDifferences& d, PassFailMetric metric)
{
    switch (metric) {
    case PassFailMetric::dEab: return d.dEab;
    case PassFailMetric::dECMC: return d.dECMC;
    case PassFailMetric::dE94: return d.dE94;
    case PassFailMetric::dE2000: return d.dE2000;
    case PassFailMetric::dCCT: return d.dCCT;
    }
    return d.dEab;
}

bool Passes(const PairDifferences& d, PassFailMetric metric, double threshold)
{
    double v = MetricValue(d, metric);
    // dCCT carries a sign: a test 200 K below its reference has -200, which would pass a threshold
    // of 100 without this step. A value equal to the threshold passes.
    if (metric == PassFailMetric::dCCT)
        v = std::fabs(v);
    return v <= threshold; // false for NaN
}

// NaN entries are dropped before the calculation, since one of them would turn the mean into NaN.
// The count reported is that of the numbers kept, not of the values passed in.
std::optional<RunStatistics> StatisticsOf(std::span<const double> values)
{
    std::vector<double> numbers;
    numbers.reserve(values.size());
    for (double v : values)
        if (!std::isnan(v))
            numbers.push_back(v);
    ListStatistics list;
    if (CalcStatistics(static_cast<std::int64_t>(numbers.size()), numbers, list) != StatisticsOutcome::Done)
        return std::nullopt;
    return RunStatistics{numbers.size(), list.mean, list.stdDev, list.maximum};
}

std::string_view PairStateText(PairState state)
{
    switch (state) {
    case PairState::NoReference: return "No reference";
    case PairState::MismatchedTypes: return "Mismatched types";
    case PairState::NotComputed: return "Not computed";
    case PairState::Compared: return "";
    }
    return "";
}

// A single reference serves every test; otherwise row i goes with row i. With 3 references and 5
// tests, rows 0 to 2 are paired and rows 3 and 4 get nothing, as does every row when there are no
// references.
std::optional<std::size_t> PairedReference(std::size_t referenceCount, std::size_t testRow)
{
    if (referenceCount == 1)
        return 0;
    if (testRow < referenceCount)
        return testRow;
    return std::nullopt;
}

// ---- The engine --------------------------------------------------------------------------------------------

std::vector<std::shared_ptr<Specimen>> ComputedCopies(std::span<const std::shared_ptr<const Specimen>> specimens,
                                                      const CollectionViewing& viewing, const ParallelControl& control)
{
    // Null entries are left out, so the result can be shorter than the input and its indices need
    // not match. The pointers are borrowed from the caller's list, which has to stay alive until
    // the copies are made.
    std::vector<const Specimen*> sources;
    sources.reserve(specimens.size());
    for (const auto& s : specimens)
        if (s)
            sources.push_back(s.get());
    // Sized beforehand so that each task writes its own slot and the order of the input survives
    // whatever order the tasks finish in.
    std::vector<std::shared_ptr<Specimen>> copies(sources.size());
    ParallelControl run = control;
    // A run stopped halfway would leave null slots, which recompute would later dereference.
    run.stopRequested = nullptr;
    ParallelFor(
        sources.size(),
        [&](std::size_t i) {
            auto copy = std::make_shared<Specimen>();
            CopySpecimen(*sources[i], *copy);
            // The return value is not needed here: recompute looks at ResultsAvailable and marks
            // such a pair NotComputed.
            ComputeAsRead(*copy, viewing);
            copies[i] = std::move(copy);
        },
        run);
    return copies;
}

DifferenceEngine::DifferenceEngine() : viewing_(CollectionViewing::Defaults()) {}

void DifferenceEngine::addReferences(std::span<const std::shared_ptr<const Specimen>> specimens,
                                     const ParallelControl& control)
{
    for (auto& copy : ComputedCopies(specimens, viewing_, control))
        references_.push_back(std::move(copy));
    // The whole list is compared again, not just the new rows: going from one reference to two
    // ends the shared pairing, and tests from row 2 on lose their partner.
    recompute();
}

void DifferenceEngine::addTests(std::span<const std::shared_ptr<const Specimen>> specimens,
                                const ParallelControl& control)
{
    // The state given here is a placeholder that the recompute below replaces.
    for (auto& copy : ComputedCopies(specimens, viewing_, control))
        tests_.push_back(TestEntry{std::move(copy), PairState::NoReference, {}, false, 0});
    recompute();
}

void DifferenceEngine::addReference(const Specimen& specimen)
{
    // The deleter does nothing, so this pointer only lends the caller's specimen to the list form.
    // The specimen need only live until the call returns, because the engine keeps a copy.
    const std::shared_ptr<const Specimen> one(&specimen, [](const Specimen*) {});
    addReferences(std::span(&one, 1));
}

void DifferenceEngine::addTest(const Specimen& specimen)
{
    const std::shared_ptr<const Specimen> one(&specimen, [](const Specimen*) {});
    addTests(std::span(&one, 1));
}

namespace {

// Rows are positions before the removal. Marking them first makes a repeated row count once and a
// row beyond the end count for nothing, and no index shifts while others are still to be erased.
template <class T>
void EraseRows(std::vector<T>& items, std::span<const std::size_t> rows)
{
    std::vector<bool> gone(items.size(), false);
    for (std::size_t r : rows)
        if (r < gone.size())
            gone[r] = true;
    std::size_t k = 0;
    // k steps along with the elements as the predicate is called on them. It is captured by
    // reference, so copies of the predicate made inside the algorithm share the one counter.
    std::erase_if(items, [&](const T&) { return gone[k++]; });
}

} // namespace

void DifferenceEngine::removeReferences(std::span<const std::size_t> rows)
{
    EraseRows(references_, rows);
    // The rows behind a removed reference move up and meet other tests, and when one reference is
    // left it serves all of them.
    recompute();
}

void DifferenceEngine::removeTests(std::span<const std::size_t> rows)
{
    EraseRows(tests_, rows);
    recompute();
}

void DifferenceEngine::clearReferences()
{
    references_.clear();
    recompute();
}

// Nothing is left to pair or judge, and the references do not depend on the tests.
void DifferenceEngine::clearTests()
{
    tests_.clear();
}

// before is a position in the old order, counted with the moving rows still in place, and the
// moved rows land in the order they are listed. For A B C D, rows {3, 1} and before 0 give D B A
// C.
void DifferenceEngine::moveTests(std::span<const std::size_t> rows, std::size_t before)
{
    std::vector<bool> moving(tests_.size(), false);
    std::vector<TestEntry> moved;
    for (std::size_t r : rows) {
        if (r < tests_.size() && !moving[r]) {
            moving[r] = true;
            // Copying an entry shares its specimen rather than duplicating it. The moving flag
            // keeps a row listed twice from appearing twice.
            moved.push_back(tests_[r]);
        }
    }
    if (moved.empty())
        return;
    std::vector<TestEntry> order;
    order.reserve(tests_.size());
    before = std::min(before, tests_.size());
    // The loop runs one step past the last row so that a before equal to the row count still
    // inserts, at the end; the bound in the second test keeps that extra step from reading an
    // entry.
    for (std::size_t i = 0; i <= tests_.size(); ++i) {
        if (i == before)
            order.insert(order.end(), moved.begin(), moved.end());
        if (i < tests_.size() && !moving[i])
            order.push_back(std::move(tests_[i]));
    }
    tests_ = std::move(order);
    recompute();
}

bool DifferenceEngine::setViewing(const CollectionViewing& requested, const ParallelControl& control)
{
    // The luminance test is written as a negated range so that NaN, for which both comparisons are
    // false, is refused too. All checks come before the first change, so a refusal leaves the
    // engine as it was.
    if (!EnumFromCode<Observer>(requested.observer) || requested.illuminant < 0 ||
        requested.illuminant >= kBuiltInIlluminantCount || !(requested.La >= 0.0 && requested.La <= 1000.0))
        return false;
    CollectionViewing v = requested;
    // The relative settings are dropped: the engine computes through ComputeAsRead, which does not
    // use them, and would otherwise keep the reference specimens alive.
    v.relative = false;
    v.relativeReference.reset();
    v.relativeReference2Used = false;
    v.relativeReference2.reset();
    v.setIlluminant(requested.illuminant); // the spectrum always belongs to the code
    // Stored before the parallel run, because the tasks read viewing_ itself.
    viewing_ = std::move(v);
    // Every held specimen again, references first, each on its own.
    ParallelControl run = control;
    // Stopping partway would leave specimens computed under the old and the new settings side by
    // side, and their differences would mean nothing.
    run.stopRequested = nullptr;
    const std::size_t nRefs = references_.size();
    ParallelFor(
        nRefs + tests_.size(),
        [&](std::size_t i) { ComputeAsRead(i < nRefs ? *references_[i] : *tests_[i - nRefs].specimen, viewing_); },
        run);
    recompute();
    return true;
}

bool DifferenceEngine::setWeights(const DifferenceWeights& w)
{
    for (double v : {w.CMCl, w.CMCc, w.kL94, w.kC94, w.kH94, w.kL2000, w.kC2000, w.kH2000})
        if (!(v > 0.0) || !std::isfinite(v))
            return false;
    weights_ = w;
    recompute();
    return true;
}

void DifferenceEngine::setMetric(PassFailMetric metric)
{
    metric_ = metric;
    rejudge();
}

void DifferenceEngine::setThresholds(const DifferenceThresholds& thresholds)
{
    thresholds_ = thresholds;
    rejudge();
}

// Answers by position alone, so a row whose types do not match, or whose results are missing,
// still names its partner here.
std::optional<std::size_t> DifferenceEngine::referenceFor(std::size_t testRow) const
{
    return testRow < tests_.size() ? PairedReference(references_.size(), testRow) : std::nullopt;
}

void DifferenceEngine::recompute()
{
    // Each test is paired and compared on its own, reading the references only: spread over the cores.
    ParallelFor(tests_.size(), [this](std::size_t i) {
        TestEntry& t = tests_[i];
        // The tasks share the reference list but do not change it, and each writes its own
        // TestEntry, so no locking is needed.
        const auto r = PairedReference(references_.size(), i);
        // A test without a comparable partner keeps nothing of an earlier pairing.
        t.differences = PairDifferences{};
        t.pass = false;
        if (!r) {
            t.state = PairState::NoReference;
            return;
        }
        const Specimen& reference = *references_[*r];
        // Type is compared before the results, so a pair that fails both checks is reported as
        // mismatched.
        if (reference.Type != t.specimen->Type) {
            t.state = PairState::MismatchedTypes;
            return;
        }
        // Results that could not be computed are no values to subtract: zeros would give a plausible
        // difference and a verdict for a specimen nobody measured that way.
        if (!reference.ResultsAvailable || !t.specimen->ResultsAvailable) {
            t.state = PairState::NotComputed;
            return;
        }
        t.state = PairState::Compared;
        // Reached only by a compared pair; in the other states the field says nothing about the
        // current pairing.
        t.referenceIndex = *r;
        t.differences = DifferencesOf(reference, *t.specimen, weights_);
    });
    // Runs once the parallel part is over, because it goes through all the entries.
    rejudge();
}

void DifferenceEngine::rejudge()
{
    const double threshold = thresholds_.of(metric_);
    // The state is tested first because an uncompared entry holds default differences, which are
    // not a measured result and must not earn a pass.
    for (TestEntry& t : tests_)
        t.pass = t.state == PairState::Compared && Passes(t.differences, metric_, threshold);
}

std::size_t DifferenceEngine::comparedCount() const
{
    return static_cast<std::size_t>(
        std::count_if(tests_.begin(), tests_.end(), [](const TestEntry& t) { return t.state == PairState::Compared; }));
}

// For dCCT the values keep their sign, unlike in Passes: -200 and 200 have a mean of 0. Compared
// pairs without a temperature difference are NaN and are dropped by StatisticsOf, so the count can
// be below comparedCount.
std::optional<RunStatistics> DifferenceEngine::statistics() const
{
    std::vector<double> values;
    values.reserve(tests_.size());
    for (const TestEntry& t : tests_)
        if (t.state == PairState::Compared)
            values.push_back(MetricValue(t.differences, metric_));
    return StatisticsOf(values);
}

} // namespace kv
