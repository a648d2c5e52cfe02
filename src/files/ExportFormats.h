#pragma once
// The text formats a collection exports to, each with its options, the checks made on the rows to be
// exported before anything is asked of the user, and the writer that makes the file's bytes. The export
// dialog reads its controls into an ExportChoice and hands it here.
#include "files/CgatsWriter.h"
#include "files/ExchangeText.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kv {

enum class ExportFormat {
    Kelvandrite5,
    Kelvandrite3,
    MeasureTool,
    XRiteCGATS,
    CGATS17,
    SpreadsheetComma,
    SpreadsheetTab,
    DataOnly,
    InCamera,
};

// What the dialog shows for a format.
struct ExportFormatRow {
    ExportFormat format;
    std::string_view name;    // the popup's row
    std::string_view message; // the note beside the popup
    std::string_view extension;
    bool quantities;    // the "Data to Export" group
    bool allQuantities; // every quantity box, else only those CGATS.17 writes
    bool chartPage;     // the chart or spot question
    bool dataFormat;    // "0 - 1" or "0 - 100%"
    bool specimenChoice; // "All" or "Selected"; without it the selected rows are exported
};

std::span<const ExportFormatRow> ExportFormatRows();
const ExportFormatRow& RowOfFormat(ExportFormat format);

// The X-Rite chart: a chart of columns x rows patches, or a list of spots.
struct XRiteChartChoice {
    bool chart = true;
    std::string columnsText;
    std::string rowsText;
};

struct ExportChoice {
    ExportFormat format = ExportFormat::Kelvandrite5;
    ExchangeQuantities quantities; // Kelvandrite 5 and 3; CGATS.17 takes its six
    bool decimalData = true;       // CGATS.17: fractions, else percent
    XRiteChartChoice xrite;
};

// The collection window's state an export writes from.
struct ExportContext {
    bool drawWithOriginalData = true;
    int lightUnits = 0;
    char decimalChar = '.';
    ExportPanelTexts panel; // the description and the first exported specimen's texts
    CalendarDate today = TodayDate();
};

inline constexpr std::string_view kExportNoReflective =
    "No reflective specimens were found in the collection. The export file will not be created.";
inline constexpr std::string_view kExportNoEmissiveLight =
    "No emissive-light specimens were found in the collection. The export file will not be created.";
inline constexpr std::string_view kExportChartSize =
    "The number of columns and rows cannot be less than or equal to zero. No export file will be created.";
inline constexpr std::string_view kExportChartMismatch =
    "The number of specimens to export does not match the number of chart patches specified. No export file "
    "will be created.";
inline constexpr std::string_view kExportNoReflectiveXRite =
    "No reflective specimens were found in the collection. No export file will be created.";

// The file's bytes for the rows to be exported (in list order), or the message that refuses them. Every
// check looks at these rows alone.
ExportText MakeExport(const CollectionDocument& document, ExportRows rows, const ExportChoice& choice,
                      const ExportContext& context);

} // namespace kv
