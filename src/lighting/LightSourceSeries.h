#pragma once
// A series of relative light-source spectra at rising correlated colour temperatures: Planckian
// radiators or CIE daylight, each 1.0 at 560 nm on the 1-nm grid, named "P" or "D" and the temperature.
#include "model/Specimen.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

// More spectra than a collection should be asked to take in one press.
inline constexpr std::int64_t kMaxLightSources = 10000;

struct LightSourceSeries {
    std::vector<std::shared_ptr<Specimen>> specimens; // in order of rising temperature
    std::string error; // the message when the values are refused; then nothing is made
};

// The series from the maker's three texts (read with the decimal separator or a point; empty text reads
// as 0; the quantity drops its fraction). The k-th temperature is the initial one with the increment added
// k - 1 times. Refused, with its message and nothing made: an initial temperature of 0 or less, a negative
// increment, a quantity below 1 or above kMaxLightSources, and a temperature at which no spectrum of the
// kind can be made (Planckian below about 36 K). Each specimen is an emissive light, 380-780 nm by 1 nm,
// dated `isoDate`, with its 1-nm data in place; the collection that takes it computes its colorimetry.
LightSourceSeries MakeLightSourceSeries(std::string_view initialCCT, std::string_view increment,
                                        std::string_view quantity, bool planckian, const std::string& isoDate,
                                        char decimalChar = '.');

} // namespace kv
