/*
 * Drives the functions that turn a finished reading series and the window's fields into stored
 * specimens, with no window and no instrument. The smaller tests feed tables of text and numbers
 * to the naming, counting and date helpers, and compare the exact strings that come back. The
 * larger ones fill a ReadingSeries, pass it to CompleteSpecimens with a grid, condition labels and
 * two sets of fields, and look at each resulting specimen. The tests share no state, so they can
 * run in any order.
 */
#include "measure/MeasureCompletion.h"

#include <gtest/gtest.h>

namespace kv {
namespace {

// The separator is given as text: "none" in either case joins the parts directly, "Space" puts in
// a blank, and other text such as "_" or "/" goes in as it is. The number is rounded to a whole
// one, so 2.7 gives 3, and a minus sign stands outside the padding: -5 at three digits is "-005",
// which after a "-" separator reads "Tile--005".
TEST(MeasureCompletionTest, NamingTable)
{
    struct Row {
        const char* root;
        const char* separatorText;
        double number;
        // The least number of digits, filled up with zeros; 0 yields an empty identifier, not one
        // without a number.
        int digits;
        const char* expected;
    };
    for (const Row& r : std::vector<Row>{{"Untitled", "-", 7, 3, "Untitled-007"},
                                         {"Untitled", "none", 7, 1, "Untitled7"},
                                         {"Untitled", "NONE", 7, 1, "Untitled7"},
                                         {"Tile", "Space", 12, 2, "Tile 12"},
                                         {"Tile", "_", 123456, 5, "Tile_123456"}, // never cut
                                         {"Tile", "-", -5, 3, "Tile--005"},
                                         {"Tile", "/", 2.7, 1, "Tile/3"},
                                         {"Tile", "-", 1, 0, ""}}) {
        SCOPED_TRACE(r.expected);
        EXPECT_EQ(ExampleIdentifier(QString::fromLatin1(r.root), SeparatorFromText(QString::fromLatin1(r.separatorText)),
                                    r.number, r.digits),
                  QString::fromLatin1(r.expected));
    }
    struct Step {
        std::int64_t from;
        const char* increment;
        std::int64_t to;
    };
    // The result is cut toward zero, not rounded: 1 with "2.9" gives 3, and 0 with "-0.5" stays 0,
    // where rounding down would give -1. An increment that is empty or no number leaves the count
    // where it is.
    for (const Step& s : std::vector<Step>{{1, "1", 2}, {1, "2.9", 3}, {5, "", 5}, {5, "abc", 5}, {5, "-1", 4}, {0, "-0.5", 0}})
        EXPECT_EQ(NextIdNumber(s.from, QString::fromLatin1(s.increment)), s.to) << s.increment;
}

TEST(MeasureCompletionTest, ProductionAndAcquireDates)
{
    // Only the placeholder in capitals counts as no date; the same letters in lower case are kept
    // as typed text.
    for (const auto& [field, stored] : std::vector<std::pair<QString, QString>>{
             {QStringLiteral("YYYY-MM-DD"), QString()},
             {QStringLiteral("2024-03-01"), QStringLiteral("2024-03-01")},
             {QString(), QString()},
             {QStringLiteral("yyyy-mm-dd"), QStringLiteral("yyyy-mm-dd")}})
        EXPECT_EQ(ProductionDateText(field), stored) << field.toStdString();
    EXPECT_EQ(AcquireDateText(QDateTime(QDate(2026, 1, 5), QTime(7, 3, 9))), QStringLiteral("2026-01-05 07:03:09"));
    EXPECT_EQ(AcquireDateText(QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59))), QStringLiteral("2026-12-31 23:59:59"));
}

