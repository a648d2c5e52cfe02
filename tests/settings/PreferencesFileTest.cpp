/*
 * Tests the preferences file in both directions: PreferencesText and WritePreferences turn an App
 * into text, and ApplyPreferencesText and ReadPreferences bring the text back into one. Many
 * checks loop over PreferenceRows(), the table that ties a key to an App property, a form of
 * value, a number mask and a start value. Reading works on top of what the App already holds, so
 * tests start from StartedApp() and recognise a refused line by a value that did not change. File
 * tests work in temporary folders, and those that alter the environment or the file-size limit put
 * the old state back.
 */
#include "settings/AppSettings.h"
#include "settings/PreferencesFile.h"
#include "base/FormatMask.h"
#include "base/TextLines.h"
#include "model/Specimen.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#ifdef __linux__
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#endif

namespace kv {
namespace {

// Gives the caller an App of its own in the start-up state, the baseline of the tests below. The
// decimal character passed here is the one PreferencesText later writes into numbers.
std::unique_ptr<App> StartedApp(char decimalChar = '.')
{
    auto app = std::make_unique<App>();
    app->ApplyStartupValues(decimalChar);
    return app;
}

// Splits at CR LF pairs and at nothing else, so a line ended by a bare LF stays joined to the next
// one and shows up as a missing key or a wrong count. A closing CR LF adds no empty line, because
// start then equals the text's size; "a\r\nb" gives "a" and "b".
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

// The line of the text that starts with key and a TAB; empty when there is none.
std::string LineOf(const std::string& text, const std::string& key)
{
    // rfind with position 0 can match only at the start of the line. The TAB added to the key
    // keeps it from matching a longer key that begins with the same letters.
    for (const std::string& line : Lines(text))
        if (line.rfind(key + "\t", 0) == 0) return line;
    return {};
}

// Gives lines.size() when no line has the key. Compare with that before using the result as an
// index, or the access runs past the end.
std::size_t IndexOfKey(const std::vector<std::string>& lines, const std::string& key)
{
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].rfind(key + "\t", 0) == 0) return i;
    return lines.size();
}

// True when the property behind the row holds the same value in both objects.
bool SameValue(const App& a, const App& b, const PreferenceRow& row)
{
    // Visits the pointer to member stored in the row and compares that member in both objects. A
    // row holding std::monostate has no single property and counts as equal, so its values need a
    // check of their own. The mirror is a second flag written by the same line, such as the
    // vertical grid beside the horizontal one.
    return std::visit(
        [&](auto member) -> bool {
            if constexpr (std::is_same_v<decltype(member), std::monostate>) {
                return true;
            } else {
                // A row without a mirror passes on the first operand, which also keeps the null
                // member pointer from being applied.
                const bool mirrorSame = !row.mirror || a.*(row.mirror) == b.*(row.mirror);
                return a.*member == b.*member && mirrorSame;
            }
        },
        row.property);
}

std::string SpecimenDataText(const Specimen& s)
{
    // Joins the name, the sampling and the data values with '|', so that two specimens can be
    // compared as one string. The values carry seven significant digits, as in the file, so a
    // difference below that precision does not count.
    std::string text = s.Id1;
    for (std::int64_t n : {s.DataStart, s.DataEnd, s.DataInc, s.NumData}) text.append(1, '|').append(std::to_string(n));
    for (double v : s.DataOriginal) text.append(1, '|').append(FormatMask(v, "0.000000E"));
    return text;
}

// ---------------------------------------------------------------------------------------------------------
// The file as written

TEST(PreferencesFileLayout, StartupSettingsGiveEveryKeyOnceInTableOrder)
{
    auto app = StartedApp();
    const std::string text = PreferencesText(*app);
    const std::vector<std::string> lines = Lines(text);

    // The count has to follow when a row is added to the table. It stops the test on a mismatch
    // because the checks below index lines by position; with seven lines left out, 179 remain.
    ASSERT_EQ(PreferenceRows().size(), 186u);
    // Without a white reference and a logo file, the six reference lines and the logo path are left out.
    ASSERT_EQ(lines.size(), 186u - 6u - 1u);
    // Checked on the raw text, since Lines gives the same result with or without the closing CR
    // LF.
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    EXPECT_EQ(lines.front(), "RGB_SPACE\t\"sRGB\"");
    EXPECT_EQ(lines.back(), "SEARCH_SPECTRUM_GRID_COLOR\t240\t240\t240");
    EXPECT_EQ(IndexOfKey(lines, "COLLECTION_OBSERVER"), IndexOfKey(lines, "MONITOR_PRIMARIES") + 1);

    std::size_t previous = 0;
    // Rows that have no line in this state are passed over. Greater-or-equal also admits two rows
    // that lead to the same line, as IndexOfKey finds the first line with a key.
    for (const PreferenceRow& row : PreferenceRows()) {
        const std::size_t at = IndexOfKey(lines, std::string(row.key));
        if (at == lines.size()) continue;
        EXPECT_GE(at, previous) << row.key;
        previous = at;
    }

    // The difference block as it begins with the start-up values.
    const std::size_t diff = IndexOfKey(lines, "DIFFERENCE_OBSERVER");
    EXPECT_EQ(lines[diff], "DIFFERENCE_OBSERVER\t\"2_DEGREE\"");
    EXPECT_EQ(lines[diff + 1], "DIFFERENCE_ILLUMINANT\t\"D65\"");
    // Black appears as three empty fields; the reader turns an empty colour field back into 0.
    EXPECT_EQ(lines[diff + 2], "DIFFERENCE_CHART_SURROUND_COLOR\t\t\t");
    EXPECT_EQ(lines[diff + 15], "DIFFERENCE_SPECTRUM_AXES_LINE_COLOR\t192\t192\t192");

    // The 47 result-group flags, all "TRUE", between the last 2-D graph key and the report keys.
    const std::size_t first = IndexOfKey(lines, "GRAPH2D_V_AXIS") + 1;
    EXPECT_EQ(IndexOfKey(lines, "REPORT_USE_LOGO_IMAGE"), first + 47);
    for (std::size_t i = first; i < first + 47; ++i) {
        EXPECT_EQ(lines[i].rfind("SHOW_", 0), 0u) << lines[i];
        EXPECT_NE(lines[i].find("\t\"TRUE\""), std::string::npos) << lines[i];
    }
    // Report without logo: the search keys follow directly.
    EXPECT_EQ(lines[first + 47], "REPORT_USE_LOGO_IMAGE\t\"FALSE\"");
    EXPECT_EQ(lines[first + 48].rfind("SEARCH_TOLERANCE\t", 0), 0u);
}

TEST(PreferencesFileLayout, NumbersAndColoursStandBareAndUseTheDecimalSeparator)
{
    auto app = StartedApp(',');
    const std::string text = PreferencesText(*app);
    // The mask of a key fixes its decimals: 0.329 is padded to 0,3290 and 2.4 to 2,40, while the
    // scale factor 100 gets no separator at all.
    EXPECT_EQ(LineOf(text, "MONITOR_PRIMARIES"),
              "MONITOR_PRIMARIES\t0,3127\t0,3290\t0,6400\t0,3300\t0,3000\t0,6000\t0,1500\t0,0600");
    EXPECT_EQ(LineOf(text, "MONITOR_GAMMA"), "MONITOR_GAMMA\t2,40");
    EXPECT_EQ(LineOf(text, "COLLECTION_LOG_SCALE_MIN"), "COLLECTION_LOG_SCALE_MIN\t0,01");
    EXPECT_EQ(LineOf(text, "COLLECTION_RT_SCALE_FACTOR"), "COLLECTION_RT_SCALE_FACTOR\t100");
    EXPECT_EQ(LineOf(text, "COLLECTION_SPECTRUM_LINE_WIDTH"), "COLLECTION_SPECTRUM_LINE_WIDTH\t2");
    for (const char* key : {"LIGHT_THRESHOLD", "MONITOR_GAMMA", "MONITOR_PRIMARIES", "DIFFERENCE_THRESHOLD_LUX"})
        EXPECT_EQ(LineOf(text, key).find('"'), std::string::npos) << key;
    // Thresholds in scientific notation, the exponent's sign always written.
    EXPECT_NE(LineOf(text, "DIFFERENCE_THRESHOLD_CIEXYY_X").find("2,0E-"), std::string::npos);
    // Only the mantissa, the E and the sign are looked for, which leaves the number of exponent
    // digits open: 0.002 has to give "2,0E-" and 100 "1,0E+".
    EXPECT_NE(LineOf(text, "DIFFERENCE_THRESHOLD_CCT").find("1,0E+"), std::string::npos);
}

