#include "collection/MessageView.h"

#include <QAbstractTextDocumentLayout>
#include <QLabel>
#include <QMimeData>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyle>
#include <QTextBoundaryFinder>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextOption>

#include <unicode/ubrk.h>

#include <algorithm>
#include <cmath>

namespace kv {
namespace {

// The ends of the characters a reader sees (Unicode's extended grapheme clusters) in a text, by ICU's character
// break iterator: a flag, a family of joined emoji, a letter and its marks, a CR LF are each one. Qt's own
// finder takes every code unit for an end in the script run that follows Thai or Indic letters, so that a cut
// there would split a surrogate pair or a flag.
class GraphemeEnds {
public:
    explicit GraphemeEnds(QStringView text) : text_(text), size_(text.size())
    {
        UErrorCode status = U_ZERO_ERROR;
        iterator_ = ubrk_open(UBRK_CHARACTER, "", text.utf16(), static_cast<int32_t>(text.size()), &status);
        if (U_FAILURE(status)) {
            if (iterator_)
                ubrk_close(iterator_);
            iterator_ = nullptr;
        }
    }
    ~GraphemeEnds()
    {
        if (iterator_)
            ubrk_close(iterator_);
    }
    GraphemeEnds(const GraphemeEnds&) = delete;
    GraphemeEnds& operator=(const GraphemeEnds&) = delete;

