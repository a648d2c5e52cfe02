/*
 * Builds the window that lays out a chart on a sheet of a given size, and turns its fields into
 * patches and a ChartDefinition. addPatches appends a generated array or one hand-placed patch to
 * the patch model; chart reads the form out and applyChart fills it in. The preview keeps no
 * geometry of its own: SheetCanvas asks sheetRect and patchRects afresh at each paint, so a change
 * needs only an update of CanChart. The two sheet size fields set the preview's scale and, through
 * sizeEdited, whether Add Patches is enabled. The accessors at the end keep one window of each
 * kind.
 */
#include "charts/WinDefineChartSheet.h"

#include "base/NumberParse.h"
#include "charts/ChartPatchView.h"
#include "collection/CollectionWidgets.h"
#include "settings/AppSettings.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>

#include <cmath>

namespace kv {

namespace {

// Str and Std both go through UTF-8, so text taken from a field and put back keeps its non-ASCII
// characters.
QString Str(const std::string& s) { return QString::fromStdString(s); }
std::string Std(const QString& s) { return s.toStdString(); }

// Works in both directions with the editor: the editor computes the rectangles from this widget's
// current size, and this widget only paints them.
class SheetCanvas : public QWidget {
public:
    SheetCanvas(WinDefineChartSheet* editor, QWidget* parent) : QWidget(parent), editor_(editor)
    {
        setObjectName(QStringLiteral("CanChart"));
        // Also keeps the lengths sheetRect scales to, the width and height less 2 pixels, well
        // above zero once the widget is laid out.
        setMinimumSize(240, 240);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(255, 255, 255));
        const QRectF sheet = editor_->sheetRect();
        if (sheet.isEmpty())
            return; // no sheet size yet: nothing to draw to scale
        p.fillRect(sheet, QColor(240, 240, 240));
        // No brush is set yet, so the next drawRect only outlines the sheet and leaves its grey
        // filling visible. The brush set after it is for the patches, which keep this black pen; a
        // later patch in the list covers an earlier one where they overlap.
        p.setPen(QColor(0, 0, 0));
        p.drawRect(sheet);
        p.setBrush(QColor(160, 160, 160));
        for (const QRectF& r : editor_->patchRects())
            p.drawRect(r);
    }

private:
    WinDefineChartSheet* editor_;
};

QLineEdit* Field(QWidget* parent, const char* name, const QString& text = QString())
{
    auto* f = new QLineEdit(text, parent);
    f->setObjectName(QString::fromLatin1(name));
    return f;
}

// A row of a layout page: its caption, then two captioned fields made into fa and fb.
void FieldPair(QGridLayout* layout, QWidget* page, int row, const QString& caption, const QString& a, QLineEdit*& fa,
               const char* na, const QString& b, QLineEdit*& fb, const char* nb)
{
    // Uses grid columns 0 to 4, which is why the naming group further down spans five columns.
    layout->addWidget(new QLabel(caption, page), row, 0);
    layout->addWidget(new QLabel(a, page), row, 1);
    // fa and fb are references to the editor's own pointers, so those members are null until this
    // call has made their fields.
    fa = Field(page, na);
    layout->addWidget(fa, row, 2);
    layout->addWidget(new QLabel(b, page), row, 3);
    fb = Field(page, nb);
    layout->addWidget(fb, row, 4);
}

} // namespace

// The type goes to the base class and is also kept in type_, which createControls and chart
// consult later. The controls must exist before the calls that follow, and the modified mark is
// cleared last so that setting up the window does not count as a change.
WinDefineChartSheet::WinDefineChartSheet(ChartType type, QWidget* parent) : ChartEditor(type, parent), type_(type)
{
    setObjectName(type == ChartType::Reflective ? QStringLiteral("WinDefineChartRefl")
                                                : QStringLiteral("WinDefineChartTrans"));
    // Qt replaces the "[*]" placeholder with an asterisk while the window is marked modified, and
    // hides it otherwise.
    setWindowTitle((type == ChartType::Reflective ? QStringLiteral("Define Reflective Chart")
                                                  : QStringLiteral("Define Transmissive Chart")) +
                   QStringLiteral("[*]"));
    createControls();
    addPatchesOnReturn();
    namingChanged();
    setChartModified(false);
}

