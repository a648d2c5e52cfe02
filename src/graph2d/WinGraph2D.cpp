/*
 * Builds and runs the window that plots specimen groups on two chosen axes. The constructor lays
 * out lists, graph and three property pages, fills the controls from the application's defaults
 * and then sets up the graph from them. Group changes reach the engine late: Redraw raises
 * plotChanged_ and asks for a paint, and graph() publishes the groups when the flag is up, which
 * printing and saving also rely on. engine() gives the same graph without that step, for code that
 * sets scales, colours and regions. An axis change runs through AxisChanged, which keeps scale,
 * points and locus in step.
 */
#include "graph2d/WinGraph2D.h"

#include "base/NumberParse.h"
#include "collection/CollectionDialogs.h"
#include "collection/CollectionWidgets.h"
#include "collection/MenuBar.h"
#include "files/SpecimenSwatch.h"
#include "graph/widgets/SwatchDelegate.h"
#include "graph/Graph2D.h"
#include "graph/widgets/ColorSelector.h"
#include "graph2d/Graph2DAxes.h"
#include "model/AxisQuantities.h"
#include "settings/AppSettings.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QStackedWidget>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kv {

namespace {

// The white, black-edged frame drawn around the graph.
class GraphFrame : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The pen is 3 wide and is centred on the path, so the rectangle is drawn in by 1.5 on
        // each side; otherwise the outer half of the line would be clipped at the widget's edge.
        p.setPen(QPen(Qt::black, 3));
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), 8, 8);
    }
};

// The page controls are placed in window coordinates, like the frame; the page panel starts here.
constexpr int kPanelLeft = 565;
constexpr int kPanelTop = 320;

// Names and positions a new widget and hands it back, so that creating, placing and storing fit in
// one expression. With onPage set, the panel's origin is subtracted because the parent is a page
// inside the panel: window position 585, 342 becomes 20, 22 on the page. The flag must match the
// parent, or the control lands 565 by 320 pixels away from its place.
template <class W>
W* Place(W* w, const char* name, int left, int top, int width, int height, bool onPage)
{
    w->setObjectName(QString::fromLatin1(name));
    w->setGeometry(onPage ? left - kPanelLeft : left, onPage ? top - kPanelTop : top, width, height);
    return w;
}

QLabel* Label(QWidget* parent, const char* name, const QString& text, int left, int top, int width, int height,
              bool onPage, bool bold = false, Qt::Alignment align = Qt::AlignLeft)
{
    auto* label = Place(new QLabel(text, parent), name, left, top, width, height, onPage);
    label->setAlignment(align | Qt::AlignVCenter);
    if (bold) {
        QFont f = label->font();
        f.setBold(true);
        label->setFont(f);
    }
    return label;
}

// The mask's length sets how many digits the validator admits, so "##" yields the pattern \d{0,2},
// which also accepts an empty field. A null mask leaves the field without a validator, as for the
// locus line width. The validator belongs to the field and is deleted with it.
QLineEdit* Field(QWidget* parent, const char* name, const QString& text, int left, int top, int width, int height,
                 const char* mask)
{
    auto* field = Place(new QLineEdit(text, parent), name, left, top, width, height, true);
    field->setAlignment(Qt::AlignRight);
    // The mask admits typed digits only, "#" one and "##" two; the arrows may write more.
    if (mask != nullptr)
        field->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("\\d{0,%1}").arg(std::strlen(mask))), field));
    return field;
}

QCheckBox* Check(QWidget* parent, const char* name, const QString& text, int left, int top, int width, bool bold,
                 const QString& tip = {})
{
    auto* box = Place(new QCheckBox(text, parent), name, left, top, width, 20, true);
    if (bold) {
        QFont f = box->font();
        f.setBold(true);
        box->setFont(f);
    }
    box->setToolTip(tip);
    return box;
}

ColorSelector* Swatch(QWidget* parent, const char* name, int left, int top, bool onPage = true)
{
    return Place(new ColorSelector(parent), name, left, top, 40, 20, onPage);
}

UpDownArrows* Arrows(QWidget* parent, const char* name, int left, int top)
{
    return Place(new UpDownArrows(parent), name, left, top, 13, 21, true);
}

QComboBox* Popup(QWidget* parent, const char* name, const QStringList& rows, int left, int top, int width)
{
    auto* popup = Place(new QComboBox(parent), name, left, top, width, 20, true);
    popup->addItems(rows);
    return popup;
}

