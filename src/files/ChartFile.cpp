#include "files/ChartFile.h"

#include "base/NumberParse.h"
#include "base/TextLines.h"
#include "files/SafeRead.h"
#include "files/SafeWrite.h"

#include <QFileInfo>

#include <algorithm>
#include <array>
#include <cmath>

namespace kv {

namespace {

// The text between the first and the second double quote (to the end with one quote, empty with none).
std::string_view QuotedValue(std::string_view line, std::size_t from = 0)
{
    const std::size_t open = line.find('"', from);
    if (open == std::string_view::npos)
        return {};
    const std::size_t close = line.find('"', open + 1);
    return close == std::string_view::npos ? line.substr(open + 1) : line.substr(open + 1, close - open - 1);
}

// The TAB-separated field at position (1-based); empty when the line has fewer fields.
std::string_view TabField(std::string_view line, int position)
{
    std::size_t start = 0;
    for (int k = 1; k < position; ++k) {
        const std::size_t tab = line.find('\t', start);
        if (tab == std::string_view::npos)
            return {};
        start = tab + 1;
    }
    const std::size_t end = line.find('\t', start);
    return end == std::string_view::npos ? line.substr(start) : line.substr(start, end - start);
}

std::string_view Keyword(std::string_view line)
{
    return line.substr(0, line.find('\t'));
}

std::string_view TypeWord(ChartType type)
{
    switch (type) {
    case ChartType::Reflective: return "REFLECTIVE";
    case ChartType::Transmissive: return "TRANSMISSIVE";
    case ChartType::EmissiveMonitor: return "EMISSIVE_MONITOR";
    }
    return {};
}

std::string_view WrongTypeMessage(ChartType type)
{
    switch (type) {
    case ChartType::Reflective: return kChartNotReflective;
    case ChartType::Transmissive: return kChartNotTransmissive;
    case ChartType::EmissiveMonitor: return kChartNotMonitor;
    }
    return {};
}

// A field in double quotes: what lies between its opening quote and the next one, which must end it.
std::optional<std::string_view> QuotedField(std::string_view field)
{
    field = TrimBlanks(field);
    if (field.size() < 2 || field.front() != '"' || field.find('"', 1) != field.size() - 1)
        return std::nullopt;
    return field.substr(1, field.size() - 2);
}

struct RowShape {
    int fields;            // the fields a row of the type holds
    int quoted;            // of them, the first ones in double quotes
    const char* const* names;
};

RowShape ShapeOf(ChartType type)
{
    static const char* const reflective[] = {"ID", "SURFACE", "PATCH_LEFT", "PATCH_TOP", "PATCH_WIDTH", "PATCH_HEIGHT"};
    static const char* const transmissive[] = {"ID", "PATCH_LEFT", "PATCH_TOP", "PATCH_WIDTH", "PATCH_HEIGHT"};
    static const char* const monitor[] = {"ID", "RGB_R", "RGB_G", "RGB_B"};
    switch (type) {
    case ChartType::Reflective: return {6, 2, reflective};
    case ChartType::Transmissive: return {5, 1, transmissive};
    case ChartType::EmissiveMonitor: return {4, 1, monitor};
    }
    return {0, 0, nullptr};
}

// "line n of the chart file", with the file's name when the reader knows it.
std::string LineOfFile(std::size_t line, std::string_view fileName)
{
    std::string text = "line " + std::to_string(line) + " of the chart file";
    if (!fileName.empty())
        text += " \"" + std::string(fileName) + "\"";
    return text;
}

std::string RowRefusal(std::size_t line, std::string_view fileName, int field, const char* name,
                       std::string_view wanted)
{
    return "Error, " + LineOfFile(line, fileName) + " is not a patch: field " + std::to_string(field) + " (" + name +
           ") must hold " + std::string(wanted) + ".";
}

// A monitor patch's channel: a whole number a screen can show. A fraction or a value past the channel's
// range would be shown as some other colour than the file names, so it is no channel at all.
std::optional<std::int64_t> Channel(std::string_view field, char decimalChar)
{
    if (!IsChartNumber(field, decimalChar))
        return std::nullopt;
    const WholeNumberRead channel = ParseWholeNumber(field, decimalChar);
    if (!channel.ok() || channel.value < 0 || channel.value > 255)
        return std::nullopt;
    return channel.value;
}

// One data row into p as a patch of the type; false, with the reason, when it is none.
bool ReadRow(std::string_view row, ChartType type, std::size_t line, std::string_view fileName, char decimalChar,
             ChartFilePatch& p, std::string& refusal)
{
    const RowShape shape = ShapeOf(type);
    std::array<std::string_view, 6> field{};
    std::size_t start = 0;
    int count = 0;
    for (;;) {
        const std::size_t tab = row.find('\t', start);
        const std::string_view f = row.substr(start, tab == std::string_view::npos ? row.npos : tab - start);
        if (count < shape.fields)
            field[static_cast<std::size_t>(count)] = f;
        else if (!TrimBlanks(f).empty()) {
            refusal = "Error, " + LineOfFile(line, fileName) + " is not a patch: it holds more than " +
                      std::to_string(shape.fields) + " fields.";
            return false;
        }
        ++count;
        if (tab == std::string_view::npos)
            break;
        start = tab + 1;
    }
    // Earlier sheet editors wrote an empty position or size cell for a field left blank, which every chart
    // window reads as 0: such a cell is kept empty, as written. A field missing from a cut row is no such cell.
    const bool sheet = type != ChartType::EmissiveMonitor;
    for (int k = 0; k < shape.fields; ++k) {
        const std::string_view f = k < count ? field[static_cast<std::size_t>(k)] : std::string_view();
        const bool blankCell = sheet && k >= shape.quoted && k < count && TrimBlanks(f).empty();
        const bool ok = k < shape.quoted ? QuotedField(f).has_value()
                        : sheet          ? blankCell || IsChartNumber(f, decimalChar)
                                         : Channel(f, decimalChar).has_value();
        if (!ok) {
            refusal = RowRefusal(line, fileName, k + 1, shape.names[k],
                                 k < shape.quoted ? "a text in double quotes"
                                 : sheet          ? "a number"
                                                  : "a whole number from 0 to 255");
            return false;
        }
    }
    p.id = *QuotedField(field[0]);
    const auto text = [&field](std::size_t k) { return TrimBlanks(field[k]); };
    switch (type) {
    case ChartType::Reflective:
        p.surface = *QuotedField(field[1]);
        p.left = text(2);
        p.top = text(3);
        p.width = text(4);
        p.height = text(5);
        break;
    case ChartType::Transmissive:
        p.left = text(1);
        p.top = text(2);
        p.width = text(3);
        p.height = text(4);
        break;
    case ChartType::EmissiveMonitor:
        p.red = *Channel(field[1], decimalChar);
        p.green = *Channel(field[2], decimalChar);
        p.blue = *Channel(field[3], decimalChar);
        break;
    }
    return true;
}

ChartReadResult Refuse(std::string_view message)
{
    ChartReadResult r;
    r.message = std::string(message);
    return r;
}

// A value inside double quotes: a quote would end it early, a TAB or line end would split the record.
std::string Quoted(std::string_view value)
{
    std::string text = FieldText(value);
    for (char& c : text)
        if (c == '"')
            c = '\'';
    return '"' + text + '"';
}

std::string Bare(std::string_view value, char decimalChar)
{
    std::string text = FieldText(value);
    if (decimalChar != '.')
        for (char& c : text)
            if (c == decimalChar)
                c = '.';
    return text;
}

// The sheet's width or height: a number, or nothing for a size the editor's field was left without (its
// field admits a lone decimal point, which is written as it stands and sizes nothing either).
bool IsSheetSize(std::string_view text, char decimalChar)
{
    text = TrimBlanks(text);
    return text.empty() || text == "." || IsChartNumber(text, decimalChar);
}

} // namespace

ChartReadResult ReadChartFile(std::string_view bytes, ChartType expected, char decimalChar, std::string_view fileName)
{
    TextLineReader reader(bytes);
    std::string line;
    if (!reader.readLine(line))
        return Refuse(kChartNotRecognized);
    const std::string first = ToUpperAscii(line);
    if (first != "KELVANDRITE 5 CHART" && first != "KELVANDRITE 3 CHART")
        return Refuse(kChartNotRecognized);
    reader.readLine(line);
    if (ToUpperAscii(QuotedValue(line)) != TypeWord(expected))
        return Refuse(WrongTypeMessage(expected));

    ChartDefinition chart;
    chart.type = expected;
    const bool sheet = expected != ChartType::EmissiveMonitor;
    std::int64_t announced = -1; // the patches the last NUMBER_OF_SETS line announces; -1 none
    while (reader.readLine(line)) {
        const std::string key = ToUpperAscii(Keyword(line));
        if (key == "NUMBER_OF_SETS") {
            const WholeNumberRead n = ParseWholeNumber(TrimBlanks(TabField(line, 2)));
            announced = n.ok() && n.value >= 0 ? n.value : -1;
        } else if (key == "BEGIN_DATA") {
            // A guess from the file's size, never from its count, so storage stays bounded by the bytes.
            if (chart.patches.empty())
                chart.patches.reserve(std::min<std::size_t>(bytes.size() / 32, kMaxChartPatches));
            bool ended = false;
            while (reader.readLine(line)) {
                if (EqualsIgnoreCase(Keyword(line), "END_DATA")) {
                    ended = true;
                    break;
                }
                if (TrimBlanks(line).empty())
                    continue;
                if (chart.patches.size() >= kMaxChartPatches)
                    return Refuse(kChartTooManyPatches);
                std::string refusal;
                if (!ReadRow(line, expected, reader.lineNumber(), fileName, decimalChar, chart.patches.emplace_back(),
                             refusal))
                    return Refuse(refusal);
            }
            // A block may end with the file, as hand-written charts do; but one that ends before the patches
            // its NUMBER_OF_SETS announces was cut short, and would give a chart of fewer patches.
            if (!ended && announced >= 0 && chart.patches.size() < static_cast<std::uint64_t>(announced))
                return Refuse("Error, " + LineOfFile(reader.lineNumber(), fileName) +
                              " ends the file inside its data block, before its END_DATA line.");
        } else if (key == "CHART_NAME") {
            chart.name = std::string(QuotedValue(line));
        } else if (!sheet) {
            continue;
        } else if (key == "CHART_UNITS") {
            // Every size of the chart is in this unit; a word other than the two, such as "mm", is no licence
            // to take inches.
            const std::string unit = ToUpperAscii(QuotedValue(line));
            if (unit != "CM" && unit != "IN")
                return Refuse("Error, " + LineOfFile(reader.lineNumber(), fileName) +
                              " is not a unit: field 2 (CHART_UNITS) must hold \"CM\" or \"IN\" in double quotes.");
            chart.inches = unit == "IN";
        } else if (key == "CHART_WIDTH" || key == "CHART_HEIGHT") {
            const std::string_view size = TabField(line, 2);
            if (!IsSheetSize(size, decimalChar))
                return Refuse("Error, " + LineOfFile(reader.lineNumber(), fileName) + " is not a sheet size: field 2 (" +
                              key + ") must hold a number, or nothing.");
            (key == "CHART_WIDTH" ? chart.width : chart.height) = std::string(size);
        } else if (key == "UL_DESCRIPTION") {
            chart.describeUL = std::string(QuotedValue(line));
        } else if (key == "UR_DESCRIPTION") {
            chart.describeUR = std::string(QuotedValue(line));
        } else if (key == "LL_DESCRIPTION") {
            chart.describeLL = std::string(QuotedValue(line));
        } else if (key == "LR_DESCRIPTION") {
            chart.describeLR = std::string(QuotedValue(line));
        } else if (key == "MANUFACTURER") {
            chart.manufacturer = std::string(QuotedValue(line));
        } else if (key == "MATERIAL") {
            chart.material = std::string(QuotedValue(line));
        }
    }
    if (chart.patches.empty())
        return Refuse(kChartNoPatches);
    ChartReadResult r;
    r.chart = std::move(chart);
    return r;
}

std::string ChartFileText(const ChartDefinition& chart, char decimalChar)
{
    std::string out;
    const auto line = [&out](std::string_view text) {
        out.append(text);
        out.append("\r\n");
    };
    const auto keyLine = [&line](std::string_view key, const std::string& value) {
        line(std::string(key) + '\t' + value);
    };
    const auto text = [](const std::optional<std::string>& v) { return v.value_or(std::string()); };
    const bool inches = chart.inches.value_or(false);
    line("Kelvandrite 5 Chart");
    switch (chart.type) {
    case ChartType::Reflective: keyLine("CHART_TYPE", "\"Reflective\""); break;
    case ChartType::Transmissive: keyLine("CHART_TYPE", "\"transmissive\""); break;
    case ChartType::EmissiveMonitor: keyLine("CHART_TYPE", "\"Emissive_monitor\""); break;
    }
    keyLine("CHART_NAME", Quoted(text(chart.name)));
    if (chart.type != ChartType::EmissiveMonitor) {
        if (chart.type == ChartType::Reflective)
            keyLine("CHART_UNITS", inches ? "\"IN\"" : "\"CM\"");
        else
            keyLine("CHART_UNITS", inches ? "\"in\"" : "\"cm\"");
        keyLine("CHART_WIDTH", Bare(text(chart.width), decimalChar));
        keyLine("CHART_HEIGHT", Bare(text(chart.height), decimalChar));
        keyLine("UL_DESCRIPTION", Quoted(text(chart.describeUL)));
        keyLine("UR_DESCRIPTION", Quoted(text(chart.describeUR)));
        keyLine("LL_DESCRIPTION", Quoted(text(chart.describeLL)));
        keyLine("LR_DESCRIPTION", Quoted(text(chart.describeLR)));
        keyLine("MANUFACTURER", Quoted(text(chart.manufacturer)));
        keyLine("MATERIAL", Quoted(text(chart.material)));
    }
    line("#");
    line("BEGIN_DATA_FORMAT");
    switch (chart.type) {
    case ChartType::Reflective: line("ID\tSURFACE\tPATCH_LEFT\tPATCH_TOP\tPATCH_WIDTH\tPATCH_HEIGHT"); break;
    case ChartType::Transmissive: line("ID\tPATCH_LEFT\tPATCH_TOP\tPATCH_WIDTH\tPATCH_HEIGHT"); break;
    case ChartType::EmissiveMonitor: line("ID\tRGB_R\tRGB_G\tRGB_B"); break;
    }
    line("END_DATA_FORMAT");
    line("#");
    keyLine("NUMBER_OF_SETS", std::to_string(chart.patches.size()));
    line("BEGIN_DATA");
    for (const ChartFilePatch& p : chart.patches) {
        std::string row = Quoted(p.id);
        const auto add = [&row](const std::string& field) {
            row += '\t';
            row += field;
        };
        switch (chart.type) {
        case ChartType::Reflective:
            add(Quoted(p.surface));
            [[fallthrough]];
        case ChartType::Transmissive:
            add(Bare(p.left, decimalChar));
            add(Bare(p.top, decimalChar));
            add(Bare(p.width, decimalChar));
            add(Bare(p.height, decimalChar));
            break;
        case ChartType::EmissiveMonitor:
            add(std::to_string(p.red));
            add(std::to_string(p.green));
            add(std::to_string(p.blue));
            break;
        }
        line(row);
    }
    line("END_DATA");
    return out;
}

std::optional<QString> WriteChartFile(const QString& path, const ChartDefinition& chart, char decimalChar)
{
    return WriteFileSafely(path, ChartFileText(chart, decimalChar));
}

double ChartNumber(std::string_view text, char decimalChar)
{
    return ParseNumber(text, decimalChar);
}

bool IsChartNumber(std::string_view text, char decimalChar)
{
    // The form is checked here without converting; only a number that may lie beyond the range of a double
    // (an exponent, or a long run of digits) is converted to see that it stays finite.
    text = TrimBlanks(text);
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    std::size_t digits = 0;
    const auto isDigit = [&text](std::size_t k) { return k < text.size() && text[k] >= '0' && text[k] <= '9'; };
    while (isDigit(i)) {
        ++i;
        ++digits;
    }
    if (i < text.size() && (text[i] == '.' || text[i] == decimalChar)) {
        ++i;
        while (isDigit(i)) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0)
        return false;
    bool exponent = false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            ++i;
        if (!isDigit(i))
            return false;
        while (isDigit(i))
            ++i;
        exponent = true;
    }
    if (i != text.size())
        return false;
    return (!exponent && digits < 300) || std::isfinite(ParseNumber(text, decimalChar));
}

ChartReadResult ReadChartFileAt(const QString& path, ChartType expected, char decimalChar)
{
    const FileReadResult file = ReadRegularFile(path, kMaxChartFileBytes);
    switch (file.status) {
    case FileReadStatus::Read: break;
    case FileReadStatus::Missing: return {};
    case FileReadStatus::TooLarge:
        return Refuse(std::string(kChartTooLarge) + ": a chart file may hold at most " +
                      std::to_string(kMaxChartFileBytes / (1024 * 1024)) + " MB.");
    case FileReadStatus::NotRegular:
    case FileReadStatus::Failed: return Refuse(kChartUnableToRead);
    }
    return ReadChartFile(std::string_view(file.bytes.constData(), static_cast<std::size_t>(file.bytes.size())),
                         expected, decimalChar, QFileInfo(path).fileName().toStdString());
}

} // namespace kv