TEST(PreferencesFileLayout, WhiteReferenceLinesFollowTheMonitorKeys)
{
    auto app = StartedApp();
    Specimen& ref = *app->PR_RefSpecimen;
    ref.Id1 = "Tile 7";
    ref.DataStart = 380;
    ref.DataEnd = 730;
    ref.DataInc = 10;
    // 380 to 730 in steps of 10 makes 350 / 10 + 1 = 36 points. The call has to come before
    // DataOriginal is indexed. The test does not set NumData itself, yet the file is expected to
    // show 36.
    ASSERT_TRUE(ref.ResizeSampledData(36));
    for (std::size_t i = 0; i < 36; ++i) ref.DataOriginal[i] = 0.5 + 0.01 * static_cast<double>(i);
    // Set once the data is complete: the flag tells that a reference exists, and the six lines are
    // expected only with it.
    app->PR_RefSpecDefined = true;

    const std::vector<std::string> lines = Lines(PreferencesText(*app));
    const std::size_t at = IndexOfKey(lines, "MONITOR_PRIMARIES") + 1;
    EXPECT_EQ(lines[at], "PRxxx_REF_ID\t\"Tile 7\"");
    EXPECT_EQ(lines[at + 1], "PRxxx_REF_START\t380");
    EXPECT_EQ(lines[at + 2], "PRxxx_REF_END\t730");
    EXPECT_EQ(lines[at + 3], "PRxxx_REF_INC\t10");
    EXPECT_EQ(lines[at + 4], "PRxxx_REF_NPTS\t36");
    const std::string& data = lines[at + 5];
    EXPECT_EQ(data.rfind("PRxxx_REF_DEC\t5.000000E", 0), 0u) << data;
    EXPECT_EQ(std::count(data.begin(), data.end(), '\t'), 37); // after the key and after each value
    EXPECT_EQ(data.back(), '\t');
    EXPECT_EQ(lines[at + 6].rfind("COLLECTION_OBSERVER\t", 0), 0u);
}

// A code that has no word in the file loses its line altogether. On reading, the setting then
// keeps its start-up value, which the second half of the test checks on a fresh App.
TEST(PreferencesFileLayout, CodesWithoutAWordWriteNoLine)
{
    auto app = StartedApp();
    app->CollLightUnits = 5;
    app->DiffObserver = 2;
    app->CollIlluminant = 30;   // the collection's own illuminant has no name in the file
    app->DiffIlluminant = -1;
    app->Graph2DHAxis = 49;
    app->Graph2DLocusType = 5;  // any code but 0 is the 1964 locus
    app->Graph2DArrowLength = -3;
    app->PDFReportUseLogo = true; // but no logo file chosen
    // One GRAPH2D_SHOW_GRID line stands for both directions and is written from the horizontal
    // flag. With horizontal off and vertical on it says FALSE, so the vertical grid comes back
    // switched off.
    app->Graph2DShowGridH = false;
    app->Graph2DShowGridV = true;
    const std::string text = PreferencesText(*app);
    for (const char* key : {"COLLECTION_LIGHT_UNITS", "DIFFERENCE_OBSERVER", "COLLECTION_ILLUMINANT",
                            "DIFFERENCE_ILLUMINANT", "GRAPH2D_H_AXIS", "REPORT_LOGO_FILE"})
        EXPECT_EQ(LineOf(text, key), "") << key;
    EXPECT_EQ(LineOf(text, "GRAPH2D_LOCUS_TYPE"), "GRAPH2D_LOCUS_TYPE\t\"1964\"");
    EXPECT_EQ(LineOf(text, "GRAPH2D_ARROW_LENGTH"), "GRAPH2D_ARROW_LENGTH\t-3");
    EXPECT_EQ(LineOf(text, "REPORT_USE_LOGO_IMAGE"), "REPORT_USE_LOGO_IMAGE\t\"TRUE\"");
    EXPECT_EQ(LineOf(text, "GRAPH2D_SHOW_GRID"), "GRAPH2D_SHOW_GRID\t\"FALSE\"");

    // Reading that file back keeps the settings that had no line at their start-up values.
    auto reread = StartedApp();
    // The text changes only what it names, so the codes left out above show here as start-up
    // values: illuminant 30 comes back as 4 and axis 49 as 7.
    ApplyPreferencesText(*reread, text);
    EXPECT_EQ(reread->CollIlluminant, 4);
    EXPECT_EQ(reread->DiffIlluminant, 4);
    EXPECT_EQ(reread->DiffObserver, 0);
    EXPECT_EQ(reread->Graph2DHAxis, 7);
    // Code 5 comes back as 1, because the file has only the words 1931 and 1964 for the locus.
    // Writing and reading bring such a code to its standard form.
    EXPECT_EQ(reread->Graph2DLocusType, 1);
    EXPECT_FALSE(reread->Graph2DShowGridV);
}

TEST(PreferencesFileLayout, IlluminantNamesAndAxisLabels)
{
    // The position in this list is the code: names[4] is D65 and names[24] LEDBH1. Having the
    // names here as well matters, since a list shifted by one in the program would still pass a
    // round trip.
    const char* names[30] = {"A",     "C",     "D50",    "D55",     "D65",   "D75",   "E",     "F1",
                             "F2",    "F3",    "F4",     "F5",      "F6",    "F7",    "F8",    "F9",
                             "F10",   "F11",   "F12",    "LEDB1",   "LEDB2", "LEDB3", "LEDB4", "LEDB5",
                             "LEDBH1", "LEDRGB1", "LEDV1", "LEDV2", "ID50",  "ID65"};
    for (int i = 0; i < 30; ++i) {
        auto app = StartedApp();
        app->DiffIlluminant = i;
        const std::string text = PreferencesText(*app);
        EXPECT_EQ(LineOf(text, "DIFFERENCE_ILLUMINANT"), std::string("DIFFERENCE_ILLUMINANT\t\"") + names[i] + "\"");
        auto reread = StartedApp();
        ApplyPreferencesText(*reread, text);
        EXPECT_EQ(reread->DiffIlluminant, i) << names[i];
        // Reading the difference illuminant must leave the collection's at its start-up code 4, so
        // the two keys are seen not to share a setting.
        EXPECT_EQ(reread->CollIlluminant, 4);
    }

    // Runs through the 49 axis codes with the horizontal axis counting down, so the two differ in
    // every round but 24, and swapped keys would be noticed. It also needs each label to lead back
    // to one code, the empty one included.
    for (std::int64_t code = 0; code < 49; ++code) {
        auto app = StartedApp();
        app->Graph2DVAxis = code;
        app->Graph2DHAxis = 48 - code;
        auto reread = StartedApp();
        ApplyPreferencesText(*reread, PreferencesText(*app));
        EXPECT_EQ(reread->Graph2DVAxis, code);
        EXPECT_EQ(reread->Graph2DHAxis, 48 - code);
    }
    auto app = StartedApp();
    app->Graph2DHAxis = 5;
    app->Graph2DVAxis = 24;
    const std::string text = PreferencesText(*app);
    // The three bytes are the UTF-8 form of the summation sign, the label of code 5. Code 24 has
    // an empty label, which still writes a line with two quotes; LineOf would return an empty
    // string if the line were missing.
    EXPECT_EQ(LineOf(text, "GRAPH2D_H_AXIS"), "GRAPH2D_H_AXIS\t\"\xE2\x88\x91\"");
    EXPECT_EQ(LineOf(text, "GRAPH2D_V_AXIS"), "GRAPH2D_V_AXIS\t\"\"");
}

// ---------------------------------------------------------------------------------------------------------
// Round trip

