/*
 * Shows the chart difference map in a window with a control column on the left and a canvas on the
 * right. A chart file goes through openChartFile() to loadChart(), which fills map_, pairs its
 * patches with the engine's tests and fits the window to the sheet. Canvas, printer and saved
 * picture all call map_.render(), each with its own target and text scale. Edits of the zone
 * limits or the surround change map_ first, then the controls and the canvas. The flags fitting_
 * and refusingZone_ keep events caused by the window's own actions from being handled as the
 * user's.
 */
#include "difference/WinDiffGraphChart.h"

#include "base/FormatMask.h"
#include "base/NumberParse.h"
#include "collection/CollectionWidgets.h"
#include "collection/DefaultButton.h"
#include "collection/FileDialogs.h"
#include "collection/MenuBar.h"
#include "difference/WinDifference.h"
#include "files/ChartFile.h"
#include "graph/Graph2D.h"
#include "graph/widgets/ColorSelector.h"
#include "model/DifferenceEngine.h"
#include "settings/AppSettings.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScopedValueRollback>

#include <cmath>

namespace kv {

namespace {

constexpr int kPanel = 250;        // the control column left of the canvas
constexpr int kCanvasDesign = 500; // the canvas's width as laid out: texts are sized for it

// Closing deletes the window and clears this pointer, so the next request builds a new one from
// the current preferences.
QPointer<WinDiffGraphChart>& Instance()
{
    static QPointer<WinDiffGraphChart> instance;
    return instance;
}

template <class W>
W* Place(W* w, const char* name, int x, int y, int width, int height)
{
    w->setObjectName(QString::fromLatin1(name));
    w->setGeometry(x, y, width, height);
    return w;
}

char DecimalChar()
{
    return AppInstance().DecimalChar;
}

// Zone limits are written through this one format, so a field looks the same when first filled,
// after an edit and after a refusal.
QString Limit(double v)
{
    return QString::fromStdString(FormatMask(v, kZoneLimitMask, DecimalChar()));
}

// A swatch of the zone legend: a fill with a grey border.
class Swatch : public QWidget {
public:
    Swatch(const QColor& fill, QWidget* parent) : QWidget(parent), fill_(fill) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), fill_);
        p.setPen(QColor(127, 127, 127));
        // A one-pixel outline covers one pixel more than its rectangle's width and height. For a
        // swatch of 40 by 15 the rectangle is made 39 by 14, or the right and bottom edges would
        // fall outside the widget.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }

private:
    QColor fill_;
};

} // namespace

// Holds no drawing state: each paint event goes back to the owner's paintCanvas(), so an update()
// after a change to map_ is enough to show it. The canvas is a descendant of its owner's content
// widget, which makes the plain back pointer sufficient.
class DiffChartCanvas : public QWidget {
public:
    explicit DiffChartCanvas(WinDiffGraphChart* owner, QWidget* parent) : QWidget(parent), owner_(owner)
    {
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        owner_->paintCanvas(p);
    }

private:
    WinDiffGraphChart* owner_;
};

// The menu bar is installed once, when the window is made: the one WindowMenuBar() supplies, or
// else a newly built one. Showing the window is left to the caller.
WinDiffGraphChart* WinDiffGraphChartInstance()
{
    if (!Instance()) {
        Instance() = new WinDiffGraphChart;
        QMenuBar* bar = WindowMenuBar(Instance());
        Instance()->installMenuBar(bar ? bar : BuildMenuBar(Instance()));
    }
    return Instance();
}

WinDiffGraphChart::WinDiffGraphChart(QWidget* parent)
    : QMainWindow(parent), dialogs_(std::make_shared<QtCollectionDialogs>())
{
    setObjectName(QStringLiteral("WinDiffGraphChart"));
    setWindowTitle(QStringLiteral("Chart Differences"));
    setAttribute(Qt::WA_DeleteOnClose, true);
    map_.decimalChar = DecimalChar();
    createControls();
}

WinDiffGraphChart::~WinDiffGraphChart()
{
    // The zone fields are children, deleted by the base class after map_ is already gone, while
    // their editingFinished handlers use map_. This call therefore has to come here, with
    // everything still alive.
    DisconnectFieldsFrom(this);
}

