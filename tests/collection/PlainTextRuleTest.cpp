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
#include <QImage>
#include <QMenu>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextBoundaryFinder>
#include <QTextFrame>
#include <QTextLayout>
#include <QToolTip>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <memory>
#include <random>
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

// The document a label draws its text from, laid out at the label's width as it was drawn.
const QTextDocument* DocumentOf(const QLabel& label)
{
    return label.findChild<QTextDocument*>();
}

// A copy of a label's document holding another text, laid out as the label lays out its own: its font, text
// options, margins and width.
std::unique_ptr<QTextDocument> LaidOutAs(const QTextDocument& drawn, const QString& text)
{
    auto document = std::make_unique<QTextDocument>();
    document->setDefaultFont(drawn.defaultFont());
    document->setDefaultTextOption(drawn.defaultTextOption());
    document->setDocumentMargin(drawn.documentMargin());
    document->setPlainText(text);
    document->rootFrame()->setFrameFormat(drawn.rootFrame()->frameFormat());
    document->setTextWidth(drawn.textWidth());
    document->documentLayout()->documentSize(); // lays it out
    return document;
}

// Where a cut text's ellipsis is drawn in a laid-out document: on the last line, from one edge to the other.
struct Mark {
    bool found = false;
    qreal from = 0, to = 0; // left and right, as drawn
    qreal top = 0, height = 0;
};
Mark MarkIn(const QTextDocument& document)
{
    Mark mark;
    const QTextBlock block = document.lastBlock();
    const QTextLayout* layout = block.layout();
    if (!layout || layout->lineCount() == 0 || !block.text().endsWith(QChar(0x2026)))
        return mark;
    const QTextLine last = layout->lineAt(layout->lineCount() - 1);
    const int at = block.length() - 2;
    if (at < last.textStart())
        return mark;
    const qreal x[] = {last.cursorToX(at), last.cursorToX(at + 1)};
    mark = {true, std::min(x[0], x[1]), std::max(x[0], x[1]), layout->position().y() + last.y(), last.height()};
    return mark;
}

// A document's lines: how many, the widest of them, and the characters on them and in its paragraphs.
struct Lines {
    int count = 0;
    qreal widest = 0;
    int widestLine = 0; // its number, from 1
    int characters = 0; // on the lines
    int inBlocks = 0;   // in the paragraphs
};
Lines LinesOf(const QTextDocument& document)
{
    Lines lines;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextLayout* layout = block.layout();
        for (int i = 0; layout && i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            ++lines.count;
            if (line.naturalTextWidth() > lines.widest) {
                lines.widest = line.naturalTextWidth();
                lines.widestLine = lines.count;
            }
            lines.characters += line.textLength();
        }
        lines.inBlocks += block.length() - 1;
    }
    return lines;
}

// What a label drew: its document's lines, at the width they were laid out at, and the ellipsis of a cut text.
struct DrawnLabel {
    bool found = false;
    qreal laidOutAt = 0; // the width the document was laid out at
    qreal height = 0;    // the document's
    Lines lines;
    Mark mark;
    std::string moreFits; // what a cut text leaves out that would still have fitted; empty when nothing would
};

// The graphemes of a text, one by one.
QStringList Graphemes(const QString& text)
{
    QStringList graphemes;
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, text);
    for (qsizetype from = 0, to = characters.toNextBoundary(); to > from; from = to, to = characters.toNextBoundary())
        graphemes.push_back(text.mid(from, to - from));
    return graphemes;
}

// Of a box cut to the screen: the next character of the message after its last one shown, put before the
// ellipsis, would not fit. It would make the box taller than the screen leaves it, or some line of the label
// (the ellipsis's above all) wider than the label.
std::string WhatMoreFits(const QMessageBox& box, const QLabel& label, const QTextDocument& drawn)
{
    const QString shown = label.text();
    if (!shown.endsWith(QChar(0x2026)))
        return {};
    const QString before = shown.chopped(1);
    const QString written = WrittenText(label);
    const qsizetype at = QString(before).remove(QChar(0x200B)).size();
    if (at >= written.size())
        return {};
    const QStringList rest = Graphemes(written.mid(at, 16));
    const QString more = before + rest.front() + QChar(0x2026);
    const std::unique_ptr<QTextDocument> document = LaidOutAs(drawn, more);
    const int tallest = box.screen()->availableGeometry().height() - 64;
    const qreal taller = document->size().height() - drawn.size().height();
    const qreal free = tallest - box.height();
    const Lines lines = LinesOf(*document);
    const Mark mark = MarkIn(*document);
    // Qt may draw a character of one script in the fonts of another, of other heights, from one layout of the
    // same text to the next: a pixel or two of height or width is not taken for room enough.
    constexpr qreal kSpare = 3;
    const bool inside = lines.widest <= drawn.textWidth() - 1 && mark.found && mark.from >= 0 &&
                        mark.to <= drawn.textWidth() - 1;
    if (taller > free - kSpare || !inside)
        return {};
    return "one more character (U+" + QString::number(rest.front()[0].unicode(), 16).toStdString() +
           ") still fits: " + std::to_string(taller) + " px taller with " + std::to_string(free) +
           " px free, its widest line " + std::to_string(lines.widest) + " px";
}

