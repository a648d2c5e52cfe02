#include "app/ToolWindows.h"
#include "collection/WindowPlacement.h"

#include "settings/AppSettings.h"
#include "app/FileTypes.h"
#include "app/Shell.h"
#include "app/ShellWindows.h"
#include "collection/CollectionWidgets.h"
#include "collection/WindowEnd.h"
#include "graph/widgets/ColorPatch.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidget>
#include <QToolButton>
#include <QWindow>

#include <algorithm>

namespace kv {
namespace {

QPointer<WinStart>& StartPointer()
{
    static QPointer<WinStart> window;
    return window;
}
QPointer<WinTools>& ToolsPointer()
{
    static QPointer<WinTools> window;
    return window;
}
QPointer<WinMetamerism>& MetamerismPointer()
{
    static QPointer<WinMetamerism> window;
    return window;
}

// A flat or small-bevel button that never takes the keyboard focus.
QToolButton* Bevel(QWidget* parent, const char* name, const QString& caption, int left, int top, int width,
                   int height, bool flat)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromUtf8(name));
    button->setText(caption);
    button->setGeometry(left, top, width, height);
    button->setFocusPolicy(Qt::NoFocus);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setAutoRaise(false);
    if (flat) {
        // The palette's captions start in the small system font; the palette makes them smaller together
        // when the system's font is too wide for its column.
        QFont font = button->font();
        font.setPixelSize(11);
        button->setFont(font);
        button->setStyleSheet(QStringLiteral(
            "QToolButton { border: none; color: black; background: palette(button); }"
            "QToolButton:pressed { background: palette(mid); }"
            "QToolButton:disabled { color: palette(mid); }"));
    }
    return button;
}

} // namespace

// ---- Start window ----

WinStart::WinStart(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("WinStart"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Kelvandrite\u2122 6"));
    content_ = new QWidget(this);
    content_->setFixedSize(260, 280);

    auto* cancel = new QPushButton(QStringLiteral("Cancel"), content_);
    cancel->setObjectName(QStringLiteral("BtnCancel"));
    cancel->setGeometry(90, 240, 80, 20);
    cancel->setAutoDefault(false);
    cancel->setDefault(false);
    connect(cancel, &QPushButton::clicked, this, [this] { BtnCancel_Action(); });

    auto* open = Bevel(content_, "BvlOpenExisting", QStringLiteral("Open an Existing Collection..."), 20, 20, 220, 22, false);
    connect(open, &QToolButton::clicked, this, [this] { BvlOpenExisting_Action(); });

    auto* recent = Bevel(content_, "BvlOpenRecent", QStringLiteral("Open Recent"), 20, 166, 220, 22, false);
    recent->setPopupMode(QToolButton::InstantPopup);
    recent->setMenu(new QMenu(recent));
    recent->setEnabled(false);
    recent->setVisible(false);

    auto* measure = Bevel(content_, "BvlMeasSpecimens", QStringLiteral("Measure Specimens"), 20, 80, 220, 22, false);
    connect(measure, &QToolButton::clicked, this, [this] { BvlMeasSpecimens_Action(); });
    auto* chart = Bevel(content_, "BvlMeasChart", QStringLiteral("Measure Chart"), 20, 140, 220, 22, false);
    connect(chart, &QToolButton::clicked, this, [this] { BvlMeasChart_Action(); });

    Shell* shell = ShellInstance();
    // A button is offered only when the window it leads to is part of the program.
    open->setEnabled(shell && shell->HasCollectionFactory());
    const bool canMeasure = shell && shell->HasCollectionFactory() && shell->HasToolWindow(QStringLiteral("WinInstrument"));
    measure->setEnabled(canMeasure);
    chart->setEnabled(canMeasure);

    FitCaptions(content_, 9);
    QMenuBar* bar = shell ? shell->CreateMenuBar(this) : nullptr;
    SetContentWithMenuBar(this, content_, bar);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    Shell::SetDocumentWindow(this);
}

QPoint WinStart::CentredPosition(QSize available, QSize window)
{
    // Quotients in floating point, cut toward zero.
    return {static_cast<int>((available.width() - window.width()) / 2.0),
            static_cast<int>((available.height() - window.height()) / 2.0)};
}

void WinStart::CentreOnScreen()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    // The frame, title bar included, centred on the free area; where that would cover the palette (left
    // there by the user), centred on the part beside it.
    const QRect free = screen->availableGeometry();
    const QRect palette = ToolPaletteFrame();
    PlaceFrame(this, [free, palette](QSize frame) {
        const QPoint centred = free.topLeft() + CentredPosition(free.size(), frame);
        if (!QRect(centred, frame).intersects(palette)) return centred;
        const QRect beside = FreeAreaBesidePalette(palette, free);
        return beside.topLeft() + CentredPosition(beside.size(), frame);
    });
}

