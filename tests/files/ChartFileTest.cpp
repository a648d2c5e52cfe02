// The chart file: the writers' exact text, round trips of each type, the reading rules and refusals.
#include "files/ChartFile.h"

#include "ChartFileFixtures.h"
#include "files/SafeRead.h"

#include <gtest/gtest.h>

#include <limits>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace kv {
namespace {

using testing::ChartLines;

ChartDefinition DemoChart()
{
    ChartDefinition c;
    c.type = ChartType::Reflective;
    c.name = "Demo";
    c.inches = false;
    c.width = "21";
    c.height = "29.7";
    c.describeUL = "top left";
    c.manufacturer = "Acme";
    c.patches = {{"A-01", "matte", "1", "1", "2", "2"},
                 {"A-02", "matte", "3.5", "1", "2", "2"},
                 {"A-03", "gloss", "6", "1", "2", "2"}};
    return c;
}

void ExpectSamePatches(const std::vector<ChartFilePatch>& a, const std::vector<ChartFilePatch>& b)
{
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].id, b[i].id) << i;
        EXPECT_EQ(a[i].surface, b[i].surface) << i;
        EXPECT_EQ(a[i].left, b[i].left) << i;
        EXPECT_EQ(a[i].top, b[i].top) << i;
        EXPECT_EQ(a[i].width, b[i].width) << i;
        EXPECT_EQ(a[i].height, b[i].height) << i;
        EXPECT_EQ(a[i].red, b[i].red) << i;
        EXPECT_EQ(a[i].green, b[i].green) << i;
        EXPECT_EQ(a[i].blue, b[i].blue) << i;
    }
}

TEST(ChartFile, WritersGiveTheExactLines)
{
    EXPECT_EQ(ChartFileText(DemoChart()), testing::ReflectiveDemo());

    ChartDefinition film;
    film.type = ChartType::Transmissive;
    film.name = "Film";
    film.inches = true;
    film.width = "4";
    film.height = "5";
    film.material = "film";
    film.patches = {{"T1", "", "0.5", "0.5", "1", "1"}, {"T2", "", "2", "0.5", "1", "1"}};
    EXPECT_EQ(ChartFileText(film), testing::TransmissiveTwo());

    ChartDefinition monitor;
    monitor.type = ChartType::EmissiveMonitor;
    monitor.name = "Untitled";
    ChartFilePatch black, white;
    black.id = "Untitled-0";
    white.id = "Untitled-1";
    white.red = white.green = white.blue = 255;
    monitor.patches = {black, white};
    EXPECT_EQ(ChartFileText(monitor), testing::MonitorTwo());
}

TEST(ChartFile, TheDemoIsTwentyThreeLines)
{
    const std::string text = testing::ReflectiveDemo();
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 23);
}

TEST(ChartFile, EachTypeRoundTripsThroughTheDiskAndIsRefusedByTheOthers)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const auto type : {ChartType::Reflective, ChartType::Transmissive, ChartType::EmissiveMonitor}) {
        ChartDefinition c = DemoChart();
        c.type = type;
        c.inches = true;
        if (type == ChartType::EmissiveMonitor)
            for (auto& p : c.patches) {
                p = ChartFilePatch{p.id, {}, {}, {}, {}, {}, 0, 128, 255};
            }
        if (type != ChartType::Reflective)
            for (auto& p : c.patches)
                p.surface.clear();
        const QString path = dir.filePath(QStringLiteral("chart%1.txt").arg(static_cast<int>(type)));
        ASSERT_FALSE(WriteChartFile(path, c));
        const FileReadResult file = ReadRegularFile(path, kMaxChartFileBytes);
        ASSERT_TRUE(file.ok());
        const std::string_view bytes(file.bytes.constData(), static_cast<std::size_t>(file.bytes.size()));
        for (const auto reader : {ChartType::Reflective, ChartType::Transmissive, ChartType::EmissiveMonitor}) {
            const ChartReadResult r = ReadChartFile(bytes, reader);
            if (reader != type) {
                EXPECT_FALSE(r.chart);
                EXPECT_FALSE(r.message.empty());
                continue;
            }
            ASSERT_TRUE(r.chart) << r.message;
            EXPECT_EQ(r.chart->name, c.name);
            ExpectSamePatches(r.chart->patches, c.patches);
            if (type == ChartType::EmissiveMonitor) {
                EXPECT_FALSE(r.chart->width); // the monitor form has no sheet
                continue;
            }
            EXPECT_EQ(r.chart->inches, true);
            EXPECT_EQ(r.chart->width, c.width);
            EXPECT_EQ(r.chart->height, c.height);
            EXPECT_EQ(r.chart->describeUL, c.describeUL);
            EXPECT_EQ(r.chart->describeUR, std::string());
            EXPECT_EQ(r.chart->manufacturer, c.manufacturer);
            EXPECT_EQ(r.chart->material, std::string());
        }
    }
}

