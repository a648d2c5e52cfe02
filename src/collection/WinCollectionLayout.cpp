/*
 * Builds the controls of the collection window from fixed design coordinates and keeps them in
 * position when the window is resized. createControls makes the upper widgets and the specimen
 * list, then calls one method per remaining column; the properties column calls three more for its
 * pages. Widgets go through place, which converts window coordinates to parent coordinates and
 * records direct children of content_ in placed_, from which applyLocks works on a resize.
 * content_, document_ and model_ must exist before createControls runs, and paintFrames and
 * syncColumnPopups need the controls it made.
 */
#include "collection/WinCollection.h"

#include "settings/AppSettings.h"
#include "collection/CollectionWidgets.h"
#include "graph/widgets/ColorPatch.h"
#include "graph/widgets/ColorSelector.h"
#include "graph/widgets/Graph2DView.h"
#include "collection/SpecimenListModel.h"
#include "collection/WinProgress.h"
#include "colour/ReferenceTables.h"
#include "files/CollectionFile.h"
#include "files/SpecimenSwatch.h"
#include "graph/widgets/SwatchDelegate.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QFocusEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSlider>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTextEdit>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace kv {

// One direct child of content_ with the geometry it has at the design size. A resize does not
// write to the design rectangle, so positions are computed from the same numbers each time and no
// drift builds up. The widget belongs to its Qt parent; applyLocks uses the pointer unchecked, so
// a recorded widget has to live as long as its record.
struct WinCollection::Placed {
    QWidget* widget;
    QRect design;
    // Edges to which the widget keeps its distance, a combination of kLeft, kTop, kRight and
    // kBottom. Two opposite edges together mean stretching; kRight or kBottom without its opposite
    // means moving.
    unsigned locks;
};

namespace {

// The position of a name matters: createPropertiesColumn preselects item 4, which is D65 when A
// counts as 0. A name inserted ahead of D65 would shift that default, so the number there has to
// change with it.
const QStringList& IlluminantItems()
{
    static const QStringList items = {
        "A",      "C",      "D50",    "D55",    "D65",     "D75",      "E",      "F1",
        "F2",     "F3",     "F4",     "F5",     "F6",      "F7",       "F8",     "F9",
        "F10",    "F11",    "F12",    "LED-B1", "LED-B2",  "LED-B3",   "LED-B4", "LED-B5",
        "LED-BH1", "LED-RGB1", "LED-V1", "LED-V2", "ID50", "ID65", "Custom"};
    return items;
}

// Bold and colour are set on copies of the label's own font and palette, so the font family and
// size still come from the parent. The white text is for captions lying on a BlackBar.
QLabel* MakeLabel(QWidget* parent, const QString& text, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter,
                  bool bold = false, QColor colour = Qt::black)
{
    auto* label = new QLabel(text, parent);
    label->setAlignment(align);
    QFont f = label->font();
    f.setBold(bold);
    label->setFont(f);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, colour);
    label->setPalette(pal);
    return label;
}

// selected is a zero-based item, and -1 leaves the popup blank. It has to be applied after
// addItems, because filling an empty QComboBox selects its first item, which would undo an earlier
// -1.
QComboBox* MakePopup(QWidget* parent, const QStringList& items, int selected)
{
    auto* popup = new QComboBox(parent);
    popup->addItems(items);
    popup->setCurrentIndex(selected);
    return popup;
}

QFrame* MakeSeparator(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

} // namespace

// The names are both the choices of the column popups and the table in which syncColumnPopups
// looks up a model heading, so a heading has to be spelled here exactly as the model gives it. X
// and x, or Y and y, differ in letter case only; a search that ignored case could settle on the
// wrong row.
const QStringList& ListColumnNames()
{
    static const QStringList names = {
        "ID2", "ID3", "Material", "Manuf.", "Model", "Prod. Date", "Ser. Num.", "Orig.", "Creat. Date",
        "Surface", "Instr.", "Type", "Geom.", "Aper.", "Filter", "X", "Y", "Z", "x", "y",
        QStringLiteral("\u2211"), "L*", "a*", "b*", "C*(ab)", "h(ab)", "u*", "v*", "C*(uv)", "h(uv)", "s",
        "CIECAM02 J", "CIECAM02 C", "CIECAM02 h", "CIECAM02 a", "CIECAM02 b", "nm", "pe", "u'", "v'", "R",
        "G", "B", "SNI", "Photo.", "CCT", "V", "ISO1", "ISO2", "A:R/C", "A:G/M", "A:B/Y", "E:R/C", "E:G/M",
        "E:B/Y", "I:R/C", "I:G/M", "I:B/Y", "M:R/C", "M:G/M", "M:B/Y", "T:R/C", "T:G/M", "T:B/Y"};
    return names;
}

// ---- Construction of the controls ------------------------------------------------------------------

template <class T>
T* WinCollection::place(T* widget, const char* name, int left, int top, int width, int height, unsigned locks,
                        QPoint origin)
{
    // The object name is more than a label: createInformationColumn finds some fields again by it.
    // fromLatin1 makes its own copy, so a caller may pass the buffer of a temporary string.
    widget->setObjectName(QString::fromLatin1(name));
    // left and top are window coordinates even for a child of a bar, group or page; origin is the
    // design position of that parent. Label23 at 815, 267 in a bar at 805, 267 lands at 10, 0
    // inside the bar. Direct children of content_ are placed without an origin.
    widget->setGeometry(left - origin.x(), top - origin.y(), width, height);
    // Deeper widgets are not recorded, since they move along with their parent. Their geometry is
    // relative to it, so giving them window coordinates on a resize would throw them out of place.
    // The locks passed for such a widget therefore have no effect.
    if (widget->parentWidget() == content_)
        placed_.push_back(Placed{widget, QRect(left, top, width, height), locks});
    return widget;
}

