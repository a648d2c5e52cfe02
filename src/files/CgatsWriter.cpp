#include "files/CgatsWriter.h"

#include "base/FormatMask.h"
#include "base/NumberParse.h"
#include "files/SafeWrite.h"

#include <QDate>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <vector>

namespace kv {
namespace {

constexpr std::string_view kCRLF = "\r\n";
constexpr std::string_view kCgats17DecimalMask = "0.000000";
constexpr std::string_view kCgats17PercentMask = "##0.0000";

// A value between double quotes. A quote inside would end the value early for every reader, so it
// becomes an apostrophe; a TAB or line end would split the record, so it becomes a blank.
std::string Quoted(std::string_view value)
{
    std::string out;
    out.reserve(value.size() + 2);
    out.push_back('"');
    for (char c : value) {
        if (c == '"')
            c = '\'';
        else if (c == '\t' || c == '\r' || c == '\n')
            c = ' ';
        out.push_back(c);
    }
    out.push_back('"');
    return out;
}

void KeywordLine(std::string& out, std::string_view keyword, std::string_view value)
{
    out += keyword;
    out += '\t';
    out += Quoted(value);
    out += kCRLF;
}

std::string Num(double value, std::string_view mask) { return FormatMask(value, mask, '.'); }

// The file as written, closed by the keywords given, each on a line of its own.
ExportText Closed(std::string out, std::initializer_list<std::string_view> keywords)
{
    for (const std::string_view keyword : keywords) {
        out += keyword;
        out += kCRLF;
    }
    ExportText text;
    text.bytes = std::move(out);
    return text;
}

// The table's header up to its first row: the number of fields (where the format counts them), the tab
// separated field names between BEGIN_DATA_FORMAT and END_DATA_FORMAT, and the number of sets.
void DataFormat(std::string& out, std::optional<std::size_t> fields, std::string_view names, std::size_t sets)
{
    if (fields)
        out += "NUMBER_OF_FIELDS\t" + std::to_string(*fields) + std::string(kCRLF);
    out += "BEGIN_DATA_FORMAT";
    out += kCRLF;
    out += names;
    out += kCRLF;
    out += "END_DATA_FORMAT";
    out += kCRLF;
    out += "NUMBER_OF_SETS\t" + std::to_string(sets) + std::string(kCRLF);
    out += "BEGIN_DATA";
    out += kCRLF;
}

std::string IsoDate(const CalendarDate& d)
{
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", d.year, d.month, d.day);
    return text;
}

// The illuminant names of the header, by the collection's illuminant code; the custom one has none.
constexpr std::array<std::string_view, 30> kIlluminantNames{
    "A",   "C",   "D50", "D55", "D65", "D75", "E",     "F1",     "F2",      "F3",
    "F4",  "F5",  "F6",  "F7",  "F8",  "F9",  "F10",   "F11",    "F12",     "LEDB1",
    "LEDB2", "LEDB3", "LEDB4", "LEDB5", "LEDBH1", "LEDRGB1", "LEDV1", "LEDV2", "ID50", "ID65"};

std::optional<std::string_view> IlluminantName(int code)
{
    if (code < 0 || code >= static_cast<int>(kIlluminantNames.size()))
        return std::nullopt;
    return kIlluminantNames[static_cast<std::size_t>(code)];
}

void WeightingLines(std::string& out, const CollectionViewing& viewing)
{
    if (viewing.observer == 0 || viewing.observer == 1)
        KeywordLine(out, "WEIGHTING_FUNCTION", viewing.observer == 0 ? "OBSERVER,2 degree" : "OBSERVER,10 degree");
    if (const auto name = IlluminantName(viewing.illuminant))
        KeywordLine(out, "WEIGHTING_FUNCTION", "ILLUMINANT," + std::string(*name));
}

// The wavelengths start + step * k for k = 0 .. last that lie within 380-780 nm, the range the 1-nm data
// cover: a column beyond it would have no value to write.
std::vector<std::int64_t> VisibleGrid(std::int64_t start, std::int64_t step, std::int64_t last)
{
    std::vector<std::int64_t> grid;
    if (step == 0 || last < 0 || std::llabs(start) > 1'000'000'000'000LL)
        return grid;
    const double s = static_cast<double>(start);
    const double d = static_cast<double>(step);
    double lo = step > 0 ? std::ceil((380.0 - s) / d) : std::ceil((780.0 - s) / d);
    double hi = step > 0 ? std::floor((780.0 - s) / d) : std::floor((380.0 - s) / d);
    lo = std::max(lo, 0.0);
    hi = std::min(hi, static_cast<double>(last));
    for (auto k = static_cast<std::int64_t>(lo); static_cast<double>(k) <= hi; ++k)
        grid.push_back(start + step * k);
    return grid;
}

// The 10-nm columns of a specimen: (DataEnd - DataStart) / 10 + 1 of them from DataStart, those within
// 380-780 nm. A specimen with no spectrum has none.
std::vector<std::int64_t> TenNanometreGrid(const Specimen& first)
{
    if (first.DataOriginal.empty())
        return {};
    const double n = std::trunc(static_cast<double>(first.DataEnd - first.DataStart) / 10.0 + 1.0);
    if (!(n >= 1.0))
        return {};
    return VisibleGrid(first.DataStart, 10, static_cast<std::int64_t>(std::min(n, 1e12)) - 1);
}

// The samples of a specimen that lie within 380-780 nm. A spectrum of one value has no step: its one
// wavelength is its column.
std::vector<std::int64_t> SampledGrid(const Specimen& first)
{
    if (first.DataOriginal.empty())
        return {};
    if (first.DataOriginal.size() == 1)
        return VisibleGrid(first.DataStart, 1, 0);
    if (first.DataInc == 0)
        return {};
    const double count =
        std::trunc(static_cast<double>(first.DataEnd - first.DataStart) / static_cast<double>(first.DataInc));
    if (!(count >= 0.0))
        return {};
    return VisibleGrid(first.DataStart, first.DataInc, static_cast<std::int64_t>(std::min(count, 1e12)));
}

// How a writer prints a row: its spectral values times a scale through a mask, and the colorimetry it
// writes beside them.
struct RowPrint {
    double scale = 1.0;
    std::string_view mask = "0.000000";
    bool withColorimetry = false;
    std::vector<double Specimen::*> colorimetry;
};

// The values of a row at the columns' wavelengths, or nothing when one of them was not measured or is a
// number the format's reader does not take back as printed (infinity, or beyond a collection file's Singles
// once scaled and rounded as the writer prints it). A row of no column carries nothing: the readers of these
// formats take no file without spectral columns.
std::optional<std::vector<double>> MeasuredValues(const Specimen& s, const std::vector<std::int64_t>& grid,
                                                  const RowPrint& print)
{
    if (grid.empty())
        return std::nullopt;
    std::vector<double> values;
    values.reserve(grid.size());
    Spectrum401 scratch;
    const Spectrum401& data1nm = s.Read1nm(scratch);
    for (const auto w : grid) {
        const auto v = MeasuredValueAt(s, data1nm, w);
        if (!v || !WithinSingleRange(*v) || !PrintedWithinSingleRange(*v * print.scale, print.mask))
            return std::nullopt;
        values.push_back(*v);
    }
    return values;
}

// Whether the row's colorimetry, when the file carries it, is available: computed, and a number in each of
// its fields. The readers pass those fields over, so a value beyond a collection file's range bars no row:
// it is written as its mask prints it, every digit before the decimal separator.
bool ColorimetryHeld(const Specimen& s, const RowPrint& print)
{
    if (!print.withColorimetry)
        return true;
    if (!s.ResultsAvailable)
        return false;
    return std::all_of(print.colorimetry.begin(), print.colorimetry.end(),
                       [&](double Specimen::*value) { return std::isfinite(s.*value); });
}

// The rows a writer can write whole (every column's value measured, and the colorimetry when the file
// carries it), with their values, and the names of those it cannot.
struct WritableRows {
    std::vector<std::pair<const Specimen*, std::vector<double>>> rows;
    std::vector<std::string> leftOut;
};

// A row to be exported and its place among the rows, which names it when it has no name.
struct PlacedRow {
    const Specimen* specimen;
    std::size_t place;
};

WritableRows Writable(const std::vector<PlacedRow>& specimens, const std::vector<std::int64_t>& grid,
                      bool withSpectrum, const RowPrint& print)
{
    WritableRows w;
    for (const auto& [specimen, place] : specimens) {
        const Specimen& s = *specimen;
        auto values =
            withSpectrum ? MeasuredValues(s, grid, print) : std::optional<std::vector<double>>(std::vector<double>{});
        if (!values || !ColorimetryHeld(s, print))
            w.leftOut.push_back(ExportedName(s, place));
        else
            w.rows.emplace_back(&s, std::move(*values));
    }
    return w;
}

// The columns of a file: those of the first row that can be written on its own columns (see Writable) and
// whose columns the format's reader takes back (see `carried`), so that a row before it that cannot is left
// out by name rather than making a file of no spectral column, or cutting the columns of the rows after
// it. A row of one column gives the file its columns only when no row has more: one wavelength would cut
// every spectrum after it to that one value. None when no row is such a row.
std::vector<std::int64_t> FileGrid(const std::vector<PlacedRow>& rows,
                                   std::vector<std::int64_t> (*gridOf)(const Specimen&),
                                   bool (*carried)(const std::vector<std::int64_t>&), const RowPrint& print)
{
    std::vector<std::int64_t> single;
    for (const auto& row : rows) {
        const Specimen& s = *row.specimen;
        std::vector<std::int64_t> grid = gridOf(s);
        if (!carried(grid) || !MeasuredValues(s, grid, print) || !ColorimetryHeld(s, print))
            continue;
        if (grid.size() > 1)
            return grid;
        if (single.empty())
            single = std::move(grid);
    }
    return single;
}

bool AnyColumn(const std::vector<std::int64_t>& grid) { return !grid.empty(); }

// The reflective specimens of the rows, in row order: the only ones the chart formats hold.
std::vector<PlacedRow> ReflectiveRows(ExportRows rows)
{
    std::vector<PlacedRow> reflective;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i] && rows[i]->Type == SpectrumType::Reflective)
            reflective.push_back({rows[i].get(), i});
    return reflective;
}

} // namespace