TEST(PreferencesFileRoundTrip, TableStartValuesAreTheStartupSettings)
{
    auto app = StartedApp();
    for (const PreferenceRow& row : PreferenceRows()) {
        // Visiting two variants compiles the lambda for every pairing of property type and start
        // type, so if constexpr has to keep comparisons that would not compile out of the
        // mismatched pairs. A row whose start value does not suit its property then fails at run
        // time, with its key in the message.
        std::visit(
            [&](auto member, auto start) {
                using M = decltype(member);
                using S = decltype(start);
                if constexpr (std::is_same_v<M, std::string App::*> && std::is_same_v<S, std::string_view>)
                    EXPECT_EQ(app.get()->*member, start) << row.key;
                else if constexpr (std::is_same_v<M, bool App::*> && std::is_same_v<S, bool>)
                    EXPECT_EQ(app.get()->*member, start) << row.key;
                else if constexpr (std::is_same_v<M, std::int64_t App::*> && std::is_same_v<S, std::int64_t>)
                    EXPECT_EQ(app.get()->*member, start) << row.key;
                else if constexpr (std::is_same_v<M, double App::*> && std::is_same_v<S, double>)
                    EXPECT_DOUBLE_EQ(app.get()->*member, start) << row.key;
                else if constexpr (std::is_same_v<M, Colour32 App::*> && std::is_same_v<S, Colour32>)
                    EXPECT_EQ((app.get()->*member).value, start.value) << row.key;
                else if constexpr (std::is_same_v<M, std::monostate>)
                    SUCCEED();
                else
                    ADD_FAILURE() << row.key << ": start value of another type than its property";
            },
            row.property, row.startValue);
        // A mirror flag shares the start value of its row. std::get throws if a mirrored row has a
        // start value that is not a bool, which also fails the test.
        if (row.mirror) {
            EXPECT_EQ(app.get()->*(row.mirror), std::get<bool>(row.startValue)) << row.key;
        }
    }
    // A pointer to member cannot point at one element of an array, so the zone values are out of
    // the loop's reach and are compared here.
    EXPECT_EQ(app->DiffZoneValues, (std::array<double, 4>{1, 2, 3, 4}));
}

// Sets every setting the file keeps to a value other than its start-up value, distinct from row to row.
void ChangeEverySetting(App& app, const QString& logoPath)
{
    // Raised before its first use, so it runs from 1 and the negated integers below cannot be 0.
    int index = 0;
    for (const PreferenceRow& row : PreferenceRows()) {
        ++index;
        switch (row.form) {
        case PrefForm::BoolWord:
            // Negates the start value in the table, not the App's present value, so the result
            // does not depend on what was done to the App before.
            app.*std::get<bool App::*>(row.property) = !std::get<bool>(row.startValue);
            if (row.mirror) app.*(row.mirror) = !std::get<bool>(row.startValue);
            break;
        // The mask limits what survives in the file, so the value is made to fit it: a whole
        // number for "##0", 0.0125 for the scientific mask, and otherwise steps of a quarter,
        // which need two decimals. Row 4, for instance, would get 1234.5 + 4 * 0.25 = 1235.5.
        case PrefForm::Number:
            // Seven significant digits at most, which every mask keeps.
            app.*std::get<double App::*>(row.property) =
                row.mask == "##0" ? index : (row.mask == "##0.000000E" ? 0.0125 : 1234.5 + index * 0.25);
            break;
        case PrefForm::Integer:
            app.*std::get<std::int64_t App::*>(row.property) = 10 + index % 80;
            break;
        case PrefForm::PlainInteger:
            // Negative on purpose of the check: this form has to carry the sign through the file.
            app.*std::get<std::int64_t App::*>(row.property) = -index;
            break;
        case PrefForm::Colour:
            // The table has 186 rows, so index and 255 - index both stay within 0 to 255 and no
            // component is clamped on the way.
            app.*std::get<Colour32 App::*>(row.property) = Colour32::fromRgb(index, 255 - index, index % 7);
            break;
        case PrefForm::CodeWord:
            app.*std::get<std::int64_t App::*>(row.property) = 1;
            break;
        default:
            break;
        }
    }
    // These assignments have to follow the loop, which has just put general values into the same
    // settings.
    app.CollSpecScaleEmissiveLight = 2;
    app.CollIlluminant = 17; // F11
    app.DiffIlluminant = 24; // LEDBH1
    app.Graph2DHAxis = 23;   // stored as "v'"
    app.Graph2DVAxis = 24;   // stored as the empty label
    app.CollSpecLogScaleMin = 0.05;
    app.DiffZoneValues = {0.5, 1.5, 3.25, 6.0};
    app.CollSpecRTScale = "0-1";
    app.DiffPassFailMetric = "dE\"2000\" \xC3\xA9"; // a double quote and a character outside ASCII
    app.InstrumentLibraryFolder = "/opt/Colour \xC3\xA9/lib";
    app.InstrumentSerialPorts = "/dev/ttyUSB0,/dev/pts/4";

    // Goes through SetWorkingSpace so that name, curve and matrix agree. The file holds just the
    // name, and the reader rebuilds the rest from it.
    app.SetWorkingSpace("eciRGB v2");
    // "Custom" lets the gamma of 2.2 stand; the name of a known space would replace it by that
    // space's own on reading. MonXYZtoRGB is not updated here, so the caller works out the
    // expected matrix itself.
    app.MonRGBName = "Custom";
    app.MonCompand = 0;
    app.MonGamma = 2.2;
    app.MonPrimaries = {0.3457, 0.3585, 0.68, 0.32, 0.265, 0.69, 0.15, 0.06};

    Specimen& ref = *app.PR_RefSpecimen;
    ref.Id1 = "Tile \"B\"";
    ref.DataStart = 380;
    ref.DataEnd = 780;
    ref.DataInc = 10;
    // 380 to 780 in steps of 10 makes 400 / 10 + 1 = 41 points. Their values have at most three
    // decimals, so the seven digits in the file hold them in full.
    ref.ResizeSampledData(41);
    for (std::size_t i = 0; i < 41; ++i) ref.DataOriginal[i] = 0.9 - 0.005 * static_cast<double>(i);
    app.PR_RefSpecDefined = true;

    app.PDFReportUseLogo = true;
    app.PDFReportLogoFile = logoPath;
}