WinDefineChartSheet::~WinDefineChartSheet()
{
    // Done here while the object is still whole: QWidget's destructor deletes the child fields
    // only after this class's part is gone, and a field losing the focus at that point could still
    // emit editingFinished to the handlers connected below.
    DisconnectFieldsFrom(this);
}

void WinDefineChartSheet::createControls()
{
    QWidget* content = SetBackgroundPane(this, QStringLiteral("Content"), QColor(204, 204, 204));
    auto* grid = new QGridLayout(content);

    auto* list = Named(new QGroupBox(QStringLiteral("Patches"), content), "GroupBox1");
    auto* listLayout = new QVBoxLayout(list);
    // The cast is unchecked, so createPatchView has to return a ChartPatchView for this editor.
    auto* patches = static_cast<ChartPatchView*>(createPatchView(list));
    listLayout->addWidget(patches);
    // One click opens a patch's name, and a reflective patch's surface, for retyping; on a reflective chart
    // opening one already counts as a change, whether or not the text is then changed.
    patches->setClickEditableColumns(patchModel().keyedColumns());
    if (type_ == ChartType::Reflective)
        connect(patches, &ChartPatchView::cellOpenedByClick, this, [this] { setChartModified(true); });
    grid->addWidget(list, 0, 0);

    CanChart = new SheetCanvas(this, content);
    grid->addWidget(CanChart, 0, 1);

    // Layout pages.
    TabLayout = Named(new QTabWidget(content), "TabLayout");
    // Made without a parent; addTab below hands the page, with everything on it, to the tab
    // widget.
    auto* rect = new QWidget;
    auto* rl = new QGridLayout(rect);
    FieldPair(rl, rect, 0, QStringLiteral("Number:"), QStringLiteral("Hor:"), FldRectNumH, "FldRectNumH",
              QStringLiteral("Ver:"), FldRectNumV, "FldRectNumV");
    FieldPair(rl, rect, 1, QStringLiteral("Spacing:"), QStringLiteral("Hor:"), FldRectSpaceH, "FldRectSpaceH",
              QStringLiteral("Ver:"), FldRectSpaceV, "FldRectSpaceV");
    FieldPair(rl, rect, 2, QStringLiteral("Size:"), QStringLiteral("Wid:"), FldRectSizeW, "FldRectSizeW",
              QStringLiteral("Hgt:"), FldRectSizeH, "FldRectSizeH");
    FieldPair(rl, rect, 3, QStringLiteral("Patch 1, UL:"), QStringLiteral("X:"), FldRectP1ULX, "FldRectP1ULX",
              QStringLiteral("Y:"), FldRectP1ULY, "FldRectP1ULY");
    // With these zeros an array starts in the sheet's upper left corner and has no gaps. The
    // counts and the patch size get no default and have to be entered.
    for (QLineEdit* f : {FldRectSpaceH, FldRectSpaceV, FldRectP1ULX, FldRectP1ULY})
        f->setText(QStringLiteral("0"));

    auto* naming = Named(new QGroupBox(QStringLiteral("Naming"), rect), "GroupNaming");
    auto* nl = new QGridLayout(naming);
    CmbSeparatorRG = createNamingControls(naming, "CmbSeparatorRG");
    nl->addWidget(new QLabel(QStringLiteral("Prefix:"), naming), 0, 0);
    nl->addWidget(FldIdRoot, 0, 1);
    nl->addWidget(new QLabel(QStringLiteral("Separator:"), naming), 0, 2);
    nl->addWidget(CmbSeparatorRG, 0, 3);
    nl->addWidget(new QLabel(QStringLiteral("Value:"), naming), 1, 0);
    nl->addWidget(FldIdNum, 1, 1);
    nl->addWidget(new QLabel(QStringLiteral("Digits:"), naming), 1, 2);
    nl->addWidget(PopNumDigits, 1, 3);
    nl->addWidget(new QLabel(QStringLiteral("Example:"), naming), 2, 0);
    nl->addWidget(TxtExampleId, 2, 1);
    BvlByRows = Named(new QToolButton(naming), "BvlByRows");
    BvlByRows->setText(QStringLiteral("By Rows"));
    BvlByColumns = Named(new QToolButton(naming), "BvlByColumns");
    BvlByColumns->setText(QStringLiteral("By Columns"));
    for (QToolButton* b : {BvlByRows, BvlByColumns})
        b->setCheckable(true);
    // Has to agree with the initial value of byRows_, since setByRows is not called while the
    // window is built.
    BvlByRows->setChecked(true);
    nl->addWidget(BvlByRows, 2, 2);
    nl->addWidget(BvlByColumns, 2, 3);
    rl->addWidget(naming, 4, 0, 1, 5);
    // This page must stay the first one: addPatches takes index 0 to mean the rectangular array
    // and any other index the single patch.
    TabLayout->addTab(rect, QStringLiteral("Rectangular"));

    auto* arb = new QWidget;
    auto* al = new QGridLayout(arb);
    FieldPair(al, arb, 0, QStringLiteral("Location:"), QStringLiteral("X:"), FldArbLocX, "FldArbLocX",
              QStringLiteral("Y:"), FldArbLocY, "FldArbLocY");
    FieldPair(al, arb, 1, QStringLiteral("Size:"), QStringLiteral("Hor:"), FldArbSizeH, "FldArbSizeH",
              QStringLiteral("Ver:"), FldArbSizeV, "FldArbSizeV");
    al->addWidget(new QLabel(QStringLiteral("Id:"), arb), 2, 0);
    FldId = Field(arb, "FldId");
    al->addWidget(FldId, 2, 2, 1, 3);
    // The empty row 3 takes the spare height, so the fields stay together at the top of the page.
    al->setRowStretch(3, 1);
    TabLayout->addTab(arb, QStringLiteral("Arbitrary"));
    grid->addWidget(TabLayout, 1, 0);

    // Chart information.
    auto* info = Named(new QGroupBox(QStringLiteral("Chart Information"), content), "GroupBox2");
    auto* form = new QFormLayout(info);
    FldChartName = Field(info, "FldChartName", QStringLiteral("Untitled"));
    form->addRow(QStringLiteral("Name:"), FldChartName);
    PopUnits = Named(new QComboBox(info), "PopUnits");
    // The order matters: chart and applyChart treat index 1 as inches and index 0 as centimetres.
    PopUnits->addItems({QStringLiteral("cm"), QStringLiteral("in")});
    form->addRow(QStringLiteral("Units:"), PopUnits);
    auto* size = new QHBoxLayout;
    FldChartSizeH = Field(info, "FldChartSizeH");
    FldChartSizeV = Field(info, "FldChartSizeV");
    size->addWidget(new QLabel(QStringLiteral("Hor:"), info));
    size->addWidget(FldChartSizeH);
    size->addWidget(new QLabel(QStringLiteral("Ver:"), info));
    size->addWidget(FldChartSizeV);
    form->addRow(QStringLiteral("Chart size:"), size);
    FldManufacturer = Field(info, "FldManufacturer");
    form->addRow(QStringLiteral("Manufacturer:"), FldManufacturer);
    FldMaterial = Field(info, "FldMaterial");
    form->addRow(QStringLiteral("Material:"), FldMaterial);
    // CmbSurface stays null on a transmissive chart, so code that uses it has to test it first, as
    // addPatches does.
    if (type_ == ChartType::Reflective) {
        CmbSurface = Named(new QComboBox(info), "CmbSurface");
        // Editable, so the four entries are suggestions and any other surface can be typed.
        CmbSurface->setEditable(true);
        CmbSurface->addItems({QStringLiteral("matte"), QStringLiteral("semigloss"), QStringLiteral("gloss"),
                              QStringLiteral("metallic")});
        form->addRow(QStringLiteral("Surface:"), CmbSurface);
    }
    // This order is the index order of FldDescribe, which chart and applyChart rely on; the
    // captions below must follow it too.
    static const char* const corners[] = {"FldDescribeUL", "FldDescribeUR", "FldDescribeLL", "FldDescribeLR"};
    static const char* const cornerCaptions[] = {"Upper left:", "Upper right:", "Lower left:", "Lower right:"};
    for (int k = 0; k < 4; ++k) {
        FldDescribe[static_cast<std::size_t>(k)] = Named(new QPlainTextEdit(info), corners[k]);
        FldDescribe[static_cast<std::size_t>(k)]->setFixedHeight(36);
        form->addRow(QString::fromLatin1(cornerCaptions[k]), FldDescribe[static_cast<std::size_t>(k)]);
        connect(FldDescribe[static_cast<std::size_t>(k)]->document(), &QTextDocument::contentsChange, this,
                [this](int, int removed, int added) {
                    // Drops only a report of nothing removed and nothing added. Replacing one
                    // character by another reports 1 and 1, equal counts, and still has to mark
                    // the chart modified.
                    if (removed != added || added > 0)
                        setChartModified(true);
                });
    }
    grid->addWidget(info, 1, 1);

    // Entry masks: up to four whole digits and four decimals (five for a reflective sheet's size); the
    // patch number up to eight digits.
    const auto mask = [](QLineEdit* field, int decimals) {
        // With four decimals and a point, "1234.5678" is accepted and "12345" is refused. Zero
        // decimals selects the separate eight-digit pattern, not a four-digit one. Both patterns
        // accept an empty field, which lets editingFinished fire when a size is cleared.
        const QString pattern = decimals > 0 ? QStringLiteral("[0-9]{0,4}(?:%1[0-9]{0,%2})?")
                                                   .arg(DecimalPointClass())
                                                   .arg(decimals)
                                             : QStringLiteral("[0-9]{0,8}");
        // The field owns its validator. A validator restricts typing only: text set by the
        // program, as in applyChart, is not held to the pattern.
        field->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), field));
    };
    for (QLineEdit* f : {FldArbLocX, FldArbLocY, FldArbSizeH, FldArbSizeV})
        mask(f, 4);
    for (QLineEdit* f : {FldChartSizeH, FldChartSizeV})
        mask(f, type_ == ChartType::Reflective ? 5 : 4);
    mask(FldIdNum, 0);
    // Every column within the list at the window's opening size; the last one takes what is left.
    const std::vector<int> widths = type_ == ChartType::Reflective ? std::vector<int>{110, 64, 46, 46, 46, 46}
                                                                   : std::vector<int>{130, 50, 50, 50, 50};
    // Six widths for a reflective chart, whose patches have the surface as an extra column, and
    // five for a transmissive one; they add up to 358 and 330 pixels.
    for (std::size_t c = 0; c < widths.size(); ++c)
        LstPatches->setColumnWidth(static_cast<int>(c), widths[c]);

    auto* buttons = new QHBoxLayout;
    BtnAddPatches = Named(new QPushButton(QStringLiteral("Add Patches"), content), "BtnAddPatches");
    BtnClearAll = Named(new QPushButton(QStringLiteral("Clear All"), content), "BtnClearAll");
    BtnOpen = Named(new QPushButton(QStringLiteral("Open"), content), "BtnOpen");
    BtnDone = Named(new QPushButton(QStringLiteral("Done"), content), "BtnDone");
    BtnAddPatches->setDefault(true);
    // Stays disabled until sizeEdited finds both sheet sides above zero; Clear All waits for the
    // first patches from addPatches.
    BtnAddPatches->setEnabled(false);
    BtnClearAll->setEnabled(false);
    for (QPushButton* b : {BtnAddPatches, BtnClearAll, BtnOpen, BtnDone})
        buttons->addWidget(b);
    grid->addLayout(buttons, 2, 0, 1, 2);
    grid->setColumnStretch(0, 3);
    grid->setColumnStretch(1, 2);
    // The design size, or more where the content needs more in this font and style (a reflective sheet's
    // surface field makes its information one row taller): a window smaller than its content would cut its
    // foot, the buttons' row, or be made to scroll where the program places it.
    ensurePolished();
    // expandedTo takes the larger value for each side separately: a hint of 650 by 680 gives 700
    // by 680.
    const QSize opening = QSize(700, 640).expandedTo(minimumSizeHint());
    setMinimumSize(opening);
    resize(opening);

    connect(BtnAddPatches, &QPushButton::clicked, this, [this] { addPatches(); });
    connect(BtnClearAll, &QPushButton::clicked, this, [this] { eraseChart(); });
    connect(BtnOpen, &QPushButton::clicked, this, [this] { chartOpen(); });
    connect(BtnDone, &QPushButton::clicked, this, [this] { done(); });
    // Connected to clicked, which the program's own setChecked does not emit, so setByRows can set
    // both buttons without calling itself again.
    connect(BvlByRows, &QToolButton::clicked, this, [this] { setByRows(true); });
    connect(BvlByColumns, &QToolButton::clicked, this, [this] { setByRows(false); });
    for (QLineEdit* f : {FldChartName, FldChartSizeH, FldChartSizeV, FldManufacturer, FldMaterial})
        markOnEdit(f);
    // activated comes only from a choice by the user, so the setCurrentIndex in applyChart does
    // not mark the chart modified.
    connect(PopUnits, &QComboBox::activated, this, [this] { setChartModified(true); });
    // The preview follows every change of the text, while the Add Patches button is reconsidered
    // only when the entry is finished by Return or by leaving the field.
    for (QLineEdit* f : {FldChartSizeH, FldChartSizeV}) {
        connect(f, &QLineEdit::editingFinished, this, [this] { sizeEdited(); });
        connect(f, &QLineEdit::textChanged, CanChart, qOverload<>(&QWidget::update));
    }
}

