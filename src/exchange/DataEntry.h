#pragma once
// The checks and conversions of the spectral data editor, without its widgets: the wavelength grid the
// user asks for, and the value texts of the table turned into a spectrum.
#include "base/Enums.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

inline constexpr std::string_view kEntryStartMessage =
    "Error found. The starting wavelength must be greater than or equal to 200.";
inline constexpr std::string_view kEntryEndMessage = "Error found. The ending wavelength must be less than or equal to 1100.";
inline constexpr std::string_view kEntryIncMessage = "Error found. The increment must be one of 1, 2, 3, 4, 5, 6, 8, 10.";
inline constexpr std::string_view kEntryNoType = "Error found. The specimen type has not been selected.";
inline constexpr std::string_view kEntryEmpty = "Error found. The spectral data list is empty.";
inline constexpr std::string_view kEntryNegative = "Error found. Spectral values cannot be negative.";
inline constexpr std::string_view kEntrySummary =
    "Errors found. The specimen cannot be saved until the errors are corrected.";
inline constexpr std::string_view kEntryNoCollection =
    "There is no collection window to add the specimen to. Open or create a collection first.";

enum class GridField { Start, End, Increment };

struct GridRefusal {
    GridField field;
    std::string_view message;
};

// The grid a user may type: 200-1100 nm, a step of 1, 2, 3, 4, 5, 6, 8 or 10 nm.
std::optional<GridRefusal> CheckEntryGrid(std::int64_t start, std::int64_t end, std::int64_t increment);

// start, start + increment, ... up to end (a grid that passed CheckEntryGrid).
std::vector<std::int64_t> EntryGrid(std::int64_t start, std::int64_t end, std::int64_t increment);

// A value text as the editor reads it: the user's separator and "." both taken.
double EntryNumber(std::string_view text, char decimalChar);
bool IsEntryNumber(std::string_view text, char decimalChar);

// The value texts of the table, in percent or not, for a kind: the values, or the first refusal with the
// row it concerns (-1 for none). Percent scales reflective and transmissive values only, the kinds whose
// values are fractions of the incident light.
struct EntryValues {
    std::vector<double> values;
    std::string message;
    int row = -1;
    bool summary = false; // the refusal is followed by the summary message
};
EntryValues ReadEntryValues(const std::vector<std::string>& texts, const std::vector<std::int64_t>& wavelengths,
                            bool percent, SpectrumType kind, char decimalChar);

} // namespace kv
