#include "model/SpecimenColumns.h"

#include "base/FormatMask.h"
#include "base/NumberParse.h"
#include "base/TextLines.h"
#include "model/ParallelMap.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numeric>

namespace kv {
namespace {

constexpr std::array<std::string_view, kColumnItemCount> kColumnItems{
    "ID2", "ID3", "Material", "Manuf.", "Model", "Prod. Date", "Ser. Num.", "Orig.", "Creat. Date", "Surface",
    "Instr.", "Type", "Geom.", "Aper.", "Filter", "X", "Y", "Z", "x", "y", "\xE2\x88\x91", "L*", "a*", "b*",
    "C*(ab)", "h(ab)", "u*", "v*", "C*(uv)", "h(uv)", "s", "CIECAM02 J", "CIECAM02 C", "CIECAM02 h",
    "CIECAM02 a", "CIECAM02 b", "nm", "pe", "u'", "v'", "R", "G", "B", "SNI", "Photo.", "CCT", "V", "ISO1",
    "ISO2", "A:R/C", "A:G/M", "A:B/Y", "E:R/C", "E:G/M", "E:B/Y", "I:R/C", "I:G/M", "I:B/Y", "M:R/C",
    "M:G/M", "M:B/Y", "T:R/C", "T:G/M", "T:B/Y"};

struct TextColumn {
    std::string_view heading;
    std::string Specimen::* member;
};

constexpr TextColumn kTextColumns[] = {
    {"ID2", &Specimen::Id2},
    {"ID3", &Specimen::Id3},
    {"Material", &Specimen::Material},
    {"Manuf.", &Specimen::Manufacturer},
    {"Model", &Specimen::Model},
    {"Prod. Date", &Specimen::ProductionDate},
    {"Ser. Num.", &Specimen::SerialNumber},
    {"Orig.", &Specimen::Originator},
    {"Creat. Date", &Specimen::AcquireDate},
    {"Surface", &Specimen::Surface},
    {"Instr.", &Specimen::Instrument},
    {"Geom.", &Specimen::Geometry},
    {"Aper.", &Specimen::Aperture},
    {"Filter", &Specimen::Filter},
};

// For which kinds of spectrum a numeric column shows its value; the others get an empty cell.
enum class Shown {
    Always,      // every kind
    Colorimetric, // reflective and transmissive always, light sources and monitors only while relative
    Reflective,  // densities of reflective specimens
    Transmissive,
    Surfaces,    // reflective and transmissive
};

struct NumberColumn {
    std::string_view heading; // the heading key: "xc" and "yc" stand for the list headings "x" and "y"
    double Specimen::* member;
    std::string_view mask;
    Shown shown;
};

constexpr NumberColumn kNumberColumns[] = {
    {"X", &Specimen::Xt, "#0.00", Shown::Always},
    {"Y", &Specimen::Yt, "#0.00", Shown::Always},
    {"Z", &Specimen::Zt, "#0.00", Shown::Always},
    {"xc", &Specimen::xc, "#0.00000", Shown::Always},
    {"yc", &Specimen::yc, "#0.00000", Shown::Always},
    {"\xE2\x88\x91", &Specimen::SumSpectrum, "#0.00", Shown::Always},
    {"L*", &Specimen::Lstar, "#0.00", Shown::Colorimetric},
    {"a*", &Specimen::astar, "-#0.00", Shown::Colorimetric},
    {"b*", &Specimen::bstar, "-#0.00", Shown::Colorimetric},
    {"C*(ab)", &Specimen::Cstarab, "#0.00", Shown::Colorimetric},
    {"h(ab)", &Specimen::hab, "#0.00", Shown::Colorimetric},
    {"u*", &Specimen::ustar, "-#0.00", Shown::Colorimetric},
    {"v*", &Specimen::vstar, "-#0.00", Shown::Colorimetric},
    {"C*(uv)", &Specimen::Cstaruv, "#0.00", Shown::Colorimetric},
    {"h(uv)", &Specimen::huv, "#0.00", Shown::Colorimetric},
    {"s", &Specimen::suv, "#0.00", Shown::Colorimetric},
    {"CIECAM02 J", &Specimen::JCAM02, "#0.00", Shown::Colorimetric},
    {"CIECAM02 C", &Specimen::CCAM02, "#0.00", Shown::Colorimetric},
    {"CIECAM02 H", &Specimen::HCAM02, "#0.00", Shown::Colorimetric},
    {"CIECAM02 a", &Specimen::aCAM02, "#0.00", Shown::Colorimetric},
    {"CIECAM02 b", &Specimen::bCAM02, "#0.00", Shown::Colorimetric},
    {"nm", &Specimen::domwave, "-#0.0", Shown::Always},
    {"pe", &Specimen::pe, "#0.0", Shown::Always},
    {"u'", &Specimen::uprime, "-#0.00000", Shown::Colorimetric},
    {"v'", &Specimen::vprime, "-#0.00000", Shown::Colorimetric},
    {"SNI", &Specimen::SNI, "-#0.00", Shown::Always},
    {"CCT", &Specimen::CCT, "#0", Shown::Always},
    {"V", &Specimen::Vdens, "-#0.000", Shown::Surfaces},
    {"ISO1", &Specimen::ISO1dens, "-#0.000", Shown::Reflective},
    {"ISO2", &Specimen::ISO2dens, "-#0.000", Shown::Reflective},
    {"A:R/C", &Specimen::AdensR, "-#0.000", Shown::Surfaces},
    {"A:G/M", &Specimen::AdensG, "-#0.000", Shown::Surfaces},
    {"A:B/Y", &Specimen::AdensB, "-#0.000", Shown::Surfaces},
    {"E:R/C", &Specimen::EdensR, "-#0.000", Shown::Reflective},
    {"E:G/M", &Specimen::EdensG, "-#0.000", Shown::Reflective},
    {"E:B/Y", &Specimen::EdensB, "-#0.000", Shown::Reflective},
    {"I:R/C", &Specimen::IdensR, "-#0.000", Shown::Reflective},
    {"I:G/M", &Specimen::IdensG, "-#0.000", Shown::Reflective},
    {"I:B/Y", &Specimen::IdensB, "-#0.000", Shown::Reflective},
    {"M:R/C", &Specimen::MdensR, "-#0.000", Shown::Transmissive},
    {"M:G/M", &Specimen::MdensG, "-#0.000", Shown::Transmissive},
    {"M:B/Y", &Specimen::MdensB, "-#0.000", Shown::Transmissive},
    {"T:R/C", &Specimen::TdensR, "-#0.000", Shown::Reflective},
    {"T:G/M", &Specimen::TdensG, "-#0.000", Shown::Reflective},
    {"T:B/Y", &Specimen::TdensB, "-#0.000", Shown::Reflective},
};

bool IsShown(Shown shown, SpectrumType type, bool relative)
{
    const bool emissive = type == SpectrumType::EmissiveLight || type == SpectrumType::EmissiveMonitor;
    const bool reflective = type == SpectrumType::Reflective;
    const bool transmissive = type == SpectrumType::Transmissive;
    switch (shown) {
    case Shown::Always:
        return true;
    case Shown::Colorimetric:
        return reflective || transmissive || (emissive && relative);
    case Shown::Reflective:
        return reflective;
    case Shown::Transmissive:
        return transmissive;
    case Shown::Surfaces:
        return reflective || transmissive;
    }
    return false;
}

std::optional<std::string_view> TypeWord(SpectrumType type)
{
    switch (type) {
    case SpectrumType::EmissiveLight:
        return "Light";
    case SpectrumType::EmissiveMonitor:
        return "Monitor";
    case SpectrumType::Observer:
        return "Observer";
    case SpectrumType::Reflective:
        return "Reflective";
    case SpectrumType::Transmissive:
        return "Transmissive";
    default:
        return std::nullopt;
    }
}

std::string ChannelText(const Specimen& s, int shift)
{
    const int channel = static_cast<int>((s.SpecColor.value >> shift) & 0xFFu);
    // A channel of 0 is written as the digit, not as an empty cell.
    std::string text = FormatMask(channel, "##0");
    if (s.RGBClipped)
        text += kClippedMark;
    return text;
}

bool ParseSpecialNumber(std::string_view text, double& value)
{
    if (EqualsIgnoreCase(text, "Inf") || EqualsIgnoreCase(text, "+Inf")) {
        value = std::numeric_limits<double>::infinity();
        return true;
    }
    if (EqualsIgnoreCase(text, "-Inf")) {
        value = -std::numeric_limits<double>::infinity();
        return true;
    }
    return false;
}

} // namespace

std::span<const std::string_view> ColumnItems() { return kColumnItems; }

bool ColumnItemSortsNumerically(std::size_t itemIndex) { return itemIndex >= kFirstNumericColumnItem; }

std::string ColumnWidthsText(int valueColumns)
{
    std::string text = "22,";
    for (int i = 0; i <= std::clamp(valueColumns, 0, kMaxValueColumns); ++i)
        text += "*,";
    return text + "0";
}

std::optional<std::string> ColumnCellText(std::string_view heading, const Specimen& s, const ColumnContext& context)
{
    // Exactly "x" and "y" are the chromaticity coordinates; the match below ignores letter case.
    const std::string_view key = heading == "x" ? "xc" : heading == "y" ? "yc" : heading;

    for (const auto& column : kTextColumns)
        if (EqualsIgnoreCase(key, column.heading))
            return s.*column.member;
    if (EqualsIgnoreCase(key, "Type")) {
        const auto word = TypeWord(s.Type);
        return word ? std::optional<std::string>(std::string(*word)) : std::nullopt;
    }
    // A specimen the last computation could not compute (a step the grid cannot take, no reference) has
    // no values: its computed cells stay empty rather than show the zeros or stale values it holds.
    const bool computed = s.ResultsAvailable;
    const auto number = [&context, computed](double value, std::string_view mask) {
        return computed && std::isfinite(value) ? FormatMask(value, mask, context.decimalChar) : std::string();
    };
    const bool channel = EqualsIgnoreCase(key, "R") || EqualsIgnoreCase(key, "G") || EqualsIgnoreCase(key, "B");
    if (channel && !ColourAvailable(s))
        return std::string();
    if (EqualsIgnoreCase(key, "R"))
        return ChannelText(s, 16);
    if (EqualsIgnoreCase(key, "G"))
        return ChannelText(s, 8);
    if (EqualsIgnoreCase(key, "B"))
        return ChannelText(s, 0);
    if (EqualsIgnoreCase(key, "Photo.")) {
        if (context.lightUnits == 0)
            return number(s.Photometric, "#0.0");
        if (context.lightUnits == 1)
            return number(s.Radiometric, "#0.000");
        return std::nullopt;
    }
    for (const auto& column : kNumberColumns) {
        if (!EqualsIgnoreCase(key, column.heading))
            continue;
        if (!IsShown(column.shown, s.Type, context.relative))
            return std::string();
        return number(s.*column.member, column.mask);
    }
    return std::nullopt;
}

void FillValueCells(std::span<const std::string> headings, const Specimen& specimen, const ColumnContext& context,
                    std::vector<std::string>& cells)
{
    if (cells.size() < headings.size())
        cells.resize(headings.size());
    for (std::size_t i = 0; i < headings.size(); ++i)
        if (auto text = ColumnCellText(headings[i], specimen, context))
            cells[i] = std::move(*text);
}

CellSortKey MakeCellSortKey(std::string_view cell, bool numeric, char decimalChar)
{
    CellSortKey key;
    if (numeric) {
        std::string_view text = TrimBlanks(cell);
        if (text.size() >= kClippedMark.size() && text.substr(text.size() - kClippedMark.size()) == kClippedMark)
            text = TrimBlanks(text.substr(0, text.size() - kClippedMark.size()));
        double value = 0.0;
        if (ParseSpecialNumber(text, value) || IsNumeric(text, decimalChar)) {
            if (value == 0.0 && !std::isinf(value))
                value = ParseNumber(text, decimalChar);
            if (std::isnan(value)) {
                key.rank = 1;
                return key;
            }
            key.rank = 0;
            key.number = value;
            return key;
        }
        if (EqualsIgnoreCase(text, "NaN")) {
            key.rank = 1;
            return key;
        }
    }
    key.rank = 2;
    key.folded = ToLowerAscii(cell);
    return key;
}

bool CellSortLess(const CellSortKey& a, const CellSortKey& b)
{
    if (a.rank != b.rank)
        return a.rank < b.rank;
    switch (a.rank) {
    case 0:
        return a.number < b.number; // never NaN here, so < is a strict weak ordering
    case 1:
        return false;
    default:
        return a.folded < b.folded;
    }
}

std::vector<std::size_t> SortedRowOrder(std::span<const std::string> cells, bool numeric, bool descending,
                                        char decimalChar)
{
    std::vector<CellSortKey> keys;
    keys.reserve(cells.size());
    for (const auto& cell : cells)
        keys.push_back(MakeCellSortKey(cell, numeric, decimalChar));
    return SortedKeyOrder(keys, descending);
}

std::vector<std::size_t> SortedKeyOrder(std::span<const CellSortKey> keys, bool descending)
{
    const auto before = [keys, descending](std::size_t a, std::size_t b) {
        return descending ? CellSortLess(keys[b], keys[a]) : CellSortLess(keys[a], keys[b]);
    };
    const std::size_t n = keys.size();
    std::vector<std::size_t> order(n);
    std::iota(order.begin(), order.end(), std::size_t{0});
    // A list sorted again by the same column, or by one whose cells are all alike, keeps its order.
    bool inOrder = true;
    for (std::size_t i = 1; i < n && inOrder; ++i)
        inOrder = !before(i, i - 1);
    if (inOrder)
        return order;
    // A stable sort's result is the one order in which equivalent keys keep theirs, so parts sorted
    // apart and merged left part first give exactly what one sort over the whole gives.
    constexpr std::size_t kParts = 16;
    constexpr std::size_t kFewestToSplit = 20000;
    if (n < kFewestToSplit) {
        std::stable_sort(order.begin(), order.end(), before);
        return order;
    }
    std::array<std::size_t, kParts + 1> bounds{};
    for (std::size_t k = 0; k <= kParts; ++k)
        bounds[k] = n * k / kParts;
    const auto at = [](std::vector<std::size_t>& v, std::size_t i) { return v.begin() + static_cast<std::ptrdiff_t>(i); };
    ParallelFor(kParts, [&](std::size_t k) { std::stable_sort(at(order, bounds[k]), at(order, bounds[k + 1]), before); });
    std::vector<std::size_t> merged(n);
    for (std::size_t width = 1; width < kParts; width *= 2) {
        for (std::size_t k = 0; k < kParts; k += 2 * width) {
            const std::size_t first = bounds[k], middle = bounds[std::min(k + width, kParts)],
                              last = bounds[std::min(k + 2 * width, kParts)];
            std::merge(at(order, first), at(order, middle), at(order, middle), at(order, last), at(merged, first),
                       before);
        }
        order.swap(merged);
    }
    return order;
}

TransposeResult TransposeRows(const TransposeRequest& request, std::span<const TransposeRow> rows)
{
    TransposeResult result;
    if (request.listSorted)
        result.messages.emplace_back("Error: The list must be unsorted before it can be transposed. Transposition aborted.");

    const std::int64_t h = ParseInteger(request.columnsText, request.decimalChar);
    const std::int64_t v = ParseInteger(request.rowsText, request.decimalChar);
    if (h <= 0 || v <= 0)
        result.messages.emplace_back(
            "Error: The horizontal and vertical patch counts must both be greater than zero. Transposition aborted.");
    std::int64_t total = 0; // stays 0, no block to check, unless both counts are positive
    if (h > 0 && v > 0 && __builtin_mul_overflow(h, v, &total))
        total = std::numeric_limits<std::int64_t>::max();
    const auto count = static_cast<std::int64_t>(rows.size());
    constexpr std::string_view kCountMessage = "Error: The total selected specimens must equal the total number of "
                                               "horizontal and vertical patches. Transposition aborted.";

    std::size_t first = 0;
    if (request.selectedOnly) {
        const auto firstSelected = std::find_if(rows.begin(), rows.end(), [](const TransposeRow& r) { return r.selected; });
        const auto selected = std::count_if(rows.begin(), rows.end(), [](const TransposeRow& r) { return r.selected; });
        if (total > 0 && selected != total)
            result.messages.emplace_back(kCountMessage);
        if (firstSelected != rows.end()) {
            first = static_cast<std::size_t>(firstSelected - rows.begin());
            for (auto it = firstSelected; it != rows.end(); ++it) {
                if (it->selected && it->type != firstSelected->type) {
                    result.messages.emplace_back(
                        "Error: The selected specimens must all be the same type. Transposition aborted.");
                    break;
                }
            }
            const std::int64_t blockEnd = total > 0 ? std::min<std::int64_t>(static_cast<std::int64_t>(first) + total, count)
                                                    : static_cast<std::int64_t>(first);
            for (std::int64_t r = static_cast<std::int64_t>(first); r < blockEnd; ++r) {
                if (!rows[static_cast<std::size_t>(r)].selected) {
                    result.messages.emplace_back(
                        "Error: The specimens to transpose must be contiguous. Transposition aborted.");
                    break;
                }
            }
        }
    } else if (total > 0 && count != total) {
        result.messages.emplace_back(kCountMessage);
    }
    if (!result.ok())
        return result;
    // Every check passed, so the block of h * v rows from `first` lies inside the list.

    result.order.resize(rows.size());
    for (std::size_t r = 0; r < rows.size(); ++r)
        result.order[r] = rows[r].specimenIndex;
    std::size_t p = first;
    const auto H = static_cast<std::size_t>(h);
    const auto V = static_cast<std::size_t>(v);
    if (request.horizontalToVertical) {
        for (std::size_t c = 0; c < H; ++c)
            for (std::size_t r = 0; r < V; ++r)
                result.order[p++] = rows[first + r * H + c].specimenIndex;
    } else {
        for (std::size_t r = 0; r < V; ++r)
            for (std::size_t c = 0; c < H; ++c)
                result.order[p++] = rows[first + c * V + r].specimenIndex;
    }
    return result;
}

} // namespace kv