TEST(ChartFile, HostileCharactersCannotBreakARecord)
{
    ChartDefinition c = DemoChart();
    c.name = "a \"quoted\"\tname";
    c.describeUL = "first line\r\nsecond line";
    c.patches[0].id = "id\twith\"tab";
    c.patches[0].surface = "semi\ngloss";
    c.width = "21,5";
    c.patches[1].left = "3,25";
    const std::string text = ChartFileText(c, ',');
    EXPECT_NE(text.find("CHART_WIDTH\t21.5\r\n"), std::string::npos);
    EXPECT_NE(text.find("\t3.25\t"), std::string::npos);
    const ChartReadResult r = ReadChartFile(text, ChartType::Reflective);
    ASSERT_TRUE(r.chart) << r.message;
    EXPECT_EQ(r.chart->name, "a 'quoted' name");
    EXPECT_EQ(r.chart->describeUL, "first line  second line");
    ASSERT_EQ(r.chart->patches.size(), 3u);
    EXPECT_EQ(r.chart->patches[0].id, "id with'tab");
    EXPECT_EQ(r.chart->patches[0].surface, "semi gloss");
    EXPECT_EQ(r.chart->patches[0].left, "1"); // the fields after the id stay in place
    // Both separators read back as the same number.
    EXPECT_DOUBLE_EQ(ChartNumber(*r.chart->width, ','), 21.5);
    EXPECT_DOUBLE_EQ(ChartNumber("21,5", ','), 21.5);
}

const std::string kHead = "Kelvandrite 5 Chart\r\nCHART_TYPE\t\"Transmissive\"\r\n";

struct ReadingCase {
    const char* what;
    std::string text;
    ChartType type;
    std::string refusal;   // empty: the file is read
    std::size_t patches;   // patches read
    std::string firstLeft; // the first patch's left (or red for monitors)
};

