#pragma once
// Small sampled specimens for the exchange window tests, and the test program's QApplication.
#include "model/Specimen.h"
#include "TestApplication.h"
#include "SampledSpecimen.h"

#include <QApplication>

#include <memory>
#include <string>

namespace kv::test {

inline std::shared_ptr<Specimen> Sampled(const std::string& id, SpectrumType type, double level)
{
    return SampledSpecimen(id, type, [level](double) { return level; });
}

} // namespace kv::test
