#pragma once
// What the spot measurement windows' tests share: a window over an empty front collection that reports its
// messages and beeps instead of showing them, an instrument that reads on demand, and route hooks that
// record what each route was handed.
#include "collection/FrontCollection.h"
#include "collection/WinCollection.h"
#include "measure/MeasurementWindow.h"
#include "model/CollectionDocument.h"
#include "settings/AppSettings.h"

#include "MeasureTestSupport.h"
#include "SimLibrary.h"
#include "instruments/I1Pro.h"

#include <QCheckBox>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace kv::test {

struct NoInstrument {};

// A simulated i1Pro on fast ticks, readied before the window and let go of after it.
struct SimulatedI1 {
    LeapingTicks ticks;
    SimLibrary sim{"i1Pro64"};
    I1Library lib{I1Library::Model::I1Pro, SimFolder()};
};

// The instrument comes first among the bases, so the window goes before the driver it may still hold.
template <class Window, class Instrument = NoInstrument>
struct SpotWindowTest : Instrument, ::testing::Test {
    QApplication& app = MeasureTestApp();
    std::unique_ptr<WinCollection> collection = std::make_unique<WinCollection>(std::make_shared<CollectionDocument>());
    Window window;
    std::vector<QString> messages;
    int beeps = 0;

    void SetUp() override
    {
        SetFrontCollectionProvider([this](bool) { return collection.get(); });
        window.setMessageSink([this](const QString& m) { messages.push_back(m); });
        window.setBeep([this] { ++beeps; });
        window.ChkAudio->setChecked(false);
    }
    void TearDown() override
    {
        SetFrontCollectionProvider(nullptr);
        AppInstance().InstrumentConnected = false;
    }
    const CollectionDocument::SpecimenList& filed() const { return collection->document()->specimens(); }
};

// An instrument of a given name that reads two bands, one condition, whenever asked.
class NamedAcquirer final : public Acquirer {
public:
    explicit NamedAcquirer(const char* name) : name_(QString::fromLatin1(name)) {}
    QString instrument() const override { return name_; }
    AcquisitionGrid grid() const override { return {380, 10, 2}; }
    QStringList conditions() const override { return {QStringLiteral("M1")}; }
    Acquisition Measure() override { return {Acquisition::Kind::Reading, {{0.5, 0.5}}, {}}; }
    Acquisition Poll() override { return {}; }

private:
    QString name_;
};

// Every route's hand-over while the log lives, in order: the route and the specimens it was handed.
struct RouteLog {
    struct Handed {
        SpecimenRoute route;
        std::vector<std::shared_ptr<Specimen>> specimens;
    };
    static constexpr SpecimenRoute kRoutes[] = {SpecimenRoute::Lighting, SpecimenRoute::DifferenceReference,
                                                SpecimenRoute::DifferenceTest};
    std::vector<Handed> handed;

    RouteLog()
    {
        for (SpecimenRoute r : kRoutes)
            MeasurementWindow::SetRouteHook(r, [this, r](const auto& specimens) { handed.push_back({r, specimens}); });
    }
    ~RouteLog()
    {
        for (SpecimenRoute r : kRoutes)
            MeasurementWindow::SetRouteHook(r, nullptr);
    }
    RouteLog(const RouteLog&) = delete;
    RouteLog& operator=(const RouteLog&) = delete;
};

} // namespace kv::test