std::optional<double> MeasuredValueAt(const Specimen& s, std::int64_t wavelength)
{
    Spectrum401 scratch;
    return MeasuredValueAt(s, s.Read1nm(scratch), wavelength);
}

std::optional<double> MeasuredValueAt(const Specimen& s, const Spectrum401& data1nm, std::int64_t wavelength)
{
    if (s.Data1nmAvailable && wavelength >= s.DataVStart && wavelength <= s.DataVEnd && wavelength >= kGridStart &&
        wavelength <= kGridEnd)
        return data1nm[static_cast<std::size_t>(wavelength - kGridStart)];
    // A spectrum of one value holds it at its one wavelength, whatever step it was given.
    if (s.DataOriginal.size() == 1 && s.NumData == 1)
        return wavelength == s.DataStart ? std::optional<double>(s.DataOriginal[0]) : std::nullopt;
    if (s.DataInc <= 0 || wavelength < s.DataStart || (wavelength - s.DataStart) % s.DataInc != 0)
        return std::nullopt;
    const auto k = static_cast<std::size_t>((wavelength - s.DataStart) / s.DataInc);
    if (k >= s.DataOriginal.size() || static_cast<std::int64_t>(k) >= s.NumData)
        return std::nullopt;
    return s.DataOriginal[k];
}

