// Every label shows its text as it is written: labels, message boxes (made by the static functions and by
// hand), tool tips; a message box shows its text in a view whose own layout wraps every word within the box,
// in any script, as written; what is copied from a box is what was written; a buddy label's mnemonic still
// moves the focus.
#include "collection/MessageView.h"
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
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QToolTip>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QWidget>

#include <QtGui/private/qtextengine_p.h>

#include <gtest/gtest.h>
#include <unicode/ubrk.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iostream>
#include <random>
#include <string>
#include <vector>

namespace kv {
namespace {

// Text that Qt's own guess (Qt::AutoText) takes for markup.
const QString kMarkup = QStringLiteral("<b>x</b>");

// Whether each place of a text (0 to its size) ends a character a reader sees (an extended grapheme cluster), by
// ICU's rules: Qt's own finder takes every code unit for an end after Thai or Indic letters.
std::vector<bool> GraphemeEndsOf(QStringView text)
{
    std::vector<bool> ends(static_cast<std::size_t>(text.size()) + 1, false);
    ends.front() = ends.back() = true;
    UErrorCode status = U_ZERO_ERROR;
    UBreakIterator* iterator =
        ubrk_open(UBRK_CHARACTER, "", text.utf16(), static_cast<int32_t>(text.size()), &status);
    EXPECT_TRUE(U_SUCCESS(status)) << u_errorName(status);
    if (!U_SUCCESS(status))
        return ends;
    for (int32_t at = ubrk_first(iterator); at != UBRK_DONE; at = ubrk_next(iterator))
        ends[static_cast<std::size_t>(at)] = true;
    ubrk_close(iterator);
    return ends;
}

// The first place after `at` that ends a character, by those ends.
qsizetype NextEnd(const std::vector<bool>& ends, qsizetype at)
{
    do
        ++at;
    while (at + 1 < static_cast<qsizetype>(ends.size()) && !ends[static_cast<std::size_t>(at)]);
    return at;
}

// Qt's layout shapes a paragraph in items of at most this many characters.
constexpr qsizetype kQtItem = 4096;

// Where a laid-out paragraph's layout may end a line, by its own reckoning (Qt's private attributes: the breaks
// of the whole text, Korean at spaces only, then Thai's by its dictionary item by item), 0 to its size.
std::vector<bool> LayoutBreaksOf(const QTextLayout& layout)
{
    const QCharAttributes* attributes = layout.engine()->attributes();
    const qsizetype size = attributes ? layout.engine()->layoutData->string.size() : 0;
    std::vector<bool> breaks(static_cast<std::size_t>(size) + 1, false);
    breaks.back() = true;
    for (qsizetype at = 0; attributes && at < size; ++at)
        breaks[static_cast<std::size_t>(at)] = attributes[at].lineBreak;
    return breaks;
}

// Whether the layout's item at this place is Thai: Qt finds no break at a Thai item's start, so a seam in a
// Thai run can stand at no break at all.
bool InAThaiItem(const QTextLayout& layout, qsizetype at)
{
    QTextEngine* engine = layout.engine();
    engine->itemize();
    const int item = engine->findItem(static_cast<int>(at));
    return item >= 0 && engine->layoutData->items.at(item).analysis.script == QChar::Script_Thai;
}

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

// The view in which a box shows its text (kMessageViewName) or its informative text; null when it has none.
MessageView* ViewOf(const QMessageBox& box, const char* name = kMessageViewName)
{
    auto* view = box.findChild<MessageView*>(QLatin1String(name));
    return view && view->isVisible() ? view : nullptr;
}

// A text as Qt's document holds it: each line end (a CR LF being one) and each of Qt's frame marks a
// paragraph's end; a line separator stays within its paragraph.
QString AsParagraphs(QString text)
{
    text.replace(QLatin1String("\r\n"), QString(QChar::ParagraphSeparator));
    for (QChar& c : text)
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QChar(0xFDD0) || c == QChar(0xFDD1))
            c = QChar::ParagraphSeparator;
    return text;
}

// What a view drew: its document's lines against the width of its viewport.
struct DrawnView {
    bool found = false;
    QString message;  // the message it holds, as written
    QString document; // its document's text
    qsizetype shown = 0; // how much of the message it shows
    int viewportWidth = 0;
    int viewportHeight = 0;
    qreal documentHeight = 0;
    qreal widest = 0;     // the widest line that holds more than one grapheme
    int widestLine = 0;   // its number, from 1
    int lines = 0;
    bool scrollsDown = false; // its text is taller than the view
    bool scrollBarShown = false;
    int scrolledTo = 0;
    QFont font;
    QRect geometry; // on the screen
    std::vector<std::string> faults; // a seam between its pieces or a line end where none may stand
    std::vector<qsizetype> seams;    // where its pieces end, in the document
};

// Where the document's character format changes within a paragraph (the view's pieces), from its start.
std::vector<qsizetype> SeamsIn(const QTextBlock& block)
{
    std::vector<qsizetype> seams;
    QTextCharFormat before;
    bool first = true;
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (!first && fragment.charFormat() != before)
            seams.push_back(fragment.position() - block.position());
        before = fragment.charFormat();
        first = false;
    }
    return seams;
}

// A paragraph's pieces: none in one of at most Qt's item; each ends at a character's end, where the view's
// layout may end a line if its last quarter holds a place where a seam could stand at one (by the layout's
// own breaks: in a Thai item none can), never before a combining mark, and is at most an item long unless one
// character is longer. Lines end at characters' ends, and no surrogate stands alone.
void CheckPiecesAndLines(const QTextBlock& block, std::vector<std::string>& faults)
{
    const QString text = block.text();
    const std::vector<bool> ends = GraphemeEndsOf(text);
    const std::vector<qsizetype> seams = SeamsIn(block);
    const auto fault = [&](const std::string& what, qsizetype at) {
        if (faults.size() < 8)
            faults.push_back("paragraph of " + std::to_string(text.size()) + " at " +
                             std::to_string(block.position()) + ": " + what + " at " + std::to_string(at) + " (\"" +
                             text.mid(std::max<qsizetype>(0, at - 3), 6).toStdString() + "\")");
    };
    if (text.size() <= kQtItem && !seams.empty())
        fault("a seam in a paragraph Qt shapes whole", seams.front());
    const QTextLayout* layout = block.layout();
    const std::vector<bool> lineBreaks = layout ? LayoutBreaksOf(*layout) : ends;
    if (lineBreaks.size() != ends.size()) {
        fault("a layout of another text", 0);
        return;
    }
    const auto mayBreak = [&](qsizetype at) {
        return lineBreaks[static_cast<std::size_t>(at)] && ends[static_cast<std::size_t>(at)] &&
               !InAThaiItem(*layout, at);
    };
    qsizetype from = 0;
    for (std::size_t i = 0; i <= seams.size(); ++i) {
        const qsizetype end = i < seams.size() ? seams[i] : text.size();
        if (!ends[static_cast<std::size_t>(end)])
            fault("a seam inside a character", end);
        if (end < text.size() && QChar::isMark(text.at(end).unicode()))
            fault("a seam before a combining mark", end);
        if (end - from > kQtItem && NextEnd(ends, from + kQtItem - 1) < end)
            fault("a piece longer than Qt's item", end);
        // Inside a run of Thai letters the seam breaks no line, and the breaks about it are found on each
        // piece alone: they must be those of the text laid out alone, with no seam, and the seam none of them.
        if (i < seams.size() && layout && end > 0 && QChar::script(text.at(end - 1).unicode()) == QChar::Script_Thai &&
            QChar::script(text.at(end).unicode()) == QChar::Script_Thai) {
            constexpr qsizetype kAbout = 96;
            const qsizetype windowStart = std::max<qsizetype>(0, end - kAbout);
            const QTextLayout alone(text.mid(windowStart, 2 * kAbout), layout->font());
            const std::vector<bool> textBreaks = LayoutBreaksOf(alone);
            for (qsizetype at = end - kAbout / 2; at < std::min(text.size(), end + kAbout / 2); ++at)
                if (textBreaks[static_cast<std::size_t>(at - windowStart)] != lineBreaks[static_cast<std::size_t>(at)] &&
                    (at != end || textBreaks[static_cast<std::size_t>(at - windowStart)])) {
                    fault(textBreaks[static_cast<std::size_t>(at - windowStart)]
                              ? "a break of the text that the seam at " + std::to_string(end) + " takes away"
                              : "a break the text has not, by the seam at " + std::to_string(end),
                          at);
                    break;
                }
        }
        if (i < seams.size() && layout && !mayBreak(end) && !InAThaiItem(*layout, end)) {
            for (qsizetype at = from + kQtItem * 3 / 4; at <= std::min(text.size() - 1, from + kQtItem); ++at)
                if (mayBreak(at)) {
                    fault("a seam where the layout breaks no line, where its piece holds a place it does", end);
                    break;
                }
        }
        from = end;
    }
    for (int i = 0; layout && i + 1 < layout->lineCount(); ++i) {
        const QTextLine line = layout->lineAt(i);
        const qsizetype end = line.textStart() + line.textLength();
        if (!ends[static_cast<std::size_t>(end)])
            fault("a line's end inside a character", end);
    }
    for (qsizetype at = 0; at < text.size(); ++at)
        if ((text[at].isHighSurrogate() && (at + 1 == text.size() || !text[at + 1].isLowSurrogate())) ||
            (text[at].isLowSurrogate() && (at == 0 || !text[at - 1].isHighSurrogate())))
            fault("a surrogate alone", at);
}
DrawnView DrawnIn(MessageView* view)
{
    DrawnView drawn;
    if (!view)
        return drawn;
    drawn.found = true;
    drawn.message = view->message();
    drawn.shown = view->shownLength();
    QTextDocument* document = view->document();
    drawn.document = document->toRawText();
    drawn.viewportWidth = view->viewport()->width();
    drawn.viewportHeight = view->viewport()->height();
    drawn.documentHeight = document->size().height();
    drawn.font = view->font();
    drawn.geometry = QRect(view->mapToGlobal(QPoint(0, 0)), view->size());
    drawn.scrollsDown = view->verticalScrollBar()->maximum() > 0;
    drawn.scrolledTo = view->verticalScrollBar()->value();
    drawn.scrollBarShown = view->verticalScrollBar()->isVisible() || view->horizontalScrollBar()->isVisible();
    EXPECT_EQ(document->textWidth(), drawn.viewportWidth) << "laid out at another width than its viewport's";
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        CheckPiecesAndLines(block, drawn.faults);
        for (const qsizetype seam : SeamsIn(block))
            drawn.seams.push_back(block.position() + seam);
        const QTextLayout* layout = block.layout();
        for (int i = 0; layout && i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            ++drawn.lines;
            // The spaces a line ends in stand past its width.
            QString drawnText = block.text().mid(line.textStart(), line.textLength());
            while (drawnText.endsWith(QLatin1Char(' ')))
                drawnText.chop(1);
            // One place Qt's layout cannot break: its own characters' ends are where it may end a line (a Tamil
            // virama chain is one to Qt, many to ICU).
            QTextBoundaryFinder qtGraphemes(QTextBoundaryFinder::Grapheme, drawnText);
            qtGraphemes.toNextBoundary();
            const bool one = qtGraphemes.toNextBoundary() < 0;
            if (!one && line.naturalTextWidth() > drawn.widest) {
                drawn.widest = line.naturalTextWidth();
                drawn.widestLine = drawn.lines;
            }
        }
    }
    return drawn;
}

