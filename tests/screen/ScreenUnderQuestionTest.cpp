// What stands behind a refusal on a real screen. The user chooses a file in a dialog over a window; the dialog
// closes, the long work of reading the file starts at once, and refuses it in a message box, after an
// operation in the progress dialog or before any. Read back from the server while the box stands, the window
// shows itself whole where the file dialog and the progress dialog stood, as it draws itself now (with what the
// work changed in it), and so does another window that the work changed where no dialog stood; while the
// progress dialog stands, the window shows the picture it had there.
#include "ScreenApplication.h"

#include "collection/InputHold.h"
#include "collection/WinProgress.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kv {
namespace {

using test::kStrayPixels;
using test::OnScreen;

// A window of plain colour with a line of text, which the work changes.
class PlainWindow : public QWidget {
public:
    PlainWindow()
    {
        setAttribute(Qt::WA_DeleteOnClose, false);
        setWindowTitle(QStringLiteral("Behind"));
        setAutoFillBackground(true);
        QPalette colours = palette();
        colours.setColor(QPalette::Window, QColor(40, 120, 70));
        colours.setColor(QPalette::WindowText, Qt::white);
        setPalette(colours);
        auto* layout = new QVBoxLayout(this);
        line = new QLabel(QStringLiteral("Before the work"), this);
        // At its own size, so that the work's change of it leaves the rest of the window as it was.
        layout->addWidget(line, 0, Qt::AlignLeft | Qt::AlignTop);
        move(60, 60);
        resize(760, 560);
    }
    QLabel* line = nullptr;
};

// A file dialog as far as the screen is concerned: a large modal window of another colour over the window,
// closed with Return as a user accepts a file.
void ChooseInDialogOver(QWidget& window)
{
    QDialog dialog(&window);
    dialog.setAutoFillBackground(true);
    QPalette colours = dialog.palette();
    colours.setColor(QPalette::Window, QColor(200, 60, 60));
    dialog.setPalette(colours);
    auto* layout = new QVBoxLayout(&dialog);
    auto* open = new QPushButton(QStringLiteral("Open"), &dialog);
    open->setDefault(true);
    QObject::connect(open, &QPushButton::clicked, &dialog, &QDialog::accept);
    layout->addWidget(open, 0, Qt::AlignRight | Qt::AlignBottom);
    dialog.setFixedSize(640, 460);
    dialog.move(window.geometry().center() - QPoint(320, 230));
    QTimer::singleShot(0, &dialog, [&dialog] {
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        EXPECT_TRUE(test::HandledAllTheServerSent(&dialog));
        QTest::keyClick(&dialog, Qt::Key_Return);
    });
    ASSERT_EQ(dialog.exec(), QDialog::Accepted);
}

// How many pixels of `area` (the window's own coordinates) the screen shows otherwise than `expected` (the
// window's whole picture), leaving out what stands on the screen over the window (global rectangles).
int DifferingOutside(QWidget& window, const QImage& expected, const QRect& area, const std::vector<QRect>& over)
{
    const QImage screen = OnScreen(QRect(window.mapToGlobal(QPoint()), window.size()));
    if (screen.size() != expected.size())
        return area.width() * area.height();
    int differing = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QPoint global = window.mapToGlobal(QPoint(x, y));
            bool covered = false;
            for (const QRect& r : over)
                covered = covered || r.contains(global);
            if (!covered && screen.pixel(x, y) != expected.pixel(x, y))
                ++differing;
        }
    return differing;
}