std::string ExportedName(const Specimen& s, std::size_t index)
{
    if (!s.Id1.empty())
        return s.Id1;
    std::string place(1, '#');
    place += std::to_string(index + 1);
    return place;
}

std::string NamedSpecimens(std::string_view message, const std::vector<std::string>& names)
{
    // At most 20 names, and no more of them than a message box shows on the smallest screen beside the rest of
    // its message: past the first, a name that would take the names beyond 1,000 bytes is counted, not named.
    constexpr std::size_t kNamed = 20;
    constexpr std::size_t kNamedBytes = 1000;
    std::string text(message);
    std::size_t named = 0;
    std::size_t bytes = 0;
    for (; named < names.size() && named < kNamed; ++named) {
        if (named > 0 && bytes + names[named].size() > kNamedBytes)
            break;
        bytes += names[named].size();
        if (named > 0)
            text += ", ";
        text += names[named];
    }
    if (names.size() > named) {
        text += " and ";
        text += std::to_string(names.size() - named);
        text += " more";
    }
    text += '.';
    return text;
}

CalendarDate TodayDate()
{
    const QDate d = QDate::currentDate();
    return {d.year(), d.month(), d.day()};
}

ExportText WriteCGATS17Text(const CollectionDocument& document, ExportRows rows, const CGATS17ExportOptions& o)
{
    ExportText result;
    std::vector<PlacedRow> counted;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i] && (rows[i]->Type == SpectrumType::Reflective || rows[i]->Type == SpectrumType::Transmissive))
            counted.push_back({rows[i].get(), i});
    if (counted.empty()) {
        result.message = std::string(kCgats17NothingToExport);
        return result;
    }
    // One grid for the format and every row, so each row holds exactly the pairs the format names.
    std::vector<std::int64_t> grid;
    RowPrint print;
    print.scale = o.decimalData ? 1.0 : 100.0;
    print.mask = o.decimalData ? kCgats17DecimalMask : kCgats17PercentMask;
    print.withColorimetry = o.withXYZ || o.withxyY || o.withLab || o.withLCHab || o.withLabCh;
    const auto checked = [&](bool on, std::initializer_list<double Specimen::*> fields) {
        if (on)
            print.colorimetry.insert(print.colorimetry.end(), fields);
    };
    using S = Specimen;
    checked(o.withXYZ, {&S::Xt, &S::Yt, &S::Zt});
    checked(o.withxyY, {&S::xc, &S::yc, &S::Yt});
    checked(o.withLab, {&S::Lstar, &S::astar, &S::bstar});
    checked(o.withLCHab, {&S::Lstar, &S::Cstarab, &S::hab});
    checked(o.withLabCh, {&S::Lstar, &S::astar, &S::bstar, &S::Cstarab, &S::hab});
    if (o.withSpectrum)
        grid = FileGrid(counted, SampledGrid, AnyColumn, print);
    // A row is written whole or not at all: a made-up value in a column would pass for a measured one.
    const WritableRows writable = Writable(counted, grid, o.withSpectrum, print);
    if (writable.rows.empty()) {
        result.message = NamedSpecimens(kExportAllLeftOut, writable.leftOut);
        return result;
    }
    // The header's instrument is read back as every row's: it is the first row written.
    const Specimen& first = *writable.rows.front().first;

    std::string out;
    out += "CGATS.17";
    out += kCRLF;
    KeywordLine(out, "ORIGINATOR", o.panel.originator);
    if (!o.panel.description.empty())
        KeywordLine(out, "FILE_DESCRIPTOR", o.panel.description);
    KeywordLine(out, "CREATED", o.panel.created.empty() ? IsoDate(o.today) : o.panel.created);
    if (!o.panel.manufacturer.empty())
        KeywordLine(out, "MANUFACTURER", o.panel.manufacturer);
    if (!o.panel.prodDate.empty())
        KeywordLine(out, "PROD_DATE", o.panel.prodDate);
    KeywordLine(out, "INSTRUMENTATION", first.Instrument);
    KeywordLine(out, "MEASUREMENT_GEOMETRY", first.Geometry);
    KeywordLine(out, "MEASUREMENT_SOURCE", first.InstrIlluminant);
    WeightingLines(out, document.viewing());

    std::string names = "SAMPLE_ID\t";
    std::size_t fields = 1;
    const auto group = [&](bool on, std::initializer_list<std::string_view> list) {
        if (!on)
            return;
        for (auto n : list) {
            names += n;
            names += '\t';
            ++fields;
        }
    };
    group(o.withXYZ, {"XYZ_X", "XYZ_Y", "XYZ_Z"});
    group(o.withxyY, {"XYY_X", "XYY_Y", "XYY_CAPY"});
    group(o.withLab, {"LAB_L", "LAB_A", "LAB_B"});
    group(o.withLCHab, {"LAB_L", "LAB_C", "LAB_H"});
    group(o.withLabCh, {"LAB_L", "LAB_A", "LAB_B", "LAB_C", "LAB_H"});
    for (std::size_t i = 0; i < grid.size(); ++i)
        names += o.decimalData ? "SPECTRAL_NM\tSPECTRAL_DEC\t" : "SPECTRAL_NM\tSPECTRAL_PCT\t";
    fields += 2 * grid.size();
    DataFormat(out, fields, names, writable.rows.size());
    for (const auto& [s, spectrum] : writable.rows) {
        out += Quoted(s->Id1);
        out += '\t';
        const auto values = [&](bool on, std::initializer_list<std::pair<double, std::string_view>> list) {
            if (!on)
                return;
            for (const auto& [v, mask] : list) {
                out += Num(v, mask);
                out += '\t';
            }
        };
        values(o.withXYZ, {{s->Xt, "#0.00"}, {s->Yt, "#0.00"}, {s->Zt, "#0.00"}});
        values(o.withxyY, {{s->xc, "0.00000"}, {s->yc, "0.00000"}, {s->Yt, "#0.00"}});
        values(o.withLab, {{s->Lstar, "#0.00"}, {s->astar, "-#0.00"}, {s->bstar, "-#0.00"}});
        values(o.withLCHab, {{s->Lstar, "#0.00"}, {s->Cstarab, "#0.00"}, {s->hab, "#0.00"}});
        values(o.withLabCh, {{s->Lstar, "#0.00"},
                             {s->astar, "-#0.00"},
                             {s->bstar, "-#0.00"},
                             {s->Cstarab, "#0.00"},
                             {s->hab, "#0.00"}});
        for (std::size_t i = 0; i < grid.size(); ++i) {
            out += Num(static_cast<double>(grid[i]), "###");
            out += '\t';
            const double v = spectrum[i];
            out += Num(v * print.scale, print.mask);
            out += '\t';
        }
        out += kCRLF;
    }
    ExportText text = Closed(std::move(out), {"END_DATA"});
    if (!writable.leftOut.empty())
        text.notice = NamedSpecimens(kExportLeftOut, writable.leftOut);
    return text;
}

