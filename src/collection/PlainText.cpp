#include "collection/PlainText.h"

#include "collection/ApplicationRule.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QMimeData>
#include <QScreen>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <vector>

namespace kv {
namespace {

constexpr QChar kBreak(0x200B);    // a place to break a line, of no width
constexpr QChar kEllipsis(0x2026); // stands for the rest of a message cut to the screen
constexpr const char* kBoxLabels[] = {"qt_msgbox_label", "qt_msgbox_informativelabel"};
constexpr char kRecordName[] = "kvWrittenText";

BoxFitWork fitWork; // what fitting boxes has cost so far, on the user-interface thread alone

// The widest a message box makes itself on a screen of this width, as Qt 6.4 to 6.8 size their boxes. A word
// narrower than this still makes the box wider and shows whole in one line.
int WidestBox(int screenWidth)
{
    return screenWidth <= 1024 ? screenWidth : std::min(screenWidth - 480, 1000);
}

// The width Qt gives a box whose text wraps, until a word of the text needs more.
int NarrowestWrappingBox(int screenWidth)
{
    return std::min(screenWidth / 2, 500);
}

// A window manager's frame is not known before the box is mapped: room for more than the title bar and the
// borders of the usual ones, so that the frame, the buttons at its foot above all, stays on the screen.
constexpr int kFrameHeight = 64;
constexpr int kFrameSides = 16;

// What the rule made of a label's text: the text the label shows, and the text it was given.
class WrittenLabelText final : public QObject {
public:
    explicit WrittenLabelText(QLabel* label) : QObject(label) { setObjectName(QLatin1String(kRecordName)); }
    QString written;
    QString shown;
    std::vector<qsizetype> breaks; // the places in `shown` of the breaks the rule put in, in order
    qsizetype cut = -1;            // the place in `shown` of the ellipsis; -1 when the text shows whole
    bool widened = false;          // the rule gave the label its minimum width

    // The place in the written text of a place in the shown text: past the ellipsis, the written text's end.
    qsizetype writtenAt(qsizetype at) const
    {
        if (cut >= 0 && at > cut)
            return written.size();
        return at - std::distance(breaks.begin(), std::lower_bound(breaks.begin(), breaks.end(), at));
    }

    // The place in the shown text of a place in the label's document, as a selection counts them. The
    // document makes one position of a CR LF, so each one before the place moves it on by one in the text.
    qsizetype shownAt(qsizetype position) const
    {
        qsizetype at = position;
        for (qsizetype i = 0; i + 1 < shown.size() && i < at; ++i)
            if (shown[i] == QLatin1Char('\r') && shown[i + 1] == QLatin1Char('\n')) {
                ++at;
                ++i;
            }
        return std::min(at, shown.size());
    }
};

// The rule's record of a label, whether or not the label still shows what the rule made.
WrittenLabelText* AnyRecordOf(const QLabel& label)
{
    return dynamic_cast<WrittenLabelText*>(
        label.findChild<QObject*>(QLatin1String(kRecordName), Qt::FindDirectChildrenOnly));
}

// The rule's record of a label, while the label still shows what the rule made (a text set later is its own).
WrittenLabelText* RecordOf(const QLabel& label)
{
    WrittenLabelText* record = AnyRecordOf(label);
    return record && record->shown == label.text() ? record : nullptr;
}

// The characters that a label's document makes a line end of (a CR LF being one): those Qt's text cursor
// takes for a paragraph's end as the label's text is set (an LF, a CR, the paragraph separator, and the two
// marks Qt keeps for a frame's beginning and end, which a file name may hold), and the line separator. Qt's
// copy of a selection gives each of them as an LF.
constexpr char16_t kLineEnds[] = {u'\n', u'\r', 0x2028, 0x2029, 0xFDD0, 0xFDD1};

bool IsLineEnd(QChar c)
{
    return std::find(std::begin(kLineEnds), std::end(kLineEnds), c.unicode()) != std::end(kLineEnds);
}

// A text as Qt's text control gives a selection of it to the clipboard: each line end as an LF, a no-break
// space as a space.
QString QtCopyOf(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    for (QChar& c : text)
        if (IsLineEnd(c))
            c = QLatin1Char('\n');
        else if (c == QChar::Nbsp)
            c = QLatin1Char(' ');
    return text;
}

// A selection of a text as written: its line ends as they were written, a no-break space as the space that
// Qt's copy of any label gives.
QString WrittenCopyOf(QString text)
{
    return text.replace(QChar::Nbsp, QLatin1Char(' '));
}

// Qt's own copy of a selection of this text would give some of its line ends otherwise than written.
bool HoldsLineEndsQtCopiesOtherwise(const QString& text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c != QLatin1Char('\n') && IsLineEnd(c); });
}

