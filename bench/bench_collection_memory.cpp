// The heap an open collection holds per specimen: a version-50 file of reflective specimens sampled at
// 10 nm over 380-780 nm read through the file layer (every specimen computed under the default viewing
// settings), the heap live after the read less the heap live before it, the file's bytes let go first.
// The figure is the document as a window keeps it: specimens, their arrays and texts, and the list.
//
// Runs at 100,000 specimens; KV_BENCH_SPECIMENS sets another size, KV_BENCH_REPEATS repeats the read (the
// median is reported). Counters: bytes_per_specimen (goal <= 3,000), footprint_per_specimen (what
// Specimen::Footprint counts, without the allocator's rounding), goal_met (1 or 0).
#include "BenchHeap.h"
#include "BenchCollectionFile.h"
#include "BenchGoal.h"
#include "colour/ReferenceTables.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr double kGoalBytesPerSpecimen = 3000.0;

// The bytes of a version-50 file of n specimens.
std::string FileBytes(std::size_t n)
{
    const kv::bench::RepeatedRecords r = kv::bench::MakeRepeatedRecords(n);
    std::string bytes = r.head;
    bytes.reserve(r.head.size() + n * r.recordBytes);
    for (std::size_t done = 0; done < n;) {
        const std::size_t take = std::min(kv::bench::RepeatedRecords::kDistinct, n - done);
        bytes.append(r.records, 0, take * r.recordBytes);
        done += take;
    }
    return bytes;
}

struct Measured {
    bool whole = false;     // every record was read
    double perSpecimen = 0; // heap held after the read, per specimen
    double footprint = 0;   // Specimen::Footprint, per specimen
};

Measured ReadAndMeasure(std::size_t n)
{
    Measured m;
    kv::CollectionReadResult read;
    long long before = 0;
    {
        const std::string bytes = FileBytes(n);
        before = kv::bench::RestartHeapPeak() - static_cast<long long>(bytes.capacity() + 1);
        read = kv::ReadCollection(bytes, kv::CollectionReadSettings{});
    }
    const long long after = kv::bench::RestartHeapPeak();
    if (!read.document || read.document->count() != n)
        return m;
    m.whole = true;
    m.perSpecimen = static_cast<double>(after - before) / static_cast<double>(n);
    for (const auto& s : read.document->specimens())
        m.footprint += static_cast<double>(s->Footprint());
    m.footprint /= static_cast<double>(n);
    return m;
}

void BM_OpenCollectionHeap(benchmark::State& state)
{
    kv::BuildReferenceTables();
    const std::size_t n = kv::bench::SpecimenCount("KV_BENCH_SPECIMENS", 100000);
    const std::size_t repeats = kv::bench::SpecimenCount("KV_BENCH_REPEATS", 1);
    std::vector<double> perSpecimen;
    double footprint = 0.0;
    for (auto _ : state) {
        for (std::size_t r = 0; r < repeats; ++r) {
            const Measured m = ReadAndMeasure(n);
            if (!m.whole)
                kv::bench::FailGuard(state, "the collection did not read whole");
            perSpecimen.push_back(m.perSpecimen);
            footprint = m.footprint;
        }
    }
    std::sort(perSpecimen.begin(), perSpecimen.end());
    const double median = perSpecimen[perSpecimen.size() / 2];
    state.counters["specimens"] = static_cast<double>(n);
    state.counters["bytes_per_specimen"] = median;
    state.counters["footprint_per_specimen"] = footprint;
    kv::bench::ReportGoal(state, "Heap per open specimen", "at most 3,000 bytes",
                          std::to_string(static_cast<long long>(median)) + " bytes", median <= kGoalBytesPerSpecimen);
}
BENCHMARK(BM_OpenCollectionHeap)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