// What a box showed while it stood.
struct BoxSeen {
    DrawnView view[2]; // its text's and its informative text's
    QRect frame;       // the box's frame, on the screen
    int width = 0;     // the box's own width and height, within its frame
    int height = 0;
    QRect button; // its OK button, on the screen
    QRect screen; // the screen's free area
    std::string copied; // what Ctrl+C on the box with nothing selected copied
};

// `also` is done last, while the box stands.
BoxSeen ShowBox(const QString& text, const QString& informative = QString(),
                const std::function<void(QMessageBox&)>& also = {})
{
    BoxSeen seen;
    QClipboard* clipboard = QGuiApplication::clipboard();
    EXPECT_EQ(test::AnswerMessageBoxes(
                  [&] {
                      QMessageBox box(QMessageBox::Warning, QStringLiteral("Kelvandrite"), text, QMessageBox::Ok);
                      box.setInformativeText(informative);
                      box.exec();
                  },
                  [&](QMessageBox& box) {
                      seen.view[0] = DrawnIn(ViewOf(box));
                      seen.view[1] = DrawnIn(ViewOf(box, kInformativeViewName));
                      seen.frame = box.frameGeometry();
                      seen.width = box.width();
                      seen.height = box.height();
                      if (QAbstractButton* ok = box.button(QMessageBox::Ok))
                          seen.button = QRect(ok->mapToGlobal(QPoint(0, 0)), ok->size());
                      seen.screen = box.screen()->availableGeometry();
                      clipboard->setText(QStringLiteral("before"));
                      QTest::keyClick(&box, Qt::Key_C, Qt::ControlModifier);
                      seen.copied = clipboard->text().toStdString();
                      if (also)
                          also(box);
                  }),
              1);
    return seen;
}

// How much of a message a box shows: all of it, or its first characters to the last grapheme's end within the
// most a box shows, the graphemes read over the whole message (a CR LF kept whole).
qsizetype ShownOf(const QString& message)
{
    if (message.size() <= kMostCharactersShown)
        return message.size();
    const std::vector<bool> ends = GraphemeEndsOf(message);
    qsizetype end = kMostCharactersShown;
    while (!ends[static_cast<std::size_t>(end)])
        --end;
    return end;
}

// What a view's document holds for a message: the part it shows as written (each line end a paragraph's end),
// then "…" where that is not all of it.
QString DocumentOf(const QString& message)
{
    const qsizetype shown = ShownOf(message);
    return AsParagraphs(message.left(shown)) + (shown < message.size() ? QStringLiteral("\u2026") : QString());
}

// Where two texts first differ, and a few characters of each there, for a failure's message.
std::string FirstDifference(const QString& got, const QString& wanted)
{
    qsizetype at = 0;
    while (at < got.size() && at < wanted.size() && got[at] == wanted[at])
        ++at;
    return "at " + std::to_string(at) + " of " + std::to_string(got.size()) + " (wanted " +
           std::to_string(wanted.size()) + "): \"" + got.mid(at, 12).toStdString() + "\" where \"" +
           wanted.mid(at, 12).toStdString() + "\"";
}

// A view holds its message as written, its document the message (or as much as it shows, to a grapheme's end,
// and "…"), every line of more than one grapheme within its viewport.
void ExpectShownAsWritten(const BoxSeen& seen, int i, const QString& message)
{
    const DrawnView& drawn = seen.view[i];
    ASSERT_TRUE(drawn.found) << "no view shows the text";
    EXPECT_TRUE(drawn.message == message) << "the view does not hold the message";
    EXPECT_EQ(drawn.shown, ShownOf(message)) << "not shown to the last grapheme's end a box holds";
    const QString wanted = DocumentOf(message);
    EXPECT_TRUE(drawn.document == wanted) << "the view shows " << FirstDifference(drawn.document, wanted);
    EXPECT_EQ(drawn.scrolledTo, 0) << "not shown from its start";
    EXPECT_LE(drawn.widest, drawn.viewportWidth + 0.5)
        << "line " << drawn.widestLine << " of " << drawn.lines << " runs past a viewport " << drawn.viewportWidth
        << " px wide";
    EXPECT_TRUE(seen.screen.contains(drawn.geometry));
    EXPECT_TRUE(drawn.faults.empty()) << drawn.faults.size() << " faults, the first " << drawn.faults.front();
}

// The box and its OK button on the screen, with room above and below for a window manager's frame; Ctrl+C with
// nothing selected copied the whole message.
void ExpectOnTheScreen(const BoxSeen& seen, const QString& text, const QString& informative)
{
    EXPECT_TRUE(seen.screen.contains(seen.frame)) << seen.frame.width() << " x " << seen.frame.height();
    EXPECT_LE(seen.height, seen.screen.height() - 64);
    EXPECT_FALSE(seen.button.isEmpty());
    EXPECT_TRUE(seen.screen.contains(seen.button));
    const QString message = informative.isEmpty() ? text : text + QLatin1Char('\n') + informative;
    EXPECT_TRUE(seen.copied == message.toStdString()) << "Ctrl+C did not copy the message as written";
}

TEST_F(PlainTextRule, MessageBoxesShowTheirTextAndInformativeTextAsWritten)
{
    const QString informative = QStringLiteral("<i>a</i>.cgats");
    struct Seen {
        Qt::TextFormat box = Qt::AutoText;
        QString text, informativeText, shown, shownInformative;
    };
    const auto read = [](Seen& seen) {
        return [&seen](QMessageBox& box) {
            seen.box = box.textFormat();
            seen.text = box.text();
            seen.informativeText = box.informativeText();
            if (MessageView* view = ViewOf(box))
                seen.shown = view->document()->toRawText();
            if (MessageView* view = ViewOf(box, kInformativeViewName))
                seen.shownInformative = view->document()->toRawText();
        };
    };

    Seen fromStatic;
    const auto information = [] { QMessageBox::information(nullptr, QStringLiteral("Kelvandrite"), kMarkup); };
    EXPECT_EQ(test::AnswerMessageBoxes(information, read(fromStatic)), 1);
    EXPECT_EQ(fromStatic.box, Qt::PlainText);
    EXPECT_EQ(fromStatic.text, kMarkup);
    EXPECT_EQ(fromStatic.shown, kMarkup);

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
    EXPECT_EQ(byHand.text, kMarkup);
    EXPECT_EQ(byHand.informativeText, informative);
    EXPECT_EQ(byHand.shown, kMarkup);
    EXPECT_EQ(byHand.shownInformative, informative);
}

