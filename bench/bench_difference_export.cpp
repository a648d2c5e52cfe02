// Exporting 100,000 reflective tests with every group of differences (60 values and 60 verdicts a row),
// against writing as many doubles with the same number formatter, measured in the same run.
//
// Counters: rows_per_second, seconds_per_export (target < 1 s in a release build), ratio_to_numbers (the
// whole export over the number text alone).
#include "model/DifferenceExport.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

namespace kv {
namespace {

constexpr std::size_t kTests = 100000;

struct Fixture {
    std::vector<TestEntry> tests;
    std::vector<std::size_t> rows;
    DiffExportOptions options;
    std::size_t columns = 0;
};

const Fixture& Data()
{
    static const Fixture f = [] {
        Fixture d;
        // Every option, the combined groups and their parts alike.
        d.options = DiffExportOptions::SelectAll();
        d.options.Lab = d.options.LCHab = d.options.Luv = d.options.LChuv = d.options.JCh = d.options.Jab = true;
        d.tests.reserve(kTests);
        for (std::size_t i = 0; i < kTests; ++i) {
            TestEntry t;
            auto s = std::make_shared<Specimen>();
            s->Type = SpectrumType::Reflective;
            s->Id1 = "Patch " + std::to_string(i);
            t.specimen = std::move(s);
            t.state = PairState::Compared;
            // Awkward values, as real differences are: full-length shortest texts.
            const double base = std::sin(static_cast<double>(i) * 0.7) * 3.3;
            for (const DiffExportColumn& c : DiffExportColumns())
                t.differences.*(c.value) = base + 0.001 * static_cast<double>(&c - DiffExportColumns().data());
            d.tests.push_back(std::move(t));
            d.rows.push_back(i);
        }
        for (const DiffExportColumn& c : DiffExportColumns())
            if (d.options.*(c.option) && (c.kinds & static_cast<unsigned>(DiffExportKind::Reflective)) != 0)
                ++d.columns;
        return d;
    }();
    return f;
}

void BM_DifferenceExport(benchmark::State& state)
{
    const Fixture& d = Data();
    DiffExportInput in;
    in.tests = d.tests;
    in.rows = d.rows;
    in.statistics = RunStatistics{kTests, 1.0, 0.5, 3.0};
    double exportSeconds = 0, numberSeconds = 0;
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        std::size_t written = 0;
        const auto counts = WriteDifferenceExport(in, d.options, '.', [&](std::string_view piece) {
            written += piece.size();
            return true;
        });
        benchmark::DoNotOptimize(counts);
        auto t1 = std::chrono::steady_clock::now();
        // The baseline: as many doubles through the same formatter into one growing text.
        std::string text;
        text.reserve(1 << 16);
        std::size_t numbers = 0;
        for (std::size_t i = 0; i < kTests; ++i) {
            const PairDifferences& p = d.tests[i].differences;
            for (const DiffExportColumn& c : DiffExportColumns()) {
                if (!(d.options.*(c.option)) || (c.kinds & static_cast<unsigned>(DiffExportKind::Reflective)) == 0)
                    continue;
                text += ExportNumber(p.*(c.value), '.');
                text += '\t';
                if (text.size() > (1u << 16)) {
                    numbers += text.size();
                    text.clear();
                }
            }
        }
        benchmark::DoNotOptimize(numbers += text.size());
        auto t2 = std::chrono::steady_clock::now();
        exportSeconds += std::chrono::duration<double>(t1 - t0).count();
        numberSeconds += std::chrono::duration<double>(t2 - t1).count();
        bytes = written;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["seconds_per_export"] = exportSeconds / n;
    state.counters["rows_per_second"] = static_cast<double>(kTests) * n / exportSeconds;
    state.counters["ratio_to_numbers"] = exportSeconds / numberSeconds;
    state.counters["columns"] = static_cast<double>(d.columns);
    state.counters["megabytes"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_DifferenceExport)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
} // namespace kv
