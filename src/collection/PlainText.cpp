#include "collection/PlainText.h"

#include "collection/ApplicationRule.h"
#include "collection/MessageView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QStyle>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>

namespace kv {
namespace {

// Qt's labels of a box's text and informative text, and the views the rule shows them in.
struct BoxText {
    const char* label;
    const char* view;
};
constexpr BoxText kBoxTexts[] = {{"qt_msgbox_label", kMessageViewName},
                                 {"qt_msgbox_informativelabel", kInformativeViewName}};

// The widest a message box makes itself on a screen of this width, as Qt 6.4 to 6.8 size their boxes.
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

// How wide Qt's label would make itself for this text: in one line, and wrapping (as wide as its widest
// word). A short text is measured on a label like it that is never shown, to the pixel. A long one is
// measured a paragraph and a word at a time, each distinct one once (a label's own layouts of a long text of
// colour emoji take seconds): a paragraph of more characters than any box holds in a line is wider than any.
struct LabelWidths {
    int unwrapped = 0;
    int widestWord = 0;
};
constexpr qsizetype kMeasuredOnALabel = 2000;
constexpr qsizetype kWiderThanAnyLine = 400;
constexpr int kWiderThanAnyBox = 1 << 20;

LabelWidths WidthsOf(const QLabel& label, const QString& text)
{
    LabelWidths widths;
    if (text.size() <= kMeasuredOnALabel) {
        QLabel probe;
        probe.setTextFormat(Qt::PlainText);
        probe.setTextInteractionFlags(label.textInteractionFlags());
        probe.setFont(label.font());
        probe.setContentsMargins(label.contentsMargins());
        probe.setMargin(label.margin());
        probe.setIndent(label.indent());
        probe.setAlignment(label.alignment());
        probe.setText(text);
        probe.setWordWrap(false);
        widths.unwrapped = probe.minimumSizeHint().width();
        probe.setWordWrap(true);
        widths.widestWord = probe.minimumSizeHint().width();
        return widths;
    }
    const QFontMetricsF metrics(label.font());
    QHash<QStringView, qreal> measured;
    const auto widthOf = [&](QStringView piece) {
        const auto known = measured.constFind(piece);
        if (known != measured.constEnd())
            return *known;
        const qreal width = metrics.horizontalAdvance(piece.toString());
        measured.insert(piece, width);
        return width;
    };
    const QMargins margins = label.contentsMargins();
    const int beside = margins.left() + margins.right() + 2 * label.margin();
    qreal unwrapped = 0;
    qreal widestWord = 0;
    const QStringView all(text);
    qsizetype from = 0;
    for (qsizetype at = 0; at <= all.size(); ++at) {
        const bool end = at == all.size();
        const QChar c = end ? QChar() : all[at];
        if (!end && c != QLatin1Char('\n') && c != QLatin1Char('\r') && c != QChar::ParagraphSeparator &&
            c != QChar::LineSeparator && c != QChar(0xFDD0) && c != QChar(0xFDD1))
            continue;
        const QStringView paragraph = all.mid(from, at - from);
        unwrapped = std::max<qreal>(unwrapped, paragraph.size() > kWiderThanAnyLine ? kWiderThanAnyBox
                                                                                    : widthOf(paragraph));
        QTextBoundaryFinder words(QTextBoundaryFinder::Line, paragraph.data(), static_cast<int>(paragraph.size()));
        for (qsizetype start = 0, stop = words.toNextBoundary(); stop > start;
             start = stop, stop = words.toNextBoundary()) {
            QStringView word = paragraph.mid(start, stop - start);
            // The spaces a line may end in stand past its width; a no-break space of any width is drawn.
            while (!word.isEmpty() && (word.back() == QLatin1Char(' ') || word.back() == QLatin1Char('\t')))
                word.chop(1);
            if (!word.isEmpty())
                widestWord = std::max(widestWord, word.size() > kWiderThanAnyLine ? kWiderThanAnyBox : widthOf(word));
        }
        from = at + 1;
    }
    widths.unwrapped = static_cast<int>(std::ceil(unwrapped)) + beside;
    widths.widestWord = static_cast<int>(std::ceil(widestWord)) + beside;
    return widths;
}

// Puts the box's plain texts in views in place of Qt's labels. Done as the box is polished, before it first
// lays itself out: the labels, out of the layout and hidden, never lay out the message themselves.
void PutViewsInPlace(QMessageBox& box)
{
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid)
        return;
    for (const BoxText& names : kBoxTexts) {
        auto* label = box.findChild<QLabel*>(QLatin1String(names.label));
        auto* view = box.findChild<MessageView*>(QLatin1String(names.view));
        if (label && label->textFormat() == Qt::AutoText)
            label->setTextFormat(Qt::PlainText);
        if (!label || label->textFormat() != Qt::PlainText || label->text().isEmpty()) {
            if (view) {
                grid->removeWidget(view);
                view->hide();
            }
            continue;
        }
        if (!view) {
            view = new MessageView(&box);
            view->setObjectName(QLatin1String(names.view));
        }
        view->takeFrom(*label);
        // In the label's place, the first time or after Qt has made the box's layout again.
        if (grid->indexOf(label) >= 0) {
            const bool top = label->alignment() & Qt::AlignTop;
            delete grid->replaceWidget(label, view);
            grid->setAlignment(view, top ? Qt::AlignTop : Qt::AlignVCenter);
        }
        label->hide();
        view->show();
    }
}

// Sizes the views as Qt sizes the labels (as wide as the box would make them, within the screen), as tall as
// their text within what the screen holds beside the icon and the buttons. Qt's own sizing of the box, which
// follows the Show event, then takes the views' sizes.
void ShowInViews(QMessageBox& box)
{
    PutViewsInPlace(box);
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    const QScreen* screen = box.screen();
    if (!grid || !screen)
        return;
    MessageView* views[std::size(kBoxTexts)] = {};
    QLabel* labels[std::size(kBoxTexts)] = {};
    for (std::size_t i = 0; i < std::size(kBoxTexts); ++i) {
        views[i] = box.findChild<MessageView*>(QLatin1String(kBoxTexts[i].view));
        labels[i] = box.findChild<QLabel*>(QLatin1String(kBoxTexts[i].label));
        if (!views[i] || !labels[i] || grid->indexOf(views[i]) < 0)
            views[i] = nullptr;
    }
    if (!views[0] && !views[1])
        return;

    const QRect free = screen->availableGeometry();
    const int widest = std::min(WidestBox(free.width()), free.width() - kFrameSides);
    const int narrowest = NarrowestWrappingBox(free.width());
    // While the width is found the views' heights are left out: they depend on it.
    for (MessageView* view : views)
        if (view)
            view->setMostHeight(0);
    const auto layoutWidth = [&](int text, int informative) {
        if (views[0])
            views[0]->setWidthWanted(text);
        if (views[1])
            views[1]->setWidthWanted(informative);
        grid->invalidate();
        grid->activate();
        return grid->totalMinimumSize().width();
    };
    constexpr int kKnown = 4000;
    const int beside = std::max(0, layoutWidth(kKnown, kKnown) - kKnown);
    // Qt's steps: the text in one line, wrapped where that makes the box wider than a wrapping box, the
    // informative text wrapped beside it, and no box wider than the screen allows nor narrower than its title.
    int width = layoutWidth(0, 0);
    if (views[0]) {
        const LabelWidths text = WidthsOf(*labels[0], views[0]->shownText());
        width = layoutWidth(text.unwrapped, 0);
        if (width > narrowest)
            width = std::min(std::max(narrowest, layoutWidth(text.widestWord, 0)), widest);
    }
    if (views[1]) {
        const LabelWidths informative = WidthsOf(*labels[1], views[1]->shownText());
        width = std::min(std::max(width, layoutWidth(0, informative.widestWord)), widest);
    }
    const QFontMetrics title(QApplication::font("QMdiSubWindowTitleBar"));
    width = std::max(width, std::min(title.horizontalAdvance(box.windowTitle()) + 50, widest));
    int room = std::max(1, width - beside);
    layoutWidth(room, room);

    // As tall as the texts, as far as the screen holds the box; past that the informative text keeps what it
    // needs up to half of what is left, and each scrolls within its part.
    const int tallest = free.height() - kFrameHeight;
    const int bar = box.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &box);
    int needed[std::size(kBoxTexts)] = {}; // the height each view needs to show all its text
    int given[std::size(kBoxTexts)] = {};
    int textWidths[std::size(kBoxTexts)] = {room, room};
    bool scrolls[std::size(kBoxTexts)] = {};
    const auto layoutHeight = [&] {
        for (std::size_t i = 0; i < std::size(kBoxTexts); ++i)
            if (views[i])
                views[i]->setMostHeight(given[i]);
        grid->invalidate();
        return grid->totalHeightForWidth(width);
    };
    const auto share = [&] {
        for (std::size_t i = 0; i < std::size(kBoxTexts); ++i) {
            needed[i] = views[i] ? views[i]->heightToShowAll(textWidths[i]) : 0;
            given[i] = needed[i];
        }
        int over = layoutHeight() - tallest;
        if (over <= 0)
            return;
        const int both = std::max(0, given[0] + given[1] - over);
        given[1] = std::min(given[1], std::max(both / 2, both - given[0]));
        given[0] = both - given[1];
        for (int tries = 0; tries < 8 && (over = layoutHeight() - tallest) > 0; ++tries) {
            int& taller = given[0] >= given[1] ? given[0] : given[1];
            taller = std::max(0, taller - over);
        }
    };
    // Measured at the width the box gives, beside no bar: a text scrolls only where the screen cannot hold it
    // there. A box whose text scrolls is wider by the bar, as far as the screen allows, so that the bar takes
    // no width from the text's lines (a line that fits breaks for no bar); the other text has the width too.
    share();
    for (int tries = 0; tries < 3; ++tries) {
        bool changed = false;
        for (std::size_t i = 0; i < std::size(kBoxTexts); ++i)
            if (views[i] && given[i] < needed[i] && !scrolls[i])
                changed = scrolls[i] = true;
        if (!changed)
            break;
        if (const int wider = std::max(width, std::min(width + bar, widest)); wider > width) {
            room += wider - width;
            width = wider;
            layoutWidth(room, room);
        }
        for (std::size_t i = 0; i < std::size(kBoxTexts); ++i)
            textWidths[i] = scrolls[i] ? std::max(1, room - bar) : room;
        share();
    }
    layoutHeight();
    for (std::size_t i = 0; i < std::size(kBoxTexts); ++i)
        if (views[i])
            views[i]->setScrollBarsFor(textWidths[i], scrolls[i]);
}