// A short message looks as Qt's label would show it: as wide as the label would be, in its font, on the box's
// own background, with no frame and no scroll bar; a longer one wraps within the screen.
TEST_F(PlainTextRule, AShortMessageLooksAsItsLabelWould)
{
    const QString line = QStringLiteral("short.kvc: An error was encountered.");
    QString longer = QStringLiteral("%1: Unable to process the file because a data record holds fewer fields "
                                    "than NUMBER_OF_FIELDS.")
                         .arg(QStringLiteral("<i>a</i>.cgats"));
    longer += QLatin1Char(' ') + longer + QLatin1Char(' ') + longer;
    struct Look {
        int viewWidth = 0, lines = 0, labelWidth = 0;
        QFont font, labelFont;
        bool frame = true, filled = true, scrollBar = true;
        QRgb corner = 0, background = 0;
        QRect frameOnScreen, screen;
    };
    const auto look = [](const QString& text) {
        Look seen;
        test::AnswerMessageBoxes([&] { QMessageBox::information(nullptr, QStringLiteral("Kelvandrite"), text); },
                                 [&](QMessageBox& box) {
                                     MessageView* view = ViewOf(box);
                                     ASSERT_NE(view, nullptr);
                                     QLabel* label = test::MessageBoxLabel(box, "qt_msgbox_label");
                                     ASSERT_NE(label, nullptr);
                                     QLabel probe(text);
                                     probe.setFont(label->font());
                                     seen.labelWidth = probe.sizeHint().width();
                                     seen.labelFont = label->font();
                                     seen.viewWidth = view->width();
                                     seen.lines = DrawnIn(view).lines;
                                     seen.font = view->font();
                                     seen.frame = view->frameShape() != QFrame::NoFrame;
                                     seen.filled = view->viewport()->autoFillBackground();
                                     seen.scrollBar = DrawnIn(view).scrollBarShown;
                                     const QImage picture = box.grab().toImage();
                                     const QPoint corner = view->mapTo(&box, QPoint(view->width() - 2, 1));
                                     seen.corner = picture.pixel(corner);
                                     seen.background = picture.pixel(2, 2);
                                     seen.frameOnScreen = box.frameGeometry();
                                     seen.screen = box.screen()->availableGeometry();
                                 });
        return seen;
    };
    const Look one = look(line);
    EXPECT_EQ(one.lines, 1);
    EXPECT_EQ(one.viewWidth, one.labelWidth) << "not as wide as the label";
    EXPECT_EQ(one.font, one.labelFont);
    EXPECT_FALSE(one.frame);
    EXPECT_FALSE(one.filled);
    EXPECT_FALSE(one.scrollBar);
    EXPECT_EQ(one.corner, one.background) << "not on the box's background";

    const Look wrapped = look(longer);
    EXPECT_GE(wrapped.lines, 3);
    EXPECT_FALSE(wrapped.scrollBar);
    EXPECT_TRUE(wrapped.screen.contains(wrapped.frameOnScreen));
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

// A name of letters and digits with no place to break a line, `size` characters long.
QString LongName(int size)
{
    QString name;
    for (int i = 0; name.size() < size; ++i)
        name += QStringLiteral("Spectra%1_").arg(i % 10);
    return name.left(size);
}

// A message that fills most of a screen with short lines, then a line of "A" and `run`, then one more.
QString TallLinesThen(const QString& run)
{
    return QStringLiteral("x\r\n").repeated(45) + QStringLiteral("A") + run + QStringLiteral("\r\nB");
}

QString Repeated(const QString& piece, int times)
{
    return piece.repeated(times);
}

// Words too wide for any box and messages too tall for any screen, of every kind that has been met: file names
// with no space or hyphen, combining marks, characters beyond the 16-bit range, ligatures, no-break spaces of
// every width, word joiners, names after the spaces that indent them, characters of no script of their own
// beside words of a script that Qt draws in another font (Devanagari, Bengali, Arabic, Thai), emoji and flag
// pairs after a Thai word, graphemes that Qt counts as one run (Tamil and Devanagari virama pairs). In the
// box's text or its informative text, at 1024 x 768, 1366 x 768 and 1600 x 1000: every line of the view within
// its viewport, the view holding the message as written, the box and its OK button on the screen, a text too
// tall for it scrolling within the box, a word too wide for any box making the box as wide as it may be, and
// Ctrl+C copying the message as written.
TEST_F(PlainTextRule, EveryMessageShowsWithinItsBoxAndTheBoxOnTheScreen)
{
    QString name;
    for (int i = 0; name.size() < 204; ++i)
        name += QStringLiteral("Spectra%1_").arg(i % 10);
    name = name.left(204) + QStringLiteral(".txt");
    ASSERT_EQ(name.size(), 208);
    QString marked; // each letter with two combining marks
    QString beyond; // mathematical letters, each two code units
    for (int i = 0; i < 600; ++i) {
        marked += QChar(u'a' + i % 26) + QString(QChar(0x0301)) + QChar(0x0323);
        beyond += QString::fromUcs4(std::u32string(1, U'\U0001D400' + static_cast<char32_t>(i % 26)).c_str());
    }
    const QString sentence =
        QStringLiteral("Unable to process the file %1: files of the X format cannot be imported yet.");
    const QString thai = QStringLiteral("\u0E20\u0E32\u0E29\u0E32\u0E44\u0E17\u0E22");
    const QString emoji = QString::fromUcs4(U"\U0001F600");
    const QString flag = QString::fromUcs4(U"\U0001F1E9\U0001F1EA");
    QString fileName; // 2,404 characters on a line of its own
    for (int i = 0; fileName.size() < 2400; ++i)
        fileName += QStringLiteral("Spectra%1_").arg(i % 10);
    fileName = fileName.left(2400) + QStringLiteral(".kvc");
    QString copyBox;
    {
        std::vector<CopyLeftOut> leftOut;
        for (int i = 0; i < 25; ++i) {
            std::string n = std::to_string(100 + i);
            n.resize(300, static_cast<char>('a' + i));
            leftOut.push_back({n, true});
        }
        copyBox = QString::fromStdString(CopyLeftOutMessage(leftOut, false));
    }
    QString words;
    for (int i = 0; i < 600; ++i)
        words += QStringLiteral("A data record holds fewer fields than NUMBER_OF_FIELDS (%1). ").arg(i);
    const struct {
        const char* what;
        QString text;
        QString informative;
        bool wide; // a word too wide for any box: the box as wide as it may be (else as Qt sizes it)
    } cases[] = {
        {"a name in the text", sentence.arg(name), QString(), true},
        {"a name in the informative text", QStringLiteral("The file cannot be imported."), sentence.arg(name), true},
        {"of combining marks", sentence.arg(marked), QString(), true},
        {"beyond the 16-bit range", sentence.arg(beyond), QString(), true},
        {"holding a zero-width space of its own", sentence.arg(name + name.left(100) + QChar(0x200B) + name.mid(100)),
         QString(), true},
        {"of ligatures", sentence.arg(Repeated(QStringLiteral("profile"), 120)), QString(), true},
        {"of ligatures and underscores", sentence.arg(Repeated(QStringLiteral("profile_office_flat"), 40)), QString(),
         true},
        {"a run of no-break spaces", QStringLiteral("A") + QString(3000, QChar::Nbsp) + QStringLiteral("\r\nB"),
         QString(), true},
        {"a run of narrow no-break spaces", QStringLiteral("A") + QString(3000, QChar(0x202F)) + QStringLiteral("\r\nB"),
         QString(), true},
        {"a run of figure spaces", sentence.arg(QStringLiteral("A") + QString(2000, QChar(0x2007))), QString(), true},
        {"letters joined by word joiners", sentence.arg(Repeated(QStringLiteral("ab\u2060"), 400)), QString(), true},
        {"a name after eight spaces",
         QStringLiteral("Name:\n") + QString(8, QLatin1Char(' ')) + Repeated(QStringLiteral("Spectra0"), 300) +
             QStringLiteral(".kvc"),
         QString(), true},
        {"an indented name narrower than any box",
         QStringLiteral("The file cannot be opened:\n") + QString(8, QLatin1Char(' ')) + QString(95, QLatin1Char('_')) +
             QStringLiteral(".kvc"),
         QString(), false},
        {"underscores before a Devanagari word",
         QStringLiteral("Name\n") + QString(250, QLatin1Char('_')) + QStringLiteral(" \u0915\u093F end"), QString(), true},
        {"a Bengali word, hyphens and digits",
         QStringLiteral("Name\n\u09AC\u09BE\u0982\u09B2\u09BE") + QString(150, QLatin1Char('-')) +
             Repeated(QStringLiteral("2027"), 60),
         QString(), true},
        {"an Arabic word and underscores", QStringLiteral("\u0633\u0644\u0627\u0645") + QString(300, QLatin1Char('_')),
         QString(), true},
        {"a Thai word, 160 emoji, then a long name",
         thai + Repeated(emoji, 160) + QStringLiteral("\n") + fileName, QString(), true},
        {"a Thai word, 500 hyphens, then a long name", thai + QString(500, QLatin1Char('-')) + QStringLiteral("\n") +
                                                           fileName,
         QString(), true},
        {"a Thai word and runs of emoji, stars, flags, hyphens and dots",
         thai + Repeated(emoji, 120) + thai + Repeated(QStringLiteral("\u2605"), 200) + thai + Repeated(flag, 100) +
             thai + QString(400, QLatin1Char('-')) + thai + QString(400, QLatin1Char('.')),
         QString(), true},
        {"lines, digits and a Devanagari word",
         Repeated(QStringLiteral("x\n"), 40) + Repeated(QStringLiteral("2027"), 1500) + QStringLiteral(" \u0915\u093F end"),
         QString(), true},
        {"lines, digits and a Bengali word",
         Repeated(QStringLiteral("x\n"), 40) + Repeated(QStringLiteral("2027"), 1500) + QStringLiteral(" \u09AC\u09BE end"),
         QString(), true},
        {"lines, sevens and a Devanagari word",
         Repeated(QStringLiteral("x\n"), 40) + QString(6000, QLatin1Char('7')) + QStringLiteral(" \u0915\u093F end"),
         QString(), true},
        {"Tamil virama pairs", Repeated(QStringLiteral("\u0BB4\u0BCD"), 400), QString(), true},
        {"Devanagari virama pairs", Repeated(QStringLiteral("\u0915\u094D"), 400), QString(), true},
        // Too tall for any screen.
        {"the Copy box", copyBox, QString(), true},
        {"ordinary words", words, QString(), false},
        {"one endless word", QString(20000, QLatin1Char('x')), QString(), true},
        {"a name of ligatures", Repeated(QStringLiteral("profile_office_flat"), 1500), QString(), true},
        {"lines ending in a run of no-break spaces", TallLinesThen(QString(20000, QChar::Nbsp)), QString(), true},
        {"lines ending in a run of narrow no-break spaces", TallLinesThen(QString(20000, QChar(0x202F))), QString(),
         true},
        {"lines ending in a run of figure spaces", TallLinesThen(QString(20000, QChar(0x2007))), QString(), true},
        {"lines ending in letters and word joiners", TallLinesThen(Repeated(QStringLiteral("a\u2060\u2060"), 8000)),
         QString(), true},
        {"lines, a Devanagari word and underscores",
         Repeated(QStringLiteral("x\r\n"), 40) + QStringLiteral("\u0924\u094D\u0930 ") + QString(3000, QLatin1Char('_')) +
             QStringLiteral("\r\nB"),
         QString(), true},
        {"a tall text and a tall informative text", words, words, false},
        {"a frame mark before a tall text", QStringLiteral("Line") + QChar(0xFDD0) + QString(20000, 'a'), QString(),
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
            const BoxSeen seen = ShowBox(c.text, c.informative);
            ExpectOnTheScreen(seen, c.text, c.informative);
            ExpectShownAsWritten(seen, 0, c.text);
            if (!c.informative.isEmpty())
                ExpectShownAsWritten(seen, 1, c.informative);
            if (c.wide) {
                EXPECT_EQ(seen.width, WidestBoxOn(size.width()));
            }
            // A text taller than its view scrolls within the box, by a bar beside it.
            for (const DrawnView& view : seen.view)
                if (view.found && view.documentHeight > view.viewportHeight + 0.5) {
                    EXPECT_TRUE(view.scrollsDown && view.scrollBarShown)
                        << "a text of " << view.documentHeight << " px in a view of " << view.viewportHeight;
                }
        }
    }
    if (!screens.unavailable.empty())
        std::cout << "[   NOTE   ] not tried on the screens this platform cannot give:" << screens.unavailable << "\n";
}

// Boxes of random words of every kind the view meets: letters a font draws as one (fi, ff, fl, ffi), no-break
// spaces of every width, word joiners, combining marks, characters beyond the 16-bit range, hyphens, spaces,
// line ends of each kind and Qt's frame marks; words of Devanagari, Bengali, Arabic, Thai, Tamil, Chinese and
// emoji, with runs of underscores, hyphens and digits beside their letters, which take those letters' script
// and font; names after leading spaces; in words of one character to some hundreds, in messages that fit and
// messages too tall for the screen. Every line of every box lies within its view, the view holds the message
// as written, the box stands on the screen, and Ctrl+C copies the message as written. The seed is fixed and
// each box's number said on failure.
TEST_F(PlainTextRule, RandomBoxesShowWithinTheirViewAndCopyAsWritten)
{
    const ScreenSizes screens = TriedScreens({QSize(1024, 768), QSize(1366, 768)});
    if (screens.sizes.empty())
        GTEST_SKIP() << "this platform's screen cannot be made" << screens.unavailable;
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
        {"Thai",
         QStringList{QStringLiteral("\u0E20\u0E32\u0E29\u0E32"), QStringLiteral("\u0E44\u0E17\u0E22"),
                     QStringLiteral("\u0E01\u0E34\u0E19"), QStringLiteral("\u0E19\u0E49\u0E33"),
                     QStringLiteral("\u0E2A\u0E35"), QStringLiteral("\u0E41\u0E2A\u0E07")} +
             common},
        {"Tamil",
         QStringList{QStringLiteral("\u0BA4\u0BAE\u0BBF"), QStringLiteral("\u0BB4\u0BCD"), QStringLiteral("\u0B95"),
                     QStringLiteral("\u0BA8\u0BBF\u0BB1"), QStringLiteral("\u0B95\u0BCD\u0BB7"),
                     QStringLiteral("\u0BAE\u0BCD")} +
             common},
        {"Chinese",
         QStringList{QStringLiteral("\u5149"), QStringLiteral("\u8C31"), QStringLiteral("\u989C\u8272"),
                     QStringLiteral("\u6587\u4EF6"), QStringLiteral("\u3002"), QStringLiteral("\uFF0C")} +
             common},
        {"emoji",
         QStringList{QString::fromUcs4(U"\U0001F600"), QString::fromUcs4(U"\U0001F1E9\U0001F1EA"),
                     QStringLiteral("\u2605"), QString::fromUcs4(U"\U0001F469\u200D\U0001F52C"),
                     QString::fromUcs4(U"\U0001F44D\U0001F3FD"), QStringLiteral("\u2764\uFE0F")} +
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
    int tallByScript[std::size(scripts)] = {};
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
            ExpectOnTheScreen(seen, text, QString());
            ExpectShownAsWritten(seen, 0, text);
            if (HasFailure())
                return;
            const bool tall = seen.view[0].scrollsDown;
            for (std::size_t s = 0; s < std::size(scripts); ++s) {
                byScript[s] += holds[s] ? 1 : 0;
                tallByScript[s] += holds[s] && tall ? 1 : 0;
            }
        }
    }
    std::cout << "[   NOTE   ] " << box << " boxes; holding words of each script (taller than the screen):";
    for (std::size_t s = 0; s < std::size(scripts); ++s)
        std::cout << " " << scripts[s].name << " " << byScript[s] << " (" << tallByScript[s] << ")";
    std::cout << "\n";
}