double WinDefineChartSheet::number(const QLineEdit* field) const
{
    // The decimal character is looked up at each call, so a changed setting applies to the next
    // reading.
    return ParseNumber(Std(field->text()), AppInstance().DecimalChar);
}

void WinDefineChartSheet::sizeEdited()
{
    // Zero, and a result that is not a number, both fail this comparison and count as no size.
    widthDefined_ = number(FldChartSizeH) > 0;
    heightDefined_ = number(FldChartSizeV) > 0;
    if (widthDefined_ && heightDefined_)
        BtnAddPatches->setEnabled(true);
    else if (!widthDefined_ || !heightDefined_)
        BtnAddPatches->setEnabled(false);
    CanChart->update();
}

// Sets both buttons explicitly because they are checkable but not exclusive: clicking By Rows
// while it is checked switches it off, and this puts it back on. The choice affects arrays added
// afterwards; patches already in the list keep their order.
void WinDefineChartSheet::setByRows(bool byRows)
{
    byRows_ = byRows;
    BvlByRows->setChecked(byRows);
    BvlByColumns->setChecked(!byRows);
}

// The page in front decides what is added. Both ways end in the same steps: Clear All is enabled,
// the chart is marked modified and the preview is repainted.
void WinDefineChartSheet::addPatches()
{
    const std::string surface = CmbSurface != nullptr ? Std(CmbSurface->currentText()) : std::string();
    if (TabLayout->currentIndex() == 0) {
        const char decimal = AppInstance().DecimalChar;
        ChartArray a;
        a.columns = ParseInteger(Std(FldRectNumH->text()), decimal);
        a.rows = ParseInteger(Std(FldRectNumV->text()), decimal);
        a.left = number(FldRectP1ULX);
        a.top = number(FldRectP1ULY);
        a.width = number(FldRectSizeW);
        a.height = number(FldRectSizeH);
        a.gapH = number(FldRectSpaceH);
        a.gapV = number(FldRectSpaceV);
        // The size goes along as typed text as well as a number, text being the form in which a
        // ChartFilePatch holds its measures.
        a.widthText = Std(FldRectSizeW->text());
        a.heightText = Std(FldRectSizeH->text());
        a.decimalChar = decimal;
        a.byRows = byRows_;
        const ChartNaming n = naming();
        // Without a result the function returns before anything has changed: the list, the next
        // number and the modified mark all stay as they were.
        auto patches = GenerateArray(a, n, surface);
        if (!patches)
            return;
        // Counted before the patches are moved into the model, since the moved-from list can no
        // longer be relied on. Starting at number 1, an array of 12 patches leaves 13 in the
        // field.
        const auto count = static_cast<std::int64_t>(patches->size());
        patchModel().append(std::move(*patches));
        // The next array goes on at the next number instead of repeating the last identifier.
        FldIdNum->setText(QString::number(n.number + count));
    } else {
        ChartFilePatch p;
        p.id = Std(FldId->text());
        p.surface = surface;
        // An empty field reads as 0, and the cell says so: a chart file holds a number in every such cell.
        const auto cell = [](const QLineEdit* f) {
            // Spaces around the entry are dropped first, so a field of blanks also becomes "0",
            // while " 2.5 " is stored as "2.5".
            const QString t = f->text().trimmed();
            return t.isEmpty() ? std::string("0") : Std(t);
        };
        p.left = cell(FldArbLocX);
        p.top = cell(FldArbLocY);
        p.width = cell(FldArbSizeH);
        p.height = cell(FldArbSizeV);
        patchModel().append({std::move(p)});
        // Selects the identifier just used, so that typing the next one replaces it.
        FldId->selectAll();
    }
    BtnClearAll->setEnabled(true);
    setChartModified(true);
    chartChanged();
}