// Years run from 1001 to 2999. A month or day of 00 means unknown and drops itself and what
// follows, so "2024-00-15" becomes "2024". The day is held to 31 whatever the month, which lets
// "2024-02-31" through but not "2024-03-32". Without hyphens only four, six or eight digits are
// taken.
TEST(MeasureCompletionTest, ProductionDateNormalForm)
{
    // An empty result: unusable.
    for (const auto& [typed, normal] : std::vector<std::pair<const char*, const char*>>{
             {"2024", "2024"},
             {"202403", "2024-03"},
             {"2024-3", "2024-03"},
             {"2024-03", "2024-03"},
             {"2024-3-", "2024-03"},
             {"20240307", "2024-03-07"},
             {"2024-3-7", "2024-03-07"},
             {"2024-03-7", "2024-03-07"},
             {"2024-03-07", "2024-03-07"},
             {"2024-00-15", "2024"},
             {"2024-03-00", "2024-03"},
             {"2024-02-31", "2024-02-31"},
             {"1001", "1001"},
             {"2999", "2999"},
             {"1000", ""},
             {"3000", ""},
             {"2024-13", ""},
             {"2024-03-32", ""},
             {"24-3-7", ""},
             {"2024/03/07", ""},
             {"2024037", ""},
             {"2024-03-07 ", ""},
             {"", ""},
             {"abcd", ""},
             {"2024-03-", ""},
             {"2024-ab", ""},
             {"YYYY-MM-DD", ""}}) {
        const std::optional<QString> got = NormalProductionDate(QString::fromLatin1(typed));
        EXPECT_EQ(got.value_or(QString()), QString::fromLatin1(normal)) << typed;
        // The comparison above reads a missing result and an empty string alike; this one demands
        // that an unusable date gives no value at all.
        EXPECT_EQ(got.has_value(), *normal != 0) << typed;
    }
}

TEST(MeasureCompletionTest, ThreeConditionsMakeThreeSpecimensWithOneDate)
{
    ReadingSeries series(3, 36);
    for (double v : {0.2, 0.5, 0.3}) {
        std::vector<std::vector<double>> r(3, std::vector<double>(36, v));
        // Only the second condition's first wavelength is doubled, so a mix-up of conditions or
        // wavelengths would show in the statistics checked below.
        r[1][0] = v * 2;
        series.Add(r);
    }
    SpecimenFields f;
    f.id1 = QStringLiteral("Tile-001");
    f.productionDate = QStringLiteral("YYYY-MM-DD");
    f.note = QStringLiteral("two\nlines");
    InstrumentFields in{QStringLiteral("i1Pro"), QStringLiteral("123"), QStringLiteral("No"), QStringLiteral("45/0"),
                        QStringLiteral("4.5 mm"), QStringLiteral("M0+M1+M2"), SpectrumType::Reflective};
    const auto specimens = CompleteSpecimens(series, {380, 10, 36}, {"M0", "M1", "M2"}, f, in,
                                             QStringLiteral("2026-01-05 07:03:09"));
    ASSERT_EQ(specimens.size(), 3u);
    const char* labels[] = {"M0", "M1", "M2"};
    const char* conditionTexts[] = {"M0 (Illum. A)", "M1 (D50)", "M2 (UV Cut)"};
    for (std::size_t c = 0; c < 3; ++c) {
        const Specimen& s = *specimens[c];
        EXPECT_EQ(s.Id1, std::string("Tile-001 ") + labels[c]);
        EXPECT_EQ(s.InstrIlluminant, conditionTexts[c]);
        EXPECT_EQ(s.AcquireDate, "2026-01-05 07:03:09");
        EXPECT_EQ(s.ProductionDate, "");
        EXPECT_EQ(s.Note, "two\nlines");
        EXPECT_EQ(s.Reference, "Absolute");
        EXPECT_EQ(s.NMeasurements, 3);
        EXPECT_EQ(s.DataStart, 380);
        // The last wavelength follows from the grid: 380 + 35 * 10 = 730.
        EXPECT_EQ(s.DataEnd, 730);
        EXPECT_EQ(s.NumData, 36);
        ASSERT_EQ(s.DataOriginal.size(), 36u);
        // The sample deviation, divided by n - 1: 0.2, 0.5 and 0.3 have mean 1/3 and squared
        // differences summing to 0.046667; half of that is 0.023333, whose root is 0.152753.
        // Dividing by n would give 0.124722.
        EXPECT_NEAR(s.DataStdDev[5], 0.152753, 5e-7);
        EXPECT_EQ(s.DataMin[5], 0.2);
        EXPECT_EQ(s.DataMax[5], 0.5);
    }
    // Doubling the rounded constant doubles its rounding error to nearly 1e-6, hence a wider
    // tolerance than above.
    EXPECT_NEAR(specimens[1]->DataStdDev[0], 2 * 0.152753, 5e-6);
    EXPECT_EQ(specimens[1]->DataMax[0], 1.0);

    // One condition keeps the identifier and the instrument's illuminant.
    ReadingSeries one(1, 36);
    one.Add(std::vector<double>(36, 0.4));
    // With a single condition this text is stored as it stands, "M1", and not spelled out as "M1
    // (D50)".
    in.illuminant = QStringLiteral("M1");
    const auto single = CompleteSpecimens(one, {380, 10, 36}, {"M1"}, f, in, QStringLiteral("x"));
    ASSERT_EQ(single.size(), 1u);
    EXPECT_EQ(single[0]->Id1, "Tile-001");
    EXPECT_EQ(single[0]->InstrIlluminant, "M1");
    // A single reading has no spread; the deviation must come out as zeros, although n - 1 is 0
    // here.
    EXPECT_EQ(single[0]->DataStdDev, std::vector<double>(36, 0.0));
    // No reading, or a series of another shape, makes nothing.
    EXPECT_TRUE(CompleteSpecimens(ReadingSeries(1, 36), {380, 10, 36}, {"M1"}, f, in, {}).empty());
    // The series holds 36 values per condition and the grid names 31.
    EXPECT_TRUE(CompleteSpecimens(one, {380, 10, 31}, {"M1"}, f, in, {}).empty());
}

