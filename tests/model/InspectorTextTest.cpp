#include "model/InspectorText.h"

#include <gtest/gtest.h>

#include <limits>

namespace kv {
namespace {

constexpr std::string_view kReflectiveKeys[] = {"Spectrum", "CIEXYZ", "CIELAB", "CIELUV", "CIECAM02", "DomPurity",
                                                "CIEUCS", "RGB", "Indices", "Status_V", "Status_ISO1", "Status_ISO2",
                                                "Status_A", "Status_E", "Status_I", "Status_T"};
constexpr std::string_view kLightKeys[] = {"Spectrum", "CIEXYZ", "CIELAB", "CIELUV", "CIECAM02", "DomPurity",
                                           "CIEUCS", "RGB", "Photometry", "Rendering"};

Specimen StoredResults(SpectrumType type)
{
    Specimen s;
    s.Type = type;
    s.SumSpectrum = 162.3456;
    s.MaxVal1nm = 0.912345;
    s.NmMax1nm = 700;
    s.MaxVal = 0.9;
    s.NmMax = 690;
    s.Xt = 41.2;
    s.Yt = 21.26;
    s.Zt = 1.93;
    s.xc = 0.3127;
    s.yc = 0.329;
    s.Lstar = 52.3456;
    s.astar = -3.25;
    s.bstar = 0.0;
    s.Cstarab = 3.25;
    s.hab = 180.0;
    s.ustar = -12.3456;
    s.vstar = 35.5;
    s.Cstaruv = 0.0;
    s.huv = 359.996;
    s.JCAM02 = 45.678;
    s.CCAM02 = 10.0;
    s.HCAM02 = 359.996;
    s.aCAM02 = -12.3456;
    s.bCAM02 = 0.0;
    s.domwave = -495.27;
    s.pe = 0.4567;
    s.uprime = 0.2;
    s.vprime = 0.468324;
    s.SpecColor = Colour32::fromRgb(255, 20, 0);
    s.SNI = 98.765;
    s.CIEWI = 80.0;
    s.CIETI = -1.25;
    s.CIEWIAvailable = true;
    s.Photometric = 1234.56;
    s.Radiometric = 5.4321;
    s.CCT = 2856.2;
    s.Vdens = 0.5;
    s.AdensR = 1.23456;
    s.AdensG = -0.0123;
    s.AdensB = 12.3;
    s.MdensR = 0.7;
    s.TdensB = 1.0;
    s.ISO1dens = 0.4567;
    s.ISO2dens = -0.0125;
    return s;
}

std::vector<std::string> Titles(const std::vector<InspectorRow>& rows)
{
    std::vector<std::string> titles;
    for (const auto& r : rows)
        titles.push_back(r.title());
    return titles;
}

TEST(InspectorTextTest, ReflectiveSpecimenWithEveryGroup)
{
    const Specimen s = StoredResults(SpectrumType::Reflective);
    const auto rows = InspectorRows(s, kReflectiveKeys, {});
    EXPECT_EQ(Titles(rows), (std::vector<std::string>{"Colorimetry", "", "Spectrum", "XYZ", "xyY", "L*a*b*", "L*C*h(ab)",
                                                      "L*u*v*", "L*C*h(uv)", "CAM02 JCh", "CAM02 Jab", "Dom. wl.",
                                                      "UCS 1976", "sRGB", "Indices", "Status V", "ISO Type 1",
                                                      "ISO Type 2", "Status A", "Status E", "Status I", "Status T"}));
    EXPECT_EQ(rows[1], InspectorRow{});
    using Cells = std::array<std::string, 7>;
    EXPECT_EQ(rows[2].cells, (Cells{"Spectrum", "\xE2\x88\x91", "162.35", "Max.", "0.9123", "nm", "700"}));
    EXPECT_EQ(rows[3].cells, (Cells{"XYZ", "X", "41.20", "Y", "21.26", "Z", "1.93"}));
    EXPECT_EQ(rows[4].cells, (Cells{"xyY", "x", "0.31270", "y", "0.32900", "Y", "21.26"}));
    EXPECT_EQ(rows[5].cells, (Cells{"L*a*b*", "L*", "52.35", "a*", "-3.25", "b*", "0.00"}));
    EXPECT_EQ(rows[6].cells, (Cells{"L*C*h(ab)", "L*", "52.35", "C*", "3.25", "h", "180.00"}));
    EXPECT_EQ(rows[7].cells, (Cells{"L*u*v*", "L*", "52.35", "u*", "-12.35", "v*", "35.50"}));
    EXPECT_EQ(rows[8].cells, (Cells{"L*C*h(uv)", "L*", "52.35", "C*", "0.00", "h", "360.00"}));
    EXPECT_EQ(rows[9].cells, (Cells{"CAM02 JCh", "J", "45.68", "C", "10.00", "h", "360.00"}));
    EXPECT_EQ(rows[10].cells, (Cells{"CAM02 Jab", "J", "45.68", "ac", "-12.35", "bc", "0.00"}));
    EXPECT_EQ(rows[11].cells, (Cells{"Dom. wl.", "nm", "-495.3", "pe", "0.46", "", ""}));
    EXPECT_EQ(rows[12].cells, (Cells{"UCS 1976", "u'", "0.20000", "v'", "0.46832", "", ""}));
    EXPECT_EQ(rows[13].cells, (Cells{"sRGB", "R", "255", "G", "20", "B", "0"}));
    EXPECT_EQ(rows[14].cells, (Cells{"Indices", "SNI", "98.77", "WI", "80.00", "TI", "-1.25"}));
    EXPECT_EQ(rows[15].cells, (Cells{"Status V", "", "0.500", "", "", "", ""}));
    EXPECT_EQ(rows[16].cells, (Cells{"ISO Type 1", "", "0.457", "", "", "", ""}));
    EXPECT_EQ(rows[17].cells, (Cells{"ISO Type 2", "", "-0.013", "", "", "", ""}));
    EXPECT_EQ(rows[18].cells, (Cells{"Status A", "R/C", "1.235", "G/M", "-0.012", "B/Y", "12.300"}));
    EXPECT_EQ(rows[21].cells, (Cells{"Status T", "R/C", "0.000", "G/M", "0.000", "B/Y", "1.000"}));
    for (const auto& row : rows)
        EXPECT_EQ(row.clipped, (std::array<bool, 7>{}));

    // The same display twice gives the same rows.
    EXPECT_EQ(InspectorRows(s, kReflectiveKeys, {}), rows);
}

TEST(InspectorTextTest, SettingsChangeTheRows)
{
    Specimen s = StoredResults(SpectrumType::Reflective);
    InspectorSettings settings;
    settings.drawWithOriginalData = true;
    settings.rgbSpace = "Adobe 1998";
    settings.decimalChar = ',';
    s.RGBClipped = true;
    s.CIEWIAvailable = false;
    const auto spectrum = InspectorGroupRows("Spectrum", s, settings);
    EXPECT_EQ(spectrum[0].cells[2], "162,35");
    EXPECT_EQ(spectrum[0].cells[4], "0,9000");
    EXPECT_EQ(spectrum[0].cells[6], "690");
    const auto rgb = InspectorGroupRows("RGB", s, settings);
    EXPECT_EQ(rgb[0].title(), "Adobe 1998");
    EXPECT_EQ(rgb[0].clipped, (std::array<bool, 7>{false, false, true, false, true, false, true}));
    const auto indices = InspectorGroupRows("Indices", s, settings);
    EXPECT_EQ(indices[0].cells[4], "oor");
    EXPECT_EQ(indices[0].cells[6], "oor");
    EXPECT_EQ(indices[0].cells[2], "98,77");
}

TEST(InspectorTextTest, EmissiveSpecimens)
{
    Specimen light = StoredResults(SpectrumType::EmissiveLight);
    const auto absolute = InspectorRows(light, kLightKeys, {});
    EXPECT_EQ(Titles(absolute), (std::vector<std::string>{"Colorimetry", "", "Spectrum", "XYZ", "xyY", "Dom. wl.", "sRGB",
                                                          "lux", "CCT", "CIE 13.3", "TM-30", "Tcp"}));
    EXPECT_EQ(absolute[7].cells[2], "1234.6");
    EXPECT_EQ(absolute[8].cells[2], "2856 K");

    InspectorSettings relative;
    relative.relative = true;
    relative.lightUnits = 1;
    relative.monitorUnits = 0; // not read for a light source
    const auto rel = InspectorRows(light, kLightKeys, relative);
    EXPECT_EQ(Titles(rel), (std::vector<std::string>{"Colorimetry", "", "Spectrum", "XYZ", "xyY", "L*a*b*", "L*C*h(ab)",
                                                     "L*u*v*", "L*C*h(uv)", "CAM02 JCh", "CAM02 Jab", "Dom. wl.",
                                                     "UCS 1976", "sRGB", "W/(m^2)", "CCT", "CIE 13.3", "TM-30",
                                                     "Tcp"}));
    EXPECT_EQ(rel[14].cells[2], "5.432");

    Specimen monitor = StoredResults(SpectrumType::EmissiveMonitor);
    for (const double cct : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN()}) {
        monitor.CCT = cct;
        InspectorSettings units;
        units.lightUnits = 1; // not read for a monitor colour
        auto rows = InspectorGroupRows("Photometry", monitor, units);
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[0].title(), "cd/m^2");
        EXPECT_EQ(rows[0].cells[2], "1234.6");
        EXPECT_EQ(rows[1].cells[2], "OOR");
        units.monitorUnits = 1;
        EXPECT_EQ(InspectorGroupRows("Photometry", monitor, units)[0].title(), "W/(m^2 sr)");
    }
    EXPECT_TRUE(InspectorGroupRows("Photometry", StoredResults(SpectrumType::Reflective), {}).empty());
}