TEST(PreferencesFileRoundTrip, EveryKeyComesBackIntoItsOwnSetting)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString logoPath = dir.filePath("logo.png");
    // A real picture is needed, because the reader loads the bytes only from a file that holds
    // one.
    QImage logo(4, 3, QImage::Format_RGB32);
    logo.fill(Qt::red);
    ASSERT_TRUE(logo.save(logoPath));

    for (char decimal : {'.', ','}) {
        SCOPED_TRACE(decimal);
        auto written = StartedApp(decimal);
        ChangeEverySetting(*written, logoPath);
        const QString path = dir.filePath("Kelvandrite 5 Preferences");
        std::string error;
        ASSERT_TRUE(WritePreferences(*written, path, &error)) << error;

        // Reads into a fresh start-up App, so a setting whose line was lost or not understood
        // keeps its start value and differs from the one written.
        auto read = StartedApp(decimal);
        ASSERT_EQ(ReadPreferences(*read, path), PreferencesReadStatus::Read);

        for (const PreferenceRow& row : PreferenceRows()) {
            EXPECT_TRUE(SameValue(*written, *read, row)) << row.key;
            // The read value also has to differ from the start-up value, or a setting that
            // ChangeEverySetting missed would pass unnoticed. Rows whose property is the first
            // alternative, std::monostate, are excepted: SameValue reports them as equal in any
            // case.
            EXPECT_FALSE(SameValue(*StartedApp(decimal), *read, row) && row.property.index() != 0) << row.key;
        }
        EXPECT_EQ(read->DiffZoneValues, written->DiffZoneValues);
        EXPECT_EQ(read->DiffPassFailMetric, "dE\"2000\" \xC3\xA9");
        EXPECT_EQ(read->Graph2DHAxis, 23);
        EXPECT_EQ(read->Graph2DVAxis, 24);

        // The working space is rebuilt from its name, the monitor from its primaries and gamma.
        EXPECT_EQ(read->grgbname, "eciRGB v2");
        EXPECT_EQ(read->gcompand, 2);
        EXPECT_EQ(read->gXYZtoRGB, written->gXYZtoRGB);
        EXPECT_EQ(read->MonRGBName, "Custom");
        EXPECT_EQ(read->MonCompand, 0);
        EXPECT_DOUBLE_EQ(read->MonGamma, 2.2);
        EXPECT_EQ(read->MonPrimaries, written->MonPrimaries);
        RGBMatrix expected{};
        // RGBWorkingSpace takes red, green and blue first and the white point after them, whereas
        // MonPrimaries begins with the white. It fills the matrix through its last argument and
        // returns the inverse gamma, or nothing when it cannot build the space.
        const auto inverse = RGBWorkingSpace("Custom", 0.68, 0.32, 0.265, 0.69, 0.15, 0.06, 0.3457, 0.3585, 2.2,
                                             expected);
        ASSERT_TRUE(inverse.has_value());
        EXPECT_EQ(read->MonXYZtoRGB, expected);
        EXPECT_DOUBLE_EQ(read->MonInvGamma, *inverse);
        // White follows from its chromaticity at Y = 100: X = 100 x / y, here about 96.43, and Z =
        // 100 (1 - x - y) / y, about 82.51.
        EXPECT_NEAR(read->MonWhite[0], 100 * 0.3457 / 0.3585, 1e-9);
        EXPECT_NEAR(read->MonWhite[2], 100 * (1 - 0.3457 - 0.3585) / 0.3585, 1e-9);

        EXPECT_TRUE(read->PR_RefSpecDefined);
        EXPECT_EQ(SpecimenDataText(*read->PR_RefSpecimen), SpecimenDataText(*written->PR_RefSpecimen));
        // The file has no 1-nm data, so the reader has to derive it from the sampled values before
        // the reference can be used.
        EXPECT_TRUE(read->PR_RefSpecimen->Data1nmAvailable);

        EXPECT_EQ(read->PDFReportLogoFile, logoPath);
        QFile logoFile(logoPath);
        ASSERT_TRUE(logoFile.open(QIODevice::ReadOnly));
        EXPECT_EQ(read->PDFReportLogo, logoFile.readAll());

        // Nothing is lost or changed on the way: the settings read back write the same file.
        EXPECT_EQ(PreferencesText(*read), PreferencesText(*written));
    }
}

TEST(PreferencesFileRoundTrip, AFileWrittenUnderOneDecimalSeparatorReadsUnderTheOther)
{
    // The separator in the file comes from the App that wrote it and may differ from the reader's.
    // The text goes from comma to point here and back the other way below, so a number must be
    // understood under either setting.
    auto written = StartedApp(',');
    written->MonRGBName = "Custom"; // so that the file's gamma stands
    written->LightThreshold = 0.0625;
    written->DiffThreshdCCT = 12.5;
    written->MonGamma = 1.8;
    auto read = StartedApp('.');
    ApplyPreferencesText(*read, PreferencesText(*written));
    EXPECT_DOUBLE_EQ(read->LightThreshold, 0.0625);
    EXPECT_DOUBLE_EQ(read->DiffThreshdCCT, 12.5);
    EXPECT_DOUBLE_EQ(read->MonGamma, 1.8);

    auto back = StartedApp(',');
    ApplyPreferencesText(*back, PreferencesText(*read));
    EXPECT_DOUBLE_EQ(back->LightThreshold, 0.0625);
    EXPECT_DOUBLE_EQ(back->DiffThreshdCCT, 12.5);
}

// ---------------------------------------------------------------------------------------------------------
// Reading rules

TEST(PreferencesFileReading, OlderKeyNames)
{
    auto app = StartedApp();
    // Applies all the older names in one text. Its lines end in a bare LF, which the reader takes
    // as well as the CR LF that the program writes.
    ApplyPreferencesText(*app,
                         "DEFAULT_OBSERVER\t\"10_DEGREE\"\n"
                         "DEFAULT_ILLUMINANT\t\"F11\"\n"
                         "DRAW_WITH_SPECIMEN_COLOR\t\"TRUE\"\n"
                         "SPECTRUM_BACKGROUND_COLOR\t10\t20\t30\n"
                         "SHOW_SPECTRUM_GRID\t\"FALSE\"\n"
                         "SPECTRUM_GRID_COLOR\t1\t2\t3\n"
                         "SPECTRUM_LINE_COLOR\t4\t5\t6\n"
                         "SPECTRUM_LINE_WIDTH\t2.9\n"
                         "DRAW_WITH_SPECTRAL_BACKGROUND\t\"TRUE\"\n"
                         "LOG_SCALE_MIN\t-3\n"
                         "RT_SCALE_FACTOR\t1\n"
                         "RT_SPECTRUM_SCALE\t\"0-1\"\n");
    EXPECT_EQ(app->CollObserver, 1);
    EXPECT_EQ(app->CollIlluminant, 17);
    EXPECT_TRUE(app->CollSpecDrawWithSpecimenColor);
    EXPECT_EQ(app->CollSpecBackgroundColor, Colour32::fromRgb(10, 20, 30));
    EXPECT_FALSE(app->CollSpecShowGridH);
    // The older key, too, stands for both grid directions with a single word.
    EXPECT_FALSE(app->CollSpecShowGridV);
    EXPECT_EQ(app->CollSpecGridLineColor, Colour32::fromRgb(1, 2, 3));
    EXPECT_EQ(app->CollSpecLineColor, Colour32::fromRgb(4, 5, 6));
    // Whole numbers are cut, not rounded: 2.9 gives 2.
    EXPECT_EQ(app->CollSpecLineWidth, 2);
    EXPECT_TRUE(app->CollSpecDrawWithSpectralBackground);
    // A minimum of 0 or below is read as a power of ten, so -3 gives 0.001 and 0 would give 1. A
    // positive number is taken as it stands.
    EXPECT_DOUBLE_EQ(app->CollSpecLogScaleMin, 0.001);
    EXPECT_DOUBLE_EQ(app->CollSpecRTScaleFactor, 1.0);
    EXPECT_EQ(app->CollSpecRTScale, "0-1");

    // The older names are never written, and the line that comes later wins.
    ApplyPreferencesText(*app, "SPECTRUM_LINE_COLOR\t7\t8\t9\r\nCOLLECTION_SPECTRUM_LINE_COLOR\t0\t0\t200\r\n");
    EXPECT_EQ(app->CollSpecLineColor, Colour32::fromRgb(0, 0, 200));
    const std::string text = PreferencesText(*app);
    for (const PreferenceRow& row : PreferenceRows())
        if (!row.legacyKey.empty()) {
            EXPECT_EQ(LineOf(text, std::string(row.legacyKey)), "") << row.legacyKey;
        }
}

// A key is found in any letter case, an older key too, and a name two rows share goes to the first of them.
TEST(PreferencesFileReading, EveryKeyIsFoundInAnyCaseByTheFirstRowThatNamesIt)
{
    // A plain search in table order that sets the answer FindPreferenceRow is measured against:
    // the first row whose key or older key matches, whatever the case. Rows without an older key
    // are kept from matching on that empty name.
    const auto firstNaming = [](std::string_view key) -> const PreferenceRow* {
        for (const PreferenceRow& row : PreferenceRows())
            if (EqualsIgnoreCase(key, row.key) || (!row.legacyKey.empty() && EqualsIgnoreCase(key, row.legacyKey)))
                return &row;
        return nullptr;
    };
    std::size_t legacy = 0;
    for (const PreferenceRow& row : PreferenceRows())
        for (const std::string_view name : {row.key, row.legacyKey}) {
            if (name.empty())
                continue;
            // The comparison adds 1 for an older name and 0 otherwise; the check after the loop
            // then shows that older names were really met.
            legacy += name == row.legacyKey;
            // Lowers every second character, which turns LOG_SCALE_MIN into lOg_sCaLe_mIn. The
            // cast to unsigned char is needed because std::tolower is undefined for negative
            // values other than EOF.
            std::string mixed(name);
            for (std::size_t i = 0; i < mixed.size(); i += 2)
                mixed[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(mixed[i])));
            for (const std::string& asked : {std::string(name), ToLowerAscii(name), ToUpperAscii(name), mixed}) {
                EXPECT_EQ(FindPreferenceRow(asked), firstNaming(name)) << asked;
                EXPECT_NE(FindPreferenceRow(asked), nullptr) << asked;
            }
            // Near misses: the name with a character added, then with its first one removed. The
            // expected row is again looked up by the plain search and not assumed to be null, in
            // case such a name is itself a key.
            EXPECT_EQ(FindPreferenceRow(std::string(name) + "_"), firstNaming(std::string(name) + "_")) << name;
            EXPECT_EQ(FindPreferenceRow(name.substr(1)), firstNaming(name.substr(1))) << name;
        }
    EXPECT_GT(legacy, 0u);
    EXPECT_EQ(FindPreferenceRow(""), nullptr);
    EXPECT_EQ(FindPreferenceRow("NO_SUCH_KEY"), nullptr);
}