DrawnLabel DrawnIn(const QMessageBox& box, const QLabel& label)
{
    DrawnLabel drawn;
    const QTextDocument* document = DocumentOf(label);
    if (!document)
        return drawn;
    document->documentLayout()->documentSize();
    drawn.found = true;
    drawn.laidOutAt = document->textWidth();
    drawn.height = document->size().height();
    drawn.lines = LinesOf(*document);
    drawn.mark = MarkIn(*document);
    drawn.moreFits = WhatMoreFits(box, label, *document);
    return drawn;
}

// What a box showed while it stood.
struct BoxSeen {
    QString shown[2];   // what its text's label and its informative text's label show
    QString written[2]; // what they were given, as the program reads them back
    QSize labelSize[2];
    QImage picture[2]; // each label's contents as drawn
    DrawnLabel drawn[2];
    QRect frame;  // the box's frame, on the screen
    int width = 0; // the box's own width and height, within its frame
    int height = 0;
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
                          if (QLabel* label = test::MessageBoxLabel(box, name)) {
                              EXPECT_EQ(label->textFormat(), Qt::PlainText);
                              seen.shown[i] = label->text();
                              seen.written[i] = WrittenText(*label);
                              seen.labelSize[i] = label->contentsRect().size();
                              seen.picture[i] = label->grab(label->contentsRect()).toImage();
                              seen.drawn[i] = DrawnIn(box, *label);
                          }
                          ++i;
                      }
                      seen.frame = box.frameGeometry();
                      seen.width = box.width();
                      seen.height = box.height();
                      if (QAbstractButton* ok = box.button(QMessageBox::Ok))
                          seen.button = QRect(ok->mapToGlobal(QPoint(0, 0)), ok->size());
                      seen.screen = box.screen()->availableGeometry();
                  }),
              1);
    return seen;
}

// Every line of the label's own document within the label, as it was drawn, all of them within its height,
// every character on a line.
void ExpectShownWhole(const BoxSeen& seen, int i)
{
    const DrawnLabel& drawn = seen.drawn[i];
    ASSERT_TRUE(drawn.found) << "the label has no document";
    EXPECT_EQ(drawn.laidOutAt, seen.labelSize[i].width()) << "laid out at another width than the label's";
    EXPECT_LE(drawn.lines.widest, seen.labelSize[i].width() + 0.5)
        << "line " << drawn.lines.widestLine << " of " << drawn.lines.count << " runs past a label "
        << seen.labelSize[i].width() << " px wide";
    EXPECT_EQ(drawn.lines.characters, drawn.lines.inBlocks);
    EXPECT_GE(drawn.lines.count, 2);
    EXPECT_LE(drawn.height, seen.labelSize[i].height() + 1.0);
}

// The ellipsis that ends a cut text, as the label's document lays it out: on the last line, inside the label,
// and drawn there; and no more of the text would have fitted before it.
void ExpectTheEllipsisShown(const BoxSeen& seen, int i)
{
    const DrawnLabel& drawn = seen.drawn[i];
    ASSERT_TRUE(seen.shown[i].endsWith(QChar(0x2026)));
    ASSERT_TRUE(drawn.mark.found) << "the ellipsis is not on the last line";
    const QImage& picture = seen.picture[i];
    EXPECT_GE(drawn.mark.from, -0.5);
    EXPECT_LE(drawn.mark.to, picture.width() + 0.5)
        << "the ellipsis ends " << drawn.mark.to << " px into a label " << picture.width() << " px wide";
    // Its dots, drawn in the text's colour on the label's background.
    int inked = 0;
    for (int py = static_cast<int>(drawn.mark.top);
         py < std::min<qreal>(drawn.mark.top + drawn.mark.height, picture.height()); ++py)
        for (int px = std::max(0, static_cast<int>(drawn.mark.from));
             px < std::min<qreal>(drawn.mark.to, picture.width()); ++px)
            inked += qGray(picture.pixel(px, py)) < 160 ? 1 : 0;
    EXPECT_GE(inked, 3) << "no ellipsis drawn between " << drawn.mark.from << " and " << drawn.mark.to << " at "
                        << drawn.mark.top;
    EXPECT_EQ(drawn.moreFits, "");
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
        // Letters the font draws as one glyph (fi, ff, fl): a line cannot end between them.
        {"of ligatures", sentence.arg(QStringLiteral("profile").repeated(120)), QString()},
        {"of ligatures and underscores", sentence.arg(QStringLiteral("profile_office_flat").repeated(40)), QString()},
        // No-break spaces of every width, which Qt draws as characters and counts in a line's width.
        {"a run of no-break spaces", QStringLiteral("A") + QString(3000, QChar::Nbsp) + QStringLiteral("\r\nB"),
         QString()},
        {"a run of narrow no-break spaces", QStringLiteral("A") + QString(3000, QChar(0x202F)) + QStringLiteral("\r\nB"),
         QString()},
        {"a run of figure spaces", sentence.arg(QStringLiteral("A") + QString(2000, QChar(0x2007))), QString()},
        {"letters joined by word joiners", sentence.arg(QStringLiteral("ab\u2060").repeated(400)),
         QString()},
        // A name after the spaces that indent it, which stand on its first line.
        {"a name after eight spaces",
         QStringLiteral("Name:\n") + QString(8, QLatin1Char(' ')) + QStringLiteral("Spectra0").repeated(300) +
             QStringLiteral(".kvc"),
         QString()},
        // Narrower than the box may be, but not with the spaces before it, which Qt leaves out of the width it
        // gives a box for its widest word.
        {"an indented name narrower than any box", QStringLiteral("The file cannot be opened:\n") +
                                                       QString(8, QLatin1Char(' ')) + QString(95, QLatin1Char('_')) +
                                                       QStringLiteral(".kvc"),
         QString()},
        // Characters of no script of their own take the script of the letters beside them, and are drawn in the
        // font of that script, wider than the label's own.
        {"underscores before a Devanagari word",
         QStringLiteral("Name\n") + QString(250, QLatin1Char('_')) + QStringLiteral(" \u0915\u093F end"), QString()},
        {"a Bengali word, hyphens and digits",
         QStringLiteral("Name\n\u09AC\u09BE\u0982\u09B2\u09BE") + QString(150, QLatin1Char('-')) +
             QStringLiteral("2027").repeated(60),
         QString()},
        {"an Arabic word and underscores", QStringLiteral("\u0633\u0644\u0627\u0645") + QString(300, QLatin1Char('_')),
         QString()},
    };
    const ScreenSizes screens = TriedScreens({QSize(1024, 768), QSize(1366, 768), QSize(1600, 1000)});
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
            ExpectShownWhole(seen, broken);
        }
    }
    if (!screens.unavailable.empty())
        std::cout << "[   NOTE   ] not tried on the screens this platform cannot give:" << screens.unavailable << "\n";
}

