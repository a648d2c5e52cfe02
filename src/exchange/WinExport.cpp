/*
 * Builds the export dialog, keeps its controls in step with the chosen format and carries out the
 * export. The constructor makes the quantity boxes from kQuantityRows, so a box and its table row
 * share one index, which the later loops rely on. showFor records the asking window, and front()
 * decides which collection is meant each time it is needed. exportNow then reads the controls
 * through choice(), collects the specimens, has MakeExport produce the bytes, and only after that
 * asks for a path and saves. The hooks are shared by every dialog instance and replace the message
 * box, the file dialog and the recorded window.
 */
#include "exchange/WinExport.h"

#include "collection/CollectionWidgets.h"
#include "collection/DefaultButton.h"
#include "collection/FileDialogs.h"
#include "collection/WinCollection.h"
#include "collection/SpecimenListModel.h"
#include "collection/WindowTitle.h"
#include "settings/AppSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace kv {
namespace {

using Q = ExchangeQuantities;

// Ties one tick box to one flag of ExchangeQuantities. The pointer to member lets the same row
// serve for finding a box, setting its tick and filling the flag in choice(), with no switch over
// the quantities.
struct QuantityRow {
    bool Q::*option;
    const char* name;
    const char* caption;
    bool cgats;   // offered by CGATS.17 as well as the exchange formats
    bool presetAll; // ticked by "All"
};

// The boxes in the order of the exchange file's groups; "All" ticks the combined groups and leaves the
// separate ones that they include.
constexpr QuantityRow kQuantityRows[]{
    {&Q::spectrum, "ChkSpectrum", "Spectrum", true, true},
    {&Q::xyz, "ChkXYZ", "XYZ", true, true},
    {&Q::xyY, "ChkxyY", "xyY", true, true},
    {&Q::spectralSum, "ChkSpectralSum", "\u2211", false, true},
    {&Q::lab, "ChkLab", "L*a*b*", true, false},
    {&Q::lchab, "ChkLCHab", "L*C*h(ab)", true, false},
    {&Q::labch, "ChkLabCh", "L*a*b*C*h", true, true},
    {&Q::luv, "ChkLuv", "L*u*v*", false, false},
    {&Q::lchuv, "ChkLChuv", "L*C*h*(uv)", false, false},
    {&Q::luvchs, "ChkLuvChs", "L*u*v*C*hs", false, true},
    {&Q::jch, "ChkJCh", "JCh", false, false},
    {&Q::jab, "ChkJab", "Jab", false, false},
    {&Q::jchab, "ChkJChab", "JChab", false, true},
    {&Q::uv, "Chkuv", "u'v'", false, true},
    {&Q::nmpe, "Chknmpe", "nm,pe", false, true},
    {&Q::rgb, "ChkRGB", "RGB", false, true},
    {&Q::icct, "ChkICCT", "I,CCT", false, true},
    {&Q::indices, "ChkIndices", "Indices", false, true},
    {&Q::ri, "ChkRI", "RI", false, true},
    {&Q::statusV, "ChkStatusV", "Status V", false, true},
    {&Q::statusA, "ChkStatusA", "Status A", false, true},
    {&Q::statusE, "ChkStatusE", "Status E", false, true},
    {&Q::statusI, "ChkStatusI", "Status I", false, true},
    {&Q::statusM, "ChkStatusM", "Status M", false, true},
    {&Q::statusT, "ChkStatusT", "Status T", false, true},
};

// Passes the length along because a string_view need not end in a null character.
QString Str(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }
std::string Std(const QString& text) { return text.toStdString(); }

// A function-local static is built on the first call, so hooks can be set before any dialog
// exists. The returned reference gives SetHooks and the readers the same object.
WinExport::Hooks& CurrentHooks()
{
    static WinExport::Hooks hooks;
    return hooks;
}

} // namespace

// Replaces the whole set: a hook left empty in the new one goes back to the built-in behaviour,
// even if it was set before.
void WinExport::SetHooks(Hooks hooks) { CurrentHooks() = std::move(hooks); }

