#pragma once
// The difference settings file: a signature line, then one "KEY<TAB>value" line per formula weight, the
// pass/fail metric and every threshold. Written from the settings in force; read back into a copy of
// them, each value checked as it is applied.
#include "model/DifferenceEngine.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

inline constexpr std::string_view kDifferenceSettingsSignature = "Kelvandrite Difference Settings";
inline constexpr const char* kNotDifferenceSettingsMessage = "The file is not a Kelvandrite difference settings file.";
// A settings file holds a few kilobytes; a file larger than this is not one and is not read.
inline constexpr std::int64_t kMaxDifferenceSettingsFileBytes = 1024 * 1024;

// What the file carries.
struct DifferenceSettings {
    DifferenceWeights weights;
    PassFailMetric metric = PassFailMetric::dEab;
    DifferenceThresholds thresholds;
    friend bool operator==(const DifferenceSettings&, const DifferenceSettings&) = default;
};

// One line per setting, in a fixed order, each ending CR LF; numbers with the given decimal separator.
std::string WriteDifferenceSettings(const DifferenceSettings& settings, char decimalChar = '.');

struct DifferenceSettingsRead {
    DifferenceSettings settings; // the settings in force with the file's values applied
    std::vector<std::string> notes; // values the file held that were not taken, one message each
    std::string error;              // set when the text is not a settings file; settings untouched
    bool ok() const { return error.empty(); }
};

// Reads a settings text over the settings in force. Keys in any letter case and order; unknown keys are
// passed over; the last of repeated keys decides. Numbers are read with decimalChar, "." or ",", so a file
// written under either convention reads the same under both. A weight of 0 or less, a threshold that is
// not a number or is negative, and an unknown metric keep the value in force, and a note says so.
DifferenceSettingsRead ReadDifferenceSettings(std::string_view text, const DifferenceSettings& inForce,
                                              char decimalChar = '.');

} // namespace kv