TEST(InspectorTextTest, ObserverAndUnknownKeysGiveNoRows)
{
    const Specimen observer = StoredResults(SpectrumType::Observer);
    EXPECT_EQ(InspectorRows(observer, {}, {}).size(), 2u);
    InspectorSettings relative;
    relative.relative = true;
    for (const auto key : {"CIELAB", "CIELUV", "CIECAM02", "CIEUCS"})
        EXPECT_TRUE(InspectorGroupRows(key, observer, relative).empty()) << key;
    const Specimen s = StoredResults(SpectrumType::Reflective);
    for (const auto key : {"Rendering", "cielab", "Status_X", ""})
        EXPECT_TRUE(InspectorGroupRows(key, s, {}).empty()) << key;
    for (const auto key : {"Status_ISO1", "Status_ISO2", "Rendering"})
        EXPECT_TRUE(InspectorGroupRows(key, StoredResults(SpectrumType::EmissiveMonitor), {}).empty()) << key;
    // Transmissive densities: Status M has its own row.
    const auto m = InspectorGroupRows("Status_M", StoredResults(SpectrumType::Transmissive), {});
    EXPECT_EQ(m[0].cells[2], "0.700");
}

// A light source's rendering: CIE 13.3 Ra, R9 and the mean of R1-R14, TM-30 Rf and Rg, the temperature and
// Duv; indices that could not be evaluated at the source's temperature stay empty, never 0 or "NaN".
TEST(InspectorTextTest, RenderingOfALightSource)
{
    Specimen light = StoredResults(SpectrumType::EmissiveLight);
    light.CCT = 6504.4;
    light.duv = -0.00031;
    light.CRI8 = 99.125;
    light.CRI14 = 98.5;
    light.CRIR.assign(kCRISampleCount, 99.0);
    light.CRIR[8] = -12.0;
    light.TMRf = 98.76;
    light.TMRg = 100.04;
    light.TMRfces.assign(kTM30SampleCount, 99.0);
    InspectorSettings comma;
    comma.decimalChar = ',';
    auto rows = InspectorGroupRows("Rendering", light, comma);
    using Cells = std::array<std::string, 7>;
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].cells, (Cells{"CIE 13.3", "Ra", "99,1", "R9", "-12", "R1-14", "98,5"}));
    EXPECT_EQ(rows[1].cells, (Cells{"TM-30", "Rf", "98,8", "Rg", "100,0", "", ""}));
    EXPECT_EQ(rows[2].cells, (Cells{"Tcp", "K", "6504", "Duv", "-0,0003", "", ""}));

    // An empty TM-30 hue bin leaves the gamut index not a number: an empty cell.
    light.TMRg = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(InspectorGroupRows("Rendering", light, {})[1].cells[4], "");

    // Above 25000 K neither method has a reference: the indices left from before are not shown; the
    // distance from the Planckian locus still has its meaning.
    light.CCT = 30000.0;
    rows = InspectorGroupRows("Rendering", light, {});
    EXPECT_EQ(rows[0].cells, (Cells{"CIE 13.3", "Ra", "", "R9", "", "R1-14", ""}));
    EXPECT_EQ(rows[1].cells, (Cells{"TM-30", "Rf", "", "Rg", "", "", ""}));
    EXPECT_EQ(rows[2].cells, (Cells{"Tcp", "K", "30000", "Duv", "-0.0003", "", ""}));
    // No temperature: nothing of the rendering either.
    light.CCT = -1.0;
    rows = InspectorGroupRows("Rendering", light, {});
    EXPECT_EQ(rows[2].cells, (Cells{"Tcp", "K", "", "Duv", "", "", ""}));
    // Never computed (no arrays yet): an empty Duv, not 0.
    light = StoredResults(SpectrumType::EmissiveLight);
    EXPECT_EQ(InspectorGroupRows("Rendering", light, {})[0].cells[2], "");
    EXPECT_EQ(InspectorGroupRows("Rendering", light, {})[2].cells[4], "");
    Specimen unrated;
    unrated.Type = SpectrumType::EmissiveLight;
    unrated.CCT = 5000.0;
    EXPECT_EQ(InspectorGroupRows("Rendering", unrated, {})[2].cells[4], "");
}

