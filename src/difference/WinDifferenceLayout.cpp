// The difference window's controls at their design places (window coordinates of a 1175 x 640 content
// area, which fits a 1366 x 768 screen's free area below a title and menu bar): the two lists, the graph,
// the selected test's readout, the statistics of all tests, the colour patch and the three property pages.
#include "difference/WinDifference.h"

#include "collection/CollectionWidgets.h"
#include "difference/DifferenceListModel.h"
#include "files/SpecimenSwatch.h"
#include "graph/widgets/ColorPatch.h"
#include "graph/widgets/ColorSelector.h"
#include "graph/widgets/Graph2DView.h"
#include "graph/widgets/SwatchDelegate.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QStackedWidget>

namespace kv {
namespace {

// Every position in this file is an absolute pixel, and content_ is fixed at this size, so a
// control placed past these edges is cut off. Little room is left: the properties pages end at x =
// 860 + 305 = 1165 and the specimen counts at y = 618 + 20 = 638.
constexpr int kWidth = 1175;
constexpr int kHeight = 640;

// Gives a widget its object name and its rectangle, then returns it so that the call can be
// chained or assigned. The position is in window coordinates; origin is the window position of the
// parent's top left corner and is subtracted, because Qt places a child relative to its parent.
// Without an origin the parent must be content_ itself. An empty name marks a caption or line that
// is not meant to be looked up.
template <class W>
W* Place(W* w, const char* name, int x, int y, int width, int height, QPoint origin = {})
{
    w->setObjectName(QString::fromLatin1(name));
    w->setGeometry(x - origin.x(), y - origin.y(), width, height);
    return w;
}

// Works on its own copy, so the font passed in is unchanged. The weight is set in both cases:
// leaving out bold turns boldness off rather than keeping what the font had, which the plain
// labels inside bold group boxes depend on.
QFont Sized(QFont f, int points, bool bold = false)
{
    f.setPointSize(points);
    f.setBold(bold);
    return f;
}

// The parent owns the label. It has no position until Place gives it one, so the two are used
// together; the same goes for Rule and Field.
QLabel* Label(QWidget* parent, const QString& text, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto* l = new QLabel(text, parent);
    l->setAlignment(align);
    return l;
}

QFrame* Rule(QWidget* parent)
{
    auto* f = new QFrame(parent);
    f->setFrameShape(QFrame::HLine);
    f->setFrameShadow(QFrame::Sunken);
    return f;
}

// Makes a right-aligned entry, so that numbers of different lengths line up at their last digit.
QLineEdit* Field(QWidget* parent, const QString& text)
{
    auto* f = new QLineEdit(text, parent);
    f->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return f;
}

// The increment sign put before the name of each quantity shown as a difference. Captions joined
// to it in the tables below are therefore written without it; the single values on the density
// pages are the exception and carry their own.
const QString kDelta = QStringLiteral("\u2206");

} // namespace

// Builds the whole widget tree once. content_ and its font come first, because the two create
// functions called below take their fonts from it; wrapping it in the scroll area and fitting the
// captions come last, when every control exists. Placing is all that happens to most controls
// here: signals are not connected in this function.
void WinDifference::createControls()
{
    content_ = new QWidget;
    content_->setObjectName(QStringLiteral("Content"));
    // A fixed size is needed because no layout manages the children. When the window is smaller
    // than this, the scroll area made below scrolls the content instead of squeezing it.
    content_->setFixedSize(kWidth, kHeight);
    QFont small = content_->font();
    small.setPointSize(9);
    content_->setFont(small);
    QWidget* w = content_;

    // Lists.
    Place(Label(w, QStringLiteral("Reference")), "Label1", 10, -1, 130, 20)->setFont(Sized(small, 10, true));
    Place(Label(w, QStringLiteral("Test")), "Label2", 185, -1, 172, 20)->setFont(Sized(small, 10, true));
    LstReference = Place(new CustomListBoxDifference(w), "LstReference", 10, 17, 175, 598);
    LstTest = Place(new CustomListBoxDifference(w), "LstTest", 185, 17, 175, 598);
    // Both models read the same engine_, each showing one side of it, so the lists hold no
    // specimens of their own. The models must be set before the header calls below, since a header
    // has no sections to size until its view has a model with columns.
    refModel_ = new DifferenceListModel(engine_, DifferenceListModel::Side::References, this);
    testModel_ = new DifferenceListModel(engine_, DifferenceListModel::Side::Tests, this);
    LstReference->setModel(refModel_);
    LstTest->setModel(testModel_);
    for (CustomListBoxDifference* list : {LstReference, LstTest}) {
        list->setSelectionBehavior(QAbstractItemView::SelectRows);
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
        list->setEditTriggers(QAbstractItemView::NoEditTriggers);
        list->verticalHeader()->hide();
        // The hidden vertical header still decides the row height, so this is what makes rows 16
        // pixels high.
        list->verticalHeader()->setDefaultSectionSize(16);
        list->setShowGrid(false);
        // The swatch column keeps its width and column 1 takes what is left, so identifiers get
        // the space that the fixed columns do not use.
        list->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
        list->horizontalHeader()->resizeSection(0, kSwatchColumnWidth);
        list->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
        // A view does not take ownership of its delegate, so the list is given as its parent to
        // have it deleted with the list.
        list->setItemDelegateForColumn(0, new SwatchDelegate(list));
        // Striped as the collection list is, so that the eye keeps to a row across to its verdict.
        StripeRows(list);
        // In a Qt item view, drag and drop events arrive at the viewport while key presses arrive
        // at the view itself. That is why drops are enabled on both and the window's eventFilter
        // is installed on both; with just one of the two filters it would miss either the drops or
        // the keys.
        list->setAcceptDrops(true);
        list->viewport()->setAcceptDrops(true);
        list->viewport()->installEventFilter(this);
        list->installEventFilter(this);
    }
    // A verdict column of its own width: a long reason ("Mismatched types", in full in its tooltip) must not
    // squeeze the identifiers of every row.
    LstTest->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Fixed);
    LstTest->horizontalHeader()->resizeSection(2, 50);
    LstTest->setDragEnabled(true);
    // DragDrop lets a test row be both picked up and dropped in this list, as reordering by
    // moveTests needs. The reference list is given no such mode here, just the acceptance of
    // drops.
    LstTest->setDragDropMode(QAbstractItemView::DragDrop);
    LblNRefSpecimens = Place(Label(w, QStringLiteral("0 specimens"), Qt::AlignCenter), "LblNRefSpecimens", 10, 618, 175, 20);
    LblNTestSpecimens = Place(Label(w, QStringLiteral("0 specimens"), Qt::AlignCenter), "LblNTestSpecimens", 185, 618, 175, 20);

