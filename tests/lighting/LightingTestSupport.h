#pragma once
// Shared fixtures of the lighting tests: the application (made by a global test environment before the
// first test) and lamps made from the built-in illuminants, computed as a collection computes them.
#include "model/Specimen.h"

#include <memory>
#include <string>

namespace kv::test {

// A light source whose sampled data is row `illuminant` of the built-in table (1 nm, 380-780 nm),
// computed under D65 with the 2 degree observer.
std::shared_ptr<Specimen> Lamp(int illuminant, const std::string& id1);
// The same for any 1-nm spectrum.
std::shared_ptr<Specimen> LampOf(const Spectrum401& spd, const std::string& id1, int observer = 0);

} // namespace kv::test
