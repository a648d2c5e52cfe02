/*
 * Builds the window in which a chart image is laid out from specimens. The constructor creates the
 * controls at coordinates measured in the window, and the helpers at the top turn these into
 * positions inside the parent. The two patch-order icons are shared static state read while a
 * window is built, so they have to be set before the window is asked for. Afterwards the window
 * reacts to resizing, to a press on the surround colour and to the two patch-order buttons. A
 * guarded static pointer keeps it to one window at a time and lets a new one be built after the
 * old is destroyed.
 */
#include "lighting/WinMakeImageFromSpecimens.h"

#include "collection/DefaultButton.h"
#include "graph/widgets/ColorSelector.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>

namespace kv {
namespace {

// Returns a reference to a function-local image, so the setter can assign through it and the
// constructor can read it. Until it is assigned the image is null and the button gets no picture.
QImage& RowsIcon()
{
    static QImage image;
    return image;
}

QImage& ColumnsIcon()
{
    static QImage image;
    return image;
}

// Every position below is in the window's coordinates, as the window is laid out; a control inside a
// group box or a tab page is placed relative to its parent's place in the window.
struct Place {
    QWidget* parent;
    QPoint origin; // the parent's top-left corner in window coordinates
};

// Subtracts the parent's origin from the window coordinates: the list given at 20, 470 in a group
// at 10, 450 lands at 10, 20 inside that group. The control must already have place.parent as its
// Qt parent, since only the geometry and the name are set here. Returning the same pointer lets
// creation and placement be one expression.
template <class Control>
Control* Put(Control* control, const Place& place, const char* name, int x, int y, int w, int h)
{
    control->setObjectName(QString::fromLatin1(name));
    control->setGeometry(x - place.origin.x(), y - place.origin.y(), w, h);
    return control;
}

QLabel* Label(const Place& place, const char* name, const char* text, int x, int y, int w,
              Qt::Alignment align = Qt::AlignLeft, bool bold = false)
{
    auto* label = Put(new QLabel(QString::fromUtf8(text), place.parent), place, name, x, y, w, 20);
    // setAlignment replaces the whole alignment, so the vertical flag is added here and callers
    // pass only the horizontal one.
    label->setAlignment(align | Qt::AlignVCenter);
    if (bold) {
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
    }
    return label;
}

QLineEdit* Field(const Place& place, const char* name, int x, int y, int w, const char* text = "")
{
    return Put(new QLineEdit(QString::fromUtf8(text), place.parent), place, name, x, y, w, 18);
}

QComboBox* Popup(const Place& place, const char* name, int x, int y, int w, int h, const QStringList& items,
                 int row)
{
    auto* popup = Put(new QComboBox(place.parent), place, name, x, y, w, h);
    popup->addItems(items);
    // The row counts from zero and is set after the items, because an empty combo box has no row
    // to select.
    popup->setCurrentIndex(row);
    return popup;
}

// Works on a copy of the font and sets it back, which marks bold as chosen on this widget. Child
// widgets inherit it unless they have a weight of their own, which matters when w is a group box.
void Bold(QWidget* w)
{
    QFont font = w->font();
    font.setBold(true);
    w->setFont(font);
}

} // namespace

// Reaches only windows built later: an open window has already turned the images into its buttons'
// icons.
void WinMakeImageFromSpecimens::SetPatchOrderIcons(const QImage& byRows, const QImage& byColumns)
{
    RowsIcon() = byRows;
    ColumnsIcon() = byColumns;
}

WinMakeImageFromSpecimens::WinMakeImageFromSpecimens(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("WinMakeImageFromSpecimens"));
    setWindowTitle(QStringLiteral("Make Chart Image from Specimens"));
    // Closing deletes the window and its controls, so a pointer to it must not be kept past that.
    // What was typed in goes with it, and the next window starts from the defaults set below.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(kWidth, kHeight);
    setMinimumSize(64, 64);
    setAutoFillBackground(true);
    QPalette grey = palette();
    grey.setColor(QPalette::Window, QColor(203, 203, 203));
    setPalette(grey);
    // Controls inside a bold-captioned group box are plain: a font that only equals the default would
    // still inherit the group's bold.
    QFont plain = font();
    plain.setBold(false);
    // With the origin at 0, 0 coordinates pass through Put unchanged, for controls placed directly
    // on the window.
    const Place window{this, {0, 0}};

