/*
 * Imports files stored in a simulated PR instrument and checks the collections and messages that
 * come out. ImportRun stands in for the window by supplying the hooks and keeping what they
 * receive. One test talks to the simulator over a pseudo-terminal; the PRImportReplies tests use
 * an in-process link, where Import() connects, identifies the instrument and runs the import in
 * one call. Identification comes before the import, whose specimens carry the instrument's name
 * and serial number and whose records refer to its accessory list.
 */
#include "measure/PRxxxMemoryImport.h"

#include "settings/AppSettings.h"

#include "MeasureTestSupport.h"
#include "PRxxxMemoryLink.h"
#include "PRxxxSim.h"
#include "SerialTestSupport.h"
#include "Succeeded.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kv {
namespace {

using sim::PRSimFile;
using sim::PRSimStored;

// What a run handed out, as the window would see it.
struct ImportRun {
    std::vector<PRImportedCollection> collections;
    std::vector<QString> messages;
    std::vector<QString> openTitles;
    int typeAsked = 0;
    // The answer to the type question: in these tests 3 makes the file's specimens reflective and
    // 4 makes them transmissive.
    int typeChosen = 3;
    // A negative value means the run is not stopped.
    int stopAfterRecords = -1;
    // Counts records begun, not records finished, so a stop after 1 is already requested while the
    // first record is being read.
    int records = 0;

