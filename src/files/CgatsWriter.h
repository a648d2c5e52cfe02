#pragma once
// Writers of the CGATS family: generic CGATS.17 ASCII, the X-Rite flavour of CGATS.17, MeasureTool text
// and the InCamera illuminant file. Each builds the whole text of its file from a collection, the rows to
// export in list order (every row, or the selected ones) and its options; SaveExportText writes it through
// the one safe writer. Numbers are written with "." whatever the user's locale: CGATS.17 asks for it, and
// the programs that read these files take no comma.
#include "model/CollectionDocument.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

struct CalendarDate {
    int year = 2000;
    int month = 1;
    int day = 1;
};

// Today in the local calendar.
CalendarDate TodayDate();

struct ExportText {
    std::optional<std::string> bytes; // the file's content; nothing when there is nothing to write
    std::string message;              // shown to the user when not empty; no file is written then
    std::string notice;               // shown once the file is written: the specimens it left out
};

using ExportRows = std::span<const std::shared_ptr<Specimen>>;

inline constexpr std::string_view kCgats17NothingToExport =
    "CGATS.17 files are for reflective or transmissive data only. There were no reflective or transmissive "
    "specimens in the collection so the file will not be created.";
// Followed by the file's name in quotes and the reason the file system gave.
inline constexpr std::string_view kExportFileError = "** Error ** Unable to save the export file";
inline constexpr std::string_view kExportLeftOut =
    "These specimens were left out of the export file, because they hold no measured value at some of its "
    "wavelengths or their colorimetry is not available: ";
inline constexpr std::string_view kExportAllLeftOut =
    "No specimen can be exported in this format, because none holds a measured value at every one of its "
    "wavelengths with its colorimetry available. The file will not be created. Specimens: ";
inline constexpr std::string_view kExportChartLeftOut =
    "The chart cannot be exported, because these patches hold no measured value at some of its wavelengths "
    "or their colorimetry is not available. No export file will be created. Specimens: ";

// The value of a specimen at a whole wavelength as measured or interpolated between measured samples: its
// 1-nm data within the range they were made from, else a sample taken at that very wavelength; nothing
// anywhere else. A writer writes no value that the specimen does not have.
std::optional<double> MeasuredValueAt(const Specimen& s, std::int64_t wavelength);
// The same with the specimen's 1-nm data already read (Specimen::Read1nm), for a row of many wavelengths.
std::optional<double> MeasuredValueAt(const Specimen& s, const Spectrum401& data1nm, std::int64_t wavelength);

// A specimen's name in one of the messages above: Id1, else its place among the rows to be exported ("#3").
std::string ExportedName(const Specimen& s, std::size_t index);

// The message that follows one of the texts above: the specimens' names (Id1, or their place in the rows
// when unnamed), the first few of a long list and how many more.
std::string NamedSpecimens(std::string_view message, const std::vector<std::string>& names);

// The texts of the collection window's metadata panel as the user left them.
struct ExportPanelTexts {
    std::string originator;
    std::string description;
    std::string created;
    std::string manufacturer;
    std::string prodDate;
};

struct CGATS17ExportOptions {
    bool decimalData = true; // spectral values as fractions (SPECTRAL_DEC), else percent (SPECTRAL_PCT)
    bool withSpectrum = true;
    bool withXYZ = false;
    bool withxyY = false;
    bool withLab = false;
    bool withLCHab = false;
    bool withLabCh = false;
    ExportPanelTexts panel;
    CalendarDate today = TodayDate();
};

// Reflective and transmissive rows; with none, the message and no file. The spectral columns are those of the
// first row that holds a value in each of its own samples within 380-780 nm (and its colorimetry when the
// file carries it); a row without a value in every column (no sample within 380-780 nm, no spectrum, a value
// no collection file holds as it is printed: a percentage is the fraction times 100) or whose colorimetry is
// printed so is left out by name: the notice, or kExportAllLeftOut when none is left.
ExportText WriteCGATS17Text(const CollectionDocument& document, ExportRows rows, const CGATS17ExportOptions& options);

struct XRiteExportOptions {
    bool chart = true;             // a measured chart of numColumns columns, else a list of spots
    std::int64_t numPatches = 0;   // chart: columns times rows; spots: the number of specimens exported
    std::int64_t numColumns = 0;
    std::string created;           // the metadata panel's creation date; today when empty
    CalendarDate today = TodayDate();
};

// Reflective rows, absolute data every 10 nm within 380-780 nm, with L*a*b*; with none, no file and no
// message. A row without a value in every column or without L*a*b* is left out by name, as in CGATS.17 (a
// chart is refused whole).
ExportText WriteXRiteCGATSText(const CollectionDocument& document, ExportRows rows, const XRiteExportOptions& options);

struct MeasureToolExportOptions {
    CalendarDate today = TodayDate();
};

// Reflective rows, absolute data every 10 nm within 380-780 nm; with none, no file and no message. The
// columns must hold 560 nm and one more, as the MeasureTool reader asks; a row without a value in every
// column is left out by name, as in CGATS.17.
ExportText WriteMeasureToolText(ExportRows rows, const MeasureToolExportOptions& options);

// The first emissive-light specimen of the rows, as sampled; with none, no file and no message.
ExportText WriteInCameraIlluminantText(ExportRows rows);

// Writes an export's text to the chosen file through the safe writer; the message to show when it fails,
// naming the file and the reason.
std::optional<std::string> SaveExportText(const QString& path, std::string_view bytes);

} // namespace kv