    // ---- Specimens and the layout of the patches ----
    auto* group1 = Put(new QGroupBox(QStringLiteral("Specimens"), this), window, "GroupBox1", 10, 450, 260, 190);
    Bold(group1);
    // Kept for resizeEvent, which changes the height of this box.
    groupBox1_ = group1;
    const Place inGroup1{group1, {10, 450}};
    LstPatches = Put(new QTableWidget(0, 1, group1), inGroup1, "LstPatches", 20, 470, 240, 150);
    LstPatches->setFont(plain);
    LstPatches->setHorizontalHeaderLabels({QStringLiteral("Id")});
    LstPatches->horizontalHeader()->setStretchLastSection(true);
    LstPatches->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    LstPatches->verticalHeader()->hide();
    LstPatches->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    LstPatches->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    LstPatches->setEditTriggers(QAbstractItemView::NoEditTriggers);

    TabLayout = Put(new QTabWidget(this), window, "TabLayout", 10, 240, 260, 170);
    // The pages are created without a parent; addTab hands them to the tab widget, which then owns
    // them.
    auto* automatic = new QWidget;
    auto* manual = new QWidget;
    TabLayout->addTab(automatic, QStringLiteral("Automatic"));
    TabLayout->addTab(manual, QStringLiteral("Manual"));
    // A page starts below the tab bar, inside the panel's frame.
    const QPoint page(10 + 1, 240 + TabLayout->tabBar()->sizeHint().height() + 1);
    const Place p1{automatic, page}, p2{manual, page};
    Label(p1, "StaticText18", "Number:", 31, 314, 60);
    auto* numH = Field(p1, "FldRectNumH", 115, 313, 50);
    Label(p1, "StaticText19", "H:", 96, 315, 16);
    Label(p1, "StaticText20", "V:", 172, 315, 16);
    auto* numV = Field(p1, "FldRectNumV", 191, 313, 50);
    Label(p1, "StaticText28", "Spacing:", 31, 337, 60);
    auto* spaceH = Field(p1, "FldRectSpaceH", 115, 336, 50);
    Label(p1, "StaticText29", "H:", 96, 338, 16);
    Label(p1, "StaticText30", "V:", 172, 338, 16);
    auto* spaceV = Field(p1, "FldRectSpaceV", 191, 336, 50);
    Label(p1, "StaticText31", "Patch 1, UL:", 20, 384, 76);
    Label(p1, "StaticText32", "X:", 96, 384, 16);
    Label(p1, "StaticText33", "Y:", 172, 384, 16);
    auto* ulX = Field(p1, "FldRectP1ULX", 115, 382, 50);
    auto* ulY = Field(p1, "FldRectP1ULY", 191, 382, 50);
    Label(p1, "StaticText34", "H:", 172, 361, 16);
    Label(p1, "StaticText35", "Size:", 31, 360, 60);
    Label(p1, "StaticText36", "W:", 96, 361, 16);
    auto* sizeW = Field(p1, "FldRectSizeW", 115, 359, 50);
    auto* sizeH = Field(p1, "FldRectSizeH", 191, 359, 50);
    // Without this, Tab would follow creation order and reach the patch 1 corner before the size.
    // Each pair puts its second field right after its first, so the pairs must stay chained from
    // front to back. The first std::pair fixes the element type for the braced pairs after it.
    for (auto [a, b] : {std::pair{numH, numV}, {numV, spaceH}, {spaceH, spaceV}, {spaceV, sizeW}, {sizeW, sizeH},
                        {sizeH, ulX}, {ulX, ulY}})
        setTabOrder(a, b);
    auto* locY = Field(p2, "FldArbLocY", 190, 280, 50);
    auto* arbV = Field(p2, "FldArbSizeV", 190, 301, 50);
    Label(p2, "StaticText40", "V:", 171, 303, 16);
    Label(p2, "StaticText37", "Y:", 171, 282, 16);
    auto* arbH = Field(p2, "FldArbSizeH", 114, 301, 50);
    auto* locX = Field(p2, "FldArbLocX", 114, 280, 50);
    Label(p2, "StaticText41", "H:", 95, 303, 16);
    Label(p2, "StaticText38", "X:", 95, 282, 16, Qt::AlignRight);
    Label(p2, "StaticText42", "Size:", 20, 302, 70, Qt::AlignRight);
    Label(p2, "StaticText39", "Location, UL:", 10, 282, 80, Qt::AlignRight);
    // The fields are created in another order; this makes Tab go X, Y, H, V.
    for (auto [a, b] : {std::pair{locX, locY}, {locY, arbH}, {arbH, arbV}})
        setTabOrder(a, b);

