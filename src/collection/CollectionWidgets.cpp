/*
 * Builds small controls for the collection window and makes captions fit the space they have.
 * CaptionFits measures the needed width and the available room of each caption in a control,
 * FitCaptionFont lowers the control's font pixel by pixel until they fit, and FitCaptions does
 * this for a whole window. Labels with wrapped text are left out of that path and go through
 * FitWrappedText, which compares heights. Fonts are only ever made smaller, and the measurements
 * use current widget sizes, so the layout must be settled first.
 */
#include "collection/CollectionWidgets.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOption>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace kv {

// The two arrows expand equally and share the height without a gap. Their clicks are passed on as
// the widget's own signals, so users need not know the inner buttons.
UpDownArrows::UpDownArrows(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* upButton = new QToolButton(this);
    auto* downButton = new QToolButton(this);
    upButton->setObjectName(QStringLiteral("Up"));
    downButton->setObjectName(QStringLiteral("Down"));
    upButton->setArrowType(Qt::UpArrow);
    downButton->setArrowType(Qt::DownArrow);
    // A tool button accepts focus by the Tab key unless told otherwise; without focus, the arrows
    // leave the keyboard with the field being edited.
    for (QToolButton* b : {upButton, downButton}) {
        b->setFocusPolicy(Qt::NoFocus);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        layout->addWidget(b);
    }
    connect(upButton, &QToolButton::clicked, this, &UpDownArrows::up);
    connect(downButton, &QToolButton::clicked, this, &UpDownArrows::down);
}

BlackBar::BlackBar(QWidget* parent) : QFrame(parent)
{
    // A plain frame does not fill its area itself; this makes Qt paint it with the palette's
    // Window colour, set to black below.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
    setFrameShape(QFrame::NoFrame);
}

// Both colours are fixed in the list's own palette, so the stripes do not follow the system's base
// colours.
void StripeRows(QAbstractItemView* list)
{
    list->setAlternatingRowColors(true);
    QPalette stripes = list->palette();
    stripes.setColor(QPalette::Base, Qt::white);
    stripes.setColor(QPalette::AlternateBase, QColor(248, 248, 248));
    list->setPalette(stripes);
}

// ---- Captions that fit ----

QWidget* SetBackgroundPane(QMainWindow* window, const QString& name, const QColor& background)
{
    // The window takes ownership of the pane, and setCentralWidget deletes any central widget set
    // earlier. Call this before placing controls, which belong on the returned pane.
    auto* pane = new QWidget(window);
    pane->setObjectName(name);
    pane->setAutoFillBackground(true);
    QPalette pal = pane->palette();
    pal.setColor(QPalette::Window, background);
    pane->setPalette(pal);
    window->setCentralWidget(pane);
    return pane;
}

namespace {

// The text's advance rounded up: a text drawn at fractional positions needs its last partial pixel.
int TextWidth(const QFont& font, const QString& text)
{
    // An advance of 40.2 pixels counts as 41.
    return static_cast<int>(std::ceil(QFontMetricsF(font).horizontalAdvance(text)));
}

// What a cell gives up around its text: the item view's text margin on each side, and the grid line.
int CellTextMargins(const QTableView* view)
{
    // With a style margin of 2 and the grid shown, this gives 2 * (2 + 1) + 1 = 7 pixels.
    return 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1) +
           (view->showGrid() ? 1 : 0);
}

// An item's own font may set only some attributes, such as bold; resolve takes the rest from the
// table, so such an item still follows a change of the table's font size.
QFont CellFont(const QTableWidget* table, const QTableWidgetItem* item)
{
    const QVariant f = item->data(Qt::FontRole);
    return f.isValid() ? f.value<QFont>().resolve(table->font()) : table->font();
}

// The width a cell can use across the columns it spans, never past the last column. With columns
// of 60, 40 and 80 pixels, a cell in column 0 spanning two has 100. A hidden column adds 0.
int SpannedWidth(const QTableWidget* table, int row, int column)
{
    int width = 0;
    for (int c = column; c < column + std::max(1, table->columnSpan(row, column)) && c < table->columnCount(); ++c)
        width += table->columnWidth(c);
    return width;
}

