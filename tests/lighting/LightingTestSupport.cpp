/*
 * Sets up the application for the tests it is linked with and makes computed lamps, a table row
 * being handed on as a plain spectrum.
 */
#include "LightingTestSupport.h"

#include "LampSpecimen.h"
#include "TestApplication.h"
#include "colour/ReferenceTables.h"

namespace kv::test {
namespace {

// The initialiser runs before main, early enough for GoogleTest, which takes ownership of the
// environment.
[[maybe_unused]] ::testing::Environment* const kAppEnvironment =
    ::testing::AddGlobalTestEnvironment(new ApplicationEnvironment);

} // namespace

std::shared_ptr<Specimen> LampOf(const Spectrum401& spd, const std::string& id1, int observer)
{
    return ComputedLamp(spd, id1, observer);
}

std::shared_ptr<Specimen> Lamp(int illuminant, const std::string& id1)
{
    BuildReferenceTables();
    return LampOf(gIlluminantSPD[static_cast<std::size_t>(illuminant)], id1);
}

} // namespace kv::test
