// Damaged and hostile chart files: every cut and thousands of seeded byte flips of a file of each type,
// and counts meant to exhaust memory, must give a consistent chart or a clean refusal.
#include "files/ChartFile.h"

#include "ChartFileFixtures.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <random>

namespace kv {
namespace {

struct Fixture {
    const char* name;
    ChartType type;
    std::string text;
};

std::vector<Fixture> Fixtures()
{
    return {{"reflective", ChartType::Reflective, testing::ReflectiveDemo()},
            {"transmissive", ChartType::Transmissive, testing::TransmissiveTwo()},
            {"monitor", ChartType::EmissiveMonitor, testing::MonitorTwo()}};
}

void ExpectChartOrRefusal(const ChartReadResult& r, std::string_view bytes, ChartType type, const std::string& where)
{
    if (!r.chart) {
        EXPECT_FALSE(r.message.empty()) << where;
        return;
    }
    EXPECT_TRUE(r.message.empty()) << where;
    EXPECT_EQ(r.chart->type, type) << where;
    EXPECT_FALSE(r.chart->patches.empty()) << where;
    // Every patch comes from a line of its own, so the chart can never outgrow the file.
    EXPECT_LE(r.chart->patches.size(), bytes.size() / 2) << where;
    // What was read writes and reads back as the same chart.
    const ChartReadResult again = ReadChartFile(ChartFileText(*r.chart), type);
    ASSERT_TRUE(again.chart) << where << ": " << again.message;
    EXPECT_EQ(again.chart->patches.size(), r.chart->patches.size()) << where;
}

TEST(ChartFileFuzz, EveryCutGivesAChartOrARefusal)
{
    for (const auto& f : Fixtures())
        for (std::size_t cut = 0; cut <= f.text.size(); ++cut) {
            const std::string_view bytes = std::string_view(f.text).substr(0, cut);
            for (const auto type : {ChartType::Reflective, ChartType::Transmissive, ChartType::EmissiveMonitor})
                ExpectChartOrRefusal(ReadChartFile(bytes, type), bytes, type,
                                     std::string(f.name) + " cut at " + std::to_string(cut));
        }
}

TEST(ChartFileFuzz, SeededByteFlips)
{
    std::mt19937 random(20261217);
    const std::string telling = "\t \r\n\"-.,0123456789\xFF\x01";
    for (const auto& f : Fixtures()) {
        std::uniform_int_distribution<std::size_t> position(0, f.text.size() - 1);
        std::uniform_int_distribution<int> byte(0, 255), flips(1, 6), pick(0, static_cast<int>(telling.size()) - 1);
        for (int round = 0; round < 2000; ++round) {
            std::string damaged = f.text;
            for (int k = flips(random); k > 0; --k) {
                const std::size_t at = position(random);
                damaged[at] = round % 2 ? static_cast<char>(byte(random)) : telling[static_cast<std::size_t>(pick(random))];
            }
            ExpectChartOrRefusal(ReadChartFile(damaged, f.type), damaged, f.type,
                                 std::string(f.name) + " round " + std::to_string(round));
        }
    }
}

TEST(ChartFileFuzz, HostileCountsAllocateNothing)
{
    const std::string head = "Kelvandrite 5 Chart\r\nCHART_TYPE\t\"Emissive_monitor\"\r\n";
    for (const std::string count : {"9223372036854775807", "-9223372036854775808", "1e300", "nan", "4294967297"}) {
        const std::string text = head + "NUMBER_OF_SETS\t" + count + "\r\nBEGIN_DATA\r\n\"a\"\t1\t2\t3\r\nEND_DATA\r\n";
        const ChartReadResult r = ReadChartFile(text, ChartType::EmissiveMonitor);
        ASSERT_TRUE(r.chart) << count;
        EXPECT_EQ(r.chart->patches.size(), 1u) << count;
        EXPECT_LE(r.chart->patches.capacity(), 16u) << count; // storage follows the rows, not the count
    }
    // Huge values in a row are no channels: refused, never clamped or wrapped.
    const auto big = ReadChartFile(head + "BEGIN_DATA\r\n\"a\"\t1e300\t-1e300\t99999999999999999999\r\n",
                                   ChartType::EmissiveMonitor);
    EXPECT_FALSE(big.chart);
    EXPECT_NE(big.message.find("field 2 (RGB_R)"), std::string::npos) << big.message;
}

TEST(ChartFileFuzz, TooManyPatchesAreRefused)
{
    std::string text = "Kelvandrite 5 Chart\nCHART_TYPE\t\"Emissive_monitor\"\nBEGIN_DATA\n";
    const std::string row = "\"x\"\t1\t2\t3\n";
    text.reserve(text.size() + row.size() * (kMaxChartPatches + 1));
    for (std::size_t k = 0; k <= kMaxChartPatches; ++k)
        text += row;
    const ChartReadResult r = ReadChartFile(text, ChartType::EmissiveMonitor);
    EXPECT_FALSE(r.chart);
    EXPECT_EQ(r.message, kChartTooManyPatches);
}

// The fuzzer's seed files are whole charts of the type their name starts with.
TEST(ChartFileFuzz, SeedCorpusReadsWhole)
{
    const QDir dir(QStringLiteral(KV_SOURCE_DIR "/fuzz/chart_file/seeds"));
    const auto names = dir.entryList(QDir::Files);
    EXPECT_GE(names.size(), 3);
    for (const QString& name : names) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        const ChartType type = name.startsWith("reflective")     ? ChartType::Reflective
                               : name.startsWith("transmissive") ? ChartType::Transmissive
                                                                 : ChartType::EmissiveMonitor;
        const ChartReadResult r =
            ReadChartFile(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), type);
        ASSERT_TRUE(r.chart) << name.toStdString() << ": " << r.message;
    }
}

} // namespace
} // namespace kv
