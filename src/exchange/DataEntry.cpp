/*
 * Validates a requested wavelength grid, expands it into wavelengths and turns the editor's value
 * texts into numbers. Nothing is kept between calls: results and refusals go back by value, and
 * showing them is left to the caller. EntryGrid relies on CheckEntryGrid, and ReadEntryValues
 * relies on EntryNumber and IsEntryNumber.
 */
#include "exchange/DataEntry.h"

#include "base/NumberParse.h"

#include <algorithm>
#include <array>

namespace kv {

std::optional<GridRefusal> CheckEntryGrid(std::int64_t start, std::int64_t end, std::int64_t increment)
{
    if (start < 200 || start > 1100)
        return GridRefusal{GridField::Start, kEntryStartMessage};
    // Start has passed by now, so a single-point grid such as 550 to 550 is accepted; an end below
    // the start is refused as an End error.
    if (end < start || end > 1100)
        return GridRefusal{GridField::End, kEntryEndMessage};
    constexpr std::array<std::int64_t, 8> steps{1, 2, 3, 4, 5, 6, 8, 10};
    if (std::find(steps.begin(), steps.end(), increment) == steps.end())
        return GridRefusal{GridField::Increment, kEntryIncMessage};
    return std::nullopt;
}

std::vector<std::int64_t> EntryGrid(std::int64_t start, std::int64_t end, std::int64_t increment)
{
    std::vector<std::int64_t> grid;
    // A refused grid yields an empty vector. The check also keeps a zero or negative increment out
    // of the loop below, which would never finish with one.
    if (CheckEntryGrid(start, end, increment))
        return grid;
    // The end is included only when a step lands on it: 380 to 785 by 10 stops at 780.
    for (std::int64_t w = start; w <= end; w += increment)
        grid.push_back(w);
    return grid;
}

double EntryNumber(std::string_view text, char decimalChar) { return ParseNumber(text, decimalChar); }

bool IsEntryNumber(std::string_view text, char decimalChar) { return IsNumeric(text, decimalChar); }

EntryValues ReadEntryValues(const std::vector<std::string>& texts, const std::vector<std::int64_t>& wavelengths,
                            bool percent, SpectrumType kind, char decimalChar)
{
    EntryValues out;
    if (texts.empty()) {
        out.message = std::string(kEntryEmpty);
        out.summary = true;
        return out;
    }
    const bool fractions = kind == SpectrumType::Reflective || kind == SpectrumType::Transmissive;
    // 45 in percent becomes 0.45 for a reflective specimen but stays 45 for an emissive one.
    const double scale = percent && fractions ? 0.01 : 1.0;
    // A value beyond a Single's range would be saved in the collection file as infinity: whatever its sign,
    // it is told as what it is, not as a negative value.
    const auto beyondSingle = [&](std::size_t j) {
        return IsEntryNumber(texts[j], decimalChar) && !WithinSingleRange(EntryNumber(texts[j], decimalChar) * scale);
    };
    // Negatives are looked for in the whole list first, so one in the last row is reported ahead
    // of a badly formed text in the first.
    for (std::size_t j = 0; j < texts.size(); ++j) {
        if (EntryNumber(texts[j], decimalChar) < 0.0 && !beyondSingle(j)) {
            out.message = std::string(kEntryNegative);
            out.summary = true;
            out.row = static_cast<int>(j);
            return out;
        }
    }
    for (std::size_t j = 0; j < texts.size(); ++j) {
        const std::string nm = j < wavelengths.size() ? std::to_string(wavelengths[j]) : std::string();
        if (!IsEntryNumber(texts[j], decimalChar) || beyondSingle(j)) {
            out.message = beyondSingle(j) ? "The value for " + nm +
                                                " nm lies beyond the range of the numbers a collection file holds."
                                          : "A numeric format error was discovered for " + nm + " nm.";
            out.row = static_cast<int>(j);
            // Rows already converted are dropped, so a refusal never carries a partial spectrum.
            out.values.clear();
            return out;
        }
        out.values.push_back(EntryNumber(texts[j], decimalChar) * scale);
    }
    return out;
}

} // namespace kv