// The surround and limits are put into map_ before the fields are made, because the fields take
// their first text from map_.zones.
void WinDiffGraphChart::createControls()
{
    content_ = new QWidget;
    content_->setObjectName(QStringLiteral("Content"));
    content_->setAutoFillBackground(true);
    QPalette pal = content_->palette();
    pal.setColor(QPalette::Window, QColor(204, 204, 204));
    content_->setPalette(pal);
    QFont small = content_->font();
    small.setPointSize(9);
    content_->setFont(small);
    setCentralWidget(content_);
    content_->setMinimumSize(200, 200);
    resize(750, 500);

    QWidget* w = content_;
    CanGraph = Place(new DiffChartCanvas(this, w), "CanGraph", kPanel, 0, kCanvasDesign, 500);
    BtnOpenChart = Place(new QPushButton(QStringLiteral("Open Chart"), w), "BtnOpenChart", 10, 10, 85, 20);
    MakeDefaultButton(BtnOpenChart);
    connect(BtnOpenChart, &QPushButton::clicked, this, [this] { chartOpen(); });
    BtnOpenChart->setToolTip(QStringLiteral("Open the chart definition file"));
    LblChartFileName = Place(new QLabel(w), "LblChartFileName", 102, 10, 135, 20);
    auto* surroundCaption = Place(new QLabel(QStringLiteral("Surround"), w), "Label1", 86, 42, 80, 20);
    surroundCaption->setAlignment(Qt::AlignCenter);
    RctSurround = Place(new ColorSelector(w), "RctSurround", 105, 64, 40, 20);
    // A new map starts from the preferences: their surround and, when they rise as zones must, their limits.
    const App& app = AppInstance();
    RctSurround->setColour(app.DiffChartSurroundColor);
    map_.surround = ToQColor(app.DiffChartSurroundColor);
    map_.zones = ZoneLimitsRise(app.DiffZoneValues) ? app.DiffZoneValues : kDefaultZoneLimits;
    RctSurround->setToolTip(QStringLiteral("Select grid color"));
    connect(RctSurround, &ColorSelector::pressed, this, [this] {
        RctSurround->PickColour(QStringLiteral("Select the surround color"));
        // The picked colour goes through setSurround(), so a pick by hand and a call from code
        // take the same path to the map and the canvas.
        setSurround(ToQColor(RctSurround->colour()));
    });

    auto rule = [w](const char* name, int y) {
        auto* f = Place(new QFrame(w), name, 15, y, 220, 4);
        f->setFrameShape(QFrame::HLine);
        f->setFrameShadow(QFrame::Sunken);
    };
    rule("Separator1", 100);
    auto* heading = Place(new QLabel(QStringLiteral("Difference Zones"), w), "StaticText1811", 16, 105, 120, 20);
    QFont bold = small;
    bold.setBold(true);
    heading->setFont(bold);
    for (int z = 0; z < 5; ++z) {
        auto* s = Place(new Swatch(DiffZoneColour(z), w), "Rectangle", 26 + 40 * z, 126, 40, 15);
        s->setObjectName(QStringLiteral("Rectangle%1").arg(z + 1));
    }
    auto* zero = Place(new QLabel(QStringLiteral("0.0"), w), "Label3", 12, 142, 30, 20);
    zero->setAlignment(Qt::AlignCenter);
    static const char* const names[4] = {"FldZone0", "FldZone1", "FldZone2", "FldZone3"};
    for (int k = 0; k < 4; ++k) {
        // Each field is centred under the border between two swatches, whose limit it holds. Field
        // 0 spans 46 to 86 with its middle at 66, just where the first swatch (26 plus 40) ends.
        QLineEdit* f = Place(new QLineEdit(Limit(map_.zones[static_cast<std::size_t>(k)]), w), names[k],
                             46 + 40 * k, 142, 40, 20);
        f->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        FldZone[static_cast<std::size_t>(k)] = f;
        // Fires on Enter and also when the field loses focus, so one edit can arrive twice; k is
        // captured by value for each field.
        connect(f, &QLineEdit::editingFinished, this, [this, k] { zoneEdited(k); });
    }
    auto* plus = Place(new QLabel(QStringLiteral("+"), w), "Label4", 214, 141, 25, 20);
    plus->setAlignment(Qt::AlignCenter);
    auto* delta = Place(new QLabel(QStringLiteral("Delta values"), w), "Label2", 25, 162, 200, 20);
    delta->setAlignment(Qt::AlignCenter);
    rule("Separator2", 185);
    setTabOrder(BtnOpenChart, FldZone[0]);
    for (int k = 0; k < 3; ++k)
        setTabOrder(FldZone[static_cast<std::size_t>(k)], FldZone[static_cast<std::size_t>(k) + 1]);
}

