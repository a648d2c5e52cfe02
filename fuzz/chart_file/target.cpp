// libFuzzer target: the chart file reader for each chart type and both decimal separators. Any input must
// give a chart with at least one patch that writes and reads back whole, or a refusal with a message; never
// a crash, a leak or undefined behaviour.
#include "files/ChartFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (const char decimal : {'.', ','})
        for (const auto type :
             {kv::ChartType::Reflective, kv::ChartType::Transmissive, kv::ChartType::EmissiveMonitor}) {
            const kv::ChartReadResult result = kv::ReadChartFile(bytes, type, decimal);
            if (!result.chart) {
                if (result.message.empty())
                    std::abort(); // a refusal always says why
                continue;
            }
            if (result.chart->patches.empty() || result.chart->patches.size() > size)
                std::abort();
            const kv::ChartReadResult again =
                kv::ReadChartFile(kv::ChartFileText(*result.chart, decimal), type, decimal);
            if (!again.chart || again.chart->patches.size() != result.chart->patches.size())
                std::abort();
        }
    return 0;
}