// A message that fills most of a screen with short lines, then a line of "A" and `run`, then one more.
QString TallLinesThen(const QString& run)
{
    return QStringLiteral("x\r\n").repeated(45) + QStringLiteral("A") + run + QStringLiteral("\r\nB");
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
    QString letters; // a pasted record's name, refused with the name quoted
    for (int i = 0; letters.size() < 20000; ++i)
        letters += QChar(u'A' + i % 26);
    const QString quoted =
        QStringLiteral("The record \"%1\" cannot be pasted: it holds no spectral value.").arg(letters);
    const struct {
        const char* what;
        QString text;
        bool cut;
    } cases[] = {
        {"the Copy box", copyBox, false},
        {"ordinary words", words, true},
        {"one endless word", endless, true},
        {"a quoted name of 20,000 letters", quoted, true},
        {"a name of ligatures cut", QStringLiteral("profile_office_flat").repeated(1500), true},
        // A message whose last shown line is a run of no-break spaces wider than the box.
        {"lines ending in a run of no-break spaces", TallLinesThen(QString(20000, QChar::Nbsp)), true},
        {"lines ending in a run of narrow no-break spaces", TallLinesThen(QString(20000, QChar(0x202F))), true},
        {"lines ending in a run of figure spaces", TallLinesThen(QString(20000, QChar(0x2007))), true},
        {"lines ending in letters and word joiners", TallLinesThen(QStringLiteral("a\u2060\u2060").repeated(8000)),
         true},
        // Underscores drawn in the font of the Devanagari word before them, wider than the label's own.
        {"lines, a Devanagari word and underscores",
         QStringLiteral("x\r\n").repeated(40) + QStringLiteral("\u0924\u094D\u0930 ") +
             QString(3000, QLatin1Char('_')) + QStringLiteral("\r\nB"),
         true},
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
            // The box leaves room above and below it for a window manager's frame.
            EXPECT_LE(seen.height, seen.screen.height() - 64);
            EXPECT_TRUE(seen.screen.contains(seen.button));
            EXPECT_FALSE(seen.button.isEmpty());
            EXPECT_EQ(seen.width, WidestBoxOn(size.width()));
            EXPECT_EQ(seen.written[0], c.text);
            EXPECT_EQ(seen.shown[0].endsWith(QChar(0x2026)), c.cut);
            if (!c.cut)
                EXPECT_EQ(QString(seen.shown[0]).remove(QChar(0x200B)), c.text);
            else {
                EXPECT_TRUE(c.text.startsWith(QString(seen.shown[0]).remove(QChar(0x200B)).chopped(1)));
                ExpectShownWhole(seen, 0);
                ExpectTheEllipsisShown(seen, 0);
            }
        }
    }
}

