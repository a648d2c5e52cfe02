// Every label shows its text as it is written: labels, message boxes (made by the static functions and by
// hand), tool tips; a long plain message still wraps, and a buddy label's mnemonic still moves the focus.
#include "collection/PlainText.h"
#include "collection/SpecimenTextBytes.h"
#include "HeldInput.h"

#include "ScreenOfSize.h"
#include "ShownMessageBox.h"
#include "TestApplication.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QHelpEvent>
#include <QMenu>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QTextLayout>
#include <QToolTip>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <string>
#include <vector>

namespace kv {
namespace {

// Text that Qt's own guess (Qt::AutoText) takes for markup.
const QString kMarkup = QStringLiteral("<b>x</b>");

class PlainTextRule : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::EnsureApplication();
        InstallPlainTextRule(qApp);
    }
    void TearDown() override { test::LetGoOfKeys(); }
};

TEST_F(PlainTextRule, ALabelShowsWhatItIsGivenAsItIsWritten)
{
    const QString texts[] = {
        kMarkup,
        QStringLiteral("<img src=\"x.png\"><font size=\"40\" color=\"red\">BIG</font>"),
        QStringLiteral("<i>a</i>.cgats: Unable to process the file because it ends inside a data block."),
        QStringLiteral("The port /dev/ttyUSB0 is in use by a program on the computer <a href=\"x\">x</a> "
                       "(process 7). Quit that program, then connect again."),
    };
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        QWidget window;
        auto* given = new QLabel(text, &window); // its text given before it shows
        auto* later = new QLabel(&window);       // and after
        window.show();
        later->setText(text);
        EXPECT_EQ(given->textFormat(), Qt::PlainText);
        EXPECT_EQ(later->textFormat(), Qt::PlainText);
        EXPECT_EQ(given->text(), text);
        EXPECT_EQ(later->text(), text);
        // Drawn as its characters: as wide as the text itself, tags and all.
        const int written = QFontMetrics(given->font()).horizontalAdvance(text);
        EXPECT_GE(given->sizeHint().width(), written);
    }
    // A label made rich on purpose keeps it.
    QLabel rich;
    rich.setTextFormat(Qt::RichText);
    rich.setText(kMarkup);
    rich.show();
    EXPECT_EQ(rich.textFormat(), Qt::RichText);
}

TEST_F(PlainTextRule, MessageBoxesShowTheirTextAndInformativeTextAsWritten)
{
    const QString informative = QStringLiteral("<i>a</i>.cgats");
    struct Seen {
        Qt::TextFormat box = Qt::AutoText;
        Qt::TextFormat label = Qt::AutoText;
        Qt::TextFormat informativeLabel = Qt::AutoText;
        QString text, informativeText;
    };
    const auto read = [](Seen& seen) {
        return [&seen](QMessageBox& box) {
            seen.box = box.textFormat();
            QLabel* label = test::MessageBoxLabel(box, "qt_msgbox_label");
            ASSERT_NE(label, nullptr);
            seen.label = label->textFormat();
            seen.text = label->text();
            if (QLabel* more = test::MessageBoxLabel(box, "qt_msgbox_informativelabel")) {
                seen.informativeLabel = more->textFormat();
                seen.informativeText = more->text();
            }
        };
    };

    Seen fromStatic;
    const auto information = [] { QMessageBox::information(nullptr, QStringLiteral("Kelvandrite"), kMarkup); };
    EXPECT_EQ(test::AnswerMessageBoxes(information, read(fromStatic)), 1);
    EXPECT_EQ(fromStatic.box, Qt::PlainText);
    EXPECT_EQ(fromStatic.label, Qt::PlainText);
    EXPECT_EQ(fromStatic.text, kMarkup);

    Seen byHand;
    EXPECT_EQ(test::AnswerMessageBoxes(
                  [&] {
                      QMessageBox box(QMessageBox::Warning, QStringLiteral("Kelvandrite"), kMarkup, QMessageBox::Ok);
                      box.setInformativeText(informative);
                      box.exec();
                  },
                  read(byHand)),
              1);
    EXPECT_EQ(byHand.box, Qt::PlainText);
    EXPECT_EQ(byHand.label, Qt::PlainText);
    EXPECT_EQ(byHand.informativeLabel, Qt::PlainText);
    EXPECT_EQ(byHand.text, kMarkup);
    EXPECT_EQ(byHand.informativeText, informative);
}