    // The lambdas capture this, so the ImportRun must stay where it is for as long as the importer
    // holds the hooks. Assigning a fresh ImportRun to it between runs keeps the address.
    PRImportHooks hooks()
    {
        PRImportHooks h;
        // Ignores case, so an open collection titled "open" blocks the import of OPEN.mea.
        h.titleInUse = [this](const QString& t) {
            return std::any_of(openTitles.begin(), openTitles.end(),
                               [&](const QString& o) { return o.compare(t, Qt::CaseInsensitive) == 0; });
        };
        h.chooseType = [this](int) {
            ++typeAsked;
            return typeChosen;
        };
        h.message = [this](const QString& m) { messages.push_back(m); };
        h.recordStarted = [this](std::int64_t, std::int64_t) { ++records; };
        h.stopRequested = [this] { return stopAfterRecords >= 0 && records >= stopAfterRecords; };
        h.fileImported = [this](PRImportedCollection&& c) { collections.push_back(std::move(c)); };
        return h;
    }
};

// The connection has to stand before the queries can be sent. Serial number, name and accessories
// are then known to the driver when an import starts.
void Identify(PRxxx& pr, const QString& port)
{
    ASSERT_TRUE(test::Succeeded(pr.connect(port)));
    ASSERT_TRUE(test::Succeeded(pr.querySerialNumber()));
    ASSERT_TRUE(test::Succeeded(pr.queryInstrumentName()));
    ASSERT_TRUE(test::Succeeded(pr.queryAccessories()));
}

// The simulator writes each value with four significant digits.
double Level(double level, std::int64_t nm) { return level * (1.0 + static_cast<double>(nm - 380) / 400.0); }

TEST(PRImportText, TitlesAndDates)
{
    EXPECT_EQ(PRImportTitle("ABC.MEA"), QStringLiteral("ABC"));
    // Everything from ".mea" on is dropped, not just a trailing extension.
    EXPECT_EQ(PRImportTitle("lamp.mea.old"), QStringLiteral("lamp"));
    EXPECT_EQ(PRImportTitle("NOEXT"), QStringLiteral("NOEXT"));
    EXPECT_EQ(PRImportDate("12-25-2010 23:59:59"), "2010-12-25 23:59:59");
    // Month and day move behind the year and are padded to two digits, while the time is passed on
    // as written: "9:05:00" gets no leading zero.
    EXPECT_EQ(PRImportDate("3-7-2011 9:05:00"), "2011-03-07 9:05:00");
    EXPECT_EQ(PRImportDate(" 3-7-2011"), "2011-03-07");
    EXPECT_EQ(PRImportDate("2026-03-01 10:00:00"), "2026-03-01 10:00:00") << "another shape stays as it is";
    EXPECT_EQ(PRImportDate("garbled"), "garbled");
}

// Two files from the memory of the simulated instrument on its pseudo-terminal: lamps through a "CR"
// accessory, and a reflective file through the "MS" lens whose first record is its white reference.
TEST(PRImportSim, TwoFilesBecomeTwoCollections)
{
    test::MeasureTestApp();
    sim::DeviceTicks ticks;
    sim::PRxxxSim device;
    ASSERT_FALSE(device.portName().empty()) << "no pseudo-terminal";
    device.configure([&] {
        // A record names its accessory by zero-based position in this list: 2 is the CR-250 of the
        // lamps and 0 the MS-75 of the tiles.
        device.accessories = {"MS-75", "SL-1X", "CR-250"};
        device.memory = {{"LAMPS.mea", {PRSimStored("1", "3-1-2026 10:00:00", 2, 4, 0.5),
                                        PRSimStored("2", "12-25-2026 23:59:59", 2, 10, 2.0)}, 0},
                         {"Tiles.MEA", {PRSimStored("1", "3-2-2026 9:00:00", 0, 4, 0.5),
                                        PRSimStored("2", "3-2-2026 9:01:00", 0, 4, 0.25),
                                        PRSimStored("3", "3-2-2026 9:02:00", 0, 4, 0.5)}, 0}};
    });
    PRxxx pr;
    pr.setPromptTicks(300, 600);
    Identify(pr, QString::fromStdString(device.portName()));
    std::vector<PRStoredFile> directory;
    ASSERT_TRUE(pr.queryDirectory(directory).ok);
    ASSERT_EQ(directory.size(), 2u);

    // Kept for the check at the end: the reference found in Tiles.MEA must not replace the
    // program's own.
    const auto before = AppInstance().RelSpecimen;
    ImportRun run;
    PRxxxMemoryImport import(pr, run.hooks());
    EXPECT_EQ(import.Run({{directory[0].name, directory[0].count}, {directory[1].name, directory[1].count}}), 2);
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty vector.
    EXPECT_TRUE(run.messages.empty()) << run.messages.front().toStdString();
    ASSERT_EQ(run.collections.size(), 2u);

    const PRImportedCollection& lamps = run.collections[0];
    EXPECT_EQ(lamps.title, QStringLiteral("LAMPS"));
    ASSERT_EQ(lamps.specimens.size(), 2u);
    const Specimen& a = *lamps.specimens[0];
    EXPECT_EQ(a.Type, SpectrumType::EmissiveLight);
    EXPECT_EQ(a.Id1, "1");
    EXPECT_EQ(a.Instrument, "PR-655");
    EXPECT_EQ(a.InstrSerNum, "65012345");
    EXPECT_EQ(a.AcquireDate, "2026-03-01 10:00:00");
    EXPECT_EQ(a.DataStart, 380);
    EXPECT_EQ(a.DataInc, 4);
    // From 380 to 780 nm in steps of 4 makes 400 / 4 + 1 = 101 values; the second lamp's steps of
    // 10 make 41.
    EXPECT_EQ(a.NumData, 101);
    EXPECT_EQ(a.DataEnd, 780);
    EXPECT_EQ(a.NMeasurements, 1);
    EXPECT_DOUBLE_EQ(a.DataOriginal[0], 0.5);
    // The simulated level rises linearly and has doubled at 780 nm: 0.5 * (1 + 400/400) = 1.0.
    EXPECT_DOUBLE_EQ(a.DataOriginal[100], 1.0);
    const Specimen& b = *lamps.specimens[1];
    EXPECT_EQ(b.AcquireDate, "2026-12-25 23:59:59");
    EXPECT_EQ(b.NumData, 41) << "each record on its own grid";
    EXPECT_DOUBLE_EQ(b.DataOriginal[40], 4.0);
    EXPECT_TRUE(b.Geometry.empty());

    const PRImportedCollection& tiles = run.collections[1];
    EXPECT_EQ(tiles.title, QStringLiteral("Tiles"));
    EXPECT_EQ(run.typeAsked, 1) << "asked once, for the file with MS records";
    ASSERT_EQ(tiles.specimens.size(), 2u) << "record 1 is the file's reference, not a specimen";
    for (std::size_t i = 0; i < 2; ++i) {
        const Specimen& s = *tiles.specimens[i];
        EXPECT_EQ(s.Type, SpectrumType::Reflective);
        EXPECT_EQ(s.Geometry, "45c/0");
        EXPECT_EQ(s.Id1, i == 0 ? "2" : "3");
        // Record 1, at level 0.5, is the divisor. Record 2 gives 0.25 / 0.5 = 0.5 and record 3
        // gives 1.0 at each wavelength, because the slope cancels. The tolerance covers the four
        // digits sent.
        for (std::int64_t k = 0; k < s.NumData; k += 10)
            EXPECT_NEAR(s.DataOriginal[static_cast<std::size_t>(k)], i == 0 ? 0.5 : 1.0, 1e-3) << k;
    }
    EXPECT_EQ(AppInstance().RelSpecimen, before) << "the program's reference is not the import's";
}

// The same memory reached in-process, each malformed or refused reply met once.
class PRImportReplies : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::MeasureTestApp();
        // Every wait is due at once: the in-process instrument has answered before the driver looks.
        TickClock::setTickSource([now = std::make_shared<std::int64_t>(0)] { return *now += 1000; });
    }
    // The tick source is shared by the whole program; left in place, it would make the waits of
    // later tests run out at once.
    void TearDown() override { TickClock::resetTickSource(); }

    // Runs one import over the given memory. files is what the directory is said to list, and its
    // counts may differ from the records in memory on purpose. The result refers to
    // run.collections, so a second call adds to it unless run is reset first.
    std::vector<PRImportedCollection>& Import(std::vector<PRSimFile> memory, std::vector<PRImportFile> files,
                                              std::shared_ptr<const Specimen> tile = nullptr)
    {
        // The driver gets a factory and not a link, so the memory is captured by value and each
        // link starts from the same contents.
        pr = std::make_unique<PRxxx>([memory] { return std::make_unique<sim::PRxxxMemoryLink>(memory); });
        Identify(*pr, QStringLiteral("memory"));
        PRxxxMemoryImport import(*pr, run.hooks(), std::move(tile));
        import.Run(files);
        return run.collections;
    }

    std::unique_ptr<PRxxx> pr;
    ImportRun run;
};

