// The chart editors open at a size that shows their content whole, on the screens the program is used on:
// the content at no less than its least size (so that the program's placing has nothing to scroll), the
// row of buttons at the window's foot wholly inside the window, and the frame on the screen.
#include "ChartEditorFixtures.h"
#include "ScreenOfSize.h"

#include "collection/WindowPlacement.h"

#include <QPushButton>
#include <QRegion>
#include <QScreen>
#include <QTest>

#include <string>

namespace kv {
namespace {

using namespace kv::test;

std::string Text(QSize s) { return std::to_string(s.width()) + "x" + std::to_string(s.height()); }

// Every button drawn whole: inside the window, and nothing of it cut away by the widgets around it.
void ExpectWhole(const ChartEditor* editor, std::initializer_list<const QPushButton*> buttons)
{
    for (const QPushButton* button : buttons) {
        SCOPED_TRACE(button->text().toStdString());
        ASSERT_TRUE(button->isVisible());
        const QRect inWindow(button->mapTo(editor, QPoint(0, 0)), button->size());
        EXPECT_TRUE(editor->rect().contains(inWindow))
            << "at " << inWindow.y() << " to " << inWindow.bottom() << " in a window " << editor->height() << " high";
        EXPECT_EQ(button->visibleRegion(), QRegion(button->rect())) << "partly hidden";
    }
}

TEST_F(ChartEditorTest, EachEditorOpensWithItsContentWholeOnEveryScreen)
{
    for (const QSize screenSize : {QSize(1024, 768), QSize(1366, 768), QSize(1400, 1000)}) {
        SCOPED_TRACE(Text(screenSize));
        const ScreenOfSize screen(screenSize);
        ASSERT_TRUE(screen.changed());
        const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
        for (ChartEditor* editor : {static_cast<ChartEditor*>(New<WinDefineChartRefl>()),
                                    static_cast<ChartEditor*>(New<WinDefineChartTrans>()),
                                    static_cast<ChartEditor*>(New<WinDefineChartEmisMon>())}) {
            SCOPED_TRACE(editor->objectName().toStdString());
            ASSERT_TRUE(QTest::qWaitForWindowExposed(editor));
            QApplication::processEvents();
            // The least size that shows the content, the one by which a window is made to scroll.
            const QSize least = editor->minimumSizeHint().expandedTo(editor->minimumSize());
            EXPECT_GE(editor->width(), least.width()) << Text(editor->size()) << " for content of " << Text(least);
            EXPECT_GE(editor->height(), least.height()) << Text(editor->size()) << " for content of " << Text(least);
            const QWidget* content = editor->centralWidget();
            ASSERT_NE(content, nullptr);
            EXPECT_GE(content->height(), content->minimumSizeHint().height());
            EXPECT_GE(content->width(), content->minimumSizeHint().width());
            ExpectWhole(editor, {editor->BtnAddPatches, editor->BtnClearAll, editor->BtnOpen, editor->BtnDone});
            // The frame, title bar included, fits the screen's free area.
            const QSize frame = FrameSizeOf(editor);
            EXPECT_LE(frame.width(), available.width()) << Text(frame);
            EXPECT_LE(frame.height(), available.height()) << Text(frame);
        }
        TearDown();
        windows.clear();
    }
}

} // namespace
} // namespace kv