// A message box wraps a message too long for one line whatever its format; the markup that made Qt take the
// text for rich text (and so wrap it) no longer decides.
TEST_F(PlainTextRule, ALongPlainMessageStillWrapsWithinTheScreen)
{
    QString text = QStringLiteral("%1: Unable to process the file because a data record holds fewer fields "
                                  "than NUMBER_OF_FIELDS.")
                       .arg(QStringLiteral("<i>a</i>.cgats"));
    text += QLatin1Char(' ') + text + QLatin1Char(' ') + text;
    bool wrapped = false;
    int boxWidth = 0;
    int lines = 0;
    test::AnswerMessageBoxes([&] { QMessageBox::information(nullptr, QStringLiteral("Kelvandrite"), text); },
                             [&](QMessageBox& box) {
                                 QLabel* label = test::MessageBoxLabel(box, "qt_msgbox_label");
                                 ASSERT_NE(label, nullptr);
                                 wrapped = label->wordWrap();
                                 boxWidth = box.frameGeometry().width();
                                 lines = label->height() / QFontMetrics(label->font()).lineSpacing();
                             });
    EXPECT_TRUE(wrapped);
    EXPECT_GE(lines, 3);
    const QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_LE(boxWidth, screen->availableGeometry().width());
}

// The screens a message box is tried on, those this platform can give: the test platform's screen is made
// each size, an X server's screen is the size it is. Empty, with the reason, when none of them can be had.
struct ScreenSizes {
    std::vector<QSize> sizes;
    std::string unavailable;
};
ScreenSizes TriedScreens(std::initializer_list<QSize> wanted)
{
    ScreenSizes tried;
    for (const QSize size : wanted) {
        const test::ScreenOfSize screen(size);
        if (screen.changed() || QGuiApplication::primaryScreen()->availableGeometry().size() == size)
            tried.sizes.push_back(size);
        else
            tried.unavailable += QStringLiteral(" %1x%2").arg(size.width()).arg(size.height()).toStdString();
    }
    return tried;
}

// The widest a box may be on a screen of this width: Qt's own limit for a box, within the window's frame.
int WidestBoxOn(int screenWidth)
{
    return std::min(screenWidth <= 1024 ? screenWidth : std::min(screenWidth - 480, 1000), screenWidth - 16);
}

// What a box showed while it stood.
struct BoxSeen {
    QString shown[2];   // what its text's label and its informative text's label show
    QString written[2]; // what they were given, as the program reads them back
    QSize labelSize[2];
    QFont font;
    QRect frame;  // the box's frame, on the screen
    int width = 0; // the box's own width, within its frame
    QRect button; // its OK button, on the screen
    QRect screen; // the screen's free area
};

BoxSeen ShowBox(const QString& text, const QString& informative = QString())
{
    BoxSeen seen;
    EXPECT_EQ(test::AnswerMessageBoxes(
                  [&] {
                      QMessageBox box(QMessageBox::Warning, QStringLiteral("Kelvandrite"), text, QMessageBox::Ok);
                      box.setInformativeText(informative);
                      box.exec();
                  },
                  [&](QMessageBox& box) {
                      int i = 0;
                      for (const char* name : {"qt_msgbox_label", "qt_msgbox_informativelabel"}) {
                          if (const QLabel* label = test::MessageBoxLabel(box, name)) {
                              EXPECT_EQ(label->textFormat(), Qt::PlainText);
                              seen.shown[i] = label->text();
                              seen.written[i] = WrittenText(*label);
                              seen.labelSize[i] = label->contentsRect().size();
                              seen.font = label->font();
                          }
                          ++i;
                      }
                      seen.frame = box.frameGeometry();
                      seen.width = box.width();
                      if (QAbstractButton* ok = box.button(QMessageBox::Ok))
                          seen.button = QRect(ok->mapToGlobal(QPoint(0, 0)), ok->size());
                      seen.screen = box.screen()->availableGeometry();
                  }),
              1);
    return seen;
}