void WinStart::BtnCancel_Action()
{
    close();
}

void WinStart::BvlOpenExisting_Action()
{
    Shell* shell = ShellInstance();
    if (!shell) return;
    const QString path = shell->hooks().chooseOpenFile(QStringLiteral("Open an Existing Collection"),
                                                       DialogFilter(kCollectionOpenFilter));
    if (path.isEmpty()) return;
    // Opening the collection closes this window: nothing of it is used afterwards.
    shell->OpenCollectionFile(path, true);
}

void WinStart::BvlMeasSpecimens_Action()
{
    if (Shell* shell = ShellInstance()) shell->StartMeasurement(false, true);
}

void WinStart::BvlMeasChart_Action()
{
    if (Shell* shell = ShellInstance()) shell->StartMeasurement(true, true);
}

WinStart* WinStartInstance()
{
    if (!StartPointer()) {
        StartPointer() = new WinStart;
        StartPointer()->CentreOnScreen();
        StartPointer()->show();
    }
    return StartPointer();
}

WinStart* WinStartIfOpen()
{
    return StartPointer();
}

// ---- Tool palette ----

namespace {
struct PaletteButton {
    const char* name;
    int top;
    const char* caption;
    const char* tip;
    bool visible;
    const char* opens; // the registered window the button shows; nullptr for a measurement or nothing
};

constexpr PaletteButton kPaletteButtons[] = {
    {"BvlPaper", 270, "Paper", "Analyze paper", false, nullptr},
    {"BvlMetamerism", 297, "MI", "Calculate metamerism and color inconstancy indices", false, nullptr},
    {"BvlGamut", 324, "Gamut", "Gamut", false, nullptr},
    {"BvlMeasSpec", 0, "Measure Specimens", "Measure specimens", true, nullptr},
    {"BvlMeasChart", 27, "Measure Chart", "Measure a chart", true, nullptr},
    {"BvlDefChart", 54, "Create/Edit Chart", "Create or edit a chart", true, "WinDefineChart"},
    {"BvlGraph2D", 81, "Graph", "Graph colorimetric values", true, "WinGraph2D"},
    {"BvlLight", 108, "Lighting", "Analyze lights", true, "WinLighting"},
    {"BvlCalculate", 135, "Calculator", "Calculate with spectra", true, "WinCalculate"},
    {"BvlDifference", 162, "Difference", "Calculate color differences", true, "WinDifference"},
    {"BvlSearch", 189, "Spectral Search", "Search for spectral matches", true, "WinSearch"},
    {"BvlMakeLightSource", 216, "Create Light Source", "Create an illuminant specimen", true, nullptr},
    {"BvlMakeChartImage", 243, "Spec->Image", "Create an image from specimens", false, "WinMakeImageFromSpecimens"},
};
// A window manager puts a window that it maps in front with the keyboard, and it maps it after the click
// that showed it has made its other requests: a tool window shown over a new window is brought to the front
// once more when that window is on the screen.
class FrontOnceShown : public QObject {
public:
    FrontOnceShown(QWindow* below, QWidget* front) : QObject(below), front_(front) { below->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed()) {
            watched->removeEventFilter(this);
            deleteLater();
            // Unless it was closed meanwhile.
            if (Shell* shell = ShellInstance(); shell && front_ && front_->isVisible()) shell->ShowWindow(front_);
        }
        return false;
    }

private:
    QPointer<QWidget> front_;
};

void FrontAgainOnceOnScreen(QWidget* below, QWidget* front)
{
    QWindow* handle = below->windowHandle();
    // Already on the screen (a window system that maps at once): the front window was shown after it.
    if (handle && !handle->isExposed()) new FrontOnceShown(handle, front);
}
} // namespace