namespace {

// Chart patch names: a letter per run of rowLength patches (A, B, ... and on through the character table),
// numbered from 1 within the run; one run when the row length is 0.
std::string PatchName(std::int64_t runningNumber, std::int64_t rowLength)
{
    const std::int64_t position = rowLength == 0 ? runningNumber - 1 : (runningNumber - 1) % rowLength;
    const std::int64_t group = rowLength == 0 ? 1 : (runningNumber - 1) / rowLength + 1;
    // Codes from 65 ("A") up to 126 ("~") stay printable ASCII; beyond them the group is written as a number.
    std::string name = group <= 62 ? std::string(1, static_cast<char>(64 + group)) : std::to_string(group) + "-";
    return name + std::to_string(position + 1);
}

} // namespace

ExportText WriteXRiteCGATSText(const CollectionDocument& document, ExportRows rows, const XRiteExportOptions& o)
{
    const std::vector<PlacedRow> reflective = ReflectiveRows(rows);
    if (reflective.empty())
        return {};
    const CollectionViewing& viewing = document.viewing();
    RowPrint print;
    print.withColorimetry = true;
    print.colorimetry = {&Specimen::Lstar, &Specimen::astar, &Specimen::bstar};
    const std::vector<std::int64_t> grid = FileGrid(reflective, TenNanometreGrid, AnyColumn, print);
    // Every patch carries L*a*b*. A chart that lost a patch would put the others in the wrong places, so it
    // is refused; a list of spots leaves such a specimen out.
    const WritableRows writable = Writable(reflective, grid, true, print);
    if (!writable.leftOut.empty() && (o.chart || writable.rows.empty())) {
        ExportText refused;
        refused.message = NamedSpecimens(o.chart ? kExportChartLeftOut : kExportAllLeftOut, writable.leftOut);
        return refused;
    }
    // The header's instrument is read back as every row's: it is the first row written.
    const Specimen& first = *writable.rows.front().first;

    // The patches per chart row; no division when the column count is 0 (spots).
    std::int64_t rowLength = 0;
    if (o.numColumns != 0)
        rowLength = std::llabs(o.numPatches / o.numColumns);

    std::string out;
    out += "CGATS.17";
    out += kCRLF;
    KeywordLine(out, "ORIGINATOR", "Kelvandrite 5");
    out += "LGOROWLENGTH\t" + (o.chart ? std::to_string(rowLength) : std::string("1")) + std::string(kCRLF);
    KeywordLine(out, "CREATED", o.created.empty() ? IsoDate(o.today) : o.created);
    KeywordLine(out, "INSTRUMENTATION", first.Instrument);
    KeywordLine(out, "MEASUREMENT_SOURCE", "WhiteBase=Absolute Filter=No");
    const auto illuminant = IlluminantName(viewing.illuminant);
    if (illuminant)
        KeywordLine(out, "ILLUMINATION_NAME", *illuminant);
    KeywordLine(out, "OBSERVER_ANGLE", viewing.observer == 1 ? "10" : "2");
    WeightingLines(out, viewing);
    out += "KEYWORD\t\"SAMPLE_NAME\"";
    out += kCRLF;
    std::string names = "SAMPLE_ID\tSAMPLE_NAME\tLAB_L\tLAB_A\tLAB_B";
    for (const auto w : grid)
        names += "\tSPECTRAL_NM" + Num(static_cast<double>(w), "###");
    DataFormat(out, 5 + grid.size(), names, writable.rows.size());
    std::int64_t running = 1;
    for (const auto& [s, spectrum] : writable.rows) {
        out += std::to_string(running);
        out += '\t';
        out += PatchName(running, rowLength);
        for (const double v : {s->Lstar, s->astar, s->bstar}) {
            out += '\t';
            out += Num(v, "-0.000");
        }
        for (const double v : spectrum) {
            out += '\t';
            out += Num(v, "0.000000");
        }
        out += kCRLF;
        ++running;
    }
    ExportText text = Closed(std::move(out), {"END_DATA"});
    if (!writable.leftOut.empty())
        text.notice = NamedSpecimens(kExportLeftOut, writable.leftOut);
    return text;
}

