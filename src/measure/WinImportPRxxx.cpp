/*
 * Connects to a PR-xxx on a serial port, lists the files in its memory and imports the ones the
 * user selects. Connecting opens the line and then runs four queries in turn; a failure in any of
 * them lets the line go again. Importing hands the selected rows to PRxxxMemoryImport, whose hooks
 * move the progress bars and pass on each finished collection. Those hooks let the event loop run,
 * so Disconnect or the close box may arrive during an import: they only set flags, and
 * importSelected() acts on them when the run has returned. Functions given in the setup take the
 * place of the built-in link, message box, title test and type question.
 */
#include "measure/WinImportPRxxx.h"

#include "base/TickClock.h"
#include "collection/CollectionWidgets.h"
#include "collection/WindowTitle.h"
#include "collection/WindowEnd.h"
#include "measure/FormLayout.h"
#include "measure/InstrumentSession.h"
#include "measure/WinInstrument.h"
#include "settings/AppSettings.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSerialPortInfo>
#include <QTreeWidget>

namespace kv {

namespace {

constexpr const char* kNotConnectedStatus = "No PR-xxx connected";
constexpr const char* kReadingMemoryText = "Reading the instrument's memory...";

using form::Place;

QFont Bold(QFont font)
{
    font.setBold(true);
    return font;
}

const QColor kRed(224, 0, 0);
const QColor kGreen(0, 160, 0);

// The static lives inside the function, so it is built on first use and does not depend on the
// order in which other files' globals are made. A window copies it when it is created.
WinImportPRxxxSetup& Setup()
{
    static WinImportPRxxxSetup setup;
    return setup;
}

// Returned by reference so that ChoosePRImportType() can store a new dialog in it. The QPointer
// turns null by itself if the dialog is destroyed.
QPointer<WinPRxxxType>& TypeDialog()
{
    static QPointer<WinPRxxxType> dialog;
    return dialog;
}

} // namespace

// ---- The type dialog ----

WinPRxxxType::WinPRxxxType(int current, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("WinPRxxxType"));
    setWindowTitle(QStringLiteral("Choose specimen type"));
    setFixedSize(280, 170);
    setModal(true);
    auto* group = Place<QGroupBox>(this, "GroupBox1", 10, 8, 260, 120);
    group->setTitle(QStringLiteral("Specimen type"));
    // The three buttons share the group box as their parent, which makes them exclusive. One is
    // always checked from the constructor on, so chosen() can take the third for granted when the
    // first two are not checked.
    RdoEmissiveMonitor = Place<QRadioButton>(group, "RdoEmissiveMonitor", 20, 26, 160, 20);
    RdoEmissiveMonitor->setText(QStringLiteral("Emissive-monitor"));
    RdoReflective = Place<QRadioButton>(group, "RdoReflective", 20, 56, 160, 20);
    RdoReflective->setText(QStringLiteral("Reflective"));
    RdoTransmissive = Place<QRadioButton>(group, "RdoTransmissive", 20, 86, 160, 20);
    RdoTransmissive->setText(QStringLiteral("Transmissive"));
    (current == 3 ? RdoReflective : current == 4 ? RdoTransmissive : RdoEmissiveMonitor)->setChecked(true);
    BtnDone = Place<QPushButton>(this, "BtnDone", 100, 138, 80, 24);
    BtnDone->setText(QStringLiteral("Done"));
    // A push button in a QDialog is otherwise auto-default, and Enter would press it; the choice
    // is accepted only when the button itself is pressed.
    BtnDone->setAutoDefault(false);
    connect(BtnDone, &QPushButton::clicked, this, &QDialog::accept);
}

// The numbers mirror the constructor: 3 is Reflective, 4 is Transmissive, and any other value
// checks Emissive-monitor, which comes back as 1. A current type of 2 accepted unchanged therefore
// returns 1.
int WinPRxxxType::chosen() const
{
    if (RdoEmissiveMonitor->isChecked())
        return 1;
    return RdoReflective->isChecked() ? 3 : 4;
}

int ChoosePRImportType(int current)
{
    // The same dialog comes back with the user's last choice; closing it keeps the type as it was.
    if (TypeDialog().isNull())
        TypeDialog() = new WinPRxxxType(current);
    // The current argument sets the buttons only when the dialog is first made. On later calls the
    // dialog shows its own last state, and current serves only as the answer when the dialog is
    // closed without Done.
    WinPRxxxType* dialog = TypeDialog().data();
    return dialog->exec() == QDialog::Accepted ? dialog->chosen() : current;
}