// A record that is listed normally but answers with the given text when its spectrum is read. The
// text needs its own closing ">", or the driver takes the instrument for silent.
sim::PRSimRecord Reply(const char* number, std::string reply)
{
    sim::PRSimRecord r = PRSimStored(number, "1-2-2026 8:00:00");
    r.reply = std::move(reply);
    return r;
}

TEST_F(PRImportReplies, AMalformedRecordIsSkippedWithAMessage)
{
    const std::string whole = sim::PRxxxSim::SpectrumReply(0, 2, 10, 1.0);
    // Half of the rows, closed with the prompt: the transfer ends properly, so it is the row count
    // that fails and not the wait for an answer.
    std::string shortRows = whole.substr(0, whole.size() / 2) + ">";
    std::string garbled = whole;
    // The value at 500 nm is 1.300e+00. The offset of 6 passes " 500," and the first digit,
    // leaving 1#.#0e+00.
    garbled.replace(garbled.find(" 500,") + 6, 3, "#.#");
    // Works on a copy and changes the first match only, so each case differs from the good reply
    // in a single place.
    const auto edited = [&whole](std::string_view from, std::string_view to) {
        std::string reply = whole;
        return reply.replace(reply.find(from), from.size(), to);
    };
    struct Case {
        const char* what;
        std::string reply;
    };
    const Case cases[] = {{"an error status", sim::PRxxxSim::SpectrumReply(-8, 2, 10, 1.0)},
                          {"an accessory the instrument does not list", sim::PRxxxSim::SpectrumReply(0, 9, 10, 1.0)},
                          {"no second wavelength", "00000,2,0\r\n 380,1.000e+00\r\n>"},
                          {"a wavelength below the first", "00000,2,0\r\n 380,1.000e+00\r\n 379,1.000e+00\r\n>"},
                          {"too few rows", shortRows},
                          {"a value that is no number", garbled},
                          {"a value past a double's range",
                           sim::PRxxxSim::SpectrumReply(0, 2, 10, 1.0, 780, /*overflow=*/true)},
                          {"a status with a fraction", edited("00000,", "0.5,")},
                          {"an accessory code with a fraction", edited("00000,2,", "00000,2.5,")},
                          {"a second wavelength with a fraction", edited(" 390,", " 390.5,")}};
    for (const Case& c : cases) {
        run = ImportRun();
        // The bad record lies between two good ones, so reading record 3 shows that the driver is
        // back in step with the instrument.
        auto& made = Import({{"A.mea", {PRSimStored("1", "1-2-2026 8:00:00", 2, 10, 1.0), Reply("2", c.reply),
                                        PRSimStored("3", "1-2-2026 8:00:00", 2, 10, 3.0)}, 0}},
                            {{"A.mea", "3"}});
        ASSERT_EQ(made.size(), 1u) << c.what;
        ASSERT_EQ(made[0].specimens.size(), 2u) << c.what;
        EXPECT_EQ(made[0].specimens[1]->Id1, "3") << c.what << ": the next record is read";
        // One message for one bad record; the good ones add none.
        ASSERT_EQ(run.messages.size(), 1u) << c.what;
        EXPECT_TRUE(run.messages[0].startsWith(QStringLiteral("Measurement 2 of A.mea is not imported"))) << c.what;
    }
}

