/*
 * Checks the settings object App in its two early states, just constructed and after
 * ApplyStartupValues, and the few calls that change it later. Construction leaves the colour
 * matrices empty and the specimen pointers null; ApplyStartupValues then fills in the sRGB models,
 * the window positions and two specimens. Most tests build an App of their own, so a value changed
 * in one cannot reach another. The last two touch state shared by the whole process, the object
 * behind AppInstance() and Qt's default locale, and reset it before they end.
 */
#include "settings/AppSettings.h"
#include "model/Specimen.h"

#include <gtest/gtest.h>

#include <QLocale>

#include <memory>

namespace kv {
namespace {

TEST(AppSettings, ANewObjectHoldsTheInitialValues)
{
    // ApplyStartupValues is left out here on purpose of the test: the expectations below read what
    // construction alone has set.
    const auto app = std::make_unique<App>();
    EXPECT_DOUBLE_EQ(app->LightThreshold, 0.08);
    EXPECT_TRUE(app->LinkRGBToIlluminant);
    EXPECT_EQ(app->gXYZtoRGB, RGBMatrix{});
    EXPECT_EQ(app->MonXYZtoRGB, RGBMatrix{});
    // The extra parentheses are needed because EXPECT_EQ is a macro: without them the preprocessor
    // would split the argument at the comma in std::array<double, 8>.
    EXPECT_EQ(app->MonPrimaries, (std::array<double, 8>{}));
    EXPECT_EQ(app->MonWhite, (std::array<double, 3>{}));
    for (std::size_t i = 0; i < kMaxInstrumentDevices; ++i) {
        EXPECT_EQ(app->i1DeviceList[i], nullptr);
        EXPECT_EQ(app->i1Pro3DeviceList[i], nullptr);
    }
    EXPECT_TRUE(app->RecentCollections.isEmpty());
    EXPECT_EQ(app->RelSpecimen, nullptr);
    EXPECT_EQ(app->PR_RefSpecimen, nullptr);
    EXPECT_EQ(app->grgbname, "");
    for (std::int64_t position :
         {app->WInstrumentLeft, app->WInstrumentTop, app->WMeasSpecReflLeft, app->WMeasChartEmisMonTop,
          app->WToolsLeft, app->WToolsTop})
        EXPECT_EQ(position, 0);

    // Collection defaults: observer 2 degree, D65, black 2-pixel lines on white, light grey grid both ways.
    EXPECT_EQ(app->CollObserver, 0);
    // Illuminant codes count from 0 in the order A, C, D50, D55, D65, so 4 is D65.
    EXPECT_EQ(app->CollIlluminant, 4);
    EXPECT_EQ(app->CollSpecLineColor, Colour32::fromRgb(0, 0, 0));
    EXPECT_EQ(app->CollSpecLineWidth, 2);
    EXPECT_EQ(app->CollSpecBackgroundColor, Colour32::fromRgb(255, 255, 255));
    EXPECT_TRUE(app->CollSpecShowGridH);
    EXPECT_TRUE(app->CollSpecShowGridV);
    EXPECT_EQ(app->CollSpecGridLineColor, Colour32::fromRgb(240, 240, 240));
    EXPECT_FALSE(app->CollSpecDrawWithOriginalData);
    EXPECT_EQ(app->CollSpecRTScale, "");
    EXPECT_DOUBLE_EQ(app->CollSpecRTScaleFactor, 100.0);
    // The average surround, not zeros that no viewing condition has.
    EXPECT_EQ(app->CollCcoef, 0.69);
    EXPECT_EQ(app->CollChromInductFactor, 1.0);
    EXPECT_EQ(app->CollDegreeOfAdapt, 1.0);
    EXPECT_EQ(app->DiffCcoef, 0.69);
    EXPECT_EQ(app->DiffChromInductFactor, 1.0);
    EXPECT_EQ(app->DiffDegreeOfAdapt, 1.0);

    // Difference defaults and thresholds.
    EXPECT_EQ(app->DiffPassFailMetric, "");
    EXPECT_EQ(app->DiffZoneValues, (std::array<double, 4>{1, 2, 3, 4}));
    for (double weight : {app->DiffCMCl, app->DiffCMCc, app->DiffkL94, app->DiffkC94, app->DiffkH94,
                          app->DiffkL2000, app->DiffkC2000, app->DiffkH2000})
        EXPECT_EQ(weight, 1.0);
    for (double dE : {app->DiffThreshdEab, app->DiffThreshdECMC, app->DiffThreshdE94, app->DiffThreshdE2000})
        EXPECT_EQ(dE, 5.0);
    EXPECT_EQ(app->DiffThreshdxc, 0.002);
    EXPECT_EQ(app->DiffThreshdyc, 0.002);
    EXPECT_EQ(app->DiffThreshdCCT, 100.0);
    EXPECT_EQ(app->DiffThreshdlux, 10.0);
    EXPECT_EQ(app->DiffThreshdSum, 1.0);
    for (double statusI : {app->DiffThreshdIdensR, app->DiffThreshdIdensG, app->DiffThreshdIdensB})
        EXPECT_EQ(statusI, 5.0);
    for (double density : {app->DiffThreshdVdens, app->DiffThreshdISO1, app->DiffThreshdISO2, app->DiffThreshdAdensR,
                           app->DiffThreshdEdensG, app->DiffThreshdMdensB, app->DiffThreshdTdensR})
        EXPECT_EQ(density, 0.2);

    // 2-D graph and search defaults.
    EXPECT_EQ(app->Graph2DHAxis, 7); // a* against b*, the 2-D graph window's layout
    EXPECT_EQ(app->Graph2DVAxis, 8);
    EXPECT_FALSE(app->Graph2DShowLocus);
    EXPECT_EQ(app->Graph2DLocusType, 0);
    EXPECT_EQ(app->Graph2DMarkerSize, 7);
    EXPECT_EQ(app->Graph2DArrowLength, 6);
    EXPECT_EQ(app->Graph2DArrowWidth, 6);
    EXPECT_EQ(app->Graph2DConnectLineWidth, 1);
    EXPECT_EQ(app->Graph2DPairLineWidth, 1);
    EXPECT_EQ(app->Graph2DLocusLineWidth, 1);
    EXPECT_TRUE(app->Graph2DShowAxes);
    EXPECT_EQ(app->SearchTolerance, 0.05);
}

TEST(AppSettings, StartupValues)
{
    auto app = std::make_unique<App>();
    // Set to true first, so that the false expected below shows ApplyStartupValues clearing the
    // flag and not just a new object's value.
    app->InstrumentConnected = true;
    app->ApplyStartupValues(',');

    EXPECT_EQ(app->DecimalChar, ',');
    EXPECT_FALSE(app->InstrumentConnected);
    EXPECT_EQ(app->mWinID, 0);
    // Naming std::pair in the first element gives the braced list its type; the other elements
    // follow it. The tools window is checked apart because it stays at 0, 0.
    for (auto [left, top] : {std::pair{app->WInstrumentLeft, app->WInstrumentTop},
                             {app->WMeasSpecReflLeft, app->WMeasSpecReflTop},
                             {app->WMeasSpecTransLeft, app->WMeasSpecTransTop},
                             {app->WMeasSpecEmisLeft, app->WMeasSpecEmisTop},
                             {app->WMeasSpecEmisMonLeft, app->WMeasSpecEmisMonTop},
                             {app->WMeasChartReflLeft, app->WMeasChartReflTop},
                             {app->WMeasChartTransLeft, app->WMeasChartTransTop},
                             {app->WMeasChartEmisMonLeft, app->WMeasChartEmisMonTop}}) {
        EXPECT_EQ(left, 151);
        EXPECT_EQ(top, 40);
    }
    EXPECT_EQ(app->WToolsLeft, 0);
    EXPECT_EQ(app->WToolsTop, 0);

    // sRGB working space (IEC 61966-2-1 inverse matrix, on the Y = 100 scale).
    EXPECT_EQ(app->grgbname, "sRGB");
    EXPECT_EQ(app->gcompand, 1);
    EXPECT_DOUBLE_EQ(app->ginvgamma, 1 / 2.4);
    // The first index is the XYZ component and the second the RGB channel, the transpose of the
    // usual printed layout. R = 3.240970 X - 1.537383 Y - 0.498611 Z is therefore read down the
    // first column.
    const double published[3][3] = {{3.240970, -0.969244, 0.055630},
                                     {-1.537383, 1.875968, -0.203977},
                                     {-0.498611, 0.041555, 1.056972}};
    // The stored coefficients are a hundredth of the published ones, 0.0324097 for 3.240970,
    // because they take XYZ with white at Y = 100. The tolerance leaves room for the rounding of
    // the six-decimal table.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_NEAR(app->gXYZtoRGB[i][j] * 100, published[i][j], 5e-6);

    EXPECT_EQ(app->MonRGBName, "sRGB");
    EXPECT_EQ(app->MonXYZtoRGB, app->gXYZtoRGB);
    EXPECT_DOUBLE_EQ(app->MonInvGamma, 1 / 2.4);
    EXPECT_DOUBLE_EQ(app->MonGamma, 2.4);
    EXPECT_EQ(app->MonCompand, 1);
    EXPECT_EQ(app->MonPrimaries, (std::array<double, 8>{0.3127, 0.329, 0.64, 0.33, 0.3, 0.6, 0.15, 0.06}));
    // This is the tabulated D65 white, not the one that follows from the chromaticity above: 100 *
    // 0.3127 / 0.329 would give 95.0456 for X.
    EXPECT_EQ(app->MonWhite, (std::array<double, 3>{95.047, 100, 108.883}));

    ASSERT_NE(app->PR_RefSpecimen, nullptr);
    ASSERT_NE(app->RelSpecimen, nullptr);
    EXPECT_NE(app->PR_RefSpecimen, app->RelSpecimen);
    EXPECT_EQ(app->PR_RefSpecimen->NumData, 0);
    // Both specimens exist by now but hold no measurement, so these flags, not the pointers, tell
    // whether there is a reference.
    EXPECT_FALSE(app->PR_RefSpecDefined);
    EXPECT_FALSE(app->RelSpecDefined);

    // The two models are separate matrices.
    app->gXYZtoRGB[0][0] = 7.0;
    EXPECT_NE(app->MonXYZtoRGB[0][0], 7.0);
    app->MonXYZtoRGB[1][1] = 9.0;
    EXPECT_NE(app->gXYZtoRGB[1][1], 9.0);
}

TEST(AppSettings, WorkingSpaceByName)
{
    auto app = std::make_unique<App>();
    app->ApplyStartupValues('.');
    const RGBMatrix monitor = app->MonXYZtoRGB;

    struct Case {
        const char* name;
        std::int64_t compand;
        double gamma;
    };
    // The first case differs from the start-up sRGB, so a call that changed nothing would fail at
    // once. The last case, ProPhoto, is what the refused names below have to leave in place.
    for (const Case& c : {Case{"eciRGB v2", 2, 2.43}, Case{"sRGB", 1, 2.4}, Case{"Adobe 1998", 0, 2.2},
                          Case{"ProPhoto", 0, 1.8}}) {
        ASSERT_TRUE(app->SetWorkingSpace(c.name)) << c.name;
        EXPECT_EQ(app->grgbname, c.name);
        EXPECT_EQ(app->gcompand, c.compand) << c.name;
        EXPECT_DOUBLE_EQ(app->ginvgamma, 1 / c.gamma) << c.name;
    }
    EXPECT_EQ(app->MonXYZtoRGB, monitor);

    // A name that defines no space leaves the working space whole.
    const RGBMatrix before = app->gXYZtoRGB;
    EXPECT_FALSE(app->SetWorkingSpace("Nonesuch"));
    // "Custom" is accepted as a monitor name in the preferences file, but it brings no primaries
    // of its own and so cannot select a working space.
    EXPECT_FALSE(app->SetWorkingSpace("Custom"));
    EXPECT_EQ(app->grgbname, "ProPhoto");
    EXPECT_EQ(app->gXYZtoRGB, before);
}

TEST(AppSettings, LightThresholdFollowsOnlyAMeasuredReference)
{
    auto app = std::make_unique<App>();
    app->RelSpecimenAverage = 50.0;
    app->RelSpecimenThreshold = 3.0;
    app->StoreLightThreshold(0.1);
    EXPECT_DOUBLE_EQ(app->LightThreshold, 0.1);
    EXPECT_DOUBLE_EQ(app->RelSpecimenThreshold, 3.0);

    app->RelSpecDefined = true;
    app->StoreLightThreshold(0.2);
    // With a reference defined, the threshold is the fraction of its average: 0.2 * 50 = 10. The
    // earlier call with 0.1 had no reference and left the 3.0 alone.
    EXPECT_DOUBLE_EQ(app->RelSpecimenThreshold, 10.0);
}

TEST(AppSettings, ResultGroupsShownPerKindOfSpectrum)
{
    auto app = std::make_unique<App>();
    using V = std::vector<std::string_view>;
    // Kinds 0, 1, 3 and 4 list 10, 9, 16 and 12 groups, together the 47 SHOW_ flags of the
    // preferences file. The comparison covers the order of the names too; a kind without groups
    // gives an empty list, not an error.
    EXPECT_EQ(app->ShownResultGroups(0), (V{"Spectrum", "CIEXYZ", "CIELAB", "CIELUV", "CIECAM02", "DomPurity",
                                            "CIEUCS", "RGB", "Photometry", "Rendering"}));
    EXPECT_EQ(app->ShownResultGroups(1).size(), 9u);
    EXPECT_EQ(app->ShownResultGroups(3).size(), 16u);
    EXPECT_EQ(app->ShownResultGroups(4), (V{"Spectrum", "CIEXYZ", "CIELAB", "CIELUV", "CIECAM02", "DomPurity",
                                            "CIEUCS", "RGB", "Indices", "Status_V", "Status_A", "Status_M"}));
    EXPECT_TRUE(app->ShownResultGroups(2).empty());
    EXPECT_TRUE(app->ShownResultGroups(7).empty());

    // The flags are kept per kind of spectrum: clearing the reflective CIELAB flag removes the
    // group from kind 3, while kind 4 still lists it at index 2.
    app->ShowReflCIELAB = false;
    app->ShowReflStatusT = false;
    const V reflective = app->ShownResultGroups(3);
    EXPECT_EQ(std::count(reflective.begin(), reflective.end(), "CIELAB"), 0);
    EXPECT_EQ(reflective.back(), "Status_I");
    const V transmissive = app->ShownResultGroups(4);
    EXPECT_EQ(transmissive[2], "CIELAB");
}

TEST(AppSettings, OneObjectForTheWholeProgram)
{
    App& first = AppInstance();
    first.mWinID = 3;
    EXPECT_EQ(&AppInstance(), &first);
    EXPECT_EQ(AppInstance().mWinID, 3);
    // The shared object outlives this test, so the window number is cleared for whatever runs next
    // in the same program.
    first.mWinID = 0;
}

TEST(AppSettings, DecimalSeparatorOfTheLocale)
{
    // A default-constructed QLocale takes on the current default, so it has to be made before the
    // first setDefault call.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(LocaleDecimalChar(), ',');
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(LocaleDecimalChar(), '.');
    // Reached even when a check above fails, since EXPECT, unlike ASSERT, does not leave the
    // function.
    QLocale::setDefault(saved);
}

} // namespace
} // namespace kv