    // Graph, patch, statistics and the chart button.
    DiffGraph = Place(new Graph2DView(w), "DiffGraph", 372, 15, 466, 175);
    ColorPatch1 = Place(new ColorPatch(w), "ColorPatch1", 641, 211, 208, 208);
    // The title font set on the group is inherited by its children, so each label inside sets its
    // own plain font; otherwise the figures would be bold as well.
    GroupBox3 = Place(new QGroupBox(QStringLiteral("All Test Specimens"), w), "GroupBox3", 641, 429, 210, 125);
    GroupBox3->setFont(Sized(small, 10, true));
    {
        // The group's own corner, passed as origin so that its labels can be written in window
        // coordinates. LblMean at (731, 475) thus lands at (90, 46) inside the group. If the group
        // moves, this point and the labels' coordinates must move with it.
        const QPoint o(641, 429);
        const QFont f = Sized(small, 10);
        // The four value labels of this group (metric, mean, maximum, deviation) have no member
        // pointer. Their object names are the handle for finding them, so renaming one breaks any
        // lookup by that name.
        Place(Label(GroupBox3, QString()), "LblMetric", 731, 450, 100, 20, o)->setFont(f);
        Place(Label(GroupBox3, QStringLiteral("Mean"), Qt::AlignRight | Qt::AlignVCenter), "Label17", 651, 475, 70, 20, o)->setFont(f);
        Place(Label(GroupBox3, QString()), "LblMean", 731, 475, 100, 20, o)->setFont(f);
        Place(Label(GroupBox3, QStringLiteral("Maximum"), Qt::AlignRight | Qt::AlignVCenter), "Label19", 651, 500, 70, 20, o)->setFont(f);
        Place(Label(GroupBox3, QString()), "LblMaximum", 731, 500, 100, 20, o)->setFont(f);
        Place(Label(GroupBox3, QStringLiteral("Std. Dev."), Qt::AlignRight | Qt::AlignVCenter), "Label18", 651, 525, 70, 20, o)->setFont(f);
        Place(Label(GroupBox3, QString()), "LblStdDev", 731, 525, 100, 20, o)->setFont(f);
    }
    BtnShowChart = Place(new QPushButton(QStringLiteral("Show Chart"), w), "BtnShowChart", 698, 579, 100, 20);

    createReadout(w);
    createPropertiesPanel(w);

    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("ContentScroll"));
    // The keyboard goes to the panel's first field, never to the scrolling around it.
    scroll->setFocusPolicy(Qt::NoFocus);
    // The scroll area takes ownership of content_, which was made without a parent, and the window
    // then takes the scroll area as its central widget. content_ stays valid as a plain pointer
    // for as long as they live.
    scroll->setWidget(content_);
    scroll->setFrameShape(QFrame::NoFrame);
    setCentralWidget(scroll);
    // Must stay after all controls are made, since it is handed the finished tree under content_;
    // a caption added later would not be covered.
    FitCaptions(content_, 7);
}