void Separator(QWidget* parent, const char* name, int left, int top, int width)
{
    auto* line = Place(new QFrame(parent), name, left, top, width, 4, true);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
}

// Parses the text with the application's decimal character at each call and stores nothing, so a
// caller gets what the field holds at that moment.
double FieldNumber(const QLineEdit* field)
{
    return ParseNumber(field->text().toStdString(), AppInstance().DecimalChar);
}

// Renders the colour picture that the specimen list shows for a point. The monitor settings are
// read anew at each call, so a picture made after they change uses the new ones.
QImage SwatchOfSpecimen(const Specimen& s)
{
    const App& app = AppInstance();
    MonitorModel monitor;
    // The stored monitor profile counts as present when its inverse gamma is positive and the
    // middle matrix element is not zero. Its white is taken over only with a positive second
    // component; otherwise the model's own default white stays.
    if (app.MonInvGamma > 0.0 && app.MonXYZtoRGB[1][1] != 0.0) {
        monitor.xyzToRgb = app.MonXYZtoRGB;
        monitor.invGamma = app.MonInvGamma;
        if (app.MonWhite[1] > 0.0) monitor.white = app.MonWhite;
    } else {
        RGBMatrix srgb{};
        // Without a profile the sRGB matrix and gamma stand in. Both are set together, so if the
        // working space yields no value the model keeps its default matrix and gamma as a matching
        // pair.
        if (const auto inv = RGBWorkingSpace("sRGB", 0, 0, 0, 0, 0, 0, 0, 0, 0, srgb)) {
            monitor.xyzToRgb = srgb;
            monitor.invGamma = *inv;
        }
    }
    return MakeColorBoxPicture(s, monitor);
}

// Rows come in table order and are neither sorted nor filtered, because the row index is used
// directly as the quantity code, both when the defaults select a row and when AxisChanged reads it
// back.
QStringList AxisPopupRows()
{
    QStringList rows;
    for (const AxisQuantity& q : AxisQuantities())
        rows << QString::fromUtf8(q.popupText.data(), static_cast<qsizetype>(q.popupText.size()));
    return rows;
}

// The range is tested on the 64-bit value before it is narrowed, so a huge stored code cannot wrap
// into a valid one. Both -1 and kAxisQuantityCount give the fallback, and the result is usable as
// a popup row.
int ValidAxis(std::int64_t code, int fallback)
{
    return code >= 0 && code < kAxisQuantityCount ? static_cast<int>(code) : fallback;
}

} // namespace

// ---- Construction --------------------------------------------------------------------------------------

WinGraph2D::WinGraph2D(std::shared_ptr<CollectionDialogs> dialogs, QWidget* parent)
    : QMainWindow(parent), dialogs_(dialogs ? std::move(dialogs) : std::make_shared<QtCollectionDialogs>())
{
    setObjectName(QStringLiteral("WinGraph2D"));
    setWindowTitle(QStringLiteral("Graph 2D"));
    // Closing the window deletes it, so it has to be created with new, and a pointer kept
    // elsewhere dangles after the close unless it is a guarded one.
    setAttribute(Qt::WA_DeleteOnClose);
    content_ = new QWidget(this);
    content_->setObjectName(QStringLiteral("Content"));
    content_->setAutoFillBackground(true);
    QPalette pal = content_->palette();
    pal.setColor(QPalette::Window, QColor(204, 204, 204));
    content_->setPalette(pal);
    content_->setMinimumSize(kMinimumWidth, kMinimumHeight);
    // The controls' captions are set in the small system font of the layout.
    QFont small = content_->font();
    // Set before the children exist, because BuildFrame measures the list font once to fix the row
    // height; a later font change would not alter that height.
    small.setPixelSize(11);
    content_->setFont(small);
    setCentralWidget(content_);

    // The order of these steps matters. BuildFrame hands points_ to the specimen list, so the
    // model must exist first. ApplyAppDefaults writes into widgets that BuildFrame made, and
    // InitializeGraph reads the axis and locus members that ApplyAppDefaults set. ConnectHandlers
    // follows, so the handlers it attaches do not react to the filling in of the defaults.
    points_ = std::make_unique<PointListModel>(&groups_, &SwatchOfSpecimen);
    BuildFrame(content_);
    ApplyAppDefaults();
    FitCaptions(content_, 8);
    InitializeGraph();
    ConnectHandlers();
    MarkDocumentWindow(this);
    resize(kDesignWidth, kDesignHeight);
}

