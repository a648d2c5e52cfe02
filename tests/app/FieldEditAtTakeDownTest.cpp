// A window taken down by a direct delete while one of its fields is being edited: the field's edit ends as
// the window goes (the focus leaves the field while the window's widgets are taken down), and none of the
// window's own handlers runs on what is left of the window then. The sanitizer build reports one that does
// (a member call on an object that is no longer of the window's type).
#include "StartedApplication.h"
#include "charts/WinDefineChartEmisMon.h"
#include "charts/WinDefineChartSheet.h"
#include "colour/ReferenceTables.h"
#include "difference/WinDiffGraphChart.h"
#include "difference/WinDifference.h"
#include "measure/WinMeasChartEmisMon.h"
#include "measure/WinMeasSpecEmisMon.h"
#include "prefs/WinPreferences.h"
#include "search/WinSearch.h"
#include "settings/AppSettings.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace kv {
namespace {

class FieldEditAtTakeDown;

struct EditedWindow {
    const char* window;
    const char* field;
    std::function<QWidget*(FieldEditAtTakeDown&)> make;
};

// Each window on its own, so that one that fails (or brings the program down) names itself.
class FieldEditAtTakeDown : public testing::TestWithParam<EditedWindow> {
public:
    void SetUp() override
    {
        test::EnsureStartedApplication();
        BuildReferenceTables();
        ASSERT_TRUE(dir.isValid());
        preferences.ApplyStartupValues('.');
    }

    QTemporaryDir dir;
    App preferences; // the preferences window's own, not the program's
};

TEST_P(FieldEditAtTakeDown, AWindowDeletedWhileAFieldIsEditedRunsNothingOfItsOwn)
{
    const EditedWindow& w = GetParam();
    QPointer<QWidget> window = w.make(*this);
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    auto* field = window->findChild<QLineEdit*>(QString::fromLatin1(w.field));
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(field->isVisible() && field->isEnabled() && !field->isReadOnly());
    QTest::mouseClick(field, Qt::LeftButton);
    ASSERT_TRUE(field->hasFocus());
    QTest::keyClick(field, Qt::Key_End);
    QTest::keyClicks(field, QStringLiteral("5"));
    int edits = 0;
    QObject::connect(field, &QLineEdit::editingFinished, [&edits] { ++edits; });

    delete window.data();
    EXPECT_EQ(edits, 1) << "the field's edit did not end as the window went";
}

INSTANTIATE_TEST_SUITE_P(
    EveryWindowAnsweringItsFields, FieldEditAtTakeDown,
    testing::Values(
        EditedWindow{"WinDifference", "FldThreshdEab", [](FieldEditAtTakeDown&) { return new WinDifference; }},
        EditedWindow{"WinDiffGraphChart", "FldZone1", [](FieldEditAtTakeDown&) { return new WinDiffGraphChart; }},
        EditedWindow{"WinPreferences", "FldCollLogScaleMin",
                     [](FieldEditAtTakeDown& t) {
                         WinPreferences::Hooks hooks;
                         hooks.showMessage = [](const QString&) {};
                         hooks.preferencesPath = t.dir.filePath(QStringLiteral("preferences"));
                         return new WinPreferences(t.preferences, hooks);
                     }},
        EditedWindow{"WinSearch", "FldTolerance", [](FieldEditAtTakeDown&) { return new WinSearch; }},
        EditedWindow{"WinMeasChartEmisMon", "FldNSecs", [](FieldEditAtTakeDown&) { return new WinMeasChartEmisMon; }},
        EditedWindow{"WinMeasSpecEmisMon", "FldProdDate", [](FieldEditAtTakeDown&) { return new WinMeasSpecEmisMon; }},
        EditedWindow{"WinDefineChartRefl", "FldChartSizeH", [](FieldEditAtTakeDown&) { return new WinDefineChartRefl; }},
        EditedWindow{"WinDefineChartTrans", "FldChartSizeV", [](FieldEditAtTakeDown&) { return new WinDefineChartTrans; }},
        EditedWindow{"WinDefineChartEmisMon", "FldSamples",
                     [](FieldEditAtTakeDown&) { return new WinDefineChartEmisMon; }}),
    [](const testing::TestParamInfo<EditedWindow>& info) { return std::string(info.param.window); });

} // namespace
} // namespace kv