void WinDiffGraphChart::paintCanvas(QPainter& painter)
{
    // The canvas keeps the sheet's proportions, so the map fills it.
    const QRectF target(0, 0, CanGraph->width(), CanGraph->height());
    // Dividing by aspectW makes the scale follow the sheet's longer side. A canvas 250 wide for a
    // sheet with aspectW 0.5 gives 250 / (500 * 0.5) = 1, and one 750 wide with aspectW 1 gives
    // 1.5. Without a chart aspectW is 0, hence the fixed 1.0.
    const double unit = map_.hasChart() ? target.width() / (kCanvasDesign * map_.aspectW()) : 1.0;
    map_.render(painter, target, unit);
}

// Draws the map afresh at the size asked for, so the result doesn't depend on the window. The text
// scale matches the canvas's rule: a longer side of 1000 gives 2. The fill is needed because a new
// QImage starts with undefined pixels.
QImage WinDiffGraphChart::picture(int longSide) const
{
    const QSize size = map_.pictureSize(longSide);
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(255, 255, 255));
    QPainter p(&image);
    map_.render(p, QRectF(0, 0, size.width(), size.height()), longSide / static_cast<double>(kCanvasDesign));
    return image;
}

// The order matters: setChart() replaces the patches, so pairing has to come after it, and fitting
// needs the new sheet size. A refused sheet leaves the old chart on show. Without an engine the
// patches keep the differences they were passed with.
bool WinDiffGraphChart::loadChart(double sheetWidth, double sheetHeight, std::vector<DiffMapPatch> patches,
                                  const DifferenceEngine* engine)
{
    if (!map_.setChart(sheetWidth, sheetHeight, std::move(patches))) {
        dialogs_->showMessage(this, QStringLiteral("Invalid rectangle definition"));
        return false;
    }
    if (engine != nullptr)
        map_.pairWith(*engine);
    fitToSheet();
    // Asked for explicitly, since a new chart of the same proportions may leave the canvas size
    // unchanged and cause no repaint.
    CanGraph->update();
    return true;
}

bool WinDiffGraphChart::openChartFile(const QString& path)
{
    const ChartReadResult read = ReadChartFileAt(path, ChartType::Reflective, AppInstance().DecimalChar);
    if (!read.chart) {
        dialogs_->showMessage(this, read.message.empty() ? QString::fromUtf8(kChartUnableToRead.data(),
                                                                              kChartUnableToRead.size())
                                                         : QString::fromStdString(read.message));
        return false;
    }
    const char decimal = AppInstance().DecimalChar;
    std::vector<DiffMapPatch> patches;
    patches.reserve(read.chart->patches.size());
    for (const ChartFilePatch& p : read.chart->patches)
        patches.push_back({ChartNumber(p.left, decimal), ChartNumber(p.top, decimal), ChartNumber(p.width, decimal),
                           ChartNumber(p.height, decimal), p.id, std::nullopt});
    // Looks only for a window that already exists. Without one the chart still opens, with no
    // difference in its patches.
    const WinDifference* difference = ExistingWinDifference();
    if (!loadChart(ChartNumber(read.chart->width.value_or(std::string()), decimal),
                   ChartNumber(read.chart->height.value_or(std::string()), decimal), std::move(patches),
                   difference != nullptr ? &difference->engine() : nullptr))
        return false;
    // Set only after the chart was accepted, so after a failure the label still names the chart on
    // show.
    LblChartFileName->setText(QFileInfo(path).fileName());
    return true;
}

void WinDiffGraphChart::chartOpen()
{
    // chooseChartFile_, when set, takes the place of the file dialog. An empty path means nothing
    // was chosen and leaves the chart alone.
    const QString path = chooseChartFile_
                             ? chooseChartFile_(this)
                             : ChooseFileToOpen(this, QStringLiteral("Open Chart"),
                                                QStringLiteral("Text Files (*.txt);;All files (*)"));
    if (!path.isEmpty())
        openChartFile(path);
}