WinGraph2D::~WinGraph2D()
{
    DisconnectFieldsFrom(this);
    // The point list's model goes before the views that show it.
    LstSpecimens->setModel(nullptr);
    // The group model is a member as well. Members are destroyed before the QWidget base class
    // deletes the child views, so each view has to let go of its model here.
    LstGraphSets->setModel(nullptr);
}

void WinGraph2D::BuildFrame(QWidget* content)
{
    Label(content, "StaticText1", QStringLiteral("Group"), 560, 0, 54, 20, false, true);
    Label(content, "StaticText2", QStringLiteral("Specimen"), 745, 0, 100, 20, false, true);

    LstGraphSets = Place(new CustomListBoxGraph2D(content), "LstGraphSets", 560, 20, 170, 250, false);
    LstGraphSets->setModel(&groups_);
    LstSpecimens = Place(new CustomListBoxGraph2D(content), "LstSpecimens", 745, 20, 195, 250, false);
    LstSpecimens->setModel(points_.get());
    for (CustomListBoxGraph2D* list : {LstGraphSets, LstSpecimens}) {
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        list->setSelectionBehavior(QAbstractItemView::SelectRows);
        list->verticalHeader()->hide();
        // Four pixels are added to the text height, and the result holds for every row, since rows
        // are not sized by their contents.
        list->verticalHeader()->setDefaultSectionSize(list->fontMetrics().height() + 4);
        list->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        list->horizontalHeader()->setStretchLastSection(true);
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        list->setShowGrid(false);
        list->setWordWrap(false);
    }
    LstGraphSets->setColumnWidth(0, 40);
    // Group rows can be edited in place, by a click on the selected row, the edit key or a double
    // click. The specimen list below turns editing off altogether.
    LstGraphSets->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed |
                                  QAbstractItemView::DoubleClicked);
    LstGraphSets->setAcceptDrops(true);
    LstGraphSets->viewport()->setAcceptDrops(true);
    LstGraphSets->setDropIndicatorShown(false);
    // Both the list and its viewport are watched because Qt delivers them different events: key
    // presses go to the list itself, while mouse and drop events arrive at the viewport of a
    // scroll area.
    LstGraphSets->installEventFilter(this);
    LstGraphSets->viewport()->installEventFilter(this);
    LstSpecimens->setColumnWidth(0, kSwatchColumnWidth);
    LstSpecimens->setItemDelegateForColumn(0, new SwatchDelegate(LstSpecimens));
    LstSpecimens->setColumnWidth(1, 40);
    LstSpecimens->setEditTriggers(QAbstractItemView::NoEditTriggers);

    // The frame is created before the graph view, so that as a sibling it lies underneath. It
    // leaves a margin of 8 pixels all round: 12 + 8 = 20 and 5 + 8 = 13 for the corner, 543 - 16 =
    // 527 for the side. Moving or resizing one of the two means changing the other.
    auto* frame = new GraphFrame(content);
    frame->setObjectName(QStringLiteral("GraphFrame"));
    frame->setGeometry(12, 5, 543, 543);
    ClrGraph = Place(new Graph2DView(content), "ClrGraph", 20, 13, 527, 527, false);
    // The view gets the address of the member, not a copy of its values, so filePageSetup can
    // update printSetup_ in place.
    ClrGraph->SetPrintSetup(&printSetup_);
    // Installed after the control's own filter, so it runs first: the groups reach the graph before it paints.
    ClrGraph->CanGraph()->installEventFilter(this);

    auto* bar = Place(new BlackBar(content), "Rectangle4", 560, 280, 380, 20, false);
    auto* properties = Label(bar, "Label73", QStringLiteral("Properties"), 5, 1, 75, 18, false, true);
    QPalette white = properties->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    properties->setPalette(white);
    Place(new BlackBar(content), "Rectangle6", 560, 300, 3, 230, false);

    Pnl2DProperties = Place(new QStackedWidget(content), "Pnl2DProperties", kPanelLeft, kPanelTop, 375, 220, false);
    auto* pageButtons = new QButtonGroup(this);
    pageButtons->setExclusive(true);
    const struct {
        const char* name;
        const char* caption;
        const char* tip;
        int left;
        QToolButton** button;
    } buttons[] = {{"BvlGraph2D", "Graph", "Graph properties", 564, &BvlGraph2D},
                   {"BvlGroup2D", "Group", "Group properties", 625, &BvlGroup2D},
                   {"BvlLocus2D", "Locus", "Locus properties", 685, &BvlLocus2D}};
    // The id rises in step with addWidget, so a button's id equals the index of its page in the
    // stack. ShowPage and the three build calls below rely on that; a new row in the table shifts
    // the pages after it.
    int id = 0;
    for (const auto& b : buttons) {
        auto* button = Place(new QToolButton(content), b.name, b.left, 300, 50, 20, false);
        button->setText(QString::fromLatin1(b.caption));
        button->setToolTip(QString::fromLatin1(b.tip));
        button->setCheckable(true);
        button->setFocusPolicy(Qt::NoFocus);
        pageButtons->addButton(button, id++);
        *b.button = button;
        auto* page = new QWidget(Pnl2DProperties);
        page->setObjectName(QString::fromLatin1(b.caption) + QStringLiteral("Page"));
        Pnl2DProperties->addWidget(page);
    }
    // idClicked comes from user clicks and not from setChecked, so ShowPage can set the buttons
    // without calling itself again.
    connect(pageButtons, &QButtonGroup::idClicked, this, &WinGraph2D::ShowPage);
    BuildGraphPage(Pnl2DProperties->widget(0));
    BuildGroupPage(Pnl2DProperties->widget(1));
    BuildLocusPage(Pnl2DProperties->widget(2));
    ShowPage(0);
}