// ---- The import window ----

void SetWinImportPRxxxSetup(WinImportPRxxxSetup setup) { Setup() = std::move(setup); }

// device_ is built from setup_ and not from the parameter, which has been moved from by then.
// Members are initialised in the order the class declares them, so setup_ has to stay declared
// ahead of device_.
WinImportPRxxx::WinImportPRxxx(WinImportPRxxxSetup setup, QWidget* parent)
    : QWidget(parent), setup_(std::move(setup)), device_(setup_.makeLink ? setup_.makeLink : MakeQtSerialLink)
{
    setObjectName(QStringLiteral("WinImportPRxxx"));
    SetEndOrder(this, EndOrder::HoldsInstrument); // its connection is let go with the driver's leave
    setWindowTitle(QStringLiteral("Import PR-xxx"));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
    setMinimumSize(kWidth, kHeight);
    // Minimum and maximum width are equal, so the user can change only the height.
    setMaximumSize(kWidth, 32000);
    resize(kWidth, kHeight);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    GrpConnection = Place<QGroupBox>(this, "GrpConnection", 10, 10, 320, 84);
    GrpConnection->setTitle(QStringLiteral("Connection"));
    // Child widgets inherit the group's font, so the bold meant for the title would spread to the
    // controls inside. That is why they are given the application's font back further down, as are
    // those in the second group.
    GrpConnection->setFont(Bold(GrpConnection->font()));
    TxtPort = Place<QLabel>(GrpConnection, "TxtPort", 10, 26, 40, 18);
    TxtPort->setText(QStringLiteral("Port:"));
    TxtPort->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    PopPort = Place<QComboBox>(GrpConnection, "PopPort", 55, 22, 250, 22);
    PopPort->setToolTip(QStringLiteral("Select the USB port for the PR-xxx"));
    BtnConnect = Place<QPushButton>(GrpConnection, "BtnConnect", 10, 52, 90, 24);
    BtnConnect->setText(QStringLiteral("Connect"));
    BtnConnect->setEnabled(false);
    // Two lines beside the button: "Unable to connect to the Photo Research instrument." needs both.
    TxtConnect = Place<QLabel>(GrpConnection, "TxtConnect", 105, 48, 210, 34);
    TxtConnect->setWordWrap(true);
    TxtConnect->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    for (QWidget* w : {static_cast<QWidget*>(TxtPort), static_cast<QWidget*>(PopPort),
                       static_cast<QWidget*>(BtnConnect)})
        w->setFont(QApplication::font());
    setStatus(QStringLiteral("No PR instrument connected"), false);

    GrpConnection1 = Place<QGroupBox>(this, "GrpConnection1", 10, 106, 320, 240);
    GrpConnection1->setTitle(QStringLiteral("PR  File Directory"));
    GrpConnection1->setFont(Bold(GrpConnection1->font()));
    LstDirectory = Place<QTreeWidget>(GrpConnection1, "LstDirectory", 10, 25, 300, 100);
    LstDirectory->setFont(QApplication::font());
    LstDirectory->setColumnCount(2);
    LstDirectory->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("#")});
    LstDirectory->setRootIsDecorated(false);
    LstDirectory->setSelectionMode(QAbstractItemView::ExtendedSelection);
    LstDirectory->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    LstDirectory->setToolTip(QStringLiteral("Select the files to retrieve"));
    LstDirectory->header()->setSectionsMovable(false);
    LstDirectory->header()->setStretchLastSection(false);
    LstDirectory->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    LstDirectory->header()->setSectionResizeMode(1, QHeaderView::Fixed);
    LstDirectory->header()->resizeSection(1, 40);
    BtnImport = Place<QPushButton>(GrpConnection1, "BtnImport", 230, 133, 80, 24);
    BtnImport->setText(QStringLiteral("Import"));
    BtnImport->setFont(QApplication::font());
    BtnImport->setEnabled(false);
    TxtImportFile = Place<QLabel>(GrpConnection1, "TxtImportFile", 10, 164, 300, 20);
    PrgImportFile = Place<QProgressBar>(GrpConnection1, "PrgImportFile", 10, 184, 300, 15);
    TxtImportSpectrum = Place<QLabel>(GrpConnection1, "TxtImportSpectrum", 10, 200, 300, 20);
    PrgImportSpectrum = Place<QProgressBar>(GrpConnection1, "PrgImportSpectrum", 10, 218, 300, 15);
    for (QLabel* l : {TxtImportFile, TxtImportSpectrum})
        l->setFont(QApplication::font());
    for (QProgressBar* bar : {PrgImportFile, PrgImportSpectrum}) {
        bar->setRange(0, 100);
        bar->setValue(0);
        bar->setTextVisible(false);
        bar->hide();
    }
    // Tab starts at Connect and then goes to the port list, which differs from the order in which
    // the two were created.
    setTabOrder(BtnConnect, PopPort);
    setTabOrder(PopPort, LstDirectory);
    setTabOrder(LstDirectory, BtnImport);

    // The system's ports by their device paths, then those named besides.
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        PopPort->addItem(info.systemLocation());
    // Ports given in the setup replace those from App; the two lists are not joined. A name the
    // system has already listed is not added again, and the comparison is exact, so names that
    // differ only in case both appear.
    const QStringList extra = setup_.extraPorts.isEmpty() ? ExtraSerialPorts(AppInstance()) : setup_.extraPorts;
    for (const QString& name : extra)
        if (!name.isEmpty() && PopPort->findText(name) < 0)
            PopPort->addItem(name);
    // A combo box selects its first item by itself when it is filled. Undoing that makes the user
    // pick a port, and because the signal is connected only below, filling the list does not
    // enable Connect.
    PopPort->setCurrentIndex(-1);

    // The handler only ever enables the button. Going back to -1 does nothing here, so
    // disconnectInstrument() turns the button off itself.
    connect(PopPort, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            BtnConnect->setEnabled(true);
    });
    connect(BtnConnect, &QPushButton::clicked, this, &WinImportPRxxx::connectOrDisconnect);
    connect(LstDirectory, &QTreeWidget::itemSelectionChanged, this, &WinImportPRxxx::selectionChanged);
    connect(BtnImport, &QPushButton::clicked, this, &WinImportPRxxx::importSelected);
}

