#include "model/SpectralSearch.h"

#include "base/TextLines.h"
#include "model/MeasuredRange.h"
#include "model/ParallelMap.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>

namespace kv {

namespace {

// Candidates compared with every reference before the next block is taken: a block's 1-nm data (some 3 kB a
// specimen, made from its samples once per block) stays in the core's cache while the references pass over it.
constexpr std::size_t kCandidateBlock = 64;

// The differences held at once: references are taken in turns of as many as this allows against the whole
// source, so that many references over a large source do not hold a difference for every pair (ten thousand
// references over a hundred thousand specimens would be 8 GB), while each block of candidates still serves
// dozens of references from the cache.
constexpr std::size_t kHeldDifferences = std::size_t{1} << 22;

// Every reference against one source. The differences are worked out over every core, block by block; the
// matches are then taken reference by reference in candidate order on the calling thread, so the groups come
// out as one thread makes them.
void MatchAgainstSource(const std::vector<std::shared_ptr<const Specimen>>& references, const SearchSource& source,
                        double tolerance, std::vector<SearchResultGroup>& groups, std::int64_t& done,
                        std::int64_t total, const SearchProgress& progress)
{
    const std::size_t count = source.specimens.size();
    const std::size_t blocks = (count + kCandidateBlock - 1) / kCandidateBlock;
    const std::size_t perTurn = std::max<std::size_t>(1, kHeldDifferences / std::max<std::size_t>(1, count));
    std::vector<double> metric;
    std::vector<Spectrum401> referenceData;
    std::vector<const Spectrum401*> reference1nm;
    for (std::size_t first = 0; first < references.size(); first += perTurn) {
        const std::size_t turn = std::min(perTurn, references.size() - first);
        const auto reference = [&](std::size_t i) { return references[first + i].get(); };
        std::int64_t searched = 0;
        // The 1-nm data are made where they are read: the references' once, a block's candidates once per block.
        referenceData.resize(turn);
        reference1nm.assign(turn, nullptr);
        for (std::size_t i = 0; i < turn; ++i) {
            if (reference(i) != nullptr) {
                reference1nm[i] = &reference(i)->Read1nm(referenceData[i]);
                ++searched;
            }
        }
        // metric[i * count + k]: reference first + i against candidate k.
        metric.assign(turn * count, std::numeric_limits<double>::quiet_NaN());
        ParallelControl control;
        const std::int64_t before = done;
        if (progress)
            control.progress = [&](std::size_t finished, std::size_t) {
                const auto candidates = static_cast<std::int64_t>(std::min(count, finished * kCandidateBlock));
                progress(before + candidates * searched, total);
            };
        ParallelFor(
            blocks,
            [&](std::size_t block) {
                const std::size_t from = block * kCandidateBlock, to = std::min(count, from + kCandidateBlock);
                thread_local std::vector<Spectrum401> candidateData(kCandidateBlock);
                std::array<const Spectrum401*, kCandidateBlock> candidate1nm{};
                for (std::size_t k = from; k < to; ++k) {
                    if (const Specimen* candidate = source.specimens[k].get())
                        candidate1nm[k - from] = &candidate->Read1nm(candidateData[k - from]);
                }
                for (std::size_t i = 0; i < turn; ++i) {
                    if (reference(i) == nullptr)
                        continue;
                    for (std::size_t k = from; k < to; ++k) {
                        const Specimen* candidate = source.specimens[k].get();
                        // Compared only where both spectra hold measured values; with no such wavelength the
                        // distance is NaN, which is never below a tolerance.
                        if (candidate != nullptr)
                            metric[i * count + k] = SharedSpectralRMSDifference(
                                *reference(i), *reference1nm[i], *candidate, *candidate1nm[k - from]);
                    }
                }
            },
            control);
        done = before + static_cast<std::int64_t>(count) * searched;
        for (std::size_t i = 0; i < turn; ++i) {
            if (reference(i) == nullptr)
                continue;
            const double* row = metric.data() + i * count;
            for (std::size_t k = 0; k < count; ++k) {
                // NaN fails the comparison, so it is never a match. The name test is the rarer, dearer one.
                if (row[k] < tolerance && !EqualsIgnoreCase(reference(i)->Id1, source.specimens[k]->Id1))
                    groups[first + i].SpecimenAdd(source.specimens[k], source.title, row[k]);
            }
        }
    }
}

void AppendClean(std::string& out, std::string_view text)
{
    for (char c : text)
        out.push_back(c == '\t' || c == '\r' || c == '\n' ? ' ' : c);
}

} // namespace

SearchOutcome SearchSpectralMatches(const std::vector<std::shared_ptr<const Specimen>>& references,
                                    const std::vector<SearchSource>& sources, double tolerance,
                                    const SearchProgress& progress)
{
    SearchOutcome outcome;
    outcome.tolerance = tolerance;
    outcome.references = references;
    outcome.groups.resize(references.size());

    std::int64_t perReference = 0;
    for (const SearchSource& source : sources)
        perReference += static_cast<std::int64_t>(source.specimens.size());
    const std::int64_t total = perReference * static_cast<std::int64_t>(references.size());
    std::int64_t done = 0;
    // A missing reference has nothing to compare: its pairs count as done at once.
    for (const auto& reference : references)
        done += reference == nullptr ? perReference : 0;

    for (const SearchSource& source : sources)
        MatchAgainstSource(references, source, tolerance, outcome.groups, done, total, progress);
    for (SearchResultGroup& group : outcome.groups)
        group.Sort();
    return outcome;
}

std::string SearchNumberText(double value, char decimalChar, int significantDigits)
{
    if (!std::isfinite(value))
        return {}; // not available: an empty field
    char buffer[64];
    const auto result = significantDigits > 0
                            ? std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general,
                                            significantDigits)
                            : std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string text(buffer, result.ptr);
    if (decimalChar != '.') {
        for (char& c : text)
            if (c == '.')
                c = decimalChar;
    }
    return text;
}

std::string SearchResultsText(const SearchOutcome& outcome, char decimalChar)
{
    static constexpr std::string_view kEnd = "\r\n";
    std::string out;
    out += "Kelvandrite 5 Search Results";
    out += kEnd;
    out += kEnd;
    out += "Search Tolerance\t";
    out += SearchNumberText(outcome.tolerance, decimalChar);
    out += kEnd;
    for (std::size_t i = 0; i < outcome.references.size(); ++i) {
        out += kEnd;
        if (outcome.references[i])
            AppendClean(out, outcome.references[i]->Id1);
        out += kEnd;
        const SearchResultGroup* group = i < outcome.groups.size() ? &outcome.groups[i] : nullptr;
        if (group == nullptr || group->Specimens.empty()) {
            out += "\tNo matches found";
            out += kEnd;
            continue;
        }
        for (std::size_t k = 0; k < group->Specimens.size(); ++k) {
            out += '\t';
            if (group->Specimens[k])
                AppendClean(out, group->Specimens[k]->Id1);
            out += '\t';
            AppendClean(out, group->CollectionName[k]);
            out += '\t';
            out += SearchNumberText(group->Metric1[k], decimalChar);
            out += kEnd;
        }
        out += kEnd;
    }
    return out;
}

} // namespace kv
