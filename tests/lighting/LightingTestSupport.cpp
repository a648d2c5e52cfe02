#include "LightingTestSupport.h"

#include "TestApplication.h"
#include "colour/ReferenceTables.h"

namespace kv::test {
namespace {

[[maybe_unused]] ::testing::Environment* const kAppEnvironment =
    ::testing::AddGlobalTestEnvironment(new ApplicationEnvironment);

} // namespace

std::shared_ptr<Specimen> LampOf(const Spectrum401& spd, const std::string& id1, int observer)
{
    BuildReferenceTables();
    auto s = std::make_shared<Specimen>();
    s->Id1 = id1;
    s->Type = SpectrumType::EmissiveLight;
    s->DataStart = 380;
    s->DataEnd = 780;
    s->DataInc = 1;
    s->ResizeSampledData(kGridSize);
    for (int i = 0; i < kGridSize; ++i) s->DataOriginal[static_cast<std::size_t>(i)] = spd[static_cast<std::size_t>(i)];
    RGBMatrix srgb{};
    s->ComputeColorimetry(observer, gIlluminantSPD[4], false, nullptr, false, nullptr, 64.0, 0.69, 1.0, 1.0, srgb,
                          1.0 / 2.4, 0);
    return s;
}

std::shared_ptr<Specimen> Lamp(int illuminant, const std::string& id1)
{
    BuildReferenceTables();
    return LampOf(gIlluminantSPD[static_cast<std::size_t>(illuminant)], id1);
}

} // namespace kv::test