// One reading rule: the text is applied to a freshly started App, then check looks at the setting.
// Where the result equals the start-up value, the text often has an earlier line that changes it
// first, so that the line under test is seen to act.
struct LineCase {
    const char* name;
    const char* text;
    std::function<void(const App&)> check;
};

// Text runs from the opening quote to the closing one; without a closing quote it takes the rest
// of the line, TABs included, and without an opening quote it is empty. That is why an unquoted
// TRUE switches a flag off while "TRUE with just its opening quote switches it on.
TEST(PreferencesFileReading, LineRulesOfTheValueForms)
{
    // The cases show different outcomes for a value that does not fit. Text in place of a number
    // gives 0, so a quoted "50" does too. An observer or locus word that is not known falls back
    // to a fixed code, whereas an unknown axis label leaves the setting alone. Colour components
    // are cut to whole numbers and clamped, so 300, -4, 7 becomes 255, 0, 7.
    const std::vector<LineCase> cases = {
        {"lower-case key and word", "collection_observer\t\"10_degree\"", [](const App& a) { EXPECT_EQ(a.CollObserver, 1); }},
        {"blank before the TAB", "COLLECTION_OBSERVER\t\"10_DEGREE\"\r\nCOLLECTION_OBSERVER \t\"2_DEGREE\"", [](const App& a) { EXPECT_EQ(a.CollObserver, 1); }},
        {"observer other word", "DIFFERENCE_OBSERVER\t\"10_DEGREE\"\nDIFFERENCE_OBSERVER\t\"10 DEGREE\"", [](const App& a) { EXPECT_EQ(a.DiffObserver, 0); }},
        {"unclosed quote", "DIFFERENCE_PASS/FAIL_METRIC\t\"dE2000\tmore", [](const App& a) { EXPECT_EQ(a.DiffPassFailMetric, "dE2000\tmore"); }},
        {"no quote at all", "COLLECTION_RT_SPECTRUM_SCALE\t\"0-1\"\nCOLLECTION_RT_SPECTRUM_SCALE\t0-1", [](const App& a) { EXPECT_EQ(a.CollSpecRTScale, ""); }},
        {"spaces kept in quotes", "COLLECTION_RT_SPECTRUM_SCALE\t\" 0-1 \"", [](const App& a) { EXPECT_EQ(a.CollSpecRTScale, " 0-1 "); }},
        {"true in lower case", "SHOW_MONITOR_RGB\t\"FALSE\"\nshow_monitor_rgb\t\"true\"", [](const App& a) { EXPECT_TRUE(a.ShowMonRGB); }},
        {"TRUE without quotes", "SHOW_MONITOR_RGB\tTRUE", [](const App& a) { EXPECT_FALSE(a.ShowMonRGB); }},
        {"TRUE with opening quote only", "SHOW_MONITOR_RGB\t\"FALSE\"\nSHOW_MONITOR_RGB\t\"TRUE", [](const App& a) { EXPECT_TRUE(a.ShowMonRGB); }},
        {"TRUE with a blank", "SHOW_EMISSIVE_RGB\t\"TRUE \"", [](const App& a) { EXPECT_FALSE(a.ShowEmisRGB); }},
        {"empty number", "DIFFERENCE_THRESHOLD_LUX\t", [](const App& a) { EXPECT_EQ(a.DiffThreshdlux, 0.0); }},
        {"not a number", "DIFFERENCE_THRESHOLD_LUX\tmany", [](const App& a) { EXPECT_EQ(a.DiffThreshdlux, 0.0); }},
        {"quoted number", "DIFFERENCE_THRESHOLD_CCT\t\"50\"", [](const App& a) { EXPECT_EQ(a.DiffThreshdCCT, 0.0); }},
        {"integer truncates", "GRAPH2D_ARROW_LENGTH\t2.9", [](const App& a) { EXPECT_EQ(a.Graph2DArrowLength, 2); }},
        {"negative integer truncates", "GRAPH2D_ARROW_WIDTH\t-2.9", [](const App& a) { EXPECT_EQ(a.Graph2DArrowWidth, -2); }},
        {"colour components truncate", "DIFFERENCE_SPECTRUM_LINE_COLOR\t12.9\t0\t255.7",
         [](const App& a) { EXPECT_EQ(a.DiffSpecLineColor, Colour32::fromRgb(12, 0, 255)); }},
        {"colour with two fields", "SEARCH_SPECTRUM_BACKGROUND_COLOR\t9\t8", [](const App& a) { EXPECT_EQ(a.SearchSpecBackgroundColor, Colour32::fromRgb(9, 8, 0)); }},
        {"colour out of range", "GRAPH2D_MARKER_COLOR\t300\t-4\t7", [](const App& a) { EXPECT_EQ(a.Graph2DMarkerColor, Colour32::fromRgb(255, 0, 7)); }},
        {"black as empty fields", "GRAPH2D_BACKGROUND_COLOR\t\t\t", [](const App& a) { EXPECT_EQ(a.Graph2DBackgroundColor, Colour32::fromRgb(0, 0, 0)); }},
        {"illuminant LEDBH1", "COLLECTION_ILLUMINANT\t\"LEDBH1\"", [](const App& a) { EXPECT_EQ(a.CollIlluminant, 24); }},
        {"illuminant id65 lower case", "DIFFERENCE_ILLUMINANT\t\"id65\"", [](const App& a) { EXPECT_EQ(a.DiffIlluminant, 29); }},
        {"log minimum 0", "COLLECTION_LOG_SCALE_MIN\t0", [](const App& a) { EXPECT_DOUBLE_EQ(a.CollSpecLogScaleMin, 1.0); }},
        {"log minimum -2", "LOG_SCALE_MIN\t-2", [](const App& a) { EXPECT_DOUBLE_EQ(a.CollSpecLogScaleMin, 0.01); }},
        {"log minimum 0.05", "COLLECTION_LOG_SCALE_MIN\t0.05", [](const App& a) { EXPECT_DOUBLE_EQ(a.CollSpecLogScaleMin, 0.05); }},
        {"light units other", "COLLECTION_LIGHT_UNITS\t\"lux\"", [](const App& a) { EXPECT_EQ(a.CollLightUnits, 1); }},
        {"monitor units", "COLLECTION_MONITOR_UNITS\t\"W/(m^2 sr)\"\nCOLLECTION_MONITOR_UNITS\t\"CD/M^2\"", [](const App& a) { EXPECT_EQ(a.CollMonitorUnits, 0); }},
        {"emissive scaling missing", "COLLECTION_SPECTRUM_EMISSIVE_SCALING", [](const App& a) { EXPECT_EQ(a.CollSpecScaleEmissiveLight, 2); }},
        {"emissive scaling all", "COLLECTION_SPECTRUM_EMISSIVE_SCALING\t\"maximum of all\"", [](const App& a) { EXPECT_EQ(a.CollSpecScaleEmissiveLight, 1); }},
        {"y axis other", "COLLECTION_SPECTRUM_Y_AXIS_SCALING\t\"LOG\"", [](const App& a) { EXPECT_EQ(a.CollSpecYAxisScaling, 1); }},
        {"locus 1931", "GRAPH2D_LOCUS_TYPE\t\"1964\"\nGRAPH2D_LOCUS_TYPE\t\"1931\"", [](const App& a) { EXPECT_EQ(a.Graph2DLocusType, 0); }},
        {"locus other", "GRAPH2D_LOCUS_TYPE\t\"\"", [](const App& a) { EXPECT_EQ(a.Graph2DLocusType, 1); }},
        {"axis u' is no label", "GRAPH2D_H_AXIS\t\"Y\"\nGRAPH2D_H_AXIS\t\"u'\"", [](const App& a) { EXPECT_EQ(a.Graph2DHAxis, 1); }},
        {"axis x", "GRAPH2D_H_AXIS\t\"x\"", [](const App& a) { EXPECT_EQ(a.Graph2DHAxis, 3); }},
        {"axis without quote", "GRAPH2D_H_AXIS\t", [](const App& a) { EXPECT_EQ(a.Graph2DHAxis, 24); }},
        {"axis summation", "GRAPH2D_V_AXIS\t\"\xE2\x88\x91\"", [](const App& a) { EXPECT_EQ(a.Graph2DVAxis, 5); EXPECT_EQ(a.Graph2DHAxis, 7); }},
        {"grid sets both", "GRAPH2D_SHOW_GRID\t\"TRUE\"", [](const App& a) { EXPECT_TRUE(a.Graph2DShowGridH); EXPECT_TRUE(a.Graph2DShowGridV); EXPECT_TRUE(a.Graph2DShowAxes); }},
        {"search grid sets both", "SEARCH_SHOW_SPECTRUM_GRID\t\"TRUE\"", [](const App& a) { EXPECT_TRUE(a.SearchSpecShowGridH); EXPECT_TRUE(a.SearchSpecShowGridV); }},
        {"one zone", "DIFFERENCE_ZONE_3\t4.5", [](const App& a) { EXPECT_EQ(a.DiffZoneValues, (std::array<double, 4>{1, 2, 4.5, 4})); }},
        {"later line wins", "DIFFERENCE_CCOEF\t0.59\r\nDIFFERENCE_CCOEF\t0.69", [](const App& a) { EXPECT_DOUBLE_EQ(a.DiffCcoef, 0.69); }},
        {"unknown key and lines after it", "NO_SUCH_KEY\t1\r\njust text\r\n\r\nSEARCH_TOLERANCE\t0.05",
         [](const App& a) { EXPECT_DOUBLE_EQ(a.SearchTolerance, 0.05); }},
        {"gamma 0", "MONITOR_GAMMA\t0", [](const App& a) { EXPECT_EQ(a.MonGamma, 1.0); EXPECT_EQ(a.MonInvGamma, 1.0); }},
        {"monitor name in capitals", "MONITOR_RGB\t\"Adobe 1998\"\nMONITOR_RGB\t\"SRGB\"", [](const App& a) { EXPECT_EQ(a.MonCompand, 1); EXPECT_EQ(a.MonRGBName, "sRGB"); }},
        {"monitor eciRGB", "MONITOR_RGB\t\"eciRGB v2\"", [](const App& a) {
             // The name line sets the curve and the name and nothing more. gXYZtoRGB still holds
             // the start-up sRGB matrix, so it serves as the value the monitor matrix must have
             // kept.
             EXPECT_EQ(a.MonCompand, 2);
             EXPECT_EQ(a.MonRGBName, "eciRGB v2");
             EXPECT_EQ(a.MonXYZtoRGB, a.gXYZtoRGB); // the name alone rebuilds no model
         }},
        {"monitor Adobe", "MONITOR_RGB\t\"Adobe 1998\"", [](const App& a) { EXPECT_EQ(a.MonCompand, 0); }},
        {"metric any text", "DIFFERENCE_PASS/FAIL_METRIC\t\"dE(x)\"", [](const App& a) { EXPECT_EQ(a.DiffPassFailMetric, "dE(x)"); }},
        {"lines ended by CR only", "SEARCH_TOLERANCE\t0.25\rSEARCH_SPECTRUM_LINE_WIDTH\t3.9\r",
         [](const App& a) { EXPECT_DOUBLE_EQ(a.SearchTolerance, 0.25); EXPECT_EQ(a.SearchSpecLineWidth, 3); }},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new App for each case, so that no rule is tested on what an earlier one left behind.
        auto app = StartedApp();
        ApplyPreferencesText(*app, c.text);
        c.check(*app);
    }
}