    bool isEnd(qsizetype at) const
    {
        if (at <= 0 || at >= size_)
            return true;
        return iterator_ && ubrk_isBoundary(iterator_, static_cast<int32_t>(at));
    }
    // The last end at or before `at`. Where ICU could not be read, at least no surrogate pair and no CR LF
    // is cut.
    qsizetype atOrBefore(qsizetype at) const
    {
        if (at >= size_)
            return size_;
        if (at <= 0)
            return 0;
        if (!iterator_) {
            if (text_[at].isLowSurrogate() || (text_[at - 1] == QLatin1Char('\r') && text_[at] == QLatin1Char('\n')))
                --at;
            return at;
        }
        // ICU moves an offset inside a surrogate pair back to the pair's start before it looks, so the end before
        // `at + 1` would miss `at` itself where a pair starts there: the end before the first end after `at` is
        // the last at or before it.
        if (ubrk_following(iterator_, static_cast<int32_t>(at)) == UBRK_DONE)
            return size_;
        const int32_t end = ubrk_previous(iterator_);
        return end == UBRK_DONE ? 0 : end;
    }
    // The first end after `at`: the text's end where ICU could not be read.
    qsizetype after(qsizetype at) const
    {
        if (at >= size_ || !iterator_)
            return size_;
        const int32_t end = ubrk_following(iterator_, static_cast<int32_t>(std::max<qsizetype>(at, 0)));
        return end == UBRK_DONE ? size_ : end;
    }

private:
    QStringView text_;
    UBreakIterator* iterator_ = nullptr;
    qsizetype size_ = 0;
};

// How much of a message the view shows: all of it, or its first characters up to the last character's end
// within the most that a box shows (never between the CR and the LF of a line end).
qsizetype ShownLength(QStringView message)
{
    if (message.size() <= kMostCharactersShown)
        return message.size();
    return GraphemeEnds(message).atOrBefore(kMostCharactersShown);
}

// Qt shapes a paragraph in items of at most 4,096 characters, wherever they fall: a word cut there loses its
// joining or its kerning, and a flag cut in two (its regional indicators then paired one off) leaves the rest
// of the item without a place where its line may break. A paragraph longer than that goes into the document in
// pieces that alternate two character formats that look the same, each at most that long, since Qt shapes each
// run of one format apart and cuts none that is short enough. A piece ends within its last part, where shaping
// carries nothing across, at a place where the view's layout breaks a line with the pieces as they are laid
// out: after white space where that part has such a place, else at any other; a run with none ends at a
// character's end where the pieces keep every break the layout has there without the seam. Seams nowhere
// else: Qt shapes a shorter paragraph whole.
constexpr qsizetype kMostInAnItem = 4096;
constexpr qsizetype kLastPartOfAPiece = 1024;

bool EndsAParagraph(QChar c)
{
    return c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar::ParagraphSeparator || c == QChar(0xFDD0) ||
           c == QChar(0xFDD1);
}

char32_t CodePointAt(QStringView text, qsizetype at)
{
    if (text[at].isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate())
        return QChar::surrogateToUcs4(text[at], text[at + 1]);
    return text[at].unicode();
}

bool IsMark(char32_t c)
{
    const QChar::Category category = QChar::category(c);
    return category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining ||
           category == QChar::Mark_Enclosing;
}

// The characters that Qt's layout takes for letters in finding line breaks, so that Korean breaks at spaces
// only (Unicode's rule LB27 as Qt tailors it): Hangul syllables, jamo and compatibility jamo.
bool IsHangulForLines(char16_t c)
{
    return (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0x1100 && c <= 0x11FF) || (c >= 0xA960 && c <= 0xA97C) ||
           (c >= 0xD7B0 && c <= 0xD7FB) || (c >= 0x3130 && c <= 0x318F);
}

// The places in a text where Qt's line finder allows a break, from 0 to its size.
std::vector<bool> LineBreaksOf(QStringView text)
{
    std::vector<bool> breaks(static_cast<std::size_t>(text.size()) + 1, false);
    QTextBoundaryFinder lines(QTextBoundaryFinder::Line, text.data(), text.size());
    for (qsizetype at = lines.toNextBoundary(); at >= 0; at = lines.toNextBoundary())
        breaks[static_cast<std::size_t>(at)] = true;
    return breaks;
}

// Whether Qt finds Thai line breaks by its dictionary (libthai, when it can load it); without it Thai has none.
bool ThaiHasDictionaryBreaks()
{
    static const bool has = [] {
        const QString thai = QStringLiteral("\u0E20\u0E32\u0E29\u0E32\u0E44\u0E17\u0E22").repeated(2);
        const std::vector<bool> breaks = LineBreaksOf(thai);
        return std::find(breaks.begin() + 1, breaks.end() - 1, true) != breaks.end() - 1;
    }();
    return has;
}

// Where the view's layout may break a line in a paragraph laid out in pieces. Qt's layout finds the breaks of
// a paragraph once over its whole text, with Korean tailored to break at spaces only (Qt's public finder has
// no such tailoring, so it is given the text with its Hangul as letters), then again item by item (a run of
// one script and one format) for Thai, by its dictionary: every Thai item begins with no break, the one a
// seam starts too, and the breaks near a seam inside a Thai run are found on each piece's part alone.
class LayoutBreaks {
public:
    explicit LayoutBreaks(QStringView paragraph, const GraphemeEnds& graphemes)
        : text_(paragraph), graphemes_(graphemes), lines_(paragraph)
    {
        if (std::any_of(paragraph.begin(), paragraph.end(), [](QChar c) { return IsHangulForLines(c.unicode()); })) {
            hangulAsLetters_ = paragraph.toString();
            for (QChar& c : hangulAsLetters_)
                if (IsHangulForLines(c.unicode()))
                    c = QLatin1Char('a');
            lines_ = hangulAsLetters_;
        }
        breaks_ = LineBreaksOf(lines_);
        // Qt loads the dictionary only for a text with Thai in it, and so does the view.
        markThaiItems();
        if (!thai_.empty() && !ThaiHasDictionaryBreaks())
            thai_.clear();
    }
    LayoutBreaks(const LayoutBreaks&) = delete;
    LayoutBreaks& operator=(const LayoutBreaks&) = delete;

    // Whether the layout may end a line at `at` where a piece ends there.
    bool atSeam(qsizetype at) const
    {
        if (at <= 0 || at >= text_.size() || !graphemes_.isEnd(at) || inThaiItem(at))
            return false;
        // Unicode allows a break between a space and a combining mark after it (the mark then stands alone);
        // ICU makes the two one character and Qt's layout shapes them as one cluster, which it never breaks:
        // no piece ends before a mark.
        if (IsMark(CodePointAt(text_, at)))
            return false;
        return breaks_[static_cast<std::size_t>(at)];
    }
    bool afterWhiteSpace(qsizetype at) const { return at > 0 && text_[at - 1].isSpace(); }
    // Whether a piece that ends at `at`, a character's end, leaves the layout every break it has near there
    // without the seam, and none more: outside Thai the breaks are found over the whole paragraph whatever
    // its pieces; inside a Thai run, the dictionary's breaks on either side of the seam, each found alone,
    // are those found across it, and `at` is none of them.
    bool keepsTheBreaksAround(qsizetype at) const
    {
        if (at <= 0 || at >= text_.size() || !graphemes_.isEnd(at) || IsMark(CodePointAt(text_, at)))
            return false;
        if (!inThaiItem(at) || !inThaiItem(at - 1))
            return true;
        const qsizetype from = std::max<qsizetype>(0, at - kThaiContext);
        const qsizetype to = std::min<qsizetype>(text_.size(), at + kThaiContext);
        const std::vector<bool> across = LineBreaksOf(lines_.mid(from, to - from));
        if (across[static_cast<std::size_t>(at - from)])
            return false;
        const std::vector<bool> before = LineBreaksOf(lines_.mid(from, at - from));
        const std::vector<bool> after = LineBreaksOf(lines_.mid(at, to - at));
        for (qsizetype near = std::max(from + 1, at - kThaiContext / 2);
             near < std::min(to, at + kThaiContext / 2); ++near) {
            if (near == at)
                continue;
            const bool alone = near < at ? before[static_cast<std::size_t>(near - from)]
                                         : after[static_cast<std::size_t>(near - at)];
            if (alone != across[static_cast<std::size_t>(near - from)])
                return false;
        }
        return true;
    }

private:
    // Thai words are short: a few words either side of a place decide the dictionary's breaks near it.
    static constexpr qsizetype kThaiContext = 96;