WinExport::WinExport(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("WinExport"));
    setWindowTitle(QStringLiteral("Export"));
    auto* outer = new QVBoxLayout(this);

    auto* formatGroup = new QGroupBox(QStringLiteral("Export Format"), this);
    formatGroup->setObjectName(QStringLiteral("GrpExportFormat"));
    auto* formatLayout = new QHBoxLayout(formatGroup);
    PopFileFormat = new QComboBox(formatGroup);
    PopFileFormat->setObjectName(QStringLiteral("PopFileFormat"));
    // The format travels as item data, not as the list position, so reordering the rows does not
    // change what formatChanged and choice() read.
    for (const auto& row : ExportFormatRows())
        PopFileFormat->addItem(Str(row.name), static_cast<int>(row.format));
    TxtMessage = new QLabel(formatGroup);
    TxtMessage->setObjectName(QStringLiteral("TxtMessage"));
    TxtMessage->setWordWrap(true);
    TxtMessage->setMinimumWidth(300);
    TxtMessage->setMinimumHeight(34);
    formatLayout->addWidget(PopFileFormat, 0, Qt::AlignTop);
    formatLayout->addWidget(TxtMessage, 1);
    outer->addWidget(formatGroup);

    auto* middle = new QHBoxLayout;
    auto* radios = new QVBoxLayout;
    // A choice of two, the first made, in a group box of its own.
    const auto choice = [this, radios](const QString& title, const char* name, const QString& firstText,
                                       const char* firstName, const QString& secondText, const char* secondName,
                                       QRadioButton*& first, QRadioButton*& second) {
        auto* group = new QGroupBox(title, this);
        group->setObjectName(QString::fromLatin1(name));
        auto* layout = new QVBoxLayout(group);
        first = new QRadioButton(firstText, group);
        first->setObjectName(QString::fromLatin1(firstName));
        second = new QRadioButton(secondText, group);
        second->setObjectName(QString::fromLatin1(secondName));
        // Radio buttons with the same parent exclude each other, so the group box keeps this pair
        // independent of the other one. One of the two is always checked, which is why reading
        // RdoAll or RdoDec alone is enough.
        first->setChecked(true);
        layout->addWidget(first);
        layout->addWidget(second);
        radios->addWidget(group);
        return group;
    };
    // The lambda sets RdoAll and RdoSelected through its reference parameters, and its result is
    // the group box that formatChanged shows or hides.
    GrpSpecimensToExport = choice(QStringLiteral("Specimens to Export"), "GrpSpecimensToExport", QStringLiteral("All"),
                                  "RdoAll", QStringLiteral("Selected"), "RdoSelected", RdoAll, RdoSelected);
    GrpDataFormat = choice(QStringLiteral("Data Format"), "GrpDataFormat", QStringLiteral("0 - 1"), "RdoDec",
                           QStringLiteral("0 - 100%"), "RdoPct", RdoDec, RdoPct);
    radios->addStretch(1);
    middle->addLayout(radios);

    PagePanel1 = new QStackedWidget(this);
    PagePanel1->setObjectName(QStringLiteral("PagePanel1"));
    auto* page0 = new QWidget(PagePanel1);
    auto* page0Layout = new QVBoxLayout(page0);
    page0Layout->setContentsMargins(0, 0, 0, 0);
    GrpDataToExport = new QGroupBox(QStringLiteral("Data to Export"), page0);
    GrpDataToExport->setObjectName(QStringLiteral("GrpDataToExport"));
    auto* grid = new QGridLayout(GrpDataToExport);
    int i = 0;
    for (const auto& row : kQuantityRows) {
        auto* check = new QCheckBox(QString::fromUtf8(row.caption), GrpDataToExport);
        check->setObjectName(QString::fromLatin1(row.name));
        check->setChecked(row.option == &Q::spectrum);
        // Pushed in table order: quantities[k] must stay the box of kQuantityRows[k], or the
        // format rules and the presets would act on the wrong boxes.
        quantities.push_back({row.option, check});
        // Fills columns of nine from the top: index 10 goes to row 1 of column 1, and the last of
        // the 25 boxes, index 24, to row 6 of column 2.
        grid->addWidget(check, i % 9, i / 9);
        ++i;
    }
    BtnAll = new QPushButton(QStringLiteral("All"), GrpDataToExport);
    BtnAll->setObjectName(QStringLiteral("BtnAll"));
    BtnReset = new QPushButton(QStringLiteral("Reset"), GrpDataToExport);
    BtnReset->setObjectName(QStringLiteral("BtnReset"));
    // The two buttons take the cells right below the last box. A 26th quantity would land in row 7
    // of column 2, the cell of BtnAll, so a longer table needs these positions moved.
    grid->addWidget(BtnAll, 7, 2);
    grid->addWidget(BtnReset, 8, 2);
    page0Layout->addWidget(GrpDataToExport);
    page0Layout->addStretch(1);
    // The order of adding fixes the page numbers: 0 for the quantities, 1 for the chart questions.
    // formatChanged selects by these numbers.
    PagePanel1->addWidget(page0);

    auto* page1 = new QWidget(PagePanel1);
    auto* chart = new QGridLayout(page1);
    auto* question = new QLabel(QStringLiteral("Do the specimens to export represent a chart, or spot measurements?"), page1);
    question->setObjectName(QStringLiteral("Label3"));
    question->setWordWrap(true);
    PopChartOrSpot = new QComboBox(page1);
    PopChartOrSpot->setObjectName(QStringLiteral("PopChartOrSpot"));
    // Chart must stay first, since choice() takes index 0 to mean a chart.
    PopChartOrSpot->addItems({QStringLiteral("Chart"), QStringLiteral("Spot")});
    auto* columnsLabel = new QLabel(QStringLiteral("Number of columns"), page1);
    columnsLabel->setObjectName(QStringLiteral("Label1"));
    FldNumColumns = new QLineEdit(page1);
    FldNumColumns->setObjectName(QStringLiteral("FldNumColumns"));
    auto* rowsLabel = new QLabel(QStringLiteral("Number of rows"), page1);
    rowsLabel->setObjectName(QStringLiteral("Label2"));
    FldNumRows = new QLineEdit(page1);
    FldNumRows->setObjectName(QStringLiteral("FldNumRows"));
    chart->addWidget(question, 0, 0, 1, 2);
    chart->addWidget(PopChartOrSpot, 1, 0, 1, 2, Qt::AlignLeft);
    chart->addWidget(columnsLabel, 2, 0);
    chart->addWidget(FldNumColumns, 2, 1);
    chart->addWidget(rowsLabel, 3, 0);
    chart->addWidget(FldNumRows, 3, 1);
    chart->setRowStretch(4, 1);
    PagePanel1->addWidget(page1);
    middle->addWidget(PagePanel1, 1);
    outer->addLayout(middle, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    BtnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    BtnExport = new QPushButton(QStringLiteral("Export"), this);
    BtnExport->setObjectName(QStringLiteral("BtnExport"));
    MakeDefaultButton(BtnExport);
    buttons->addWidget(BtnCancel);
    buttons->addWidget(BtnExport);
    outer->addLayout(buttons);

    // Connected only now because filling the empty list already made its first item current. Had
    // the signal been connected then, formatChanged would have run while most controls were still
    // null.
    connect(PopFileFormat, &QComboBox::currentIndexChanged, this, [this] { formatChanged(); });
    connect(BtnAll, &QPushButton::clicked, this, [this] { presetAll(); });
    connect(BtnReset, &QPushButton::clicked, this, [this] { presetReset(); });
    // Only hides, so the format, ticks and texts are still there when the dialog is next shown.
    connect(BtnCancel, &QPushButton::clicked, this, [this] { hide(); });
    connect(BtnExport, &QPushButton::clicked, this, [this] { exportNow(); });

    // The first format was selected before the signal was connected, so its rules are applied here
    // by hand, ahead of adjustSize, which then measures the controls that remain shown.
    formatChanged();
    adjustSize();
}

