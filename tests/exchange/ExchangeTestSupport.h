#pragma once
// Small sampled specimens for the exchange window tests, and the test program's QApplication.
#include "model/Specimen.h"
#include "TestApplication.h"

#include <QApplication>

#include <memory>
#include <string>

namespace kv::test {

inline std::shared_ptr<Specimen> Sampled(const std::string& id, SpectrumType type, double level)
{
    auto s = std::make_shared<Specimen>();
    s->Id1 = id;
    s->Type = type;
    s->DataStart = 380;
    s->DataInc = 10;
    s->DataEnd = 780;
    s->ResizeSampledData(41);
    for (auto& v : s->DataOriginal)
        v = level;
    return s;
}

} // namespace kv::test
