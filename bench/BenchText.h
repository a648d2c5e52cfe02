#pragma once
// What the benchmarks of text readers share: the floor any reader stands on (its lines split at TABs and
// every field converted to a number), and durations in seconds.
#include "base/NumberParse.h"
#include "base/TextLines.h"

#include <chrono>
#include <string>
#include <string_view>

namespace kv::bench {

inline double SplitAndConvert(const std::string& file)
{
    TextLineReader reader{std::string_view(file)};
    std::string line;
    double sum = 0.0;
    while (reader.readLine(line)) {
        std::size_t start = 0;
        while (start <= line.size()) {
            std::size_t tab = line.find('\t', start);
            if (tab == std::string::npos)
                tab = line.size();
            sum += ParseNumber(std::string_view(line).substr(start, tab - start), ',');
            start = tab + 1;
        }
    }
    return sum;
}

inline double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

} // namespace kv::bench