WinTools::WinTools(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("WinTools"));
    SetEndOrder(this, EndOrder::Last);
    setWindowTitle(QStringLiteral("Tools"));
    content_ = new QWidget(this);
    // Cut to the visible buttons from the first showing: a window system that framed the palette at a taller
    // size first would have it lifted, near the bottom of the screen, to fit that size.
    content_->setFixedSize(kWidth, kVisibleHeight);
    for (const PaletteButton& row : kPaletteButtons) {
        QToolButton* button = Bevel(content_, row.name, QString::fromUtf8(row.caption), 0, row.top, kWidth,
                                    kButtonHeight, true);
        button->setToolTip(QString::fromUtf8(row.tip));
        button->setVisible(row.visible);
        const QString name = QString::fromUtf8(row.name);
        connect(button, &QToolButton::clicked, this, [name] {
            Shell* shell = ShellInstance();
            if (!shell) return;
            if (name == QLatin1String("BvlMeasSpec")) shell->StartMeasurement(false, false);
            else if (name == QLatin1String("BvlMeasChart")) shell->StartMeasurement(true, false);
            else if (name == QLatin1String("BvlMakeLightSource")) {
                CollectionWindowHandle* made = shell->NewUntitledCollection();
                QWidget* maker = shell->ShowToolWindow(QStringLiteral("WinMakeLightSource"));
                if (made && maker) FrontAgainOnceOnScreen(made->window(), maker);
            } else if (name == QLatin1String("BvlMetamerism")) {
                shell->ShowWindow(WinMetamerismInstance());
            } else if (name == QLatin1String("BvlPaper") || name == QLatin1String("BvlGamut")) {
                // No behaviour: these tools are not part of the program.
            } else {
                for (const PaletteButton& r : kPaletteButtons)
                    if (name == QLatin1String(r.name) && r.opens) shell->ShowToolWindow(QString::fromUtf8(r.opens));
            }
        });
    }
    QMenuBar* bar = ShellInstance() ? ShellInstance()->CreateMenuBar(this) : nullptr;
    if (bar && !bar->isNativeMenuBar()) {
        // The palette's own bar is as narrow as the palette: its four menus in a smaller font with tight
        // margins, and the palette widened as far as they still need, so that none folds behind a "»".
        QFont font = bar->font();
        font.setPixelSize(10);
        bar->setFont(font);
        bar->setStyleSheet(QStringLiteral("QMenuBar::item { padding: 2px 3px; }"));
        width_ = std::max(kWidth, bar->sizeHint().width());
    }
    fitButtonCaptions();
    SetContentWithMenuBar(this, content_, bar);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    Shell::SetDocumentWindow(this);
    UpdateButtons();
}

void WinTools::fitButtonCaptions()
{
    const QList<QToolButton*> buttons = content_->findChildren<QToolButton*>();
    content_->setFixedWidth(width_);
    for (QToolButton* button : buttons)
        button->setGeometry(0, button->y(), width_, button->height());
    // One size for the whole column: the largest in which every caption fits.
    for (int size = 11; size >= 9; --size) {
        bool fit = true;
        for (QToolButton* button : buttons) {
            QFont font = button->font();
            font.setPixelSize(size);
            button->setFont(font);
            for (const CaptionFit& f : CaptionFits(button))
                fit = fit && f.fits();
        }
        if (fit)
            break;
    }
}

void WinTools::UpdateButtons()
{
    Shell* shell = ShellInstance();
    const bool collections = shell && shell->HasCollectionFactory();
    for (const PaletteButton& row : kPaletteButtons) {
        auto* button = content_->findChild<QToolButton*>(QString::fromUtf8(row.name));
        if (!button) continue;
        const QString name = QString::fromUtf8(row.name);
        bool enabled = true;
        if (name == QLatin1String("BvlMeasSpec") || name == QLatin1String("BvlMeasChart"))
            enabled = collections && shell->HasToolWindow(QStringLiteral("WinInstrument"));
        else if (name == QLatin1String("BvlMakeLightSource"))
            enabled = collections && shell->HasToolWindow(QStringLiteral("WinMakeLightSource"));
        else if (row.opens)
            enabled = shell && shell->HasToolWindow(QString::fromUtf8(row.opens));
        button->setEnabled(enabled);
    }
}

