#pragma once
// Readers of the CGATS family of spectral text files: generic CGATS.17 ASCII, its X-Rite, ColorBurst and
// SOCS flavours, and MeasureTool text. Each is pure: the file's bytes in, and either a whole collection of
// reflective specimens with their colorimetry or the message that refuses the file out. Nothing is
// handed over half read, and a count in the file never sizes storage before it has been bounded.
#include "model/CollectionDocument.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace kv {

enum class CgatsFlavour {
    CGATS17,    // SAMPLE_ID, pairs of SPECTRAL_NM and SPECTRAL_PCT or SPECTRAL_DEC; a record may span lines
    XRite,      // SAMPLE_NAME, one SPECTRAL_NMnnn field per wavelength, reflectance factors, a line a record
    ColorBurst, // SAMPLE_ID, one NM_nnn field per wavelength, reflectance factors, a line a record
    SOCS,       // one BEGIN_DATA block a spectrum, a line a wavelength from 400 to 700 nm, percent
};

struct TextImportSettings {
    CollectionViewing viewing = CollectionViewing::Defaults();
    bool drawWithSpecimenColor = false;
    // Threads a reader that can spread its work uses; 0 one per core. The result is the same for any count.
    unsigned readerThreads = 0;
};

struct TextImportResult {
    // The collection read, under the settings' viewing conditions and not yet marked modified; it may
    // hold no specimen (a file that announces none), which is no failure. Null when the file is refused.
    std::unique_ptr<CollectionDocument> document;
    std::string message; // why the file was refused; empty with a document
};

// Most specimens one import takes; a larger announced count is refused before anything is allocated.
inline constexpr std::size_t kMaxImportedSpecimens = 10'000'000;

// The readers' own messages.
inline constexpr std::string_view kCgatsNoSpectralData =
    "Unable to process the CGATS.17 file because it does not contain spectral data.";
inline constexpr std::string_view kSocsNoSpectralData =
    "Unable to process the SOCS file because it does not contain spectral data.";
inline constexpr std::string_view kCgatsFieldCountMismatch =
    "Unable to process the file because the NUMBER_OF_FIELDS does not equal the quantity in the format "
    "definition.";
inline constexpr std::string_view kCgatsMixedScales =
    "Unable to process the file because of mixed SPECTRAL_PCT and SPECTRAL_DEC definitions for the same data.";
inline constexpr std::string_view kCgatsNoScale =
    "Unable to process the file because its spectral values are named neither SPECTRAL_PCT nor SPECTRAL_DEC.";
inline constexpr std::string_view kCgatsUnevenWavelengths =
    "Unable to process the file because its wavelengths do not rise in equal steps.";
inline constexpr std::string_view kCgatsTooManyValues =
    "Unable to process the file because its spectra hold more than 3001 values.";
inline constexpr std::string_view kCgatsRecordOverrun =
    "Unable to process the file because a data record spread over several lines holds more fields than "
    "NUMBER_OF_FIELDS.";
inline constexpr std::string_view kCgatsCutRecord =
    "Unable to process the file because it ends inside a data record.";
inline constexpr std::string_view kCgatsCutBlock =
    "Unable to process the file because it ends inside a data block, before its END_DATA line.";
// Followed by the keyword that stands where the block's END_DATA should be, and " line.".
inline constexpr std::string_view kCgatsUnendedBlock =
    "Unable to process the file because a data block has no END_DATA line before the next ";
inline constexpr std::string_view kCgatsCutSets =
    "Unable to process the file because it ends before the data block its NUMBER_OF_SETS announces.";
inline constexpr std::string_view kCgatsCutHeader =
    "Unable to process the file because it ends after a data format, before its data block.";
inline constexpr std::string_view kCgatsShortRecord =
    "Unable to process the file because a data record holds fewer fields than NUMBER_OF_FIELDS.";
inline constexpr std::string_view kCgatsLongRecord =
    "Unable to process the file because a data record holds more fields than NUMBER_OF_FIELDS.";
inline constexpr std::string_view kCgatsNotANumber =
    "Unable to process the file because a field that must hold a number does not.";
inline constexpr std::string_view kCgatsCutFormat =
    "Unable to process the file because its data format has no END_DATA_FORMAT line.";
inline constexpr std::string_view kSocsSpectrumLength =
    "Unable to process the SOCS file because a spectrum does not hold 31 values.";
inline constexpr std::string_view kMeasureToolNoSpectralData = "The import file did not contain any spectral data";
inline constexpr std::string_view kMeasureToolNoSets = "The import file did not contain the NUMBER_OF_SETS data.";
inline constexpr std::string_view kMeasureToolConversionError =
    "The file could not be processed due to a format conversion error for ";

// A refusal that says where its fault was found: the message, then "Line n, field NAME." (the field only
// when one is named; no second full stop after a name that ends in one). The window that read the file puts the file's name before it.
std::string RefusalAt(std::string_view message, std::size_t line, std::string_view field = {});

// Reads a file of the CGATS.17 family in the given flavour.
TextImportResult ReadCGATSText(std::string_view bytes, CgatsFlavour flavour, const TextImportSettings& settings);

// How a read is spread over the cores. The result never depends on it: tests vary it to show that.
struct CgatsReadTuning {
    unsigned threads = 0;       // worker threads; 0 one per core, 1 everything on the calling thread
    std::size_t pieceBytes = 0; // the file is cut into pieces of this many bytes to find its lines; 0 the usual
};

TextImportResult ReadCGATSText(std::string_view bytes, CgatsFlavour flavour, const TextImportSettings& settings,
                               const CgatsReadTuning& tuning);

// The reader's parse step alone: the collection as the file gives it, or the refusal, with no colorimetry
// computed. For tools that look at the parsing only, such as a fuzz target, where the colorimetry would
// cost more than the parse.
TextImportResult ParseCGATSText(std::string_view bytes, CgatsFlavour flavour, const TextImportSettings& settings,
                                const CgatsReadTuning& tuning);

// Reads MeasureTool text (first line "LGOR..." or "LOGO...").
TextImportResult ReadMeasureToolText(std::string_view bytes, const TextImportSettings& settings);

// How the MeasureTool reader takes a row that can stand in one layout only, as most rows: its values straight
// into the specimen, or through the choice among layouts that every other row goes through. The result never
// depends on it: tests vary it to show that.
struct MeasureToolReadTuning {
    bool oneLayoutStraightIn = true;
};
TextImportResult ReadMeasureToolTextTuned(std::string_view bytes, const TextImportSettings& settings,
                                          const MeasureToolReadTuning& tuning);

// Computes the colorimetry of every specimen of a document read from an import file under the document's
// viewing settings. The one place where the importers evaluate what they have read.
void ComputeImportedColorimetry(CollectionDocument& document);

} // namespace kv
