/*
 * Feeds reply texts, written out by hand or built by Spectrum, to the functions that parse the
 * instrument's answers, and checks what they extract or refuse. No port or instrument takes part.
 * A spectrum is checked in pieces first, the header and then the rows, with the header's step
 * deciding how many rows to ask for, and after that as a whole measurement. The replies share one
 * shape: the echoed command, a line that starts with the status, the data, and a closing prompt.
 * Many cases break one part of that shape to show which results it spoils.
 */
#include "instruments/PRxxxReplies.h"

#include "SerialTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace kv {
namespace {

// A spectrum reply as the instrument sends it after the echo of "M5": the status line, then one row per
// wavelength, each row's value in its last nine characters.
std::string Spectrum(int status, int accessory, int step, int lastWavelength = 780)
{
    // The status is padded to five characters with the sign counted in, so 0 becomes 00000 and -8
    // becomes -0008, the form that the hand-written replies use too.
    char line[64];
    std::snprintf(line, sizeof line, "M5\r\n%05d,%d,0,1.000e+00\r\n", status, accessory);
    std::string text = line;
    // The value is a thousandth of the wavelength, so a test can tell which row a value came from:
    // 0.420 belongs to 420 nm. A step that does not divide the range stops short of the end, as 3
    // nm does at 779.
    for (int w = 380; w <= lastWavelength; w += step) {
        std::snprintf(line, sizeof line, " %d,%.3e\r\n", w, 0.001 * w);
        text += line;
    }
    return text + ">";
}

// One reply with the header and the number of rows it must yield. The expected status is compared
// only where statusValid is true, while accessory and step are compared in every case and are 0
// where nothing could be read.
struct SpectrumCase {
    const char* name;
    std::string reply;
    bool statusValid;
    std::int64_t status;
    std::int64_t accessory;
    std::int64_t step;
    std::int64_t rowsRead; // of PRPointCount(step) rows asked for
};

TEST(PRxxxReplies, SpectrumRepliesGoodShortGarbledAndStray)
{
    std::string garbled = Spectrum(0, 0, 4);
    // The searched text is five characters long, so offset 6 is the decimal point of the value:
    // 4.200e-01 becomes 4#200e-01. The ten rows from 380 to 416 nm before it still count.
    garbled[garbled.find(" 420,") + 6] = '#'; // row 11's value
    std::string shortReply = Spectrum(0, 0, 4);
    // Cutting in front of 580 nm leaves the rows from 380 to 576, which is 200 / 4 = 50 of them.
    // The prompt is put back so that the reply is still a finished one.
    shortReply = shortReply.substr(0, shortReply.find(" 580,")) + ">";
    const std::vector<SpectrumCase> cases = {
        {"good, 4 nm", Spectrum(0, 2, 4), true, 0, 2, 4, 101},
        {"good, 1 nm", Spectrum(0, 0, 1), true, 0, 0, 1, 401},
        {"good, 3 nm ends at 779", Spectrum(0, 0, 3), true, 0, 0, 3, 134},
        {"error status", "M5\r\n-0008,0,0\r\n>", true, -8, 0, 0, 0},
        {"short", shortReply, true, 0, 0, 4, 50},
        {"garbled row", garbled, true, 0, 0, 4, 10},
        {"stray line ahead", test::Cat("junk\r\n", Spectrum(0, 0, 4)), false, 0, 0, 0, 0},
        {"no spectrum", "M5\r\n00000,0\r\n>", true, 0, 0, 0, 0},
        {"second wavelength 380.9", "M5\r\n00000,0\r\n 380,1.000e+00\r\n 380.9,1.000e+00\r\n>", true, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PRSpectrumHeader header = ParsePRSpectrumHeader(c.reply);
        EXPECT_EQ(header.statusValid, c.statusValid);
        if (c.statusValid) {
            EXPECT_EQ(header.status, c.status);
        }
        EXPECT_EQ(header.accessoryCode, c.accessory);
        EXPECT_EQ(header.step, c.step);
        std::vector<double> values(kPRMaxPoints, -1.0);
        // A step of 0 means that no spectrum was recognised, so no rows are asked for and the row
        // parser must return 0. Otherwise 4 nm asks for 400 / 4 + 1 = 101 rows and 3 nm for 133 +
        // 1 = 134.
        const std::int64_t asked = c.step >= 1 ? PRPointCount(c.step) : 0;
        EXPECT_EQ(ParsePRSpectrumRows(c.reply, asked, values), std::min(asked, c.rowsRead));
    }
}

TEST(PRxxxReplies, RowsReadFromTheRowOf380AndLastWavelength)
{
    const std::string reply = Spectrum(0, 0, 4);
    std::vector<double> values(101);
    ASSERT_EQ(ParsePRSpectrumRows(reply, 101, values), 101);
    EXPECT_DOUBLE_EQ(values[0], 0.380);
    EXPECT_DOUBLE_EQ(values[100], 0.780);
    EXPECT_DOUBLE_EQ(ParsePRSpectrumHeader(reply).lastWavelength, 780.0);
    // The count follows from the distance to 380 nm: (780 - 380) / 4 + 1 = 101, and with a step of
    // 5 it is 81.
    EXPECT_EQ(PRPointCountToLast(780.0, 4), 101);
    EXPECT_EQ(PRPointCountToLast(780.0, 5), 81);
    // Never more values than the buffer holds.
    std::vector<double> two(2);
    // The reply holds 101 rows and 101 are asked for, yet the size of the vector wins.
    EXPECT_EQ(ParsePRSpectrumRows(reply, 101, two), 2);
    EXPECT_EQ(PRPointCount(0), 0);

    // Other spellings of a value read as the program reads any number; a value with a trailing letter does not.
    std::vector<double> spelled(4, -1.0);
    EXPECT_EQ(ParsePRSpectrumRows("x\r\n 380, +1.5E+02\r\n 381,      0.25\r\n 382,        7\r\n 383,     1.5x\r\n>", 4,
                                  spelled),
              3);
    EXPECT_EQ(spelled, (std::vector<double>{150.0, 0.25, 7.0, -1.0}));
    // Nor does a value that is not a finite number: the rows stop there, so the reply is no whole spectrum.
    for (const char* value : {"9.99e+999", "-1.0e+999", "      nan", "      inf"}) {
        SCOPED_TRACE(value);
        std::vector<double> row(2, -1.0);
        // The good row at 381 nm is not reached, because reading ends at the first bad value. The
        // slot of the bad value keeps its old content.
        EXPECT_EQ(ParsePRSpectrumRows(test::Cat("x\r\n 380,", value, "\r\n 381,1.000e+00\r\n>"), 2, row), 0);
        EXPECT_EQ(row[0], -1.0);
    }
    EXPECT_EQ(PRPointCount(0), 0);
    // A step wider than the whole 400 nm range still leaves the first point: 400 / 401 is 0 in
    // whole numbers, plus 1.
    EXPECT_EQ(PRPointCount(401), 1);
}

TEST(PRxxxReplies, MeasurementAsTheReadersTakeIt)
{
    // A spectrum may end before 780 nm. The length comes from the reply's own last wavelength,
    // here (730 - 380) / 5 + 1 = 71.
    const PRMeasurement good = ParsePRMeasurement(Spectrum(0, 1, 5, 730));
    ASSERT_TRUE(good.ok) << good.message;
    EXPECT_EQ(good.step, 5);
    EXPECT_EQ(good.accessoryCode, 1);
    ASSERT_EQ(good.values.size(), 71u); // 380 to 730 nm
    EXPECT_DOUBLE_EQ(good.values[70], 0.730);

    const PRMeasurement weak = ParsePRMeasurement("M5\r\n-0008,0\r\n>");
    EXPECT_FALSE(weak.ok);
    EXPECT_EQ(weak.message, "Error: Weak light \u2013 insufficient signal.");
    EXPECT_TRUE(weak.values.empty());

    std::string cut = Spectrum(0, 0, 4);
    // The last row still says 780 nm at a step of 4, which calls for 101 values, but only the 30
    // rows up to 496 nm and the last one remain. A gap must not pass as a shorter spectrum.
    cut.erase(cut.find(" 500,"), cut.find(" 780,") - cut.find(" 500,")); // rows missing in the middle
    const PRMeasurement shortReply = ParsePRMeasurement(cut);
    EXPECT_FALSE(shortReply.ok);
    EXPECT_EQ(shortReply.message, kPRNoDataMessage);
    EXPECT_EQ(ParsePRMeasurement("junk>").message, kPRNoDataMessage);
}

TEST(PRxxxReplies, QueriesAndListings)
{
    // Case and surrounding blanks do not matter, but both words have to be there.
    EXPECT_TRUE(PRIsRemoteModeAnswer("  remote mode\r\n"));
    EXPECT_FALSE(PRIsRemoteModeAnswer("REMOTE"));
    EXPECT_FALSE(PRIsRemoteModeAnswer(""));

    EXPECT_EQ(PRLine2Field2("D110\r\n00000,65012345\r\n>"), "65012345");
    // A reply without a second line gives an empty text instead of a failure.
    EXPECT_EQ(PRLine2Field2("D110\r\n>"), "");

    const PRListCounts counts = ParsePRListCounts("D112\r\n00000,3,2\r\n>");
    EXPECT_TRUE(counts.valid);
    EXPECT_EQ(counts.accessories, 3);
    EXPECT_EQ(counts.apertures, 2);
    // Counts are bounded on both sides: a negative one and one as large as 99999999 make the whole
    // answer invalid, although both are proper whole numbers.
    EXPECT_FALSE(ParsePRListCounts("D112\r\n00000,-1,2\r\n>").valid);
    EXPECT_FALSE(ParsePRListCounts("D112\r\n00000,99999999,2\r\n>").valid);

    // A code outside the list leaves the names alone; a repeated code keeps the later name.
    const auto names = ParsePRNamesByCode(
        "D116\r\n00000,1,SL-1X,x\r\n00000,7,FAR,x\r\n00000,1,MS-75,x\r\n>", 3);
    ASSERT_TRUE(names);
    ASSERT_EQ(names->size(), 3u);
    EXPECT_EQ((*names)[0], "");
    EXPECT_EQ((*names)[1], "MS-75");
    EXPECT_EQ((*names)[2], "");

    const auto files = ParsePRDirectory("D411\r\n00000\r\nLAMP1,2\r\nTILE, 1\r\n>");
    ASSERT_TRUE(files);
    ASSERT_EQ(files->size(), 2u); // the line end before the prompt adds no empty file
    EXPECT_EQ((*files)[1].name, "TILE");
    EXPECT_EQ((*files)[1].count, "1");
    // The status line carries a second field here, and that is enough to refuse the directory even
    // though the file line is well formed.
    EXPECT_FALSE(ParsePRDirectory("D411\r\n00000,12\r\nLAMP1,2\r\n>"));

    // The second argument is the number of measurements asked for. The reply lists two and one is
    // taken, with its date kept as the text that was sent.
    const auto listing = ParsePRFileListing("D412,LAMP1\r\n00000\r\n1,2026-03-01 10:00\r\n2,2026-03-02\r\n>", 1);
    ASSERT_TRUE(listing);
    ASSERT_EQ(listing->size(), 1u);
    EXPECT_EQ((*listing)[0].date, "2026-03-01 10:00");
    EXPECT_FALSE(ParsePRFileListing("D412,X\r\n-0003\r\n>", 1));
    const auto blank = ParsePRFileListing("D412,X\r\n00000\r\n 12,3-7-2011 9:05:00\r\n>", 1);
    ASSERT_TRUE(blank);
    EXPECT_EQ((*blank)[0].number, " 12") << "sent back as listed";

    EXPECT_TRUE(PRApertureAccepted("SF3\r\n00000\r\n>"));
    EXPECT_FALSE(PRApertureAccepted("SF3\r\n-0007\r\n>"));
    EXPECT_EQ(ParsePRCurrentSetup("D602\r\n00000,CR-250,1\r\n>"), "CR-250");
}

// Every whole-number field of a reply is read on its digits: a fraction however small, letters, an empty
// field or a value beyond 64 bits refuses the reply; the spellings an instrument may use still read.
TEST(PRxxxReplies, WholeNumberFieldsReadOnTheirDigitsOrRefuseTheReply)
{
    // A refused reply must leave both counts at 0, so a good first field does not survive a bad
    // second one.
    struct CountCase {
        const char* fields;
        bool valid;
        std::int64_t accessories, apertures;
    };
    // 2.0000000000000001 would round to exactly 2 as a double, and 18446744073709551619 is 2^64 +
    // 3, which would wrap to 3. Both would look like good counts if the digits were not checked.
    const CountCase counts[] = {
        {"00000,3,2", true, 3, 2},
        {"00000, 03,2.0", true, 3, 2},
        {"00000,3.5,2", false, 0, 0},
        {"00000,2.0000000000000001,2", false, 0, 0},
        {"00000,3,2x", false, 0, 0},
        {"00000,3", false, 0, 0},
        {"00000,18446744073709551619,2", false, 0, 0},
    };
    for (const CountCase& c : counts) {
        SCOPED_TRACE(c.fields);
        const PRListCounts read = ParsePRListCounts(test::Cat("D112\r\n", c.fields, "\r\n>"));
        EXPECT_EQ(read.valid, c.valid);
        EXPECT_EQ(read.accessories, c.accessories);
        EXPECT_EQ(read.apertures, c.apertures);
    }

    const auto names = ParsePRNamesByCode("D116\r\n00000,0,MS-75,x\r\n00000, 1.0,SL-1X,x\r\n>", 2);
    ASSERT_TRUE(names);
    EXPECT_EQ(*names, (std::vector<std::string>{"MS-75", "SL-1X"}));
    // The first row is good each time, so the refusal comes from the second. The last case adds no
    // second row at all: one name where two were announced is refused as well.
    for (const char* second : {"00000,1.5,SL-1X,x\r\n", "00000,,SL-1X,x\r\n", "00000,1x,SL-1X,x\r\n",
                               "00000,18446744073709551617,SL-1X,x\r\n", ""}) {
        SCOPED_TRACE(second);
        EXPECT_FALSE(ParsePRNamesByCode(test::Cat("D116\r\n00000,0,MS-75,x\r\n", second, ">"), 2));
    }

    struct HeaderCase {
        const char* name;
        const char* line2;
        const char* second; // the wavelength of the second row
        bool statusValid;
        std::int64_t status;
        bool accessoryValid;
        std::int64_t accessory;
        std::int64_t step;
    };
    // Status, accessory code and step are judged separately, so a bad one leaves the other two
    // readable. The code 9007199254740993 is 2^53 + 1, which a double cannot hold and would change
    // to ...992.
    const HeaderCase headers[] = {
        {"as the instrument writes it", "00000,2,0,1.000e+00", " 384", true, 0, true, 2, 4},
        {"an error", "-0008,0,0", " 384", true, -8, true, 0, 4},
        {"a status with a fraction", "0.5,2,0", " 384", false, 0, true, 2, 4},
        {"a status beyond 64 bits", "99999999999999999999,2,0", " 384", false, 0, true, 2, 4},
        {"an accessory code beyond a double", "00000,9007199254740993,0", " 384", true, 0, true, 9007199254740993, 4},
        {"an accessory code with a fraction", "00000,2.5,0", " 384", true, 0, false, 0, 4},
        {"an accessory code with letters", "00000,2x,0", " 384", true, 0, false, 0, 4},
        {"no accessory code", "00000", " 384", true, 0, false, 0, 4},
        {"a second wavelength with a fraction", "00000,2,0", " 384.5", true, 0, true, 2, 0},
        {"a second wavelength written 384.0", "00000,2,0", " 384.0", true, 0, true, 2, 4},
        {"a second wavelength beyond 64 bits", "00000,2,0", " 99999999999999999999", true, 0, true, 2, 0},
    };
    for (const HeaderCase& c : headers) {
        SCOPED_TRACE(c.name);
        const PRSpectrumHeader header =
            ParsePRSpectrumHeader(test::Cat("M5\r\n", c.line2, "\r\n 380,1.000e+00\r\n", c.second, ",1.000e+00\r\n>"));
        EXPECT_EQ(header.statusValid, c.statusValid);
        if (c.statusValid) {
            EXPECT_EQ(header.status, c.status);
        }
        EXPECT_EQ(header.accessoryValid, c.accessoryValid);
        if (c.accessoryValid) {
            EXPECT_EQ(header.accessoryCode, c.accessory);
        }
        EXPECT_EQ(header.step, c.step);
    }

    // A measurement whose status, accessory code or last wavelength is no whole number is no measurement.
    const std::string good = Spectrum(0, 2, 4);
    // The unchanged reply has to pass first, otherwise the refusals below would prove nothing
    // about the edited field.
    ASSERT_TRUE(ParsePRMeasurement(good).ok);
    for (const auto& [from, to] : std::vector<std::pair<std::string, std::string>>{
             {"00000,2,", "0.5,2,"}, {"00000,2,", "00000,2.5,"}, {" 780,", " 780.5,"}, {" 780,", " 780x,"}}) {
        SCOPED_TRACE(to);
        std::string reply = good;
        // If the text to be replaced is not in the reply, replace throws, so a pair that no longer
        // matches cannot slip through as an unedited reply.
        reply.replace(reply.find(from), from.size(), to);
        const PRMeasurement m = ParsePRMeasurement(reply);
        EXPECT_FALSE(m.ok);
        EXPECT_EQ(m.message, kPRNoDataMessage);
    }

    // The directory's counts: as listed when whole, the whole directory refused otherwise.
    const auto listed = ParsePRDirectory("D411\r\n00000\r\nLAMP1,9007199254740993\r\nTILE, 20.0\r\nB,007\r\n>");
    ASSERT_TRUE(listed);
    ASSERT_EQ(listed->size(), 3u);
    // Counts are checked as numbers but kept as text, so 2^53 + 1 keeps its last digit and 007 its
    // zeros.
    EXPECT_EQ((*listed)[0].count, "9007199254740993");
    EXPECT_EQ((*listed)[1].count, "20.0");
    EXPECT_EQ((*listed)[2].count, "007");
    // A good TILE line comes before each of these, so one bad line is shown to refuse the whole
    // directory. The number 18446744073709551616 is 2^64, which would wrap to 0.
    for (const char* line : {"LAMP1,2.5", "LAMP1,-2", "LAMP1,x", "LAMP1,", "LAMP1", "LAMP1,18446744073709551616",
                             "LAMP1,2\r\xff"}) {
        SCOPED_TRACE(line);
        EXPECT_FALSE(ParsePRDirectory(test::Cat("D411\r\n00000\r\nTILE,1\r\n", line, "\r\n>")));
    }
}

TEST(PRxxxReplies, ErrorMessages)
{
    EXPECT_EQ(PRErrorMessage(-2), "Error: Light overload \u2013 signal too intense.");
    EXPECT_EQ(PRErrorMessage(-12), "Error: Adaptive mode time out. Light source not constant.");
    // A code without a text of its own, negative or positive, gives the bare prefix.
    EXPECT_EQ(PRErrorMessage(-5), "Error: ");
    EXPECT_EQ(PRErrorMessage(3), "Error: ");
}

} // namespace
} // namespace kv