// The order of creation matters twice: later siblings lie above earlier ones, and Qt's default tab
// order follows it. FitCaptions has to stay behind the three column methods, or it would miss the
// captions they add.
void WinCollection::createControls()
{
    QWidget* w = content_;
    constexpr unsigned TR = kTop | kRight;
    constexpr unsigned TL = kTop | kLeft;

    // Properties title bar first: the chromaticity diagram lies over it.
    Rectangle4 = place(new BlackBar(w), "Rectangle4", 805, 267, 205, 18, TR);
    Label23 = place(MakeLabel(Rectangle4, "Properties", Qt::AlignLeft | Qt::AlignVCenter, true, Qt::white),
                    "Label23", 815, 267, 75, 18, TR, {805, 267});
    Rectangle2 = place(new BlackBar(w), "Rectangle2", 235, 267, 220, 18, TR);
    Label21 = place(MakeLabel(Rectangle2, "Specimen Information", Qt::AlignLeft | Qt::AlignVCenter, true, Qt::white),
                    "Label21", 247, 267, 140, 18, TR, {235, 267});
    TxtTotalSpecimens = place(MakeLabel(w, "0 Specimens", Qt::AlignCenter), "TxtTotalSpecimens", 46, 660, 155, 18,
                              kLeft | kBottom);
    // This bar and LstId are locked left and right, so they take up the extra width of a wider
    // window. The columns locked to the right edge move by the same amount, which keeps the gap of
    // 5 pixels between this bar, ending at 230, and Rectangle2, starting at 235.
    Rectangle3 = place(new BlackBar(w), "Rectangle3", 10, 267, 220, 18, kLeft | kTop | kRight);
    Label22 = place(MakeLabel(Rectangle3, "Specimens", Qt::AlignLeft | Qt::AlignVCenter, true, Qt::white),
                    "Label22", 20, 267, 178, 18, TL, {10, 267});

    // Differences of two specimens.
    GrpDifferences = place(new QGroupBox(QStringLiteral("Differences"), w), "GrpDifferences", 465, 594, 335, 85, TR);
    {
        // Child widgets inherit the group's font, so the bold 12 pixel title font would reach the
        // captions and values too. Each of them is therefore given the font from small() in the
        // loop below.
        QFont f = GrpDifferences->font();
        f.setBold(true);
        f.setPixelSize(12);
        GrpDifferences->setFont(f);
        const QPoint o(465, 594);
        // cx and vx are the left edges of caption and value and y is their common top, in window
        // coordinates like the group itself; o converts them. The first caption, at 505, 611, ends
        // up at 40, 17 inside the group.
        struct Pair { const char* caption; const char* captionName; const char* valueName; int cx, vx, y; };
        const Pair pairs[] = {{"\u2206Eab", "Label1", "LbldEab", 505, 560, 611},
                              {"\u2206E2000", "Label2", "LbldE2000", 505, 560, 631},
                              {"\u2206E94", "Label13", "LbldE94", 653, 710, 611},
                              {"\u2206ECMC", "Label3", "LbldECMC", 653, 710, 631},
                              {"RMSD", "Label14", "LblRMSE", 585, 643, 654}};
        for (const Pair& p : pairs) {
            auto* caption = MakeLabel(GrpDifferences, QString::fromUtf8(p.caption), Qt::AlignRight | Qt::AlignVCenter);
            caption->setFont(small());
            place(caption, p.captionName, p.cx, p.y, 40, 20, TR, o);
            auto* value = MakeLabel(GrpDifferences, "0.00");
            value->setFont(small());
            place(value, p.valueName, p.vx, p.y, 40, 20, TR, o);
        }
        // Starts hidden, as BtnAppendAverage does further down. Both are still recorded in
        // placed_, so they follow a resize while invisible and are in position when they are
        // shown.
        GrpDifferences->hide();
    }

    SpectrumGraph = place(new Graph2DView(w), "SpectrumGraph", 233, 14, 500, 240, TL);
    GraphChromaticity = place(new Graph2DView(w), "GraphChromaticity", 754, 14, 256, 256, TL);
    for (Graph2DView* g : {SpectrumGraph, GraphChromaticity}) {
        // A reference into the view, so the settings below act on the view's own graph and both
        // diagrams start with the same look.
        Graph2D& graph = g->graph();
        graph.AxesColor = Colour32::fromRgb(192, 192, 192);
        graph.GridLineColor = Colour32::fromRgb(224, 224, 224);
        graph.TitleFont = graph.ScaleLabelFont = graph.TickMarkLabelFont = QStringLiteral("SmallSystem");
        graph.MagEnabledH = graph.MagEnabledV = true;
        graph.ShowGridH = graph.ShowGridV = false;
    }
    BtnAppendAverage = place(new QPushButton(QStringLiteral("Append Average to List"), w), "BtnAppendAverage", 555,
                             690, 145, 20, TR);
    BtnAppendAverage->hide();
    connect(BtnAppendAverage, &QPushButton::clicked, this, [this] { appendAverage(); });
    ColorPatch1 = place(new ColorPatch(w), "ColorPatch1", 30, 26, 171, 216, TL);
    Rectangle5 = place(new BlackBar(w), "Rectangle5", 460, 285, 3, 465, TR);

    // Specimen list and collection note.
    Rectangle8 = place(new BlackBar(w), "Rectangle8", 10, 285, 3, 465, TL);
    FldDescription = place(new QPlainTextEdit(w), "FldDescription", 16, 697, 210, 50, kLeft | kBottom);
    FldDescription->setToolTip(QStringLiteral("Collection description."));
    FldDescription->setTabChangesFocus(true);
    FldDescription->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FldDescription->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // document_ is read without a check, so it has to be set before the controls are made.
    // fromStdString takes the bytes of the description as UTF-8.
    FldDescription->setPlainText(QString::fromStdString(document_->description()));
    FldDescription->installEventFilter(this);
    Label16 = place(MakeLabel(w, "Collection Note", Qt::AlignLeft | Qt::AlignVCenter, true), "Label16", 20, 679, 100,
                    18, kLeft | kBottom);
    BtnAddSpecimen = place(new QPushButton(QStringLiteral("+"), w), "BtnAddSpecimen", 204, 660, 21, 20,
                           kLeft | kBottom);
    BtnAddSpecimen->setToolTip(QStringLiteral("Add a specimen manually"));
    // The spectral data editor that makes a new specimen comes later; until then the button is off.
    BtnAddSpecimen->setEnabled(false);

    LstId = place(new CustomListBoxCollection(w), "LstId", 13, 288, 215, 367, kLeft | kTop | kRight | kBottom);
    // Has to come before the column width and the selection connection below. The header has no
    // sections to size until there is a model, and setModel gives the view a new selection model,
    // so a connection made to the previous one would miss the changes. Setting another model later
    // means making that connection again.
    LstId->setModel(model_.get());
    LstId->verticalHeader()->hide();
    LstId->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    LstId->verticalHeader()->setDefaultSectionSize(18);
    LstId->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    LstId->horizontalHeader()->setStretchLastSection(true);
    LstId->horizontalHeader()->setSectionsClickable(true);
    LstId->setColumnWidth(0, kSwatchColumnWidth);
    // A view does not take ownership of its delegate, so the list is passed as the parent and
    // deletes it.
    LstId->setItemDelegateForColumn(0, new SwatchDelegate(LstId));
    StripeRows(LstId);
    LstId->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    LstId->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    LstId->setWordWrap(false);
    // While reselectingShownRows_ is set, selection changes are ignored here, and the reorder
    // handler below respects the same flag. Code that sets it has to call selectionChanged itself
    // if the final selection differs.
    connect(LstId->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (!reselectingShownRows_)
            selectionChanged();
    });
    // A new order of the rows keeps the same specimens selected without a word from the selection, but the
    // graphs draw them in list order and the first of two is the reference of the differences.
    connect(model_.get(), &QAbstractItemModel::layoutAboutToBeChanged, this,
            [this] { selectedBeforeReorder_ = selectedSpecimenIndices(); });
    // Compares the selected specimens, in list order, with those saved just before the reorder. If
    // they were 4, 7 and are now 7, 4, selectionChanged runs; if a sort leaves their relative
    // order alone, it does not.
    connect(model_.get(), &QAbstractItemModel::layoutChanged, this, [this] {
        if (!reselectingShownRows_ && selectedSpecimenIndices() != selectedBeforeReorder_)
            selectionChanged();
        // Cleared whether or not the order changed, so that a saved order does not outlive the
        // reorder it belongs to.
        selectedBeforeReorder_.clear();
    });
    // Qt moves a visible sort indicator to the clicked heading before it emits sectionClicked. The
    // sort in force is therefore kept in sortedColumn_ and sortedOrder_ and is not read back from
    // the header.
    connect(LstId->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        auto* header = LstId->horizontalHeader();
        if (column == 0) {
            // The swatch column does not sort: the indicator goes back to the list's own order.
            if (header->isSortIndicatorShown())
                header->setSortIndicator(sortedColumn_, sortedOrder_);
            return;
        }
        // The first click on a heading sorts A to Z, the next on the same heading Z to A, and so on; an
        // unsorted list (no indicator) starts again from A to Z.
        const bool again = header->isSortIndicatorShown() && sortedColumn_ == column;
        // Clicking column 3 twice gives ascending, then descending. A click on column 5 after that
        // starts at ascending again, because sortedColumn_ still holds 3 when the two are
        // compared.
        const Qt::SortOrder order =
            again && sortedOrder_ == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
        // Updated only after the new order has been worked out from the old values. The swatch
        // branch above also depends on this pair to put the indicator back.
        sortedColumn_ = column;
        sortedOrder_ = order;
        header->setSortIndicatorShown(true);
        header->setSortIndicator(column, order);
        sortList(column, order);
        setListModified();
    });

    Rectangle7 = place(new BlackBar(w), "Rectangle7", 235, 285, 3, 465, TR);
    BtnEdit = place(new QPushButton(QStringLiteral("Edit"), w), "BtnEdit", 318, 722, 55, 22, TR);
    BtnEdit->setCheckable(true);
    // Without a focus policy the button takes no focus on a click, so the field being edited keeps
    // it.
    BtnEdit->setFocusPolicy(Qt::NoFocus);
    BtnEdit->setToolTip(QStringLiteral("Lock/Unlock editing of Specimen Information"));
    {
        QFont f = BtnEdit->font();
        f.setBold(true);
        BtnEdit->setFont(f);
    }
    // clicked passes the new checked state. setChecked does not emit it, so code can adjust the
    // button's appearance without calling setEditLock again.
    connect(BtnEdit, &QPushButton::clicked, this, [this](bool down) { setEditLock(down); });

    createInformationColumn();
    createColorimetryColumn();
    createPropertiesColumn();
    // Whatever font the system gives, no caption is cut: one that still does not fit is set smaller.
    FitCaptions(content_, 8);
}