// Laid out as a label lays out plain text at its width: every line within the label, all of them within its
// height, every character on a line.
void ExpectShownWhole(const QString& shown, const QFont& font, QSize label)
{
    QTextLayout layout(shown, font);
    QTextOption wrap;
    wrap.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(wrap);
    layout.beginLayout();
    qreal height = 0;
    int characters = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(label.width());
        EXPECT_LE(line.naturalTextWidth(), label.width() + 0.5) << "line " << layout.lineCount();
        height += line.height();
        characters += line.textLength();
    }
    layout.endLayout();
    EXPECT_EQ(characters, shown.size());
    EXPECT_GE(layout.lineCount(), 2);
    EXPECT_LE(height, label.height() + 1.0);
}

// A file name with no space or hyphen, wider than any box: it wraps anywhere and shows whole, every character
// of the message in its place (a letter with its combining marks, a character beyond the 16-bit range) and
// every line within the label, in the box's text or its informative text, beside the box's icon; the box takes
// the width a box may have on that screen. Read back, the message is as it was written.
TEST_F(PlainTextRule, AWordTooWideForAnyBoxWrapsAnywhereAndShowsWhole)
{
    QString name;
    for (int i = 0; name.size() < 204; ++i)
        name += QStringLiteral("Spectra%1_").arg(i % 10);
    name = name.left(204) + QStringLiteral(".txt");
    ASSERT_EQ(name.size(), 208);
    QString marked;  // each letter with two combining marks
    QString beyond;  // mathematical letters, each two code units
    for (int i = 0; i < 600; ++i) {
        marked += QChar(u'a' + i % 26) + QString(QChar(0x0301)) + QChar(0x0323);
        beyond += QString::fromUcs4(std::u32string(1, U'\U0001D400' + static_cast<char32_t>(i % 26)).c_str());
    }
    const QString sentence =
        QStringLiteral("Unable to process the file %1: files of the X format cannot be imported yet.");
    const struct {
        const char* what;
        QString text;
        QString informative;
    } cases[] = {
        {"in the text", sentence.arg(name), QString()},
        {"in the informative text", QStringLiteral("The file cannot be imported."), sentence.arg(name)},
        {"of combining marks", sentence.arg(marked), QString()},
        {"beyond the 16-bit range", sentence.arg(beyond), QString()},
        {"holding a zero-width space of its own", sentence.arg(name + name.left(100) + QChar(0x200B) + name.mid(100)),
         QString()},
    };
    const ScreenSizes screens = TriedScreens({QSize(1024, 768), QSize(1600, 1000)});
    if (screens.sizes.empty())
        GTEST_SKIP() << "this platform's screen cannot be made" << screens.unavailable;
    for (const QSize size : screens.sizes) {
        const test::ScreenOfSize screen(size);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + ", " + std::to_string(size.width()) + " x " +
                         std::to_string(size.height()));
            const BoxSeen seen = ShowBox(c.text, c.informative);
            EXPECT_EQ(seen.width, WidestBoxOn(size.width()));
            EXPECT_EQ(seen.written[0], c.text);
            EXPECT_EQ(seen.written[1], c.informative);
            const int broken = c.informative.isEmpty() ? 0 : 1; // the label that holds the long word
            // Every character, in order; what was added only lets a line break there.
            EXPECT_EQ(QString(seen.shown[broken]).remove(QChar(0x200B)).toStdString(),
                      QString(broken == 0 ? c.text : c.informative).remove(QChar(0x200B)).toStdString());
            ExpectShownWhole(seen.shown[broken], seen.font, seen.labelSize[broken]);
        }
    }
    if (!screens.unavailable.empty())
        std::cout << "[   NOTE   ] not tried on the screens this platform cannot give:" << screens.unavailable << "\n";
}