// How a view laid its text out and what it scrolls.
struct LinesSeen {
    int viewportWidth = 0;
    std::vector<std::string> shortLines; // lines that end inside the run and have room for its next grapheme
    int runLines = 0;                    // lines that end inside the run
    int unbroken = 0;                    // paragraphs that are the line named, each laid out in one line
    int broken = 0;                      // and in more
    bool barDown = false, barAcross = false;
    int downMost = 0, acrossMost = 0; // how far each bar scrolls
    int widerThanView = 0;            // how far the widest line runs past the viewport
};
LinesSeen LinesIn(MessageView& view, const QString& run, const QString& line)
{
    LinesSeen seen;
    seen.viewportWidth = view.viewport()->width();
    const QFontMetricsF metrics(view.font());
    // Qt lays out what is out of sight later, at the width the view has then.
    view.document()->documentLayout()->documentSize();
    for (QTextBlock block = view.document()->begin(); block.isValid(); block = block.next()) {
        const QString text = block.text();
        const QTextLayout* layout = block.layout();
        if (!line.isEmpty() && text == line)
            ++(layout->lineCount() == 1 ? seen.unbroken : seen.broken);
        const qsizetype runStart = run.isEmpty() ? -1 : text.indexOf(run);
        if (runStart < 0)
            continue;
        const std::vector<bool> ends = GraphemeEndsOf(text);
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine drawn = layout->lineAt(i);
            const qsizetype end = drawn.textStart() + drawn.textLength();
            if (end <= runStart || end >= runStart + run.size())
                continue;
            ++seen.runLines;
            const qsizetype next = NextEnd(ends, end);
            const qreal nextWidth = metrics.horizontalAdvance(text.mid(end, next - end));
            if (drawn.naturalTextWidth() + nextWidth < seen.viewportWidth - 0.5)
                seen.shortLines.push_back("line " + std::to_string(i + 1) + ": " +
                                          std::to_string(drawn.naturalTextWidth()) + " px and " +
                                          std::to_string(nextWidth) + " px of " + std::to_string(seen.viewportWidth));
        }
    }
    seen.barDown = view.verticalScrollBar()->isVisible();
    seen.barAcross = view.horizontalScrollBar()->isVisible();
    seen.downMost = view.verticalScrollBar()->maximum();
    seen.acrossMost = view.horizontalScrollBar()->maximum();
    seen.widerThanView =
        static_cast<int>(std::ceil(view.document()->size().width())) - seen.viewportWidth;
    return seen;
}

// The lines of a view of words that are not as one text's: a line as wide as its text measured alone, and
// full (its next word would pass the view's width).
std::vector<std::string> LinesNotAsOneText(MessageView& view)
{
    std::vector<std::string> faults;
    const int width = view.viewport()->width();
    // A text's width alone. Qt 6.4 and 6.8 each count one pixel more for some lines of a paragraph than its
    // text's width (6.4 for the last, 6.8 for the others): a line within a pixel of it is as one text's.
    const QFontMetricsF metrics(view.font());
    const auto alone = [&](const QString& text) { return metrics.horizontalAdvance(text); };
    constexpr qreal kQtsPixel = 1.05;
    view.document()->documentLayout()->documentSize();
    const auto trimmed = [](QString text) {
        while (text.endsWith(QLatin1Char(' ')))
            text.chop(1);
        return text;
    };
    for (QTextBlock block = view.document()->begin(); block.isValid(); block = block.next()) {
        const QString text = block.text();
        const QTextLayout* layout = block.layout();
        for (int i = 0; i < layout->lineCount() && faults.size() < 8; ++i) {
            if (i + 1 == layout->lineCount())
                break;
            const QTextLine line = layout->lineAt(i);
            const QString drawn = text.mid(line.textStart(), line.textLength());
            const qreal drawnAlone = alone(trimmed(drawn));
            const std::string where = "line " + std::to_string(i + 1) + " of " + std::to_string(layout->lineCount());
            if (std::abs(line.naturalTextWidth() - drawnAlone) > kQtsPixel)
                faults.push_back(where + ": " + std::to_string(line.naturalTextWidth()) + " px, alone " +
                                 std::to_string(drawnAlone));
            const qsizetype end = line.textStart() + line.textLength();
            qsizetype wordEnd = text.indexOf(QLatin1Char(' '), end);
            if (wordEnd < 0)
                wordEnd = text.size();
            const qreal withNext = alone(trimmed(drawn + text.mid(end, wordEnd - end)));
            if (withNext <= width - kQtsPixel)
                faults.push_back(where + ": not full, " + std::to_string(withNext) + " px with its next word, of " +
                                 std::to_string(width));
        }
    }
    return faults;
}

// The lines about each seam of a view (the one that holds the last character before it, and the lines either
// side), but for a paragraph's last: each full, as every other line the layout makes is, its text with the
// next part of the text (to the next place where the text laid out alone, with no seam, may break a line)
// passing the view's width, within a pixel. A seam where the layout lost a break that the text has leaves a
// line before it short.
std::vector<std::string> LinesAboutSeamsNotFull(MessageView& view, std::vector<std::string>* widths = nullptr)
{
    std::vector<std::string> faults;
    const int width = view.viewport()->width();
    const QFontMetricsF metrics(view.font());
    constexpr qreal kQtsPixel = 1.05;
    constexpr qsizetype kAhead = 600; // more than any line of the view holds
    view.document()->documentLayout()->documentSize();
    for (QTextBlock block = view.document()->begin(); block.isValid(); block = block.next()) {
        const QString text = block.text();
        const QTextLayout* layout = block.layout();
        const auto fullness = [&](int i) {
            const QTextLine line = layout->lineAt(i);
            const qsizetype start = line.textStart();
            const qsizetype end = start + line.textLength();
            const QString ahead = text.mid(start, end - start + kAhead);
            const QTextLayout alone(ahead, view.font());
            const std::vector<bool> breaks = LayoutBreaksOf(alone);
            qsizetype next = end - start + 1;
            while (next < ahead.size() && !breaks[static_cast<std::size_t>(next)])
                ++next;
            QString withNext = ahead.left(next);
            while (withNext.endsWith(QLatin1Char(' ')))
                withNext.chop(1);
            return metrics.horizontalAdvance(withNext);
        };
        for (const qsizetype seam : SeamsIn(block)) {
            int i = 0;
            while (i + 1 < layout->lineCount() && layout->lineAt(i + 1).textStart() < seam)
                ++i;
            std::string lines;
            for (int j = std::max(0, i - 1); j <= std::min(i + 1, layout->lineCount() - 2); ++j) {
                const qreal drawn = layout->lineAt(j).naturalTextWidth();
                lines += (lines.empty() ? "" : ", ") + std::to_string(static_cast<int>(std::round(drawn))) +
                         (j == i ? " (across it)" : "");
                const qreal full = fullness(j);
                if (full <= width - kQtsPixel && faults.size() < 8)
                    faults.push_back("line " + std::to_string(j + 1) + " about the seam at " +
                                     std::to_string(block.position() + seam) + ": " + std::to_string(drawn) +
                                     " px, not full: " + std::to_string(full) + " px with its next part, of " +
                                     std::to_string(width));
            }
            if (widths)
                widths->push_back("lines about the seam at " + std::to_string(block.position() + seam) + ": " +
                                  lines + " px");
        }
    }
    return faults;
}

// Four graphemes that each stand in one place whatever the line: a flag, a chain of emoji joined into one, a run
// of Hangul leading consonants, and a run of the lines of a box.
QString Flags(int count)
{
    return QString::fromUcs4(U"\U0001F1E9\U0001F1EA").repeated(count);
}
QString JoinedEmoji(int count)
{
    return (QString::fromUcs4(U"\U0001F469") + QChar(0x200D)).repeated(count - 1) + QString::fromUcs4(U"\U0001F469");
}

// A box fills its lines and scrolls only where the screen cannot hold its text, at 1024 x 768 and 1366 x 768:
// inside a long run every line but the run's last is full (it and the run's next grapheme pass the view's
// width); a text that fits at the box's width does not scroll, and one that scrolls has its bar beside lines
// as wide as without it, none of them broken by the bar; a text scrolls for its own height, never for its
// informative text's; a paragraph between Qt's narrow and wide boxes wraps in Qt's narrow box; a grapheme wider
// than the view has a bar across to reach it, below the last line; a message shown in part ends at a
// grapheme's end, whatever the grapheme, then "…", and every copy holds the message as written.
// The document's positions from..to selected in the view and copied with Ctrl+C: what the clipboard holds.
std::string CopiedWithCtrlC(MessageView& view, int from, int to)
{
    QTextCursor cursor(view.document());
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    view.setTextCursor(cursor);
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    QTest::keyClick(view.viewport(), Qt::Key_C, Qt::ControlModifier);
    return QGuiApplication::clipboard()->text().toStdString();
}