    // Captures p1 by reference, which holds because it is called only inside this constructor. The
    // click handler outlives the call and therefore copies the button pointer and its starting
    // state.
    const auto bevel = [&p1](const char* name, int x, const QImage& icon, bool pressed) {
        auto* button = Put(new QToolButton(p1.parent), p1, name, x, 277, 30, 30);
        button->setIcon(QIcon(QPixmap::fromImage(icon)));
        button->setIconSize(QSize(24, 24));
        button->setCheckable(true);
        button->setChecked(pressed);
        button->setFocusPolicy(Qt::NoFocus);
        // The order of the patches is not taken from these yet: a press leaves them as they were.
        connect(button, &QToolButton::clicked, button, [button, pressed] { button->setChecked(pressed); });
        return button;
    };
    BvlByColumns = bevel("BvlByColumns", 165, ColumnsIcon(), false);
    BvlByRows = bevel("BvlByRows", 90, RowsIcon(), true);

    CanChart = Put(new QWidget(this), window, "CanChart", 280, 10, 580, 580);
    CanChart->setFocusPolicy(Qt::NoFocus);
    // Set a little higher than laid out, so that the heading clears the tabs below it.
    Label(window, "StaticText251", "Patch Generation", 20, 221, 200, Qt::AlignLeft, true);
    BtnAddPatches = Put(new QPushButton(QStringLiteral("+"), this), window, "BtnAddPatches", 40, 419, 60, 20);
    QFont plus = BtnAddPatches->font();
    plus.setBold(true);
    plus.setPointSize(14);
    BtnAddPatches->setFont(plus);
    BtnAddPatches->setEnabled(false);
    // Of the two buttons marked default, "+" answers Return: Clear would empty the chart.
    MakeDefaultButton(BtnAddPatches);
    BtnAddPatches->setToolTip(QStringLiteral("Adds the patches to the chart"));
    BtnCreate = Put(new QPushButton(QStringLiteral("Create"), this), window, "BtnCreate", 534, 610, 60, 20);
    BtnCreate->setToolTip(QStringLiteral("Click here when finished defining the chart"));