// Builds the selected test's readout: the verdict, the four colour differences, the table of
// component differences and a stack of pages for photometry or density. Value labels are created
// empty and are known by their object names. Names beginning with "Lbld" matter: the loop at the
// end stores the font of each such label as its base font, so a new value label needs that prefix
// and must be created before the loop.
void WinDifference::createReadout(QWidget* w)
{
    GroupBox1 = Place(new QGroupBox(QStringLiteral("Test Specimen"), w), "GroupBox1", 374, 197, 251, 438);
    const QFont small = w->font();
    GroupBox1->setFont(Sized(small, 10, true));
    // The readout's contents are given as first laid out, with the group's corner at (374, 281): they keep
    // their places within it.
    const QPoint o(374, 281);
    QWidget* g = GroupBox1;
    const QFont plain = Sized(small, 9);
    const QFont bold = Sized(small, 9, true);

    LblPassFail = Place(Label(g, QString(), Qt::AlignCenter), "LblPassFail", 402, 305, 200, 24, o);
    LblPassFail->setFont(Sized(small, 16, true));
    // Stored by hand because the loop at the end of this function matches names starting with
    // "Lbld", which "LblPassFail" does not. It has to follow setFont, or the wrong font would be
    // kept as the base.
    LblPassFail->setProperty("kvBaseFont", LblPassFail->font());

    // One entry per colour difference. dx, sx and vx are the left edges of the caption, the
    // subscript and the value, sw is the subscript's width and y the top of the row, all in the
    // coordinates that origin o belongs to.
    struct DeltaE { const char* delta; const char* sub; const char* subName; const char* value; int dx, sx, sw, vx, y; };
    const DeltaE deltas[] = {{"Label9", "ab", "Label13", "LbldEab", 417, 430, 20, 456, 329},
                             {"Label10", "CMC", "Label14", "LbldECMC", 405, 420, 30, 456, 349},
                             {"Label11", "94", "Label15", "LbldE94", 530, 544, 20, 570, 329},
                             {"Label12", "2000", "Label16", "LbldE2000", 518, 535, 30, 570, 349}};
    for (const DeltaE& d : deltas) {
        Place(Label(g, kDelta + QStringLiteral("E"), Qt::AlignRight | Qt::AlignVCenter), d.delta, d.dx, d.y, 20, 18, o)->setFont(plain);
        // The subscript is a separate, smaller label set 5 pixels lower, and its rectangle
        // overlaps that of the caption. It is created after the caption so that it is painted over
        // it.
        auto* sub = Place(Label(g, QString::fromLatin1(d.sub), Qt::AlignRight | Qt::AlignBottom), d.subName, d.sx, d.y + 5, d.sw, 14, o);
        QFont f = plain;
        f.setPointSize(7);
        sub->setFont(f);
        // The left column can be wider than the right one: from 456, a width of 58 ends at 514,
        // just short of the right column's first caption at 518. From 570, a width of 50 ends at
        // 620, inside the group's right edge at 625.
        Place(Label(g, QString()), d.value, d.vx, d.y, d.vx == 456 ? 58 : 50, 18, o)->setFont(bold);
    }

    Place(Rule(g), "Separator1", 382, 374, 234, 4, o);
    Place(Label(g, QStringLiteral("CIE XYZ")), "StaticText99", 385, 376, 80, 18, o)->setFont(bold);
    TxtObsIllum = Place(Label(g, QStringLiteral("2°/D65 Abs"), Qt::AlignRight | Qt::AlignVCenter), "TxtObsIllum", 503, 376, 110, 18, o);
    QFont italic = plain;
    italic.setItalic(true);
    TxtObsIllum->setFont(italic);
    Place(Rule(g), "Separator2", 382, 426, 234, 4, o);
    Place(Label(g, QStringLiteral("CIELAB 1976")), "StaticText100", 385, 427, 90, 18, o)->setFont(bold);
    Place(Rule(g), "Separator3", 382, 492, 234, 4, o);
    Place(Label(g, QStringLiteral("CIELUV 1976")), "StaticText101", 385, 494, 90, 18, o)->setFont(bold);
    Place(Rule(g), "Separator4", 382, 544, 234, 4, o);
    Place(Label(g, QStringLiteral("CIECAM02")), "StaticText61", 385, 546, 80, 18, o)->setFont(bold);
    Place(Rule(g), "Separator5", 382, 594, 234, 4, o);

    // One entry per component difference. cx and vx are nominal left edges that the loop below
    // shifts slightly: for X, cx = 388 puts the caption at 383 to 415, and vx = 417 puts the value
    // at 418 to 460. Entries sharing a y form one line of the readout.
    struct Row { int y; const char* capName; int cx; const char* caption; const char* tip; const char* value; int vx; };
    const Row rows[] = {
        {392, "StaticText4", 388, "X:", "CIE tristimulus X value", "LbldXt", 417},
        {392, "StaticText5", 460, "Y:", "CIE tristimulus Y value", "LbldYt", 488},
        {392, "StaticText6", 531, "Z:", "CIE tristimulus Z value", "LbldZt", 560},
        {408, "StaticText2", 388, "x:", "CIE chromaticity x value", "Lbldxc", 417},
        {408, "StaticText3", 460, "y:", "CIE chromaticity y value", "Lbldyc", 488},
        {408, "StaticText25", 531, "\u2211:", "integral of the 1 nm spectrum", "LbldSum", 560},
        {443, "StaticText7", 388, "L*:", "CIE 1976 lightness", "LbldLstar", 417},
        {443, "StaticText8", 460, "a*:", "CIE 1976 red-green", "Lbldastar", 488},
        {443, "StaticText9", 531, "b*:", "CIE 1976 yellow-blue", "Lbldbstar", 560},
        {459, "StaticText10", 388, "C*:", "CIE 1976 chroma", "LbldCstarab", 417},
        {459, "StaticText11", 460, "H*:", "CIE 1976 metric hue difference", "LbldHstarab", 488},
        {475, "StaticText108", 388, "Ec:", "distance in the a*, b* plane", "LbldEc", 417},
        {510, "StaticText14", 388, "u*:", "CIE 1976 red-green", "Lbldustar", 417},
        {510, "StaticText15", 460, "v*:", "CIE 1976 yellow-blue", "Lbldvstar", 488},
        {526, "StaticText16", 388, "C*:", "CIE 1976 chroma", "LbldCstaruv", 417},
        {526, "StaticText17", 460, "H*:", "CIE 1976 metric hue difference", "LbldHstaruv", 488},
        {526, "StaticText34", 531, "s:", "CIE 1976 saturation", "Lbldsuv", 560},
        {562, "StaticText22", 388, "J:", "CIECAM02 lightness", "LbldJCIE", 417},
        {562, "StaticText23", 460, "C:", "CIECAM02 chroma", "LbldCCIE", 488},
        {562, "StaticText24", 531, "h:", "CIECAM02 hue angle", "LbldhCIE", 560},
        {578, "StaticText41", 388, "ac:", "CIECAM02 red-green derived from chroma", "LbldacCIE", 417},
        {578, "StaticText42", 460, "bc:", "CIECAM02 yellow-blue derived from chroma", "LbldbcCIE", 488},
    };
    for (const Row& r : rows) {
        // The captions are decoded as UTF-8 because one of them is the summation sign, which
        // Latin-1 does not have.
        auto* cap = Place(Label(g, kDelta + QString::fromUtf8(r.caption), Qt::AlignRight | Qt::AlignVCenter), r.capName,
                          r.cx - 5, r.y, 32, 18, o);
        cap->setFont(plain);
        cap->setToolTip(QString::fromUtf8(r.tip));
        auto* v = Place(Label(g, QString()), r.value, r.vx + 1, r.y, 42, 18, o);
        v->setFont(plain);
        v->setToolTip(QString::fromUtf8(r.tip));
    }

    // Photometry and density pages, by the test's kind.
    PnlDensity = Place(new QStackedWidget(g), "PnlDensity", 382, 597, 234, 120, o);
    // The pages fill the stack, so its corner is the origin for what stands on them. The stack
    // itself is placed with o and its pages' labels with p; using o for those labels would push
    // them far outside the page.
    const QPoint p(382, 597);
    for (int i = 0; i < 4; ++i)
        PnlDensity->addWidget(new QWidget);
    QWidget* photo = PnlDensity->widget(1);
    Place(Label(photo, QStringLiteral("Photometry")), "StaticText98", 385, 597, 80, 18, p)->setFont(bold);
    Place(Label(photo, QString()), "LbldPhoto", 388, 613, 120, 18, p)->setFont(plain);
    Place(Label(photo, kDelta + QStringLiteral("CCT:"), Qt::AlignRight | Qt::AlignVCenter), "TxtCCTLabel", 508, 613, 45, 18, p)->setFont(plain);
    Place(Label(photo, QString()), "LbldCCT", 555, 613, 60, 18, p)->setFont(plain);

    // Fills one density page. Each entry of rowsOf is the caption's object name, the caption text,
    // then the names of the three value labels; each entry of singles is the caption text, the
    // value label's name and an x position. Names that would occur on both pages differ in their
    // last letter, as in LbldAdensRr and LbldAdensRt, because a lookup by name must find one
    // label.
    const auto densityPage = [&](QWidget* page, const char* heading, const char* headingName,
                                 std::initializer_list<std::tuple<const char*, const char*, const char*, const char*, const char*>> rowsOf,
                                 std::initializer_list<std::tuple<const char*, const char*, int>> singles) {
        Place(Label(page, QString::fromLatin1(heading)), headingName, 385, 597, 100, 18, p)->setFont(bold);
        // Here name is the text to show, not an object name, and an empty one gives a value
        // without a caption. With x = 416 the caption spans 382 to 418 and the value begins at
        // 419.
        for (const auto& [name, value, x] : singles) {
            if (*name)
                Place(Label(page, QString::fromUtf8(name), Qt::AlignRight | Qt::AlignVCenter), "", x - 34, 613, 36, 18, p)
                    ->setFont(plain);
            Place(Label(page, QString()), value, x + 3, 613, 42, 18, p)->setFont(plain);
        }
        // Rows go down in steps of 16. Four rows start at 645, 661, 677 and 693, so the last ends
        // at 711, within the stack's bottom edge at 597 + 120 = 717. A fifth row would not fit.
        int y = 645;
        for (const auto& [capName, caption, r, gName, b] : rowsOf) {
            Place(Label(page, kDelta + QString::fromLatin1(caption), Qt::AlignRight | Qt::AlignVCenter), capName, 383, y, 30, 18, p)->setFont(plain);
            Place(Label(page, QString()), r, 416, y, 50, 18, p)->setFont(plain);
            Place(Label(page, QString()), gName, 487, y, 50, 18, p)->setFont(plain);
            Place(Label(page, QString()), b, 559, y, 50, 18, p)->setFont(plain);
            y += 16;
        }
        Place(Label(page, QStringLiteral("R/C"), Qt::AlignCenter), "", 416, 630, 40, 16, p)->setFont(plain);
        Place(Label(page, QStringLiteral("G/M"), Qt::AlignCenter), "", 487, 630, 40, 16, p)->setFont(plain);
        Place(Label(page, QStringLiteral("B/Y"), Qt::AlignCenter), "", 559, 630, 40, 16, p)->setFont(plain);
    };
    densityPage(PnlDensity->widget(2), "Density", "StaticText104",
                {{"StaticText107", "A:", "LbldAdensRr", "LbldAdensGr", "LbldAdensBr"},
                 {"StaticText72", "E:", "LbldEdensR", "LbldEdensG", "LbldEdensB"},
                 {"StaticText93", "I:", "LbldIdensR", "LbldIdensG", "LbldIdensB"},
                 {"StaticText74", "T:", "LbldTdensR", "LbldTdensG", "LbldTdensB"}},
                {{"\u2206V:", "LbldVdensr", 416}, {"\u2206ISO1:", "LbldISO1", 492}, {"\u2206ISO2:", "LbldISO2", 569}});
    densityPage(PnlDensity->widget(3), "Density", "StaticText84",
                {{"StaticText71", "A:", "LbldAdensRt", "LbldAdensGt", "LbldAdensBt"},
                 {"StaticText73", "M:", "LbldMdensRt", "LbldMdensGt", "LbldMdensBt"}},
                {{"\u2206V:", "LbldVdenst", 416}});

    // Values may be shown smaller when long; each returns to its own type for the next value.
    for (QLabel* l : g->findChildren<QLabel*>())
        if (l->objectName().startsWith(QStringLiteral("Lbld")))
            l->setProperty("kvBaseFont", l->font());
}