ExportText WriteMeasureToolText(ExportRows rows, const MeasureToolExportOptions& o)
{
    const std::vector<PlacedRow> reflective = ReflectiveRows(rows);
    if (reflective.empty())
        return {};
    // The MeasureTool reader takes a file by its 560-nm column, and its step from the first two columns.
    const auto measureToolColumns = [](const std::vector<std::int64_t>& grid) {
        return grid.size() >= 2 && std::find(grid.begin(), grid.end(), 560) != grid.end();
    };
    const RowPrint print;
    const std::vector<std::int64_t> grid = FileGrid(reflective, TenNanometreGrid, measureToolColumns, print);
    const WritableRows writable = Writable(reflective, grid, true, print);
    if (writable.rows.empty()) {
        ExportText refused;
        refused.message = NamedSpecimens(kExportAllLeftOut, writable.leftOut);
        return refused;
    }
    // The header's instrument is read back as every row's: it is the first row written.
    const Specimen& first = *writable.rows.front().first;

    std::string out;
    out += "LGOROWLENGTH\t1";
    out += kCRLF;
    KeywordLine(out, "Measurement_mode", "patch");
    KeywordLine(out, "CREATED",
                std::to_string(o.today.month) + "/" + std::to_string(o.today.day) + "/" + std::to_string(o.today.year));
    KeywordLine(out, "INSTRUMENTATION", first.Instrument);
    KeywordLine(out, "MEASUREMENT_SOURCE", "WhiteBase=Absolute Filter=No");
    KeywordLine(out, "ILLUMINATION_NAME", "D50");
    KeywordLine(out, "OBSERVER_ANGLE", "2");
    KeywordLine(out, "KEYWORD", "SampleID");
    KeywordLine(out, "KEYWORD", "SAMPLE_NAME");
    std::string names = "SampleID\tSAMPLE_NAME";
    for (const auto w : grid)
        names += "\tnm" + Num(static_cast<double>(w), "###");
    DataFormat(out, grid.size() + 2, names, writable.rows.size());
    std::size_t running = 1;
    for (const auto& [s, spectrum] : writable.rows) {
        out += std::to_string(running++);
        out += '\t';
        out += Quoted(s->Id1);
        for (const double v : spectrum) {
            out += '\t';
            out += Num(v, "0.000000");
        }
        out += kCRLF;
    }
    ExportText text = Closed(std::move(out), {"END_DATA"});
    if (!writable.leftOut.empty())
        text.notice = NamedSpecimens(kExportLeftOut, writable.leftOut);
    return text;
}