// Boxes of random words of every kind the rule meets: letters a font draws as one (fi, ff, fl, ffi), no-break
// spaces of every width, word joiners, combining marks, characters beyond the 16-bit range, hyphens, spaces,
// line ends of each kind and Qt's frame marks; words of Devanagari, Bengali and Arabic, with runs of
// underscores, hyphens and digits beside their letters, which take those letters' script and font; names
// after leading spaces; in words of one character to some hundreds, in messages that fit and messages cut to
// the screen. Every line of every box lies inside its label as the label's own document lays it out, the
// ellipsis of a cut one whole and drawn, with nothing more that would have fitted before it, and what the box
// shows is what it was given (up to its ellipsis) but for the breaks the rule put in; the box reads back as
// given. The seed is fixed and each box's number said on failure.
TEST_F(PlainTextRule, RandomBoxesShowWholeAndReadBackAsGiven)
{
    const ScreenSizes screens = TriedScreens({QSize(1024, 768), QSize(1366, 768)});
    if (screens.sizes.empty())
        GTEST_SKIP() << "this platform's screen cannot be made" << screens.unavailable;
    // Characters of no script of their own, which words of every script hold.
    const QStringList common = {QStringLiteral("_"), QStringLiteral("-"), QStringLiteral("7"), QStringLiteral("___"),
                                QStringLiteral("------"), QStringLiteral("2027"), QStringLiteral("=")};
    const struct {
        const char* name;
        QStringList pieces;
    } scripts[] = {
        {"Latin",
         {QStringLiteral("a"), QStringLiteral("e"), QStringLiteral("o"), QStringLiteral("r"), QStringLiteral("t"),
          QStringLiteral("W"), QStringLiteral("_"), QStringLiteral("7"), QStringLiteral("fi"), QStringLiteral("ff"),
          QStringLiteral("fl"), QStringLiteral("ffi"), QStringLiteral("file"), QString(QChar::Nbsp),
          QString(QChar(0x202F)), QString(QChar(0x2007)), QString(QChar(0x2060)), QStringLiteral("e\u0301"),
          QStringLiteral("a\u0301\u0323"), QString::fromUcs4(U"\U0001D400"), QStringLiteral("-"),
          QStringLiteral(".")}},
        {"Devanagari",
         QStringList{QStringLiteral("\u0915\u093F"), QStringLiteral("\u0924\u094D\u0930"), QStringLiteral("\u0928"),
                     QStringLiteral("\u092E\u0938\u094D\u0924\u0947"), QStringLiteral("\u0915\u094D\u0937"),
                     QStringLiteral("\u0939\u093F\u0902")} +
             common},
        {"Bengali",
         QStringList{QStringLiteral("\u09AC\u09BE"), QStringLiteral("\u0982"), QStringLiteral("\u09B2\u09BE"),
                     QStringLiteral("\u0995\u09CD\u09B7"), QStringLiteral("\u09B0\u09CD\u09AE"),
                     QStringLiteral("\u09A8\u09BF")} +
             common},
        {"Arabic",
         QStringList{QStringLiteral("\u0633"), QStringLiteral("\u0644\u0627"), QStringLiteral("\u0645"),
                     QStringLiteral("\u0639\u0631\u0628\u064A"), QStringLiteral("\u0628\u0650"),
                     QStringLiteral("\u0641\u064A")} +
             common},
    };
    const QString between[] = {QStringLiteral(" "),    QStringLiteral(" "),  QStringLiteral(" "),
                               QStringLiteral("\r\n"), QStringLiteral("\r"), QStringLiteral("\n"),
                               QString(QChar(0xFDD0)), QString(QChar::LineSeparator), QStringLiteral("  "),
                               QStringLiteral("\n        "), QStringLiteral("\r\n    "),
                               QString(QChar::LineSeparator) + QLatin1Char(' ')};
    std::mt19937 random(20270101);
    const auto pick = [&random](int from, int to) { return std::uniform_int_distribution<int>(from, to)(random); };
    int box = 0;
    int byScript[std::size(scripts)] = {};
    int cutByScript[std::size(scripts)] = {};
    for (const QSize size : screens.sizes) {
        const test::ScreenOfSize screen(size);
        for (int i = 0; i < 30; ++i, ++box) {
            QString text;
            bool holds[std::size(scripts)] = {};
            const int length = pick(0, 2) == 0 ? pick(300, 1200) : pick(2000, 12000);
            while (text.size() < length) {
                // Mostly short words, some long ones, now and then one wider than any box; half of them Latin,
                // some a run of one character of no script, which takes the script of the words beside it.
                const int roll = pick(0, 9);
                const int word = roll < 6 ? pick(1, 12) : roll < 9 ? pick(13, 120) : pick(121, 600);
                const int kind = pick(0, 19);
                if (kind < 4) {
                    text += common[pick(0, 2)].repeated(word);
                } else {
                    const int script = kind < 12 ? 0 : pick(1, static_cast<int>(std::size(scripts)) - 1);
                    holds[script] = true;
                    const QStringList& pieces = scripts[script].pieces;
                    for (int k = 0; k < word; ++k)
                        text += pieces[pick(0, static_cast<int>(pieces.size()) - 1)];
                }
                text += between[pick(0, static_cast<int>(std::size(between)) - 1)];
            }
            SCOPED_TRACE("box " + std::to_string(box) + " of seed 20270101, " + std::to_string(size.width()) + " x " +
                         std::to_string(size.height()));
            const BoxSeen seen = ShowBox(text);
            EXPECT_EQ(seen.written[0], text);
            EXPECT_TRUE(seen.screen.contains(seen.frame));
            const QString shown = QString(seen.shown[0]).remove(QChar(0x200B));
            const bool cut = seen.shown[0].endsWith(QChar(0x2026)) && !text.endsWith(QChar(0x2026));
            if (cut) {
                EXPECT_TRUE(text.startsWith(shown.chopped(1)));
                ExpectTheEllipsisShown(seen, 0);
            } else
                EXPECT_EQ(shown, text);
            ExpectShownWhole(seen, 0);
            if (HasFailure())
                return;
            for (std::size_t s = 0; s < std::size(scripts); ++s) {
                byScript[s] += holds[s] ? 1 : 0;
                cutByScript[s] += holds[s] && cut ? 1 : 0;
            }
        }
    }
    std::cout << "[   NOTE   ] " << box << " boxes; holding words of each script (cut to the screen):";
    for (std::size_t s = 0; s < std::size(scripts); ++s)
        std::cout << " " << scripts[s].name << " " << byScript[s] << " (" << cutByScript[s] << ")";
    std::cout << "\n";
}