TEST(ChartFile, ReadingRules)
{
    const std::string row = "\"P\"\t1\t2\t3\t4\r\n";
    const std::vector<ReadingCase> cases{
        {"version 3 in lower case", "kelvandrite 3 chart\r\nCHART_TYPE\t\"transmissive\"\r\nBEGIN_DATA\r\n" + row,
         ChartType::Transmissive, "", 1, "1"},
        {"blank after the first line", "Kelvandrite 5 Chart \r\nCHART_TYPE\t\"transmissive\"\r\nBEGIN_DATA\r\n" + row,
         ChartType::Transmissive, std::string(kChartNotRecognized), 0, ""},
        {"empty file", "", ChartType::Reflective, std::string(kChartNotRecognized), 0, ""},
        {"only the first line", "Kelvandrite 5 Chart", ChartType::Reflective, std::string(kChartNotReflective), 0, ""},
        {"type word after another keyword", "Kelvandrite 5 Chart\nCHART_NAME\t\"transmissive\"\nBEGIN_DATA\n" + row,
         ChartType::Transmissive, "", 1, "1"},
        {"reflective file in a transmissive reader", testing::ReflectiveDemo(), ChartType::Transmissive,
         std::string(kChartNotTransmissive), 0, ""},
        {"transmissive file in a monitor reader", testing::TransmissiveTwo(), ChartType::EmissiveMonitor,
         std::string(kChartNotMonitor), 0, ""},
        {"no patches", kHead + "NUMBER_OF_SETS\t0\r\nBEGIN_DATA\r\nEND_DATA\r\n", ChartType::Transmissive,
         std::string(kChartNoPatches), 0, ""},
        {"no data block at all", kHead + "CHART_NAME\t\"x\"\r\n", ChartType::Transmissive,
         std::string(kChartNoPatches), 0, ""},
        {"count larger than the rows", kHead + "NUMBER_OF_SETS\t900000000\r\nBEGIN_DATA\r\n" + row + "END_DATA\r\n",
         ChartType::Transmissive, "", 1, "1"},
        {"count smaller than the rows: the rows read count",
         kHead + "NUMBER_OF_SETS\t1\r\nBEGIN_DATA\r\n" + row + row + row + "END_DATA\r\n", ChartType::Transmissive, "",
         3, "1"},
        {"no count", kHead + "BEGIN_DATA\r\n" + row + row + "END_DATA\r\n", ChartType::Transmissive, "", 2, "1"},
        {"negative count", kHead + "NUMBER_OF_SETS\t-5\r\nBEGIN_DATA\r\n" + row + "END_DATA\r\n",
         ChartType::Transmissive, "", 1, "1"},
        {"END_DATA in lower case ends the block", kHead + "BEGIN_DATA\r\n" + row + "end_data\r\n\"Q\"\t9\r\n",
         ChartType::Transmissive, "", 1, "1"},
        {"blank lines in the block are no patches", kHead + "BEGIN_DATA\r\n\r\n" + row + "\r\nEND_DATA\r\n",
         ChartType::Transmissive, "", 1, "1"},
        {"file cut inside the block keeps its rows", kHead + "BEGIN_DATA\r\n" + row + row, ChartType::Transmissive,
         "", 2, "1"},
        {"a file cut short of the rows its count announces",
         kHead + "NUMBER_OF_SETS\t3\r\nBEGIN_DATA\r\n" + row + row, ChartType::Transmissive,
         "Error, line 6 of the chart file ends the file inside its data block, before its END_DATA line.", 0, ""},
        {"a file that ends after the rows its count announces keeps them",
         kHead + "NUMBER_OF_SETS\t2\r\nBEGIN_DATA\r\n" + row + row, ChartType::Transmissive, "", 2, "1"},
        {"two blocks add up", kHead + "BEGIN_DATA\n" + row + "END_DATA\nBEGIN_DATA\n" + row + "END_DATA\n",
         ChartType::Transmissive, "", 2, "1"},
        {"blanks around the fields and blank fields after them",
         kHead + "BEGIN_DATA\r\n \"P\" \t 7 \t1\t1\t1\t\t \r\n", ChartType::Transmissive, "", 1, "7"},
        {"empty position and size cells, as earlier sheet editors wrote them, stay empty",
         kHead + "BEGIN_DATA\r\n\"P\"\t\t2\t \t\r\n", ChartType::Transmissive, "", 1, ""},
        {"monitor values at the ends of the channel, blanks and a sign around them",
         "Kelvandrite 5 Chart\nCHART_TYPE\t\"EMISSIVE_MONITOR\"\nBEGIN_DATA\n\"m\"\t 255 \t0\t+7\n",
         ChartType::EmissiveMonitor, "", 1, "255"},
    };
    for (const auto& c : cases) {
        const ChartReadResult r = ReadChartFile(c.text, c.type);
        if (!c.refusal.empty()) {
            EXPECT_FALSE(r.chart) << c.what;
            EXPECT_EQ(r.message, c.refusal) << c.what;
            continue;
        }
        ASSERT_TRUE(r.chart) << c.what << ": " << r.message;
        EXPECT_TRUE(r.message.empty()) << c.what;
        ASSERT_EQ(r.chart->patches.size(), c.patches) << c.what;
        const auto& first = r.chart->patches.front();
        EXPECT_EQ(c.type == ChartType::EmissiveMonitor ? std::to_string(first.red) : first.left, c.firstLeft) << c.what;
    }
}

