#pragma once
// Readers of other programs' and instruments' spectral text files: the spreadsheet table, plain spectrum
// lists, StellarNet, SolarLaser SDH, Murakami/Excel, ColorMunki, two-column spectra, Spectro 1 and Sekonic
// C-7000. Each is a pure parser on one frame: the file's bytes in, a whole collection with its colorimetry
// or the message that refuses the file out; nothing is handed over half read.
#include "files/CgatsReader.h"

#include <string_view>

namespace kv {

inline constexpr std::string_view kVendorNoData = "The import file did not contain any data.";
inline constexpr std::string_view kStellarNetNoData = "Error: the file does not contain any data";
inline constexpr std::string_view kVendorBadGrid =
    "Unable to process the file because its wavelengths do not rise in a step above 0 or hold more than 3001 "
    "values.";
inline constexpr std::string_view kVendorOutOfRange =
    "Unable to process the file because its spectrum does not reach into 380 nm to 780 nm.";
inline constexpr std::string_view kVendorTooShort = "Unable to process the file because it ends before its spectrum does.";
inline constexpr std::string_view kVendorUnmeasuredInside =
    "Unable to process the file because a wavelength between two measured ones is marked as not measured.";
inline constexpr std::string_view kVendorNothingMeasured =
    "Unable to process the file because a row marks every wavelength as not measured.";
inline constexpr std::string_view kSekonicSeveralValues =
    "Unable to process the file because a spectral line holds more than one number, as it does where a comma "
    "stands for the decimal point.";
inline constexpr std::string_view kSekonicWavelengths =
    "Unable to process the file because its spectral lines do not run from 380 nm to 780 nm in steps of 1 nm.";
inline constexpr std::string_view kSekonicSpectralLine =
    "Unable to process the file because a spectral line holds more than the label of its wavelength and one "
    "number.";

TextImportResult ReadSpreadsheetText(std::string_view bytes, const TextImportSettings& settings);
TextImportResult ReadPlainSpectrumText(std::string_view bytes, const TextImportSettings& settings);
TextImportResult ReadStellarNetText(std::string_view bytes, const TextImportSettings& settings);
TextImportResult ReadSolarLaserSDHText(std::string_view bytes, const TextImportSettings& settings);
TextImportResult ReadMurakamiExcelText(std::string_view bytes, const TextImportSettings& settings);
TextImportResult ReadColorMunkiText(std::string_view bytes, const TextImportSettings& settings);
TextImportResult ReadTwoColumnText(std::string_view bytes, const TextImportSettings& settings);
TextImportResult ReadSpectro1Text(std::string_view bytes, const TextImportSettings& settings);
TextImportResult ReadSekonicC7000Text(std::string_view bytes, const TextImportSettings& settings);

// The readers' parse step alone: the collection as the file gives it, or the refusal, with no colorimetry
// computed yet (each reader above is its parse step followed by ComputeImportedColorimetry). For tools that
// look at the parsing only, such as a fuzz target, where the colorimetry would cost more than the parse.
TextImportResult ParseSpreadsheetText(std::string_view bytes, const TextImportSettings& settings);
TextImportResult ParsePlainSpectrumText(std::string_view bytes, const TextImportSettings& settings);
TextImportResult ParseStellarNetText(std::string_view bytes, const TextImportSettings& settings);
TextImportResult ParseSolarLaserSDHText(std::string_view bytes, const TextImportSettings& settings);
TextImportResult ParseMurakamiExcelText(std::string_view bytes, const TextImportSettings& settings);
TextImportResult ParseColorMunkiText(std::string_view bytes, const TextImportSettings& settings);
TextImportResult ParseTwoColumnText(std::string_view bytes, const TextImportSettings& settings);
TextImportResult ParseSpectro1Text(std::string_view bytes, const TextImportSettings& settings);
TextImportResult ParseSekonicC7000Text(std::string_view bytes, const TextImportSettings& settings);

// The message naming a StellarNet sampling step the reader does not take.
std::string StellarNetBandwidthMessage(double step);

} // namespace kv