void WinTools::PlaceContent(int left, int top, int height)
{
    // The column is cut to the visible buttons; the hidden ones below stay out of sight.
    content_->setFixedSize(width_, height);
    adjustSize();
    PlaceFrame(this, QPoint(left, top));
}

void WinTools::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    // Through the frame's place, as the other remembered windows: until the window system has framed the
    // palette, x() and y() give its client corner, one title bar below the frame, and the place the program
    // asked for stays the one kept.
    if (const std::optional<QPoint> place = FramePlaceToRemember(this)) {
        App& app = AppInstance();
        app.WToolsLeft = place->x();
        app.WToolsTop = place->y();
    }
}

void WinTools::closeEvent(QCloseEvent* event)
{
    // The palette stays for the whole run (it has no close button): only the program's end closes it.
    if (ProgramEnding()) event->accept();
    else event->ignore();
}

void WinTools::showEvent(QShowEvent* event)
{
    UpdateButtons();
    QWidget::showEvent(event);
}

WinTools* WinToolsInstance()
{
    if (!ToolsPointer()) {
        ToolsPointer() = new WinTools;
        ToolsPointer()->show();
    }
    return ToolsPointer();
}

QRect ToolPaletteFrame()
{
    const WinTools* tools = ToolsPointer();
    return tools && tools->isVisible() ? tools->frameGeometry() : QRect();
}

QRect FreeAreaBesidePalette(const QRect& palette, const QRect& available)
{
    if (!available.isValid() || !palette.isValid() || !available.intersects(palette)) return available;
    QRect right = available;
    right.setLeft(palette.right() + 1);
    QRect left = available;
    left.setRight(palette.left() - 1);
    const QRect& wider = right.width() >= left.width() ? right : left;
    return wider.isValid() ? wider : available;
}

// ---- Metamerism dialog ----

namespace {
QGroupBox* Group(QWidget* parent, const char* name, const char* caption, int left, int top, int width, int height)
{
    auto* box = new QGroupBox(QString::fromUtf8(caption), parent);
    box->setObjectName(QString::fromUtf8(name));
    box->setGeometry(left, top, width, height);
    box->setStyleSheet(QStringLiteral("QGroupBox { font-weight: bold; }"));
    return box;
}

// Child positions are given in window coordinates; a group box's children are offset by its place.
template <class T>
T* In(QGroupBox* box, T* widget, const char* name, int left, int top, int width, int height)
{
    widget->setObjectName(QString::fromUtf8(name));
    widget->setGeometry(left - box->x(), top - box->y(), width, height);
    widget->setStyleSheet(QStringLiteral("font-weight: normal;"));
    return widget;
}

QLabel* Label(QGroupBox* box, const char* name, const char* text, int left, int top, int width, int height,
              Qt::Alignment align)
{
    auto* label = In(box, new QLabel(QString::fromUtf8(text), box), name, left, top, width, height);
    label->setAlignment(align | Qt::AlignVCenter);
    return label;
}

QTreeWidget* List(QGroupBox* box, const char* name, int left, int top, int width, int height, bool heading)
{
    auto* list = In(box, new QTreeWidget(box), name, left, top, width, height);
    list->setColumnCount(1);
    list->setRootIsDecorated(false);
    list->setHeaderLabels({QStringLiteral("Id")});
    list->setHeaderHidden(!heading);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    return list;
}

QPushButton* Button(QGroupBox* box, QWidget* window, const char* name, const char* caption, int left, int top,
                    int points)
{
    QPushButton* button = box ? In(box, new QPushButton(QString::fromUtf8(caption), box), name, left, top, 69, 20)
                              : new QPushButton(QString::fromUtf8(caption), window);
    if (!box) {
        button->setObjectName(QString::fromUtf8(name));
        button->setGeometry(left, top, 69, 20);
    }
    button->setAutoDefault(false);
    if (points) {
        QFont font = button->font();
        font.setPointSize(points);
        button->setFont(font);
    }
    return button;
}

QLineEdit* Field(QGroupBox* box, const char* name, int left, int top)
{
    auto* field = In(box, new QLineEdit(QStringLiteral("1.0"), box), name, left, top, 40, 22);
    field->setAlignment(Qt::AlignRight);
    return field;
}
} // namespace

