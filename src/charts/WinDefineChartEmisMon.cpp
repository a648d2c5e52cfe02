/*
 * Lets the user build a list of monitor patches, either generated as a colour cube or
 * single-colour ramp or entered one by one as red, green and blue. The controls all lie on one
 * content pane, and the tab and naming handlers show or hide them in sets. Text fields and sliders
 * mirror each other: an accepted entry moves its slider, and the slider's signal writes the field
 * back. Changes to samples, colours or naming end in namingChanged(), which rebuilds the example
 * name and, with auto naming on, copies it to the patch name. The plus button then appends to the
 * patch model, from which chart() takes its patches.
 */
#include "charts/WinDefineChartEmisMon.h"

#include "base/NamingSeparator.h"
#include "base/NumberParse.h"
#include "collection/CollectionWidgets.h"
#include "collection/MenuBar.h"
#include "settings/AppSettings.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QSlider>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>

#include <algorithm>
#include <array>

namespace kv {

namespace {

QString Str(const std::string& s) { return QString::fromStdString(s); }
std::string Std(const QString& s) { return s.toStdString(); }

// The content area's design size; only its height may grow.
constexpr int kWidth = 650, kHeight = 284;

template <typename W>
W* Place(W* w, const char* name, int x, int y, int width, int height)
{
    w->setObjectName(QString::fromLatin1(name));
    w->setGeometry(x, y, width, height);
    return w;
}

// Makes a caption that keeps the edge next to its control when the text needs more room. A
// right-aligned one at x 14 with width 54 that needs 60 moves to x 8, so its right edge stays at
// 68; the other alignments keep x and grow to the right.
QLabel* Caption(QWidget* parent, const char* name, const QString& text, int x, int y, int w, int h,
                Qt::Alignment align = Qt::AlignLeft)
{
    auto* label = Place(new QLabel(text, parent), name, x, y, w, h);
    label->setAlignment(align | Qt::AlignVCenter);
    // A caption wider in this font than its place grows away from the control it belongs to.
    const int needed = label->sizeHint().width();
    if (needed > w)
        label->setGeometry(align & Qt::AlignRight ? x + w - needed : x, y, needed, h);
    return label;
}

QGroupBox* BoldGroup(QWidget* parent, const char* name, const QString& title, int x, int y, int w, int h)
{
    auto* group = Place(new QGroupBox(title, parent), name, x, y, w, h);
    QFont bold = group->font();
    bold.setBold(true);
    group->setFont(bold);
    return group;
}

// The pictures of the two set buttons: a cube of colour levels and a single ramp.
QIcon SetIcon(bool cube)
{
    QPixmap picture(40, 40);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setPen(Qt::black);
    if (cube) {
        // The blue level is the outer loop, so each further layer, shifted 4 right and 6 up, is
        // painted over the one before it. Green runs along a layer in steps of 10 right and 6
        // down.
        for (int b = 0; b < 3; ++b)
            for (int g = 0; g < 3; ++g) {
                const int x = 4 + 10 * g + 4 * b, y = 18 - 6 * b + 6 * g;
                p.setBrush(QColor(255 * g / 2, 120, 255 * b / 2));
                p.drawRect(x, y, 9, 9);
            }
    } else {
        // Five bars run from black to nearly white (0, 63, 126, 189, 252). Their step equals their
        // width of 7, so neighbours share an outline.
        for (int k = 0; k < 5; ++k) {
            p.setBrush(QColor(k * 63, k * 63, k * 63));
            p.drawRect(2 + 7 * k, 14, 7, 12);
        }
    }
    return QIcon(picture);
}

// The tint of the samples field for each ramp colour: White, Red, Green, Blue, Cyan, Magenta, Yellow.
constexpr std::array<std::array<int, 3>, 7> kRampTints{{{255, 255, 255},
                                                       {255, 215, 215},
                                                       {215, 255, 215},
                                                       {215, 215, 255},
                                                       {175, 255, 255},
                                                       {255, 175, 255},
                                                       {255, 255, 175}}};

// Base is the palette role a line edit fills its text area with. Changing a copy of the widget's
// own palette leaves its other colours as they were.
void SetBackground(QWidget* w, const QColor& colour)
{
    QPalette palette = w->palette();
    palette.setColor(QPalette::Base, colour);
    w->setPalette(palette);
}

} // namespace

// The order matters: the controls must exist before the naming is worked out from them, and the
// modified flag is cleared last so that nothing done during setup counts as a change. Qt shows its
// modified mark at the [*] in the title.
WinDefineChartEmisMon::WinDefineChartEmisMon(QWidget* parent) : ChartEditor(ChartType::EmissiveMonitor, parent)
{
    setObjectName(QStringLiteral("WinDefineChartEmisMon"));
    setWindowTitle(QStringLiteral("Define Emissive-Monitor Chart[*]"));
    createControls();
    addPatchesOnReturn();
    namingChanged();
    setChartModified(false);
}

WinDefineChartEmisMon::~WinDefineChartEmisMon()
{
    // The child fields outlive this body, since the QWidget base deletes them after this class's
    // members are gone. Their connected lambdas use those members, so the connections have to end
    // here, while the members still exist.
    DisconnectFieldsFrom(this);
}

void WinDefineChartEmisMon::createControls()
{
    // The program's bar binds the program's commands, Close Window and Quit among them, and gives their
    // keys; without a program the editor has a bar of its own whose Close Window is the editor's close. Save
    // As is the editor's either way.
    QMenuBar* bar = WindowMenuBar(this);
    if (bar == nullptr)
        bar = BuildMenuBar(this);
    setMenuBar(bar);
    BindMenuHandler(bar, QStringLiteral("FileSaveAs"), [this] { chartSave(); });
    // The program's bar binds Close Window itself; bound twice, one Close would ask twice.
    if (!bar->property("kvShellCommands").toBool())
        BindMenuHandler(bar, QStringLiteral("FileClose"), [this] { close(); });
    // Save As is offered only while the chart has unsaved changes; the state is read afresh each
    // time the enabler runs.
    SetMenuEnabler(bar, [this](QMenuBar& b) {
        if (QAction* saveAs = FindMenuItem(&b, QStringLiteral("FileSaveAs")))
            saveAs->setEnabled(isChartModified());
    });

    QWidget* content = SetBackgroundPane(this, QStringLiteral("Content"), QColor(204, 204, 204));
    content->setMinimumSize(kWidth, kHeight);
    // In the order of their places on screen, so that the panes lie under the controls placed on them.
    createNamingGroup(content);
    createAutoPage(content);
    createManualPage(content);
    createChartGroup(content);

    // A native menu bar lies outside the window and takes none of its height. Otherwise the bar's
    // height is added, so that the content pane still gets its full design height.
    const int barHeight = bar->isNativeMenuBar() ? 0 : bar->sizeHint().height();
    setMinimumSize(kWidth, kHeight + barHeight);
    // The maximum width equals the minimum, which fixes the width and leaves only the height to
    // the user.
    setMaximumSize(kWidth, 32000);
    resize(kWidth, kHeight + barHeight);

    setTabOrder(FldSamples, FldId);
    // Adding the first tab made it current before the signal was connected, so the starting
    // visibility has to be set by a direct call. All the control lists must be filled by now.
    tabChanged(0);
}

void WinDefineChartEmisMon::createAutoPage(QWidget* content)
{
    // The two tab pages stay empty. The controls of both are siblings of the tab widget on the
    // content pane, created after it so that they lie on top, and tabChanged() swaps them. A
    // control added to either page must also go into that page's list, or it shows on both.
    TabPanel1 = Place(new QTabWidget(content), "TabPanel1", 10, 6, 360, 150);
    TabPanel1->addTab(new QWidget, QStringLiteral("Auto"));
    TabPanel1->addTab(new QWidget, QStringLiteral("Manual"));
    TabPanel1->setFocusPolicy(Qt::TabFocus);

    const auto setButton = [content](const char* name, int x, bool cube) {
        auto* b = Place(new QToolButton(content), name, x, 40, 48, 48);
        b->setCheckable(true);
        b->setIcon(SetIcon(cube));
        b->setIconSize(QSize(40, 40));
        // The set buttons take no focus, so clicking one does not pull the focus out of a field
        // being edited.
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    Bvl3DChart = setButton("Bvl3DChart", 40, true);
    Bvl3DChart->setChecked(true);
    Bvl1DChart = setButton("Bvl1DChart", 120, false);
    QLabel* set3 = Caption(content, "StaticText21", QStringLiteral("3D Set"), 30, 90, 68, 20, Qt::AlignHCenter);
    QLabel* set1 = Caption(content, "StaticText22", QStringLiteral("1D Set"), 110, 90, 68, 20, Qt::AlignHCenter);
    TxtColor = Caption(content, "TxtColor", QStringLiteral("Color:"), 186, 60, 50, 20, Qt::AlignRight);
    PopColor = Place(new QComboBox(content), "PopColor", 240, 59, 100, 22);
    // The order of the entries is a contract: the index picks the tint in kRampTints and is cast
    // directly to RampColour when a ramp is added.
    PopColor->addItems({QStringLiteral("White"), QStringLiteral("Red"), QStringLiteral("Green"), QStringLiteral("Blue"),
                        QStringLiteral("Cyan"), QStringLiteral("Magenta"), QStringLiteral("Yellow")});
    // The caption takes the width its font needs; the field and the slider follow it within the page.
    const QString samplesText = QStringLiteral("Samples per Dimension:");
    const int captionWidth = std::max(130, content->fontMetrics().horizontalAdvance(samplesText) + 6);
    QLabel* samplesCaption = Caption(content, "StaticText20", samplesText, 18, 123, captionWidth, 20);
    const int fieldX = 18 + captionWidth + 4;
    FldSamples = Place(new QLineEdit(QStringLiteral("2"), content), "FldSamples", fieldX, 123, 44, 20);
    // The slider gives up whatever the caption gains, and its right edge stays at 348. With the
    // minimum caption width of 130 the field starts at 152 and the slider at 206, 142 wide.
    SldSamples = Place(new QSlider(Qt::Horizontal, content), "SldSamples", fieldX + 54, 125, 348 - fieldX - 54, 16);
    SldSamples->setRange(static_cast<int>(kMinMonitorSamples), static_cast<int>(kMaxMonitorSamples));
    SldSamples->setValue(2);
    SldSamples->setPageStep(2);
    autoControls_ = {Bvl3DChart, Bvl1DChart, set3, set1, TxtColor, PopColor, samplesCaption, FldSamples, SldSamples};

    connect(TabPanel1, &QTabWidget::currentChanged, this, [this](int page) { tabChanged(page); });
    connect(Bvl3DChart, &QToolButton::clicked, this, [this] { setOneDimensional(false); });
    connect(Bvl1DChart, &QToolButton::clicked, this, [this] { setOneDimensional(true); });
    connect(PopColor, &QComboBox::currentIndexChanged, this, [this](int entry) { rampColourChanged(entry); });
    // The field is written first because setNumDigits() reads the count from the field's text, not
    // from the slider.
    connect(SldSamples, &QSlider::valueChanged, this, [this](int value) {
        FldSamples->setText(QString::number(value));
        setNumDigits();
    });
    connect(FldSamples, &QLineEdit::editingFinished, this, [this] { samplesEntered(); });
}

void WinDefineChartEmisMon::createManualPage(QWidget* content)
{
    QLabel* name = Caption(content, "StaticText23", QStringLiteral("Name:"), 14, 34, 38, 20, Qt::AlignRight);
    FldId = Place(new QLineEdit(content), "FldId", 55, 34, 150, 20);
    FldId->setToolTip(QStringLiteral("Name for the current patch"));
    // The list is started here and the channel loop below adds to it, so this assignment must stay
    // ahead of the loop.
    manualControls_ = {name, FldId};
    struct Channel {
        const char* caption;
        const char* captionName;
        const char* field;
        const char* slider;
        int y;
        QColor tint;
    };
    const std::array<Channel, 3> channels{{{"Red:", "StaticText8", "FldRed", "SldRed", 69, QColor(255, 214, 214)},
                                           {"Green:", "StaticText9", "FldGrn", "SldGrn", 94, QColor(215, 255, 215)},
                                           {"Blue:", "StaticText10", "FldBlu", "SldBlu", 121, QColor(215, 215, 255)}}};
    std::array<QLineEdit*, 3> fields{};
    std::array<QSlider*, 3> sliders{};
    for (std::size_t c = 0; c < 3; ++c) {
        const Channel& ch = channels[c];
        QLabel* caption =
            Caption(content, ch.captionName, QString::fromLatin1(ch.caption), 2, ch.y, 48, 20, Qt::AlignRight);
        fields[c] = Place(new QLineEdit(QStringLiteral("0"), content), ch.field, 55, ch.y, 40, 20);
        SetBackground(fields[c], ch.tint);
        sliders[c] = Place(new QSlider(Qt::Horizontal, content), ch.slider, 101, ch.y + 2, 256, 16);
        sliders[c]->setRange(0, 255);
        sliders[c]->setPageStep(20);
        // Without tracking, a drag reports its value once, on release, so the field and the names
        // do not follow the handle while it moves.
        sliders[c]->setTracking(false);
        manualControls_.insert(manualControls_.end(), {caption, fields[c], sliders[c]});
        // The lambdas take the channel number by value because they outlive this function, while
        // ch refers to an element of a local array.
        const int channel = static_cast<int>(c);
        connect(sliders[c], &QSlider::valueChanged, this, [this, channel](int value) { sliderMoved(channel, value); });
        connect(fields[c], &QLineEdit::editingFinished, this, [this, channel] { colourEntered(channel); });
    }
    FldRed = fields[0];
    FldGrn = fields[1];
    FldBlu = fields[2];
    SldRed = sliders[0];
    SldGrn = sliders[1];
    SldBlu = sliders[2];
}

void WinDefineChartEmisMon::createNamingGroup(QWidget* content)
{
    GrpNaming = BoldGroup(content, "GrpNaming", QStringLiteral("Auto Naming"), 10, 160, 360, 114);
    ChkAutoNaming = Place(new QCheckBox(QStringLiteral("On"), content), "ChkAutoNaming", 20, 182, 60, 20);
    // Checked before the signals are connected at the end of this function, so setting the
    // starting state does not run namingChanged() on a half-built window.
    ChkAutoNaming->setChecked(true);
    ChkAutoNaming->setEnabled(false);
    ChkAutoNaming->setToolTip(QStringLiteral("Turn auto naming on or off"));
    ChkRGBName = Place(new QCheckBox(QStringLiteral("RGB Name"), content), "ChkRGBName", 120, 182, 110, 20);
    ChkRGBName->setToolTip(QStringLiteral("Selects naming using RGB values"));
    // The page panel records which naming page is shown; the pages' controls lie on the group itself.
    PnlNaming = Place(new QStackedWidget(content), "PnlNaming", 12, 206, 310, 40);
    PnlNaming->addWidget(new QWidget);
    PnlNaming->addWidget(new QWidget);
    // Lowered beneath its siblings, the empty page panel cannot cover the naming controls that
    // share its area.
    PnlNaming->lower();

    // This call has to precede the lines below, which place and list the prefix, value, digits and
    // example widgets without creating them here.
    CmbSeparator = createNamingControls(content, "CmbSeparator");
    numberedControls_ = {Caption(content, "StaticText14", QStringLiteral("Prefix:"), 20, 202, 120, 20),
                         Caption(content, "StaticText13", QStringLiteral("Separator:"), 150, 202, 70, 20),
                         Caption(content, "StaticText12", QStringLiteral("Value:"), 226, 202, 44, 20),
                         Caption(content, "StaticText11", QStringLiteral("Digits:"), 296, 202, 50, 20),
                         FldIdRoot,
                         CmbSeparator,
                         FldIdNum,
                         PopNumDigits};
    FldIdRoot->setGeometry(20, 222, 120, 22);
    CmbSeparator->setGeometry(150, 222, 70, 22);
    FldIdNum->setGeometry(226, 222, 64, 22);
    PopNumDigits->setGeometry(296, 222, 50, 22);

    TxtNameR = Caption(content, "TxtNameR", QStringLiteral("R000"), 14, 222, 45, 22, Qt::AlignRight);
    CmbSeparatorRG = createSeparatorBox(content, "CmbSeparatorRG");
    CmbSeparatorRG->setGeometry(64, 222, 70, 22);
    TxtNameG = Caption(content, "TxtNameG", QStringLiteral("G000"), 139, 222, 45, 22, Qt::AlignRight);
    CmbSeparatorGB = createSeparatorBox(content, "CmbSeparatorGB");
    CmbSeparatorGB->setGeometry(189, 222, 70, 22);
    TxtNameB = Caption(content, "TxtNameB", QStringLiteral("B000"), 264, 222, 45, 22, Qt::AlignRight);
    // These controls occupy the same strip as the numbered ones, so the two lists must never be
    // visible together; namingChanged() shows exactly one of them.
    rgbControls_ = {TxtNameR,
                    CmbSeparatorRG,
                    TxtNameG,
                    CmbSeparatorGB,
                    TxtNameB,
                    Caption(content, "StaticText16", QStringLiteral("Separator:"), 64, 202, 70, 20),
                    Caption(content, "StaticText15", QStringLiteral("Separator:"), 189, 202, 70, 20)};

    Caption(content, "StaticText1", QStringLiteral("Example:"), 14, 248, 54, 20, Qt::AlignRight);
    TxtExampleId->setGeometry(72, 248, 290, 20);

    for (QCheckBox* box : {ChkAutoNaming, ChkRGBName})
        connect(box, &QCheckBox::toggled, this, [this] { namingChanged(); });
    for (QComboBox* box : {CmbSeparatorRG, CmbSeparatorGB})
        connect(box, &QComboBox::currentTextChanged, this, [this] { namingChanged(); });
}

void WinDefineChartEmisMon::createChartGroup(QWidget* content)
{
    GroupBox1 = BoldGroup(content, "GroupBox1", QStringLiteral("Chart"), 380, 7, 259, 267);
    BtnOpen = Place(new QPushButton(QStringLiteral("Open"), content), "BtnOpen", 388, 28, 60, 22);
    FldChartName = Place(new QLineEdit(QStringLiteral("Untitled"), content), "FldChartName", 455, 28, 178, 22);
    FldChartName->setToolTip(QStringLiteral("Chart name"));
    QTableView* list = createPatchView(content);
    list->setObjectName(QStringLiteral("LstPatch"));
    list->setGeometry(385, 54, 248, 180);
    list->setToolTip(QStringLiteral("List of all patches in the chart"));
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The widths set below add up to 128 of the list's 248 pixels, and stretching the last section
    // fills what remains. With the horizontal scroll bar off, columns wider than the view could
    // not be scrolled to.
    list->horizontalHeader()->setStretchLastSection(true);
    list->setIconSize(QSize(20, 11));
    for (const auto& [column, width] : std::array<std::pair<int, int>, 4>{{{0, 26}, {1, 34}, {2, 34}, {3, 34}}})
        list->setColumnWidth(column, width);

    BtnAddPatches = Place(new QPushButton(QStringLiteral("+"), content), "BtnAddPatches", 400, 242, 60, 24);
    QFont plus = BtnAddPatches->font();
    plus.setBold(true);
    plus.setPointSize(14);
    BtnAddPatches->setFont(plus);
    BtnAddPatches->setToolTip(QStringLiteral("Adds the patches to the chart"));
    BtnClearAll = Place(new QPushButton(QStringLiteral("Clear All"), content), "BtnClearAll", 470, 242, 80, 24);
    BtnClearAll->setEnabled(false);
    BtnDone = Place(new QPushButton(QStringLiteral("Done"), content), "BtnDone", 560, 242, 60, 24);
    BtnDone->setToolTip(QStringLiteral("Click here when finished defining the chart"));

    connect(BtnAddPatches, &QPushButton::clicked, this, [this] { addPatches(); });
    connect(BtnClearAll, &QPushButton::clicked, this, [this] { eraseChart(); });
    connect(BtnOpen, &QPushButton::clicked, this, [this] { chartOpen(); });
    connect(BtnDone, &QPushButton::clicked, this, [this] { done(); });
}

// Keeps the chart column fitted to the window height. A resize can arrive before the controls are
// built, hence the null checks. With content 384 high, 100 above the design height, the group
// becomes 367 high, the list 280, and the buttons move to y 342; at or below the design height
// nothing shifts.
void WinDefineChartEmisMon::resizeEvent(QResizeEvent* event)
{
    ChartEditor::resizeEvent(event);
    if (centralWidget() == nullptr || GroupBox1 == nullptr)
        return;
    // The chart group and its list take the height the window gains; the buttons keep to the bottom edge.
    const int grown = std::max(0, centralWidget()->height() - kHeight);
    GroupBox1->setGeometry(380, 7, 259, 267 + grown);
    LstPatches->setGeometry(385, 54, 248, 180 + grown);
    for (QPushButton* b : {BtnAddPatches, BtnClearAll, BtnDone})
        b->move(b->x(), 242 + grown);
}

// Shows one page's controls and hides the other's. The colour caption and box are in the Auto list
// too, so the loop turns them on with the rest, and the two lines after the loops must follow it
// to hide them again while the cube is chosen.
void WinDefineChartEmisMon::tabChanged(int page)
{
    const bool manual = page == 1;
    for (QWidget* w : autoControls_)
        w->setVisible(!manual);
    for (QWidget* w : manualControls_)
        w->setVisible(manual);
    // The colour of a ramp shows only while ramps are chosen.
    TxtColor->setVisible(!manual && Bvl1DChart->isChecked());
    PopColor->setVisible(!manual && Bvl1DChart->isChecked());
    // Generated sets are always named automatically; only the manual patch may be named by hand.
    if (!manual)
        ChkAutoNaming->setChecked(true);
    ChkAutoNaming->setEnabled(manual);
}

// Makes the two checkable buttons act as a pair. A click toggles a button by itself, so clicking
// the chosen one would leave neither checked; setting both restores it. The handlers listen to
// clicked, which setChecked() does not emit, so this does not call itself again.
void WinDefineChartEmisMon::setOneDimensional(bool ramp)
{
    Bvl1DChart->setChecked(ramp);
    Bvl3DChart->setChecked(!ramp);
    TxtColor->setVisible(ramp);
    PopColor->setVisible(ramp);
}

void WinDefineChartEmisMon::rampColourChanged(int entry)
{
    // A combo box reports -1 when it has no current entry, and a negative index would turn into a
    // huge one in the cast below.
    if (entry < 0 || entry >= static_cast<int>(kRampTints.size()))
        return;
    const auto& t = kRampTints[static_cast<std::size_t>(entry)];
    SetBackground(FldSamples, QColor(t[0], t[1], t[2]));
}

// Takes over a typed sample count once editing ends. Text that is not a number is cleared with a
// beep and the field gets the focus back; a number outside the limits is cleared after a message.
// In both cases the slider keeps the last accepted value.
void WinDefineChartEmisMon::samplesEntered()
{
    const std::string text = Std(FldSamples->text());
    const char decimal = AppInstance().DecimalChar;
    if (!IsNumeric(text, decimal)) {
        entryRefused_ = true;
        FldSamples->clear();
        FldSamples->setFocus();
        QApplication::beep();
        return;
    }
    const std::int64_t m = ParseInteger(text, decimal);
    if (m < kMinMonitorSamples || m > kMaxMonitorSamples) {
        entryRefused_ = true;
        dialogs_->showMessage(this, QStringLiteral("Value must be between 2 and 17, inclusive"));
        FldSamples->clear();
        return;
    }
    // Moving the slider writes the field and updates the digits through its signal, but a slider
    // already at this value emits nothing, so the digits are set again by the direct call.
    SldSamples->setValue(static_cast<int>(m));
    setNumDigits();
}

// Offers only digit counts wide enough to number a full cube, and selects the smallest. Two
// samples give 8 patches and the choices 1 to 4; 5 give 125 and the choices 3 and 4; 17 give 4913
// and only 4. The cube's size is used for ramps as well. A count out of range leaves the choices
// unchanged.
void WinDefineChartEmisMon::setNumDigits()
{
    const std::int64_t n = ParseInteger(Std(FldSamples->text()), AppInstance().DecimalChar);
    if (n < kMinMonitorSamples || n > kMaxMonitorSamples)
        return;
    const std::int64_t patches = n * n * n;
    const int fewest = patches < 10 ? 1 : patches < 100 ? 2 : patches < 1000 ? 3 : 4;
    {
        // Clearing and refilling would signal index changes on a half-filled list; the blocker's
        // scope ends before the one namingChanged() call that follows.
        const QSignalBlocker quiet(PopNumDigits);
        PopNumDigits->clear();
        for (int d = fewest; d <= 4; ++d)
            PopNumDigits->addItem(QString::number(d));
        PopNumDigits->setCurrentIndex(0);
    }
    namingChanged();
}

// Runs on release of a colour slider and also when colourEntered() moves it. Channels 0, 1 and 2
// are red, green and blue, and index the arrays and the letters alike.
void WinDefineChartEmisMon::sliderMoved(int channel, int value)
{
    const std::array<QLineEdit*, 3> fields{FldRed, FldGrn, FldBlu};
    const std::array<QLabel*, 3> names{TxtNameR, TxtNameG, TxtNameB};
    const QString letter = QStringLiteral("RGB").mid(channel, 1);
    fields[static_cast<std::size_t>(channel)]->setText(QString::number(value));
    names[static_cast<std::size_t>(channel)]->setText(letter + fields[static_cast<std::size_t>(channel)]->text());
    namingChanged();
}

void WinDefineChartEmisMon::colourEntered(int channel)
{
    const std::array<QLineEdit*, 3> fields{FldRed, FldGrn, FldBlu};
    const std::array<QSlider*, 3> sliders{SldRed, SldGrn, SldBlu};
    const std::array<QLabel*, 3> names{TxtNameR, TxtNameG, TxtNameB};
    const auto c = static_cast<std::size_t>(channel);
    // Any whole number a field may hold becomes a channel of 0 to 255 before it narrows to the slider. A
    // number past that range then shows the channel it gives even where the slider stays put, so that the RGB
    // name is the patch's; a text that gives the slider's value again stays as typed.
    const std::int64_t typed = ParseInteger(Std(fields[c]->text()), AppInstance().DecimalChar);
    const int value = ChartChannel(typed);
    if (typed != value)
        fields[c]->setText(QString::number(value));
    // If the value differs from the slider's, sliderMoved() rewrites the field in plain form
    // before this call returns: with the slider at 5, "007" becomes "7". With the slider already
    // at 7 no signal comes, "007" stays, and the next line gives the label "R007".
    sliders[c]->setValue(value);
    names[c]->setText(QStringLiteral("RGB").mid(channel, 1) + fields[c]->text());
    namingChanged();
}

// Rebuilds the example name for the chosen scheme and swaps the two sets of controls. The numbered
// scheme is left to the base class. The RGB scheme joins the field texts as they stand, without
// padding, so 255, 0 and 128 give R255, G0 and B128 with the chosen separators between them.
void WinDefineChartEmisMon::namingChanged()
{
    if (ChkRGBName == nullptr || TxtNameR == nullptr)
        return; // still being built
    if (!ChkRGBName->isChecked()) {
        PnlNaming->setCurrentIndex(0);
        ChartEditor::namingChanged();
    } else {
        PnlNaming->setCurrentIndex(1);
        TxtNameR->setText(QStringLiteral("R") + FldRed->text());
        TxtNameG->setText(QStringLiteral("G") + FldGrn->text());
        TxtNameB->setText(QStringLiteral("B") + FldBlu->text());
        TxtExampleId->setText(TxtNameR->text() + Str(NamingSeparator(Std(CmbSeparatorRG->currentText()))) +
                              TxtNameG->text() + Str(NamingSeparator(Std(CmbSeparatorGB->currentText()))) +
                              TxtNameB->text());
    }
    for (QWidget* w : numberedControls_)
        w->setVisible(!ChkRGBName->isChecked());
    for (QWidget* w : rgbControls_)
        w->setVisible(ChkRGBName->isChecked());
    // This comes after both branches because it copies the finished example. With auto naming off,
    // the name the user typed is left alone.
    if (ChkAutoNaming->isChecked())
        FldId->setText(TxtExampleId->text());
}

// Reads the count from the field and not from the slider, which still holds the last accepted
// number after a refused entry. Out of range, it tells the user, clears the field and returns
// nothing, so the caller adds no generated patches.
std::optional<std::int64_t> WinDefineChartEmisMon::samples()
{
    const std::int64_t n = ParseInteger(Std(FldSamples->text()), AppInstance().DecimalChar);
    if (n >= kMinMonitorSamples && n <= kMaxMonitorSamples)
        return n;
    dialogs_->showMessage(this, QStringLiteral("Value must be between 2 and 17, inclusive"));
    FldSamples->clear();
    return std::nullopt;
}

void WinDefineChartEmisMon::addPatches()
{
    if (TabPanel1->currentIndex() == 0) {
        // Checked before anything is computed: 1 would divide by zero, and the cube grows as n³.
        if (const auto n = samples()) {
            const std::string sepRG = NamingSeparator(Std(CmbSeparatorRG->currentText()));
            const std::string sepGB = NamingSeparator(Std(CmbSeparatorGB->currentText()));
            // A ramp is given only the colour and the two separators, so the RGB Name box and the
            // numbering settings affect cubes alone.
            if (Bvl1DChart->isChecked())
                patchModel().append(MonitorRamp(*n, static_cast<RampColour>(PopColor->currentIndex()), sepRG, sepGB));
            else
                patchModel().append(MonitorCube(*n, ChkRGBName->isChecked(), naming(), sepRG, sepGB));
        }
    } else {
        ChartFilePatch p;
        p.id = Std(FldId->text());
        // The colours come from the sliders, whose range keeps them within 0 to 255 whatever the
        // fields say.
        p.red = SldRed->value();
        p.green = SldGrn->value();
        p.blue = SldBlu->value();
        patchModel().append({std::move(p)});
        // With the name selected, typing the next one replaces it at once.
        FldId->selectAll();
    }
    BtnClearAll->setEnabled(true);
    setChartModified(true);
}

// Takes a snapshot for saving. The name is set even when the field is empty, so a chart from here
// always carries one.
ChartDefinition WinDefineChartEmisMon::chart() const
{
    ChartDefinition c;
    c.type = ChartType::EmissiveMonitor;
    c.name = Std(FldChartName->text());
    c.patches = patches();
    return c;
}

void WinDefineChartEmisMon::applyChart(const ChartDefinition& c)
{
    // A chart without a name leaves the field's present text in place. Only the name is applied
    // here, not the patches.
    if (c.name)
        FldChartName->setText(Str(*c.name));
}

WinDefineChartEmisMon* WinDefineChartEmisMonInstance()
{
    // The editor has no parent, so nothing deletes it along with another window. Once it is
    // destroyed the QPointer reads null, and the next call builds a new editor with its starting
    // values.
    static QPointer<WinDefineChartEmisMon> instance;
    if (!instance)
        instance = new WinDefineChartEmisMon;
    return instance;
}

} // namespace kv
