// The measurement windows' routes reach the real receiving windows.
#include "app/MeasureRegistration.h"
#include "collection/FrontCollection.h"
#include "collection/WinCollection.h"
#include "difference/WinDifference.h"
#include "lighting/WinLighting.h"
#include "measure/WinMeasSpecRefl.h"
#include "model/CollectionDocument.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>

#include <gtest/gtest.h>

namespace kv {
namespace {

// Two conditions a reading, every value the same.
class SteadyAcquirer final : public Acquirer {
public:
    // `Measure` gives M0 this value and M1 twice it, 0.25 and 0.5, so the two conditions of one
    // reading can be told apart by their data.
    double value = 0.25;
    QString instrument() const override { return QStringLiteral("Steady"); }
    // The 36 must match the length of both vectors that `Measure` returns.
    AcquisitionGrid grid() const override { return {380, 10, 36}; }
    QStringList conditions() const override { return {QStringLiteral("M0"), QStringLiteral("M1")}; }
    Acquisition Measure() override
    {
        // The vectors stand in the order of `conditions()`: M0 first, then M1.
        return {Acquisition::Kind::Reading, {std::vector<double>(36, value), std::vector<double>(36, value * 2)}, {}};
    }
    Acquisition Poll() override { return {}; }
};

// Three clicks measure two conditions each: the first pair goes to the references, the second to
// the tests, and the third is filed in the collection without being routed.
TEST(MeasureRoutes, DifferenceRoutesFillReferencesAndTestsWithCopies)
{
    InstallMeasurementRoutes();
    auto collection = std::make_unique<WinCollection>(std::make_shared<CollectionDocument>());
    SetFrontCollectionProvider([&](bool) { return collection.get(); });
    WinDifference* difference = WinDifferenceInstance();
    // Gone when the test ends, however it ends: closed, it would wait for an event loop to delete it, and the
    // next test asking for the window would be handed this one, to see it deleted under its measurement.
    const auto gone = qScopeGuard([held = QPointer<WinDifference>(difference)] { delete held.data(); });
    // Hidden first, so that the visibility check after the first click proves the route showed the
    // window.
    difference->hide();
    // The window may already hold specimens, so the checks count from these sizes and not from
    // zero.
    const std::size_t refsBefore = difference->engine().references().size();
    const std::size_t testsBefore = difference->engine().tests().size();

    WinMeasSpecRefl window;
    // A message during the measurements fails the test instead of opening a box.
    window.setMessageSink([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    window.setBeep([] {});
    window.ChkAudio->setChecked(false);
    window.connectInstrument(std::make_unique<SteadyAcquirer>());
    window.ChkDifference->setChecked(true);
    window.PopRouteDiff->setCurrentIndex(0);
    window.BtnMeasure->click();
    EXPECT_TRUE(difference->isVisible()) << "a hidden difference window is shown";
    window.PopRouteDiff->setCurrentIndex(1);
    window.BtnMeasure->click();
    // The popup still stands at 1, so this click shows that the check box alone switches the route
    // off.
    window.ChkDifference->setChecked(false);
    window.BtnMeasure->click();

    const auto& refs = difference->engine().references();
    // This must stop the test on failure, because the lines below index up to `refsBefore + 1`.
    ASSERT_EQ(refs.size(), refsBefore + 2);
    ASSERT_EQ(difference->engine().tests().size(), testsBefore + 2);
    const auto& filed = collection->document()->specimens();
    // Three clicks of two conditions make six; entries 0 and 1 come from the first click, the one
    // sent to the references.
    ASSERT_EQ(filed.size(), 6u);
    EXPECT_EQ(refs[refsBefore]->Id1, filed[0]->Id1);
    EXPECT_EQ(refs[refsBefore + 1]->Id1, filed[1]->Id1);
    // This compares the pointers, the next line the spectra: a different object with equal data is
    // a copy.
    EXPECT_NE(refs[refsBefore], filed[0]) << "the difference window keeps its own copy";
    EXPECT_EQ(refs[refsBefore + 1]->DataOriginal, filed[1]->DataOriginal);
    // The provider's lambda refers to the local `collection`, so it is withdrawn before that
    // variable goes out of scope.
    SetFrontCollectionProvider(nullptr);
    for (SpecimenRoute r : {SpecimenRoute::DifferenceReference, SpecimenRoute::DifferenceTest, SpecimenRoute::Lighting})
        MeasurementWindow::SetRouteHook(r, nullptr);
}

// A light-source window as the frame sees it: every reading routed to the lighting window.
class LightWindow final : public MeasurementWindow {
    // Only the base name is set here; the filed specimens are expected to carry the condition
    // after it, as in "Lamp M0".
    SpecimenFields specimenFields() const override
    {
        SpecimenFields f;
        f.id1 = QStringLiteral("Lamp");
        return f;
    }
    void afterFiling(const QString&) override {}
    std::vector<SpecimenRoute> completionRoutes() const override { return {SpecimenRoute::Lighting}; }
};

TEST(MeasureRoutes, LightingRouteAddsEachSpecimenAsASource)
{
    InstallMeasurementRoutes();
    auto collection = std::make_unique<WinCollection>(std::make_shared<CollectionDocument>());
    SetFrontCollectionProvider([&](bool) { return collection.get(); });
    WinLighting* lighting = WinLightingInstance();
    // The `QPointer` turns null if the window is deleted earlier, which makes this `delete` do
    // nothing. Declared before `window`, the guard runs after `window` is destroyed.
    const auto gone = qScopeGuard([held = QPointer<WinLighting>(lighting)] { delete held.data(); });
    lighting->hide();
    const int before = lighting->sourceCount();
    LightWindow window;
    window.setMessageSink([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    window.setAcquirer(std::make_unique<SteadyAcquirer>());
    // No event loop runs between this call and the checks, so the sources must be added before it
    // returns.
    window.measure();
    EXPECT_TRUE(lighting->isVisible());
    // With 3 sources beforehand, the new ones sit at rows 3 and 4, and row 4 is selected.
    ASSERT_EQ(lighting->sourceCount(), before + 2);
    EXPECT_EQ(lighting->source(before).Id1, "Lamp M0");
    EXPECT_EQ(lighting->source(before + 1).Id1, "Lamp M1");
    EXPECT_EQ(lighting->selectedRow(), before + 1) << "the newest source is shown";
    SetFrontCollectionProvider(nullptr);
    MeasurementWindow::SetRouteHook(SpecimenRoute::Lighting, nullptr);
}

} // namespace
} // namespace kv