// However long the line at which a message too tall for the screen is cut, and whatever that line holds
// (no-break spaces of every width, word joiners alone or between letters, a mixture), fitting the box lays it
// out and measures it in proportion to the message: ten times the run costs about ten times as much, not a
// hundred, and no kind of run costs many times what the same length of letters costs.
TEST_F(PlainTextRule, TheCutOfATooTallMessageCostsInProportionToItsText)
{
    const ScreenSizes screens = TriedScreens({QSize(1024, 768)});
    if (screens.sizes.empty())
        GTEST_SKIP() << "this platform's screen cannot be made" << screens.unavailable;
    const test::ScreenOfSize screen(screens.sizes.front());
    struct Work {
        long long layouts = 0;
        long long characters = 0;
    };
    const auto fitting = [](const QString& run) {
        const BoxFitWork before = BoxFitWorkDone();
        const BoxSeen seen = ShowBox(TallLinesThen(run));
        const BoxFitWork after = BoxFitWorkDone();
        EXPECT_TRUE(seen.shown[0].endsWith(QChar(0x2026))) << "not cut";
        return Work{after.layouts - before.layouts, after.characters - before.characters};
    };
    const QString wj(QChar(0x2060));
    const struct {
        const char* what;
        QString unit; // ten characters
    } kinds[] = {
        {"letters", QStringLiteral("abcdefghij")},
        {"no-break spaces", QString(10, QChar::Nbsp)},
        {"narrow no-break spaces", QString(10, QChar(0x202F))},
        {"figure spaces", QString(10, QChar(0x2007))},
        {"word joiners", QString(10, QChar(0x2060))},
        {"letters between word joiners", (QStringLiteral("a") + wj).repeated(5)},
        {"a mixture", QStringLiteral("a") + QChar::Nbsp + wj + QChar(0x202F) + QStringLiteral("b") + QChar(0x2007) +
                          wj + wj + QChar::Nbsp + QStringLiteral("c")},
    };
    constexpr int kSmaller = 300; // units: 3,000 characters
    constexpr int kLarger = 3000; // 30,000
    const Work letters = fitting(kinds[0].unit.repeated(kLarger));
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.what);
        const Work smaller = fitting(kind.unit.repeated(kSmaller));
        const Work larger = fitting(kind.unit.repeated(kLarger));
        std::cout << "[   NOTE   ] " << kind.what << ": " << smaller.characters << " characters in " << smaller.layouts
                  << " layouts for 3,000; " << larger.characters << " in " << larger.layouts << " for 30,000\n";
        EXPECT_LE(larger.characters, 30 * smaller.characters);
        EXPECT_LE(larger.characters, 10 * letters.characters);
        EXPECT_LE(larger.layouts, 2 * letters.layouts + 20);
    }
}

// A name of letters and digits with no place to break a line, `size` characters long.
QString LongName(int size)
{
    QString name;
    for (int i = 0; name.size() < size; ++i)
        name += QStringLiteral("Spectra%1_").arg(i % 10);
    return name.left(size);
}

// The place a label's selection counts for a place in the text it shows: its document makes one position of
// a CR LF.
int PositionInLabel(const QString& shown, qsizetype at)
{
    return static_cast<int>(at - shown.left(at).count(QLatin1String("\r\n")));
}

// The place in the text a label shows of a place its selection counts.
qsizetype TextAt(const QString& shown, int position)
{
    qsizetype at = 0;
    for (int p = 0; p < position && at < shown.size(); ++p)
        at += QStringView(shown).mid(at, 2) == QLatin1String("\r\n") ? 2 : 1;
    return at;
}

// A text as a copy of a label's selection gives it when nothing was added to it for the screen: a no-break
// space as a space, each CR LF and lone CR as a line end.
QString AsALabelCopiesIt(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text.replace(QChar::Nbsp, QLatin1Char(' '));
}

// From the label's first character to its last, with the mouse.
void SelectAll(QLabel& label)
{
    const QRect inside = label.contentsRect();
    const int line = QFontMetrics(label.font()).lineSpacing();
    QTest::mousePress(&label, Qt::LeftButton, Qt::NoModifier, inside.topLeft() + QPoint(0, line / 2));
    QTest::mouseMove(&label, inside.center());
    QTest::mouseMove(&label, inside.bottomRight());
    QTest::mouseRelease(&label, Qt::LeftButton, Qt::NoModifier, inside.bottomRight());
    EXPECT_TRUE(label.hasSelectedText());
}

// What the clipboard holds after `copy` in a box of this text and informative text; `copy` is given the box
// and the label named (its text's or its informative text's).
std::string CopiedFromBox(const QString& text, const QString& informative, const char* labelName,
                          const std::function<void(QMessageBox&, QLabel&)>& copy)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText(QStringLiteral("before"));
    test::AnswerMessageBoxes(
        [&] {
            QMessageBox box(QMessageBox::Warning, QStringLiteral("Kelvandrite"), text, QMessageBox::Ok);
            box.setInformativeText(informative);
            box.exec();
        },
        [&](QMessageBox& box) {
            QLabel* label = test::MessageBoxLabel(box, labelName);
            ASSERT_NE(label, nullptr);
            copy(box, *label);
        });
    return clipboard->text().toStdString();
}

const auto kCtrlCOnTheBox = [](QMessageBox& box, QLabel&) { QTest::keyClick(&box, Qt::Key_C, Qt::ControlModifier); };
const auto kAllSelectedAndCtrlC = [](QMessageBox&, QLabel& label) {
    SelectAll(label);
    QTest::keyClick(&label, Qt::Key_C, Qt::ControlModifier);
};