// This covers a window destroyed without being closed. After an ordinary close the line has
// already been let go, so disconnect() runs a second time on a device that is no longer connected.
WinImportPRxxx::~WinImportPRxxx() { device_.disconnect(); }

// With a message function in the setup no box opens. Otherwise the call returns only when the user
// has answered, and events go on being handled meanwhile. The const_cast is there because the box
// needs a non-const parent while this method is const.
void WinImportPRxxx::say(const QString& text) const
{
    if (setup_.message) {
        setup_.message(text);
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, windowTitle(), text, QMessageBox::Ok, const_cast<WinImportPRxxx*>(this));
    box.exec();
}

// Returns whether the text fitted the label. connectToInstrument() uses that to decide if a
// failure also needs a message box; for the short fixed texts the answer is not looked at.
bool WinImportPRxxx::setStatus(const QString& text, bool connected)
{
    QPalette pal = TxtConnect->palette();
    pal.setColor(QPalette::WindowText, connected ? kGreen : kRed);
    TxtConnect->setPalette(pal);
    // The font is set anew each time, before the text is fitted, so that one long message does not
    // affect how the next one is shown. The text must be in the label before FitWrappedText()
    // measures it.
    TxtConnect->setFont(Bold(QApplication::font()));
    TxtConnect->setText(text);
    const bool fits = FitWrappedText(TxtConnect, 7);
    // Seen at once: the exchange that follows holds the window up.
    TxtConnect->repaint();
    return fits;
}

// Also called at the end of an import to bring the button back. During a run the rows can still be
// selected, but the button stays off.
void WinImportPRxxx::selectionChanged()
{
    BtnImport->setEnabled(!importing_ && !LstDirectory->selectedItems().isEmpty());
}

void WinImportPRxxx::connectOrDisconnect()
{
    // The device decides what the button does, not its text. Pressing it again during an import
    // just sets the same two flags once more.
    if (device_.isConnected()) {
        if (importing_) {
            // The run ends after the record in hand; the line is let go once it has.
            stopRequested_ = true;
            disconnectAfterRun_ = true;
            return;
        }
        disconnectInstrument(QString::fromLatin1(kNotConnectedStatus));
        return;
    }
    connectToInstrument();
}