// However long its message, a box stands on the screen with its OK button: the Copy box that names 25
// specimens of 300 letters names the first few and counts the rest, at the width a box may have; a message of
// ordinary words and one of a single endless word show what fits, ending in an ellipsis, and are read back
// whole.
TEST_F(PlainTextRule, EveryBoxFitsTheScreenWithItsButtons)
{
    std::vector<CopyLeftOut> leftOut;
    for (int i = 0; i < 25; ++i) {
        std::string name = std::to_string(100 + i);
        name.resize(300, static_cast<char>('a' + i));
        leftOut.push_back({name, true});
    }
    const QString copyBox = QString::fromStdString(CopyLeftOutMessage(leftOut, false));
    QString words;
    for (int i = 0; i < 600; ++i)
        words += QStringLiteral("A data record holds fewer fields than NUMBER_OF_FIELDS (%1). ").arg(i);
    const QString endless(20000, QLatin1Char('x'));
    const struct {
        const char* what;
        QString text;
        bool cut;
    } cases[] = {
        {"the Copy box", copyBox, false},
        {"ordinary words", words, true},
        {"one endless word", endless, true},
    };
    ASSERT_TRUE(copyBox.endsWith(QStringLiteral(" and 22 more."))) << copyBox.toStdString();
    const ScreenSizes screens = TriedScreens({QSize(1024, 768), QSize(1366, 768), QSize(1600, 1000)});
    if (screens.sizes.empty())
        GTEST_SKIP() << "this platform's screen cannot be made" << screens.unavailable;
    for (const QSize size : screens.sizes) {
        const test::ScreenOfSize screen(size);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + ", " + std::to_string(size.width()) + " x " +
                         std::to_string(size.height()));
            const BoxSeen seen = ShowBox(c.text);
            EXPECT_TRUE(seen.screen.contains(seen.frame)) << seen.frame.width() << " x " << seen.frame.height();
            EXPECT_LE(seen.frame.height(), seen.screen.height() - 64);
            EXPECT_TRUE(seen.screen.contains(seen.button));
            EXPECT_FALSE(seen.button.isEmpty());
            EXPECT_EQ(seen.width, WidestBoxOn(size.width()));
            EXPECT_EQ(seen.written[0], c.text);
            EXPECT_EQ(seen.shown[0].endsWith(QChar(0x2026)), c.cut);
            if (!c.cut)
                EXPECT_EQ(QString(seen.shown[0]).remove(QChar(0x200B)), c.text);
            else
                EXPECT_TRUE(c.text.startsWith(QString(seen.shown[0]).remove(QChar(0x200B)).chopped(1)));
        }
    }
}

