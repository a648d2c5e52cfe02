// The columns of a MeasureTool format line: where its spectrum stands, why a format line gives it no place, and the
// few helpers of its text the reader shares (a quoted value, a plain column name, a row's leading TABs).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kv::measuretool {

// The spectrum as the format line shows it from one field to its end: the first two names give its start
// and step, the last its end; every name but the last stands at its own place on that grid, and the last
// may stand further on (a format naming fewer wavelengths than its rows hold values, read by the value
// count). Within the reader's limit of sampled values.
struct ColumnGrid {
    std::size_t first = 0; // the 1-based field of the first spectral column
    std::int64_t start = 0;
    std::int64_t step = 0;
    std::int64_t end = 0;
    std::size_t count = 0; // the values of a row
    bool holds(std::int64_t w) const { return w >= start && w <= end && (w - start) % step == 0; }
};

// The text between the first and the second double quote; the rest of the line after a lone quote.
std::string MeasureToolQuoted(std::string_view line);
// The wavelength a spectral column's name gives (nm550, 380nm, R550), if it gives one.
std::optional<std::int64_t> ColumnWavelength(std::string_view name);
// The grid of the spectrum whose first column is field f (1-based) and which runs to the last field.
std::optional<ColumnGrid> GridFrom(const std::vector<std::string_view>& fields, std::size_t f);
// Where a format line's spectrum stands, if its names give one place for it.
std::optional<ColumnGrid> SpectrumPlace(const std::vector<std::string_view>& fields);
// Why a format line gives no place for its spectrum, where one of its columns says why: the column and the reason.
std::optional<std::pair<std::string, std::string>> WhyNoSpectrum(const std::vector<std::string_view>& fields);
// A column's name as its letters and digits alone, in lower case.
std::string PlainName(std::string_view name);
// The TABs a line begins with.
std::size_t LeadingTabs(std::string_view line);
// A date part of one digit with a 0 before it.
std::string PadTwo(std::string part);

} // namespace kv::measuretool
