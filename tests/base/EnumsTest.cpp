#include "base/Enums.h"

#include <gtest/gtest.h>

namespace kv {
namespace {

TEST(EnumsTest, IlluminantTableHasTheThirtyOneRows) {
    const auto rows = EnumRows<Illuminant>();
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(kIlluminantCount));
    for (int i = 0; i < kIlluminantCount; ++i) EXPECT_EQ(CodeOf(rows[static_cast<std::size_t>(i)].value), i);

    struct Row { int index; const char* menu; const char* shortName; };
    const Row expected[] = {
        {0, "A", "A"},        {1, "C", "C"},           {2, "D50", "D50"},       {4, "D65", "D65"},
        {6, "E", "E"},        {7, "F1", "F1"},         {18, "F12", "F12"},      {19, "LED-B1", "LEDB1"},
        {23, "LED-B5", "LEDB5"}, {24, "LED-BH1", "LEDBH1"}, {25, "LED-RGB1", "LEDRGB1"},
        {26, "LED-V1", "LEDV1"}, {27, "LED-V2", "LEDV2"}, {28, "ID50", "ID50"}, {29, "ID65", "ID65"},
        {30, "Custom", "Cust."},
    };
    for (const Row& r : expected) {
        const auto ill = EnumFromCode<Illuminant>(r.index);
        ASSERT_TRUE(ill.has_value()) << r.index;
        EXPECT_EQ(MenuName(*ill), r.menu);
        EXPECT_EQ(ShortName(*ill), r.shortName);
    }
    EXPECT_EQ(kDefaultIlluminant, Illuminant::D65);
    EXPECT_EQ(CodeOf(kDefaultIlluminant), 4);
}

TEST(EnumsTest, LookupByNameIgnoresCaseAndRefusesUnknowns) {
    EXPECT_EQ(EnumFromName<Illuminant>("led-b1"), Illuminant::LED_B1);
    EXPECT_EQ(EnumFromName<Illuminant>("LEDB1"), Illuminant::LED_B1);
    EXPECT_EQ(EnumFromName<Illuminant>(" cust. "), Illuminant::Custom);
    EXPECT_EQ(EnumFromName<Illuminant>("D93"), std::nullopt);
    EXPECT_EQ(EnumFromCode<Illuminant>(31), std::nullopt);
    EXPECT_EQ(EnumFromCode<Illuminant>(-1), std::nullopt);
    EXPECT_EQ(MenuName(static_cast<Illuminant>(99)), "");

    EXPECT_EQ(EnumFromName<Observer>("10_degree"), Observer::Cie1964TenDegree);
    EXPECT_EQ(EnumFromName<Observer>("1931 2-DEGREE"), Observer::Cie1931TwoDegree);
    EXPECT_EQ(EnumFromCode<Observer>(2), std::nullopt);

    EXPECT_EQ(EnumFromName<SpectrumType>("emissive-light"), SpectrumType::EmissiveLight);
    EXPECT_EQ(EnumFromName<MeasureMode>("Emissive-Monitor"), MeasureMode::EmissiveMonitor);
    EXPECT_EQ(EnumFromName<StatusDensity>("status_iso1"), StatusDensity::Iso1);
    EXPECT_EQ(EnumFromName<StatusDensity>("Status V"), StatusDensity::Visual);
}

TEST(EnumsTest, CodesAndWordsOfTheOtherKinds) {
    EXPECT_EQ(CodeOf(SpectrumType::EmissiveLight), 0);
    EXPECT_EQ(CodeOf(SpectrumType::Transmissive), 4);
    EXPECT_EQ(MenuName(SpectrumType::EmissiveMonitor), "Emissive-Monitor");
    EXPECT_EQ(FileWord(SpectrumType::EmissiveMonitor), "Emissive-monitor");
    EXPECT_EQ(SpectrumTypeWord(3), "Reflective");
    EXPECT_EQ(SpectrumTypeWord(-1), "Unknown");
    EXPECT_EQ(SpectrumTypeWord(17), "Unknown");

    EXPECT_EQ(CodeOf(MeasureMode::Reflective), 0);
    EXPECT_EQ(CodeOf(MeasureMode::Transmissive), 3);
    EXPECT_EQ(EnumFromCode<MeasureMode>(1), MeasureMode::EmissiveLight);

    EXPECT_EQ(FileWord(Observer::Cie1931TwoDegree), "2_DEGREE");
    EXPECT_EQ(MenuName(Observer::Cie1964TenDegree), "1964 10-degree");
    EXPECT_EQ(ShortName(Observer::Cie1964TenDegree), "10\xC2\xB0");

    EXPECT_EQ(EnumRows<StatusDensity>().size(), 8u);
    EXPECT_EQ(MenuName(StatusDensity::T), "Status T");
    EXPECT_EQ(FileWord(StatusDensity::Iso2), "Status_ISO2");
    EXPECT_EQ(ShortName(StatusDensity::Visual), "V");
}

}  // namespace
}  // namespace kv