// Edit > Copy's message names at most 20 specimens, and past the first no more than 1,000 bytes of names; the
// first is named whole however long, and the rest are counted.
TEST_F(PlainTextRule, TheCopyBoxNamesTwentyAtMostAndTheFirstWhole)
{
    const auto named = [](int count, std::size_t size) {
        std::vector<CopyLeftOut> leftOut;
        for (int i = 0; i < count; ++i) {
            std::string name = std::to_string(i);
            name.resize(size, static_cast<char>('a' + i % 26));
            leftOut.push_back({name, true});
        }
        return leftOut;
    };
    const auto listed = [](const std::vector<CopyLeftOut>& leftOut, std::size_t count, std::size_t more) {
        std::string text(kCopyLeftOutWithoutValues);
        for (std::size_t i = 0; i < count; ++i) {
            if (i > 0)
                text.append(", ");
            text.append(leftOut[i].name);
        }
        if (more > 0)
            text.append(" and ").append(std::to_string(more)).append(" more");
        return text.append(".");
    };
    const struct {
        const char* what;
        std::vector<CopyLeftOut> leftOut;
        std::size_t named;
    } cases[] = {
        {"20 short names", named(20, 5), 20},
        {"21 short names", named(21, 5), 20},
        {"40 short names", named(40, 5), 20},
        {"names that reach 1,000 bytes", named(5, 250), 4},
        {"names one byte past 1,000", named(5, 251), 3},
        {"a first name of 1,500 bytes", named(3, 1500), 1},
        {"one name of 1,500 bytes", named(1, 1500), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CopyLeftOutMessage(c.leftOut, false), listed(c.leftOut, c.named, c.leftOut.size() - c.named));
    }
}