TEST(InspectorTextTest, ValuesThatAreNotAvailableAreEmptyCells)
{
    Specimen s = StoredResults(SpectrumType::Reflective);
    s.Lstar = std::numeric_limits<double>::quiet_NaN();
    s.astar = std::numeric_limits<double>::infinity();
    s.AdensR = -std::numeric_limits<double>::infinity();
    s.ISO1dens = std::numeric_limits<double>::quiet_NaN();
    const auto lab = InspectorGroupRows("CIELAB", s, {});
    EXPECT_EQ(lab[0].cells, (std::array<std::string, 7>{"L*a*b*", "L*", "", "a*", "", "b*", "0.00"}));
    EXPECT_EQ(InspectorGroupRows("Status_A", s, {})[0].cells[2], "");
    EXPECT_EQ(InspectorGroupRows("Status_ISO1", s, {})[0].cells[2], "");
}

TEST(InspectorTextTest, NotComputedSaysWhy)
{
    struct Case {
        SpectrumType type;
        std::int64_t step;
        bool data1nm;
        bool relative;
        const char* text;
    };
    const Case cases[] = {
        {SpectrumType::Reflective, 20, false, false, "Not computed: sampled every 20 nm"},
        {SpectrumType::EmissiveLight, 7, false, true, "Not computed: sampled every 7 nm"},
        {SpectrumType::Reflective, 0, false, false, "Not computed: the sampling step is missing"},
        {SpectrumType::Reflective, 10, false, false, "Not computed: too few samples within 380-780 nm"},
        {SpectrumType::EmissiveMonitor, 10, false, true, "Not computed: no relative reference with a luminance"},
        {SpectrumType::Reflective, 10, true, true, "Not computed"},
    };
    for (const Case& c : cases) {
        Specimen s;
        s.Type = c.type;
        s.DataInc = c.step;
        s.Data1nmAvailable = c.data1nm;
        EXPECT_EQ(NotComputedText(s, c.relative), c.text);
    }
}

} // namespace
} // namespace kv