void WinGraph2D::BuildGraphPage(QWidget* page)
{
    Label(page, "StaticText18", QStringLiteral("Title"), 571, 323, 35, 20, true, true);
    FldTitle = Place(new QLineEdit(page), "FldTitle", 585, 342, 333, 22, true);
    Separator(page, "Separator2", 575, 373, 350);
    Label(page, "Label01", QStringLiteral("Type"), 570, 378, 60, 20, true, true);
    PopGraphType = Popup(page, "PopGraphType", {QStringLiteral("Linear")}, 635, 378, 100);
    PopPolarType = Popup(page, "PopPolarType", {QStringLiteral("C*h(ab)"), QStringLiteral("C*h(uv)"),
                                                QStringLiteral("C*h(02)")}, 755, 378, 100);
    PopPolarType->setVisible(false);
    PopPolarType->setEnabled(false);
    Separator(page, "Separator7", 575, 411, 350);
    Label(page, "StaticText21", QStringLiteral("Axes"), 570, 415, 60, 20, true, true);
    Label(page, "StaticText22", QStringLiteral("Horizontal"), 635, 415, 100, 20, true, false, Qt::AlignHCenter);
    Label(page, "StaticText23", QStringLiteral("Vertical"), 755, 415, 100, 20, true, false, Qt::AlignHCenter);
    PopHAxis = Popup(page, "PopHAxis", AxisPopupRows(), 635, 434, 100);
    PopVAxis = Popup(page, "PopVAxis", AxisPopupRows(), 755, 434, 100);
    PopHAxis->setMaxVisibleItems(20);
    PopVAxis->setMaxVisibleItems(20);
    Separator(page, "Separator5", 575, 457, 350);
    ChkShowGrid = Check(page, "ChkShowGrid", QStringLiteral("Grid"), 570, 465, 80, true,
                        QStringLiteral("Show graph grid"));
    CSelGrid = Swatch(page, "CSelGrid", 671, 465);
    Separator(page, "Separator3", 575, 489, 350);
    Label(page, "StaticText17", QStringLiteral("Background"), 570, 497, 100, 20, true, true);
    CSelBackground = Swatch(page, "CSelBackground", 671, 498);
}