TEST(PreferencesFileReading, WorkingSpaceAndMonitorAreSeparateModels)
{
    auto app = StartedApp();
    const RGBMatrix srgb = app->gXYZtoRGB;
    // RGB_SPACE rebuilds the working space from its name alone. The monitor has keys of its own,
    // so its matrix and curve must still be those copied or expected from start-up.
    ApplyPreferencesText(*app, "RGB_SPACE\t\"eciRGB v2\"\r\n");
    EXPECT_EQ(app->grgbname, "eciRGB v2");
    EXPECT_EQ(app->gcompand, 2);
    EXPECT_NE(app->gXYZtoRGB, srgb);
    EXPECT_EQ(app->MonXYZtoRGB, srgb);
    EXPECT_EQ(app->MonCompand, 1);

    // The name is found in any letter case, and the App stores the spelling of the known space,
    // not that of the file. This also shows a second switch replacing the first completely.
    ApplyPreferencesText(*app, "RGB_SPACE\t\"adobe 1998\"\r\n");
    EXPECT_EQ(app->grgbname, "Adobe 1998");
    EXPECT_EQ(app->gcompand, 0);
    EXPECT_DOUBLE_EQ(app->ginvgamma, 1 / 2.2);
}

// MONITOR_PRIMARIES rebuilds the monitor model with the name and gamma in force when it is read.
// With a known space such as sRGB its own gamma takes over, and with "Custom" the one from the
// file stays.
TEST(PreferencesFileReading, MonitorPrimariesDeriveWhiteAndModel)
{
    // With the start-up chromaticities the white is computed from x, y, not kept at its start-up value.
    auto app = StartedApp();
    ApplyPreferencesText(*app, "MONITOR_GAMMA\t2.20\r\n"
                               "MONITOR_PRIMARIES\t0.3127\t0.3290\t0.6400\t0.3300\t0.3000\t0.6000\t0.1500\t0.0600\r\n");
    // 100 * 0.3127 / 0.3290 = 95.0456 and 100 * 0.3583 / 0.3290 = 108.9058. The start-up white of
    // 95.047 and 108.883 lies outside the tolerance, so a white that was not recomputed would
    // fail.
    EXPECT_NEAR(app->MonWhite[0], 95.0456, 5e-5);
    EXPECT_EQ(app->MonWhite[1], 100.0);
    EXPECT_NEAR(app->MonWhite[2], 108.9058, 5e-5);
    EXPECT_DOUBLE_EQ(app->MonGamma, 2.4); // the sRGB entry's own gamma replaces the file's
    EXPECT_DOUBLE_EQ(app->MonInvGamma, 1 / 2.4);

    auto custom = StartedApp();
    ApplyPreferencesText(*custom, "MONITOR_RGB\t\"Custom\"\r\nMONITOR_GAMMA\t2.20\r\n"
                                  "MONITOR_PRIMARIES\t0.3127\t0.3290\t0.6400\t0.3300\t0.3000\t0.6000\t0.1500\t0.0600\r\n");
    EXPECT_DOUBLE_EQ(custom->MonGamma, 2.2);
    EXPECT_EQ(custom->MonCompand, 0);
    // The sRGB chromaticities give the inverse matrix published with IEC 61966-2-1.
    EXPECT_NEAR(custom->MonXYZtoRGB[0][0] * 100, 3.240970, 5e-6);
    // The first index is the XYZ component: [1][0] is the share of Y in R, and [0][1] that of X in
    // G. A transposed matrix would exchange the two and fail both checks.
    EXPECT_NEAR(custom->MonXYZtoRGB[1][0] * 100, -1.537383, 5e-6);
    EXPECT_NEAR(custom->MonXYZtoRGB[0][1] * 100, -0.969244, 5e-6);
    EXPECT_NEAR(custom->MonXYZtoRGB[2][2] * 100, 1.056972, 5e-6);
}