// What a label's selection is, shown and as written.
struct Selected {
    QString shown;
    QString written;
};
Selected SelectionOf(const QLabel& label)
{
    const qsizetype from = label.selectionStart();
    const qsizetype length = label.selectedText().size();
    Selected selected{QtCopyOf(label.selectedText()), QtCopyOf(label.selectedText())};
    if (const WrittenLabelText* record = RecordOf(label); record && from >= 0) {
        const qsizetype shownFrom = record->shownAt(from);
        const qsizetype shownTo = record->shownAt(from + length);
        selected.shown = QtCopyOf(record->shown.mid(shownFrom, shownTo - shownFrom));
        const qsizetype start = record->writtenAt(shownFrom);
        selected.written =
            WrittenCopyOf(record->written.mid(start, record->writtenAt(shownTo) - start));
    }
    return selected;
}

// The text labels of the message boxes that stand.
std::vector<QLabel*> StandingBoxLabels()
{
    std::vector<QLabel*> labels;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(window); box && box->isVisible())
            for (const char* name : kBoxLabels)
                if (auto* label = box->findChild<QLabel*>(QLatin1String(name)))
                    labels.push_back(label);
    return labels;
}

// Where a paragraph of a label's document ends: its text cursor ends one at an LF, a CR (a CR LF being one
// end), the paragraph separator and Qt's frame marks. A line separator breaks a line within its paragraph.
qsizetype ParagraphEndLength(const QString& text, qsizetype at)
{
    const QChar c = text[at];
    if (c == QLatin1Char('\r') && at + 1 < text.size() && text[at + 1] == QLatin1Char('\n'))
        return 2;
    return IsLineEnd(c) && c != QChar::LineSeparator ? 1 : 0;
}

// Where the last paragraph of a text starts.
qsizetype LastParagraphStart(const QString& text)
{
    for (qsizetype at = text.size(); at-- > 0;)
        if (ParagraphEndLength(text, at) > 0)
            return at + 1;
    return 0;
}

// How far a paragraph is laid out: until its lines are taller together than `height`, or `lines` of them.
struct Reach {
    qreal height = std::numeric_limits<qreal>::infinity();
    int lines = std::numeric_limits<int>::max();
};

// A paragraph laid out as a label's document lays it out, in the label's font, in lines `widths` wide as
// long as they last and `room` wide after, wrapping as `wrap` lets it, as far as `reach` (past which nothing
// of it can show). The whole paragraph is laid out together, from its first character: which font draws a
// character (a digit or an underscore is drawn in the font of the letters beside it, of whatever script) and
// how glyphs join or kern depend on what stands around it, and a line holds the spaces before its first
// word. Returns the height of the lines laid out.
qreal LayOut(QTextLayout& layout, const QFont& font, QTextOption::WrapMode wrap, int room,
             const std::vector<int>& widths = {}, Reach reach = {})
{
    layout.setFont(font);
    QTextOption option;
    option.setWrapMode(wrap);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal height = 0;
    int count = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        const std::size_t i = static_cast<std::size_t>(count++);
        line.setLineWidth(i < widths.size() ? widths[i] : room);
        height += line.height();
        fitWork.characters += line.textLength();
        if (height > reach.height || count >= reach.lines)
            break;
    }
    layout.endLayout();
    return height;
}