WinMetamerism::WinMetamerism(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint |
                          Qt::CustomizeWindowHint)
{
    setObjectName(QStringLiteral("WinMetamerism"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Metamerism and Color Inconstancy"));
    auto* content = new QWidget(this);
    content->setFixedSize(800, 580);
    QPalette palette = content->palette();
    palette.setColor(QPalette::Window, QColor(204, 204, 204));
    content->setPalette(palette);
    content->setAutoFillBackground(true);

    QGroupBox* specimens = Group(content, "GroupBox4", "Specimens", 20, 294, 490, 190);
    List(specimens, "Listbox1", 30, 329, 200, 120, true);
    Label(specimens, "Label3", "Reference", 30, 309, 200, 20, Qt::AlignLeft);
    Label(specimens, "Label4", "Test", 300, 309, 200, 20, Qt::AlignLeft);
    List(specimens, "Listbox4", 300, 329, 200, 120, true);
    Button(specimens, content, "BtnClearObsSpec1", "Clear", 110, 454, 11);
    Button(specimens, content, "BtnClearObsSpec11", "Clear", 350, 454, 11);
    auto* patch = In(specimens, new ColorPatch(specimens), "ColorPatch1", 235, 330, 60, 60);
    patch->NumColorsToShow = 0;
    patch->ShowIdentifiers = true;
    patch->setFocusPolicy(Qt::NoFocus);

    QGroupBox* conditions = Group(content, "GroupBox3", "Conditions", 20, 14, 490, 65);
    auto* type = In(conditions, new QComboBox(conditions), "PopMI", 25, 50, 110, 16);
    type->addItems({QStringLiteral("MI CIELAB 1976"), QStringLiteral("MI CIELUV 1976"), QStringLiteral("MI CIECAM02"),
                    QStringLiteral("MI CIE 1994"), QStringLiteral("CII CIELAB 1976"), QStringLiteral("CII CIELUV 1976"),
                    QStringLiteral("CII CIECAM02"), QStringLiteral("CII CMCCON02")});
    Label(conditions, "StaticText281", "Observer", 155, 30, 110, 18, Qt::AlignHCenter);
    auto* observer = In(conditions, new QComboBox(conditions), "PopObserver", 155, 50, 110, 16);
    observer->addItems({QStringLiteral("1931 2\u00B0"), QStringLiteral("1964 10\u00B0")});
    observer->setToolTip(QStringLiteral("Selects the Standard Observer for colorimetric calculations"));
    Label(conditions, "StaticText2811", "Type", 25, 30, 110, 18, Qt::AlignHCenter);
    Label(conditions, "StaticText2812", "kl", 280, 47, 20, 18, Qt::AlignRight);
    Field(conditions, "TextField1", 310, 46);
    Label(conditions, "StaticText28121", "kc", 370, 47, 20, 18, Qt::AlignRight);
    Field(conditions, "TextField2", 400, 46);

    QGroupBox* illuminant = Group(content, "GroupBox1", "Illuminant", 20, 94, 490, 190);
    List(illuminant, "Listbox2", 30, 129, 150, 20, false);
    List(illuminant, "Listbox3", 270, 129, 150, 20, false);
    Label(illuminant, "Label1", "Reference", 30, 109, 230, 20, Qt::AlignLeft);
    Label(illuminant, "Label2", "Test", 270, 109, 230, 20, Qt::AlignLeft);
    Button(illuminant, content, "PushButton1", "Reset", 110, 254, 0);
    Button(illuminant, content, "PushButton2", "Reset", 350, 254, 0);

    Button(nullptr, content, "BtnCalcObs1", "Calculate", 225, 494, 11);
    FitCaptions(content, 8);

    QMenuBar* bar = ShellInstance() ? ShellInstance()->CreateMenuBar(this) : nullptr;
    SetContentWithMenuBar(this, content, bar);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    Shell::SetDocumentWindow(this);
}

WinMetamerism* WinMetamerismInstance()
{
    if (!MetamerismPointer()) {
        MetamerismPointer() = new WinMetamerism;
        MetamerismPointer()->show();
    }
    return MetamerismPointer();
}

} // namespace kv
