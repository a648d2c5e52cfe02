/*
 * Writes difference settings to text, reads them back and checks what the reader accepts, refuses
 * or ignores. Reading starts from the settings in force and replaces only the values that are
 * valid; a rejected value leaves a note and the old value stays. A text without the right first
 * line gives an error and changes nothing. Changed supplies the settings for both directions, so a
 * value lost on the way shows as a difference.
 */
#include "model/DifferenceSettingsFile.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace kv {
namespace {

DifferenceSettings Changed()
{
    DifferenceSettings s;
    s.weights.CMCl = 2.0;
    s.weights.kH2000 = 1.5;
    s.metric = PassFailMetric::dE2000;
    s.thresholds.dE2000 = 1.25;
    s.thresholds.dxc = 0.0015;
    s.thresholds.dTdensB = 0.05;
    s.thresholds.dCCT = 250;
    return s;
}

TEST(DifferenceSettingsFileTest, WritesTheValuesInForceAndReadsThemBack)
{
    const std::string text = WriteDifferenceSettings(Changed(), ',');
    EXPECT_EQ(text.rfind("Kelvandrite Difference Settings\r\nDE_CMC_L\t2\r\n", 0), 0u);
    EXPECT_NE(text.find("PASS_FAIL\t\"dE2000\"\r\n"), std::string::npos);
    EXPECT_NE(text.find("THRESHOLD_DXYY_X\t0,0015\r\n"), std::string::npos);
    // The count includes the title line and relies on the last line ending with a line break too.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 57);
    // Reading starts from default settings, so a value the reader skipped would keep its default
    // and break the equality below.
    const DifferenceSettingsRead read = ReadDifferenceSettings(text, DifferenceSettings{}, ',');
    ASSERT_TRUE(read.ok());
    EXPECT_TRUE(read.notes.empty());
    EXPECT_EQ(read.settings, Changed());
}

// A file travels between machines: one written where the comma separates decimals is read with its
// fractions where the point does, and the other way round.
TEST(DifferenceSettingsFileTest, ReadsFilesOfEitherDecimalSeparator)
{
    for (const char written : {',', '.'})
        for (const char reading : {',', '.'}) {
            const DifferenceSettingsRead read =
                ReadDifferenceSettings(WriteDifferenceSettings(Changed(), written), DifferenceSettings{}, reading);
            ASSERT_TRUE(read.ok());
            // The first note is read only when the check fails, and then the notes are not empty.
            EXPECT_TRUE(read.notes.empty()) << written << reading << ": " << read.notes.front();
            EXPECT_EQ(read.settings, Changed()) << written << reading;
        }
}

TEST(DifferenceSettingsFileTest, ReadingChecksEachValue)
{
    const DifferenceSettings inForce = Changed();
    struct Case { const char* line; bool changes; bool note; };
    // Keys match in any case. A weight must be above 0, while a threshold may be 0 but not
    // negative. Further fields after the value are ignored, and unknown keys and empty lines pass
    // without a note.
    const Case cases[] = {
        {"pass_fail\t\"dE94\"", true, false},      {"PASS_FAIL\t\"dE76\"", false, true},
        {"DE_CMC_C\t0", false, true},               {"DE_CMC_C\t-1", false, true},
        {"DE_CMC_C\tabc", false, true},             {"DE_CMC_C\t1.5", true, false},
        {"THRESHOLD_DE_1976\t-2", false, true},     {"THRESHOLD_DE_1976\t0", true, false},
        {"THRESHOLD_DE_1976\t2\textra", true, false}, {"UNKNOWN_KEY\t3", false, false},
        {"", false, false},
    };
    for (const Case& c : cases) {
        // The title is accepted in any case and with plain LF line ends.
        const std::string text = "KELVANDRITE difference settings\n" + std::string(c.line) + "\n";
        const DifferenceSettingsRead read = ReadDifferenceSettings(text, inForce);
        ASSERT_TRUE(read.ok()) << c.line;
        EXPECT_EQ(read.settings != inForce, c.changes) << c.line;
        EXPECT_EQ(read.notes.size(), c.note ? 1u : 0u) << c.line;
    }
    const DifferenceSettingsRead unknown = ReadDifferenceSettings("x\nPASS_FAIL\t\"dE76\"\n", inForce);
    EXPECT_EQ(ReadDifferenceSettings("PASS_FAIL\t\"dE76\"\n", inForce).settings, inForce);
    // The last line counts even without a line break, and the note names the metric that stays in
    // force.
    EXPECT_NE(ReadDifferenceSettings("KELVANDRITE DIFFERENCE SETTINGS\nPASS_FAIL\t\"dE76\"", inForce).notes.front().find(
                  "dE2000 is kept"),
              std::string::npos);
    // The title must match to its end: one trailing space is enough for a refusal.
    for (const char* bad : {"", "Kelvandrite Difference Settings \nDE_CMC_L\t3\n", "Other\n"}) {
        const DifferenceSettingsRead read = ReadDifferenceSettings(bad, inForce);
        EXPECT_EQ(read.error, kNotDifferenceSettingsMessage) << bad;
        EXPECT_EQ(read.settings, inForce);
    }
    EXPECT_FALSE(unknown.ok());
}

} // namespace
} // namespace kv