TEST(MeasureCompletionTest, EachConditionRecordsItsOwnText)
{
    // The eXact's triple: M3 is its polarised condition under illuminant A.
    ReadingSeries triple(3, 31);
    triple.Add(std::vector<std::vector<double>>(3, std::vector<double>(31, 0.3)));
    SpecimenFields f;
    f.id1 = QStringLiteral("Cyan");
    InstrumentFields in;
    // The combined text must not reach any specimen: each gets the text of its own label.
    in.illuminant = QStringLiteral("M0+M2+M3");
    const auto exact = CompleteSpecimens(triple, {400, 10, 31}, {"M0", "M2", "M3"}, f, in, {});
    ASSERT_EQ(exact.size(), 3u);
    EXPECT_EQ(exact[0]->InstrIlluminant, "M0 (Illum. A)");
    EXPECT_EQ(exact[1]->InstrIlluminant, "M2 (UV Cut)");
    EXPECT_EQ(exact[2]->InstrIlluminant, "M3 (A)");
    EXPECT_EQ(exact[2]->Id1, "Cyan M3");
}

// The XTH's geometries are no conditions: each specimen keeps the instrument's illuminant, and a spot
// window names the geometry even when the instrument measures in one.
TEST(MeasureCompletionTest, GeometriesNameTheSpecimenAndKeepTheInstrumentsIlluminant)
{
    SpecimenFields f;
    f.id1 = QStringLiteral("Tile");
    InstrumentFields in;
    in.illuminant = QStringLiteral("Xenon");
    in.geometry = QStringLiteral("Sphere-SCI+SCE");
    ReadingSeries both(2, 40);
    both.Add(std::vector<std::vector<double>>(2, std::vector<double>(40, 0.5)));
    const QStringList geometries{QStringLiteral("Sphere-SCI"), QStringLiteral("Sphere-SCE")};
    // The last list runs parallel to the labels: the label goes into the identifier, the geometry
    // at the same position into the specimen, in place of the combined "Sphere-SCI+SCE".
    const auto pair = CompleteSpecimens(both, {360, 10, 40}, {"SCI", "SCE"}, f, in, {}, geometries);
    ASSERT_EQ(pair.size(), 2u);
    EXPECT_EQ(pair[0]->Id1, "Tile SCI");
    EXPECT_EQ(pair[1]->Id1, "Tile SCE");
    EXPECT_EQ(pair[1]->Geometry, "Sphere-SCE");
    for (const auto& s : pair)
        EXPECT_EQ(s->InstrIlluminant, "Xenon");

    ReadingSeries one(1, 40);
    one.Add(std::vector<double>(40, 0.5));
    for (const bool spot : {true, false}) {
        SCOPED_TRACE(spot ? "spot window" : "chart patch");
        // Decides the identifier alone; the specimen's geometry is recorded either way.
        in.geometryInName = spot;
        const auto sce = CompleteSpecimens(one, {360, 10, 40}, {"SCE"}, f, in, {}, {QStringLiteral("Sphere-SCE")});
        ASSERT_EQ(sce.size(), 1u);
        EXPECT_EQ(sce[0]->Id1, spot ? "Tile SCE" : "Tile");
        EXPECT_EQ(sce[0]->Geometry, "Sphere-SCE");
        EXPECT_EQ(sce[0]->InstrIlluminant, "Xenon");
    }
}

} // namespace
} // namespace kv