TEST(ChartFile, KeywordsAnyCaseAnyOrderLastWinsMissingStayUnset)
{
    const std::string text = ChartLines({"Kelvandrite 5 Chart", "CHART_TYPE\t\"reflective\"", "material\t\"card\"",
                                         "chart_units\t\"cm\"", "CHART_NAME\t\"one\"", "CHART_NAME\t\"two\"",
                                         "CHART_WIDTH\t10", "BEGIN_DATA", "\"a\"\t\"gloss\"\t1\t2\t3\t4",
                                         "\"b\"\t\"\"\t0\t0\t0.5\t0.5", "END_DATA"});
    const ChartReadResult r = ReadChartFile(text, ChartType::Reflective);
    ASSERT_TRUE(r.chart) << r.message;
    EXPECT_EQ(r.chart->name, "two");
    EXPECT_EQ(r.chart->material, "card");
    EXPECT_EQ(r.chart->inches, false);
    EXPECT_EQ(r.chart->width, "10");
    EXPECT_FALSE(r.chart->height);
    EXPECT_FALSE(r.chart->manufacturer);
    ASSERT_EQ(r.chart->patches.size(), 2u);
    EXPECT_EQ(r.chart->patches[0].surface, "gloss");
    EXPECT_EQ(r.chart->patches[0].height, "4");
    EXPECT_EQ(r.chart->patches[1].id, "b");
    EXPECT_EQ(r.chart->patches[1].surface, "");
    EXPECT_EQ(r.chart->patches[1].width, "0.5");

    for (const auto& [units, inches] : std::vector<std::pair<std::string, bool>>{
             {"\"Cm\"", false}, {"\"in\"", true}, {"\"IN\"", true}}) {
        const auto u = ReadChartFile(kHead + "CHART_UNITS\t" + units + "\r\nBEGIN_DATA\r\n\"p\"\t0\t0\t1\t1\r\n",
                                     ChartType::Transmissive);
        ASSERT_TRUE(u.chart);
        EXPECT_EQ(u.chart->inches, inches) << units;
    }
}

TEST(ChartFile, ARowOfAnotherShapeRefusesTheFileNamingLineAndField)
{
    for (const auto& m : testing::MalformedRows()) {
        const ChartReadResult r = ReadChartFile(testing::WithBadRow(m), m.type);
        EXPECT_FALSE(r.chart) << m.what;
        EXPECT_NE(r.message.find("line 5 "), std::string::npos) << m.what << ": " << r.message;
        EXPECT_NE(r.message.find(m.field), std::string::npos) << m.what << ": " << r.message;
    }
    const ChartReadResult junk = ReadChartFile(testing::JunkAfterHeader(), ChartType::Reflective);
    EXPECT_FALSE(junk.chart);
    EXPECT_NE(junk.message.find("line 4 "), std::string::npos) << junk.message;
}