TEST_F(PlainTextRule, ABoxFillsItsLinesAndScrollsOnlyWhatTheScreenCannotHold)
{
    enum Scroll { kNo, kYes, kEither };
    constexpr int kNarrowBox = 500; // Qt's width for a box whose text wraps, on both screens
    QString hex;
    for (int i = 0; i < 600; ++i)
        hex += QChar(u"0123456789ABCDEF"[(i * 7 + 3) % 16]);
    const QString farbe = QStringLiteral("Farbe") + (QString(QChar::Nbsp) + QStringLiteral("Farbe")).repeated(499);
    const QString paragraph = QStringLiteral("The file chart 7.cgats holds no specimen of the type that the window "
                                             "shows: reflective, transmissive or emissive.");
    // A quoted line that the view of Qt's narrow box holds whole, though not beside a scroll bar. Qt gives the
    // text of a box of one width more or less of it from one version to the next (427 px of 500 on Qt 6.4,
    // 411 on 6.8), so the line is made to the width this Qt gives.
    QString quoted = QStringLiteral("Messung 0001 Labor Nord Farbe Blau Serie A-17 Probe 2027 xyz1 abc");
    {
        const BoxSeen narrow = ShowBox(paragraph);
        const int width = narrow.view[0].viewportWidth;
        const int bar = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        const QFontMetricsF metrics(narrow.view[0].font);
        while (metrics.horizontalAdvance(quoted) > width - 2 || quoted.endsWith(QLatin1Char(' ')))
            quoted.chop(1);
        while (metrics.horizontalAdvance(quoted + QLatin1Char('c')) <= width - 2)
            quoted += QLatin1Char('c');
        ASSERT_GT(metrics.horizontalAdvance(quoted), width - bar) << "the quoted line fits beside a scroll bar";
    }
    const QString refusal = QStringLiteral("Nothing was pasted: record 1 (\"%1\") of the clipboard text is not a "
                                           "readable specimen, since its field 2 (\"x\") is not a number.");
    QStringList lines;
    for (int i = 0; i < 30; ++i)
        lines << quoted;
    const QString longLine = QStringLiteral("line of a long message");
    const QString name = LongName(20000);
    const QString devanagari = QStringLiteral("\u092E\u093E\u092A\u0928_").repeated(63) +
                               QStringLiteral("\u0928\u0938\u0942\u091A\u0940\r\nLast line.");
    const QString words = Repeated(QStringLiteral("A data record holds fewer fields than NUMBER_OF_FIELDS. "), 600);
    const QString before = Repeated(QStringLiteral("abc "), 2475); // 9,900 characters
    const QString thai = QStringLiteral("\u0E20\u0E32\u0E29\u0E32\u0E44\u0E17\u0E22"); // 7 characters
    const QString hindi = QStringLiteral("\u0939\u093F\u0928\u094D\u0926\u0940 "); // 7 characters
    const QString family = QString::fromUcs4(U"\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466");
    // Devanagari words joined by "_", with no place to break a line, `size` characters long.
    const auto devanagariRun = [](int size) { return QStringLiteral("\u092E\u093E\u092A\u0928_").repeated(size / 5 + 1).left(size); };
    // Arabic words and spaces, `size` characters long (ending in a word); the word "rectangles" across 2,048.
    const QString rectangles = QStringLiteral("\u0645\u0633\u062A\u0637\u064A\u0644\u0627\u062A");
    const auto arabic = [&](int size, bool across) {
        const QString words[] = {QStringLiteral("\u0627\u0644\u0623\u0644\u0648\u0627\u0646"), rectangles,
                                 QStringLiteral("\u0627\u0644\u0642\u064A\u0627\u0633"),
                                 QStringLiteral("\u0627\u0644\u0639\u064A\u0646\u0629"), QStringLiteral("\u0645\u0644\u0641"),
                                 QStringLiteral("\u0627\u0644\u0637\u064A\u0641")};
        QString text;
        int next = 0;
        const auto addWords = [&](qsizetype until) {
            while (text.size() < until)
                text += words[next++ % 6] + QLatin1Char(' ');
        };
        if (across) {
            addWords(2030);
            text += QString(2044 - text.size(), QLatin1Char(' ')) + rectangles + QLatin1Char(' ');
        }
        addWords(size);
        text.truncate(size);
        while (text.endsWith(QLatin1Char(' ')))
            text.chop(1);
        return text;
    };
    const QString emoji = QString::fromUcs4(U"\U0001F600");
    // A black flag and the tag characters of England's: one character of 14 code units.
    const QString tagFlag = QString::fromUcs4(U"\U0001F3F4\U000E0067\U000E0062\U000E0065\U000E006E\U000E0067\U000E007F");
    const QString korean = Repeated(QStringLiteral("\uC2A4\uD399\uD2B8\uB7FC \uD30C\uC77C\uC744 \uC77D\uC744 "
                                                   "\uC218 \uC5C6\uC2B5\uB2C8\uB2E4. \uCE21\uC815\uAC12\uC774 "
                                                   "\uBE44\uC5B4 \uC788\uC2B5\uB2C8\uB2E4. "),
                                    300).left(9000).trimmed();
    // With no space: the layout breaks after a hyphen, never between syllables.
    const QString koreanHyphens = Repeated(QStringLiteral("\uC2A4\uD399\uD2B8\uB7FC-\uD30C\uC77C\uC744-\uC77D\uC744-"
                                                          "\uC218-\uC5C6\uC2B5\uB2C8\uB2E4-"),
                                           300).left(6000);
    // Words up to 4,094, a space and an acute accent over it at 4,094 and 4,095, then more words: Unicode allows
    // a break between the space and its mark, the layout none.
    const QString spaceThenMark = Repeated(QStringLiteral("abcdefg "), 511) + QStringLiteral("abcdef \u0301xyz ") +
                                  Repeated(QStringLiteral("abcdefg "), 200).trimmed();
    const QString arabic3000 = arabic(3000, true);
    // Names of `sizes` characters in turn, a space after each, `size` characters in all: at each seam the last
    // 64 characters or more of the piece fall inside one name, whose start is a break within its last 1,024.
    const auto namesOf = [](std::initializer_list<int> sizes, int size) {
        QString text;
        for (int i = 0; text.size() < size; ++i)
            text += LongName(*(sizes.begin() + i % static_cast<int>(sizes.size()))) + QLatin1Char(' ');
        return text.left(size).trimmed();
    };
    // Mathematical capitals, each two code units, a run of `count` of them: no place to break a line in it.
    const auto capitals = [](int count) {
        QString run;
        for (int i = 0; i < count; ++i)
            run += QString::fromUcs4(std::u32string(1, U'\U0001D400' + static_cast<char32_t>(i % 26)).c_str());
        return run;
    };
    EXPECT_EQ(arabic3000.mid(2044, rectangles.size()), rectangles) << "the Arabic word does not cross 2,048";
    const struct {
        const char* what;
        QString text;
        QString informative{};
        QString run{};     // its lines full
        QString line{};    // paragraphs of the text that are each shown in one line
        int lines = 0;     // at least so many of them
        Scroll down = kEither, informativeDown = kEither;
        bool wideGrapheme = false; // a grapheme wider than the view: a bar across, the last line above it
        int boxWidth = 0;          // the box's width (-1: the widest it may be on the screen)
        qsizetype shown = -1;      // how much of the text is shown
        QString selected{};        // selected in the view, copied as itself
        bool asOneText = false;    // its words: every line as wide as its text alone, and full
        bool fullBeforeSeams = false;   // the lines about each seam full
        std::vector<qsizetype> seams{}; // where the pieces end, where given
        QString unscrolledAs{};    // a text whose box is as wide as this one's would be without a bar
        QString unscrolledInformative{};
    } cases[] = {
        {.what = "600 hex digits in a preferences error",
         .text = QStringLiteral("The preferences file could not be read; the program starts with its own settings.\n"
                                "/home/colour/.config/Kelvandrite/") +
                 hex + QStringLiteral(".ini"),
         .run = hex,
         .down = kNo,
         .boxWidth = -1},
        {.what = "3,000 W",
         .text = QStringLiteral("The name ") + QString(3000, QLatin1Char('W')) + QStringLiteral(" is too long."),
         .run = QString(3000, QLatin1Char('W')),
         .down = kNo,
         .boxWidth = -1},
        {.what = "500 Farbe joined by no-break spaces", .text = refusal.arg(farbe), .run = farbe, .boxWidth = -1},
        {.what = "30 quoted lines",
         .text = refusal.arg(lines.join(QLatin1Char('\n'))),
         .line = quoted,
         .lines = 28,
         .down = kNo,
         .boxWidth = kNarrowBox},
        {.what = "line of a long message x 3,000",
         .text = (longLine + QLatin1Char('\n')).repeated(3000),
         .line = longLine,
         .lines = 400,
         .down = kYes},
        {.what = "a name of 20,000 characters",
         .text = QStringLiteral("The file ") + name +
                 QStringLiteral(".kvc cannot be opened: it is not a collection file."),
         .run = name.left(9000),
         .down = kYes,
         .boxWidth = -1},
        {.what = "a CR LF after Devanagari",
         .text = devanagari,
         .line = QStringLiteral("Last line."),
         .lines = 1,
         .down = kNo,
         .selected = QStringLiteral("Last")},
        {.what = "5,000 flags", .text = QStringLiteral("xy") + Flags(5000), .down = kYes, .shown = 9998},
        {.what = "emoji joined into one grapheme across the cut",
         .text = before + JoinedEmoji(150) + QStringLiteral(" end"),
         .down = kYes,
         .shown = 9900},
        {.what = "Hangul leading consonants across the cut",
         .text = before + QString(300, QChar(0x1100)) + QStringLiteral(" end"),
         .down = kYes,
         .shown = 9900},
        {.what = "a grapheme wider than the view",
         .text = QStringLiteral("The name ") + JoinedEmoji(200) + QStringLiteral(" cannot be used."),
         .down = kNo,
         .wideGrapheme = true,
         .boxWidth = -1},
        {.what = "a grapheme wider than the view in a tall text",
         .text = QStringLiteral("The name ") + JoinedEmoji(200) + QLatin1Char(' ') + words,
         .down = kYes,
         .wideGrapheme = true},
        {.what = "a short text and a tall informative text",
         .text = QStringLiteral("The file cannot be imported."),
         .informative = words,
         .down = kNo,
         .informativeDown = kYes},
        {.what = "a short text and a short informative text",
         .text = QStringLiteral("The file cannot be imported."),
         .informative = QStringLiteral("It ends inside a data block."),
         .down = kNo,
         .informativeDown = kNo},
        {.what = "a paragraph wider than Qt's narrow box", .text = paragraph, .down = kNo, .boxWidth = kNarrowBox},
        {.what = "Thai, then 600 flags", .text = thai + QStringLiteral("  ") + Flags(600), .run = Flags(600)},
        {.what = "Thai, then 3,000 flags", .text = thai + Flags(3000), .down = kYes, .shown = 9999},
        {.what = "Devanagari, then 6,000 emoji",
         .text = hindi + QString::fromUcs4(U"\U0001F600").repeated(6000),
         .down = kYes,
         .shown = 9999},
        {.what = "Thai, four spaces, then 300 families", .text = thai + QStringLiteral("    ") + family.repeated(300)},
        {.what = "3,000 characters, an Arabic word across 2,048", .text = arabic3000, .asOneText = true},
        {.what = "9,000 characters of Arabic words", .text = arabic(9000, false), .asOneText = true},
        {.what = "a CR LF after Devanagari where Qt's item ends",
         .text = devanagariRun(4095) + QStringLiteral("\r\nLast line.\r\n") + devanagariRun(5000),
         .line = QStringLiteral("Last line."),
         .lines = 1,
         .selected = QStringLiteral("Last")},
        {.what = "a CR LF across the cut", .text = devanagariRun(9999) + QStringLiteral("\r\nend"), .shown = 9999},
        {.what = "6,000 emoji", .text = emoji.repeated(6000), .shown = 10000},
        {.what = "3,000 flags", .text = Flags(3000), .shown = 10000},
        {.what = "10,000 letters, then an emoji", .text = QString(10000, QLatin1Char('a')) + emoji, .shown = 10000},
        {.what = "tag flags, one ending at the cut",
         .text = Repeated(QStringLiteral("abcdefghi "), 998) + QStringLiteral("abcdef") + tagFlag.repeated(2) +
                 QStringLiteral(" end"),
         .shown = 10000},
        {.what = "a tag flag across the cut",
         .text = Repeated(QStringLiteral("abcdefghi "), 999) + QStringLiteral("abc") + tagFlag + QStringLiteral(" end"),
         .shown = 9993},
        {.what = "Thai words after a Latin word",
         .text = QStringLiteral("xxxxx ") + thai.repeated(700),
         .fullBeforeSeams = true},
        {.what = "Thai words after a shorter Latin word, a break of the text at 4,096",
         .text = QStringLiteral("xxx ") + thai.repeated(700),
         .fullBeforeSeams = true},
        {.what = "Korean words", .text = korean, .fullBeforeSeams = true},
        {.what = "Korean words joined by hyphens", .text = koreanHyphens, .fullBeforeSeams = true},
        {.what = "names of 300 letters", .text = namesOf({300}, 9990), .fullBeforeSeams = true},
        {.what = "names of 1,000 letters", .text = namesOf({1000}, 9990), .fullBeforeSeams = true},
        {.what = "names of 65 to 1,000 letters",
         .text = namesOf({700, 65, 200, 1000, 90, 450, 130}, 9990),
         .fullBeforeSeams = true},
        // Its pairs start at odd places: 4,096 falls inside one.
        {.what = "x, then 2,500 characters beyond the 16-bit range",
         .text = QStringLiteral("x") + capitals(2500),
         .fullBeforeSeams = true},
        {.what = "a word, then 4,000 characters beyond the 16-bit range",
         .text = QStringLiteral("The name ") + capitals(4000) + QStringLiteral(" is too long."),
         .fullBeforeSeams = true},
        {.what = "a space, then a combining mark, at a piece's end",
         .text = spaceThenMark,
         .fullBeforeSeams = true,
         .seams = {4088}},
        {.what = "a text that scrolls, as wide as without the bar",
         .text = (longLine + QLatin1Char('\n')).repeated(3000),
         .down = kYes,
         .unscrolledAs = (longLine + QLatin1Char('\n')).repeated(3)},
        {.what = "an informative text that scrolls, as wide as without the bar",
         .text = QStringLiteral("The file cannot be imported."),
         .informative = words,
         .down = kNo,
         .informativeDown = kYes,
         .unscrolledAs = QStringLiteral("The file cannot be imported."),
         .unscrolledInformative = words.left(55)},
    };
    const ScreenSizes screens = TriedScreens({QSize(1024, 768), QSize(1366, 768)});
    if (screens.sizes.empty())
        GTEST_SKIP() << "this platform's screen cannot be made" << screens.unavailable;
    const QFontMetricsF label(QApplication::font("QLabel"));
    ASSERT_GT(label.horizontalAdvance(paragraph), kNarrowBox + 20) << "the paragraph fits Qt's narrow box";
    ASSERT_LT(label.horizontalAdvance(paragraph), 880) << "the paragraph is as wide as Qt's wide box";
    for (const QSize size : screens.sizes) {
        const test::ScreenOfSize screen(size);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + ", " + std::to_string(size.width()) + " x " +
                         std::to_string(size.height()));
            LinesSeen text, informative;
            std::string selected;
            std::vector<std::string> notAsOneText, notFullBeforeSeams, beforeSeams;
            BoxSeen unscrolled;
            if (!c.unscrolledAs.isEmpty())
                unscrolled = ShowBox(c.unscrolledAs, c.unscrolledInformative);
            const BoxSeen seen = ShowBox(c.text, c.informative, [&](QMessageBox& box) {
                MessageView* view = ViewOf(box);
                ASSERT_NE(view, nullptr);
                text = LinesIn(*view, c.run, c.line);
                if (c.asOneText)
                    notAsOneText = LinesNotAsOneText(*view);
                if (c.fullBeforeSeams)
                    notFullBeforeSeams = LinesAboutSeamsNotFull(*view, &beforeSeams);
                if (MessageView* more = ViewOf(box, kInformativeViewName))
                    informative = LinesIn(*more, {}, {});
                if (c.selected.isEmpty())
                    return;
                const int at = static_cast<int>(view->document()->toRawText().indexOf(c.selected));
                ASSERT_GE(at, 0);
                selected = CopiedWithCtrlC(*view, at, at + static_cast<int>(c.selected.size()));
            });
            std::cout << "[   NOTE   ] " << c.what << ", " << size.width() << " x " << size.height() << ": box "
                      << seen.width << " x " << seen.height << ", " << seen.view[0].lines << " lines in "
                      << text.viewportWidth << " px" << (text.barDown ? ", scrolls " : ", whole")
                      << (text.barDown ? std::to_string(text.downMost) + " px" : std::string())
                      << (text.barAcross ? ", a bar across" : "")
                      << (seen.view[0].shown < c.text.size() ? ", shown in part (" + std::to_string(seen.view[0].shown) + ")" : std::string());
            for (const std::string& line : beforeSeams)
                std::cout << "; " << line;
            std::cout << "\n";
            ExpectOnTheScreen(seen, c.text, c.informative);
            ExpectShownAsWritten(seen, 0, c.text);
            if (!c.informative.isEmpty())
                ExpectShownAsWritten(seen, 1, c.informative);
            if (!c.run.isEmpty()) {
                EXPECT_GE(text.runLines, 3) << "the run does not break across lines";
                EXPECT_TRUE(text.shortLines.empty())
                    << text.shortLines.size() << " lines of " << text.runLines
                    << " inside the run are not full, the first " << text.shortLines[0];
            }
            if (!c.line.isEmpty()) {
                EXPECT_GE(text.unbroken, c.lines) << "the lines are not shown whole";
                EXPECT_EQ(text.broken, 0) << "of " << text.unbroken + text.broken << " lines, in a view "
                                          << text.viewportWidth << " px wide";
            }
            const auto expectScroll = [](Scroll wanted, const LinesSeen& lines, const char* which) {
                if (wanted == kEither)
                    return;
                EXPECT_EQ(lines.barDown, wanted == kYes) << which;
                EXPECT_EQ(lines.downMost > 0, wanted == kYes) << which << " scrolls " << lines.downMost << " px";
            };
            expectScroll(c.down, text, "the text");
            expectScroll(c.informativeDown, informative, "the informative text");
            if (c.wideGrapheme) {
                ASSERT_GT(text.widerThanView, 0) << "no grapheme is wider than the view";
                EXPECT_TRUE(text.barAcross) << "no bar across to the wide grapheme";
                EXPECT_GE(text.acrossMost, text.widerThanView) << "the bar across does not reach the line's end";
            } else {
                EXPECT_FALSE(text.barAcross);
            }
            if (c.boxWidth != 0) {
                EXPECT_EQ(seen.width, c.boxWidth < 0 ? WidestBoxOn(size.width()) : c.boxWidth);
            }
            if (c.shown >= 0) {
                EXPECT_EQ(seen.view[0].shown, c.shown);
            }
            if (!c.selected.isEmpty()) {
                EXPECT_EQ(selected, c.selected.toStdString());
            }
            EXPECT_TRUE(notAsOneText.empty()) << notAsOneText.size() << " lines laid out otherwise than as one "
                                              << "text, the first " << notAsOneText.front();
            EXPECT_TRUE(notFullBeforeSeams.empty()) << notFullBeforeSeams.size() << " lines about seams not full, "
                                                    << "the first " << notFullBeforeSeams.front();
            if (c.fullBeforeSeams) {
                EXPECT_FALSE(seen.view[0].seams.empty()) << "no seam";
            }
            if (!c.seams.empty()) {
                EXPECT_EQ(seen.view[0].seams, c.seams);
            }
            if (!c.unscrolledAs.isEmpty()) {
                // Wider by one bar, the text in lines as wide as they would be without it.
                const int bar = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
                ASSERT_LE(unscrolled.width + bar, WidestBoxOn(size.width()));
                EXPECT_EQ(seen.width, unscrolled.width + bar);
                const int i = c.informative.isEmpty() ? 0 : 1;
                EXPECT_EQ(seen.view[i].viewportWidth, unscrolled.view[i].viewportWidth);
                EXPECT_FALSE(unscrolled.view[i].scrollsDown);
            }
        }
    }
}

