#pragma once
// The spectral match search: which specimens of the searched collections have spectra close to each of a
// list of references, by the root-mean-square difference of their spectra over the wavelengths both hold,
// and the text file that records a search.
//
// The search reads the collections and never changes them: a match is a shared, read-only reference to a
// collection's own specimen. A search is one standing result: the references it was run for, the tolerance
// it used, and one group of matches per reference, closest first. References added after it, or a
// tolerance moved after it, belong to the next search and never to the export of this one.
#include "model/SpecimenGroup.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kv {

// The tolerances the search offers, from tight to loose; the preferences keep theirs within the same range.
inline constexpr double kLowestSearchTolerance = 0.05;
inline constexpr double kHighestSearchTolerance = 0.15;

// One searched collection, as its window lists it at search time: its title and its specimens in the
// order its list shows them (so that equal differences keep the order the user sees).
struct SearchSource {
    std::string title;
    std::vector<std::shared_ptr<Specimen>> specimens;
};

struct SearchOutcome {
    double tolerance = 0.0;
    std::vector<std::shared_ptr<const Specimen>> references; // as searched, in the order of addition
    std::vector<SearchResultGroup> groups;                    // groups[i] holds the matches of references[i]
};

// Called on the calling thread as the comparisons advance: (pairs compared so far, pairs in all).
using SearchProgress = std::function<void(std::int64_t done, std::int64_t total)>;

// Every candidate of every source, for every reference: a match when its difference from the reference is
// strictly below the tolerance (a difference that is not a number never is) and its Id1 differs from the
// reference's, letter case aside (which keeps the reference itself, and every namesake, out). The
// difference is taken only where both spectra were measured (SharedSpectralRMSDifference): over the
// range their 1-nm spectra share, or at the samples of a spectrum whose step the grid cannot take (a
// 20-nm reference is compared at its own 20-nm samples); a pair with no such wavelength is passed over,
// never compared with zeros. Each group is sorted by ascending difference, stably: equal differences keep the order of
// the sources, then of the specimens within a source.
SearchOutcome SearchSpectralMatches(const std::vector<std::shared_ptr<const Specimen>>& references,
                                    const std::vector<SearchSource>& sources, double tolerance,
                                    const SearchProgress& progress = {});

// A number as the search writes it: the shortest text that reads back to the same double ("0.05",
// "0.0123", "1e-05"), with the given decimal separator; with significantDigits above 0, rounded to that
// many significant digits, as the result list shows it. Not a number: the empty text.
std::string SearchNumberText(double value, char decimalChar = '.', int significantDigits = 0);

// The search results file: "Kelvandrite 5 Search Results", an empty line, "Search Tolerance" TAB the
// tolerance; then per reference an empty line, its Id1, and one line per match (empty field, Id1,
// collection, difference) followed by an empty line, or one line (empty field, "No matches found").
// Lines end in CR LF; a TAB, CR or LF inside a name is written as a blank so that no record splits.
std::string SearchResultsText(const SearchOutcome& outcome, char decimalChar = '.');

} // namespace kv
