/*
 * Runs RecalculateCollection on small synthetic spectra and compares what it stores in the
 * specimens with the colour functions called directly. The results are written into the specimens
 * themselves, so a second run replaces those of the first. Each run also returns counts of
 * computed and failed specimens, and a null entry adds to neither. The last test checks the short
 * caption that names the observer, the illuminant and the mode.
 */
#include "model/Recalculate.h"

#include "colour/ColourSpaces.h"
#include "colour/ReferenceTables.h"
#include "colour/Tristimulus.h"
#include "SampledSpecimen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace kv {
namespace {

// The value is a plain function pointer, so the lambdas passed here cannot capture anything.
std::shared_ptr<Specimen> Sampled(SpectrumType type, double (*value)(double nm))
{
    return test::SampledSpecimen({}, type, value);
}

// The first entry must stay the reflectance of 1 everywhere, because the test takes its white from
// it. The null at the end makes four entries of which three can be computed.
std::vector<std::shared_ptr<Specimen>> Collection()
{
    return {
        Sampled(SpectrumType::Reflective, [](double) { return 1.0; }), // the perfect reflecting diffuser
        Sampled(SpectrumType::Reflective, [](double nm) { return 0.05 + 0.8 * std::exp(-std::pow((nm - 620) / 50, 2)); }),
        Sampled(SpectrumType::Transmissive, [](double nm) { return 0.2 + 0.6 * std::exp(-std::pow((nm - 450) / 40, 2)); }),
        nullptr,
    };
}

TEST(RecalculateTest, ChangedObserverAndIlluminantMatchTheColorimetryFunctions)
{
    BuildReferenceTables();
    auto viewing = CollectionViewing::Defaults();
    const auto specimens = Collection();
    EXPECT_EQ(RecalculateCollection(specimens, viewing).computed, 3u);
    // Copied before the second run, which overwrites Xt in place.
    const double whiteD65X = specimens[0]->Xt;

    viewing.observer = CodeOf(Observer::Cie1964TenDegree);
    ASSERT_TRUE(viewing.setIlluminant(CodeOf(Illuminant::A)));
    std::vector<std::size_t> progress;
    const auto result = RecalculateCollection(specimens, viewing, [&](std::size_t done, std::size_t total) {
        EXPECT_EQ(total, 4u);
        progress.push_back(done);
    });
    EXPECT_EQ(result.computed, 3u);
    EXPECT_EQ(result.failed, 0u);
    ASSERT_FALSE(progress.empty());
    // Sorted order allows repeated numbers. The last one must be 4, so the null entry counts as
    // done.
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_EQ(progress.back(), 4u);

    // CIE 15: the white of illuminant A for the 1964 observer is X 111.144, Z 35.200.
    EXPECT_NEAR(specimens[0]->Xt, 111.144, 0.02);
    EXPECT_NEAR(specimens[0]->Yt, 100.0, 1e-9);
    EXPECT_NEAR(specimens[0]->Zt, 35.200, 0.02);
    EXPECT_NE(specimens[0]->Xt, whiteD65X);

    // Observer index 1 is the 1964 one set above. The specimen's 1-nm data give the white, since
    // it reflects everything.
    const XYZ white = *XYZFromSpectrum(1, viewing.currentIlluminant, specimens[0]->Copy1nm());
    for (std::size_t i = 0; i < 3; ++i) {
        const Specimen& s = *specimens[i];
        EXPECT_EQ(s.observer, 1);
        const auto xyz = XYZFromSpectrum(1, viewing.currentIlluminant, s.Copy1nm());
        ASSERT_TRUE(xyz);
        EXPECT_DOUBLE_EQ(s.Xt, xyz->X);
        EXPECT_DOUBLE_EQ(s.Yt, xyz->Y);
        EXPECT_DOUBLE_EQ(s.Zt, xyz->Z);
        const Lab lab = XYZtoLab(xyz->X, xyz->Y, xyz->Z, white.X, white.Y, white.Z);
        EXPECT_NEAR(s.Lstar, lab.L, 1e-9);
        EXPECT_NEAR(s.astar, lab.a, 1e-9);
        EXPECT_NEAR(s.bstar, lab.b, 1e-9);
        EXPECT_DOUBLE_EQ(s.CIECAM02La, viewing.La);
    }
    // The specimen is its own white, so every ratio is 1: L* = 116 - 16 = 100 and a* = 0.
    EXPECT_NEAR(specimens[0]->Lstar, 100.0, 1e-9);
    EXPECT_NEAR(specimens[0]->astar, 0.0, 1e-9);
}

TEST(RecalculateTest, SpecimensThatCannotBeComputedAreCounted)
{
    BuildReferenceTables();
    auto viewing = CollectionViewing::Defaults();
    auto light = Sampled(SpectrumType::EmissiveLight, [](double) { return 1.0; });
    auto unusable = Sampled(SpectrumType::Reflective, [](double) { return 1.0; });
    unusable->DataInc = 7; // a step the resampling does not offer
    // Each fails for its own reason: the light lacks a reference, the other has a step of 7.
    std::vector<std::shared_ptr<Specimen>> specimens{light, unusable};
    viewing.relative = true; // relative to a reference that is missing
    const auto result = RecalculateCollection(specimens, viewing);
    EXPECT_EQ(result.computed, 0u);
    EXPECT_EQ(result.failed, 2u);
    EXPECT_FALSE(light->ResultsAvailable);

    // The reference needs its 1-nm data before the run, so they are made here by hand. A light of
    // 1 against a reference of 2 gives Y = 100 * 1 / 2 = 50.
    viewing.relativeReference = Sampled(SpectrumType::EmissiveLight, [](double) { return 2.0; });
    ASSERT_TRUE(viewing.relativeReference->Init1nmData());
    EXPECT_EQ(RecalculateCollection(specimens, viewing).computed, 1u);
    EXPECT_NEAR(light->Yt, 50.0, 1e-9); // half the reference's light
    EXPECT_EQ(RecalculateCollection({}, viewing).computed, 0u);
}

TEST(RecalculateTest, ObsIllumCaption)
{
    struct Case {
        int observer;
        int illuminant;
        bool relative;
        const char* caption;
    };
    // The last case has an observer and an illuminant without a name: both are left blank, while
    // the slash and the mode remain. Index 30 is the custom illuminant.
    const Case cases[] = {
        {0, 4, false, "2\xC2\xB0/D65 Abs."},  {1, 0, true, "10\xC2\xB0/A Rel."},
        {0, 19, false, "2\xC2\xB0/LEDB1 Abs."}, {0, 30, true, "2\xC2\xB0/Cust. Rel."},
        {2, 31, false, "/ Abs."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ObsIllumCaption(c.observer, c.illuminant, c.relative), c.caption);
}

} // namespace
} // namespace kv