// Builds the panel at the right: three buttons over a stack of three pages, in the same order
// (differences, graph, chromaticity). While placing the entry fields of the first page it also
// fills thresholdFields_ and weightFields_, which tie each field to the settings member it stands
// for.
void WinDifference::createPropertiesPanel(QWidget* w)
{
    const QFont small = w->font();
    auto* bar = Place(new BlackBar(w), "Rectangle4", 855, 5, 310, 18);
    // The title is a child of the bar, so its origin is the bar's corner and it lands at (10, 0)
    // within it.
    auto* title = Place(Label(bar, QStringLiteral("Properties")), "Label73", 865, 5, 75, 18, QPoint(855, 5));
    title->setFont(Sized(small, 9, true));
    title->setStyleSheet(QStringLiteral("color: white"));
    Place(new BlackBar(w), "Rectangle6", 855, 23, 3, 613);
    BvlDeltaE = Place(new QPushButton(QStringLiteral("Differences"), w), "BvlDeltaE", 860, 25, 76, 20);
    BvlGraph = Place(new QPushButton(QStringLiteral("Graph"), w), "BvlGraph", 940, 25, 66, 20);
    BvlChromaticity = Place(new QPushButton(QStringLiteral("Chromaticity"), w), "BvlChromaticity", 1010, 25, 80, 20);
    BvlDeltaE->setToolTip(QStringLiteral("Difference properties"));
    BvlGraph->setToolTip(QStringLiteral("Spectral graph properties"));
    BvlChromaticity->setToolTip(QStringLiteral("Colorimetry properties"));
    for (QPushButton* b : {BvlDeltaE, BvlGraph, BvlChromaticity}) {
        // As set up here the buttons toggle independently, so a change of page has to set their
        // checks as well.
        b->setCheckable(true);
        // Without focus of their own, these buttons leave the keyboard with the list or field that
        // had it when they are clicked.
        b->setFocusPolicy(Qt::NoFocus);
    }
    // Agrees with the stack below, which shows the first page added to it until told otherwise.
    BvlDeltaE->setChecked(true);

    PnlProperties = Place(new QStackedWidget(w), "PnlProperties", 860, 45, 305, 591);
    // The stack's corner is the origin for the contents of all three pages, since each page fills
    // the stack.
    const QPoint o(860, 45);
    for (int i = 0; i < 3; ++i)
        PnlProperties->addWidget(new QWidget);
    const QFont plain = Sized(small, 9);
    const QFont heading = Sized(small, 10, true);

    // Page 1: settings file, metric, thresholds, weights.
    QWidget* p1 = PnlProperties->widget(0);
    BtnOpenDiffSet = Place(new QPushButton(QStringLiteral("Open..."), p1), "BtnOpenDiffSet", 923, 49, 80, 20, o);
    BtnSaveDiffSet = Place(new QPushButton(QStringLiteral("Save..."), p1), "BtnSaveDiffSet", 1036, 49, 80, 20, o);
    LblDiffSetFile = Place(Label(p1, QString()), "LblDiffSetFile", 875, 71, 285, 20, o);
    Place(Rule(p1), "Separator26", 865, 94, 295, 4, o);
    Place(Label(p1, QStringLiteral("Pass/Fail Metric")), "Label29", 865, 98, 110, 20, o)->setFont(heading);
    PopPFMetric = Place(new QComboBox(p1), "PopPFMetric", 980, 98, 90, 22, o);
    // Items are added in the order of kPassFailMetrics, so an item's index is also the metric's
    // index in that array. The length is passed with the characters, so the name need not end in a
    // zero.
    for (PassFailMetric m : kPassFailMetrics)
        PopPFMetric->addItem(QString::fromUtf8(MetricName(m).data(), static_cast<qsizetype>(MetricName(m).size())));
    auto* thresholdsTitle = Place(Label(p1, QStringLiteral("Thresholds")), "StaticText161", 994, 120, 80, 18, o);
    QFont under = heading;
    under.setUnderline(true);
    thresholdsTitle->setFont(under);

    using T = DifferenceThresholds;
    // Shared by two tables that use x differently: in deltas it is the field's left edge in
    // pixels, in grid it is a column number from 0 to 2 that is looked up in kColumnField. An
    // entry copied from one table to the other must have its x converted.
    struct Threshold { const char* field; const char* caption; double T::*member; int x, y; };
    // The four colour differences first, then the component grid.
    const Threshold deltas[] = {{"FldThreshdEab", "Eab", &T::dEab, 966, 140},
                                {"FldThreshdECMC", "ECMC", &T::dECMC, 1072, 140},
                                {"FldThreshdE94", "E94", &T::dE94, 966, 161},
                                {"FldThreshdE2000", "E2000", &T::dE2000, 1072, 161}};
    Place(Label(p1, kDelta + QStringLiteral("E")), "StaticText161112", 865, 138, 80, 20, o)->setFont(heading);
    for (const Threshold& t : deltas) {
        Place(Label(p1, kDelta + QString::fromLatin1(t.caption), Qt::AlignRight | Qt::AlignVCenter), "", t.x - 52, t.y - 1, 50, 20, o)
            ->setFont(plain);
        auto* f = Place(Field(p1, QString()), t.field, t.x, t.y, 35, 19, o);
        f->setFont(Sized(small, 8));
        // Ties the field to its threshold through a pointer to member, so that code can go through
        // the map instead of naming every field. A field that is placed but not entered here has
        // no threshold linked to it.
        thresholdFields_[f] = t.member;
    }
    struct Section { const char* title; const char* name; int y; };
    // Each title stands 2 pixels above its section's first row in grid, for example 187 against
    // 189, and the line above it is drawn 5 pixels higher still. Moving a section means changing
    // both tables.
    const Section sections[] = {{"CIE XYZ", "StaticText1611", 187},     {"CIELAB 1976", "StaticText16111", 236},
                                {"CIELUV 1976", "StaticText161111", 306}, {"CIECAM02", "StaticText1611111", 355},
                                {"Photometry", "StaticText16111111", 404}, {"Density", "StaticText161111111", 432}};
    for (const Section& s : sections) {
        Place(Rule(p1), "", 865, s.y - 5, 295, 4, o);
        Place(Label(p1, QString::fromLatin1(s.title)), s.name, 865, s.y, 68, 20, o)->setFont(Sized(small, 8, true));
    }
    // One entry per component threshold; rows within a section are 21 pixels apart. The member
    // pointer, not the field's name, decides what is edited: FldThreshdHstarab sets dhab and
    // FldThreshdHstaruv sets dhuv.
    const Threshold grid[] = {
        {"FldThreshdXt", "X", &T::dXt, 0, 189},          {"FldThreshdYt", "Y", &T::dYt, 1, 189},
        {"FldThreshdZt", "Z", &T::dZt, 2, 189},          {"FldThreshdxc", "x", &T::dxc, 0, 210},
        {"FldThreshdyc", "y", &T::dyc, 1, 210},          {"FldThreshdSum", "\u2211", &T::dSum, 2, 210},
        {"FldThreshdLstar", "L*", &T::dLstar, 0, 238},   {"FldThreshdastar", "a*", &T::dastar, 1, 238},
        {"FldThreshdbstar", "b*", &T::dbstar, 2, 238},   {"FldThreshdCstarab", "C*ab", &T::dCstarab, 0, 259},
        {"FldThreshdHstarab", "H*ab", &T::dhab, 1, 259}, {"FldThreshdEc", "Ec", &T::dEc, 0, 280},
        {"FldThreshdustar", "u*", &T::dustar, 0, 308},   {"FldThreshdvstar", "v*", &T::dvstar, 1, 308},
        {"FldThreshdCstaruv", "C*uv", &T::dCstaruv, 0, 329}, {"FldThreshdHstaruv", "H*uv", &T::dhuv, 1, 329},
        {"FldThreshdsuv", "s", &T::dsuv, 2, 329},        {"FldThreshdJCIE", "J", &T::dJCIE, 0, 357},
        {"FldThreshdCCIE", "C", &T::dCCIE, 1, 357},      {"FldThreshdhCIE", "h", &T::dhCIE, 2, 357},
        {"FldThreshdacCIE", "ac", &T::dacCIE, 0, 378},   {"FldThreshdbcCIE", "bc", &T::dbcCIE, 1, 378},
        {"FldThreshdlux", "lux", &T::dlux, 0, 406},      {"FldThreshdcd", "cd", &T::dcd, 1, 406},
        {"FldThreshdCCT", "CCT", &T::dCCT, 2, 406},      {"FldThreshdStatV", "V", &T::dVdens, 0, 434},
        {"FldThreshdISO1", "ISO1", &T::dISO1, 1, 434},   {"FldThreshdISO2", "ISO2", &T::dISO2, 2, 434},
        {"FldThreshdStatAR", "A/R", &T::dAdensR, 0, 455}, {"FldThreshdStatAG", "A/G", &T::dAdensG, 1, 455},
        {"FldThreshdStatAB", "A/B", &T::dAdensB, 2, 455}, {"FldThreshdStatER", "E/R", &T::dEdensR, 0, 476},
        {"FldThreshdStatEG", "E/G", &T::dEdensG, 1, 476}, {"FldThreshdStatEB", "E/B", &T::dEdensB, 2, 476},
        {"FldThreshdStatIR", "I/R", &T::dIdensR, 0, 497}, {"FldThreshdStatIG", "I/G", &T::dIdensG, 1, 497},
        {"FldThreshdStatIB", "I/B", &T::dIdensB, 2, 497}, {"FldThreshdStatMR", "M/R", &T::dMdensR, 0, 518},
        {"FldThreshdStatMG", "M/G", &T::dMdensG, 1, 518}, {"FldThreshdStatMB", "M/B", &T::dMdensB, 2, 518},
        {"FldThreshdStatTR", "T/R", &T::dTdensR, 0, 539}, {"FldThreshdStatTG", "T/G", &T::dTdensG, 1, 539},
        {"FldThreshdStatTB", "T/B", &T::dTdensB, 2, 539},
    };
    // Three columns of caption and field right of the section headings.
    constexpr int kColumnField[3] = {973, 1049, 1123};
    const QFont gridFont = Sized(small, 8);
    for (const Threshold& t : grid) {
        // Caption and field just fit between columns. In column 1 the caption spans 1011 to 1048
        // and the field 1049 to 1084; the field of column 0 ends at 1008 and the caption of column
        // 2 begins at 1085. A wider field would run into the next caption.
        const int fx = kColumnField[t.x];
        Place(Label(p1, kDelta + QString::fromUtf8(t.caption), Qt::AlignRight | Qt::AlignVCenter), "", fx - 38, t.y - 1, 37, 20, o)
            ->setFont(gridFont);
        auto* f = Place(Field(p1, QString()), t.field, fx, t.y, 35, 19, o);
        f->setFont(gridFont);
        f->setTextMargins(0, 0, 0, 0);
        thresholdFields_[f] = t.member;
    }

    using W = DifferenceWeights;
    Place(Rule(p1), "Separator16", 865, 563, 295, 4, o);
    // Uses the same three columns as the threshold grid. The CMC row has two weights and leaves
    // column 2 empty; the other two rows have three each.
    struct Weight { const char* field; const char* caption; double W::*member; int column, y; };
    const Weight weights[] = {{"FldCMCl", "l", &W::CMCl, 0, 568},       {"FldCMCc", "c", &W::CMCc, 1, 568},
                              {"Fld1994kL", "kL", &W::kL94, 0, 591},    {"Fld1994kC", "kC", &W::kC94, 1, 591},
                              {"Fld1994kH", "kH", &W::kH94, 2, 591},    {"Fld2000kL", "kL", &W::kL2000, 0, 614},
                              {"Fld2000kC", "kC", &W::kC2000, 1, 614},  {"Fld2000kH", "kH", &W::kH2000, 2, 614}};
    Place(Label(p1, kDelta + QStringLiteral("E CMC")), "StaticText37", 865, 568, 70, 20, o)->setFont(heading);
    Place(Label(p1, kDelta + QStringLiteral("E 1994")), "Label32", 865, 591, 70, 20, o)->setFont(heading);
    Place(Label(p1, kDelta + QStringLiteral("E 2000")), "Label33", 865, 614, 70, 20, o)->setFont(heading);
    for (const Weight& wt : weights) {
        const int fx = kColumnField[wt.column];
        Place(Label(p1, QString::fromLatin1(wt.caption), Qt::AlignRight | Qt::AlignVCenter), "", fx - 32, wt.y, 30, 20, o)->setFont(plain);
        auto* f = Place(Field(p1, QString()), wt.field, fx, wt.y, 35, 19, o);
        f->setFont(gridFont);
        // Kept in a map of its own because these pointers are to members of DifferenceWeights, a
        // different type from those of the thresholds.
        weightFields_[f] = wt.member;
    }

    // Page 2: the graph's look.
    QWidget* p2 = PnlProperties->widget(1);
    ChkShowGrid = Place(new QCheckBox(QStringLiteral("Grid"), p2), "ChkShowGrid", 865, 52, 80, 20, o);
    ChkShowGrid->setFont(heading);
    CSelGrid = Place(new ColorSelector(p2), "CSelGrid", 948, 78, 40, 20, o);
    Place(Rule(p2), "Separator10", 865, 102, 295, 4, o);
    Place(Label(p2, QStringLiteral("Background")), "StaticText19", 865, 109, 100, 20, o)->setFont(heading);
    CSelBackground = Place(new ColorSelector(p2), "CSelBackground", 948, 132, 40, 20, o);
    Place(Rule(p2), "Separator11", 865, 156, 295, 4, o);
    Place(Label(p2, QStringLiteral("Line")), "StaticText20", 865, 163, 100, 20, o)->setFont(heading);
    CSelLine = Place(new ColorSelector(p2), "CSelLine", 948, 186, 40, 20, o);
    // The starting text agrees with the initial value of lineWidth_, which is 1.
    FldLineWidth = Place(Field(p2, QStringLiteral("1")), "FldLineWidth", 1039, 186, 40, 20, o);
    UpDownArrows3 = Place(new UpDownArrows(p2), "UpDownArrows3", 1083, 186, 13, 21, o);
    Place(Label(p2, QStringLiteral("Line width"), Qt::AlignCenter), "Label3", 1021, 208, 80, 20, o)->setFont(plain);

    // Page 3: viewing conditions.
    QWidget* p3 = PnlProperties->widget(2);
    Place(Label(p3, QStringLiteral("Viewing Conditions")), "StaticText30", 865, 52, 160, 18, o)->setFont(heading);
    Place(Label(p3, QStringLiteral("Observer"), Qt::AlignCenter), "StaticText28", 904, 72, 90, 18, o)->setFont(plain);
    Place(Label(p3, QStringLiteral("Illuminant"), Qt::AlignCenter), "StaticText29", 1039, 72, 90, 18, o)->setFont(plain);
    PopObserver = Place(new QComboBox(p3), "PopObserver", 894, 90, 100, 22, o);
    // Entries of this box and of the two other choice boxes on this page carry no data beyond
    // their text, so a choice can be told just by index or text. Index 0 is the 2° observer and 1
    // the 10° one; reordering them changes what a stored or compared index means.
    PopObserver->addItems({QStringLiteral("1931 2°"), QStringLiteral("1964 10°")});
    PopObserver->setToolTip(QStringLiteral("Selects the Standard Observer for colorimetric calculations"));
    PopIlluminant = Place(new QComboBox(p3), "PopIlluminant", 1029, 90, 100, 22, o);
    // The position in this list is the item's index, counting from 0, so D65 is 4 and F1 is 7. An
    // illuminant inserted in the middle shifts the index of each one after it.
    for (const char* name : {"A", "C", "D50", "D55", "D65", "D75", "E", "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8",
                             "F9", "F10", "F11", "F12", "LED-B1", "LED-B2", "LED-B3", "LED-B4", "LED-B5", "LED-BH1",
                             "LED-RGB1", "LED-V1", "LED-V2", "ID50", "ID65"})
        PopIlluminant->addItem(QString::fromLatin1(name));
    PopIlluminant->setToolTip(QStringLiteral("Selects the Standard Illuminant for colorimetric calculations"));
    Place(Rule(p3), "Separator17", 865, 117, 295, 4, o);
    Place(Label(p3, QStringLiteral("CIECAM02")), "Label20", 865, 124, 130, 18, o)->setFont(heading);
    Place(Label(p3, QStringLiteral("Ambient Luminance"), Qt::AlignCenter), "StaticText12", 910, 137, 170, 18, o)->setFont(plain);
    SldLa = Place(new QSlider(Qt::Horizontal, p3), "SldLa", 920, 155, 151, 20, o);
    // The range has to be set before any value: a slider starts with a range of 0 to 99 and cuts
    // values to it, so 200 would become 99.
    SldLa->setRange(0, 1000);
    SldLa->setPageStep(20);
    SldLa->setToolTip(QStringLiteral("Adapting field luminance"));
    FldCIECAM02La = Place(Field(p3, QStringLiteral("200")), "FldCIECAM02La", 1077, 151, 44, 20, o);
    FldCIECAM02La->setToolTip(QStringLiteral("Adapting field luminance"));
    Place(Label(p3, QStringLiteral("Surround"), Qt::AlignCenter), "StaticText39", 954, 183, 130, 18, o)->setFont(plain);
    PopViewCond = Place(new QComboBox(p3), "PopViewCond", 954, 199, 130, 22, o);
    // Ordered from the darkest surround to the brightest, giving dark index 0, dim 1 and average
    // 2.
    PopViewCond->addItems({QStringLiteral("dark"), QStringLiteral("dim"), QStringLiteral("average")});
    PopViewCond->setToolTip(QStringLiteral("Sample surround brightness"));
}

} // namespace kv