// What Ctrl+C copies from a box: the selection in one of its views, as written, else its whole message.
void CopyFromBox(const QMessageBox& box)
{
    QString text = WrittenMessage(box);
    for (const BoxText& names : kBoxTexts)
        if (auto* view = box.findChild<MessageView*>(QLatin1String(names.view));
            view && view->isVisible() && view->textCursor().hasSelection()) {
            text = view->selectedMessage();
            if (view->hasFocus())
                break;
        }
    QGuiApplication::clipboard()->setText(text);
}

// A widget of a box on which Ctrl+C copies the box's text: the box, its buttons, labels and views.
bool CopiesTheBoxText(QWidget* widget)
{
    return qobject_cast<QMessageBox*>(widget) || qobject_cast<QLabel*>(widget) ||
           qobject_cast<QAbstractButton*>(widget) || qobject_cast<MessageView*>(widget) ||
           (widget->parentWidget() && qobject_cast<MessageView*>(widget->parentWidget()));
}

class PlainTextFilter final : public QObject {
public:
    using QObject::QObject;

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
            if (auto* box = qobject_cast<QMessageBox*>(watched))
                PutViewsInPlace(*box);
        }
        // Sent before the box sizes itself to its text; a box mapped again by the window system keeps its views.
        if (event->type() == QEvent::Show && !event->spontaneous())
            if (auto* box = qobject_cast<QMessageBox*>(watched))
                ShowInViews(*box);
        // Ctrl+C in a box: Qt's copy gives line ends and no-break spaces otherwise than written, and copies
        // nothing where nothing is selected.
        if ((event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) &&
            static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy)) {
            auto* widget = qobject_cast<QWidget*>(watched);
            auto* box = widget ? qobject_cast<QMessageBox*>(widget->window()) : nullptr;
            if (box && CopiesTheBoxText(widget)) {
                event->accept();
                if (event->type() == QEvent::KeyPress)
                    CopyFromBox(*box);
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void InstallPlainTextRule(QCoreApplication* application)
{
    InstallApplicationRule<PlainTextFilter>(application, QStringLiteral("kvPlainTextRule"));
}

QString WrittenMessage(const QMessageBox& box)
{
    QString message = box.text();
    if (const QString more = box.informativeText(); !more.isEmpty())
        message += QLatin1Char('\n') + more;
    return message;
}

} // namespace kv