// Adds an entry for each cell with text in a visible row and column; empty cells cannot be cut and
// are passed over.
void AppendTableFits(const QTableWidget* table, std::vector<CaptionFit>& fits)
{
    const int margins = CellTextMargins(table);
    for (int r = 0; r < table->rowCount(); ++r) {
        if (table->isRowHidden(r))
            continue;
        for (int c = 0; c < table->columnCount(); ++c) {
            const QTableWidgetItem* item = table->item(r, c);
            if (!item || item->text().isEmpty() || table->isColumnHidden(c))
                continue;
            // Column widths hold before the table is shown, but the viewport's width is settled
            // only by the layout, hence the visibility test below. In a viewport of 200 pixels, an
            // 80 pixel cell starting at 150 has room for 50.
            int room = SpannedWidth(table, r, c);
            // Without a horizontal scroll bar, a cell reaching past the list's right edge is cut there.
            if (table->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff && table->isVisible())
                room = std::min(room, table->viewport()->width() - table->columnViewportPosition(c));
            fits.push_back({item->text(), TextWidth(CellFont(table, item), item->text()) + margins, room});
        }
    }
}

// A font set in points reports a pixel size of -1; the size of the font actually matched is used
// then.
int PixelSize(const QFont& font)
{
    return font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
}

} // namespace

// Returns the captions with needed width and room, in that order. A null control, or one of a type
// not handled here, gives an empty list, which callers take as fitting.
std::vector<CaptionFit> CaptionFits(const QWidget* control)
{
    std::vector<CaptionFit> fits;
    if (!control)
        return fits;
    const QStyle* style = control->style();
    const QFontMetrics metrics(control->font());
    const auto textSize = [&metrics, control](const QString& text) {
        return QSize(TextWidth(control->font(), text), metrics.height());
    };
    if (const auto* label = qobject_cast<const QLabel*>(control)) {
        // Wrapped text is limited by height and not by one line's width, and the markup of rich
        // text would be measured as if it were shown.
        if (label->text().isEmpty() || label->wordWrap() || label->textFormat() == Qt::RichText)
            return fits;
        // An unset indent is negative and must not add room. Contents 120 wide with a margin of 4
        // and an indent of -1 leave 120 - 8 - 0 = 112.
        const int room = label->contentsRect().width() - 2 * label->margin() - std::max(0, label->indent());
        fits.push_back({label->text(), TextWidth(label->font(), label->text()), room});
    } else if (const auto* check = qobject_cast<const QCheckBox*>(control)) {
        if (check->text().isEmpty())
            return fits;
        QStyleOptionButton option;
        option.initFrom(check);
        // The style adds the indicator and its spacing to the text, so the result is compared with
        // the full width of the control and not with the text area alone. The other buttons are
        // measured the same way.
        const QSize needed = style->sizeFromContents(QStyle::CT_CheckBox, &option, textSize(check->text()), check);
        fits.push_back({check->text(), needed.width(), check->width()});
    } else if (const auto* radio = qobject_cast<const QRadioButton*>(control)) {
        if (radio->text().isEmpty())
            return fits;
        QStyleOptionButton option;
        option.initFrom(radio);
        const QSize needed = style->sizeFromContents(QStyle::CT_RadioButton, &option, textSize(radio->text()), radio);
        fits.push_back({radio->text(), needed.width(), radio->width()});
    } else if (const auto* push = qobject_cast<const QPushButton*>(control)) {
        if (push->text().isEmpty())
            return fits;
        // The option carries no text, so that a style's least width for a captioned button does not count.
        QStyleOptionButton option;
        option.initFrom(push);
        const QSize needed = style->sizeFromContents(QStyle::CT_PushButton, &option, textSize(push->text()), push);
        fits.push_back({push->text(), needed.width(), push->width()});
    } else if (const auto* tool = qobject_cast<const QToolButton*>(control)) {
        // A button that shows only its icon draws no text, so its caption cannot be cut.
        if (tool->text().isEmpty() || tool->toolButtonStyle() == Qt::ToolButtonIconOnly)
            return fits;
        QStyleOptionToolButton option;
        option.initFrom(tool);
        const QSize needed = style->sizeFromContents(QStyle::CT_ToolButton, &option, textSize(tool->text()), tool);
        fits.push_back({tool->text(), needed.width(), tool->width()});
    } else if (const auto* combo = qobject_cast<const QComboBox*>(control)) {
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.editable = combo->isEditable();
        option.frame = combo->hasFrame();
        // Every entry is measured and not just the current one, so that a later choice fits too.
        for (int i = 0; i < combo->count(); ++i) {
            const QString text = combo->itemText(i);
            if (text.isEmpty())
                continue;
            const QSize needed = style->sizeFromContents(QStyle::CT_ComboBox, &option, textSize(text), combo);
            fits.push_back({text, needed.width(), combo->width()});
        }
    } else if (const auto* table = qobject_cast<const QTableWidget*>(control)) {
        AppendTableFits(table, fits);
    }
    return fits;
}