// Returns the font content_ has at the moment of the call, so that font has to be set before
// createControls uses it for the captions and values of the differences.
QFont WinCollection::small() const
{
    return content_->font();
}

// Makes a label and a field per table row, with kind choosing the widget class. Text fields and
// notes start read-only; popup and combo boxes start disabled, since QComboBox has no read-only
// mode. The column thus opens locked. A kind the switch does not know would give a label without a
// field.
void WinCollection::createInformationColumn()
{
    QWidget* w = content_;
    constexpr unsigned TR = kTop | kRight;
    // Label and field have separate tops because some pairs are a pixel or two apart: the Surface
    // caption is at 459 and its combo box at 461. The coordinates are window coordinates, as the
    // widgets are direct children of content_.
    struct Row {
        const char* labelName; const char* labelText; int labelTop; int labelWidth;
        const char* fieldName; char kind; int left, top, width, height;
    };
    // Rows from top to bottom; 'f' text field, 'n' styled note, 'a' plain note, 'p' popup, 'c' combo box.
    static const Row rows[] = {
        {"StaticText861", "Identifier 1:", 289, 80, "FldIdentifier1", 'f', 331, 289, 120, 18},
        {"StaticText86", "Identifier 2:", 306, 80, "FldIdentifier2", 'f', 331, 306, 120, 18},
        {"Label17", "Identifier 3:", 323, 80, "FldIdentifier3", 'f', 331, 323, 120, 18},
        {"StaticText8611", "Material:", 340, 80, "FldMaterial", 'f', 331, 340, 120, 18},
        {"StaticText86111", "Manufacturer:", 357, 80, "FldManufacturer", 'f', 331, 357, 120, 18},
        {"StaticText861111", "Model:", 374, 80, "FldModel", 'f', 331, 374, 120, 18},
        {"StaticText8611111", "Production Date:", 391, 84, "FldProdDate", 'f', 331, 391, 120, 18},
        {"StaticText86111111", "Serial Number:", 408, 80, "FldSerialNum", 'f', 331, 408, 120, 18},
        {"StaticText861111111", "Originator:", 425, 80, "FldOriginator", 'f', 331, 425, 120, 18},
        {"StaticText8611111111", "Creation Date:", 442, 80, "FldCreated", 'f', 331, 442, 120, 18},
        {"StaticText86111111111", "Surface:", 459, 80, "CmbSurface", 'c', 331, 461, 120, 18},
        {"StaticText861111111111", "Note:", 480, 55, "FldInfoNotes", 'n', 306, 481, 145, 40},
        {"StaticText8612", "Instrument:", 522, 80, "FldInstrument", 'f', 331, 521, 120, 18},
        {"StaticText861213", "Instr. Serial:", 539, 80, "FldInstrSerNum", 'f', 331, 538, 120, 18},
        {"StaticText86121", "Spectrum Type:", 555, 80, "PopType", 'p', 331, 556, 120, 18},
        {"StaticText861211", "Geometry:", 572, 80, "FldGeometry", 'f', 331, 572, 120, 18},
        {"StaticText8612111", "Aperture:", 589, 80, "FldAperture", 'f', 331, 589, 120, 18},
        {"StaticText86121111", "Filter:", 606, 80, "FldFilter", 'f', 331, 606, 120, 18},
        {"StaticText861211111", "Light Source:", 623, 80, "FldLightSource", 'f', 331, 623, 120, 18},
        {"StaticText8612111111", "Measurements:", 640, 80, "FldNMeasure", 'f', 331, 640, 120, 18},
        {"StaticText86121111111", "Backing:", 658, 80, "CmbBacking", 'c', 331, 659, 120, 18},
        {"StaticText861211111111", "Meas. Note:", 676, 62, "FldAcquireNotes", 'a', 306, 678, 145, 40},
    };
    for (const Row& r : rows) {
        // The labels end at 324; the one longer caption reaches further left instead, into the margin.
        const int labelLeft = r.labelWidth > 80 ? 324 - r.labelWidth : 244;
        // Production Date, 84 wide, runs from 240 to 324, and a caption 80 wide from 244 to 324.
        // The two note captions are narrower, 55 and 62, and keep 244 as their left edge, so they
        // end at 299 and 306, clear of the wider note fields that start at 306.
        place(MakeLabel(w, QString::fromUtf8(r.labelText), Qt::AlignRight | Qt::AlignVCenter), r.labelName, labelLeft,
              r.labelTop, r.labelWidth, 18, TR);
        switch (r.kind) {
        case 'f': {
            auto* field = place(new QLineEdit(w), r.fieldName, r.left, r.top, r.width, r.height, TR);
            field->setReadOnly(true);
            // Filled in table order, so a row inserted in the middle shifts the positions of the
            // text fields after it.
            infoTextFields_.push_back(field);
            break;
        }
        case 'n':
            FldInfoNotes = place(new QTextEdit(w), r.fieldName, r.left, r.top, r.width, r.height, TR);
            FldInfoNotes->setReadOnly(true);
            FldInfoNotes->setTabChangesFocus(true);
            FldInfoNotes->setToolTip(QStringLiteral("Specimen note."));
            FldInfoNotes->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            FldInfoNotes->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            break;
        case 'a':
            FldAcquireNotes = place(new QPlainTextEdit(w), r.fieldName, r.left, r.top, r.width, r.height, TR);
            FldAcquireNotes->setReadOnly(true);
            FldAcquireNotes->setTabChangesFocus(true);
            FldAcquireNotes->setToolTip(QStringLiteral("Specimen acquisition note."));
            FldAcquireNotes->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            FldAcquireNotes->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            break;
        case 'p':
            PopType = place(MakePopup(w, {"Emissive-Light", "Emissive-Monitor", "Observer", "Reflective", "Transmissive"},
                                      0),
                            r.fieldName, r.left, r.top, r.width, r.height, TR);
            PopType->setEnabled(false);
            break;
        case 'c': {
            // string_view compares the characters. Comparing the bare pointers would depend on
            // whether equal literals happen to share storage.
            const bool surface = std::string_view(r.fieldName) == "CmbSurface";
            auto* combo = place(MakePopup(w, surface ? QStringList{"Matte", "Semigloss", "Gloss"}
                                                    : QStringList{"White", "Black", "Self", "N/A"},
                                          0),
                                r.fieldName, r.left, r.top, r.width, r.height, TR);
            // An editable box accepts text outside its list, so a value read from it need not be
            // one of the entries.
            combo->setEditable(true);
            combo->setEnabled(false);
            (surface ? CmbSurface : CmbBacking) = combo;
            break;
        }
        default:
            break;
        }
    }
    // The loop above keeps no named pointers to text fields, so the three needed singly are looked
    // up by the object name that place gave them. The names have to match the table exactly:
    // findChild returns null for an unknown one, and the loop below dereferences two of the
    // results without a check.
    FldIdentifier1 = content_->findChild<QLineEdit*>(QStringLiteral("FldIdentifier1"));
    FldCreated = content_->findChild<QLineEdit*>(QStringLiteral("FldCreated"));
    FldProdDate = content_->findChild<QLineEdit*>(QStringLiteral("FldProdDate"));
    for (QLineEdit* date : {FldCreated, FldProdDate})
        date->setPlaceholderText(QStringLiteral("YYYY-MM-DD"));
}