// Returns true only when all four queries have succeeded and the directory is on show. With no
// port selected it returns false without a word.
bool WinImportPRxxx::connectToInstrument()
{
    const QString port = PopPort->currentText();
    if (port.isEmpty())
        return false;
    const InstrumentWait wait(kConnectingWaitText);
    // A cancelled wait was the user's choice: the window says no more than that nothing is connected.
    // A failure too long for the lines beside the button (a port refused with its cause and what the user
    // can do about it) leaves them saying that the connection failed, and is said whole in a message.
    const auto failed = [this, &wait](const std::string& message) {
        if (wait.cancelled()) {
            setStatus(QString::fromLatin1(kNotConnectedStatus), false);
            return false;
        }
        // A failure that comes without a message gets a standard text, so that the red line is not
        // left blank.
        const QString text = QString::fromStdString(message.empty() ? kPRNoDataMessage : message);
        if (!setStatus(text, false)) {
            setStatus(QString::fromLatin1(kPRConnectFailedMessage), false);
            say(text);
        }
        return false;
    };
    // Nothing needs undoing if this fails: the button still says Connect and no query has been
    // sent.
    const SerialOutcome link = device_.connect(port);
    if (!link.ok)
        return failed(link.message);
    BtnConnect->setText(QStringLiteral("Disconnect"));
    std::vector<PRStoredFile> files;
    struct Step {
        const char* text;
        std::function<SerialOutcome()> read;
    };
    // The queries run in this order, each under its own status line and wait text. The last one
    // fills files, which lives in this function and so outlasts the lambda that refers to it.
    const Step steps[] = {{"Getting serial number...", [this] { return device_.querySerialNumber(); }},
                          {"Getting instrument name...", [this] { return device_.queryInstrumentName(); }},
                          {"Getting accessory list...", [this] { return device_.queryAccessories(); }},
                          {"Getting directory...", [this, &files] { return device_.queryDirectory(files); }}};
    for (const Step& step : steps) {
        setStatus(QString::fromLatin1(step.text), true);
        // Made anew for each step, so the wait text changes with the query and is taken down at
        // the end of the round.
        const InstrumentWait stepWait(step.text);
        if (const SerialOutcome o = step.read(); !o.ok) {
            // Nothing half-read stays on show: the line is let go and the failure said in red.
            device_.disconnect();
            BtnConnect->setText(QStringLiteral("Connect"));
            LstDirectory->clear();
            return failed(o.message);
        }
    }
    // Rows are added only after every query has succeeded, so a half-read directory does not
    // appear. importSelected() reads both columns back as the file's name and count, so their text
    // must stay just as the device gave it.
    for (const PRStoredFile& file : files) {
        auto* row = new QTreeWidgetItem(LstDirectory);
        row->setText(0, QString::fromStdString(file.name));
        row->setText(1, QString::fromStdString(file.count));
    }
    setStatus(QStringLiteral("Connected to ") + QString::fromStdString(device_.serialNumber()), true);
    return true;
}

// Callers must make sure that no import is running, since this closes the line the import reads
// from. Afterwards the window is as when it opened: no port selected and Connect disabled until
// one is picked.
void WinImportPRxxx::disconnectInstrument(const QString& status)
{
    device_.disconnect();
    setStatus(status, false);
    BtnConnect->setText(QStringLiteral("Connect"));
    BtnConnect->setEnabled(false);
    PopPort->setCurrentIndex(-1);
    LstDirectory->clear();
    BtnImport->setEnabled(false);
}