void WinGraph2D::BuildGroupPage(QWidget* page)
{
    Label(page, "StaticText15", QStringLiteral("Marker"), 570, 323, 100, 20, true, true);
    RdoMarker = Place(new QRadioButton(page), "RdoMarker", 580, 344, 20, 20, true);
    RdoMarker->setToolTip(QStringLiteral("Draw graph with swatch color"));
    CSelMarker = Swatch(page, "CSelMarker", 600, 344);
    RdoSpecimen = Place(new QRadioButton(QStringLiteral("Specimen"), page), "RdoSpecimen", 650, 344, 74, 20, true);
    RdoSpecimen->setToolTip(QStringLiteral("Draw graph with specimen's color"));
    // The group makes the two choices exclude each other. newGroupLook asks RdoMarker alone and
    // takes the specimen's colour to be the other case.
    auto* look = new QButtonGroup(page);
    look->addButton(RdoMarker);
    look->addButton(RdoSpecimen);
    FldMarkerSize = Field(page, "FldMarkerSize", QStringLiteral("7"), 734, 345, 40, 18, "##");
    ArwMarkerSize = Arrows(page, "ArwMarkerSize", 779, 344);
    Label(page, "StaticText13", QStringLiteral("Size"), 724, 362, 60, 20, true, false, Qt::AlignHCenter);
    Label(page, "StaticText14", QStringLiteral("Outline"), 819, 344, 45, 20, true, false, Qt::AlignRight);
    CSelMarkerOutline = Swatch(page, "CSelMarkerOutline", 870, 344);
    Separator(page, "Separator1", 577, 384, 345);

    ChkConnect = Check(page, "ChkConnect", QStringLiteral("Connect"), 570, 392, 80, true,
                       QStringLiteral("Connect group points with a line"));
    ChkJoin = Check(page, "ChkJoin", QStringLiteral("Join"), 665, 392, 80, true,
                    QStringLiteral("Join the first and last points in the group"));
    CSelConnect = Swatch(page, "CSelConnect", 764, 392);
    FldConnectLineWidth = Field(page, "FldConnectLineWidth", QStringLiteral("1"), 838, 392, 40, 20, "#");
    ArwConnectLineWidth = Arrows(page, "ArwConnectLineWidth", 885, 393);
    Label(page, "StaticText5", QStringLiteral("Line width"), 828, 412, 60, 20, true, false, Qt::AlignHCenter);
    Separator(page, "Separator6", 577, 433, 345);

    ChkPair = Check(page, "ChkPair", QStringLiteral("Pair"), 570, 441, 50, true);
    PopPairGroup = Popup(page, "PopPairGroup", {}, 630, 441, 100);
    CSelPair = Swatch(page, "CSelPair", 764, 441);
    FldPairLineWidth = Field(page, "FldPairLineWidth", QStringLiteral("1"), 838, 441, 40, 20, "#");
    ArwPairLineWidth = Arrows(page, "ArwPairLineWidth", 885, 442);
    Label(page, "StaticText41", QStringLiteral("Pair with Group"), 630, 460, 100, 20, true, false, Qt::AlignHCenter);
    Label(page, "StaticText4", QStringLiteral("Line width"), 828, 460, 60, 20, true, false, Qt::AlignHCenter);

    ChkArrowHeads = Check(page, "ChkArrowHeads", QStringLiteral("Arrowheads"), 570, 489, 100, true);
    FldArrowLength = Field(page, "FldArrowLength", QStringLiteral("6"), 686, 489, 40, 20, "#");
    ArwArrowLength = Arrows(page, "ArwArrowLength", 731, 490);
    FldArrowWidth = Field(page, "FldArrowWidth", QStringLiteral("6"), 762, 489, 40, 20, "#");
    ArwArrowWidth = Arrows(page, "ArwArrowWidth", 807, 490);
    Label(page, "StaticText24", QStringLiteral("Length"), 676, 508, 60, 20, true, false, Qt::AlignHCenter);
    Label(page, "StaticText25", QStringLiteral("Width"), 752, 508, 60, 20, true, false, Qt::AlignHCenter);
}

void WinGraph2D::BuildLocusPage(QWidget* page)
{
    ChkShowLocus = Check(page, "ChkShowLocus", QStringLiteral("Spectral Locus"), 570, 323, 120, true,
                         QStringLiteral("Show spectral locus"));
    PopLocus = Popup(page, "PopLocus", {QStringLiteral("1931 2-degree"), QStringLiteral("1964 10-degree")}, 595, 349,
                     115);
    CSelLocus = Swatch(page, "CSelLocus", 745, 349);
    FldLocusLineWidth = Field(page, "FldLocusLineWidth", QStringLiteral("1"), 820, 349, 40, 20, nullptr);
    ArwLocusLineWidth = Arrows(page, "ArwLocusLineWidth", 866, 349);
    Label(page, "StaticText7", QStringLiteral("Line Width"), 810, 369, 60, 20, true, false, Qt::AlignHCenter);
}