struct Made {
    QString shown;
    std::vector<qsizetype> breaks;
};

// Where a paragraph's lines of the room end within a word too wide for it, as Qt itself breaks a line
// anywhere: between the characters it draws apart, never inside a glyph that stands for several of them (a
// ligature such as "fi", where a break would break nothing) nor between a letter and its combining marks. A
// line that ends where a line may break anyway needs no place of the rule's.
struct Ends {
    std::vector<qsizetype> ends;
    Reach reached; // the height and the count of the lines laid out
};
Ends LineEndsWithin(const QString& paragraph, const QFont& font, int room, const std::vector<int>& widths,
                    qreal height)
{
    QTextLayout layout(paragraph);
    Ends found;
    found.reached.height = LayOut(layout, font, QTextOption::WrapAtWordBoundaryOrAnywhere, room, widths, {height});
    found.reached.lines = layout.lineCount();
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, paragraph);
    QTextBoundaryFinder lines(QTextBoundaryFinder::Line, paragraph);
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        qsizetype end = line.textStart() + line.textLength();
        if (end >= paragraph.size())
            break;
        lines.setPosition(end);
        if (lines.isAtBoundary())
            continue;
        characters.setPosition(end);
        if (!characters.isAtBoundary())
            end = characters.toPreviousBoundary();
        if (end > (found.ends.empty() ? 0 : found.ends.back()))
            found.ends.push_back(end);
    }
    return found;
}

// A paragraph with a place to break a line (a zero-width space, which shows as nothing) at each of `ends`.
QString WithBreaks(const QString& paragraph, const std::vector<qsizetype>& ends)
{
    QString shown;
    shown.reserve(paragraph.size() + static_cast<qsizetype>(ends.size()));
    qsizetype from = 0;
    for (const qsizetype end : ends) {
        shown += QStringView(paragraph).mid(from, end - from);
        shown += kBreak;
        from = end;
    }
    shown += QStringView(paragraph).mid(from);
    return shown;
}

// How far each of the first `lines` lines of a paragraph runs past the room, as the label lays the paragraph
// out: 0 for each that stays within it.
std::vector<int> Overruns(const QString& shown, const QFont& font, int room, int lines)
{
    QTextLayout layout(shown);
    Reach reach;
    reach.lines = lines;
    LayOut(layout, font, QTextOption::WordWrap, room, {}, reach);
    std::vector<int> overruns;
    for (int i = 0; i < layout.lineCount(); ++i)
        overruns.push_back(std::max(0, static_cast<int>(std::ceil(layout.lineAt(i).naturalTextWidth())) - room));
    return overruns;
}

// The places to break a paragraph's too wide words so that each of its lines, as the label lays it out,
// lies within the room, as far as lines taller together than `height` reach. A break changes a little how
// the characters beside it are drawn (a pair kerned across it no longer is): a line that the breaks leave too
// wide is made narrower by what it runs over, and the paragraph broken again, a few times at most, and then
// every line narrower by the most any ran over.
Ends BreaksWithin(const QString& paragraph, const QFont& font, int room, qreal height)
{
    std::vector<int> widths;
    Ends found = LineEndsWithin(paragraph, font, room, widths, height);
    for (int tries = 0; !found.ends.empty(); ++tries) {
        const std::vector<int> overruns =
            Overruns(WithBreaks(paragraph, found.ends), font, room, found.reached.lines);
        const int most = overruns.empty() ? 0 : *std::max_element(overruns.begin(), overruns.end());
        if (most == 0)
            break;
        if (tries == 4) {
            found = LineEndsWithin(paragraph, font, std::max(1, room - most), {}, height);
            break;
        }
        widths.resize(std::max(widths.size(), overruns.size()), room);
        for (std::size_t i = 0; i < overruns.size(); ++i)
            widths[i] = std::max(1, widths[i] - overruns[i]);
        found = LineEndsWithin(paragraph, font, room, widths, height);
    }
    return found;
}

