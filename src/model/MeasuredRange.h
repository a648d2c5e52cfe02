#pragma once
// What part of the 1-nm grid a specimen's measurement really covers, and comparisons of two spectra that
// keep to the wavelengths both hold.
//
// The 1-nm data hold 401 values whatever was measured: zeros stand outside the measured range, and a
// specimen whose step cannot be brought onto the grid (6, 7, 8, 20 nm ...) holds nothing but zeros.
// Those zeros were never measured, so no result, distance or curve may be made from them.
#include "model/Specimen.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace kv {

// A closed range of whole wavelengths, nm.
struct WavelengthRange {
    std::int64_t start = 0;
    std::int64_t end = -1;
    bool empty() const { return end < start; }
    friend bool operator==(const WavelengthRange&, const WavelengthRange&) = default;
};

// The wavelengths both ranges hold (empty when they do not meet).
inline WavelengthRange Overlap(const WavelengthRange& a, const WavelengthRange& b)
{
    return {a.start > b.start ? a.start : b.start, a.end < b.end ? a.end : b.end};
}

// The wavelengths of the grid that the specimen's 1-nm data cover: its measured range within 380-780 nm.
// Nothing when its 1-nm data are not made (Data1nmAvailable false).
std::optional<WavelengthRange> MeasuredGridRange(const Specimen& s);

// The range the 1-nm data of every specimen cover; nothing when one has no 1-nm data or they share no
// wavelength.
std::optional<WavelengthRange> SharedGridRange(std::span<const Specimen* const> specimens);
std::optional<WavelengthRange> SharedGridRange(const Specimen& a, const Specimen& b);

// A specimen's spectrum on the 1-nm grid with the range it covers; values outside the range are no data.
struct GridSpectrum {
    Spectrum401 values{};
    WavelengthRange range;
    double at(std::int64_t nm) const { return values[static_cast<std::size_t>(nm - kGridStart)]; }
};

// The specimen's 1-nm spectrum: its own when made, else made from its samples on a scratch copy (the
// specimen is left as it is). Nothing when the samples cannot be brought onto the grid (a step of 6, 7,
// 8, 20 nm ..., too few samples, or none within 380-780 nm).
std::optional<GridSpectrum> GridSpectrumOf(const Specimen& s);

// One sample as measured: its wavelength and value.
struct SpectralSample {
    std::int64_t nm = 0;
    double value = 0.0;
};

// The samples a specimen holds within 380-780 nm, at their own wavelengths, as they were taken.
std::vector<SpectralSample> VisibleSamples(const Specimen& s);

// Root-mean-square difference of two spectra over the wavelengths both hold: over their shared 1-nm range
// when both have 1-nm data; at the samples of one that has none, where the other's 1-nm data reach;
// at the wavelengths both sampled when neither has. Not a number when they share no wavelength.
double SharedSpectralRMSDifference(const Specimen& a, const Specimen& b);
// The same with the 1-nm data of both already read (Specimen::Read1nm), for callers that compare one
// spectrum with many.
double SharedSpectralRMSDifference(const Specimen& a, const Spectrum401& a1nm, const Specimen& b,
                                   const Spectrum401& b1nm);

} // namespace kv