TEST_F(PRImportReplies, FilesThatCannotBeReadAreSkippedAndTheRunGoesOn)
{
    run.openTitles = {QStringLiteral("open")};
    auto& made = Import({{"OPEN.mea", {PRSimStored("1", "1-2-2026 8:00:00", 2)}, 0},
                         {"REFUSED.mea", {PRSimStored("1", "1-2-2026 8:00:00", 2)}, 3},
                         {"EMPTY.mea", {}, 0},
                         {"SHORT.mea", {PRSimStored(" 12", "1-2-2026 8:00:00", 2)}, 0}},
                        {{"OPEN.mea", "1"}, {"REFUSED.mea", "1"}, {"EMPTY.mea", "0"}, {"SHORT.mea", "4"}});
    // Of four files, the one already open and the refused one make no collection. EMPTY.mea does
    // so without a message, as its listed count of 0 is met.
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[0].title, QStringLiteral("EMPTY")) << "a file without records still has its collection";
    EXPECT_TRUE(made[0].specimens.empty());
    // The directory claims 4 records and the instrument lists 1. That one is still imported, and
    // the shortfall is said.
    ASSERT_EQ(made[1].specimens.size(), 1u);
    EXPECT_EQ(made[1].specimens[0]->Id1, " 12") << "the number as the instrument listed it, blank and all";
    ASSERT_EQ(run.messages.size(), 3u);
    EXPECT_EQ(run.messages[0], QString::fromLatin1(kPRFileOpenMessage));
    EXPECT_TRUE(run.messages[1].contains(QStringLiteral("REFUSED.mea")));
    EXPECT_TRUE(run.messages[2].contains(QStringLiteral("gave 1")));
}