// Searches by flag and gives null for one that has no row in kQuantityRows. formatChanged uses the
// spectrum box without a check, so that row has to stay in the table.
QCheckBox* WinExport::box(bool ExchangeQuantities::*option) const
{
    for (const auto& q : quantities)
        if (q.option == option)
            return q.box;
    return nullptr;
}

// Applies the chosen format's row to the controls. It runs when the selection changes, not when
// the dialog is shown again, so what the user sets afterwards holds until another format is
// picked.
void WinExport::formatChanged()
{
    const auto format = static_cast<ExportFormat>(PopFileFormat->currentData().toInt());
    const ExportFormatRow& row = RowOfFormat(format);
    PagePanel1->setCurrentIndex(row.chartPage ? 1 : 0);
    TxtMessage->setText(Str(row.message));
    GrpDataToExport->setVisible(row.quantities);
    GrpDataFormat->setVisible(row.dataFormat);
    GrpSpecimensToExport->setVisible(row.specimenChoice);
    // The rules show and hide; a hidden box keeps its tick.
    for (std::size_t k = 0; k < quantities.size(); ++k) {
        const QuantityRow& q = kQuantityRows[k];
        // A format without allQuantities shows just the rows marked cgats: L*a*b* stays, L*u*v*
        // goes. RI is then decided by the format alone, whatever this line gave.
        bool shown = row.allQuantities || q.cgats;
        if (q.option == &Q::ri) // the rendering indices are written by version 5 only
            shown = format == ExportFormat::Kelvandrite5;
        quantities[k].box->setVisible(shown);
    }
    // MeasureTool and XRiteCGATS are named besides the formats with quantity boxes, so the
    // spectrum flag is set for them too; choice() reads the tick even when the box is hidden.
    const bool spectrumFormat = row.quantities || format == ExportFormat::MeasureTool || format == ExportFormat::XRiteCGATS;
    if (spectrumFormat)
        box(&Q::spectrum)->setChecked(true);
    updateExportButton();
}

