/*
 * Turns the user's choice of export format into one call of the matching text writer. A constant
 * table describes the formats for the rest of the program, and a single switch copies the choice
 * and the context into the options each writer takes. Some formats are checked first for a
 * specimen of the kind they need, and a failed check returns a result that carries only a message.
 * The document and the rows are read, not changed, and no state is kept between calls.
 */
#include "files/ExportFormats.h"

#include "base/NumberParse.h"
#include "files/SpreadsheetText.h"

#include <array>

namespace kv {
namespace {

// Order matters at the head of the table: RowOfFormat falls back to the first row for a format it
// does not find.
constexpr std::array kRows{
    ExportFormatRow{ExportFormat::Kelvandrite5, "Kelvandrite 5", "", ".txt", true, true, false, false, true},
    ExportFormatRow{ExportFormat::Kelvandrite3, "Kelvandrite 3", "", ".txt", true, true, false, false, true},
    ExportFormatRow{ExportFormat::MeasureTool, "MeasureTool",
                    "Only reflective specimens will be exported to the MeasureTool file.", ".txt", false, false,
                    false, false, true},
    ExportFormatRow{ExportFormat::XRiteCGATS, "X-Rite CGATS",
                    "Only reflective specimens will be exported to the X-Rite CGATS file.", ".txt", false, false,
                    true, false, true},
    ExportFormatRow{ExportFormat::CGATS17, "CGATS.17 ASCII",
                    "Only reflective or transmissive specimens will be exported to the CGATS.17 file.", ".txt", true,
                    false, false, true, true},
    ExportFormatRow{ExportFormat::SpreadsheetComma, "Spreadsheet (Horiz.) comma",
                    "Warning: Only the spectral data will be exported, no metadata will be written to the file.",
                    ".csv", false, false, false, false, true},
    ExportFormatRow{ExportFormat::SpreadsheetTab, "Spreadsheet (Horiz.) tab",
                    "Warning: Only the spectral data will be exported, no metadata will be written to the file.",
                    ".tsv", false, false, false, false, true},
    ExportFormatRow{ExportFormat::DataOnly, "Data only",
                    "Warning: Only the spectral data will be exported, no metadata will be written to the file.",
                    ".txt", false, false, false, false, true},
    ExportFormatRow{ExportFormat::InCamera, "InCamera Illuminant",
                    "Only a single emissive-light specimen will be exported to the InCamera illuminant file.", ".txt",
                    false, false, false, false, false},
};

// Null rows are skipped, and an empty list gives false.
bool AnyOfKind(ExportRows rows, SpectrumType kind)
{
    for (const auto& s : rows)
        if (s && s->Type == kind)
            return true;
    return false;
}

// Only the message is set, so the caller gets a reason and no file text.
ExportText Refused(std::string_view message)
{
    ExportText t;
    t.message = std::string(message);
    return t;
}

ExportText XRite(const CollectionDocument& document, ExportRows rows, const ExportChoice& choice,
                 const ExportContext& context)
{
    // Both texts are parsed even without a chart, but their values can refuse the export only when
    // a chart is asked for.
    const std::int64_t columns = ParseInteger(choice.xrite.columnsText, context.decimalChar);
    const std::int64_t lines = ParseInteger(choice.xrite.rowsText, context.decimalChar);
    if (choice.xrite.chart && (columns <= 0 || lines <= 0))
        return Refused(kExportChartSize);
    // The writer takes reflective rows only, so only they make patches.
    std::int64_t count = 0;
    for (const auto& s : rows)
        if (s && s->Type == SpectrumType::Reflective)
            ++count;
    if (count == 0)
        return Refused(kExportNoReflectiveXRite);
    // The limits are tested before the product, so columns * lines is at most 10^12 and cannot
    // overflow 64 bits. The chart must be filled exactly: 24 columns by 10 lines needs 240
    // reflective specimens, and 239 or 241 are refused.
    if (choice.xrite.chart && (columns > 1'000'000 || lines > 1'000'000 || columns * lines != count))
        return Refused(kExportChartMismatch);
    XRiteExportOptions o;
    o.chart = choice.xrite.chart;
    o.numPatches = count;
    o.numColumns = columns;
    o.created = context.panel.created;
    o.today = context.today;
    return WriteXRiteCGATSText(document, rows, o);
}

} // namespace

std::span<const ExportFormatRow> ExportFormatRows() { return kRows; }

// The reference points into the constant table, so it stays valid for the whole run.
const ExportFormatRow& RowOfFormat(ExportFormat format)
{
    for (const auto& row : kRows)
        if (row.format == format)
            return row;
    return kRows[0];
}

ExportText MakeExport(const CollectionDocument& document, ExportRows rows, const ExportChoice& choice,
                      const ExportContext& context)
{
    switch (choice.format) {
    case ExportFormat::Kelvandrite5:
    case ExportFormat::Kelvandrite3: {
        ExchangeExportOptions o;
        // Only two formats reach this branch, so whatever is not Kelvandrite5 is version 3.
        o.version = choice.format == ExportFormat::Kelvandrite5 ? ExchangeVersion::V5 : ExchangeVersion::V3;
        o.quantities = choice.quantities;
        o.drawWithOriginalData = context.drawWithOriginalData;
        o.lightUnits = context.lightUnits;
        o.decimalChar = context.decimalChar;
        o.description = context.panel.description;
        return WriteExchangeText(document, rows, o);
    }
    case ExportFormat::MeasureTool: {
        if (!AnyOfKind(rows, SpectrumType::Reflective))
            return Refused(kExportNoReflective);
        MeasureToolExportOptions o;
        o.today = context.today;
        return WriteMeasureToolText(rows, o);
    }
    case ExportFormat::XRiteCGATS:
        return XRite(document, rows, choice, context);
    // Of the chosen quantities only these six are passed on; choosing another, such as luv, has no
    // effect on this format.
    case ExportFormat::CGATS17: {
        CGATS17ExportOptions o;
        o.decimalData = choice.decimalData;
        o.withSpectrum = choice.quantities.spectrum;
        o.withXYZ = choice.quantities.xyz;
        o.withxyY = choice.quantities.xyY;
        o.withLab = choice.quantities.lab;
        o.withLCHab = choice.quantities.lchab;
        o.withLabCh = choice.quantities.labch;
        o.panel = context.panel;
        o.today = context.today;
        return WriteCGATS17Text(document, rows, o);
    }
    case ExportFormat::SpreadsheetComma:
        return WriteSpreadsheetText(rows, ',', context.decimalChar);
    case ExportFormat::SpreadsheetTab:
        return WriteSpreadsheetText(rows, '\t', context.decimalChar);
    case ExportFormat::DataOnly:
        return WriteDataOnlyText(rows, document.count(), context.decimalChar);
    case ExportFormat::InCamera:
        // One emissive-light specimen is enough to pass, and several pass too; the writer receives
        // the full list of rows.
        if (!AnyOfKind(rows, SpectrumType::EmissiveLight))
            return Refused(kExportNoEmissiveLight);
        return WriteInCameraIlluminantText(rows);
    }
    // Each case above returns, so this is reached only by a format value that matches none of
    // them.
    return Refused(kExchangeNothingToExport);
}

} // namespace kv
