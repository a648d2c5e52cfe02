// The data blocks of a MeasureTool file: a block is read whole or the file is refused, never read in part. A
// block left without its END_DATA, where the next block, data format or count of sets begins, refuses the file at
// that line; a count of sets or a data format whose block the file never reaches refuses it at its end.
#include "files/CgatsReader.h"

#include "CgatsFixtures.h"
#include "MeasureToolRowCharts.h"
#include "colour/ReferenceTables.h"
#include "files/CollectionFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kv {
namespace {

class MeasureToolBlocks : public ::testing::Test {
protected:
    static void SetUpTestSuite() { BuildReferenceTables(); }
};

// A file of its parts in order: "F" the format block, "S<n>" a NUMBER_OF_SETS line, "B<n>" a block of n rows
// with its END_DATA, "U<n>" one without it; rows numbered on from 1 through the file, row i named Ai.
struct BlockFile {
    std::string text;
    std::vector<std::string> lines;
};

BlockFile MakeFile(const std::vector<std::string>& parts)
{
    BlockFile f;
    f.lines.push_back("LGOROWLENGTH\t1");
    int next = 0;
    for (const std::string& part : parts) {
        const std::string n = part.substr(1);
        if (part == "F") {
            f.lines.insert(f.lines.end(),
                           {"BEGIN_DATA_FORMAT", "SampleID\tSAMPLE_NAME\tnm550\tnm560\tnm570", "END_DATA_FORMAT"});
        } else if (part[0] == 'S') {
            f.lines.push_back("NUMBER_OF_SETS\t" + n);
        } else {
            f.lines.push_back("BEGIN_DATA");
            for (int r = 0; r < std::stoi(n); ++r) {
                const std::string i = std::to_string(++next);
                f.lines.push_back(i + "\tA" + i + "\t0." + i + "1\t0." + i + "2\t0." + i + "3");
            }
            if (part[0] == 'B')
                f.lines.push_back("END_DATA");
        }
    }
    for (const std::string& line : f.lines)
        f.text += line + "\r\n";
    return f;
}

// The 1-based number of the nth line (from 1) that is `line`.
std::size_t LineNumberOf(const BlockFile& f, const std::string& line, int nth)
{
    for (std::size_t i = 0; i < f.lines.size(); ++i)
        if (f.lines[i] == line && --nth == 0)
            return i + 1;
    return 0;
}

std::string Unended(const std::string& key, std::size_t line)
{
    return RefusalAt(std::string(kCgatsUnendedBlock) + key + " line.", line);
}

TEST_F(MeasureToolBlocks, ABlockWithoutItsEndDataRefusesTheFileWhereTheNextBegins)
{
    struct Case {
        std::string what;
        std::vector<std::string> parts;
        std::string key;    // the keyword that stands where END_DATA should be
        std::string line;   // its line as written, and which of them (from 1)
        int nth = 1;
    };
    const std::vector<Case> cases{
        {"two rows, then the next block", {"S2", "F", "U2", "B2"}, "BEGIN_DATA", "BEGIN_DATA", 2},
        {"three rows under a count of two, then the next block", {"S2", "F", "U3", "B2"}, "BEGIN_DATA", "BEGIN_DATA",
         2},
        {"one row of two, then the next block", {"S2", "F", "U1", "B2"}, "BEGIN_DATA", "BEGIN_DATA", 2},
        {"two rows, then a count of sets and a block", {"S2", "F", "U2", "S2", "B2"}, "NUMBER_OF_SETS",
         "NUMBER_OF_SETS\t2", 2},
        {"two rows, then a second data format", {"S2", "F", "U2", "F", "B2"}, "BEGIN_DATA_FORMAT", "BEGIN_DATA_FORMAT",
         2},
        {"the second of three blocks", {"S2", "F", "B2", "U2", "B2"}, "BEGIN_DATA", "BEGIN_DATA", 3},
    };
    for (const Case& c : cases) {
        const BlockFile f = MakeFile(c.parts);
        SCOPED_TRACE(c.what + "\n" + testing::ShownText(f.text));
        const TextImportResult r = ReadMeasureToolText(f.text, {});
        EXPECT_FALSE(r.document);
        EXPECT_EQ(r.message, Unended(c.key, LineNumberOf(f, c.line, c.nth)));
    }
}

TEST_F(MeasureToolBlocks, ABlockAnnouncedAndNeverMetRefusesTheFile)
{
    struct Case {
        std::string what;
        std::vector<std::string> parts;
        std::string_view refusal; // empty: read, with `read` rows
        int read = 0;
    };
    const std::vector<Case> cases{
        {"cut after a later count of sets", {"S2", "F", "B2", "S2"}, kCgatsCutSets},
        {"cut after a second data format", {"S2", "F", "B2", "F"}, kCgatsCutHeader},
        {"cut after a second data format and a count", {"S2", "F", "B2", "F", "S2"}, kCgatsCutSets},
        {"cut inside a second data format's block", {"S2", "F", "B2", "F", "U2"}, kCgatsCutBlock},
        {"cut before the first block", {"S2", "F"}, kCgatsCutSets},
        {"a later count of none announces nothing", {"S2", "F", "B2", "S0"}, {}, 2},
        {"every block met", {"S2", "F", "B2", "S1", "F", "B1"}, {}, 3},
    };
    for (const Case& c : cases) {
        const BlockFile f = MakeFile(c.parts);
        SCOPED_TRACE(c.what + "\n" + testing::ShownText(f.text));
        const TextImportResult r = ReadMeasureToolText(f.text, {});
        if (c.refusal.empty()) {
            ASSERT_TRUE(r.document) << r.message;
            ASSERT_EQ(r.document->count(), static_cast<std::size_t>(c.read));
            for (int i = 1; i <= c.read; ++i)
                EXPECT_EQ(r.document->specimen(static_cast<std::size_t>(i - 1))->Id1, std::string("A").append(std::to_string(i)));
            continue;
        }
        EXPECT_FALSE(r.document);
        // The end of the file is where it was cut: the line after the last.
        EXPECT_EQ(r.message, RefusalAt(c.refusal, f.lines.size()));
    }
}

} // namespace
} // namespace kv
