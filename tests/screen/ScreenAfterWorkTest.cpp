// What the windows leave on a real screen: the program on a virtual X server of the test program's own, where
// other windows (a popup list, the progress dialog) cover parts of a window and uncover them again, and the
// window system reports those parts exposed. Read back from the server, the screen must show the window as
// the window itself draws it, also where long work held its painting off.
#include "SampledSpecimen.h"
#include "ScreenApplication.h"

#include "collection/WinCollection.h"
#include "collection/WinProgress.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTableView>
#include <QThread>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace kv {
namespace {

using test::Differing;
using test::kStrayPixels;

// Handles events until the screen shows the part as the window draws it, for at most a generous while: a
// window system that has not yet shown a paint is waited for; a part never repainted stays differing.
int DifferingOnceSettled(QWidget* window, const QRect& local)
{
    QElapsedTimer waited;
    waited.start();
    int differing = 0;
    do {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents();
        differing = Differing(window, local);
        if (differing <= kStrayPixels)
            break;
        QThread::msleep(20);
    } while (waited.elapsed() < 10000);
    return differing;
}

class ScreenAfterWorkTest : public ::testing::Test {
public:
    void SetUp() override
    {
        ASSERT_FALSE(test::ScreenApplication().empty()) << "Xvfb could not be started (scripts/deps.sh installs it)";
    }
};

// A user picks another illuminant from the Colorimetry page's popup list with every specimen selected: the
// list closes, the collection is recalculated under the progress dialog, and the dialog goes. Where the list
// and the dialog stood, the screen shows the window again.
TEST_F(ScreenAfterWorkTest, WhereThePopupListAndTheProgressDialogStoodTheWindowShowsAgain)
{
    auto window = std::make_unique<WinCollection>();
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    for (int i = 0; i < 3000; ++i) {
        const double level = 0.05 + 0.9 * (i % 97) / 97.0;
        window->addSpecimen(test::SampledSpecimen("Patch " + std::to_string(i), SpectrumType::Reflective,
                                                  [level, i](double nm) {
                                                      return level + 0.04 * std::sin(nm / 40.0 + i);
                                                  }));
    }
    window->move(40, 40);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    window->activateWindow();
    // A row clicked and every row selected with the keys.
    auto* rows = window->findChild<QTableView*>(QStringLiteral("LstId"));
    ASSERT_NE(rows, nullptr);
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, rows->visualRect(rows->model()->index(2, 0)).center());
    QTest::keyClick(rows, Qt::Key_A, Qt::ControlModifier);
    ASSERT_EQ(rows->selectionModel()->selectedRows().size(), 3000);
    const QRect whole = window->rect();
    ASSERT_LE(DifferingOnceSettled(window.get(), whole), kStrayPixels) << "the screen never showed the window";

    auto* illuminant = window->findChild<QComboBox*>(QStringLiteral("PopIlluminant"));
    ASSERT_NE(illuminant, nullptr);
    ASSERT_TRUE(illuminant->isVisible());
    const int before = illuminant->currentIndex();
    QTest::mouseClick(illuminant, Qt::LeftButton);
    QWidget* list = illuminant->view()->window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list));
    ASSERT_LE(DifferingOnceSettled(list, list->rect()), kStrayPixels) << "the screen never showed the list";
    const QRect listOnWindow =
        QRect(window->mapFromGlobal(list->frameGeometry().topLeft()), list->frameGeometry().size()) & whole;
    ASSERT_FALSE(listOnWindow.isEmpty());

    QTest::keyClick(illuminant->view(), Qt::Key_Down);
    QTest::keyClick(illuminant->view(), Qt::Key_Return);
    ASSERT_FALSE(list->isVisible());
    ASSERT_NE(illuminant->currentIndex(), before) << "no other illuminant was chosen";
    ASSERT_GT(WinProgressInstance()->barRepaints(), 0) << "the recalculation showed no progress dialog";
    const QRect dialog = WinProgressInstance()->frameGeometry();
    const QRect dialogOnWindow = QRect(window->mapFromGlobal(dialog.topLeft()), dialog.size()) & whole;
    ASSERT_FALSE(dialogOnWindow.isEmpty()) << "the progress dialog stood elsewhere";

    EXPECT_LE(DifferingOnceSettled(window.get(), listOnWindow), kStrayPixels) << "where the popup list stood";
    EXPECT_LE(DifferingOnceSettled(window.get(), dialogOnWindow), kStrayPixels)
        << "where the progress dialog stood";
}

} // namespace
} // namespace kv