TEST(PreferencesFileReading, WhiteReferenceValuesFollowTheCount)
{
    std::string values40;
    for (int i = 0; i < 40; ++i) values40 += "0.8\t";
    std::string values30;
    for (int i = 0; i < 30; ++i) values30 += "0.7\t";
    // The count comes before the values, in the order the writer uses, because it decides how many
    // of them are taken.
    const std::string head = "PRxxx_REF_ID\t\"Tile\"\r\nPRxxx_REF_START\t380\r\nPRxxx_REF_END\t730\r\n"
                             "PRxxx_REF_INC\t10\r\nPRxxx_REF_NPTS\t36\r\n";

    auto more = StartedApp();
    ApplyPreferencesText(*more, head + "PRxxx_REF_DEC\t" + values40 + "\r\n");
    EXPECT_TRUE(more->PR_RefSpecDefined);
    ASSERT_EQ(more->PR_RefSpecimen->NumData, 36);
    // Of the 40 values the first 36 are kept, as the count says; the surplus is dropped without
    // refusing the line.
    EXPECT_EQ(more->PR_RefSpecimen->DataOriginal, std::vector<double>(36, 0.8));
    EXPECT_EQ(more->PR_RefSpecimen->Id1, "Tile");

    auto fewer = StartedApp();
    ApplyPreferencesText(*fewer, head + "PRxxx_REF_DEC\t" + values30 + "\r\n");
    ASSERT_EQ(fewer->PR_RefSpecimen->DataOriginal.size(), 36u);
    // With 30 values for 36 points, indexes 0 to 29 come from the file and 30 to 35 are filled
    // with 0. The array keeps the announced size, so code that goes by NumData stays inside it.
    EXPECT_EQ(fewer->PR_RefSpecimen->DataOriginal[29], 0.7);
    for (std::size_t i = 30; i < 36; ++i) EXPECT_EQ(fewer->PR_RefSpecimen->DataOriginal[i], 0.0);

    // The reference is filled in place: the object created at start-up is the one that holds it.
    auto app = StartedApp();
    const Specimen* before = app->PR_RefSpecimen.get();
    ApplyPreferencesText(*app, head + "PRxxx_REF_DEC\t" + values40);
    EXPECT_EQ(app->PR_RefSpecimen.get(), before);

    auto none = StartedApp();
    ApplyPreferencesText(*none, "RGB_SPACE\t\"sRGB\"\r\n");
    EXPECT_FALSE(none->PR_RefSpecDefined);
    EXPECT_EQ(LineOf(PreferencesText(*none), "PRxxx_REF_ID"), "");
}

TEST(PreferencesFileReading, LogoPictureIsLoadedOnlyFromAPictureFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString text = dir.filePath("notes.png"); // named like a picture, holds text
    {
        // The enclosing block closes the file, so its text is on disk before the reader opens it.
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a picture\n");
    }
    auto app = StartedApp();
    // Starts with some bytes in place, so that the empty result shows the failed load clearing the
    // old picture and not leaving it beside the new path.
    app->PDFReportLogo = QByteArray("old");
    // The path is written with the platform's own separators and expected back with '/'. On Linux
    // the two forms are the same.
    ApplyPreferencesText(*app, "REPORT_LOGO_FILE\t\"" + QDir::toNativeSeparators(text).toStdString() + "\"");
    EXPECT_EQ(app->PDFReportLogoFile, text);
    EXPECT_TRUE(app->PDFReportLogo.isEmpty());

    ApplyPreferencesText(*app, "REPORT_LOGO_FILE\t\"" + dir.filePath("missing.png").toStdString() + "\"");
    EXPECT_EQ(app->PDFReportLogoFile, dir.filePath("missing.png"));
    EXPECT_TRUE(app->PDFReportLogo.isEmpty());

    // Read even when the logo is switched off; an empty path leaves no file.
    ApplyPreferencesText(*app, "REPORT_USE_LOGO_IMAGE\t\"FALSE\"\r\nREPORT_LOGO_FILE\t\"\"");
    EXPECT_TRUE(app->PDFReportLogoFile.isEmpty());
}

TEST(PreferencesFileReading, ALogoOrAFileThatIsADeviceOrAFifoIsNotRead)
{
    // "/dev/zero" never ends and a FIFO without a writer blocks its reader: either would stop start-up.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString fifo = dir.filePath("logo.png");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    for (const QString& path : {fifo, QStringLiteral("/dev/zero")}) {
        auto app = StartedApp();
        app->PDFReportLogo = QByteArray("old");
        ApplyPreferencesText(*app, "REPORT_USE_LOGO_IMAGE\t\"TRUE\"\r\nREPORT_LOGO_FILE\t\"" + path.toStdString() + "\"");
        EXPECT_EQ(app->PDFReportLogoFile, path); // still the user's choice, shown in the preferences
        EXPECT_TRUE(app->PDFReportLogo.isEmpty()) << path.toStdString();

        // The same path is now given as the preferences file itself. Something exists there, so
        // the answer is Unreadable and not NoFile, and the call has to return without waiting for
        // a writer or for an end of the data.
        EXPECT_EQ(ReadPreferences(*app, path), PreferencesReadStatus::Unreadable) << path.toStdString();
    }
}

// ---------------------------------------------------------------------------------------------------------
// Damaged files: each keeps the start-up value of what it damages, and reading goes on.

TEST(PreferencesFileDamage, DamagedValuesKeepTheStartupSetting)
{
    struct Damage {
        std::string before; // sound lines read first
        std::string damaged;
    };
    // A number outside the range of a double, such as 1e999, leaves its setting alone, unlike
    // plain text in a number field, which reads as 0. Point counts that are negative or far too
    // large define no reference, and collinear primaries no monitor model. The last entry states
    // its length because a string built from the literal alone would end at the NUL it begins
    // with.
    const std::vector<Damage> cases = {
        {"", "PRxxx_REF_INC\t10\r\nPRxxx_REF_START\t380\r\nPRxxx_REF_NPTS\t100000000000\r\nPRxxx_REF_DEC\t1\t2\t3\t"},
        {"", "PRxxx_REF_NPTS\t-5\r\nPRxxx_REF_DEC\t1\t2\t3\t"},
        {"", "PRxxx_REF_NPTS\t1e300\r\nPRxxx_REF_DEC\t\t"},
        {"", "PRxxx_REF_START\t380\r\nPRxxx_REF_NPTS\t41\r\nPRxxx_REF_DEC\t0.5\t"}, // step 0: no 1-nm data
        {"", "MONITOR_PRIMARIES\t0.3127\t0\t0.64\t0.33\t0.3\t0.6\t0.15\t0.06"},
        {"", "MONITOR_PRIMARIES"},
        {"MONITOR_RGB\t\"Custom\"", "MONITOR_PRIMARIES\t0.3127\t0.329\t0.2\t0.2\t0.3\t0.3\t0.4\t0.4"}, // collinear
        {"", "RGB_SPACE\t\"NoSuchSpace\""},
        {"", "RGB_SPACE\t\"Custom\""},
        {"", "RGB_SPACE\t"},
        {"", "MONITOR_RGB\t\"Bogus RGB\""},
        {"", "COLLECTION_ILLUMINANT\t\"35\""},
        {"", "COLLECTION_ILLUMINANT\t35"},
        {"", "DIFFERENCE_ILLUMINANT\t\"D60\""},
        {"COLLECTION_ILLUMINANT\t\"F11\"", "COLLECTION_ILLUMINANT\t\"99\""},
        {"MONITOR_RGB\t\"Custom\"\r\nMONITOR_GAMMA\t2.2", "MONITOR_PRIMARIES\t0.3127\t\t0.64\t0.33\t0.3\t0.6\t0.15\t0.06"},
        {"", "DIFFERENCE_THRESHOLD_DE_2000\t1e999"},
        {"", "MONITOR_GAMMA\t-1e999"},
        {"", "COLLECTION_SPECTRUM_GRID_COLOR\t1e999\t1\t1"},
        {"", "GRAPH2D_H_AXIS\t\"Z \""},
        {"", std::string("\0\x01\x02\xff\xfe garbage \x80\x81\r\n\t\t\"\"\"\t", 24)},
    };
    for (const Damage& c : cases) {
        SCOPED_TRACE(c.damaged);
        // This App reads just the sound lines and so shows what the damaged text must leave
        // unchanged. Comparing the complete written texts covers every setting that has a line,
        // not only the one under attack by the damage.
        auto sound = StartedApp();
        ApplyPreferencesText(*sound, c.before);
        auto app = StartedApp();
        const RGBMatrix monitor = app->MonXYZtoRGB;
        ApplyPreferencesText(*app, c.before);
        ApplyPreferencesText(*app, c.damaged);
        EXPECT_EQ(PreferencesText(*app), PreferencesText(*sound));
        // The written text shows reference lines only for a defined reference, and it has no line
        // for the monitor matrix or white. A change to any of these would be missed by the
        // comparison above, so they are checked directly.
        EXPECT_FALSE(app->PR_RefSpecDefined);
        EXPECT_LE(app->PR_RefSpecimen->NumData, 3001);
        EXPECT_EQ(app->MonXYZtoRGB, monitor);
        EXPECT_EQ(app->MonWhite, (std::array<double, 3>{95.047, 100, 108.883}));
    }
}

