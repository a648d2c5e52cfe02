// The collection document: file names and kinds, the modified mark and the viewing settings.
#include "model/CollectionDocument.h"

#include "colour/ReferenceTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include <string>
#include <utility>
#include <vector>

namespace kv {
namespace {

TEST(CollectionDocument, TitleDropsTheFirstOfEachCollectionExtension)
{
    const std::vector<std::pair<std::string, std::string>> cases{
        {"Sample.kelvandrite", "Sample"}, {"Sample.kv3", "Sample"},       {"a.kv3.kvc", "a"},
        {"x.kv3.kv3", "x.kv3"},           {"my.kvcdata.txt", "mydata.txt"}, {"data.txt", "data.txt"},
        {"Old.KVL", "Old"},               {"", ""},
    };
    for (const auto& [name, title] : cases)
        EXPECT_EQ(RemoveFileExtensionFromString(name), title) << name;
}

TEST(CollectionDocument, KindsByExtension)
{
    EXPECT_EQ(FileKindForName("/a/b.kelvandrite"), CollectionFileKind::Current);
    EXPECT_EQ(FileKindForName("b.KV3"), CollectionFileKind::Version3);
    EXPECT_EQ(FileKindForName("b.kvc"), CollectionFileKind::Version2);
    EXPECT_EQ(FileKindForName("b.kvl"), CollectionFileKind::Version1);
    EXPECT_FALSE(FileKindForName("b.kv3.txt").has_value());
    EXPECT_EQ(WrittenVersionCode(CollectionFileKind::Current), 50);
    EXPECT_EQ(WrittenVersionCode(CollectionFileKind::Version3), 32);
    EXPECT_EQ(WrittenVersionCode(CollectionFileKind::Version2), 2);
    EXPECT_FALSE(WrittenVersionCode(CollectionFileKind::Version1).has_value());
    EXPECT_EQ(FileKindName(CollectionFileKind::Version3), "Kelvandrite 3");
    EXPECT_EQ(FileKindExtension(CollectionFileKind::Version1), ".kvl");
}

TEST(CollectionDocument, FileNameSetsKindAndTitle)
{
    CollectionDocument doc;
    EXPECT_FALSE(doc.hasFile());
    doc.setFileName("/data/Paints 2024.kvc");
    EXPECT_TRUE(doc.hasFile());
    EXPECT_EQ(doc.fileKind(), CollectionFileKind::Version2);
    EXPECT_EQ(doc.title(), "Paints 2024");
    doc.setFileName("C:\\data\\Inks.kelvandrite");
    EXPECT_EQ(doc.title(), "Inks");
    EXPECT_EQ(doc.fileKind(), CollectionFileKind::Current);
}

TEST(CollectionDocument, ModifiedMarkAndSpecimenAccess)
{
    CollectionDocument doc;
    EXPECT_FALSE(doc.modified());
    doc.setModified();
    EXPECT_TRUE(doc.modified());
    doc.clearModified();
    EXPECT_FALSE(doc.modified());

    doc.specimens().push_back(std::make_shared<Specimen>());
    EXPECT_EQ(doc.count(), 1u);
    EXPECT_NE(doc.specimen(0), nullptr);
    EXPECT_EQ(doc.specimen(1), nullptr);
}

TEST(CollectionViewing, IlluminantSpectrumFollowsTheCode)
{
    BuildReferenceTables();
    auto v = CollectionViewing::Defaults();
    EXPECT_EQ(v.illuminant, CodeOf(Illuminant::D65));
    EXPECT_EQ(v.currentIlluminant, gIlluminantSPD[4]);
    // CIE D65 is normalised to 100 at 560 nm; the program's tables hold relative power / 100.
    EXPECT_NEAR(v.currentIlluminant[560 - 380], 1.0, 1e-9);

    EXPECT_TRUE(v.setIlluminant(CodeOf(Illuminant::A)));
    EXPECT_EQ(v.currentIlluminant, gIlluminantSPD[0]);
    EXPECT_FALSE(v.setIlluminant(31));
    EXPECT_FALSE(v.setIlluminant(-1));
    EXPECT_EQ(v.illuminant, CodeOf(Illuminant::A));

    // The custom illuminant takes the given specimen's 1-nm spectrum only once one is defined.
    EXPECT_TRUE(v.setIlluminant(CodeOf(Illuminant::Custom)));
    EXPECT_EQ(v.currentIlluminant, gIlluminantSPD[0]);
    v.customIlluminant = std::make_shared<Specimen>();
    v.customIlluminant->Edit1nm().fill(42.0);
    v.customIlluminantDefined = true;
    EXPECT_TRUE(v.setIlluminant(CodeOf(Illuminant::Custom)));
    EXPECT_EQ(v.currentIlluminant[200], 42.0);
}

TEST(CollectionViewing, WorkingSpaces)
{
    auto v = CollectionViewing::Defaults();
    EXPECT_EQ(v.rgbSpace, "sRGB");
    EXPECT_EQ(v.compand, kCompandingSRGB);
    EXPECT_FALSE(v.setRGBWorkingSpace("no such space"));
    EXPECT_EQ(v.rgbSpace, "sRGB");
}

TEST(CollectionViewing, ReadSpecimensAreComputedWithoutTheRelativeReference)
{
    BuildReferenceTables();
    auto v = CollectionViewing::Defaults();
    v.relative = true; // a relative calculation without a reference could not be computed
    v.La = 31.83;
    Specimen lamp;
    lamp.Type = SpectrumType::EmissiveLight;
    lamp.DataStart = 380, lamp.DataEnd = 780, lamp.DataInc = 10;
    lamp.ResizeSampledData(41);
    for (std::size_t j = 0; j < 41; ++j)
        lamp.DataOriginal[j] = gIlluminantSPD[4][j * 10];
    EXPECT_TRUE(ComputeAsRead(lamp, v));
    EXPECT_EQ(lamp.CIECAM02La, 31.83);
    EXPECT_EQ(lamp.IlluminantIndex, CodeOf(Illuminant::D65));
    // D65 itself: CIE 1931 chromaticity 0.3127, 0.3290 (CIE 15:2018).
    EXPECT_NEAR(lamp.xc, 0.3127, 2e-4);
    EXPECT_NEAR(lamp.yc, 0.3290, 2e-4);
}


// A working space typed as nine numbers: the sRGB primaries and white give the matrix IEC 61966-2-1
// publishes, a grey of half the white's luminance encodes through the plain power curve, numbers that
// define no space change nothing, and the numbers stay for a later choice of "Custom".
TEST(CollectionViewing, CustomWorkingSpaceFromTypedPrimaries)
{
    BuildReferenceTables();
    auto v = CollectionViewing::Defaults();
    EXPECT_FALSE(v.setRGBWorkingSpace("Custom")) << "no numbers given yet";
    EXPECT_EQ(v.rgbSpace, "sRGB");

    const RGBPrimaries srgb{0.64, 0.33, 0.30, 0.60, 0.15, 0.06, 0.3127, 0.3290, 2.4};
    ASSERT_TRUE(v.setCustomRGBWorkingSpace(srgb));
    EXPECT_EQ(v.rgbSpace, "Custom");
    EXPECT_EQ(v.compand, kCompandingPower);
    EXPECT_DOUBLE_EQ(v.invGamma, 1.0 / 2.4);
    // IEC 61966-2-1:1999, XYZ (Y = 1) to linear RGB.
    const double published[3][3] = {{3.2406, -1.5372, -0.4986}, {-0.9689, 1.8758, 0.0415}, {0.0557, -0.2040, 1.0570}};
    for (int channel = 0; channel < 3; ++channel)
        for (int component = 0; component < 3; ++component)
            EXPECT_NEAR(v.xyzToRgb[component][channel] * 100.0, published[channel][component], 6e-4);

    // A flat reflector of 0.5 under D65 is half the white: 255 * 0.5^(1/2.4) = 191.05 in every channel
    // (the sRGB curve would give 188).
    Specimen grey;
    grey.Type = SpectrumType::Reflective;
    grey.DataStart = 380, grey.DataEnd = 780, grey.DataInc = 10;
    grey.ResizeSampledData(41);
    std::fill(grey.DataOriginal.begin(), grey.DataOriginal.end(), 0.5);
    ASSERT_TRUE(ComputeAsRead(grey, v));
    EXPECT_EQ(grey.SpecColor, Colour32::fromRgb(191, 191, 191));

    const RGBMatrix kept = v.xyzToRgb;
    const RGBPrimaries refused[] = {
        {0.2, 0.2, 0.3, 0.3, 0.4, 0.4, 0.3127, 0.329, 2.2},    // primaries on one line
        {0.64, 0.33, 0.3, 0.6, 0.15, 0.06, 0.3127, 0.0, 2.2}, // white y of 0
        {0.64, 0.33, 0.3, 0.6, 0.15, 0.06, 0.3127, 0.329, 0.0},
        {0.64, 0.33, 0.3, 0.6, std::numeric_limits<double>::quiet_NaN(), 0.06, 0.3127, 0.329, 2.2},
    };
    for (const RGBPrimaries& p : refused) {
        EXPECT_FALSE(v.setCustomRGBWorkingSpace(p));
        EXPECT_EQ(v.xyzToRgb, kept);
        EXPECT_EQ(v.customRGB, srgb);
    }

    ASSERT_TRUE(v.setRGBWorkingSpace("Adobe 1998"));
    EXPECT_NE(v.xyzToRgb, kept);
    ASSERT_TRUE(v.setRGBWorkingSpace("custom"));
    EXPECT_EQ(v.rgbSpace, "Custom");
    EXPECT_EQ(v.xyzToRgb, kept);
}

} // namespace
} // namespace kv