void WinDiffGraphChart::fitToSheet()
{
    if (!map_.hasChart())
        return;
    // The longer side of the canvas stays; the other follows the sheet. Taken from the sheet's aspect
    // alone, a second or third fit never shrinks the window further.
    const int longSide = std::max(CanGraph->width(), CanGraph->height());
    // A canvas of 500 by 500 and a sheet of 200 by 100 give 500 by 250, and the window becomes 750
    // wide. The lower bound of 1 keeps a very narrow sheet from rounding to a canvas of no width.
    const int w = std::max(1, static_cast<int>(std::lround(longSide * map_.aspectW())));
    const int h = std::max(1, static_cast<int>(std::lround(longSide * map_.aspectH())));
    // resize() below can run resizeEvent() at once. With fitting_ set, that handler takes the room
    // as it is instead of scaling the sheet into it again, which rounds down and could lose a
    // pixel.
    QScopedValueRollback guard(fitting_, true);
    CanGraph->setGeometry(kPanel, 0, w, h);
    content_->setMinimumSize(200, 200);
    // The canvas sits below the menu bar, so a bar shown in the window adds its height; a hidden
    // one adds nothing.
    const int menu = menuBar() != nullptr && menuBar()->isVisible() ? menuBar()->height() : 0;
    resize(kPanel + w, std::max(200, h) + menu);
}

void WinDiffGraphChart::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    // Guards against a resize event that arrives before createControls() has made the content
    // widget.
    if (content_ == nullptr)
        return;
    // A window narrower than the control column would otherwise give a negative width.
    const int cw = std::max(0, content_->width() - kPanel);
    const int ch = content_->height();
    // Before any chart the canvas simply fills the space right of the panel.
    if (!map_.hasChart() || fitting_) {
        CanGraph->setGeometry(kPanel, 0, cw, ch);
        return;
    }
    // While the user drags, the canvas keeps the chart's proportions inside the space it has.
    const double scale = std::min(cw / map_.sheetWidth(), ch / map_.sheetHeight());
    // In a space of 600 by 500, a 200 by 100 sheet has a scale of min(3, 5) = 3 and a canvas of
    // 600 by 300. Rounding down keeps the canvas within the space.
    CanGraph->setGeometry(kPanel, 0, std::max(1, static_cast<int>(map_.sheetWidth() * scale)),
                          std::max(1, static_cast<int>(map_.sheetHeight() * scale)));
}

// Takes field k's text as the new limit k. PushUpZoneLimits() either returns a full set, in which
// higher limits may have changed too, or nothing, and then the map and its limits stay as they
// were. Returns true only when a set was taken over.
bool WinDiffGraphChart::zoneEdited(int k)
{
    if (k < 0 || k > 3 || refusingZone_)
        return false;
    QLineEdit* field = FldZone[static_cast<std::size_t>(k)];
    const double value = ParseNumber(field->text().toStdString(), DecimalChar());
    const auto limits = PushUpZoneLimits(map_.zones, k, value);
    if (!limits) {
        // The message box takes the focus from the field: its own focus handler must not run again.
        QScopedValueRollback guard(refusingZone_, true);
        dialogs_->showMessage(this, QString::fromStdString(ZoneRefusalMessage(map_.zones, k, DecimalChar())));
        // Puts back the limit still in force and selects it, ready to be typed over.
        field->setText(Limit(map_.zones[static_cast<std::size_t>(k)]));
        field->selectAll();
        return false;
    }
    // Finds the highest limit that changed. With k = 1 and limit 2 changed as well, fields 1 and 2
    // are rewritten. Starting at k means the edited field is rewritten even when its value is the
    // same, which brings the typed text into the common format.
    int last = k;
    for (int j = k; j < 4; ++j)
        if ((*limits)[static_cast<std::size_t>(j)] != map_.zones[static_cast<std::size_t>(j)])
            last = j;
    map_.zones = *limits;
    showZones(k, last);
    if (map_.hasChart())
        CanGraph->update();
    return true;
}

// setText() doesn't emit editingFinished, so rewriting fields here never leads back into
// zoneEdited(). Both ends are included.
void WinDiffGraphChart::showZones(int from, int to)
{
    for (int j = to; j >= from; --j)
        FldZone[static_cast<std::size_t>(j)]->setText(Limit(map_.zones[static_cast<std::size_t>(j)]));
}

void WinDiffGraphChart::setSurround(const QColor& colour)
{
    map_.surround = colour;
    // The selector is set as well, so it agrees with the map when the colour comes from code. Only
    // red, green and blue are passed on.
    RctSurround->setColour(Colour32::fromRgb(colour.red(), colour.green(), colour.blue()));
    if (map_.hasChart())
        CanGraph->update();
}