// Every opening starts from the program's 2-D graph defaults, which the preferences edit.
void WinGraph2D::ApplyAppDefaults()
{
    const App& app = AppInstance();
    // The members and the popups receive the same checked code, so the first graph and the page
    // agree. A stored code out of range is replaced before it can select a missing row.
    hAxis_ = ValidAxis(app.Graph2DHAxis, kAxisAStar);
    vAxis_ = ValidAxis(app.Graph2DVAxis, kAxisBStar);
    PopHAxis->setCurrentIndex(hAxis_);
    PopVAxis->setCurrentIndex(vAxis_);

    // One box stands for two settings: it is checked when either grid is on. InitializeGraph
    // copies the two flags separately, so with the horizontal flag alone set the box is checked
    // and only that grid is switched on at opening.
    ChkShowGrid->setChecked(app.Graph2DShowGridH || app.Graph2DShowGridV);
    gridColour_ = app.Graph2DGridLineColor;
    CSelGrid->setColour(gridColour_);
    CSelBackground->setColour(app.Graph2DBackgroundColor);

    FldMarkerSize->setText(QString::number(app.Graph2DMarkerSize));
    CSelMarker->setColour(app.Graph2DMarkerColor);
    CSelMarkerOutline->setColour(app.Graph2DMarkerOutlineColor);
    (app.Graph2DDrawWithGroupAttributes ? RdoMarker : RdoSpecimen)->setChecked(true);
    ChkConnect->setChecked(app.Graph2DConnectPoints);
    ChkJoin->setChecked(app.Graph2DJoinEnds);
    FldConnectLineWidth->setText(QString::number(app.Graph2DConnectLineWidth));
    CSelConnect->setColour(app.Graph2DConnectLineColor);
    FldPairLineWidth->setText(QString::number(app.Graph2DPairLineWidth));
    CSelPair->setColour(app.Graph2DPairLineColor);
    ChkArrowHeads->setChecked(app.Graph2DShowArrows);
    FldArrowLength->setText(QString::number(app.Graph2DArrowLength));
    FldArrowWidth->setText(QString::number(app.Graph2DArrowWidth));

    // DrawLocus works from these members and does not read the widgets, so a change on the locus
    // page must be stored here before the locus is drawn again.
    showLocus_ = app.Graph2DShowLocus;
    // Any stored value other than 1 becomes 0, which makes the number valid both as a row of
    // PopLocus and as the observer passed to LocusRegion.
    locusType_ = app.Graph2DLocusType == 1 ? 1 : 0;
    locusLineWidth_ = static_cast<double>(app.Graph2DLocusLineWidth);
    locusColour_ = app.Graph2DLocusColor;
    ChkShowLocus->setChecked(showLocus_);
    PopLocus->setCurrentIndex(locusType_);
    FldLocusLineWidth->setText(QString::number(app.Graph2DLocusLineWidth));
    CSelLocus->setColour(locusColour_);
}

void WinGraph2D::InitializeGraph()
{
    const App& app = AppInstance();
    Graph2D& g = engine();
    const QScreen* screen = QGuiApplication::primaryScreen();
    // There are no groups yet, so the longest group is 0 and a position axis starts with the range
    // 0 to 1. Without a primary screen the width is 0, which selects the smaller pick tolerance of
    // 3.
    SetUpGraph2D(g, hAxis_, vAxis_, 0, screen ? screen->geometry().width() : 0);
    g.SetDecimalChar(app.DecimalChar);
    g.ShowAxes = app.Graph2DShowAxes;
    g.AxesColor = app.Graph2DAxesLineColor;
    g.ShowGridH = app.Graph2DShowGridH;
    g.ShowGridV = app.Graph2DShowGridV;
    g.GridLineColor = app.Graph2DGridLineColor;
    g.ScaleLineRectFillColor = app.Graph2DBackgroundColor;
    // Comes after the scales, colours and grid flags have been set, and before the locus is added;
    // AxisChanged keeps the same order.
    ClrGraph->Initialize();
    DrawLocus();
    Redraw();
}

// Gathers the look for a new group from the controls as they stand, not from the application's
// defaults, so what was last set on the group page carries over to it.
NewGroupLook WinGraph2D::newGroupLook() const
{
    NewGroupLook look;
    look.markerSize = FieldNumber(FldMarkerSize);
    look.markerColour = CSelMarker->colour();
    look.outlineColour = CSelMarkerOutline->colour();
    look.drawWithGroupAttributes = RdoMarker->isChecked();
    look.connect = ChkConnect->isChecked();
    look.joinEnds = ChkJoin->isChecked();
    look.lineWidth = FieldNumber(FldConnectLineWidth);
    look.lineColour = CSelConnect->colour();
    look.pair = ChkPair->isChecked();
    look.pairLineWidth = FieldNumber(FldPairLineWidth);
    look.pairLineColour = CSelPair->colour();
    look.arrows = ChkArrowHeads->isChecked();
    look.arrowLength = FieldNumber(FldArrowLength);
    look.arrowWidth = FieldNumber(FldArrowWidth);
    return look;
}