// The counts said are the directory's own: a file the instrument lists short is its doing, a file beyond
// what the program reads is the program's.
TEST_F(PRImportReplies, CountMessagesSayWhoLeftMeasurementsOut)
{
    // 250000 is also beyond the program's own limit, but with a single record given the limit left
    // nothing out, so just the instrument's message may appear.
    Import({{"SHORT.mea", {PRSimStored("1", "1-2-2026 8:00:00", 2)}, 0}}, {{"SHORT.mea", "250000"}});
    ASSERT_EQ(run.messages.size(), 1u);
    EXPECT_EQ(run.messages[0], QStringLiteral("SHORT.mea lists 250000 measurements; the instrument gave 1."));

    std::vector<sim::PRSimRecord> many;
    // One record more than the limit, so that the program itself is what leaves a measurement out.
    for (int i = 1; i <= kPRMaxFileMeasurements + 1; ++i)
        many.push_back(PRSimStored(std::to_string(i), "1-2-2026 8:00:00", 2));
    run.messages.clear();
    run.records = 0;
    run.stopAfterRecords = 1; // the message comes before the first record; the rest need not be read
    Import({{"LONG.mea", many, 0}}, {{"LONG.mea", "10001"}});
    ASSERT_FALSE(run.messages.empty());
    EXPECT_EQ(run.messages[0], QStringLiteral("LONG.mea lists 10001 measurements; only the first 10000 are imported."));
}