// Boxes of real Thai sentences picked at random and run together as Thai is written, a space between some of
// them: paragraphs of 8,000 to 10,000 characters, each laid out in pieces whose seams fall inside Thai runs,
// where the dictionary's breaks change from word to word (one word repeated gives the same breaks wherever a
// seam stands) and a break a few letters from a seam may hang on words further off (long words, words
// written in Thai letters from other languages, clauses run together). About each seam the layout's breaks
// are those of the text laid out alone, and the lines about it are full. The seed is fixed and each box's
// number said on failure.
TEST_F(PlainTextRule, RandomThaiSentencesKeepTheirBreaksAboutEachSeam)
{
    const ScreenSizes screens = TriedScreens({QSize(1024, 768)});
    if (screens.sizes.empty())
        GTEST_SKIP() << "this platform's screen cannot be made" << screens.unavailable;
    const test::ScreenOfSize screen(screens.sizes.front());
    const QString sentences[] = {
        QStringLiteral("ไม่สามารถเปิดไฟล์นี้ได้"),
        QStringLiteral("ไฟล์นี้ไม่ใช่ไฟล์คอลเลกชันที่โปรแกรมนี้อ่านได้"),
        QStringLiteral("ข้อมูลการวัดสีของตัวอย่างนี้ยังไม่ครบถ้วน"),
        QStringLiteral("กรุณาตรวจสอบการเชื่อมต่อกับเครื่องวัดแล้วลองใหม่อีกครั้ง"),
        QStringLiteral("ความยาวคลื่นต้องอยู่ระหว่างสามร้อยแปดสิบถึงเจ็ดร้อยแปดสิบนาโนเมตร"),
        QStringLiteral("สเปกตรัมของแสงที่สะท้อนจากพื้นผิวสีขาวเกือบจะเรียบ"),
        QStringLiteral("โปรแกรมจะเริ่มทำงานด้วยการตั้งค่าเริ่มต้นของตัวเอง"),
        QStringLiteral("บันทึกไฟล์ไม่สำเร็จเพราะพื้นที่บนดิสก์เต็ม"),
        QStringLiteral("แถวข้อมูลนี้มีจำนวนช่องน้อยกว่าที่ระบุไว้ในส่วนหัว"),
        QStringLiteral("วันนี้อากาศดีมากพวกเราจะไปเดินเล่นที่สวนสาธารณะ"),
        QStringLiteral("ภาษาไทยเขียนติดกันโดยไม่เว้นวรรคระหว่างคำ"),
        QStringLiteral("แม่ค้าขายผลไม้สดทุกเช้าที่ตลาดใกล้บ้าน"),
        QStringLiteral("นักเรียนกำลังอ่านหนังสืออยู่ในห้องสมุดของโรงเรียน"),
        QStringLiteral("ฝนตกหนักตั้งแต่เมื่อคืนจนถึงเช้าวันนี้"),
        QStringLiteral("เครื่องพิมพ์ไม่ตอบสนองโปรดลองใหม่ภายหลัง"),
        QStringLiteral("สีแดงสีเขียวและสีน้ำเงินเป็นแม่สีของแสง"),
        QStringLiteral("การวัดครั้งนี้ใช้แหล่งกำเนิดแสงมาตรฐานของกลางวัน"),
        QStringLiteral("ผู้ใช้สามารถเลือกตัวอย่างหลายรายการพร้อมกันได้"),
        QStringLiteral("คัดลอกข้อมูลไปยังคลิปบอร์ดเรียบร้อยแล้ว"),
        QStringLiteral("ไม่พบชื่อคอลัมน์ที่ต้องการในส่วนหัวของไฟล์"),
        QStringLiteral("ค่าความแตกต่างของสีระหว่างสองตัวอย่างนี้น้อยมาก"),
        QStringLiteral("โปรดปิดโปรแกรมอื่นที่ใช้พอร์ตนี้อยู่ก่อน"),
        QStringLiteral("ผลการวัดจะถูกเก็บไว้ในคอลเลกชันที่เปิดอยู่"),
        QStringLiteral("เขาชอบดื่มกาแฟร้อนกับขนมปังปิ้งตอนเช้า"),
        QStringLiteral("ประเทศไทยมีฤดูร้อนฤดูฝนและฤดูหนาว"),
        QStringLiteral("ท้องฟ้าตอนเย็นเปลี่ยนเป็นสีส้มและสีม่วง"),
        QStringLiteral("เครื่องสเปกโตรโฟโตมิเตอร์ต้องสอบเทียบกับแผ่นมาตรฐานสีขาวก่อนวัด"),
        QStringLiteral("แสงอัลตราไวโอเลตทำให้สารฟลูออเรสเซนต์ในกระดาษเรืองแสง"),
        QStringLiteral("โปรไฟล์สีของจอภาพถูกสร้างด้วยคัลเลอริมิเตอร์"),
        QStringLiteral("ช่วงความยาวคลื่นอินฟราเรดอยู่นอกเหนือการมองเห็นของมนุษย์"),
        QStringLiteral("มหาวิทยาลัยในกรุงเทพมหานครมีห้องปฏิบัติการวิทยาศาสตร์สี"),
        QStringLiteral("อุตสาหกรรมสิ่งพิมพ์ใช้มาตรฐานการวัดสีระดับนานาชาติ"),
        QStringLiteral("ผลิตภัณฑ์อิเล็กทรอนิกส์ส่วนใหญ่แสดงสีด้วยพิกเซลสามสี"),
    };
    const auto thai = [](QChar c) { return QChar::script(c.unicode()) == QChar::Script_Thai; };
    {
        // Without the dictionary (libthai) Thai has no breaks, and no seam could move one.
        const std::vector<bool> breaks = LayoutBreaksOf(QTextLayout(sentences[3], QApplication::font("QLabel")));
        ASSERT_NE(std::find(breaks.begin() + 1, breaks.end() - 1, true), breaks.end() - 1)
            << "Qt finds no Thai breaks by its dictionary";
    }
    std::mt19937 random(20270102);
    const auto pick = [&random](int from, int to) { return std::uniform_int_distribution<int>(from, to)(random); };
    int thaiSeams = 0;
    for (int box = 0; box < 32; ++box) {
        QString text = sentences[pick(0, static_cast<int>(std::size(sentences)) - 1)];
        const int length = pick(8000, 10000);
        for (;;) {
            const QString next = (pick(0, 3) != 0 ? QString() : QStringLiteral(" ")) +
                                 sentences[pick(0, static_cast<int>(std::size(sentences)) - 1)];
            if (text.size() + next.size() > length)
                break;
            text += next;
        }
        SCOPED_TRACE("box " + std::to_string(box) + " of seed 20270102, " + std::to_string(text.size()) +
                     " characters");
        std::vector<std::string> notFull;
        const BoxSeen seen = ShowBox(text, QString(), [&](QMessageBox& shown) {
            MessageView* view = ViewOf(shown);
            ASSERT_NE(view, nullptr);
            notFull = LinesAboutSeamsNotFull(*view);
        });
        ExpectShownAsWritten(seen, 0, text);
        EXPECT_TRUE(notFull.empty()) << notFull.size() << " lines about seams not full, the first "
                                     << notFull.front();
        for (const qsizetype seam : seen.view[0].seams)
            thaiSeams += thai(text[seam - 1]) ? 1 : 0;
    }
    // The boxes meet what they are for: seams inside Thai runs, one at least in each box.
    EXPECT_GE(thaiSeams, 32);
}

