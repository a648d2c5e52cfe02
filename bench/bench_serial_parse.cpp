// Parsing a PR-xxx "M5" reply of 401 rows (380 to 780 nm at 1 nm) into its status, accessory, step and
// values, against the plain work under it: splitting the same text at CR. The parse must keep well ahead
// of the instrument (at least 20,000 replies a second).
#include "BenchGoal.h"
#include "instruments/PRxxxReplies.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace {

std::string MakeReply()
{
    std::string text = "M5\r\n00000,0,0,1.000e+00\r\n";
    char row[64];
    for (int w = 380; w <= 780; ++w) {
        std::snprintf(row, sizeof row, " %d,%.3e\r\n", w, 0.001 * w + 0.5);
        text += row;
    }
    text += '>';
    return text;
}

void BM_ParsePRSpectrumReply(benchmark::State& state)
{
    const std::string reply = MakeReply();
    std::vector<double> values(kv::kPRMaxPoints);
    for (auto _ : state) {
        const kv::PRSpectrumHeader header = kv::ParsePRSpectrumHeader(reply);
        const std::int64_t n = kv::PRPointCount(header.step);
        std::int64_t read = kv::ParsePRSpectrumRows(reply, n, values);
        benchmark::DoNotOptimize(read);
        benchmark::DoNotOptimize(values.data());
        if (read != 401 || header.status != 0)
            kv::bench::FailGuard(state, "the reply did not parse");
    }
    state.counters["replies"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ParsePRSpectrumReply);

// Baseline: the same text cut into its CR-separated pieces, nothing converted.
void BM_SplitReplyAtCR(benchmark::State& state)
{
    const std::string reply = MakeReply();
    std::vector<std::string_view> pieces;
    pieces.reserve(512);
    for (auto _ : state) {
        pieces.clear();
        std::string_view rest = reply;
        for (std::size_t cr = rest.find('\r'); cr != std::string_view::npos; cr = rest.find('\r')) {
            pieces.push_back(rest.substr(0, cr));
            rest.remove_prefix(cr + 1);
        }
        pieces.push_back(rest);
        benchmark::DoNotOptimize(pieces.data());
    }
    state.counters["replies"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SplitReplyAtCR);

} // namespace
