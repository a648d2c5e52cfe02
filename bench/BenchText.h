#pragma once
// What the benchmarks of text readers share: the floor any reader stands on (its lines split at TABs and
// every field converted to a number), durations in seconds, and hostile files.
#include "base/NumberParse.h"
#include "base/TextLines.h"
#include "model/ParallelMap.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kv::bench {

// The floor's work on the lines that start within [from, to) of a file.
inline double SplitAndConvertLines(std::string_view file, std::size_t from, std::size_t to)
{
    const auto lineStart = [&](std::size_t q) {
        while (q < file.size() && q > 0 && file[q - 1] != '\n')
            ++q;
        return std::min(q, file.size());
    };
    const std::size_t begin = lineStart(from);
    const std::size_t end = lineStart(to);
    if (begin >= end)
        return 0.0;
    TextLineReader reader(file.substr(begin, end - begin));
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

// The floor on one thread: every line of the file.
inline double SplitAndConvert(const std::string& file) { return SplitAndConvertLines(file, 0, file.size()); }

// The same floor with the file cut into pieces that the cores take in turn, as the readers cut their files:
// the baseline of a reader that uses every core does the same work on as many threads.
inline double SplitAndConvertOnCores(const std::string& file)
{
    constexpr std::size_t kPiece = 64 * 1024;
    const std::size_t pieces = (file.size() + kPiece - 1) / kPiece;
    std::vector<double> sums(pieces);
    // Its threads allocate lines, as the import's do; asked for in the same way, so that the heaps this
    // leaves behind do not slow the import measured after it.
    ParallelControl control;
    control.workersAllocate = true;
    ParallelFor(
        pieces,
        [&](std::size_t i) {
            sums[i] = SplitAndConvertLines(file, i * kPiece, std::min(file.size(), (i + 1) * kPiece));
        },
        control);
    double sum = 0.0;
    for (double v : sums)
        sum += v;
    return sum;
}

inline double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

// The format of an exchange data block of three identifiers and three pairs of wavelength and value.
inline const std::string kExchangeFormat = "NUMBER_OF_FIELDS\t9\r\nBEGIN_DATA_FORMAT\r\n"
                                           "SAMPLE_ID1\tSAMPLE_ID2\tSAMPLE_ID3\tSPECTRAL_NM\tSPECTRAL_VAL\t"
                                           "SPECTRAL_NM\tSPECTRAL_VAL\tSPECTRAL_NM\tSPECTRAL_VAL\r\n"
                                           "END_DATA_FORMAT\r\n";

// An exchange file of one sound data block of 1,000 specimens, and room for the lines to follow it.
inline std::string ExchangeWithOneBlock(std::size_t roomBehind)
{
    std::string text = "Kelvandrite\t5.0\r\nNUMBER_OF_SETS\t1000\r\n" + kExchangeFormat + "BEGIN_DATA\r\n";
    for (int i = 0; i < 1000; ++i)
        text += "\"s" + std::to_string(i) + "\"\t\"\"\t\"\"\t400\t0.5\t500\t0.25\t600\t1\r\n";
    text += "END_DATA\r\n";
    text.reserve(text.size() + roomBehind);
    return text;
}

// The sound block followed by stray END_DATA lines, 10 bytes each: read, with the stray lines passed over.
inline std::string ExchangeWithStrayEndData(std::size_t strayLines)
{
    std::string text = ExchangeWithOneBlock(10 * strayLines);
    for (std::size_t i = 0; i < strayLines; ++i)
        text += "END_DATA\r\n";
    return text;
}

// The sound block followed by empty data blocks of the same format, a BEGIN_DATA and an END_DATA line each
// (22 bytes): read, each block adding nothing.
inline std::string ExchangeWithEmptyBlocks(std::size_t blocks)
{
    std::string text = ExchangeWithOneBlock(22 * blocks);
    for (std::size_t i = 0; i < blocks; ++i)
        text += "BEGIN_DATA\r\nEND_DATA\r\n";
    return text;
}

// The sound block followed by empty data blocks of their own format each (about 180 bytes), as a file cut at
// every block would have them stand alone: read, each block adding nothing.
inline std::string ExchangeWithEmptyFormattedBlocks(std::size_t blocks)
{
    const std::string block = kExchangeFormat + "NUMBER_OF_SETS\t0\r\nBEGIN_DATA\r\nEND_DATA\r\n";
    std::string text = ExchangeWithOneBlock(block.size() * blocks);
    for (std::size_t i = 0; i < blocks; ++i)
        text += block;
    return text;
}

} // namespace kv::bench