// What a box's text is copied as: Ctrl+C with nothing selected, the whole message; a selection made with the
// mouse, copied with Ctrl+C or the label's own Copy, the selected text as it was written, a zero-width space
// of its own kept.
TEST_F(PlainTextRule, WhatIsCopiedFromABoxIsTheTextAsWritten)
{
    QString name;
    for (int i = 0; name.size() < 600; ++i)
        name += QStringLiteral("Spectra%1_").arg(i % 10);
    name.insert(300, QChar(0x200B));
    const QString text = QStringLiteral("The file %1.cgats cannot be opened.").arg(name);
    const QString informative = QStringLiteral("It ends inside a data block.");
    QClipboard* clipboard = QGuiApplication::clipboard();
    const auto copied = [&](const std::function<void(QMessageBox&, QLabel&)>& copy) {
        clipboard->setText(QStringLiteral("before"));
        test::AnswerMessageBoxes(
            [&] {
                QMessageBox box(QMessageBox::Warning, QStringLiteral("Kelvandrite"), text, QMessageBox::Ok);
                box.setInformativeText(informative);
                box.exec();
            },
            [&](QMessageBox& box) {
                QLabel* label = test::MessageBoxLabel(box, "qt_msgbox_label");
                ASSERT_NE(label, nullptr);
                ASSERT_NE(label->text(), text) << "the name was not given its breaks";
                copy(box, *label);
            });
        return clipboard->text().toStdString();
    };
    // From the label's first character to its last.
    const auto selectAll = [](QLabel& label) {
        const QRect inside = label.contentsRect();
        const int line = QFontMetrics(label.font()).lineSpacing();
        QTest::mousePress(&label, Qt::LeftButton, Qt::NoModifier, inside.topLeft() + QPoint(0, line / 2));
        QTest::mouseMove(&label, inside.center());
        QTest::mouseMove(&label, inside.bottomRight());
        QTest::mouseRelease(&label, Qt::LeftButton, Qt::NoModifier, inside.bottomRight());
        EXPECT_TRUE(label.hasSelectedText());
    };
    EXPECT_EQ(copied([](QMessageBox& box, QLabel&) { QTest::keyClick(&box, Qt::Key_C, Qt::ControlModifier); }),
              (text + QLatin1Char('\n') + informative).toStdString());
    EXPECT_EQ(copied([&](QMessageBox&, QLabel& label) {
                  selectAll(label);
                  QTest::keyClick(&label, Qt::Key_C, Qt::ControlModifier);
              }),
              text.toStdString());
    // A part of the name, from the middle of its first line to the middle of its second: a piece of the name as
    // written, across the place where its line breaks.
    const std::string part = copied([&](QMessageBox&, QLabel& label) {
        const QRect inside = label.contentsRect();
        const int line = QFontMetrics(label.font()).lineSpacing();
        QTest::mousePress(&label, Qt::LeftButton, Qt::NoModifier, QPoint(inside.center().x(), inside.top() + line / 2));
        QTest::mouseMove(&label, QPoint(inside.center().x(), inside.top() + line + line / 2));
        QTest::mouseRelease(&label, Qt::LeftButton, Qt::NoModifier,
                            QPoint(inside.center().x(), inside.top() + line + line / 2));
        QTest::keyClick(&label, Qt::Key_C, Qt::ControlModifier);
    });
    EXPECT_GT(part.size(), 20u);
    EXPECT_NE(text.toStdString().find(part), std::string::npos) << part;
}

TEST_F(PlainTextRule, AToolTipShowsItsTextAsWritten)
{
    QWidget window;
    window.resize(200, 100);
    window.setToolTip(kMarkup);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The help event the pointer's rest gives the widget.
    const QPoint at(20, 20);
    QHelpEvent rest(QEvent::ToolTip, at, window.mapToGlobal(at));
    QApplication::sendEvent(&window, &rest);
    const QLabel* tip = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->windowType() == Qt::ToolTip && w->isVisible())
            tip = qobject_cast<const QLabel*>(w);
    ASSERT_NE(tip, nullptr) << "no tool tip shown";
    EXPECT_EQ(tip->text(), kMarkup);
    EXPECT_EQ(tip->textFormat(), Qt::PlainText);
    QToolTip::hideText();
}

TEST_F(PlainTextRule, ABuddyLabelsMnemonicStillMovesTheFocus)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* caption = new QLabel(QStringLiteral("&Name:"), &window);
    auto* name = new QLineEdit(&window);
    auto* other = new QLineEdit(&window);
    caption->setBuddy(name);
    layout->addWidget(caption);
    layout->addWidget(name);
    layout->addWidget(other);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    other->setFocus();
    ASSERT_TRUE(other->hasFocus());
    EXPECT_EQ(caption->textFormat(), Qt::PlainText);
    QTest::keyClick(&window, Qt::Key_N, Qt::AltModifier);
    EXPECT_TRUE(name->hasFocus()) << "Alt+N did not reach the buddy";
    EXPECT_EQ(caption->text(), QStringLiteral("&Name:"));
}

} // namespace
} // namespace kv
