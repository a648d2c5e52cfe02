// The binding table against the preferences file's rows, and what storing an entry does to App.
#include "colour/RGBSpaces.h"
#include "prefs/PrefsBindings.h"
#include "settings/AppSettings.h"
#include "settings/PreferencesFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace kv {
namespace {

// Stores typed numbers, list choices and files through the preference bindings and checks which
// App fields change, without opening a window. Binding finds a table row by its control name, the
// store calls take that row together with an App, and BindingText and BindingChoice read the value
// back as the user would see it. Tests that change settings build their own App through
// StartedApp, so nothing carries over from one test to the next. Several compare KeptSettings
// before and after a call, which catches a change to a neighbouring setting as well as to the one
// edited.
std::unique_ptr<App> StartedApp(char decimalChar = '.')
{
    auto app = std::make_unique<App>();
    app->ApplyStartupValues(decimalChar);
    return app;
}

// The result refers to an entry of the table itself. A control name that is not in the table
// throws, so a misspelt name fails the test instead of quietly checking nothing.
const PrefBinding& Binding(std::string_view control)
{
    for (const PrefBinding& b : PrefBindings())
        if (b.control == control) return b;
    throw std::runtime_error("no binding " + std::string(control));
}

TEST(PrefsBindings, EveryPreferenceHasItsControlOrAReasonWhyNot)
{
    std::set<std::string_view> bound;
    std::set<std::string_view> controls;
    for (const PrefBinding& b : PrefBindings()) {
        EXPECT_NE(FindPreferenceRow(b.key), nullptr) << b.key;
        // insert reports false in .second when the name is already in the set, so a control bound
        // twice is caught at its second row.
        EXPECT_TRUE(controls.insert(b.control).second) << "two bindings share " << b.control;
        // Pages are numbered from 0, so the six pages of the window are 0 to 5.
        EXPECT_GE(b.page, 0);
        EXPECT_LT(b.page, 6);
        // Several controls may share one key. The set absorbs the repeats, and a shared key still
        // counts once in the sum below.
        bound.insert(b.key);
    }
    std::set<std::string_view> absent;
    for (const PrefWithoutControl& row : PrefsWithoutControl()) {
        EXPECT_FALSE(row.why.empty());
        EXPECT_EQ(bound.count(row.key), 0u) << row.key << " is bound and listed as absent";
        absent.insert(row.key);
    }
    // Each count is 0 or 1, so a sum of 1 means the row is in exactly one of the two lists. A new
    // preference that is in neither gives 0 and fails here until it gets a control or a stated
    // reason.
    for (const PreferenceRow& row : PreferenceRows())
        EXPECT_TRUE(bound.count(row.key) + absent.count(row.key) == 1) << row.key;
}

TEST(PrefsBindings, NumbersShowExactlyAndReadWithTheLocaleSeparator)
{
    // 63.66 has no exact binary form, so the text has to be the short decimal that stands for the
    // value, not its full expansion. A whole number shows no separator at all.
    EXPECT_EQ(ShowNumber(63.66, {}, '.'), "63.66");
    EXPECT_EQ(ShowNumber(63.66, {}, ','), "63,66");
    EXPECT_EQ(ShowNumber(0.0001, {}, '.'), "0.0001");
    EXPECT_EQ(ShowNumber(100.0, {}, ','), "100");

    const auto app = StartedApp(',');
    // The separator comes from the App, which was started with a comma, so "0,3127" is a valid
    // entry here and the text read back has a comma too.
    ASSERT_TRUE(StoreBindingText(*app, Binding("FldWx"), "0,3127").accepted);
    EXPECT_DOUBLE_EQ(app->MonPrimaries[0], 0.3127);
    ASSERT_TRUE(StoreBindingText(*app, Binding("FldCIECAM02La"), "63,66").accepted);
    EXPECT_DOUBLE_EQ(app->CollLuminanceAmbient, 63.66);
    EXPECT_EQ(BindingText(*app, Binding("FldCIECAM02La")), "63,66");
}

// An entry outside its bounds, or no number at all, keeps the value in force.
TEST(PrefsBindings, RefusedEntriesKeepTheValueInForce)
{
    struct Case {
        std::string_view control;
        std::string_view text;
    };
    // The cases cover values below and above a range, text that is no number, an empty entry, and
    // zero where the value must be positive.
    const Case cases[] = {
        {"FldCollLineWidth", "0"},   {"FldCollLineWidth", "20"}, {"FldDiffLineWidth", "-1"},
        {"FldLocusLineWidth", "10"}, {"FldMarkerSize", "0"},     {"FldThreshdEab", "abc"},
        {"FldThreshdEab", "-1"},     {"FldThreshdxc", ""},       {"FldRx", "-0.1"},
        {"FldBy", "1.5"},            {"FldWy", "0"},             {"FldGamma", "1e-10"},
        {"FldGamma", "0"},           {"FldZone0", "0"},          {"FldZone2", "1.5"},
        {"FldSearchTolerance", "2"}, {"FldCMCl", "0"},           {"FldCollLogScaleMin", "0"},
    };
    for (const Case& c : cases) {
        // A fresh App for each case keeps one case's effect from hiding or causing a failure in
        // the next.
        const auto app = StartedApp();
        // Known zones give the zone cases a definite bound: 1.5 for FldZone2 is positive but lies
        // below the limit before it, which is 2, and so must be refused.
        app->DiffZoneValues = {1, 2, 3, 4};
        const std::string before = KeptSettings(*app);
        const StoreResult result = StoreBindingText(*app, Binding(c.control), c.text);
        EXPECT_FALSE(result.accepted) << c.control << " " << c.text;
        EXPECT_FALSE(result.message.empty());
        EXPECT_EQ(KeptSettings(*app), before) << c.control << " " << c.text;
    }
}

TEST(PrefsBindings, ARefusedLightThresholdFallsBackToTheSmallestSensibleOne)
{
    const auto app = StartedApp();
    app->RelSpecDefined = true;
    app->RelSpecimenAverage = 50.0;
    // Unlike the other refused entries, this one does change the setting: 0 is reported as not
    // accepted, yet the threshold becomes 0.0001. The specimen's own threshold follows as average
    // times threshold, 50 × 0.0001 = 0.005, and after the accepted 0.1 it is 50 × 0.1 = 5.
    EXPECT_FALSE(StoreBindingText(*app, Binding("FldLightThreshold"), "0").accepted);
    EXPECT_DOUBLE_EQ(app->LightThreshold, 0.0001);
    EXPECT_DOUBLE_EQ(app->RelSpecimenThreshold, 0.005);
    EXPECT_TRUE(StoreBindingText(*app, Binding("FldLightThreshold"), "0.1").accepted);
    EXPECT_DOUBLE_EQ(app->RelSpecimenThreshold, 5.0);
}

// The preferences move the zone limits by the chart map's own rule: a limit that reaches the next pushes
// it up by its old gap; a refusal names the bound.
TEST(PrefsBindings, ARaisedZonePushesTheLaterOnesUpKeepingTheirGaps)
{
    const auto app = StartedApp();
    app->DiffZoneValues = {1, 3, 6, 10};
    // The old gaps are 2, 3 and 4. Raising the first limit from 1 to 5 passes the second, which
    // moves to 5 + 2 = 7. That passes 6, so the third becomes 7 + 3 = 10, and the fourth 10 + 4 =
    // 14.
    ASSERT_TRUE(StoreBindingText(*app, Binding("FldZone0"), "5").accepted);
    EXPECT_EQ(app->DiffZoneValues, (std::array<double, 4>{5, 7, 10, 14}));
    ASSERT_TRUE(StoreBindingText(*app, Binding("FldZone2"), "10.5").accepted);
    EXPECT_EQ(app->DiffZoneValues, (std::array<double, 4>{5, 7, 10.5, 14})) << "below the next limit: none moves";

    // The bound is strict: 7 equals the limit before it and is refused. The first limit has no
    // predecessor, so its bound is 0 and the message gives it without decimals.
    const StoreResult low = StoreBindingText(*app, Binding("FldZone2"), "7");
    EXPECT_FALSE(low.accepted);
    EXPECT_EQ(low.message, "The difference zone value must be greater than 7.00");
    EXPECT_EQ(StoreBindingText(*app, Binding("FldZone0"), "0").message,
              "The difference zone value must be greater than 0.");
    EXPECT_EQ(app->DiffZoneValues, (std::array<double, 4>{5, 7, 10.5, 14}));
}

TEST(PrefsBindings, SearchToleranceKeepsToTheSearchWindowsRange)
{
    const auto app = StartedApp();
    // Both ends of the range belong to it. The last accepted entry, 0.15, is then the value that
    // the refusals below must leave alone.
    for (const char* inRange : {"0.05", "0.12", "0.15"})
        EXPECT_TRUE(StoreBindingText(*app, Binding("FldSearchTolerance"), inRange).accepted) << inRange;
    EXPECT_EQ(app->SearchTolerance, 0.15);
    for (const char* outside : {"0.5", "0.04", "0.151", "0"}) {
        const StoreResult r = StoreBindingText(*app, Binding("FldSearchTolerance"), outside);
        EXPECT_FALSE(r.accepted) << outside;
        EXPECT_EQ(r.message, "The value must lie between 0.05 and 0.15.") << outside;
    }
    EXPECT_EQ(app->SearchTolerance, 0.15);
}

TEST(PrefsBindings, MonitorWhiteOfSRGB)
{
    std::array<double, 3> white{};
    // The white is scaled to Y = 100, with X = 100x/y = 31.27/0.329 ≈ 95.05 and Z = 100(1 − x −
    // y)/y = 35.83/0.329 ≈ 108.91. A y of 0 would divide by zero, so that call returns false.
    ASSERT_TRUE(MonitorWhiteFromChromaticity(0.3127, 0.329, white));
    EXPECT_DOUBLE_EQ(white[0], 95.04559270516717);
    EXPECT_EQ(white[1], 100.0);
    EXPECT_DOUBLE_EQ(white[2], 108.90577507598783);
    EXPECT_FALSE(MonitorWhiteFromChromaticity(0.3127, 0.0, white));
}

TEST(PrefsBindings, MonitorPresetsComeFromTheSpaceTableAndAnEditMakesTheModelCustom)
{
    const auto app = StartedApp();
    const PrefBinding& popup = Binding("PopRGBMonitor");
    const ChoiceState state = BindingChoice(*app, popup);
    ASSERT_EQ(state.rows.size(), RGBWorkingSpaceNames().size());
    // Rows are looked up by name, so the test does not depend on the order of the list.
    const auto row = [&](std::string_view name) {
        return static_cast<int>(std::find(state.rows.begin(), state.rows.end(), std::string(name)) - state.rows.begin());
    };

    StoreBindingChoice(*app, popup, row("Apple"), "Apple");
    EXPECT_EQ(app->MonRGBName, "Apple");
    // MonPrimaries holds the white's x and y first, then those of red, green and blue.
    EXPECT_EQ(app->MonPrimaries, (std::array<double, 8>{0.3127, 0.329, 0.625, 0.34, 0.28, 0.595, 0.155, 0.07}));
    EXPECT_DOUBLE_EQ(app->MonGamma, 1.8);
    EXPECT_EQ(app->MonCompand, kCompandingPower);
    RGBMatrix apple{};
    // The numeric arguments are zero because a named space takes its figures from the table.
    RGBWorkingSpace("Apple", 0, 0, 0, 0, 0, 0, 0, 0, 0, apple);
    EXPECT_EQ(app->MonXYZtoRGB, apple);

    // The curve follows the name.
    StoreBindingChoice(*app, popup, row("sRGB"), "sRGB");
    EXPECT_EQ(app->MonCompand, kCompandingSRGB);

    // A field edit leaves the named space: primaries, white and matrix all describe the edited model.
    ASSERT_TRUE(StoreBindingText(*app, Binding("FldRx"), "0.65").accepted);
    EXPECT_EQ(app->MonRGBName, "Custom");
    EXPECT_EQ(app->MonCompand, kCompandingPower);
    RGBMatrix custom{};
    // The argument order differs from MonPrimaries: red, green and blue come first, then the
    // white, then gamma. Only red x is new. The other figures are those the sRGB choice left in
    // App, so a full match shows the edit built on them.
    const auto inverse = RGBWorkingSpace("Custom", 0.65, 0.33, 0.3, 0.6, 0.15, 0.06, 0.3127, 0.329, 2.4, custom);
    ASSERT_TRUE(inverse);
    EXPECT_EQ(app->MonXYZtoRGB, custom);
    EXPECT_DOUBLE_EQ(app->MonInvGamma, *inverse);
    EXPECT_DOUBLE_EQ(app->MonWhite[0], 95.04559270516717);
}

TEST(PrefsBindings, AStoredNameOrCodeTheListLacksIsShownAndKept)
{
    const auto app = StartedApp();
    app->MonRGBName = "Studio monitor";
    app->grgbname = "Old space";
    // This metric is in the list, as its first row, so it gets no extra row and is left out of the
    // loop below.
    app->DiffPassFailMetric = "dE(ab)";
    app->CollCcoef = 0.6;
    for (std::string_view control : {"PopRGBMonitor", "PopRGBSpace", "PopCollViewCond"}) {
        const PrefBinding& b = Binding(control);
        const std::string before = KeptSettings(*app);
        const ChoiceState state = BindingChoice(*app, b);
        // A stored value with no row of its own is added as the last row and selected. Storing
        // that row again must change nothing, or merely confirming the popup would replace the
        // user's value.
        ASSERT_EQ(state.selected, static_cast<int>(state.rows.size()) - 1) << control;
        StoreBindingChoice(*app, b, state.selected, state.rows.back());
        EXPECT_EQ(KeptSettings(*app), before) << control;
    }
    EXPECT_EQ(BindingChoice(*app, Binding("PopRGBMonitor")).rows.back(), "Studio monitor");
    EXPECT_EQ(BindingChoice(*app, Binding("PopPFMetric")).selected, 0);
}

TEST(PrefsBindings, TheLinkedWorkingSpacesFollowTheIlluminantsWhite)
{
    const auto app = StartedApp();
    app->CollIlluminant = 1; // C
    // With the link on, the list depends on the illuminant, so the same row index can mean a
    // different space once the illuminant changes.
    EXPECT_EQ(BindingChoice(*app, Binding("PopRGBSpace")).rows, (std::vector<std::string>{"NTSC", "sRGB"}));
    app->CollIlluminant = 6; // E
    StoreBindingChoice(*app, Binding("PopRGBSpace"), 0, "CIE");
    EXPECT_EQ(app->grgbname, "CIE");
    EXPECT_EQ(app->gcompand, kCompandingPower);
    app->LinkRGBToIlluminant = false;
    // Without the link the popup offers one name fewer than the space table, whereas the monitor
    // popup offers them all.
    EXPECT_EQ(BindingChoice(*app, Binding("PopRGBSpace")).rows.size(), RGBWorkingSpaceNames().size() - 1);
}

TEST(PrefsBindings, SurroundSetsCNcAndFTogether)
{
    const auto app = StartedApp();
    const PrefBinding& b = Binding("PopDiffViewCond");
    // One choice writes three numbers. No surround name is checked here: the popup finds its row
    // again from the stored numbers, which is why all three have to change together.
    StoreBindingChoice(*app, b, 2, "Dark");
    EXPECT_EQ(app->DiffCcoef, 0.525);
    EXPECT_EQ(app->DiffChromInductFactor, 0.8);
    EXPECT_EQ(app->DiffDegreeOfAdapt, 0.8);
    EXPECT_EQ(BindingChoice(*app, b).selected, 2);
    EXPECT_EQ(BindingChoice(*app, Binding("PopCollViewCond")).rows.at(0), "Average");
}

TEST(PrefsBindings, ALogoIsTakenOnlyWhenItIsAPicture)
{
    QTemporaryDir dir;
    const QString text = dir.filePath(QStringLiteral("notes.png"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file is called .png but holds plain text, so a check of the name alone would let it
    // through.
    file.write("plain words, no picture");
    file.close();
    const QString png = dir.filePath(QStringLiteral("logo.png"));
    QFile picture(png);
    ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
    // Just the opening 16 bytes of a PNG, with no image data behind them. That is enough to be
    // accepted, so the decision rests on the start of the file and not on decoding the picture.
    const unsigned char header[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    picture.write(reinterpret_cast<const char*>(header), sizeof header);
    picture.close();

    const auto app = StartedApp();
    app->PDFReportLogoFile = QStringLiteral("/old/logo.png");
    app->PDFReportLogo = QByteArray("old");
    EXPECT_FALSE(StoreLogoFile(*app, text).accepted);
    EXPECT_FALSE(StoreLogoFile(*app, dir.filePath(QStringLiteral("missing.png"))).accepted);
    EXPECT_EQ(app->PDFReportLogoFile, QStringLiteral("/old/logo.png"));
    EXPECT_EQ(app->PDFReportLogo, QByteArray("old"));
    EXPECT_TRUE(StoreLogoFile(*app, png).accepted);
    EXPECT_EQ(app->PDFReportLogoFile, png);
    // App keeps the file's bytes as well as its path.
    EXPECT_EQ(app->PDFReportLogo.size(), static_cast<qsizetype>(sizeof header));
}

TEST(PrefsBindings, LibraryFolderIsShownAndOnlyAnExistingFolderIsTaken)
{
    const auto app = StartedApp();
    const PrefBinding& b = Binding("LblInstrumentLibraryFolder");
    // An empty folder setting is shown as this phrase, which is display text and not a path.
    EXPECT_EQ(BindingText(*app, b), "System library path");
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    EXPECT_FALSE(StoreLibraryFolder(*app, dir.filePath(QStringLiteral("missing"))).accepted);
    EXPECT_TRUE(app->InstrumentLibraryFolder.empty());
    ASSERT_TRUE(StoreLibraryFolder(*app, dir.path()).accepted);
    EXPECT_EQ(BindingText(*app, b), dir.path().toStdString());
}

} // namespace
} // namespace kv