// A sheet size that is no number, or a unit that is neither centimetres nor inches, would place every patch
// wrongly: the file is refused, and the message names the file, the line and the field.
TEST(ChartFile, DamagedSizesAndUnitsRefuseTheFileNamingFileLineAndField)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string row = "BEGIN_DATA\r\n\"p\"\t0\t0\t1\t1\r\n";
    const std::string head = kHead + "CHART_NAME\t\"x\"\r\n"; // the keyword lines start at line 4
    struct Case {
        const char* what;
        std::string line;  // line 4
        std::string field; // empty: the file is read
    };
    const Case cases[] = {
        {"sound sizes and unit", "CHART_WIDTH\t21.5", ""},
        {"empty size, as an editor writes a field left blank", "CHART_HEIGHT\t", ""},
        {"size without its TAB", "CHART_HEIGHT", ""},
        {"size of the lone point an editor's field admits", "CHART_WIDTH\t.", ""},
        {"sound unit", "CHART_UNITS\t\"Cm\"", ""},
        {"letters for the width", "CHART_WIDTH\tabc", "field 2 (CHART_WIDTH) must hold a number"},
        {"a number with a unit for the height", "CHART_HEIGHT\t29.7cm", "field 2 (CHART_HEIGHT)"},
        {"a quoted width", "CHART_WIDTH\t\"10\"", "field 2 (CHART_WIDTH)"},
        {"a width beyond any range", "chart_width\t1e999", "field 2 (CHART_WIDTH)"},
        {"millimetres", "CHART_UNITS\t\"mm\"", "field 2 (CHART_UNITS) must hold \"CM\" or \"IN\""},
        {"no unit word", "CHART_UNITS\t\"\"", "field 2 (CHART_UNITS)"},
        {"unit without quotes", "CHART_UNITS\tcm", "field 2 (CHART_UNITS)"},
    };
    for (const auto& c : cases) {
        const QString path = dir.filePath(QStringLiteral("sheet.txt"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        const std::string text = head + c.line + "\r\n" + row;
        f.write(text.data(), static_cast<qint64>(text.size()));
        f.close();
        const ChartReadResult r = ReadChartFileAt(path, ChartType::Transmissive);
        if (c.field.empty()) {
            EXPECT_TRUE(r.chart) << c.what << ": " << r.message;
            continue;
        }
        EXPECT_FALSE(r.chart) << c.what;
        EXPECT_NE(r.message.find("line 4 of the chart file \"sheet.txt\""), std::string::npos) << c.what << ": " << r.message;
        EXPECT_NE(r.message.find(c.field), std::string::npos) << c.what << ": " << r.message;
        // A monitor chart has no sheet: these lines are not its own and are passed over.
        const std::string monitor = "Kelvandrite 5 Chart\r\nCHART_TYPE\t\"Emissive_monitor\"\r\n\r\n" + c.line +
                                    "\r\nBEGIN_DATA\r\n\"m\"\t1\t2\t3\r\n";
        EXPECT_TRUE(ReadChartFile(monitor, ChartType::EmissiveMonitor).chart) << c.what;
    }
    // A patch row's refusal names the file as well.
    const QString bad = dir.filePath(QStringLiteral("rows.txt"));
    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    const std::string text = testing::WithBadRow(testing::MalformedRows().front());
    f.write(text.data(), static_cast<qint64>(text.size()));
    f.close();
    EXPECT_NE(ReadChartFileAt(bad, ChartType::Transmissive).message.find("line 5 of the chart file \"rows.txt\""),
              std::string::npos);
}

TEST(ChartFile, NumbersInTheLocalesFormAreReadWhereTheLocaleUsesThem)
{
    const std::string text = kHead + "BEGIN_DATA\r\n\"P\"\t1,5\t+2\t1e-1\t.5\r\n";
    const ChartReadResult comma = ReadChartFile(text, ChartType::Transmissive, ',');
    ASSERT_TRUE(comma.chart) << comma.message;
    EXPECT_DOUBLE_EQ(ChartNumber(comma.chart->patches[0].left, ','), 1.5);
    EXPECT_DOUBLE_EQ(ChartNumber(comma.chart->patches[0].width, ','), 0.1);
    EXPECT_FALSE(ReadChartFile(text, ChartType::Transmissive, '.').chart) << "1,5 is no number where '.' is used";
}

// A monitor channel is decided on its digits: a whole number written with decimals or a power of ten is the
// channel, a fraction however small refuses the file, naming its line and field.
TEST(ChartFile, MonitorChannelsAreDecidedOnTheirDigits)
{
    struct Case {
        const char* text;
        char decimalChar;
        std::int64_t channel; // -1: refused
    };
    const Case cases[] = {
        {"255", '.', 255},     {"255.0", '.', 255},  {"2.55E+02", '.', 255}, {"255,0", ',', 255},
        {"25.5e1", ',', 255},  {"-0", '.', 0},        {"254.99999999999999", '.', -1},
        {"255,00000000000001", ',', -1},              {"2.5500000000000000001E2", '.', -1},
        {"18446744073709551871", '.', -1}, // 2^64 + 255
    };
    for (const auto& c : cases) {
        std::string text = testing::MonitorTwo();
        const std::string white = "\t255\t255\t255";
        ASSERT_NE(text.find(white), std::string::npos);
        text.replace(text.find(white), white.size(), std::string("\t") + c.text + "\t255\t255");
        const ChartReadResult r = ReadChartFile(text, ChartType::EmissiveMonitor, c.decimalChar);
        if (c.channel < 0) {
            EXPECT_FALSE(r.chart) << c.text;
            EXPECT_NE(r.message.find("line 12 of the chart file is not a patch: field 2 (RGB_R)"), std::string::npos)
                << c.text << ": " << r.message;
            continue;
        }
        ASSERT_TRUE(r.chart) << c.text << ": " << r.message;
        EXPECT_EQ(r.chart->patches[1].red, c.channel) << c.text;
    }
}

TEST(ChartFile, MonitorValuesBecomeDisplayChannelsClampedNotWrapped)
{
    for (const auto& [value, channel] : std::vector<std::pair<std::int64_t, int>>{
             {-3, 0}, {0, 0}, {128, 128}, {255, 255}, {256, 255}, {4294967296LL, 255}, {-4294967296LL, 0},
             {std::numeric_limits<std::int64_t>::min(), 0}})
        EXPECT_EQ(ChartChannel(value), channel) << value;
}

TEST(ChartFile, OpeningByPathSaysWhyAFileCannotBeRead)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString good = dir.filePath(QStringLiteral("good.txt"));
    ASSERT_FALSE(WriteChartFile(good, DemoChart()));
    EXPECT_TRUE(ReadChartFileAt(good, ChartType::Reflective).chart);

    const ChartReadResult missing = ReadChartFileAt(dir.filePath(QStringLiteral("none.txt")), ChartType::Reflective);
    EXPECT_FALSE(missing.chart);
    EXPECT_EQ(missing.message, "") << "a file that is not there is no error to report";
    EXPECT_EQ(ReadChartFileAt(dir.path(), ChartType::Reflective).message, kChartUnableToRead);

    // A sparse file one byte over the limit: its size alone refuses it, nothing is read.
    QFile huge(dir.filePath(QStringLiteral("huge.txt")));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    ASSERT_TRUE(huge.resize(kMaxChartFileBytes + 1));
    huge.close();
    const ChartReadResult large = ReadChartFileAt(huge.fileName(), ChartType::Reflective);
    EXPECT_FALSE(large.chart);
    EXPECT_EQ(large.message, "Error, the chart file is too large: a chart file may hold at most 256 MB.");
}

TEST(ChartFile, AFailedWriteKeepsTheOldFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    EXPECT_TRUE(WriteChartFile(dir.filePath(QStringLiteral("missing/folder/chart.txt")), DemoChart()));
    const QString path = dir.filePath(QStringLiteral("chart.txt"));
    ASSERT_FALSE(WriteChartFile(path, DemoChart()));
    QDir(dir.path()).mkdir(QStringLiteral("blocker"));
    EXPECT_TRUE(WriteChartFile(dir.filePath(QStringLiteral("blocker")), DemoChart())); // a folder is no file
    const FileReadResult file = ReadRegularFile(path, kMaxChartFileBytes);
    ASSERT_TRUE(file.ok());
    EXPECT_EQ(file.bytes.toStdString(), testing::ReflectiveDemo());
}

} // namespace
} // namespace kv