// Returns false when the captions are still too wide at the smallest size allowed; the control
// then keeps that size. From 13 pixels with a minimum of 10, it tries 13, 12, 11 and 10 before
// giving up.
bool FitCaptionFont(QWidget* control, int minimumPixelSize)
{
    const auto allFit = [control] {
        const std::vector<CaptionFit> fits = CaptionFits(control);
        return std::all_of(fits.begin(), fits.end(), [](const CaptionFit& f) { return f.fits(); });
    };
    // Everything is measured again after each step, because a new font changes all the needed
    // widths. An empty list satisfies all_of, so a control without captions keeps its font.
    while (!allFit()) {
        QFont font = control->font();
        const int size = PixelSize(font);
        if (size <= minimumPixelSize)
            return false;
        font.setPixelSize(size - 1);
        control->setFont(font);
    }
    return true;
}

bool FitCaptions(QWidget* root, int minimumPixelSize)
{
    // Each control's captions are measured once where they fit already (as in a window of the usual size):
    // a control with none fits at once. Measuring text is a good part of making a new collection window.
    bool all = true;
    // All descendants are visited, but not the root itself. Tables are left out and need their own
    // call of FitCaptionFont. The call stands before `&& all`, so one failure does not stop the
    // remaining controls from being fitted.
    for (QWidget* control : root->findChildren<QWidget*>())
        if (!qobject_cast<QTableWidget*>(control))
            all = FitCaptionFont(control, minimumPixelSize) && all;
    return all;
}

// Tries sizes on a copy and sets the label's font once, at the end. With 12 points and a minimum
// of 9, it stops at the first of 12, 11, 10 and 9 that fits, or keeps 9 and returns false. A font
// set in pixels has a point size of -1, so with a positive minimum it is tried once and kept.
bool FitWrappedText(QLabel* label, int minimumPointSize)
{
    QFont font = label->font();
    for (;;) {
        // The rectangle has the label's width but a height far beyond any label's, so the text
        // wraps as in the label while its full height is measured.
        const QRect needed = QFontMetrics(font).boundingRect(QRect(0, 0, label->width(), 100000),
                                                             Qt::TextWordWrap | static_cast<int>(label->alignment()),
                                                             label->text());
        const bool fits = needed.height() <= label->height();
        if (fits || font.pointSize() <= minimumPointSize) {
            label->setFont(font);
            return fits;
        }
        font.setPointSize(font.pointSize() - 1);
    }
}

// Cuts the connections from each line edit to this window, while those to other receivers stay. A
// field losing focus as the window closes can still emit editingFinished, which then no longer
// reaches the window.
void DisconnectFieldsFrom(QWidget* window)
{
    for (QLineEdit* field : window->findChildren<QLineEdit*>())
        field->disconnect(window);
}

} // namespace kv