// A message box wraps its text only where a line may break (a space, a hyphen); a word wider than the box can
// be (a long file name, a run of no-break spaces) runs past its edge. Such a word is given a place to break
// wherever a line of the room ends in it, so that it wraps and shows whole and the box takes the width it
// may. The lines are those of the word's whole paragraph, laid out as the label lays it out. Past lines taller
// together than `height`, which no screen shows, the text is left as it is: a box that would show it is cut
// before.
Made LetOverlongWordsWrap(const QString& text, const QFont& font, int room, qreal height)
{
    Made made;
    made.shown.reserve(text.size());
    fitWork.characters += text.size();
    qsizetype from = 0;
    for (; from < text.size() && height >= 0;) {
        qsizetype end = from;
        qsizetype endLength = 0;
        while (end < text.size() && (endLength = ParagraphEndLength(text, end)) == 0)
            ++end;
        const QString paragraph = text.mid(from, end - from);
        const qsizetype start = made.shown.size();
        Ends found;
        if (!paragraph.isEmpty())
            found = BreaksWithin(paragraph, font, room, height);
        for (std::size_t i = 0; i < found.ends.size(); ++i)
            made.breaks.push_back(start + found.ends[i] + static_cast<qsizetype>(i));
        made.shown += found.ends.empty() ? paragraph : WithBreaks(paragraph, found.ends);
        made.shown += QStringView(text).mid(end, endLength);
        // An empty paragraph is a line too.
        height -= paragraph.isEmpty() ? 1 : found.reached.height;
        from = end + endLength;
    }
    made.shown += QStringView(text).mid(from);
    return made;
}

// Some line of the text, laid out as a label lays it out at this width, runs past it.
bool RunsPast(const QString& text, const QFont& font, int width)
{
    for (qsizetype from = 0; from <= text.size();) {
        qsizetype end = from;
        qsizetype endLength = 0;
        while (end < text.size() && (endLength = ParagraphEndLength(text, end)) == 0)
            ++end;
        QTextLayout layout(text.mid(from, end - from));
        LayOut(layout, font, QTextOption::WordWrap, width);
        for (int i = 0; i < layout.lineCount(); ++i)
            if (layout.lineAt(i).naturalTextWidth() > width)
                return true;
        if (end >= text.size())
            break;
        from = end + endLength;
    }
    return false;
}

// The ellipsis that ends this text shows whole: the last line of its last paragraph, where the label draws the
// mark, lies within the room.
bool EndsWithin(const QString& text, const QFont& font, int room)
{
    QTextLayout layout(text.mid(LastParagraphStart(text)));
    LayOut(layout, font, QTextOption::WordWrap, room);
    return layout.lineCount() > 0 && layout.lineAt(layout.lineCount() - 1).naturalTextWidth() <= room;
}

// The end of a text that no line may break within: from its last place to break a line.
qsizetype LastUnbrokenRunStart(const QString& text)
{
    fitWork.characters += text.size();
    QTextBoundaryFinder lines(QTextBoundaryFinder::Line, text);
    lines.toEnd();
    return std::max<qsizetype>(0, lines.toPreviousBoundary());
}

// What the box's icon, margins and spacing take beside its labels: the box's least width with its labels
// emptied and made a known width, less that width.
int WidthBesideTheLabels(QMessageBox& box, const std::vector<QLabel*>& labels)
{
    constexpr int kKnown = 500;
    std::vector<QString> texts;
    for (QLabel* label : labels) {
        texts.push_back(label->text());
        label->setText(QString());
        label->setMinimumWidth(kKnown);
    }
    box.layout()->invalidate();
    const int beside = std::max(0, box.layout()->minimumSize().width() - kKnown);
    for (std::size_t i = 0; i < labels.size(); ++i) {
        labels[i]->setMinimumWidth(0);
        labels[i]->setText(texts[i]);
    }
    return beside;
}