void WinImportPRxxx::importSelected()
{
    // Events are handled during a run, so this may be entered again before the first call has
    // returned; the second call leaves at once.
    if (importing_ || !device_.isConnected())
        return;
    std::vector<PRImportFile> files;
    // The files are copied out in the order of the list, not the order of clicking. Later changes
    // to the selection, or to the rows, do not affect the run.
    for (int i = 0; i < LstDirectory->topLevelItemCount(); ++i)
        if (const QTreeWidgetItem* row = LstDirectory->topLevelItem(i); row->isSelected())
            files.push_back({row->text(0).toStdString(), row->text(1).toStdString()});
    if (files.empty())
        return;
    // Set before the first hook can let events in, because the Disconnect and close handlers go by
    // it. The stop flag is cleared here, or a stop from an earlier run would end this one at its
    // start.
    importing_ = true;
    stopRequested_ = false;
    BtnImport->setEnabled(false);
    PrgImportFile->setRange(0, static_cast<int>(files.size()));
    PrgImportFile->setValue(0);
    PrgImportFile->show();

    PRImportHooks hooks;
    // By default a title is taken if a visible top-level window shows it, whatever the case:
    // "paper" clashes with an open "Paper". Hidden windows do not count.
    hooks.titleInUse = setup_.titleInUse ? setup_.titleInUse : [](const QString& title) {
        for (const QWidget* w : QApplication::topLevelWidgets()) {
            const QString shown = UnchangedTitleOf(w->windowTitle());
            if (w->isVisible() && shown.compare(title, Qt::CaseInsensitive) == 0)
                return true;
        }
        return false;
    };
    hooks.chooseType = setup_.chooseType ? setup_.chooseType : ChoosePRImportType;
    // Whatever a cancelled wait ends in was the user's own choice: nothing to report.
    hooks.message = [this](const QString& text) {
        if (!InstrumentWait::Cancelled())
            say(text);
    };
    hooks.fileStarted = [this](int number, const QString& file) {
        PrgImportFile->setValue(number);
        TxtImportFile->setText(QStringLiteral("Importing file ") + file);
        PrgImportSpectrum->setValue(0);
        PrgImportSpectrum->show();
        // The new texts and bars are drawn here, before the instrument is asked for the file. A
        // click on Disconnect or the close box may also be handled at this point and only sets
        // flags.
        QCoreApplication::processEvents();
    };
    hooks.recordStarted = [this](std::int64_t record, std::int64_t count) {
        // The range must come before the value, because a progress bar ignores a value outside its
        // range. After a file of 5 records, record 6 of a longer file would otherwise not move the
        // bar.
        PrgImportSpectrum->setRange(0, static_cast<int>(count));
        PrgImportSpectrum->setValue(static_cast<int>(record));
        TxtImportSpectrum->setText(QStringLiteral("Importing specimen %1").arg(record));
        // The window stays live between records: Disconnect and the close box end the run here.
        QCoreApplication::processEvents();
    };
    // The flag is read each time the import asks, so a stop set while events were being handled is
    // seen at the next question.
    hooks.stopRequested = [this] { return stopRequested_; };
    hooks.fileImported = [this](PRImportedCollection&& collection) {
        if (setup_.makeCollection)
            setup_.makeCollection(std::move(collection));
    };
    const App& app = AppInstance();
    // The reference specimen goes along only while App says one is defined; null stands for none.
    PRxxxMemoryImport import(device_, std::move(hooks), app.PR_RefSpecDefined ? app.PR_RefSpecimen : nullptr);
    import.setSpectrumType(spectrumType_);
    int made = 0;
    {
        // The wait covers the run alone. The message hook asks about cancelling while it is still
        // in force, and it is over before the signal is sent or the window closes below.
        const InstrumentWait wait(kReadingMemoryText);
        made = import.Run(files);
    }
    // The type comes back from the import and is handed to the next one, so a choice made during
    // this run carries over for as long as the window lives.
    spectrumType_ = import.spectrumType();

    // This has to come first: selectionChanged() would otherwise keep Import disabled, and
    // closeEvent() would put the close off once more.
    importing_ = false;
    TxtImportFile->clear();
    TxtImportSpectrum->clear();
    PrgImportFile->hide();
    PrgImportSpectrum->hide();
    selectionChanged();
    // The line is let go before importFinished is sent, so whoever hears the signal finds the
    // device already disconnected.
    if (disconnectAfterRun_) {
        disconnectAfterRun_ = false;
        disconnectInstrument(QString::fromLatin1(kNotConnectedStatus));
    }
    // Sent before the close, while the window is certain to be there for its receivers.
    emit importFinished(made);
    // Kept to the very end because the window is deleted once it has closed, so nothing that uses
    // its members may follow.
    if (closeAfterRun_) {
        closeAfterRun_ = false;
        close();
    }
}

void WinImportPRxxx::closeEvent(QCloseEvent* event)
{
    if (importing_) {
        // The run in hand ends first; the window closes when it has.
        stopRequested_ = true;
        closeAfterRun_ = true;
        // Ignoring the event keeps the window alive. Were it accepted, the window would be deleted
        // on close while the import still uses device_ and the hooks that point to this object.
        event->ignore();
        return;
    }
    disconnectInstrument(QString::fromLatin1(kNotConnectedStatus));
    QWidget::closeEvent(event);
}

// Gives the one import window, making it if there is none; showing it is left to the caller. A
// setup stored after the window was made takes effect only with the next window.
WinImportPRxxx* WinImportPRxxxInstance()
{
    static QPointer<WinImportPRxxx> window;
    if (window.isNull()) {
        window = new WinImportPRxxx(Setup());
        // A closed window is gone: the next opening lists the ports afresh and asks the type again.
        window->setAttribute(Qt::WA_DeleteOnClose);
    }
    return window.data();
}

} // namespace kv
