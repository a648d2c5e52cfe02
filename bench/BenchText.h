#pragma once
// What the benchmarks of text readers share: the floor any reader stands on (its lines split at TABs and
// every field converted to a number), durations in seconds, and hostile files.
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

// An exchange file of one sound data block of 1,000 specimens followed by stray END_DATA lines, 10 bytes each:
// read, with the stray lines passed over.
inline std::string ExchangeWithStrayEndData(std::size_t strayLines)
{
    std::string text = "Kelvandrite\t5.0\r\nNUMBER_OF_SETS\t2000\r\nNUMBER_OF_FIELDS\t9\r\nBEGIN_DATA_FORMAT\r\n"
                       "SAMPLE_ID1\tSAMPLE_ID2\tSAMPLE_ID3\tSPECTRAL_NM\tSPECTRAL_VAL\tSPECTRAL_NM\tSPECTRAL_VAL\t"
                       "SPECTRAL_NM\tSPECTRAL_VAL\r\nEND_DATA_FORMAT\r\nBEGIN_DATA\r\n";
    for (int i = 0; i < 1000; ++i)
        text += "\"s" + std::to_string(i) + "\"\t\"\"\t\"\"\t400\t0.5\t500\t0.25\t600\t1\r\n";
    text += "END_DATA\r\n";
    text.reserve(text.size() + 10 * strayLines);
    for (std::size_t i = 0; i < strayLines; ++i)
        text += "END_DATA\r\n";
    return text;
}

} // namespace kv::bench
