// A message box on a real X server's screen of 1024 x 768, the smallest the program is used on, driven by a
// user at the server (XTEST): a selection of a long file name made with the mouse is, in the X selection and
// on the clipboard as another program pastes them, the name as written; and Edit > Copy's box that names many
// long specimen names stands on the screen with its OK button.
#include "HeldInput.h"
#include "ShownMessageBox.h"
#include "display/XInput.h"
#include "screen/ScreenApplication.h"

#include "collection/CollectionDialogs.h"
#include "collection/MenuBar.h"
#include "collection/MessageView.h"
#include "collection/PlainText.h"
#include "collection/SpecimenListModel.h"
#include "collection/SpecimenTextBytes.h"
#include "collection/WinCollection.h"
#include "model/Specimen.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>
#include <QThread>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace kv {
namespace {

constexpr unsigned kControl = 0xffe3; // Control_L

class SmallScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        display = test::ScreenApplication("1024x768x24");
        if (display.empty())
            GTEST_SKIP() << "no X server (Xvfb) could be started";
        InstallPlainTextRule(qApp);
        ASSERT_EQ(QGuiApplication::primaryScreen()->geometry().size(), QSize(1024, 768));
    }
    void TearDown() override { test::LetGoOfKeys(); }

    // What another program pastes from the X selection named ("primary", "clipboard"), as xclip reads it;
    // the program's own loop answers meanwhile.
    std::string pasted(const char* selection) const
    {
        QProcess xclip;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), QString::fromStdString(display));
        xclip.setProcessEnvironment(environment);
        xclip.start(QStringLiteral("xclip"), {QStringLiteral("-o"), QStringLiteral("-selection"),
                                              QString::fromLatin1(selection), QStringLiteral("-t"),
                                              QStringLiteral("UTF8_STRING")});
        QElapsedTimer waited;
        waited.start();
        while (xclip.state() != QProcess::NotRunning && waited.elapsed() < 60000) {
            QCoreApplication::processEvents();
            xclip.waitForFinished(1);
        }
        EXPECT_EQ(xclip.exitCode(), 0) << xclip.readAllStandardError().toStdString();
        return xclip.readAllStandardOutput().toStdString();
    }

    std::string display;
};

// The refusal of a damaged collection file whose name is 215 characters with no space or hyphen, alone or after
// lines ended by CR LF or CR, or holding a no-break space: the message, selected with the mouse from its first
// character to its end and copied with Ctrl+C, is the message as written in the X selection and on the
// clipboard (its no-break space and its line ends as written); a double-click on the name gives the name as
// written too, across the place where its line wraps. A refusal quoting 30 lines stands whole, with no bar.
TEST_F(SmallScreen, ASelectionOfALongNameIsCopiedAsWritten)
{
    QString name = QStringLiteral("Spectra");
    for (int i = 0; i < 204; ++i)
        name += QChar(u'0' + i % 10);
    name += QStringLiteral(".kvc");
    ASSERT_EQ(name.size(), 215);
    const QString refusal =
        name +
        QStringLiteral(": ** Error ** The file is not a collection file that this program can read (version code 7).");
    // After a line end of each kind, which the label counts as one place.
    // And a short message.
    // So after the marks Qt's document keeps for a frame's start and end, which it takes for a paragraph's end,
    // and with a lone line separator in a short message; and a name after such a mark, cut to the screen.
    const QString frame(QChar(0xFDD0));
    // A name that holds a no-break space.
    const QString spaced = name.left(205) + QChar::Nbsp + name.mid(205);
    // A paste refusal that quotes 30 lines, which the screen holds at the box's width: it does not scroll. Each
    // line fits the text of Qt's narrow box, which Qt 6.4 and 6.8 make 427 and 411 px wide.
    const QString quoted =
        QStringLiteral("Nothing was pasted: record 1 (\"%1\") of the clipboard text is not a readable specimen, "
                       "since its field 2 (\"x\") is not a number.")
            .arg(QStringList(30, QStringLiteral("Messung 0001 Labor Nord Farbe Blau Serie A-17 Probe 2027"))
                     .join(QLatin1Char('\n')));
    const QString texts[] = {refusal,
                             QString(refusal).replace(name, spaced),
                             QStringLiteral("Line one\r\n") + QString(refusal).replace(name, spaced),
                             QStringLiteral("Line one\r\n") + refusal,
                             QStringLiteral("Line one\r") + refusal,
                             QStringLiteral("a\r\nb\r\n") + refusal,
                             QStringLiteral("Line one\r\nshort.kvc: An error was encountered reading the file"),
                             QStringLiteral("Line") + frame + refusal,
                             QStringLiteral("Line") + frame + QStringLiteral("one.kvc") + QChar(0xFDD1) +
                                 QStringLiteral(": An error was encountered reading the file"),
                             QStringLiteral("Line one") + QChar::LineSeparator + QStringLiteral("short.kvc"),
                             QStringLiteral("Line") + frame + QString(20000, QLatin1Char('a')),
                             quoted,
                             // Flags after a Thai word, and Arabic words across 2,048: copied whole, as written.
                             QStringLiteral("\u0E20\u0E32\u0E29\u0E32\u0E44\u0E17\u0E22  ") +
                                 QString::fromUcs4(U"\U0001F1E9\U0001F1EA").repeated(600),
                             QStringLiteral("\u0645\u0633\u062A\u0637\u064A\u0644\u0627\u062A ").repeated(333)};
    for (const QString& text : texts) {
        const qsizetype named = std::max(text.indexOf(name), text.indexOf(spaced));
        const bool long_ = named >= 0;
        const QString& written = text;
        QString traced = text.left(20);
        traced.replace(QLatin1Char('\r'), QLatin1String("\\r")).replace(QLatin1Char('\n'), QLatin1String("\\n"));
        SCOPED_TRACE(traced.toStdString());
        // The lines before the name's, each ended by a CR LF, a CR or an LF.
        QString before = text.left(long_ ? named : 0);
        before.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        const int linesBefore =
            static_cast<int>(before.count(QRegularExpression(QStringLiteral("[\r\n\\x{FDD0}\\x{FDD1}]"))));
        std::string primary;
        std::string clipboard;
        std::string word;
        QString shown;
        bool scrolls = false; // the text is taller than the box: the drag selects what it shows
        test::XUser user(display);
        ASSERT_EQ(test::AnswerMessageBoxes(
                      [&] { QMessageBox::information(nullptr, QStringLiteral("Kelvandrite"), text); },
                      [&](QMessageBox& box) {
                          ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
                          ASSERT_TRUE(test::HandledAllTheServerSent(&box));
                          auto* view = box.findChild<MessageView*>(QLatin1String(kMessageViewName));
                          ASSERT_NE(view, nullptr);
                          shown = view->message();
                          scrolls = view->verticalScrollBar()->maximum() > 0;
                          QWidget* viewport = view->viewport();
                          const QRect inside = viewport->rect();
                          const int line = QFontMetrics(view->font()).lineSpacing();
                          const QPoint from = viewport->mapToGlobal(inside.topLeft() + QPoint(0, line / 2));
                          const QPoint to = viewport->mapToGlobal(inside.bottomRight());
                          user.moveTo(from.x(), from.y());
                          user.press();
                          for (int step = 1; step <= 8; ++step)
                              user.moveTo(from.x() + (to.x() - from.x()) * step / 8,
                                          from.y() + (to.y() - from.y()) * step / 8);
                          user.release();
                          ASSERT_TRUE(test::HandledAllTheServerSent(&box));
                          primary = pasted("primary");
                          user.keyDown(kControl);
                          user.key('c', to.x(), to.y());
                          user.keyUp(kControl);
                          ASSERT_TRUE(test::HandledAllTheServerSent(&box));
                          clipboard = pasted("clipboard");
                          // A double-click on the name selects it as a word, across the place where its line breaks.
                          user.moveTo(from.x() + 30, from.y() + linesBefore * line);
                          user.press();
                          user.release();
                          user.press();
                          user.release();
                          ASSERT_TRUE(test::HandledAllTheServerSent(&box));
                          word = pasted("primary");
                      }),
                  1);
        if (text == quoted) {
            EXPECT_FALSE(scrolls) << "the quoted lines scroll though the screen holds them";
        }
        if (scrolls) {
            EXPECT_GT(primary.size(), 1000u);
            EXPECT_EQ(primary, written.toStdString().substr(0, primary.size()));
            EXPECT_EQ(clipboard, primary);
        } else {
            EXPECT_EQ(primary, written.toStdString());
            EXPECT_EQ(clipboard, written.toStdString());
        }
        if (!long_)
            continue;
        EXPECT_EQ(shown, text);
        EXPECT_GT(word.size(), 200u);
        EXPECT_NE(name.toStdString().find(word), std::string::npos) << word;
    }
}