// A listed count is read on its digits: exact beyond a double's whole numbers, and a count that is no whole
// number reads nothing rather than a truncated count.
TEST_F(PRImportReplies, ListedCountsAreReadOnTheirDigits)
{
    // Three records in memory, so a listed count of 3 passes without a message in whatever form it
    // is written.
    const std::vector<PRSimFile> memory = {{"A.mea",
                                            {PRSimStored("1", "1-2-2026 8:00:00", 2), PRSimStored("2", "1-2-2026 8:00:00", 2),
                                             PRSimStored("3", "1-2-2026 8:00:00", 2)},
                                            0}};
    struct Case {
        const char* count;
        std::size_t collections, specimens;
        QString message; // empty: none
    };
    // 9007199254740993 is 2^53 + 1, which a double would turn into ...992. 2.0000000000000001
    // would round to exactly 2 and pass as whole. The count of twenty nines does not fit a signed
    // 64-bit integer, so it is refused like a fraction or a negative number.
    const Case cases[] = {
        {"3.0", 1, 3, {}},
        {"+03", 1, 3, {}},
        {"9007199254740993", 1, 3, QStringLiteral("A.mea lists 9007199254740993 measurements; the instrument gave 3.")},
        {"2.5", 0, 0, QStringLiteral("The instrument did not list the measurements of A.mea: the file is not imported.")},
        {"2.0000000000000001", 0, 0,
         QStringLiteral("The instrument did not list the measurements of A.mea: the file is not imported.")},
        {"-2", 0, 0, QStringLiteral("The instrument did not list the measurements of A.mea: the file is not imported.")},
        {"99999999999999999999", 0, 0,
         QStringLiteral("The instrument did not list the measurements of A.mea: the file is not imported.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        run = ImportRun();
        const auto& made = Import(memory, {{"A.mea", c.count}});
        ASSERT_EQ(made.size(), c.collections);
        if (c.collections > 0) {
            EXPECT_EQ(made[0].specimens.size(), c.specimens);
        }
        ASSERT_EQ(run.messages.size(), c.message.isEmpty() ? 0u : 1u);
        if (!c.message.isEmpty()) {
            EXPECT_EQ(run.messages[0], c.message);
        }
    }
}

// A reflecting or transmitting record is divided by the file's first record and multiplied by the
// tile's own reflectance at the same wavelength. Lamp records are left as read.
TEST_F(PRImportReplies, ReferencesDivideByWavelengthAndNeverGiveInfinity)
{
    // The tile reflects 0.9 everywhere; the file's reference is dark at its first wavelength.
    auto tile = std::make_shared<Specimen>();
    tile->Edit1nm().fill(0.9);
    // The 1 nm data was filled in by hand, so the flag that marks it as present must be set by
    // hand too.
    tile->Data1nmAvailable = true;
    sim::PRSimRecord dark = PRSimStored("1", "1-2-2026 8:00:00", 0, 4, 0.45);
    dark.reply = sim::PRxxxSim::SpectrumReply(0, 0, 4, 0.45);
    // Skips the five characters of " 380," and overwrites the nine-character value after it, which
    // keeps the length of the row.
    dark.reply.replace(dark.reply.find(" 380,") + 5, 9, "0.000e+00");
    run.typeChosen = 4;
    auto& made = Import({{"T.mea",
                          {dark, PRSimStored("2", "1-2-2026 8:00:00", 0, 4, 0.225),
                           PRSimStored("3", "1-2-2026 8:00:00", 0, 10, 0.45), // another step: looked up by wavelength
                           PRSimStored("4", "1-2-2026 8:00:00", 2, 4, 0.3)}, // a lamp: as read
                          0}},
                         {{"T.mea", "4"}}, tile);
    ASSERT_EQ(made.size(), 1u);
    ASSERT_EQ(made[0].specimens.size(), 3u);
    const Specimen& half = *made[0].specimens[0];
    EXPECT_EQ(half.Type, SpectrumType::Transmissive);
    EXPECT_TRUE(half.Geometry.empty());
    EXPECT_EQ(half.DataOriginal[0], 0.0) << "a zero reference gives 0";
    // Starts at 1 because index 0 is the dark wavelength. Elsewhere 0.225 / 0.45 * 0.9 gives 0.45.
    for (std::size_t k = 1; k < 101; ++k) {
        ASSERT_TRUE(std::isfinite(half.DataOriginal[k]));
        EXPECT_NEAR(half.DataOriginal[k], 0.5 * 0.9, 1e-3) << k;
    }
    const Specimen& tenNm = *made[0].specimens[1];
    EXPECT_EQ(tenNm.NumData, 41);
    EXPECT_EQ(tenNm.DataOriginal[0], 0.0);
    // 400 nm is index 2 here and index 5 in the 4 nm reference. Pairing by index would divide by
    // the value at 388 nm and give about 0.926, outside the tolerance.
    EXPECT_NEAR(tenNm.DataOriginal[2], 0.9, 1e-3) << "400 nm, a wavelength both grids hold";
    const Specimen& lamp = *made[0].specimens[2];
    EXPECT_EQ(lamp.Type, SpectrumType::EmissiveLight) << "each record by its own accessory";
    // Index 10 at 4 nm steps is 420 nm, where the lamp reads 0.3 * (1 + 40/400) = 0.33, untouched
    // by reference or tile.
    EXPECT_NEAR(lamp.DataOriginal[10], Level(0.3, 420), 1e-3);
    EXPECT_TRUE(run.messages.empty());
}

// Both ways of ending early still hand over the collection begun, with the records finished so
// far, and leave the next file alone.
TEST_F(PRImportReplies, StopAndSilenceEndTheRunKeepingWhatWasRead)
{
    const std::vector<PRSimFile> memory{
        {"A.mea", {PRSimStored("1", "1-2-2026 8:00:00", 2), PRSimStored("2", "1-2-2026 8:00:00", 2)}, 0},
        {"B.mea", {PRSimStored("1", "1-2-2026 8:00:00", 2)}, 0}};
    run.stopAfterRecords = 1;
    auto& stopped = Import(memory, {{"A.mea", "2"}, {"B.mea", "1"}});
    ASSERT_EQ(stopped.size(), 1u) << "the second file is not begun";
    // The stop is requested once record 1 has begun; that record is still completed and kept, and
    // record 2 is not.
    EXPECT_EQ(stopped[0].specimens.size(), 1u);
    EXPECT_TRUE(run.messages.empty());

    // A record the instrument stops answering in the middle of: the run ends with its silence said.
    run = ImportRun();
    std::vector<PRSimFile> gap = memory;
    gap[0].records[1].reply = "00000,2,0\r\n 380,1.000e+00\r\n"; // no prompt ever comes
    auto& ended = Import(gap, {{"A.mea", "2"}, {"B.mea", "1"}});
    // Silence ends the whole run, unlike a malformed record, which costs just itself: B.mea gets
    // no collection.
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0].specimens.size(), 1u);
    ASSERT_EQ(run.messages.size(), 1u);
    EXPECT_TRUE(run.messages[0].endsWith(QString::fromLatin1(kPRNoAnswerMessage)));
}

} // namespace
} // namespace kv
