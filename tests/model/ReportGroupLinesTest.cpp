/*
 * Checks the text of the report's group lines, made by ReportGroupLineFor from a group key, a
 * specimen and the inspector settings. Stored fills a specimen by hand, so no colorimetry runs,
 * and Cells flattens a line into one string that can be compared whole. The tests separate three
 * outcomes: no line at all for a group that does not apply, a line with empty cells for values
 * that are not available, and a line with formatted values.
 */
#include "model/ReportGroupLines.h"

#include <gtest/gtest.h>

#include <limits>

namespace kv {
namespace {

// The numbers need not agree with each other; they are chosen to show rounding, signs and missing
// values. Fields not set here, such as the CIELAB chroma and hue, show up as 0.00 in the expected
// lines.
Specimen Stored(SpectrumType type)
{
    Specimen s;
    s.Type = type;
    s.SumSpectrum = 140.354;
    // The 1-nm maximum and the maximum of the original samples differ on purpose, so that a test
    // can tell which pair was printed.
    s.MaxVal1nm = 0.912345;
    s.NmMax1nm = 620;
    s.MaxVal = 0.5;
    s.NmMax = 600;
    s.Xt = 0.5;
    s.Yt = 21.256;
    s.Zt = 1.93;
    s.xc = 0.3127123;
    s.yc = 0.329;
    s.Lstar = 52.3456;
    s.astar = -3.456;
    s.bstar = 3.456;
    s.ustar = -12.3456;
    s.vstar = 35.5;
    s.Cstaruv = 37.59;
    s.huv = 109.2;
    s.suv = 0.718;
    s.JCAM02 = 45.678;
    s.aCAM02 = -1.5;
    s.domwave = -495.27;
    s.pe = 0.4567;
    s.uprime = 0.2;
    s.vprime = 0.468324;
    s.SpecColor = Colour32::fromRgb(255, 0, 7);
    s.RGBClipped = true;
    s.SNI = 98.765;
    s.CIEWI = 80.0;
    s.CIETI = -1.25;
    s.CIEWIAvailable = true;
    s.Photometric = 1234.56;
    s.Radiometric = 5.4321;
    s.CCT = 2856.2;
    s.Vdens = 0.5;
    s.TdensR = 1.23456;
    s.TdensG = -0.0123;
    s.TdensB = std::numeric_limits<double>::quiet_NaN();
    s.ResultsAvailable = true; // the values above stand for a computation's
    return s;
}

// Writes each used column as its number from 1, its label and its value. A column is skipped only
// when both are empty. So a label without a value ends in a blank ("3 B/Y: "), and a value without
// a label follows two blanks ("1  0.500").
std::string Cells(const ReportGroupLine& line)
{
    std::string out = line.title;
    for (std::size_t i = 0; i < 6; ++i)
        if (!line.labels[i].empty() || !line.values[i].empty())
            out += " | " + std::to_string(i + 1) + " " + line.labels[i] + " " + line.values[i];
    return out;
}

TEST(ReportGroupLinesTest, EachGroupIsOneLineOnTheReportColumns)
{
    const Specimen refl = Stored(SpectrumType::Reflective);
    InspectorSettings settings;
    // Each group has its own number of decimals: Y 21.256 becomes 21.26, v' 0.468324 becomes
    // 0.46832 and the wavelength -495.27 becomes -495.3 with its sign kept.
    const struct {
        const char* key;
        const char* cells;
    } rows[] = {
        {"Spectrum", "Spectrum | 1 nm: 620 | 2 val: 0.9123 | 3 \xCE\xA3: 140.35"},
        {"CIEXYZ", "CIE XYZ | 1 X: 0.50 | 2 Y: 21.26 | 3 Z: 1.93 | 4 x: 0.31271 | 5 y: 0.32900"},
        {"CIELAB", "CIELAB 1976 | 1 L*: 52.35 | 2 a*: -3.46 | 3 b*: 3.46 | 4 C*: 0.00 | 5 h: 0.00"},
        {"CIELUV", "CIELUV 1976 | 1 L*: 52.35 | 2 u*: -12.35 | 3 v*: 35.50 | 4 C*: 37.59 | 5 h: 109.20 | 6 s: 0.72"},
        {"CIECAM02", "CIECAM02 | 1 J: 45.68 | 2 C: 0.00 | 3 h: 0.00 | 4 ac: -1.50 | 5 bc: 0.00"},
        {"DomPurity", "Dom. Wl. & Purity | 1 nm: -495.3 | 2 pe: 0.46"},
        {"CIEUCS", "CIE 1976 UCS | 1 u': 0.20000 | 2 v': 0.46832"},
        {"RGB", "sRGB RGB | 1 R: 255 | 2 G: 0 | 3 B: 7"},
        {"Indices", "Indices | 1 SNI: 98.77 | 2 WI: 80.00 | 3 TI: -1.25"},
        {"Status_V", "Status V | 1  0.500"},
        {"Status_T", "Status T | 1 R/C: 1.235 | 2 G/M: -0.012 | 3 B/Y: "}, // not available: an empty cell
    };
    for (const auto& r : rows) {
        const auto line = ReportGroupLineFor(r.key, refl, settings);
        ASSERT_TRUE(line.has_value()) << r.key;
        EXPECT_EQ(Cells(*line), r.cells) << r.key;
        // RGBClipped is set on the specimen for every key, but only the RGB line may carry the
        // mark.
        EXPECT_EQ(line->clipped, std::string_view(r.key) == "RGB") << r.key;
    }
    // With this setting the wavelength comes from NmMax (600) instead of NmMax1nm (620).
    settings.drawWithOriginalData = true;
    EXPECT_EQ(ReportGroupLineFor("Spectrum", refl, settings)->values[0], "600");
    for (const char* none : {"Photometry", "Rendering", "Unknown"})
        EXPECT_FALSE(ReportGroupLineFor(none, refl, settings).has_value()) << none;

    // The flag governs both WI and TI: their labels go as well, although 80.0 and -1.25 are still
    // stored.
    Specimen noWhiteness = refl;
    noWhiteness.CIEWIAvailable = false;
    EXPECT_EQ(Cells(*ReportGroupLineFor("Indices", noWhiteness, settings)), "Indices | 1 SNI: 98.77");

    // A spectrum holding an infinity has no tristimulus values: no channels, not the 0s its colour was left at.
    Specimen infinite = refl;
    // Only X is infinite, and RGBClipped is still true from the copy. The labels stay, the
    // channels are empty and the clipping mark must go too.
    infinite.Xt = std::numeric_limits<double>::infinity();
    infinite.SpecColor = Colour32::fromRgb(0, 0, 0);
    const auto rgb = ReportGroupLineFor("RGB", infinite, settings);
    ASSERT_TRUE(rgb.has_value());
    EXPECT_EQ(Cells(*rgb), "sRGB RGB | 1 R:  | 2 G:  | 3 B: ");
    EXPECT_FALSE(rgb->clipped);
}

TEST(ReportGroupLinesTest, EmissiveSpecimensShowColourSpacesOnlyAgainstAReference)
{
    Specimen light = Stored(SpectrumType::EmissiveLight);
    InspectorSettings settings;
    // With default settings the light is absolute, so these groups give no line, while CIE XYZ
    // still does.
    for (const char* key : {"CIELAB", "CIELUV", "CIECAM02", "CIEUCS", "Indices", "Status_V", "Status_A"})
        EXPECT_FALSE(ReportGroupLineFor(key, light, settings).has_value()) << key;
    EXPECT_TRUE(ReportGroupLineFor("CIEXYZ", light, settings).has_value());
    EXPECT_EQ(Cells(*ReportGroupLineFor("Photometry", light, settings)), "Photometry | 1  1234.6 lux | 3 CCT: 2856 K");
    // Relative mode alone brings the colour spaces back.
    settings.relative = true;
    for (const char* key : {"CIELAB", "CIELUV", "CIECAM02", "CIEUCS"})
        EXPECT_TRUE(ReportGroupLineFor(key, light, settings).has_value()) << key;

    Specimen monitor = Stored(SpectrumType::EmissiveMonitor);
    // A colour temperature of -1 means there is none: the label stays and its cell is empty.
    monitor.CCT = -1;
    // Units 1 print Radiometric, 5.4321 as 5.432, instead of Photometric.
    settings.monitorUnits = 1;
    EXPECT_EQ(Cells(*ReportGroupLineFor("Photometry", monitor, settings)),
              "Photometry | 1  5.432 W/(m^2 sr) | 3 CCT: ");
    settings.monitorUnits = 2; // no such units: the amount is left out
    EXPECT_EQ(Cells(*ReportGroupLineFor("Photometry", monitor, settings)), "Photometry | 3 CCT: ");
}

// A specimen whose colorimetry could not be computed (a 20-nm step, say) holds zeros or the results of
// other settings: the report leaves every cell empty rather than print them as values.
TEST(ReportGroupLinesTest, ASpecimenNotComputedHasNoValues)
{
    InspectorSettings settings;
    // Without relative mode the light would give no colour space lines, and the loop would pass
    // over them unchecked.
    settings.relative = true;
    for (const SpectrumType type : {SpectrumType::Reflective, SpectrumType::Transmissive, SpectrumType::EmissiveLight}) {
        Specimen s = Stored(type);
        s.ResultsAvailable = false;
        for (const char* key : {"Spectrum", "CIEXYZ", "CIELAB", "CIELUV", "CIECAM02", "DomPurity", "CIEUCS", "RGB",
                                "Indices", "Photometry", "Status_V", "Status_T"}) {
            const auto line = ReportGroupLineFor(key, s, settings);
            // A group that does not apply to the type has nothing to check here. Where a line
            // exists, its labels may stay but its values may not.
            if (!line)
                continue;
            for (const std::string& value : line->values)
                EXPECT_EQ(value, "") << key << " of a " << static_cast<int>(type) << " specimen";
            EXPECT_FALSE(line->clipped) << key;
        }
    }
}

} // namespace
} // namespace kv
