#pragma once
// Lists of specimens that tool windows keep: a named data set of independent copies (2-D graph window),
// and the matches found for one reference specimen, closest first (spectral search).
#include "model/Specimen.h"

#include <memory>
#include <string>
#include <vector>

namespace kv {

// The message a window shows when SpecimenGroup::SpecimenAdd fails.
inline constexpr const char* kSpecimenStorageMessage = "** Error ** Unable to allocate specimen storage.";
// The message a window shows when SearchResultGroup::SpecimenAdd fails.
inline constexpr const char* kSearchResultStorageMessage =
    "** Error ** Unable to allocate search result specimen storage.";

class SpecimenGroup {
public:
    std::vector<std::shared_ptr<Specimen>> Specimens; // the group's own copies, in order of addition
    std::string Name;                                  // set and read by the owner only

    // Appends a new specimen holding a copy (CopySpecimen) of source. Returns false and leaves the group
    // exactly as it was when there is no source or storage cannot be had.
    bool SpecimenAdd(const Specimen* source);
};

class SearchResultGroup {
public:
    // Entry i of the three arrays describes one match; they always have the same length.
    std::vector<std::shared_ptr<Specimen>> Specimens; // the collections' own specimens, never copies
    std::vector<std::string> CollectionName;          // title of the collection holding each match
    std::vector<double> Metric1;                       // spectral difference to the reference

    // Appends one match. Returns false and leaves the group as it was when storage cannot be had.
    bool SpecimenAdd(std::shared_ptr<Specimen> specimen, std::string collectionName, double metric);

    // Orders the entries by ascending metric, stably (equal metrics keep their order of addition). A metric
    // that is not a number never compares greater than another: its entry stays where it is and no entry
    // moves past it.
    void Sort();
};

} // namespace kv