// How tall the box lays itself out at this width, its labels wrapping.
int BoxHeight(QMessageBox& box, const std::vector<QLabel*>& labels, int width)
{
    ++fitWork.layouts;
    for (QLabel* label : labels) {
        fitWork.characters += label->text().size();
        label->setWordWrap(true);
    }
    box.layout()->invalidate();
    return box.layout()->totalHeightForWidth(width);
}

// The largest count from `low` to `high` for which `holds` is true, by halves: it holds for `low`, and holds
// for every count below one for which it does.
template <class Holds>
std::size_t MostThatHolds(std::size_t low, std::size_t high, const Holds& holds)
{
    while (low < high) {
        const std::size_t middle = (low + high + 1) / 2;
        if (holds(middle))
            low = middle;
        else
            high = middle - 1;
    }
    return low;
}

// Lets the box's long words wrap, widens a box whose text would be taller than the screen, and cuts what is
// still too tall, from the end, to the lines that fit.
void FitTheScreen(QMessageBox& box)
{
    const QScreen* screen = box.screen();
    if (!screen || !box.layout())
        return;
    std::vector<QLabel*> labels;
    for (const char* name : kBoxLabels) {
        auto* label = box.findChild<QLabel*>(QLatin1String(name));
        if (!label || label->textFormat() != Qt::PlainText)
            continue;
        // Shown again: made again from the text as written, for the screen it shows on now, or from the text
        // given since, whose record of the first is gone with it.
        if (WrittenLabelText* record = AnyRecordOf(*label)) {
            if (record->widened)
                label->setMinimumWidth(0);
            const bool standing = record->shown == label->text();
            const QString written = record->written;
            delete record;
            if (standing)
                label->setText(written);
        }
        if (!label->text().isEmpty())
            labels.push_back(label);
    }
    if (labels.empty())
        return;
    const QRect free = screen->availableGeometry();
    std::vector<bool> wrapped;
    for (const QLabel* label : labels)
        wrapped.push_back(label->wordWrap());
    const int beside = WidthBesideTheLabels(box, labels);
    const int widest = std::min(WidestBox(free.width()), free.width() - kFrameSides);
    const int room = std::max(1, widest - beside);
    const int tallest = free.height() - kFrameHeight;

    std::vector<WrittenLabelText*> records;
    bool broken = false;
    for (QLabel* label : labels) {
        auto* record = new WrittenLabelText(label);
        record->written = label->text();
        // The text is broken as far as twice what the screen holds: the lines of a layout and of the label
        // need not be of one height to the pixel (a script's fallback font), and a text left unbroken where
        // the box must still show it would run past the label in one line instead of making the box cut.
        Made made = LetOverlongWordsWrap(record->written, label->font(), room, 2.0 * tallest);
        broken = broken || !made.breaks.empty();
        record->shown = std::move(made.shown);
        record->breaks = std::move(made.breaks);
        if (!record->breaks.empty())
            label->setText(record->shown);
        records.push_back(record);
    }
    // A box whose words all fit may still stand narrower than it may be, and too tall: given the width first.
    // So is a box narrower than a line of its text: Qt gives a box whose text wraps the width of the widest
    // word as it measures the word alone, and a word after the spaces that indent it runs past that.
    const bool widen = broken || BoxHeight(box, labels, NarrowestWrappingBox(free.width())) > tallest ||
                       std::any_of(labels.begin(), labels.end(), [&](const QLabel* label) {
                           const int narrowest = std::max(NarrowestWrappingBox(free.width()) - beside,
                                                          label->minimumSizeHint().width());
                           return narrowest < room && RunsPast(label->text(), label->font(), narrowest);
                       });
    if (widen)
        for (std::size_t i = 0; i < labels.size(); ++i) {
            labels[i]->setMinimumWidth(room);
            records[i]->widened = true;
        }
    for (std::size_t i = labels.size(); i-- > 0 && BoxHeight(box, labels, widest) > tallest;) {
        QLabel* label = labels[i];
        WrittenLabelText* record = records[i];
        const QString whole = record->shown;
        fitWork.characters += whole.size();
        std::vector<qsizetype> places{0};
        QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, whole);
        for (qsizetype at = characters.toNextBoundary(); at > 0; at = characters.toNextBoundary())
            places.push_back(at);
        const auto cutAt = [&](qsizetype at) { label->setText(whole.left(at) + kEllipsis); };
        const auto fits = [&](std::size_t count) {
            cutAt(places[count]);
            return BoxHeight(box, labels, widest) <= tallest;
        };
        // The most characters that fit: at least none, the ellipsis alone. The box shows a screen of the text
        // at most, so the search first doubles its way up to a cut too tall, from what a screen can hold, and
        // lays out no more than twice what it then shows, however long the text.
        std::size_t low = 0;
        std::size_t high = places.size() - 1;
        for (std::size_t step = 1024; low + step < high; step *= 2) {
            if (!fits(low + step)) {
                high = low + step - 1;
                break;
            }
            low += step;
        }
        low = MostThatHolds(low, high, fits);
        // No line breaks before an ellipsis: it stands on the line of the characters before it. Where those
        // fill their line (a long word the rule broke, a word as wide as the label), the last of them give it
        // room, so that the mark shows whole and says that the text goes on. The mark fits less as more of
        // the run before it is kept: the most of the run that leaves it room is sought by halves within the
        // run, and a run whose first character already leaves none gives way to the run before it.
        const QFont font = label->font();
        const auto markFits = [&](std::size_t count) {
            return EndsWithin(whole.left(places[count]) + kEllipsis, font, room);
        };
        while (low > 0 && !markFits(low)) {
            const qsizetype runFrom = LastUnbrokenRunStart(whole.left(places[low]) + kEllipsis);
            std::size_t first = static_cast<std::size_t>(
                std::distance(places.begin(), std::lower_bound(places.begin(), places.begin() + low, runFrom)));
            first = std::min(first, low - 1);
            if (!markFits(first)) {
                low = first;
                continue;
            }
            low = MostThatHolds(first, low - 1, markFits);
            break;
        }
        record->cut = places[low];
        cutAt(record->cut);
        record->shown = label->text();
        std::erase_if(record->breaks, [&](qsizetype at) { return at >= record->cut; });
    }
    // A text shown as it was written needs its record only where Qt's copy of a selection would give its line
    // ends otherwise.
    for (std::size_t i = 0; i < labels.size(); ++i)
        if (records[i]->shown == records[i]->written && !records[i]->widened &&
            !HoldsLineEndsQtCopiesOtherwise(records[i]->written))
            delete records[i];
    // A label widened wraps at its width, as the box's height was reckoned; Qt chooses for the others as it
    // sizes the box.
    for (std::size_t i = 0; i < labels.size(); ++i)
        labels[i]->setWordWrap(widen || wrapped[i]);
}

