#pragma once
// The program's own TAB-separated exchange text, versions 3.0 and 5.0: a file of metadata blocks, each
// naming the fields of the records that follow it, for specimens of every kind. One writer serves both
// versions from field tables per kind; one reader reads both back on the CGATS tokenizer. A file of the
// retired versions 1.0 and 2.0 is refused with a message.
#include "files/CgatsReader.h"
#include "files/CgatsWriter.h"
#include "model/CollectionDocument.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace kv {

enum class ExchangeVersion { V3 = 3, V5 = 5 };

// The quantities an export writes, the check boxes of the export dialog. A kind writes the groups it has
// (the densities of reflective and transmissive specimens, intensity and CCT of the emissive kinds and the
// observer, the indices of reflective ones, the rendering indices of lights in version 5 only).
struct ExchangeQuantities {
    bool spectrum = true;
    bool xyz = false, xyY = false, spectralSum = false;
    bool lab = false, lchab = false, labch = false;
    bool luv = false, lchuv = false, luvchs = false;
    bool jch = false, jab = false, jchab = false;
    bool uv = false, nmpe = false, rgb = false;
    bool icct = false, indices = false, ri = false;
    bool statusV = false, statusA = false, statusE = false, statusI = false, statusM = false, statusT = false;
};

struct ExchangeExportOptions {
    ExchangeVersion version = ExchangeVersion::V5;
    ExchangeQuantities quantities;
    // The collection window's settings at the time of the export.
    bool drawWithOriginalData = true; // the data as sampled; false: the 1-nm data over the measured range
    int lightUnits = 0;               // 0 photometric (lux, cd), 1 radiometric (watts)
    char decimalChar = '.';           // the user's decimal separator; both readers take "." and ","
    std::string description;          // the description field as the user left it
};

inline constexpr std::string_view kExchangeNothingToExport =
    "There are no specimens to export, so the file will not be created.";

// The whole text of an exchange file of the rows (in list order). Rows of no known kind are left out and
// not counted; with none left, no text and kExchangeNothingToExport. A row the reader cannot take back (with
// the spectrum, no spectral value; any number that is printed beyond what a collection file holds, as
// 3.4028235E+38 is printed 3.402824E+38 in version 5.0's seven digits) is left out by name: listed in the
// notice, or, when no row is left, in the message that refuses the file (kExportLeftOut, kExportAllLeftOut).
ExportText WriteExchangeText(const CollectionDocument& document, ExportRows rows, const ExchangeExportOptions& options);

// True when the current specimen needs a metadata block of its own after the previous one: any field
// that a block carries differs (texts compared exactly, so that a round trip keeps them), or the kind, or
// the spectral layout the block's field names depend on. No previous specimen: true.
bool MetadataChanged(const Specimen* previous, const Specimen& current);

// The reader's own messages; those that concern a line end with its number.
inline constexpr std::string_view kExchangeNoSpectralData =
    "Unable to process the file because it does not contain spectral data.";
inline constexpr std::string_view kExchangeOldVersion =
    "Kelvandrite exchange files of versions 1.0 and 2.0 can no longer be imported. Open the file with the "
    "program that wrote it and export it again as version 3.0 or 5.0.";
inline constexpr std::string_view kExchangeUnknownVersion =
    "Unable to process the file because it is no Kelvandrite exchange file of version 3.0 or 5.0.";
inline constexpr std::string_view kExchangeTooManyValues =
    "Unable to process the file because a spectrum holds more than 3001 values, on line: ";
inline constexpr std::string_view kExchangeBadStep =
    "Unable to process the file because a spectrum's wavelengths do not rise in a step above 0, on line: ";
inline constexpr std::string_view kExchangeNoSpectralColumn =
    "Unable to process the file because its data format names no spectral values, on line: ";
inline constexpr std::string_view kExchangeCutRecord =
    "Unable to process the file because a data record is cut short, on line: ";
inline constexpr std::string_view kExchangeCutBlock =
    "Unable to process the file because it ends inside a data block, before its END_DATA line, on line: ";
inline constexpr std::string_view kExchangeCutSets =
    "Unable to process the file because it ends before the specimens its NUMBER_OF_SETS announces, on line: ";
inline constexpr std::string_view kExchangeCutHeader =
    "Unable to process the file because it ends after a data format, before its data block, on line: ";
inline constexpr std::string_view kExchangeNotANumber =
    "Unable to process the file because a field that must hold a number does not.";
inline constexpr std::string_view kExchangeTooManySets =
    "Unable to process the file because it announces more specimens than can be imported, on line: ";

// Reads an exchange file of version 3.0 or 5.0 (told by its first line). The specimens read, with their
// colorimetry under the illuminant the file names (else the settings' one), or the message that refuses
// the file; nothing is handed over half read.
TextImportResult ReadExchangeText(std::string_view bytes, const TextImportSettings& settings);

// The reader's parse step alone, with no colorimetry computed (see ParseCGATSText). A large data block is read
// on the settings' reader threads in runs of its lines, each of at least leastRunBytes (0 the usual size):
// tools set it small, so that small files take the way large ones take. The result never depends on it.
TextImportResult ParseExchangeText(std::string_view bytes, const TextImportSettings& settings,
                                   std::size_t leastRunBytes = 0);

} // namespace kv