ExportText WriteInCameraIlluminantText(ExportRows rows)
{
    ExportText result;
    const Specimen* light = nullptr;
    for (const auto& s : rows)
        if (s && s->Type == SpectrumType::EmissiveLight) {
            light = s.get();
            break;
        }
    if (!light)
        return result;

    std::string out;
    out += "BEGIN_RECORD";
    out += kCRLF;
    KeywordLine(out, "SPECIMEN_ID1", light->Id1);
    const std::size_t n = light->DataOriginal.size();
    DataFormat(out, std::nullopt, "SPECTRAL_NM\tSPECTRAL_RM", n);
    std::int64_t w = light->DataStart;
    for (std::size_t k = 0; k < n; ++k) {
        out += Num(static_cast<double>(w), "000");
        out += '\t';
        out += Num(light->DataOriginal[k], "0.000000E+");
        out += kCRLF;
        w += light->DataInc;
    }
    return Closed(std::move(out), {"END_DATA", "END_RECORD"});
}

std::optional<std::string> SaveExportText(const QString& path, std::string_view bytes)
{
    if (const auto reason = WriteFileSafely(path, bytes))
        return std::string(kExportFileError) + " \"" + QFileInfo(path).fileName().toStdString() +
               "\": " + reason->toStdString();
    return std::nullopt;
}

} // namespace kv