// What a box's text is copied as: Ctrl+C with nothing selected, the whole message; a selection made with the
// mouse over the whole label and copied with Ctrl+C, the label's text as it was written, whatever line ends it
// holds (CR LF, a lone CR, several, line and paragraph separators), before a long name the rule broke or in a
// text it left alone, a zero-width space of its own kept; and, of a message cut to the screen, the whole text
// past its ellipsis.
TEST_F(PlainTextRule, WhatIsCopiedFromABoxIsTheTextAsWritten)
{
    QString name = LongName(600);
    name.insert(300, QChar(0x200B));
    const QString refusal = QStringLiteral("The file %1.cgats cannot be opened.").arg(name);
    const QString informative = QStringLiteral("It ends inside a data block.");
    const struct {
        const char* what;
        QString text;
        QString informative;
        const char* selected; // the label whose text is selected whole
    } cases[] = {
        {"a long name", refusal, informative, "qt_msgbox_label"},
        {"after a CR LF", QStringLiteral("Line one\r\n") + refusal, informative, "qt_msgbox_label"},
        {"after a lone CR", QStringLiteral("Line one\r") + refusal, informative, "qt_msgbox_label"},
        {"after several CR LFs", QStringLiteral("a\r\nb\r\n\r\nc\r\n") + refusal, informative, "qt_msgbox_label"},
        {"in the informative text after a CR LF", QStringLiteral("The file cannot be opened."),
         QStringLiteral("It ends\r\ninside a data block: ") + refusal, "qt_msgbox_informativelabel"},
        {"cut to the screen after CR LFs", QStringLiteral("a\r\nb\r\n") + QString(20000, QLatin1Char('y')), QString(),
         "qt_msgbox_label"},
        // Texts the rule shows as they are: Qt's own copy would give each line end as an LF.
        {"short, after a CR LF", QStringLiteral("Line one\r\nshort.kvc: An error was encountered reading the file"),
         informative, "qt_msgbox_label"},
        {"short, after a lone CR", QStringLiteral("Line one\rshort.kvc: An error was encountered reading the file"),
         informative, "qt_msgbox_label"},
        {"short, with line and paragraph separators",
         QStringLiteral("Line one") + QChar::LineSeparator + QStringLiteral("two") + QChar::ParagraphSeparator +
             QStringLiteral("short.kvc"),
         informative, "qt_msgbox_label"},
        {"a line separator in a long name", QString(refusal).insert(200, QChar::LineSeparator), informative,
         "qt_msgbox_label"},
        {"short, with a lone line separator", QStringLiteral("Line one") + QChar::LineSeparator + QStringLiteral("two"),
         QString(), "qt_msgbox_label"},
        // The marks Qt's text document keeps for a frame's start and end, which a Linux file name may hold: the
        // document ends a paragraph at each.
        {"a frame mark before a long name", QStringLiteral("Line") + QChar(0xFDD0) + refusal, informative,
         "qt_msgbox_label"},
        {"short, with frame marks",
         QStringLiteral("Line") + QChar(0xFDD0) + QStringLiteral("one.kvc") + QChar(0xFDD1) + QStringLiteral("x"),
         informative, "qt_msgbox_label"},
        {"a frame mark before a text cut to the screen", QStringLiteral("Line") + QChar(0xFDD0) + QString(20000, 'a'),
         QString(), "qt_msgbox_label"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString message = c.informative.isEmpty() ? c.text : c.text + QLatin1Char('\n') + c.informative;
        EXPECT_EQ(CopiedFromBox(c.text, c.informative, c.selected, kCtrlCOnTheBox), message.toStdString());
        const QString& whole = std::string_view(c.selected) == "qt_msgbox_label" ? c.text : c.informative;
        EXPECT_EQ(CopiedFromBox(c.text, c.informative, c.selected, kAllSelectedAndCtrlC), whole.toStdString());
    }
}

// A selection that starts or ends on a place where the rule broke a long name, or one character either side
// of it, after CR LFs that the label counts as one place each, gives the characters selected and no other:
// those of the name, a no-break space in it as the space that a label's copy gives. A selection of the
// ellipsis of a message cut to the screen, alone or with the characters before it, gives the rest of the
// message as written.
TEST_F(PlainTextRule, ASelectionOnTheRulesBreaksAndTheEllipsisCopiesWhatItHolds)
{
    QString name = LongName(600);
    name.insert(150, QChar::Nbsp);
    const QString text = QStringLiteral("a\r\nb\r\n\r\nThe file %1.cgats cannot be opened.").arg(name);
    struct Span {
        qsizetype from, to; // places in the shown text
    };
    std::vector<std::string> copied, expected;
    const auto each = [&](const QString& given, const std::function<std::vector<Span>(const QString&)>& spansOf,
                          const std::function<QString(const QString&, Span)>& expect) {
        // One box for each selection, its span found in what the box shows; the box after the last tells that
        // there are no more.
        for (std::size_t i = 0;; ++i) {
            bool done = false;
            const auto select = [&](QMessageBox&, QLabel& label) {
                const QString shown = label.text();
                const std::vector<Span> all = spansOf(shown);
                ASSERT_FALSE(all.empty()) << "nothing to select";
                if (i >= all.size()) {
                    done = true;
                    return;
                }
                const Span span = all[i];
                const int from = PositionInLabel(shown, span.from);
                label.setSelection(from, PositionInLabel(shown, span.to) - from);
                ASSERT_TRUE(label.hasSelectedText());
                QTest::keyClick(&label, Qt::Key_C, Qt::ControlModifier);
                expected.push_back(expect(shown, span).toStdString());
            };
            const std::string got = CopiedFromBox(given, QString(), "qt_msgbox_label", select);
            if (done || HasFailure())
                return;
            copied.push_back(got);
        }
    };
    // Around each break of the rule, the first few of them.
    each(
        text,
        [](const QString& shown) {
            std::vector<Span> around;
            for (qsizetype at = shown.indexOf(QChar(0x200B)); at >= 0 && around.size() < 24;
                 at = shown.indexOf(QChar(0x200B), at + 1))
                for (const Span span : {Span{at - 3, at}, Span{at - 3, at + 1}, Span{at, at + 10},
                                        Span{at + 1, at + 11}, Span{at - 1, at + 9}, Span{at, at + 1}})
                    around.push_back(span);
            const qsizetype space = shown.indexOf(QChar::Nbsp);
            EXPECT_GE(space, 0);
            around.push_back({space - 2, space + 2});
            return around;
        },
        [](const QString& shown, Span span) {
            return AsALabelCopiesIt(shown.mid(span.from, span.to - span.from).remove(QChar(0x200B)));
        });
    ASSERT_EQ(copied.size(), expected.size());
    EXPECT_GE(copied.size(), 12u) << "the name was given no breaks";
    for (std::size_t i = 0; i < copied.size(); ++i)
        EXPECT_EQ(copied[i], expected[i]) << "selection " << i;

    // The ellipsis alone, and the last characters shown with it.
    copied.clear();
    expected.clear();
    const QString cut = QStringLiteral("a\r\nb\r\n") + QString(20000, QLatin1Char('y')) + QStringLiteral("z.");
    each(
        cut,
        [](const QString& shown) {
            const qsizetype mark = shown.size() - 1;
            EXPECT_EQ(shown[mark], QChar(0x2026));
            return std::vector<Span>{{mark, mark + 1}, {mark - 5, mark + 1}};
        },
        [&](const QString& shown, Span span) {
            const QString before = shown.left(span.from).remove(QChar(0x200B));
            EXPECT_TRUE(cut.startsWith(before));
            return cut.mid(before.size());
        });
    ASSERT_EQ(copied.size(), 2u);
    for (std::size_t i = 0; i < copied.size(); ++i)
        EXPECT_EQ(copied[i], expected[i]) << "selection " << i;
}

// A selection made with the mouse that ends where a line ended by a CR LF ends, or starts there, holds the CR LF
// whole or not at all: dragged over the first line to past its end, the first line alone; dragged from past its
// end into the next, the CR LF as written and the letters selected. So with a lone CR and in a text the rule
// broke.
TEST_F(PlainTextRule, ASelectionThatEndsOrStartsAtALineEndHoldsItWhole)
{
    const QString tail = QStringLiteral("two.kvc: An error was encountered reading the file");
    const struct {
        const char* what;
        QString text;
        QString end; // the first line's end as written
    } cases[] = {
        {"a CR LF in a short text", QStringLiteral("Line one\r\n") + tail, QStringLiteral("\r\n")},
        {"a lone CR in a short text", QStringLiteral("Line one\r") + tail, QStringLiteral("\r")},
        {"a CR LF before a long name", QStringLiteral("Line one\r\n") + LongName(600), QStringLiteral("\r\n")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto drag = [](QLabel& label, QPoint from, QPoint to) {
            QTest::mousePress(&label, Qt::LeftButton, Qt::NoModifier, from);
            QTest::mouseMove(&label, (from + to) / 2);
            QTest::mouseMove(&label, to);
            QTest::mouseRelease(&label, Qt::LeftButton, Qt::NoModifier, to);
            ASSERT_TRUE(label.hasSelectedText());
            QTest::keyClick(&label, Qt::Key_C, Qt::ControlModifier);
        };
        // On the first line, from before its first letter to the label's right edge.
        const std::string firstLine = CopiedFromBox(c.text, QString(), "qt_msgbox_label", [&](QMessageBox&, QLabel& l) {
            const QRect inside = l.contentsRect();
            const int line = QFontMetrics(l.font()).lineSpacing();
            drag(l, QPoint(inside.left(), inside.top() + line / 2), QPoint(inside.right(), inside.top() + line / 2));
        });
        EXPECT_EQ(firstLine, "Line one");
        // From the first line's right edge to the fourth letter of the second line.
        const std::string across = CopiedFromBox(c.text, QString(), "qt_msgbox_label", [&](QMessageBox&, QLabel& l) {
            const QRect inside = l.contentsRect();
            const QFontMetrics metrics(l.font());
            const int line = metrics.lineSpacing();
            const int x = inside.left() + metrics.horizontalAdvance(c.text.mid(c.text.indexOf(c.end) + c.end.size(), 3));
            drag(l, QPoint(inside.right(), inside.top() + line / 2), QPoint(x, inside.top() + line + line / 2));
        });
        const qsizetype second = c.text.indexOf(c.end) + c.end.size();
        EXPECT_EQ(across, (c.end + c.text.mid(second, 3)).toStdString());
    }
}

// A box whose text the rule left as it was, ordinary words over several lines and a line end: a selection over
// several of its lines, made with the mouse and copied with Ctrl+C, is the text selected, as a label copies it.
TEST_F(PlainTextRule, ASelectionOverSeveralLinesOfABoxTheRuleLeftAloneIsCopied)
{
    QString text = QStringLiteral("The file cannot be imported.\n");
    for (int i = 0; i < 8; ++i)
        text += QStringLiteral("A data record holds fewer fields than NUMBER_OF_FIELDS (line %1). ").arg(i + 10);
    QString shown;
    qsizetype from = -1, length = 0;
    const std::string copied = CopiedFromBox(text, QString(), "qt_msgbox_label", [&](QMessageBox&, QLabel& label) {
        shown = label.text();
        const QRect inside = label.contentsRect();
        const int line = QFontMetrics(label.font()).lineSpacing();
        const QPoint start(inside.left() + inside.width() / 3, inside.top() + line / 2);
        const QPoint end(inside.left() + inside.width() / 2, inside.top() + 3 * line + line / 2);
        QTest::mousePress(&label, Qt::LeftButton, Qt::NoModifier, start);
        QTest::mouseMove(&label, (start + end) / 2);
        QTest::mouseMove(&label, end);
        QTest::mouseRelease(&label, Qt::LeftButton, Qt::NoModifier, end);
        from = label.selectionStart();
        length = label.selectedText().size();
        QTest::keyClick(&label, Qt::Key_C, Qt::ControlModifier);
    });
    ASSERT_EQ(shown, text) << "the rule changed a text of ordinary words";
    ASSERT_GT(from, 0);
    EXPECT_GT(length, 100) << "the selection is not over several lines";
    const qsizetype at = TextAt(text, static_cast<int>(from));
    const QString expected = AsALabelCopiesIt(text.mid(at, TextAt(text, static_cast<int>(from + length)) - at));
    EXPECT_EQ(copied, expected.toStdString());
}

// A box shown again reads back the text it shows then: given a new text, the new one; given the same, the same,
// its breaks made once. A text given while it stands is read back as given.
TEST_F(PlainTextRule, ABoxShownAgainReadsBackWhatItShowsThen)
{
    const QString first = QStringLiteral("The file %1.cgats cannot be opened.").arg(LongName(400));
    const QString second = QStringLiteral("The file %1.txt cannot be imported.").arg(LongName(500));
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Kelvandrite"), first, QMessageBox::Ok);
    struct Seen {
        QString written, shown;
        std::string copied;
    };
    std::vector<Seen> seen;
    const auto showAndRead = [&] {
        test::AnswerMessageBoxes([&] { box.exec(); },
                                 [&](QMessageBox& shown) {
                                     QLabel* label = test::MessageBoxLabel(shown, "qt_msgbox_label");
                                     ASSERT_NE(label, nullptr);
                                     QGuiApplication::clipboard()->setText(QStringLiteral("before"));
                                     kAllSelectedAndCtrlC(shown, *label);
                                     seen.push_back({WrittenText(shown), label->text(),
                                                     QGuiApplication::clipboard()->text().toStdString()});
                                     // A text given while the box stands is read back as given.
                                     const QString standing = WrittenText(shown);
                                     shown.setText(QStringLiteral("Changed while it stands."));
                                     EXPECT_EQ(WrittenText(shown), QStringLiteral("Changed while it stands."));
                                     shown.setText(standing);
                                 });
    };
    showAndRead();
    showAndRead();
    box.setText(second);
    showAndRead();
    ASSERT_EQ(seen.size(), 3u);
    const QString expected[] = {first, first, second};
    for (std::size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen[i].written, expected[i]);
        EXPECT_EQ(seen[i].copied, expected[i].toStdString());
        EXPECT_NE(seen[i].shown, expected[i]) << "no breaks";
        EXPECT_EQ(QString(seen[i].shown).remove(QChar(0x200B)), expected[i]);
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