void WinCollection::createColorimetryColumn()
{
    QWidget* w = content_;
    constexpr unsigned TR = kTop | kRight;
    LstColorimetry = place(new QTableWidget(0, 7, w), "LstColorimetry", 463, 288, 335, 285, TR);
    LstColorimetry->horizontalHeader()->hide();
    LstColorimetry->verticalHeader()->hide();
    LstColorimetry->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    LstColorimetry->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    LstColorimetry->setSelectionMode(QAbstractItemView::ExtendedSelection);
    LstColorimetry->setEditTriggers(QAbstractItemView::NoEditTriggers);
    {
        // The shares add up to 100 and the division rounds down, so the columns cannot become
        // wider than the inside of the frame, which matters because scroll bars are off. With a
        // frame of 1 pixel, inner is 333 and the widths are 73, 33, 53, 33, 53, 33 and 53, 331 in
        // total.
        const int percents[7] = {22, 10, 16, 10, 16, 10, 16};
        const int inner = 335 - 2 * LstColorimetry->frameWidth();
        for (int c = 0; c < 7; ++c)
            LstColorimetry->setColumnWidth(c, inner * percents[c] / 100);
    }
    Rectangle1 = place(new BlackBar(w), "Rectangle1", 460, 267, 340, 18, TR);
    Label20 = place(MakeLabel(Rectangle1, "Colorimetry", Qt::AlignLeft | Qt::AlignVCenter, true, Qt::white),
                    "Label20", 470, 267, 75, 18, TR, {460, 267});
    // The starting text agrees with the starting choices in createPropertiesColumn: observer item
    // 0, the 2 degree one, and illuminant item 4, D65. A change to those defaults belongs here
    // too.
    LblViewCon = place(MakeLabel(Rectangle1, QStringLiteral("2\u00B0/D65 Abs."), Qt::AlignRight | Qt::AlignVCenter,
                                 true, Qt::white),
                       "LblViewCon", 600, 267, 135, 18, TR, {460, 267});
}