QImage DrawnNow(QWidget& window)
{
    return window.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

class ScreenUnderQuestionTest : public ::testing::Test {
public:
    void SetUp() override
    {
        ASSERT_FALSE(test::ScreenApplication().empty()) << "Xvfb could not be started (scripts/deps.sh installs it)";
    }
};

TEST_F(ScreenUnderQuestionTest, TheWindowsBehindARefusalAreWholeWhereTheFileAndProgressDialogsStood)
{
    struct Case {
        const char* shape;
        bool operation; // the file is read under the progress dialog before the refusal
    };
    for (const Case& c : {Case{"a refusal after the read in the progress dialog", true},
                          Case{"a refusal before any operation", false}}) {
        SCOPED_TRACE(c.shape);
        PlainWindow window;
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // Beside it, clear of every dialog: nothing uncovers it, so only the catch-up that the box's coming up
        // gives the windows shows what the work changed in it.
        PlainWindow elsewhere;
        elsewhere.setWindowTitle(QStringLiteral("Elsewhere"));
        elsewhere.setGeometry(900, 60, 400, 200);
        elsewhere.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&elsewhere));
        ASSERT_TRUE(test::HandledAllTheServerSent(&window));
        const QImage before = DrawnNow(window);
        ASSERT_LE(DifferingOutside(window, before, window.rect(), {}), kStrayPixels) << "the window never showed";
        ASSERT_LE(DifferingOutside(elsewhere, DrawnNow(elsewhere), elsewhere.rect(), {}), kStrayPixels)
            << "the other window never showed";

        ChooseInDialogOver(window);
        const QRect dialogOnWindow(window.rect().center() - QPoint(320, 230), QSize(640, 460));

        int underProgress = -1;
        int underBox = -1;
        int elsewhereUnderBox = -1;
        int boxes = 0;
        {
            const LongWork work;
            window.line->setText(QStringLiteral("Changed by the work"));
            elsewhere.line->setText(QStringLiteral("Changed by the work"));
            if (c.operation) {
                ProgressOperation reading(QStringLiteral("Reading the file"), 10, true, &window);
                reading.advance(5);
                WinProgress* progress = WinProgressInstance();
                ASSERT_TRUE(progress->isVisible());
                // What the server sent since the file dialog went is read, as the work's own pumping of the
                // progress dialog reads it; the window's painting stays held off.
                ASSERT_TRUE(test::HandledAllTheServerSent(progress));
                underProgress = DifferingOutside(window, before, dialogOnWindow, {progress->frameGeometry()});
            }
            QMessageBox box(QMessageBox::Information, QStringLiteral("Kelvandrite"),
                            QStringLiteral("Unable to process the file."), QMessageBox::Ok, &window);
            QTimer look;
            look.setInterval(5);
            QObject::connect(&look, &QTimer::timeout, &box, [&] {
                if (!box.isVisible())
                    return;
                look.stop();
                ++boxes;
                EXPECT_TRUE(QTest::qWaitForWindowExposed(&box));
                EXPECT_TRUE(test::HandledAllTheServerSent(&box));
                // Nothing else of the program stands over the window while the box does.
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (w != &window && w != &elsewhere && w != &box && w->isVisible())
                        ADD_FAILURE() << "also on the screen: " << w->metaObject()->className();
                underBox = DifferingOutside(window, DrawnNow(window), dialogOnWindow, {box.frameGeometry()});
                elsewhereUnderBox = DifferingOutside(elsewhere, DrawnNow(elsewhere), elsewhere.rect(), {box.frameGeometry()});
                QTest::keyClick(&box, Qt::Key_Return);
            });
            look.start();
            box.exec();
        }
        ASSERT_EQ(boxes, 1);
        if (c.operation) {
            EXPECT_LE(underProgress, kStrayPixels)
                << "while the progress dialog stood, the screen showed the file dialog where the window was";
        }
        EXPECT_LE(underBox, kStrayPixels)
            << "while the refusal stood, the screen did not show the window as it draws itself";
        EXPECT_LE(elsewhereUnderBox, kStrayPixels)
            << "while the refusal stood, the other window kept the picture it had before the work";
        ASSERT_TRUE(test::HandledAllTheServerSent(&window));
        EXPECT_LE(DifferingOutside(window, DrawnNow(window), window.rect(), {}), kStrayPixels)
            << "after the work, the window was not whole";
    }
}

} // namespace
} // namespace kv