// Measures stay as typed text and are not checked here. Each optional value is set even when its
// field is empty, so passing the result to applyChart overwrites those fields too. The surface is
// carried by the patches, not by the chart.
ChartDefinition WinDefineChartSheet::chart() const
{
    ChartDefinition c;
    c.type = type_;
    c.name = Std(FldChartName->text());
    c.inches = PopUnits->currentIndex() == 1;
    c.width = Std(FldChartSizeH->text());
    c.height = Std(FldChartSizeV->text());
    c.describeUL = Std(FldDescribe[0]->toPlainText());
    c.describeUR = Std(FldDescribe[1]->toPlainText());
    c.describeLL = Std(FldDescribe[2]->toPlainText());
    c.describeLR = Std(FldDescribe[3]->toPlainText());
    c.manufacturer = Std(FldManufacturer->text());
    c.material = Std(FldMaterial->text());
    c.patches = patches();
    return c;
}

// A value the chart does not have leaves its field as it was. The patches themselves are not put
// into the list here; only the first one is used, as a starting point for the rectangular page.
void WinDefineChartSheet::applyChart(const ChartDefinition& c)
{
    const auto set = [](QLineEdit* f, const std::optional<std::string>& v) {
        if (v)
            f->setText(Str(*v));
    };
    set(FldChartName, c.name);
    set(FldChartSizeH, c.width);
    set(FldChartSizeV, c.height);
    set(FldManufacturer, c.manufacturer);
    set(FldMaterial, c.material);
    // Tests whether a unit is given at all; the value inside then selects it. A chart in
    // centimetres holds false and still gets past this test.
    if (c.inches)
        PopUnits->setCurrentIndex(*c.inches ? 1 : 0);
    // Pointers to the optionals, in the order of FldDescribe, so the loop tests and reads them
    // without copying the texts.
    const std::array<const std::optional<std::string>*, 4> corners{&c.describeUL, &c.describeUR, &c.describeLL,
                                                                   &c.describeLR};
    for (std::size_t k = 0; k < 4; ++k)
        if (*corners[k])
            FldDescribe[k]->setPlainText(Str(**corners[k]));
    // The rectangular page starts from the first patch's place and size.
    if (!c.patches.empty()) {
        // Only place and size are taken over; the counts and the spacing keep what the user
        // entered.
        const ChartFilePatch& first = c.patches.front();
        FldRectP1ULX->setText(Str(first.left));
        FldRectP1ULY->setText(Str(first.top));
        FldRectSizeW->setText(Str(first.width));
        FldRectSizeH->setText(Str(first.height));
    }
}