// The four pages are made first because the page methods fetch theirs with widget(1) to widget(3).
// One number ties things together: 0 Colorimetry, 1 Graph, 2 List, 3 Transpose. It selects the
// page, indexes pageButtons_ and is what a button passes to showPage.
void WinCollection::createPropertiesColumn()
{
    QWidget* w = content_;
    constexpr unsigned TR = kTop | kRight;
    PnlProperties = place(new QStackedWidget(w), "PnlProperties", 811, 308, 195, 440, TR);
    for (int i = 0; i < 4; ++i) {
        auto* page = new QWidget(PnlProperties);
        page->setObjectName(QStringLiteral("PnlPropertiesPage%1").arg(i));
        PnlProperties->addWidget(page);
    }
    // Design position of the stack, passed to place as the origin of what lies on the pages.
    // PopObserver at 821, 352 therefore sits at 10, 44 on its page. The three page methods repeat
    // this point, so moving PnlProperties means changing it there as well.
    const QPoint o(811, 308);
    QWidget* p0 = PnlProperties->widget(0);
    const auto heading = [](QWidget* parent, const char* text) {
        return MakeLabel(parent, QString::fromUtf8(text), Qt::AlignLeft | Qt::AlignVCenter, true);
    };
    const auto caption = [](QWidget* parent, const char* text) {
        return MakeLabel(parent, QString::fromUtf8(text), Qt::AlignCenter);
    };
    // Qt's default tab order follows creation, not position. PopIlluminant stands right beside
    // this popup but is created near the end of the page, so the Tab key reaches it late.
    PopObserver = place(MakePopup(p0, {QStringLiteral("1931 2\u00B0"), QStringLiteral("1964 10\u00B0")}, 0),
                        "PopObserver", 821, 352, 85, 16, TR, o);
    PopObserver->setToolTip(QStringLiteral("Selects the Standard Observer for colorimetric calculations"));
    PopLightUnits = place(MakePopup(p0, {"lx", "W/(m^2)"}, 0), "PopLightUnits", 821, 528, 85, 16, TR, o);
    PopLightUnits->setToolTip(
        QStringLiteral("Selects emissive-light photometric lux or radiometric mW/(m^2) display"));
    PopMonitorUnits = place(MakePopup(p0, {"cd/m^2", "W/(m^2 sr)"}, 0), "PopMonitorUnits", 911, 528, 85, 16, TR, o);
    PopMonitorUnits->setToolTip(
        QStringLiteral("Selects emissive-monitor photometric cd/m^2 or radiometric mW/(m^2 sr) display"));
    PopViewCond = place(MakePopup(p0, {"dark", "dim", "average"}, 2), "PopViewCond", 839, 635, 125, 16, TR, o);
    PopViewCond->setToolTip(QStringLiteral("Sample surround brightness"));
    PopRGBSpace = place(MakePopup(p0, {"Adobe 1998", "Apple", "HDTV", "SMPTE-C", "sRGB"}, 0), "PopRGBSpace", 839,
                        684, 125, 16, TR, o);
    ChkRelative = place(new QCheckBox(QStringLiteral("Relative Spectral Reference"), p0), "ChkRelative", 816, 424,
                        185, 20, TR, o);
    ChkRelative->setToolTip(QStringLiteral("Selects emissive-monitor relative calculations"));
    {
        QFont f = ChkRelative->font();
        f.setBold(true);
        ChkRelative->setFont(f);
    }
    place(heading(p0, "Light Measurement Units"), "StaticText22", 816, 490, 145, 18, TR, o);
    place(caption(p0, "Surround"), "StaticText39", 839, 617, 125, 18, TR, o);
    // Shows the same quantity as SldLa below, so the two starting values, 200 in both, have to be
    // changed together.
    FldCIECAM02La = place(new QLineEdit(QStringLiteral("200"), p0), "FldCIECAM02La", 961, 589, 35, 18, TR, o);
    FldCIECAM02La->setAlignment(Qt::AlignRight);
    FldCIECAM02La->setToolTip(QStringLiteral("Adapting field luminance"));
    place(caption(p0, "Ambient Luminance"), "StaticText12", 821, 572, 145, 18, TR, o);
    place(MakeSeparator(p0), "Separator4", 816, 548, 185, 4, TR, o);
    place(heading(p0, "CIECAM02"), "StaticText23", 816, 554, 125, 18, TR, o);
    SldLa = place(new QSlider(Qt::Horizontal, p0), "SldLa", 821, 586, 126, 28, TR, o);
    // The range has to be set before the value. A new QSlider runs from 0 to 99, so setting 200
    // first would be cut to 99.
    SldLa->setRange(0, 1000);
    SldLa->setValue(200);
    SldLa->setSingleStep(1);
    SldLa->setPageStep(20);
    SldLa->setTracking(true);
    SldLa->setToolTip(QStringLiteral("Adapting field luminance"));
    place(MakeSeparator(p0), "Separator5", 816, 655, 185, 4, TR, o);
    place(heading(p0, "RGB Space"), "StaticText26", 816, 661, 125, 18, TR, o);
    place(caption(p0, "Illuminant"), "StaticText29", 911, 334, 85, 18, TR, o);
    place(heading(p0, "Viewing Conditions"), "StaticText30", 816, 314, 125, 18, TR, o);
    place(caption(p0, "Observer"), "StaticText28", 821, 334, 85, 18, TR, o);
    place(caption(p0, "Reference Specimen"), "StaticText21", 828, 468, 145, 18, TR, o);
    place(caption(p0, "Custom Light Specimen"), "StaticText211", 828, 397, 145, 18, TR, o);
    FldCustomIlluminant = place(new CustomListBoxColllectionInspector(p0), "FldCustomIlluminant", 828, 378, 145, 18,
                                TR, o);
    FldRelative = place(new CustomListBoxColllectionInspector(p0), "FldRelative", 828, 449, 145, 18, TR, o);
    for (auto* list : {FldCustomIlluminant, FldRelative}) {
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    }
    // selectedList_ remembers which of the two lists got the focus last, 0 for the custom light
    // and 1 for the reference. These handlers do not react to losing the focus, so a click on some
    // other control leaves the choice as it was.
    connect(FldCustomIlluminant, &CustomListBoxColllectionInspector::gotFocus, this, [this] { selectedList_ = 0; });
    connect(FldRelative, &CustomListBoxColllectionInspector::gotFocus, this, [this] { selectedList_ = 1; });
    place(MakeSeparator(p0), "Separator8", 816, 484, 185, 4, TR, o);
    place(caption(p0, "Light"), "StaticText25", 821, 510, 85, 18, TR, o);
    place(caption(p0, "Monitor"), "StaticText24", 911, 510, 85, 18, TR, o);
    place(MakeSeparator(p0), "Separator9", 816, 418, 185, 4, TR, o);
    PopIlluminant = place(MakePopup(p0, IlluminantItems(), 4), "PopIlluminant", 911, 352, 85, 16, TR, o);
    PopIlluminant->setToolTip(QStringLiteral("Selects the Standard Illuminant for colorimetric calculations"));

    createGraphPage();
    createListColumnsPage();
    createTransposePage();

    const char* names[4] = {"BvlChromaticity", "BvlGraph", "BvlList", "BvlTranspose"};
    const char* captions[4] = {"Colorimetry", "Graph", "List", "Transpose"};
    const char* tips[4] = {"Colorimetry properties", "Spectral graph properties", "Specimen list properties",
                           "Transpose specimens"};
    // The four buttons share the column's 195 pixels in proportion to their captions, in the largest font
    // (at most 10 pixels) in which all four captions fit.
    constexpr int kRowLeft = 811, kRowWidth = 195, kGap = 2;
    // Made before they are placed, because their widths depend on their captions: CaptionFits has
    // to measure the finished buttons before place can be given a geometry.
    std::array<QPushButton*, 4> made{};
    for (int i = 0; i < 4; ++i) {
        made[static_cast<std::size_t>(i)] = new QPushButton(QString::fromUtf8(captions[i]), w);
        QFont f = made[static_cast<std::size_t>(i)]->font();
        // The countdown below needs a size in pixels. For a font sized in points pixelSize()
        // returns -1, and the loop would end after its first pass.
        f.setPixelSize(10);
        made[static_cast<std::size_t>(i)]->setFont(f);
    }
    std::array<int, 4> needs{};
    // Each pass measures the captions and, if they do not fit together with the three gaps, takes
    // one pixel off all four fonts, which keeps them equal. Captions needing 200 at 10 pixels make
    // 206 with the gaps, more than 195, so 9 is tried next. At 8 the loop ends even if the row is
    // still too narrow.
    for (;;) {
        int total = 3 * kGap;
        for (int i = 0; i < 4; ++i) {
            const std::vector<CaptionFit> fits = CaptionFits(made[static_cast<std::size_t>(i)]);
            // A button for which nothing is reported counts as needing no width. If that held for
            // all four, needTotal would be 0, which is why the division further down uses at least
            // 1.
            needs[static_cast<std::size_t>(i)] = fits.empty() ? 0 : fits.front().needed;
            total += needs[static_cast<std::size_t>(i)];
        }
        const int size = made[0]->font().pixelSize();
        if (total <= kRowWidth || size <= 8)
            break;
        for (QPushButton* b : made) {
            QFont f = b->font();
            f.setPixelSize(size - 1);
            b->setFont(f);
        }
    }
    const int needTotal = needs[0] + needs[1] + needs[2] + needs[3];
    // Width left over once captions and gaps are taken off. Captions too wide for the row give 0,
    // not a negative share that would shrink the buttons further.
    const int spare = std::max(0, kRowWidth - 3 * kGap - needTotal);
    int left = kRowLeft;
    // Created in the order Transpose, List, Graph, Colorimetry; placed left to right.
    std::array<int, 4> lefts{}, widths{};
    for (int i = 0; i < 4; ++i) {
        const std::size_t k = static_cast<std::size_t>(i);
        // Spare width is shared by need, and the last button takes what remains, so rounding does
        // not move the right edge from 1006. Needs of 60, 35, 25 and 45 leave 24 spare: the first
        // three become 68, 40 and 28 wide, the last starts at 953 and gets 53.
        widths[k] = i == 3 ? kRowLeft + kRowWidth - left : needs[k] + spare * needs[k] / std::max(1, needTotal);
        lefts[k] = left;
        left += widths[k] + kGap;
    }
    // lefts and widths are already worked out, so running backwards does not affect where a button
    // lands.
    for (int i = 3; i >= 0; --i) {
        const std::size_t k = static_cast<std::size_t>(i);
        auto* button = place(made[k], names[i], lefts[k], 288, widths[k], 20, TR);
        button->setCheckable(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setToolTip(QString::fromUtf8(tips[i]));
        pageButtons_[k] = button;
        // i is captured by value, because the loop variable is gone by the time a click arrives.
        connect(button, &QPushButton::clicked, this, [this, i] { showPage(i); });
    }
    Rectangle6 = place(new BlackBar(w), "Rectangle6", 805, 285, 3, 465, TR);
    // Has to come last, when the pages are filled and pageButtons_ holds its four buttons.
    showPage(0);
}

void WinCollection::createGraphPage()
{
    constexpr unsigned TR = kTop | kRight;
    const QPoint o(811, 308);
    QWidget* p1 = PnlProperties->widget(1);
    const auto heading = [](QWidget* parent, const char* text) {
        return MakeLabel(parent, QString::fromUtf8(text), Qt::AlignLeft | Qt::AlignVCenter, true);
    };
    RdoSpecimen = place(new QRadioButton(QStringLiteral("Specimen"), p1), "RdoSpecimen", 914, 539, 80, 20, TR, o);
    RdoSpecimen->setToolTip(QStringLiteral("Graph drawn with specimen's color"));
    // Has no text of its own: the swatch CSelLine starts at 864, exactly where this button ends,
    // and serves as its label. The two have to be moved together.
    RdoLine = place(new QRadioButton(p1), "RdoLine", 844, 539, 20, 20, TR, o);
    RdoLine->setToolTip(QStringLiteral("Graph drawn with swatch color"));
    RdoLine->setChecked(true);
    // The group makes the two buttons exclusive regardless of their parents. It belongs to the
    // window, not to the page.
    lineGroup_ = new QButtonGroup(this);
    lineGroup_->addButton(RdoLine);
    lineGroup_->addButton(RdoSpecimen);
    CSelBackground = place(new ColorSelector(p1), "CSelBackground", 864, 487, 40, 20, TR, o);
    CSelLine = place(new ColorSelector(p1), "CSelLine", 864, 539, 40, 20, TR, o);
    ChkShowGrid = place(new QCheckBox(QStringLiteral("Grid"), p1), "ChkShowGrid", 819, 411, 80, 20, TR, o);
    ChkShowGrid->setChecked(true);
    ChkShowGrid->setToolTip(QStringLiteral("Show spectrum graph grid"));
    auto* width = MakeLabel(p1, "Width", Qt::AlignCenter);
    place(width, "StaticText3", 878, 583, 70, 20, TR, o);
    FldLineWidth = place(new QLineEdit(QStringLiteral("2"), p1), "FldLineWidth", 878, 565, 70, 18, TR, o);
    FldLineWidth->setAlignment(Qt::AlignRight);
    UpDownArrows3 = place(new UpDownArrows(p1), "UpDownArrows3", 953, 564, 13, 21, TR, o);
    place(heading(p1, "Background"), "StaticText19", 819, 463, 100, 20, TR, o);
    place(MakeSeparator(p1), "Separator3", 816, 601, 190, 4, TR, o);
    place(heading(p1, "Emissive Scaling"), "StaticText43", 819, 607, 130, 20, TR, o);
    PopEmisLightScale = place(MakePopup(p1, {"Maximum of each", "Maximum of all", "560 nm"}, 0), "PopEmisLightScale",
                              825, 630, 170, 18, TR, o);
    PopEmisLightScale->setToolTip(QStringLiteral("Scaling method"));
    ChkDataDisplay = place(new QCheckBox(QStringLiteral("Show 1 nm data"), p1), "ChkDataDisplay", 819, 384, 175, 20,
                           TR, o);
    ChkDataDisplay->setToolTip(QStringLiteral("Graph 1 nm interpolated data"));
    CSelGrid = place(new ColorSelector(p1), "CSelGrid", 864, 433, 40, 20, TR, o);
    place(heading(p1, "Vertical Axis"), "StaticText191", 819, 313, 100, 20, TR, o);
    ChkAutoScaling = place(new QCheckBox(QStringLiteral("Auto scaling"), p1), "ChkAutoScaling", 819, 358, 100, 20, TR,
                           o);
    // Checked and then hidden, so the setting is on and cannot be changed from the page. A child
    // hidden explicitly stays hidden when its page is shown, so switching pages does not bring it
    // back.
    ChkAutoScaling->setChecked(true);
    ChkAutoScaling->hide();
    PopYAxisScaling = place(MakePopup(p1, {"Linear", "Logarithmic"}, 0), "PopYAxisScaling", 824, 334, 180, 18, TR, o);
    PopYAxisScaling->setToolTip(QStringLiteral("Vertical axis scaling"));
    place(MakeSeparator(p1), "Separator12", 816, 380, 190, 4, TR, o);
    place(MakeSeparator(p1), "Separator6", 816, 405, 190, 4, TR, o);
    place(MakeSeparator(p1), "Separator2", 816, 511, 190, 4, TR, o);
    place(MakeSeparator(p1), "Separator1", 816, 457, 190, 4, TR, o);
    place(heading(p1, "Line"), "StaticText20", 819, 517, 100, 20, TR, o);
    place(heading(p1, "Chromaticity Graph"), "Label24", 819, 665, 130, 20, TR, o);
    place(MakeSeparator(p1), "Separator13", 816, 660, 190, 4, TR, o);
    PopChromaGraph = place(MakePopup(p1, {"xy", "a*b*", "u*v*", "u'v'", "ac,bc"}, 0), "PopChromaGraph", 825, 690, 170,
                           18, TR, o);
    // Stays on its first item, xy: while disabled, the popup offers the user no other diagram.
    PopChromaGraph->setEnabled(false);
    ChkShowMean = place(new QCheckBox(QStringLiteral("Show Mean"), p1), "ChkShowMean", 918, 358, 85, 20, TR, o);
    ChkShowMean->hide();
    for (QCheckBox* check : {ChkDataDisplay, ChkShowGrid}) {
        QFont f = check->font();
        f.setBold(true);
        check->setFont(f);
    }
}

// Makes seven pairs of label and popup, hidden until syncColumnPopups shows as many as the list
// needs. k runs from 0 to 6, captions count from 1 and object names from 3, so k = 0 gives TxtCol3
// and PopCol3 with the caption Column 1.
void WinCollection::createListColumnsPage()
{
    constexpr unsigned TR = kTop | kRight;
    const QPoint o(811, 308);
    QWidget* p2 = PnlProperties->widget(2);
    const int tops[7] = {391, 416, 441, 465, 490, 515, 540};
    // Created in the layout's order: Column 7 first, then the others.
    for (int k = 0; k < 7; ++k) {
        auto* label = MakeLabel(p2, QStringLiteral("Column %1:").arg(k + 1), Qt::AlignRight | Qt::AlignVCenter);
        // The temporary byte array behind constData() lives until the end of the full expression,
        // and place copies the name before that, so the pointer stays valid for as long as it is
        // used.
        txtCol_[static_cast<std::size_t>(k)] =
            place(label, QStringLiteral("TxtCol%1").arg(k + 3).toLatin1().constData(), 824, tops[k], 60, 20, TR, o);
        label->hide();
        auto* popup = MakePopup(p2, ListColumnNames(), 1);
        // One pixel lower and two pixels less high than the label, which centres the popup on it.
        popCol_[static_cast<std::size_t>(k)] =
            place(popup, QStringLiteral("PopCol%1").arg(k + 3).toLatin1().constData(), 889, tops[k] + 1, 110, 18, TR,
                  o);
        popup->hide();
    }
    place(MakeLabel(p2, "Number of Columns to Add:", Qt::AlignRight | Qt::AlignVCenter), "StaticText40", 809, 364, 140,
          20, TR, o);
    BtnUnsort = place(new QPushButton(QStringLiteral("Unsort"), p2), "BtnUnsort", 889, 317, 80, 20, TR, o);
    connect(BtnUnsort, &QPushButton::clicked, this, [this] {
        if (updating_)
            return;
        // Hiding the indicator is enough to restart the click sequence. sortedColumn_ may still
        // name the old column, but the heading handler counts a click as a repeat only while the
        // indicator is shown, so the next click sorts ascending.
        LstId->horizontalHeader()->setSortIndicatorShown(false);
        sortList(0, Qt::AscendingOrder); // the rows back in the collection's order
    });
    place(MakeSeparator(p2), "Separator11", 816, 349, 190, 4, TR, o);
    // Starts blank, which is different from item 0: no number has been picked yet.
    // syncColumnPopups returns it to this state.
    PopNCol = place(MakePopup(p2, {"0", "1", "2", "3", "4", "5", "6", "7", "8"}, -1), "PopNCol", 953, 365, 50, 18, TR,
                    o);
}

// Fills page 3. By Qt's default tab order the keyboard goes from columns to rows, then to the
// orientation and only then to PopTransposeSelect, although that popup stands at the top of the
// page.
void WinCollection::createTransposePage()
{
    constexpr unsigned TR = kTop | kRight;
    const QPoint o(811, 308);
    QWidget* p3 = PnlProperties->widget(3);
    TxtCols = place(new QLineEdit(p3), "TxtCols", 911, 374, 60, 20, TR, o);
    place(MakeLabel(p3, "Original Target Dimensions", Qt::AlignLeft | Qt::AlignVCenter, true), "Label18", 831, 349,
          170, 20, TR, o);
    place(MakeLabel(p3, "Columns:", Qt::AlignRight | Qt::AlignVCenter), "Label4", 841, 374, 65, 20, TR, o);
    place(MakeLabel(p3, "Rows:", Qt::AlignRight | Qt::AlignVCenter), "Label5", 841, 404, 65, 20, TR, o);
    TxtRows = place(new QLineEdit(p3), "TxtRows", 911, 404, 60, 20, TR, o);
    place(MakeLabel(p3, "Change Measurement Order", Qt::AlignLeft | Qt::AlignVCenter, true), "Label19", 831, 439, 170,
          20, TR, o);
    PopTransposeOrientation = place(MakePopup(p3, {"Horizontal to Vertical", "Vertical to Horizontal"}, 0),
                                    "PopTransposeOrientation", 834, 468, 155, 20, TR, o);
    place(MakeLabel(p3, "Transpose:", Qt::AlignLeft | Qt::AlignVCenter, true), "Label6", 831, 319, 64, 20, TR, o);
    PopTransposeSelect = place(MakePopup(p3, {"All", "Selected"}, 0), "PopTransposeSelect", 896, 319, 100, 20, TR, o);
    BtnTranspose = place(new QPushButton(QStringLiteral("Transpose"), p3), "BtnTranspose", 871, 514, 80, 20, TR, o);
    // The reordering itself comes with the transposition code.
    BtnTranspose->setEnabled(false);
}

// ---- Layout -----------------------------------------------------------------------------------------

void WinCollection::applyLocks()
{
    // Extra size compared with the design. A window smaller than the design gives 0, so widgets
    // keep their design geometry and are cut off at the edge instead of being squeezed into each
    // other.
    const int dx = std::max(0, content_->width() - kDesignWidth);
    const int dy = std::max(0, content_->height() - kDesignHeight);
    for (const Placed& p : placed_) {
        // Works on a copy. Changing p.design itself would add the extra size again on each resize.
        QRect r = p.design;
        // With content_ 100 wider than the design, LstId, locked on both sides, grows from 215 to
        // 315, while Rectangle2, locked right, moves from 235 to 335. A widget locked left only
        // stays where it is.
        if ((p.locks & kLeft) && (p.locks & kRight))
            r.setWidth(r.width() + dx);
        else if (p.locks & kRight)
            r.translate(dx, 0);
        // The same rule for the height: with 50 extra, LstId grows from 367 to 417, and
        // FldDescription, locked to the bottom only, moves from 697 to 747.
        if ((p.locks & kTop) && (p.locks & kBottom))
            r.setHeight(r.height() + dy);
        else if (p.locks & kBottom)
            r.translate(0, dy);
        p.widget->setGeometry(r);
    }
}

// The base class handles the event first, since applyLocks goes by the size of content_, not by
// that of the window. content_ must be set before the first resize event; with placed_ still
// empty, nothing is moved.
void WinCollection::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    applyLocks();
}