// What Ctrl+C copies from a box: the selection of one of its labels, as written, else its whole message.
void CopyFromBox(const QMessageBox& box)
{
    QString text = WrittenMessage(box);
    for (const char* name : kBoxLabels)
        if (auto* label = box.findChild<QLabel*>(QLatin1String(name)); label && label->hasSelectedText()) {
            text = SelectionOf(*label).written;
            if (label->hasFocus())
                break;
        }
    QGuiApplication::clipboard()->setText(text);
}

class PlainTextFilter final : public QObject {
public:
    explicit PlainTextFilter(QObject* parent) : QObject(parent)
    {
        // Whatever way a box's label puts its selection on the clipboard or in the X selection, the label's
        // own copy is taken back for the written text before another program can ask for it: the signal comes
        // from inside the copy, and another program's request is answered only from the event loop.
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            connect(QGuiApplication::clipboard(), &QClipboard::changed, this, &PlainTextFilter::copied);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Qt polishes a widget once, through the application's filters, before it first shows: after a
        // message box has been given its text and before the box lays itself out and wraps that text, and in
        // the constructor of the label Qt shows a tool tip in, before the tip's text is set. A label keeps its
        // format when its text changes later.
        if (event->type() == QEvent::Polish) {
            if (auto* label = qobject_cast<QLabel*>(watched); label && label->textFormat() == Qt::AutoText)
                label->setTextFormat(Qt::PlainText);
        }
        // Sent before the box sizes itself to its text.
        if (event->type() == QEvent::Show)
            if (auto* box = qobject_cast<QMessageBox*>(watched))
                FitTheScreen(*box);
        // Ctrl+C in a box, on its buttons or its labels: Qt's box copies nothing where nothing is selected.
        if ((event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) &&
            static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy)) {
            auto* widget = qobject_cast<QWidget*>(watched);
            auto* box = widget ? qobject_cast<QMessageBox*>(widget->window()) : nullptr;
            if (box && (widget == box || qobject_cast<QLabel*>(widget) || qobject_cast<QAbstractButton*>(widget))) {
                event->accept();
                if (event->type() == QEvent::KeyPress)
                    CopyFromBox(*box);
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void copied(QClipboard::Mode mode)
    {
        QClipboard* clipboard = QGuiApplication::clipboard();
        const bool ours = mode == QClipboard::Clipboard   ? clipboard->ownsClipboard()
                          : mode == QClipboard::Selection ? clipboard->ownsSelection()
                                                          : false;
        if (retaking_ || !ours)
            return;
        // Only a label that holds breaks of its own and a selection can have made this copy. Every other copy
        // (the program's copy of a million specimens among them) is left untouched and is not decoded here.
        std::vector<const QLabel*> candidates;
        for (const QLabel* label : StandingBoxLabels())
            if (label->hasSelectedText() && RecordOf(*label))
                candidates.push_back(label);
        if (candidates.empty())
            return;
        const QMimeData* data = clipboard->mimeData(mode);
        if (!data || !data->hasText())
            return;
        const QString text = QtCopyOf(data->text());
        for (const QLabel* label : candidates) {
            const Selected selected = SelectionOf(*label);
            if (selected.shown != text)
                continue;
            if (selected.written != data->text()) {
                retaking_ = true;
                clipboard->setText(selected.written, mode);
                retaking_ = false;
            }
            return;
        }
    }
    bool retaking_ = false;
};

} // namespace

void InstallPlainTextRule(QCoreApplication* application)
{
    InstallApplicationRule<PlainTextFilter>(application, QStringLiteral("kvPlainTextRule"));
}

BoxFitWork BoxFitWorkDone()
{
    return fitWork;
}

QString WrittenText(const QLabel& label)
{
    const WrittenLabelText* record = RecordOf(label);
    return record ? record->written : label.text();
}

QString WrittenText(const QMessageBox& box)
{
    const auto* label = box.findChild<QLabel*>(QLatin1String(kBoxLabels[0]));
    return label ? WrittenText(*label) : box.text();
}

QString WrittenInformativeText(const QMessageBox& box)
{
    const auto* label = box.findChild<QLabel*>(QLatin1String(kBoxLabels[1]));
    return label ? WrittenText(*label) : box.informativeText();
}

QString WrittenMessage(const QMessageBox& box)
{
    QString message = WrittenText(box);
    if (const QString more = WrittenInformativeText(box); !more.isEmpty())
        message += QLatin1Char('\n') + more;
    return message;
}

} // namespace kv
