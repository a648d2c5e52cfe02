#pragma once
// A large version-50 collection file made of 1,000 distinct records of reflective specimens sampled at
// 10 nm over 380-780 nm, repeated: the header for n records and the distinct records, from which a benchmark
// lays out the file on disk or in memory.
#include "BenchSpectra.h"
#include "files/CollectionFile.h"

#include <string>

namespace kv::bench {

struct RepeatedRecords {
    static constexpr std::size_t kDistinct = 1000;
    std::string head;    // the file's header, its count set to the records the file is to hold
    std::string records; // kDistinct records of the same length
    std::size_t recordBytes = 0;
};

inline RepeatedRecords MakeRepeatedRecords(std::size_t n)
{
    CollectionDocument doc;
    for (std::size_t i = 0; i < RepeatedRecords::kDistinct; ++i) {
        auto s = MakeSpecimen(i, k380To780);
        s->Id1 = "Patch " + std::to_string(RepeatedRecords::kDistinct + i); // every record the same length
        s->Instrument = "i1Pro";
        doc.specimens().push_back(s);
    }
    const std::string block = EncodeCollection(doc, kCollectionVersion50).bytes;
    constexpr std::size_t kHeader = 2 + 4 + 1; // version, count, empty description
    RepeatedRecords r;
    r.head = block.substr(0, kHeader);
    for (int k = 0; k < 4; ++k)
        r.head[2 + static_cast<std::size_t>(k)] = static_cast<char>((n >> (8 * (3 - k))) & 0xFF);
    r.records = block.substr(kHeader);
    r.recordBytes = r.records.size() / RepeatedRecords::kDistinct;
    return r;
}

// The generator's first n reflective specimens on the grid as a collection file of the program's own format
// (version 50): the file the window benchmarks open, and tools/time-window.sh opens in the program itself.
inline CollectionEncoding SpecimenCollectionFile(std::size_t n, Grid grid)
{
    CollectionDocument doc;
    doc.specimens() = MakeSpecimens(n, grid);
    return EncodeCollection(doc, kCollectionVersion50);
}

} // namespace kv::bench