    // ---- Chart information ----
    auto* group2 = Put(new QGroupBox(QStringLiteral("Chart Information"), this), window, "GroupBox2", 10, 10, 260, 215);
    Bold(group2);
    const Place g2{group2, {10, 10}};
    FldChartSizeH = Field(g2, "FldChartSizeH", 78, 64, 40);
    Label(g2, "Label2", "Size", 20, 64, 28, Qt::AlignRight, true);
    FldChartName = Field(g2, "FldChartName", 90, 34, 170, "Untitled");
    FldChartName->setToolTip(QStringLiteral("Chart name"));
    BtnOpen = Put(new QPushButton(QStringLiteral("Open"), group2), g2, "BtnOpen", 20, 33, 60, 20);
    FldChartSizeV = Field(g2, "FldChartSizeV", 146, 64, 40);
    Label(g2, "StaticText26", "V:", 127, 64, 16, Qt::AlignRight);
    Label(g2, "StaticText27", "H:", 59, 64, 16, Qt::AlignRight);
    PopUnits = Popup(g2, "PopUnits", 193, 64, 55, 18, {QStringLiteral("cm"), QStringLiteral("in")}, 0);
    PopRGBSpace = Popup(g2, "PopRGBSpace", 146, 109, 118, 20,
                        {QStringLiteral("Adobe 1998"), QStringLiteral("Apple"), QStringLiteral("Beta"),
                         QStringLiteral("CIE"), QStringLiteral("ColorMatch"), QStringLiteral("eciRGB v2"),
                         QStringLiteral("HDTV"), QStringLiteral("LCD"), QStringLiteral("NTSC"),
                         QStringLiteral("ProPhoto"), QStringLiteral("ProStar"), QStringLiteral("SMPTE-C"),
                         QStringLiteral("sRGB"), QStringLiteral("Wide Gamut")},
                        0);
    Label(g2, "Label1", "Output Space", 20, 89, 100, Qt::AlignLeft, true);
    // Both radio buttons share group2 as parent, so Qt keeps them exclusive: checking one clears
    // the other.
    RdoLab = Put(new QRadioButton(QStringLiteral("L*a*b*"), group2), g2, "RdoLab", 24, 109, 70, 20);
    RdoLab->setChecked(true);
    RdoRGB = Put(new QRadioButton(QStringLiteral("RGB"), group2), g2, "RdoRGB", 94, 109, 52, 20);
    Label(g2, "Label3", "Viewing Conditions", 20, 134, 140, Qt::AlignLeft, true);
    PopObserver = Popup(g2, "PopObserver", 30, 154, 100, 20, {QStringLiteral("1931 2°"), QStringLiteral("1964 10°")}, 0);
    // Starting row 4 is D65, counted from zero: A, C, D50, D55, D65. An entry inserted before it
    // would shift the default.
    PopIlluminant =
        Popup(g2, "PopIlluminant", 150, 154, 100, 20,
              {"A",     "C",      "D50",    "D55",    "D65",    "D75",     "E",       "F1",    "F2",     "F3",
               "F4",    "F5",     "F6",     "F7",     "F8",     "F9",      "F10",     "F11",   "F12",    "LEDB1",
               "LED-B2", "LED-B3", "LED-B4", "LED-B5", "LED-BH1", "LED-RGB1", "LEDV1", "LED-V2", "ID50", "ID65"},
              4);
    Label(g2, "Label4", "Observer", 30, 174, 100, Qt::AlignHCenter);
    Label(g2, "Label5", "Illuminant", 150, 174, 100, Qt::AlignHCenter);
    Label(g2, "Label6", "Surround", 14, 198, 66, Qt::AlignLeft, true);
    CSelSurround = Put(new ColorSelector(group2), g2, "CSelSurround", 80, 198, 40, 20);
    // The selector starts from the SurroundColor field, and pickSurroundColour writes the choice
    // back to it.
    CSelSurround->setColour(SurroundColor);
    CSelSurround->setFocusPolicy(Qt::NoFocus);
    connect(CSelSurround, &ColorSelector::pressed, this, [this] { pickSurroundColour(); });
    // The group's bold caption is not its controls' font; its four headings are bold of their own.
    for (QWidget* w : group2->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        w->setFont(plain);
    // The headings are found by object name. These strings must match the names given above, since
    // findChild returns null for an unknown name and Bold dereferences its argument.
    for (const char* heading : {"Label2", "Label1", "Label3", "Label6"})
        Bold(group2->findChild<QWidget*>(QString::fromLatin1(heading)));

    BtnClear = Put(new QPushButton(QStringLiteral("Clear"), this), window, "BtnClear", 178, 419, 60, 20);
    Bold(BtnClear);
    BtnClear->setEnabled(false);
    for (QWidget* w : {static_cast<QWidget*>(TabLayout), static_cast<QWidget*>(BtnCreate)})
        w->setFont(plain);
}

void WinMakeImageFromSpecimens::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The "Specimens" group keeps 10 pixels to the window's bottom edge.
    if (groupBox1_ != nullptr)
        groupBox1_->resize(groupBox1_->width(), std::max(40, height() - 10 - groupBox1_->y()));
}

void WinMakeImageFromSpecimens::pickSurroundColour()
{
    CSelSurround->PickColour(QStringLiteral("Select the patch surround color"));
    // Copies the selector's colour once PickColour has returned, so the field and the selector
    // agree.
    SurroundColor = CSelSurround->colour();
}

// The QPointer turns null when the window is destroyed, so the next call builds a fresh one; until
// then callers get the same window. It is created without a parent and is not shown here.
WinMakeImageFromSpecimens* WinMakeImageFromSpecimensInstance()
{
    static QPointer<WinMakeImageFromSpecimens> window;
    if (window.isNull()) window = new WinMakeImageFromSpecimens();
    return window.data();
}

} // namespace kv