// ---- Window events -------------------------------------------------------------------------------------

void WinGraph2D::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // The ratio is taken at the first show and kept from then on, because later shows find it
    // non-zero. A window first shown at 1000 by 600 keeps 0.6.
    if (aspectRatio_ == 0.0 && width() > 0) aspectRatio_ = static_cast<double>(height()) / width();
}

void WinGraph2D::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    // The resize below sends a new resize event from inside this one, and resizing_ stops that
    // event from correcting the size again. Sizes set before the first show, such as the one in
    // the constructor, are left alone because no ratio is known yet.
    if (resizing_ || aspectRatio_ <= 0.0 || !isVisible()) return;
    // The larger of the layout's hint and the set minimum counts for each side. With ratio 0.6 and
    // a minimum below these sizes, dragging to 1000 by 700 yields 1000 by 600.
    const QSize kept = KeepAspect(size(), aspectRatio_, minimumSizeHint().expandedTo(minimumSize()));
    if (kept != size()) {
        resizing_ = true;
        resize(kept);
        resizing_ = false;
    }
}

void WinGraph2D::closeEvent(QCloseEvent* event)
{
    // Sent before the base class handles the event, so receivers can still use the window; its
    // deletion follows the close.
    emit windowClosed();
    QMainWindow::closeEvent(event);
}

// ---- Menus ---------------------------------------------------------------------------------------------

void WinGraph2D::installMenuBar(QMenuBar* bar)
{
    if (bar == nullptr) return;
    // The window becomes the bar's owner and deletes it in the end. The handlers bound below
    // capture this, which holds because bar and window share one lifetime.
    bar->setParent(this);
    setMenuBar(bar);
    menuBar_ = bar;
    BindMenuHandler(bar, QStringLiteral("FileSaveGraph"), [this] { fileSaveGraph(); });
    BindMenuHandler(bar, QStringLiteral("FilePrint"), [this] { filePrint(); });
    BindMenuHandler(bar, QStringLiteral("FilePageSetup"), [this] { filePageSetup(); });
    BindMenuHandler(bar, QStringLiteral("EditPaste"), [this] {
        // A line edit with the focus receives the text itself, at its cursor. In other cases the
        // clipboard is read as pasted data for the whole window, and nothing happens when it holds
        // no usable text.
        QWidget* focus = QApplication::focusWidget();
        if (auto* line = qobject_cast<QLineEdit*>(focus)) {
            line->paste();
            return;
        }
        if (const PastedText text = PastedText::OfClipboard())
            ProcessPasteText(text);
    });
    // A bar marked with this property keeps whatever FileClose is bound to. An unset property
    // reads as false, so an unmarked bar closes this window.
    if (!bar->property("kvShellCommands").toBool())
        BindMenuHandler(bar, QStringLiteral("FileClose"), [this] { close(); });
    SetMenuEnabler(bar, [this](QMenuBar& b, MenuEnabling why) { EnableMenuItems(b, why); });
}

// Each item is looked up by name and skipped when the bar does not have it, so bars with fewer
// commands work too. The reason for the call is passed on to the clipboard test, which decides
// about Paste.
void WinGraph2D::EnableMenuItems(QMenuBar& bar, MenuEnabling why)
{
    if (QAction* print = FindMenuItem(&bar, QStringLiteral("FilePrint"))) {
        print->setText(QStringLiteral("Print Graph..."));
        print->setEnabled(true);
    }
    for (const char* name : {"FileSaveGraph", "FilePageSetup"})
        if (QAction* item = FindMenuItem(&bar, QString::fromLatin1(name))) item->setEnabled(true);
    // Nothing of this window can be copied; a line edit copies its own selection through its own keys.
    if (QAction* copy = FindMenuItem(&bar, QStringLiteral("EditCopy"))) copy->setEnabled(false);
    if (QAction* paste = FindMenuItem(&bar, QStringLiteral("EditPaste")))
        paste->setEnabled(ClipboardMayHoldText(why));
}