// The place in a text of a place in the document that shows it: the document makes one position of a CR LF,
// and the "…" after a part shown stands for the rest.
qsizetype WrittenAt(const QString& text, int position)
{
    const qsizetype shown = ShownOf(text);
    qsizetype at = 0;
    for (int p = 0; p < position && at < shown; ++p)
        at += QStringView(text).mid(at, 2) == QLatin1String("\r\n") ? 2 : 1;
    return std::min(at, shown);
}

// With the mouse, in the view's viewport, from one point to another.
void Drag(MessageView& view, QPoint from, QPoint to)
{
    QWidget* viewport = view.viewport();
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(viewport, (from + to) / 2);
    QTest::mouseMove(viewport, to);
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, to);
}

// What the clipboard holds after `copy` in a box of this text and informative text; `copy` is given the box
// and the view named (its text's or its informative text's).
std::string CopiedFromBox(const QString& text, const QString& informative, const char* viewName,
                          const std::function<void(QMessageBox&, MessageView&)>& copy)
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
            MessageView* view = ViewOf(box, viewName);
            ASSERT_NE(view, nullptr);
            copy(box, *view);
        });
    return clipboard->text().toStdString();
}

// From before the view's first character to past its last, with the mouse, then Ctrl+C.
const auto kAllSelectedAndCtrlC = [](QMessageBox&, MessageView& view) {
    const QRect inside = view.viewport()->rect();
    Drag(view, inside.topLeft() + QPoint(0, 2), inside.bottomRight());
    EXPECT_TRUE(view.textCursor().hasSelection());
    QTest::keyClick(view.viewport(), Qt::Key_C, Qt::ControlModifier);
};

// What a box's text is copied as: a selection made with the mouse over the whole text and copied with Ctrl+C,
// the text as written, whatever line ends it holds (CR LF, a lone CR, several, line and paragraph separators,
// Qt's frame marks), no-break spaces and zero-width spaces of its own kept; in the informative text too.
TEST_F(PlainTextRule, WhatIsCopiedFromABoxIsTheTextAsWritten)
{
    QString name = LongName(600);
    name.insert(300, QChar(0x200B));
    name.insert(150, QChar::Nbsp);
    const QString refusal = QStringLiteral("The file %1.cgats cannot be opened.").arg(name);
    const QString informative = QStringLiteral("It ends inside a data block.");
    const struct {
        const char* what;
        QString text;
        QString informative;
        const char* selected; // the view whose text is selected whole
    } cases[] = {
        {"a long name", refusal, informative, kMessageViewName},
        {"after a CR LF", QStringLiteral("Line one\r\n") + refusal, informative, kMessageViewName},
        {"after a lone CR", QStringLiteral("Line one\r") + refusal, informative, kMessageViewName},
        {"after several CR LFs", QStringLiteral("a\r\nb\r\n\r\nc\r\n") + refusal, informative, kMessageViewName},
        {"in the informative text after a CR LF", QStringLiteral("The file cannot be opened."),
         QStringLiteral("It ends\r\ninside a data block: ") + refusal, kInformativeViewName},
        {"short, after a CR LF", QStringLiteral("Line one\r\nshort.kvc: An error was encountered reading the file"),
         informative, kMessageViewName},
        {"short, with line and paragraph separators",
         QStringLiteral("Line one") + QChar::LineSeparator + QStringLiteral("two") + QChar::ParagraphSeparator +
             QStringLiteral("short") + QChar::Nbsp + QStringLiteral(".kvc"),
         informative, kMessageViewName},
        {"short, with frame marks",
         QStringLiteral("Line") + QChar(0xFDD0) + QStringLiteral("one.kvc") + QChar(0xFDD1) + QStringLiteral("x"),
         informative, kMessageViewName},
        {"no-break spaces of every width",
         QStringLiteral("a") + QChar::Nbsp + QStringLiteral("b") + QChar(0x202F) + QStringLiteral("c") + QChar(0x2007) +
             QStringLiteral("d\r\ne"),
         QString(), kMessageViewName},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString& whole = std::string_view(c.selected) == kMessageViewName ? c.text : c.informative;
        EXPECT_EQ(CopiedFromBox(c.text, c.informative, c.selected, kAllSelectedAndCtrlC), whole.toStdString());
    }
}