    bool inThaiItem(qsizetype at) const { return !thai_.empty() && thai_[static_cast<std::size_t>(at)]; }

    // The code units in a Thai item, by Qt's rule for a run's script: a character of no script of its own
    // (a space, a digit, an emoji, a mark) belongs to the run before it, or at the text's start to the first
    // run after it. None where the text has no Thai run.
    void markThaiItems()
    {
        QChar::Script script = QChar::Script_Common;
        qsizetype runStart = 0;
        const auto endRun = [&](qsizetype end) {
            if (script == QChar::Script_Thai) {
                if (thai_.empty())
                    thai_.assign(static_cast<std::size_t>(text_.size()) + 1, false);
                std::fill(thai_.begin() + runStart, thai_.begin() + end, true);
            }
            runStart = end;
        };
        for (qsizetype at = 0; at < text_.size();) {
            const char32_t c = CodePointAt(text_, at);
            const qsizetype next = at + (c > 0xFFFF ? 2 : 1);
            const QChar::Script own = QChar::script(c);
            if (own != script && own > QChar::Script_Common) {
                if (script <= QChar::Script_Common)
                    script = own;
                else if (!IsMark(c)) {
                    endRun(at);
                    script = own;
                }
            }
            at = next;
        }
        endRun(text_.size());
    }