// Sets ticks both on and off: L*a*b*C*h goes on while L*a*b* and L*C*h(ab) go off. Boxes hidden by
// the current format are set as well.
void WinExport::presetAll()
{
    for (std::size_t k = 0; k < quantities.size(); ++k) {
        const QuantityRow& q = kQuantityRows[k];
        // These two keep their present tick, here and in presetReset.
        if (q.option == &Q::indices || q.option == &Q::ri)
            continue;
        quantities[k].box->setChecked(q.presetAll);
    }
}

void WinExport::presetReset()
{
    for (std::size_t k = 0; k < quantities.size(); ++k) {
        const QuantityRow& q = kQuantityRows[k];
        if (q.option == &Q::indices || q.option == &Q::ri)
            continue;
        quantities[k].box->setChecked(q.option == &Q::spectrum);
    }
}

// A format missing from the list gives -1 and leaves the selection alone. Otherwise the change
// signal runs formatChanged, but only if the index really differs.
void WinExport::chooseFormat(ExportFormat format)
{
    const int index = PopFileFormat->findData(static_cast<int>(format));
    if (index >= 0)
        PopFileFormat->setCurrentIndex(index);
}

// Takes a snapshot of the controls without checking it; the column and row counts are passed on as
// typed. Hidden boxes count too, since isChecked does not depend on visibility.
ExportChoice WinExport::choice() const
{
    ExportChoice c;
    c.format = static_cast<ExportFormat>(PopFileFormat->currentData().toInt());
    // Writes through the pointer to member: the entry holding &Q::lab sets c.quantities.lab.
    for (const auto& q : quantities)
        c.quantities.*q.option = q.box->isChecked();
    c.decimalData = RdoDec->isChecked();
    c.xrite.chart = PopChartOrSpot->currentIndex() == 0;
    c.xrite.columnsText = Std(FldNumColumns->text());
    c.xrite.rowsText = Std(FldNumRows->text());
    return c;
}

// Tells the radio button's state only. exportNow also looks at specimenChoice, because RdoAll can
// still be checked while its group is hidden.
bool WinExport::exportAll() const { return RdoAll->isChecked(); }

// A set hook has the last word: if it returns null there is no fallback to asked_. Without a hook,
// asked_ turns null by itself once its window is destroyed.
WinCollection* WinExport::front() const
{
    if (CurrentHooks().frontCollection)
        return CurrentHooks().frontCollection();
    return asked_.data();
}

void WinExport::updateExportButton() { BtnExport->setEnabled(front() != nullptr); }