// Edit > Copy of 25 specimens of 300-letter names that hold no spectral value: the box that names them stands
// on the screen, its OK button on it, and says how many it leaves unnamed.
TEST_F(SmallScreen, TheCopyBoxOfManyLongNamesFitsTheScreen)
{
    WinCollection window;
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    window.setDialogs(std::make_shared<QtCollectionDialogs>());
    QMenuBar* bar = BuildMenuBar();
    RunMenuEnabling(bar);
    window.installMenuBar(bar);
    for (int i = 0; i < 25; ++i) {
        auto s = std::make_shared<Specimen>();
        s->Type = SpectrumType::Reflective;
        s->Id1 = std::to_string(100 + i);
        s->Id1.resize(300, static_cast<char>('a' + i));
        window.addSpecimen(s);
    }
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    auto* list = window.findChild<QTableView*>(QStringLiteral("LstId"));
    ASSERT_NE(list, nullptr);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                      list->visualRect(window.specimenModel().index(0, 1)).center());
    QTest::keyClick(window.windowHandle(), Qt::Key_A, Qt::ControlModifier);
    ASSERT_EQ(window.selectedSpecimenIndices().size(), 25u);
    QRect frame, ok, screen;
    QString written;
    ASSERT_EQ(test::AnswerMessageBoxes([&] { QTest::keyClick(window.windowHandle(), Qt::Key_C, Qt::ControlModifier); },
                                       [&](QMessageBox& box) {
                                           ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
                                           ASSERT_TRUE(test::HandledAllTheServerSent(&box));
                                           frame = box.frameGeometry();
                                           QAbstractButton* button = box.button(QMessageBox::Ok);
                                           ASSERT_NE(button, nullptr);
                                           ok = QRect(button->mapToGlobal(QPoint(0, 0)), button->size());
                                           screen = box.screen()->availableGeometry();
                                           written = box.text();
                                       }),
              1);
    std::cout << "[   NOTE   ] the Copy box at 1024 x 768: " << frame.width() << " x " << frame.height() << " at "
              << frame.x() << ", " << frame.y() << "\n";
    EXPECT_TRUE(screen.contains(frame)) << frame.width() << " x " << frame.height();
    EXPECT_TRUE(screen.contains(ok));
    EXPECT_TRUE(written.startsWith(QString::fromStdString(std::string(kCopyNothing))));
    EXPECT_TRUE(written.endsWith(QStringLiteral(" and 22 more."))) << written.toStdString();
}

} // namespace
} // namespace kv
