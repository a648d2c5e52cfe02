#pragma once
// A QApplication for the exchange window tests, made on first use, and small sampled specimens.
#include "model/Specimen.h"

#include <QApplication>

#include <memory>
#include <string>

namespace kv::test {

inline QApplication& ExchangeApp()
{
    if (auto* existing = qobject_cast<QApplication*>(QCoreApplication::instance()))
        return *existing;
    static int argc = 1;
    static char name[] = "test_exchange";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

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