TEST(PreferencesFileDamage, UnreadableMissingOrHugeFilesChangeNothing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string startup = PreferencesText(*StartedApp());

    // One App goes through all four reads, and the single comparison at the end shows that none of
    // them left a trace.
    auto app = StartedApp();
    EXPECT_EQ(ReadPreferences(*app, dir.filePath("missing")), PreferencesReadStatus::NoFile);
    EXPECT_EQ(ReadPreferences(*app, dir.path()), PreferencesReadStatus::Unreadable); // a folder, not a file

    const QString empty = dir.filePath("empty");
    { QFile f(empty); ASSERT_TRUE(f.open(QIODevice::WriteOnly)); }
    // An empty file counts as read: it has no lines, so there is nothing to apply and nothing to
    // report.
    EXPECT_EQ(ReadPreferences(*app, empty), PreferencesReadStatus::Read);

    const QString huge = dir.filePath("huge");
    {
        QFile f(huge);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        const QByteArray line("DIFFERENCE_THRESHOLD_CCT\t1\r\n");
        // The condition with <= writes on until the size is past the limit by at least one byte.
        // The lines themselves are valid: had any been applied before the refusal, the CCT
        // threshold would be 1 instead of 100 in the final comparison.
        for (qint64 written = 0; written <= PreferencesFile::kMaxFileBytes; written += line.size()) f.write(line);
    }
    EXPECT_EQ(ReadPreferences(*app, huge), PreferencesReadStatus::Unreadable);
    EXPECT_EQ(PreferencesText(*app), startup);
}

// ---------------------------------------------------------------------------------------------------------
// Writing the file

TEST(PreferencesFileWriting, ANewFileReplacesALongerOldOneWhole)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("sub/Kelvandrite 5 Preferences");
    {
        QDir().mkpath(dir.filePath("sub"));
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        // Far longer than the new text, so that anything left of the old file would show behind it
        // in the comparison of the whole content.
        old.write(QByteArray(200000, 'x'));
    }
    auto app = StartedApp();
    ASSERT_TRUE(WritePreferences(*app, path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().toStdString(), PreferencesText(*app));
}

TEST(PreferencesFileWriting, AFailedWriteKeepsTheOldFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());

    // A folder where the file should be: nothing can replace it.
    const QString blocked = dir.filePath("blocked");
    // The folder is given content because an empty one could be removed to make room for the file.
    ASSERT_TRUE(QDir().mkpath(blocked + "/inside"));
    std::string error;
    EXPECT_FALSE(WritePreferences(*StartedApp(), blocked, &error));
    EXPECT_EQ(error.rfind("** Error **", 0), 0u);
    EXPECT_TRUE(QDir(blocked + "/inside").exists());

#ifdef __linux__
    // The disk fills up half way: the old settings stay as they were.
    const QString path = dir.filePath("Kelvandrite 5 Preferences");
    // Differs from what the App would write, so that the comparison at the end can tell the old
    // file from a new or partly written one.
    const QByteArray oldText("SEARCH_TOLERANCE\t0.5\r\n");
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write(oldText);
    }
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Going over the limit raises SIGXFSZ, which ends the process by default. Ignoring it, before
    // the limit is lowered, turns the event into an ordinary failed write that WritePreferences
    // can report.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Lowers only the soft limit. A process without privileges may raise that again up to the hard
    // limit, but could not undo a lowered hard limit. The preferences text is longer than 1024
    // bytes, so the write breaks off on the way.
    small.rlim_cur = 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool written = WritePreferences(*StartedApp(), path, &error);
    // Limit and signal handler are restored before the next check, because a failed ASSERT would
    // leave the function and the rest of the test program would run with the small limit.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(written);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), oldText);
#endif
}

// The user's configuration folder (XDG_CONFIG_HOME) made a temporary folder of the test's own for a scope:
// never the real user's, nor one that a copy of the test beside it, or another test program reading the
// preferences at its start, shares.
class OwnConfigFolder {
public:
    // The old value is fetched in the initialisers, before the body replaces it. had_ is kept
    // beside it because qgetenv returns an empty array both for an unset variable and for one set
    // to nothing.
    OwnConfigFolder() : had_(qEnvironmentVariableIsSet("XDG_CONFIG_HOME")), old_(qgetenv("XDG_CONFIG_HOME"))
    {
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir_.path()));
    }
    ~OwnConfigFolder()
    {
        // An unset variable is removed again and not set to an empty value, so that the
        // environment is the same as before.
        if (had_)
            qputenv("XDG_CONFIG_HOME", old_);
        else
            qunsetenv("XDG_CONFIG_HOME");
    }
    // A copy would restore the variable a second time, possibly while the first object still needs
    // its folder.
    OwnConfigFolder(const OwnConfigFolder&) = delete;
    OwnConfigFolder& operator=(const OwnConfigFolder&) = delete;
    // The constructor cannot report that no folder could be made, so the test asks here before it
    // uses the path.
    bool valid() const { return dir_.isValid(); }
    QString path() const { return dir_.path(); }

private:
    // Declared first, so the folder exists before the constructor body names it. It is removed
    // after the destructor body has run, when the variable no longer points to it.
    QTemporaryDir dir_;
    bool had_;
    QByteArray old_;
};

TEST(PreferencesFileWriting, DefaultLocationIsTheUsersPreferencesFolder)
{
    // Has to stand before the first use of PreferencesFile and lives to the end of the test, so
    // saving and opening both work in the temporary folder.
    const OwnConfigFolder config;
    ASSERT_TRUE(config.valid());
    const QString path = PreferencesFile::DefaultPath();
    ASSERT_FALSE(path.isEmpty());
    EXPECT_TRUE(path.endsWith("/Kelvandrite 5 Preferences"));
    EXPECT_EQ(QFileInfo(path).absolutePath(), QDir(PreferencesFile::DefaultFolder()).absolutePath());
    // The file lies directly in the configuration folder, with no subfolder of the program's own.
    EXPECT_EQ(QFileInfo(path).absolutePath(), QFileInfo(config.path()).absoluteFilePath());

    QFile::remove(path);
    auto app = StartedApp();
    app->DiffThreshdE2000 = 2.5;
    app->ShowTransStatusM = false;
    std::string error;
    // Save_Preferences takes no path, so this goes through the default location, and
    // Open_Preferences on another App has to find the file there.
    ASSERT_TRUE(app->Save_Preferences(&error)) << error;

    auto next = StartedApp();
    next->Open_Preferences();
    EXPECT_DOUBLE_EQ(next->DiffThreshdE2000, 2.5);
    EXPECT_FALSE(next->ShowTransStatusM);
    // Removed so that the last App finds no file: Open_Preferences must then leave the start-up
    // threshold of 5.0 and not bring back the 2.5 saved above.
    QFile::remove(path);

    auto without = StartedApp();
    without->Open_Preferences();
    EXPECT_DOUBLE_EQ(without->DiffThreshdE2000, 5.0);
}

} // namespace
} // namespace kv