void WinExport::showFor(WinCollection* window)
{
    // Must be set before the button is updated, as front() may read it. Asking from a second
    // window points the same dialog at that one.
    asked_ = window;
    updateExportButton();
    show();
    raise();
    activateWindow();
}

void WinExport::changeEvent(QEvent* event)
{
    // The event comes both on gaining and on losing activation; only the gain matters, since
    // collections may have opened or closed while the user was elsewhere.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        updateExportButton();
    QWidget::changeEvent(event);
}

void WinExport::showEvent(QShowEvent* event)
{
    updateExportButton();
    QWidget::showEvent(event);
}

void WinExport::exportNow()
{
    WinCollection* window = front();
    // The button's state dates from its last update, so the window may be gone by now; the button
    // is then disabled and the dialog stays open.
    if (!window) {
        updateExportButton();
        return;
    }
    const ExportChoice c = choice();
    const ExportFormatRow& row = RowOfFormat(c.format);
    const CollectionDocument& doc = *window->document();

    // The rows in list order: all, or the selected ones (the formats without the choice take the selection).
    std::vector<std::shared_ptr<Specimen>> rows;
    if (row.specimenChoice && exportAll()) {
        // rowOrder yields document indices in list order: 2, 0, 1 exports specimen 2 first. An
        // index with no specimen behind it is skipped.
        for (const std::size_t index : window->specimenModel().rowOrder())
            if (auto s = doc.specimen(index))
                rows.push_back(std::move(s));
    } else {
        for (const std::size_t index : window->selectedSpecimenIndices())
            if (auto s = doc.specimen(index))
                rows.push_back(std::move(s));
    }

    ExportContext context;
    context.drawWithOriginalData = window->drawWithOriginalData();
    context.lightUnits = window->lightUnits();
    context.decimalChar = AppInstance().DecimalChar;
    context.panel.description = doc.description();
    // The panel's origin details come from the first exported specimen, so list order or selection
    // decides them. With no rows they keep their defaults, and MakeExport is still called.
    if (!rows.empty()) {
        const Specimen& first = *rows.front();
        context.panel.originator = first.Originator;
        context.panel.created = first.AcquireDate;
        context.panel.manufacturer = first.Manufacturer;
        context.panel.prodDate = first.ProductionDate;
    }

    const Hooks& hooks = CurrentHooks();
    const auto message = [&](const std::string& text) {
        if (hooks.showMessage)
            hooks.showMessage(this, Str(text));
        else
            QMessageBox::information(this, QString(), Str(text));
    };
    // The complete text is made before a path is asked for, so an export that yields no bytes
    // never reaches the file dialog and touches no file.
    const ExportText text = MakeExport(doc, rows, c, context);
    hide();
    if (!text.bytes) {
        if (!text.message.empty())
            message(text.message);
        return;
    }
    const QString proposed = ProposedFileName(FileNameOf(window->documentTitle()) + Str(row.extension));
    const QString filter = row.extension == ".csv"   ? QStringLiteral("Comma-separated text (*.csv)")
                           : row.extension == ".tsv" ? QStringLiteral("TAB-separated text (*.tsv)")
                                                     : QStringLiteral("Text (*.txt)");
    // The dialog is hidden by now, so the built-in file dialog gets the collection window as its
    // parent, while the hook receives the export dialog.
    const QString path = hooks.chooseFile ? hooks.chooseFile(this, proposed, filter)
                                          : ChooseFileToSave(window, QStringLiteral("Export"), proposed, filter,
                                                             QString::fromStdString(doc.fileName()));
    if (path.isEmpty())
        return;
    // A returned value is the failure text. The notice is shown only when the save succeeded, so
    // the user gets one message at most.
    if (const auto failure = SaveExportText(path, *text.bytes))
        message(*failure);
    else if (!text.notice.empty())
        message(text.notice);
}

WinExport* WinExportInstance()
{
    // The QPointer turns null if the dialog is destroyed, and the next call then makes a new one
    // with fresh settings instead of returning a dangling pointer.
    static QPointer<WinExport> instance;
    if (!instance)
        instance = new WinExport;
    return instance.data();
}

void ShowExportDialog(WinCollection& window) { WinExportInstance()->showFor(&window); }

} // namespace kv