    QStringView text_;
    const GraphemeEnds& graphemes_;
    QString hangulAsLetters_;
    QStringView lines_; // the text Qt's finder is given: the paragraph, or its copy with Hangul as letters
    std::vector<bool> breaks_;
    std::vector<bool> thai_; // empty where no Thai item is
};

void AddPieceEnds(QStringView paragraph, qsizetype offset, std::vector<qsizetype>& ends)
{
    const GraphemeEnds graphemes(paragraph);
    const LayoutBreaks breaks(paragraph, graphemes);
    const qsizetype size = paragraph.size();
    for (qsizetype from = 0; size - from > kMostInAnItem;) {
        const qsizetype most = from + kMostInAnItem;
        const qsizetype least = most - kLastPartOfAPiece;
        const auto lastWhere = [&](const auto& fits) -> qsizetype {
            for (qsizetype at = most; at > least; --at)
                if (fits(at))
                    return at;
            return -1;
        };
        qsizetype end = lastWhere([&](qsizetype at) { return breaks.afterWhiteSpace(at) && breaks.atSeam(at); });
        if (end < 0)
            end = lastWhere([&](qsizetype at) { return breaks.atSeam(at); });
        if (end < 0)
            end = lastWhere([&](qsizetype at) { return breaks.keepsTheBreaksAround(at); });
        if (end < 0)
            end = graphemes.atOrBefore(most);
        // A character longer than a piece is one piece, cut by Qt or not.
        if (end <= from)
            end = graphemes.after(most);
        if (end >= size)
            break;
        ends.push_back(offset + end);
        from = end;
    }
}

// The places in a text where its pieces end, in order.
std::vector<qsizetype> PieceEnds(QStringView text)
{
    std::vector<qsizetype> ends;
    qsizetype from = 0;
    for (qsizetype at = 0; at <= text.size(); ++at) {
        if (at < text.size() && !EndsAParagraph(text[at]))
            continue;
        if (at - from > kMostInAnItem)
            AddPieceEnds(text.mid(from, at - from), from, ends);
        from = at + 1;
    }
    return ends;
}

} // namespace

MessageView::MessageView(QWidget* parent) : QTextEdit(parent)
{
    setReadOnly(true);
    setUndoRedoEnabled(false);
    setAcceptRichText(false);
    setFrameShape(QFrame::NoFrame);
    // Laid out at the width the box gives the text, set once: Qt would lay a long text out again at every width
    // the view passes through while its box is sized and its scroll bars are set (at a few pixels, a word of
    // 10,000 letters takes 10,000 lines).
    setLineWrapMode(QTextEdit::FixedPixelWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The box's background shows through, as behind a label.
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    document()->setDocumentMargin(0);
    // A label in a box has no menu of its own under the right button.
    setContextMenuPolicy(Qt::NoContextMenu);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void MessageView::takeFrom(const QLabel& label)
{
    measured_.clear();
    fixedHeight_ = -1;
    mostHeight_ = 0;
    // Each change lays the document out again: made only where the label differs.
    if (font() != label.font())
        setFont(label.font());
    QPalette colours = palette();
    colours.setColor(QPalette::Text, label.palette().color(QPalette::WindowText));
    colours.setColor(QPalette::Base, label.palette().color(QPalette::Window));
    if (colours != palette())
        setPalette(colours);
    const QMargins margins = label.contentsMargins() +
                             QMargins(label.margin(), label.margin(), label.margin(), label.margin());
    if (margins != viewportMargins())
        setViewportMargins(margins);
    QTextOption option = document()->defaultTextOption();
    if (option.alignment() != (label.alignment() & Qt::AlignHorizontal_Mask)) {
        option.setAlignment(label.alignment() & Qt::AlignHorizontal_Mask);
        document()->setDefaultTextOption(option);
    }
    setTextInteractionFlags(label.textInteractionFlags() &
                            (Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard));
    setFocusPolicy(label.focusPolicy());
    setTabChangesFocus(true);

    if (label.text() == message_ && !message_.isEmpty())
        return;
    message_ = label.text();
    shownLength_ = ShownLength(message_);
    // The document's text: the shown part as written. Its positions count a CR LF once.
    QString text = shownText();
    crLfEnds_.clear();
    const QLatin1String crLf("\r\n");
    for (qsizetype at = text.indexOf(crLf); at >= 0 && at < shownLength_; at = text.indexOf(crLf, at + 2))
        crLfEnds_.push_back(static_cast<int>(at) - static_cast<int>(crLfEnds_.size()));
    // The document takes the text once the box has found the view's width, and is laid out there first:
    // until then the view is resized as the box lays itself out, and each width would lay the text out.
    pendingText_ = std::move(text);
    textPending_ = true;
    setPlainText(QString());
}

QString MessageView::shownText() const
{
    if (!showsPart())
        return message_;
    return message_.left(shownLength_) + kShownInPartMark;
}

void MessageView::setPendingTextAt(int textWidth) const
{
    if (!textPending_)
        return;
    auto* self = const_cast<MessageView*>(this);
    self->textPending_ = false;
    self->setLineWrapColumnOrWidth(textWidth); // while the document is empty
    document()->setTextWidth(textWidth);
    const QString& text = pendingText_;
    const std::vector<qsizetype> ends = PieceEnds(text);
    if (ends.empty()) {
        self->setPlainText(text);
    } else {
        self->setPlainText(QString());
        QTextCharFormat formats[2];
        formats[1].setProperty(QTextFormat::UserProperty, true);
        QTextCursor cursor(document());
        cursor.beginEditBlock();
        qsizetype from = 0;
        for (std::size_t piece = 0; piece <= ends.size(); ++piece) {
            const qsizetype end = piece < ends.size() ? ends[piece] : text.size();
            cursor.insertText(text.mid(from, end - from), formats[piece % 2]);
            from = end;
        }
        cursor.endEditBlock();
    }
    self->pendingText_.clear();
    self->moveCursor(QTextCursor::Start);
}

void MessageView::setWidthWanted(int width)
{
    widthWanted_ = std::max(0, width);
    updateGeometry();
}

void MessageView::setMostHeight(int height)
{
    mostHeight_ = height;
    fixedHeight_ = -1;
    updateGeometry();
}

void MessageView::setScrollBarsFor(int width, bool down)
{
    // Decided once for the width the box gives: a bar that Qt showed while the view was still narrower, before
    // the box was sized, would otherwise stay and narrow the text to two lines where one fits. A bar across,
    // for a character wider than the line, is counted in the height, and the view never has the last line
    // under it.
    const int all = heightToShowAll(width);
    const bool across = all > heightToShowAll(width, false);
    // Laid out where it is drawn (a size measured before may have been for another width), before a bar
    // changes the viewport's width.
    const QMargins margins = viewportMargins();
    const int textWidth = std::max(1, width - margins.left() - margins.right());
    if (lineWrapColumnOrWidth() != textWidth)
        setLineWrapColumnOrWidth(textWidth);
    else if (document()->textWidth() != textWidth)
        document()->setTextWidth(textWidth);
    setVerticalScrollBarPolicy(down ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(across ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    // From here on the box asks the height it has given, at whatever width, without the text laid out again.
    fixedHeight_ = std::min(all, mostHeight_ >= 0 ? mostHeight_ : all);
}

int MessageView::heightToShowAll(int width, bool withBarAcross) const
{
    sizedByBox_ = true;
    const QMargins margins = viewportMargins();
    const int textWidth = std::max(1, width - margins.left() - margins.right());
    for (const auto& [at, size] : measured_)
        if (at == width) {
            int height = static_cast<int>(std::ceil(size.height())) + margins.top() + margins.bottom();
            if (withBarAcross && size.width() > textWidth + 0.5)
                height += style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
            return height;
        }
    // Measured on the document the view draws: its layout is the one the view's lines will have, and at the
    // width the box gives the view it is not laid out again (a long word's layout is slow). Once the view has
    // its size, the document takes its viewport's width again.
    setPendingTextAt(textWidth);
    QTextDocument* text = document();
    text->setTextWidth(textWidth);
    const QSizeF size = text->size();
    measured_.emplace_back(width, size);
    int height = static_cast<int>(std::ceil(size.height())) + margins.top() + margins.bottom();
    // A character wider than a line runs past it, and the view scrolls across to it.
    if (withBarAcross && size.width() > textWidth + 0.5)
        height += style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    return height;
}

void MessageView::paintEvent(QPaintEvent* event)
{
    // A view shown where no box sized it still shows its text.
    setPendingTextAt(viewport()->width());
    QTextEdit::paintEvent(event);
}

void MessageView::resizeEvent(QResizeEvent* event)
{
    QTextEdit::resizeEvent(event);
    // A view that no box has sized follows its own width.
    if (!sizedByBox_ && !textPending_ && lineWrapColumnOrWidth() != viewport()->width())
        setLineWrapColumnOrWidth(viewport()->width());
    // The view is sized only as its box is: it shows the message from its start, wherever Qt's keeping the
    // cursor in sight left it while the text was laid out at another width.
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
}

int MessageView::heightForWidth(int width) const
{
    // Until the box has sized the view, as tall as the box says (none while it finds the width); then as tall
    // as it was made.
    if (fixedHeight_ >= 0)
        return fixedHeight_;
    if (mostHeight_ >= 0)
        return mostHeight_;
    return heightToShowAll(width);
}

QSize MessageView::sizeHint() const
{
    return {widthWanted_, heightForWidth(widthWanted_)};
}

QSize MessageView::minimumSizeHint() const
{
    return sizeHint();
}

qsizetype MessageView::writtenAt(int position) const
{
    const auto crLfs = std::lower_bound(crLfEnds_.begin(), crLfEnds_.end(), position) - crLfEnds_.begin();
    return std::clamp<qsizetype>(position + crLfs, 0, shownLength_);
}

QString MessageView::selectedMessage() const
{
    const QTextCursor cursor = textCursor();
    if (!cursor.hasSelection())
        return {};
    const qsizetype from = writtenAt(cursor.selectionStart());
    // The document's last position stands after all it holds: a selection to it, or to the mark of a message
    // shown in part, reaches the end of what is shown, and so takes the rest of the message.
    const int shownEnd = document()->characterCount() - 1 - (showsPart() ? 1 : 0);
    const bool toTheEnd = cursor.selectionEnd() >= shownEnd;
    const qsizetype to = toTheEnd ? message_.size() : writtenAt(cursor.selectionEnd());
    return message_.mid(from, to - from);
}

QMimeData* MessageView::createMimeDataFromSelection() const
{
    auto* data = new QMimeData;
    data->setText(selectedMessage());
    return data;
}

} // namespace kv