// Has to be called while content_ is handling its paint event, as a QPainter on a widget works
// only then. The frames follow the current geometry of the widgets, so they stay around them after
// a resize.
void WinCollection::paintFrames()
{
    QPainter g(content_);
    g.setRenderHint(QPainter::Antialiasing, true);
    // The margins of 8 and 20 are matched to the layout. ColorPatch1 spans 26 to 242 vertically
    // and SpectrumGraph 14 to 254, so both frames run from 6 to 262 and line up.
    const auto surround = [](const QRect& r, int by) { return r.adjusted(-by, -by, by, by); };
    for (Graph2DView* graph : {SpectrumGraph, GraphChromaticity})
        g.fillRect(surround(graph->geometry(), 8), Qt::white);
    g.setPen(QPen(Qt::black, 3));
    g.setBrush(Qt::NoBrush);
    for (Graph2DView* graph : {SpectrumGraph, GraphChromaticity})
        g.drawRect(surround(graph->geometry(), 8));
    g.drawRect(surround(ColorPatch1->geometry(), 20));
}

// Makes the column popups show the columns the list has now. With four model columns, c is 5 and n
// is 2: the first two popups get the headings of model columns 2 and 3, and the other five are
// cleared and hidden.
void WinCollection::syncColumnPopups()
{
    PopNCol->setCurrentIndex(-1);
    // Counts outside 3 to 10 return before the column popups are touched, so these keep their
    // choices and visibility. The upper limit keeps n at 7 or less, the number of popups there
    // are.
    const int c = model_->columnCount() + 1; // with the index column
    if (c < 3 || c > 10)
        return;
    const int n = c - 3;
    const QStringList& names = ListColumnNames();
    for (int k = 0; k < 7; ++k) {
        QComboBox* popup = popCol_[static_cast<std::size_t>(k)];
        if (k < n) {
            // The first two model columns have no popup, so popup k stands for model column k + 2.
            const QString heading = model_->headerData(k + 2, Qt::Horizontal, Qt::DisplayRole).toString();
            // A heading missing from ListColumnNames gives -1, and the popup then keeps the choice
            // it had.
            const int row = static_cast<int>(names.indexOf(heading)); // exact, letter case included
            if (row >= 0)
                popup->setCurrentIndex(row);
        } else {
            popup->setCurrentIndex(-1);
        }
    }
    for (int k = 0; k < 7; ++k)
        popCol_[static_cast<std::size_t>(k)]->setVisible(k < n);
    for (int k = 0; k < 7; ++k)
        txtCol_[static_cast<std::size_t>(k)]->setVisible(k < n);
}

} // namespace kv