bool WinGraph2D::filePrint()
{
    // This window's own page set-up, whatever collection windows are open.
    graph();
    // The graph() call before this is made for its effect alone: it publishes pending group
    // changes, so the print shows them even if no paint has happened since.
    dialogs_->printGraph(this, *ClrGraph);
    return true;
}

bool WinGraph2D::filePageSetup()
{
    // A cancelled dialog returns no layout and leaves the former set-up in force.
    if (const auto layout = dialogs_->pageSetup(this)) printSetup_.StorePageLayout(*layout);
    return true;
}

bool WinGraph2D::fileSaveGraph()
{
    // Fetched through graph() and not engine(), so that changes still waiting for a paint are in
    // the saved picture.
    Graph2D& g = graph();
    const QString folder = FileDialogFolder();
    const auto target = dialogs_->chooseGraphPictureFile(this, QDir(folder).filePath(g.ProposedFileName()));
    if (!target) return false;
    // The folder is remembered as soon as a file is chosen, so it is proposed next time even if
    // the saving fails.
    RememberFileDialogFolder(target->path);
    const G2DSaveResult result = g.SaveGraphAs(target->path, target->format);
    ClrGraph->CanGraph()->update();
    if (!result.saved)
        dialogs_->showMessage(this, result.message.isEmpty() ? QStringLiteral("** Error ** The graph could not be saved.")
                                                             : result.message);
    return result.saved;
}

void WinGraph2D::ShowPage(int page)
{
    // A page number outside 0 to 2 changes nothing, so the stack and the buttons cannot drift
    // apart.
    if (page < 0 || page > 2) return;
    Pnl2DProperties->setCurrentIndex(page);
    BvlGraph2D->setChecked(page == 0);
    BvlGroup2D->setChecked(page == 1);
    BvlLocus2D->setChecked(page == 2);
}

// ---- Drawing -------------------------------------------------------------------------------------------

void WinGraph2D::Redraw()
{
    // Handing the groups over copies every point, so it happens once before the paint, however many
    // changes came before it.
    plotChanged_ = true;
    // The flag is raised before the view is asked to redraw, so whichever paint follows finds it
    // set. Ten calls in a row still cost one Publish.
    ClrGraph->Redraw();
}

Graph2D& WinGraph2D::engine() { return ClrGraph->graph(); }

// The way to the graph for code that needs its points up to date. The flag goes down before
// Publish, so a Redraw requested while the groups are being handed over is not lost.
Graph2D& WinGraph2D::graph()
{
    if (plotChanged_) {
        plotChanged_ = false;
        groups_.Publish(engine());
    }
    return engine();
}

// The locus is rebuilt from scratch: every region is deleted, then one is added if it is to be
// shown. A region added to this graph for another purpose would vanish at the next call. The
// groups are not touched, so plotChanged_ stays as it is.
void WinGraph2D::DrawLocus()
{
    Graph2D& g = engine();
    g.DeleteAllRegions();
    if (showLocus_) g.AddRegion(LocusRegion(locusType_, hAxis_, vAxis_, locusColour_, locusLineWidth_));
    g.NeedsRedrawing = true;
}

void WinGraph2D::PopHAxis_Change() { AxisChanged(true); }
void WinGraph2D::PopVAxis_Change() { AxisChanged(false); }

void WinGraph2D::AxisChanged(bool horizontal)
{
    // The axis follows its popup whether or not a group is selected, so that scale, points and popup
    // always name the same quantity.
    const int q = std::clamp((horizontal ? PopHAxis : PopVAxis)->currentIndex(), 0, kAxisQuantityCount - 1);
    (horizontal ? hAxis_ : vAxis_) = q;
    // The new quantity is already stored at this point, which DrawLocus needs because it reads
    // both axis members. The clamp turns the popup's -1 for no selection into quantity 0.
    Graph2D& g = engine();
    // Magnification is reset before the new limits are set, so a zoom chosen for the former
    // quantity's range is not carried into the new one.
    g.ResetMagnification();
    // Scale and points change together: this sets the scale, and PlaceOnAxis then moves the
    // groups' points to the same quantity. The group length matters to the position scale alone;
    // with 30 specimens its limits become 0 to 29.
    SetGraph2DAxis(g, horizontal, q, groups_.LongestGroup());
    groups_.PlaceOnAxis(horizontal, q);
    ClrGraph->Initialize();
    DrawLocus(); // also takes away a locus the former pair carried
    // Raises the flag again because PlaceOnAxis changed the groups, and the engine still holds the
    // points it was last given.
    Redraw();
}

} // namespace kv