// A selection that starts or ends on each side of a line end (a CR LF, a lone CR, a paragraph or line
// separator, a frame mark) gives the characters selected and no others, as written; so in a long name that
// the view breaks across lines.
TEST_F(PlainTextRule, ASelectionGivesTheCharactersSelectedAsWritten)
{
    const QString text = QStringLiteral("a\r\nb\r\n\r\nc\rd") + QChar::ParagraphSeparator + QStringLiteral("e") +
                         QChar::LineSeparator + QStringLiteral("f") + QChar(0xFDD0) + QStringLiteral("g") +
                         QChar::Nbsp + QStringLiteral("The file ") + LongName(2000) + QStringLiteral(".cgats\r\nend");
    std::vector<std::pair<int, int>> spans; // places in the document
    std::vector<std::string> copied;
    QString document;
    CopiedFromBox(text, QString(), kMessageViewName, [&](QMessageBox&, MessageView& view) {
        document = view.document()->toRawText();
        const int positions = view.document()->characterCount() - 1;
        for (int from = 0; from < 24; ++from)
            for (const int length : {1, 2, 3, 7})
                spans.push_back({from, std::min(from + length, positions)});
        // Around the places where the long name's lines break, and across most of it.
        for (QTextBlock block = view.document()->begin(); block.isValid(); block = block.next())
            for (int i = 1; i < block.layout()->lineCount(); ++i) {
                const int at = block.position() + block.layout()->lineAt(i).textStart();
                for (const auto& [from, to] : {std::pair{at - 1, at}, {at, at + 1}, {at - 2, at + 2}, {at + 1, at + 5}})
                    spans.push_back({from, to});
            }
        spans.push_back({20, positions - 4});
        for (const auto& [from, to] : spans)
            copied.push_back(CopiedWithCtrlC(view, from, to));
    });
    ASSERT_EQ(copied.size(), spans.size());
    EXPECT_GE(spans.size(), 24u * 4 + 4 * 5) << "the long name does not break across lines";
    for (std::size_t i = 0; i < spans.size(); ++i) {
        const qsizetype from = WrittenAt(text, spans[i].first);
        EXPECT_EQ(copied[i], text.mid(from, WrittenAt(text, spans[i].second) - from).toStdString())
            << "from " << spans[i].first << " to " << spans[i].second;
    }
}

// A selection made with the mouse that ends where a line ended by a CR LF ends, or starts there, holds the CR LF
// whole or not at all: dragged over the first line to past its end, the first line alone; dragged from past its
// end into the next, the CR LF as written and the letters selected. So with a lone CR and before a long name.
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
        const qsizetype second = c.text.indexOf(c.end) + c.end.size();
        const std::string firstLine = CopiedFromBox(c.text, QString(), kMessageViewName, [&](QMessageBox&, MessageView& v) {
            const QRect inside = v.viewport()->rect();
            const int line = QFontMetrics(v.font()).lineSpacing();
            Drag(v, QPoint(0, line / 2), QPoint(inside.right(), line / 2));
            QTest::keyClick(v.viewport(), Qt::Key_C, Qt::ControlModifier);
        });
        EXPECT_EQ(firstLine, "Line one");
        const std::string across = CopiedFromBox(c.text, QString(), kMessageViewName, [&](QMessageBox&, MessageView& v) {
            const QRect inside = v.viewport()->rect();
            const QFontMetrics metrics(v.font());
            const int line = metrics.lineSpacing();
            const int x = metrics.horizontalAdvance(c.text.mid(second, 3));
            Drag(v, QPoint(inside.right(), line / 2), QPoint(x, line + line / 2));
            QTest::keyClick(v.viewport(), Qt::Key_C, Qt::ControlModifier);
        });
        EXPECT_EQ(across, (c.end + c.text.mid(second, 3)).toStdString());
    }
}

// A message longer than a box shows: the view shows its first characters, up to a grapheme's end, then "…",
// and the rest is copied, never the "…": Ctrl+C with nothing selected gives the whole message, a selection
// that reaches the end of what is shown (to the "…", over it, or the "…" alone) gives the message to its end,
// and one before it what it holds.
TEST_F(PlainTextRule, AMessageLongerThanTheBoxShowsEndsInAMarkAndIsCopiedWhole)
{
    const QString marked = QStringLiteral("e\u0301\u0323"); // a grapheme of three characters
    const struct {
        const char* what;
        QString text;
    } cases[] = {
        {"graphemes of three characters",
         QStringLiteral("a\r\nb\r\n") + marked.repeated(kMostCharactersShown / 2) + QStringLiteral("\r\nThe end.")},
        {"a name of 20,000 characters",
         QStringLiteral("a\r\nb\r\nThe file ") + LongName(20000) +
             QStringLiteral(".kvc cannot be opened: it is not a collection file that this program can read.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString& text = c.text;
        qsizetype shown = 0;
        int positions = 0;
        QString document;
        std::vector<std::string> copied; // over the mark, to it, the mark alone, before it
        const std::string whole =
            CopiedFromBox(text, QString(), kMessageViewName, [&](QMessageBox& box, MessageView& view) {
                shown = view.shownLength();
                positions = view.document()->characterCount() - 1;
                document = view.document()->toRawText();
                for (const auto& [from, to] : {std::pair{positions - 10, positions}, {positions - 10, positions - 1},
                                               {positions - 1, positions}, {1, 6}})
                    copied.push_back(CopiedWithCtrlC(view, from, to));
                view.setTextCursor(QTextCursor(view.document()));
                QTest::keyClick(&box, Qt::Key_C, Qt::ControlModifier);
            });
        EXPECT_TRUE(whole == text.toStdString()) << "Ctrl+C with nothing selected did not copy the message";
        ASSERT_GT(shown, kMostCharactersShown - 10);
        EXPECT_LE(shown, kMostCharactersShown);
        EXPECT_TRUE(document.endsWith(QStringLiteral("\u2026"))) << "no mark ends the part shown";
        EXPECT_TRUE(document == DocumentOf(text)) << FirstDifference(document, DocumentOf(text));
        ASSERT_EQ(copied.size(), 4u);
        const std::string rest = text.mid(WrittenAt(text, positions - 10)).toStdString();
        EXPECT_TRUE(copied[0] == rest) << "a selection over the mark";
        EXPECT_TRUE(copied[1] == rest) << "a selection to the mark";
        EXPECT_TRUE(copied[2] == text.mid(shown).toStdString()) << "the mark alone";
        EXPECT_EQ(copied[3], text.mid(1, WrittenAt(text, 6) - 1).toStdString());
        EXPECT_EQ(copied[3].substr(0, 5), "\r\nb\r\n");
        for (const std::string& one : copied)
            EXPECT_EQ(one.find("\u2026"), std::string::npos) << "a copy holds the mark";
    }
    EXPECT_EQ((ShownOf(cases[0].text) - 6) % marked.size(), 0) << "cut within a grapheme";
}

// A text taller than the screen holds scrolls inside its box: shown from its start, it moves down with the
// wheel turned over it, the box and its button staying where they are.
TEST_F(PlainTextRule, ATallTextScrollsInsideTheBoxWithTheWheel)
{
    QString words;
    for (int i = 0; i < 600; ++i)
        words += QStringLiteral("A data record holds fewer fields than NUMBER_OF_FIELDS (%1). ").arg(i);
    int before = -1, after = -1, most = 0;
    QRect frameBefore, frameAfter;
    test::AnswerMessageBoxes([&] { QMessageBox::warning(nullptr, QStringLiteral("Kelvandrite"), words); },
                             [&](QMessageBox& box) {
                                 MessageView* view = ViewOf(box);
                                 ASSERT_NE(view, nullptr);
                                 before = view->verticalScrollBar()->value();
                                 most = view->verticalScrollBar()->maximum();
                                 frameBefore = box.frameGeometry();
                                 const QPoint at = view->viewport()->rect().center();
                                 QWheelEvent turn(at, view->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -360),
                                                  Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
                                 QApplication::sendEvent(view->viewport(), &turn);
                                 after = view->verticalScrollBar()->value();
                                 frameAfter = box.frameGeometry();
                             });
    EXPECT_GT(most, 0) << "the text does not scroll";
    EXPECT_EQ(before, 0);
    EXPECT_GT(after, 0) << "the wheel did not scroll the text";
    EXPECT_EQ(frameAfter, frameBefore);
}

// The keys of a box as with its label: Return and Enter press its default button and Escape its escape
// button, with the keyboard on the box as it comes up and after a click in its text; Tab never stops in the
// text (the style's label text is not keyboard-selectable).
TEST_F(PlainTextRule, TheKeysOfABoxPressItsButtons)
{
    const struct {
        const char* what;
        Qt::Key key;
        bool clickFirst;
        QMessageBox::StandardButton pressed;
    } cases[] = {
        {"Return", Qt::Key_Return, false, QMessageBox::Ok},
        {"Enter", Qt::Key_Enter, false, QMessageBox::Ok},
        {"Escape", Qt::Key_Escape, false, QMessageBox::Cancel},
        {"Return after a click in the text", Qt::Key_Return, true, QMessageBox::Ok},
        {"Enter after a click in the text", Qt::Key_Enter, true, QMessageBox::Ok},
        {"Escape after a click in the text", Qt::Key_Escape, true, QMessageBox::Cancel},
    };
    const QString text = QStringLiteral("The file %1.cgats cannot be opened.\r\nReplace it?").arg(LongName(300));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QMessageBox box(QMessageBox::Question, QStringLiteral("Kelvandrite"), text,
                        QMessageBox::Ok | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Ok);
        box.setEscapeButton(QMessageBox::Cancel);
        bool tabbedIntoText = false;
        bool viewFound = false;
        QTimer::singleShot(0, &box, [&] {
            MessageView* view = ViewOf(box);
            viewFound = view != nullptr;
            if (!view || !QTest::qWaitForWindowActive(&box)) {
                box.done(-1);
                return;
            }
            for (int i = 0; i < 4; ++i) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                tabbedIntoText = tabbedIntoText || view->hasFocus();
            }
            box.button(QMessageBox::Ok)->setFocus();
            if (c.clickFirst)
                QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
            QTest::keyClick(QApplication::focusWidget(), c.key);
            if (box.isVisible())
                box.done(-1);
        });
        box.exec();
        EXPECT_TRUE(viewFound);
        EXPECT_FALSE(tabbedIntoText);
        EXPECT_EQ(box.clickedButton(), box.button(c.pressed));
    }
}

// A box shown again shows the text it holds then: given a new text, the new one; given the same, the same.
TEST_F(PlainTextRule, ABoxShownAgainShowsWhatItHoldsThen)
{
    const QString first = QStringLiteral("The file %1.cgats cannot be opened.").arg(LongName(400));
    const QString second = QStringLiteral("The file %1.txt\r\ncannot be imported.").arg(LongName(500));
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Kelvandrite"), first, QMessageBox::Ok);
    std::vector<QString> shown;
    const auto showAndRead = [&] {
        test::AnswerMessageBoxes([&] { box.exec(); },
                                 [&](QMessageBox& standing) {
                                     MessageView* view = ViewOf(standing);
                                     ASSERT_NE(view, nullptr);
                                     shown.push_back(view->document()->toRawText());
                                 });
    };
    showAndRead();
    showAndRead();
    box.setText(second);
    showAndRead();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0], AsParagraphs(first));
    EXPECT_EQ(shown[1], AsParagraphs(first));
    EXPECT_EQ(shown[2], AsParagraphs(second));
    EXPECT_EQ(box.findChildren<MessageView*>().size(), 1);
}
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
