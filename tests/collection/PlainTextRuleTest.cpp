// Every label shows its text as it is written: labels, message boxes (made by the static functions and by
// hand), tool tips; a long plain message still wraps, and a buddy label's mnemonic still moves the focus.
#include "collection/PlainText.h"
#include "HeldInput.h"

#include "ScreenOfSize.h"
#include "ShownMessageBox.h"
#include "TestApplication.h"

#include <QHelpEvent>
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

#include <string>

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

// A file name with no space or hyphen, wider than any box: it wraps anywhere and shows whole, every character
// of the message in its place and every line within the label, on a small screen and a large one.
TEST_F(PlainTextRule, AWordTooWideForAnyBoxWrapsAnywhereAndShowsWhole)
{
    QString name;
    for (int i = 0; name.size() < 204; ++i)
        name += QStringLiteral("Spectra%1_").arg(i % 10);
    name = name.left(204) + QStringLiteral(".txt");
    ASSERT_EQ(name.size(), 208);
    const QString text = QStringLiteral("Unable to process the file %1: files of the X format cannot be imported yet.")
                             .arg(name);
    for (const QSize size : {QSize(1024, 768), QSize(1600, 1000)}) {
        SCOPED_TRACE(std::to_string(size.width()) + " x " + std::to_string(size.height()));
        const test::ScreenOfSize screen(size);
        ASSERT_TRUE(screen.changed());
        QString shown;
        int boxWidth = 0;
        int labelWidth = 0;
        int labelHeight = 0;
        QFont font;
        ASSERT_EQ(test::AnswerMessageBoxes(
                      [&] { QMessageBox::information(nullptr, QStringLiteral("Kelvandrite"), text); },
                      [&](QMessageBox& box) {
                          QLabel* label = test::MessageBoxLabel(box, "qt_msgbox_label");
                          ASSERT_NE(label, nullptr);
                          EXPECT_EQ(label->textFormat(), Qt::PlainText);
                          shown = label->text();
                          boxWidth = box.frameGeometry().width();
                          labelWidth = label->contentsRect().width();
                          labelHeight = label->contentsRect().height();
                          font = label->font();
                      }),
                  1);
        EXPECT_LE(boxWidth, size.width());
        // Every character, in order; what was added only lets a line break there.
        EXPECT_EQ(QString(shown).remove(QChar(0x200B)).toStdString(), text.toStdString());
        // Laid out as the label lays out plain text at its width: no line wider than the label, all within its
        // height.
        QTextLayout layout(shown, font);
        QTextOption wrap;
        wrap.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(wrap);
        layout.beginLayout();
        qreal height = 0;
        int characters = 0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(labelWidth);
            EXPECT_LE(line.naturalTextWidth(), labelWidth + 0.5) << "line " << layout.lineCount();
            height += line.height();
            characters += line.textLength();
        }
        layout.endLayout();
        EXPECT_EQ(characters, shown.size());
        EXPECT_GE(layout.lineCount(), 2);
        EXPECT_LE(height, labelHeight + 1.0);
    }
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
