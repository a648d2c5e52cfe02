#pragma once
// Plain spectral tables for other programs: the spreadsheet table (one specimen a row, one wavelength a
// column) and the data-only text (wavelength and value lines, nothing else).
#include "files/CgatsWriter.h"

#include <string_view>

namespace kv {

inline constexpr std::string_view kSpreadsheetNothingToExport =
    "There are no specimens to export, so the file will not be created.";

// A comma file whose first line is two fields but not the writer's header of one wavelength (ID, then the
// wavelength): a list of another kind whose second field is a wavelength, refused naming its first field.
inline constexpr std::string_view kSpreadsheetUnknownHeader = "Unknown error occurred while processing the import file.";
inline constexpr std::string_view kSpreadsheetIdField = "ID of column 1";
// Why such a list is refused, said after the line and field.
inline constexpr std::string_view kSpreadsheetOneWavelengthHeader =
    "A comma table of two columns is read only as spectra of one value, headed ID, then the wavelength.";

// The message that refuses a spreadsheet whose specimens are not sampled alike.
std::string SpreadsheetSamplingMessage(std::string_view id1);

// "ID" and the first specimen's wavelengths, then a row per specimen: Id1 and its sampled values. With ","
// as separator the values are written with "." whatever the user's decimal separator, so that the file
// reads back; with TAB, with the user's. A specimen sampled unlike the first refuses the whole file. A
// specimen with no value, or with a value no collection file holds as it is printed (in nine digits), is
// left out by name (kExportLeftOut; kExportAllLeftOut when none is left).
ExportText WriteSpreadsheetText(ExportRows rows, char separator, char decimalChar);

// Wavelength and value lines of each specimen; an empty line after each specimen when the collection
// holds more than one.
ExportText WriteDataOnlyText(ExportRows rows, std::size_t collectionCount, char decimalChar);

} // namespace kv