void WinDefineChartSheet::chartChanged()
{
    // update only schedules a paint, so several changes in a row are normally drawn once.
    CanChart->update();
}

// Fits the sheet into the canvas with one scale for both directions, keeping its proportions. An
// empty result means there is no usable size, and both paintEvent and patchRects stop on it.
QRectF WinDefineChartSheet::sheetRect() const
{
    const double w = number(FldChartSizeH), h = number(FldChartSizeV);
    // Written as a negated "greater than" so that a value that is not a number is refused along
    // with zero and negative ones; infinity needs the separate tests.
    if (!(w > 0 && h > 0) || !std::isfinite(w) || !std::isfinite(h))
        return {};
    // Two pixels are kept back, one on each side, so the outline is not cut off. On a canvas of
    // 242 by 242 a sheet of 20 by 30 gives the smaller of 12 and 8, so it is drawn 160 by 240
    // pixels from (1, 1).
    const double s = std::min((CanChart->width() - 2) / w, (CanChart->height() - 2) / h);
    return {1, 1, w * s, h * s};
}

// Patches whose cells do not give finite numbers are left out, so the result can be shorter than
// the patch list and its indices need not match.
std::vector<QRectF> WinDefineChartSheet::patchRects() const
{
    std::vector<QRectF> rects;
    const QRectF sheet = sheetRect();
    if (sheet.isEmpty())
        return rects;
    // Recovers the scale sheetRect chose, so patches and sheet always agree: 160 pixels for a
    // width of 20 is 8 again. The sheet is not empty here, so the width is above zero.
    const double s = sheet.width() / number(FldChartSizeH);
    const char decimal = AppInstance().DecimalChar;
    for (const ChartFilePatch& p : patches()) {
        const double x = ChartNumber(p.left, decimal), y = ChartNumber(p.top, decimal);
        const double w = ChartNumber(p.width, decimal), h = ChartNumber(p.height, decimal);
        if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(w) || !std::isfinite(h))
            continue;
        // At scale 8 a patch at 2, 3 sized 1.5 by 2 lands at (17, 25), 12 by 16 pixels. Nothing is
        // clipped to the sheet, so a patch placed past its edge shows there.
        rects.emplace_back(sheet.left() + x * s, sheet.top() + y * s, w * s, h * s);
    }
    return rects;
}

namespace {
template <typename W>
QPointer<W>& InstanceOf()
{
    // One pointer for each editor type. QPointer turns null by itself when the window is
    // destroyed, which is how the accessors know to build a new one.
    static QPointer<W> instance;
    return instance;
}
} // namespace

WinDefineChartRefl* WinDefineChartReflInstance()
{
    // Has to be a reference: with a copy the new window would not be remembered, and each call
    // would build another.
    auto& i = InstanceOf<WinDefineChartRefl>();
    if (!i)
        i = new WinDefineChartRefl;
    return i;
}

// Held apart from the reflective editor's instance, so both windows can exist at the same time.
WinDefineChartTrans* WinDefineChartTransInstance()
{
    auto& i = InstanceOf<WinDefineChartTrans>();
    if (!i)
        i = new WinDefineChartTrans;
    return i;
}

} // namespace kv