bool WinDiffGraphChart::printTo(QPrinter& printer)
{
    QPainter p;
    if (!p.begin(&printer)) {
        dialogs_->showMessage(this, QStringLiteral("** Error ** The chart differences could not be printed."));
        return false;
    }
    // The page is measured in the printer's own device pixels. The text scale uses the canvas's
    // formula, so texts keep their size relative to the map: a target 2500 wide with aspectW 1
    // gives 5 pixels per point.
    const QRectF page(QPointF(0, 0), QSizeF(p.device()->width(), p.device()->height()));
    const QRectF target = map_.fittedTarget(page);
    const double unit = map_.hasChart() ? target.width() / (kCanvasDesign * map_.aspectW()) : 1.0;
    map_.render(p, target, unit);
    return p.end();
}

bool WinDiffGraphChart::filePageSetup()
{
    if (const auto layout = dialogs_->pageSetup(this)) {
        printSetup_.StorePageLayout(*layout);
        return true;
    }
    return false;
}

// Uses the stored page layout, or asks for one first; cancelling either dialog ends the print with
// false. The layout read after filePageSetup() relies on that method returning true only once it
// has stored one.
bool WinDiffGraphChart::filePrint()
{
    QPrinter printer(QPrinter::HighResolution);
    if (const auto layout = printSetup_.PageLayout()) {
        printer.setPageLayout(*layout);
    } else {
        if (!filePageSetup())
            return false;
        printer.setPageLayout(*printSetup_.PageLayout());
    }
    // Has to be set before printTo() begins painting, since a printer's resolution can't be relied
    // on to change after that.
    printer.setResolution(360);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    return printTo(printer);
}

bool WinDiffGraphChart::fileSaveGraph()
{
    // Checked before the file dialog, so the user isn't asked for a name when there is nothing to
    // write.
    if (!map_.hasChart()) {
        dialogs_->showMessage(this, QStringLiteral("** Error ** No chart is shown, so there is nothing to save."));
        return false;
    }
    const auto target =
        dialogs_->chooseGraphPictureFile(this, QDir(FileDialogFolder()).filePath(windowTitle()));
    if (!target)
        return false;
    // The folder is remembered before the write, so it is kept for the next dialog even when
    // saving fails.
    RememberFileDialogFolder(target->path);
    const G2DSaveResult result = SavePictureAs(picture(), target->path, target->format);
    if (!result.saved)
        dialogs_->showMessage(this, result.message);
    return result.saved;
}

void WinDiffGraphChart::installMenuBar(QMenuBar* bar)
{
    if (bar == nullptr)
        return;
    bar->setParent(this);
    setMenuBar(bar);
    menuBar_ = bar;
    BindMenuHandler(bar, QStringLiteral("FileSaveGraph"), [this] { fileSaveGraph(); });
    BindMenuHandler(bar, QStringLiteral("FilePrint"), [this] { filePrint(); });
    BindMenuHandler(bar, QStringLiteral("FilePageSetup"), [this] { filePageSetup(); });
    // On a bar carrying this property the close command is left as it is; on any other it closes
    // this window.
    if (!bar->property("kvShellCommands").toBool())
        BindMenuHandler(bar, QStringLiteral("FileClose"), [this] { close(); });
    // The enabler works on the bar it is handed and captures nothing, so it holds no pointer to
    // this window. It is run once below so that the items are right from the start.
    SetMenuEnabler(bar, [](QMenuBar& b) {
        if (QAction* save = FindMenuItem(&b, QStringLiteral("FileSaveGraph")))
            save->setEnabled(true);
        if (QAction* print = FindMenuItem(&b, QStringLiteral("FilePrint"))) {
            print->setText(QStringLiteral("Print Graph..."));
            print->setEnabled(true);
        }
        if (QAction* setup = FindMenuItem(&b, QStringLiteral("FilePageSetup")))
            setup->setEnabled(true);
    });
    RunMenuEnabling(bar);
}

void WinDiffGraphChart::closeEvent(QCloseEvent* event)
{
    // The enabler renamed the print item for this window; its general text is put back before the
    // window closes and is deleted.
    if (menuBar_ != nullptr)
        if (QAction* print = FindMenuItem(menuBar_, QStringLiteral("FilePrint")))
            print->setText(QStringLiteral("Print..."));
    QMainWindow::closeEvent(event);
}

} // namespace kv
