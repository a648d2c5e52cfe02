// The measurement windows' production date field under the program's text field rule: its right-click menu's
// items act as the keys they stand for, with a part of a date selected with the arrow keys.
#include "measure/WinMeasChartEmisMon.h"
#include "measure/WinMeasChartRefl.h"
#include "measure/WinMeasChartTrans.h"
#include "measure/WinMeasSpecEmis.h"
#include "measure/WinMeasSpecEmisMon.h"
#include "measure/WinMeasSpecRefl.h"
#include "measure/WinMeasSpecTrans.h"

#include "collection/TextFields.h"
#include "settings/AppSettings.h"

#include "LineEditMenuAgainstKeys.h"
#include "MeasureTestSupport.h"

#include <QLineEdit>

#include <gtest/gtest.h>

namespace kv {
namespace {

template <class Window>
struct ProductionDateMenu : ::testing::Test {
    void SetUp() override
    {
        test::MeasureTestApp();
        AppInstance().SpectrumType = 3; // no swatch beside the monitor windows
        InstallTextFieldClipboardRule(qApp);
        window = std::make_unique<Window>();
    }
    void TearDown() override
    {
        if (QMenu* menu = test::OpenMenu()) menu->close();
        window.reset();
        delete qApp->findChild<QObject*>(QStringLiteral("kvTextFieldClipboardRule"), Qt::FindDirectChildrenOnly);
        QApplication::processEvents();
    }
    std::unique_ptr<Window> window;
};

using DateWindows = ::testing::Types<WinMeasSpecRefl, WinMeasSpecTrans, WinMeasSpecEmis, WinMeasSpecEmisMon,
                                     WinMeasChartRefl, WinMeasChartTrans, WinMeasChartEmisMon>;
TYPED_TEST_SUITE(ProductionDateMenu, DateWindows);

// "12" of "2025-12-24" selected: Delete, Cut, Undo and every other item of the menu as their keys, the menu's
// Undo enabled as the field's own, and the field as it was after a menu closed with Escape. The field's
// placeholder shows it is the date field it is meant to be.
TYPED_TEST(ProductionDateMenu, ItemsActAsTheirKeysOnAPartOfADate)
{
    QLineEdit* date = this->window->FldProdDate;
    ASSERT_NE(date, nullptr);
    EXPECT_EQ(date->placeholderText(), QStringLiteral("YYYY-MM-DD"));
    test::HoldMenuAgainstKeys(
        {date, [date] { test::TypeAndSelectWithArrows(date, QStringLiteral("2025-12-24"), 5, 2); }});
}

} // namespace
} // namespace kv
