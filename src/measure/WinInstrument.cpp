/*
 * Shows an instrument connection in one fixed-size window and lets the user drive it. User actions
 * go to the InstrumentSession the window holds, and Refresh copies the session's state back into
 * the controls; while that copy runs, refreshing_ keeps the controls' change signals from being
 * taken for user input. WinInstrumentInstance makes the shared window on first demand from the
 * setup stored earlier, and closing the window closes the session before the window is deleted.
 * The library folder and the extra serial ports come from the setup, then the environment, then
 * the application settings.
 */
#include "measure/WinInstrument.h"

#include "collection/CollectionWidgets.h"
#include "collection/WindowPlacement.h"
#include "collection/WindowEnd.h"
#include "settings/AppSettings.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSerialPortInfo>

namespace kv {

namespace {

WinInstrumentSetup& Setup()
{
    static WinInstrumentSetup setup;
    return setup;
}

// The window deletes itself when closed. QPointer then turns null by itself, so the next request
// makes a new window instead of using a dead pointer.
QPointer<WinInstrument>& Current()
{
    static QPointer<WinInstrument> window;
    return window;
}

QFont ControlFont(int points, bool bold = false)
{
    QFont font;
    font.setPointSize(points);
    font.setBold(bold);
    return font;
}

const QColor kGreen(0, 160, 0);
const QColor kRed(224, 0, 0);

// Changes only the text colour, on a copy of the label's own palette. A tone other than Connected
// or Failed gives black, so a label that was red does not stay red once the tone is plain again.
void SetColour(QLabel* label, InstrumentSession::Tone tone)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, tone == InstrumentSession::Tone::Connected ? kGreen
                                           : tone == InstrumentSession::Tone::Failed  ? kRed
                                                                                      : QColor(Qt::black));
    label->setPalette(palette);
}

// A wrapped label starts from its own size and gets a smaller font, down to minPoints, rather than losing its
// last line.
void FitWrapped(QLabel* label, int points, int minPoints, bool bold)
{
    // Setting the full size first lets a label shrunk for a long text grow back for a short one.
    label->setFont(ControlFont(points, bold));
    FitWrappedText(label, minPoints);
}

} // namespace

// The environment variable wins over the setting. A variable that is set but empty counts as not
// set.
QString InstrumentLibraryFolder(const App& app)
{
    const QString named = qEnvironmentVariable("KV_SIM_DIR");
    return named.isEmpty() ? QString::fromStdString(app.InstrumentLibraryFolder) : named;
}

// The environment list replaces the one in the settings; the two are not merged. "COM3, ,COM7 "
// gives COM3 and COM7: the split keeps the blank middle part, and the trimmed test drops it. A
// variable holding just "," still hides the settings and gives no extra ports.
QStringList ExtraSerialPorts(const App& app)
{
    QString names = qEnvironmentVariable("KV_SERIAL_PORTS");
    if (names.isEmpty()) names = QString::fromStdString(app.InstrumentSerialPorts);
    QStringList ports;
    for (const QString& name : names.split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (!name.trimmed().isEmpty()) ports << name.trimmed();
    return ports;
}

// Read only while a window is being made, so a setup stored while one is open takes effect with
// the next window.
void SetWinInstrumentSetup(WinInstrumentSetup setup) { Setup() = std::move(setup); }

// Returns the living window, hidden or not, or makes one without a parent. It does not show it;
// that is left to the caller.
WinInstrument* WinInstrumentInstance()
{
    if (!Current()) {
        WinInstrumentSetup& s = Setup();
        App& app = s.app ? *s.app : AppInstance();
        // A folder named in the setup is also fixed for the window's life, since the follower
        // below is installed only when the setup names none. That follower refers to the App
        // object itself, so the App must outlive the window.
        const QString folder = s.libraryFolder.isEmpty() ? InstrumentLibraryFolder(app) : s.libraryFolder;
        const QStringList ports = s.extraPorts.isEmpty() ? ExtraSerialPorts(app) : s.extraPorts;
        Current() = new WinInstrument(app, folder, s.hooks, ports);
        // A folder chosen in the preferences serves the next connection, the window open or not.
        if (s.libraryFolder.isEmpty()) Current()->FollowLibraryFolder([&app] { return InstrumentLibraryFolder(app); });
    }
    return Current();
}

// The order of the last steps matters: Build creates the controls that Refresh writes to, and the
// session is opened with its ports before Refresh so that the first display already shows them.
WinInstrument::WinInstrument(App& app, QString libraryFolder, InstrumentSession::Hooks hooks, QStringList extraPorts,
                             QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint),
      app_(app), session_(app, std::move(libraryFolder), std::move(hooks))
{
    setObjectName(QStringLiteral("WinInstrument"));
    // It holds the instrument: at the end it goes after the measurement windows, so that its driver says its
    // leave, even while hidden.
    SetEndOrder(this, EndOrder::HoldsInstrument);
    setWindowTitle(QStringLiteral("Instrument Connection"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(330, 415);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(204, 204, 204));
    setPalette(palette);
    setFont(ControlFont(10));
    Build();
    QStringList ports;
    // The port list is gathered here, once per window. Extra names are compared as exact text with
    // the system locations and with the extras already added, so /dev/ttyUSB0 found by the system
    // and also named as an extra appears once.
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) ports << info.systemLocation();
    for (const QString& name : extraPorts)
        if (!name.isEmpty() && !ports.contains(name)) ports << name;
    session_.Open(ports);
    Refresh();
}

// As a member, session_ is destroyed first; the QWidget base then deletes the child controls.
WinInstrument::~WinInstrument() = default;

// Runs once, from the constructor. Signals are connected at the end, after the controls have been
// filled, so that building the window does not reach the session as user choices.
void WinInstrument::Build()
{
    const auto group = [this](const char* name, const QString& caption, QRect rect) {
        auto* g = new QGroupBox(caption, this);
        g->setObjectName(QLatin1String(name));
        g->setGeometry(rect);
        g->setFont(ControlFont(10, true));
        return g;
    };
    // Controls are placed in window coordinates, as the groups' children.
    const auto place = [](QWidget* w, QGroupBox* g, const char* name, int x, int y, int width, int height) {
        w->setObjectName(QLatin1String(name));
        w->setFont(ControlFont(10));
        // A child's geometry is relative to its parent, so the group must already have its own.
        // PopPort at 125,81 in the group at 10,60 lands at 115,21 inside it.
        w->setGeometry(x - g->x(), y - g->y(), width, height);
    };
    const auto label = [&](QGroupBox* g, const char* name, const QString& text, int x, int y, int width, int height,
                           bool right = false) {
        auto* l = new QLabel(text, g);
        place(l, g, name, x, y, width, height);
        if (right) l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };
    const auto combo = [&](QGroupBox* g, const char* name, int x, int y, int width, int height, bool editable) {
        auto* c = new QComboBox(g);
        place(c, g, name, x, y, width, height);
        c->setEditable(editable);
        // Without this, Qt's default completer could finish a typed text into a list entry, and
        // the typed text is itself the value.
        if (editable) c->setCompleter(nullptr);
        return c;
    };

    grpConnection_ = group("GrpConnection", QStringLiteral("Connection"), {10, 60, 310, 104});
    txtPort_ = label(grpConnection_, "TxtPort", QStringLiteral("Port:"), 20, 81, 90, 18, true);
    btnConnect_ = new QPushButton(QStringLiteral("Connect"), grpConnection_);
    place(btnConnect_, grpConnection_, "BtnConnect", 20, 132, 100, 20);
    // Special fonts are set after place, which gives the control the plain 10 point font.
    btnConnect_->setFont(ControlFont(11));
    popPort_ = combo(grpConnection_, "PopPort", 125, 81, 175, 18, false);
    // Two lines of status text need more than the button's height; the group's bottom edge leaves room.
    txtConnect_ = label(grpConnection_, "TxtConnect", QStringLiteral("No instrument connected"), 130, 129, 180, 33);
    txtConnect_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    txtConnect_->setFont(ControlFont(10, true));
    txtConnect_->setWordWrap(true);
    separator1_ = new QFrame(grpConnection_);
    place(separator1_, grpConnection_, "Separator1", 20, 122, 290, 4);
    separator1_->setFrameShape(QFrame::HLine);
    txtBaud_ = label(grpConnection_, "TxtBaud", QStringLiteral("Baud:"), 20, 102, 90, 18, true);
    popBaud_ = combo(grpConnection_, "PopBaud", 125, 101, 175, 18, false);
    // This list is not refilled later: Refresh only selects a row by the session's baud index, so
    // the rows must stay in the order BaudRates gives.
    popBaud_->addItems(InstrumentSession::BaudRates());

    grpInstrument_ = group("GrpInstrument", QStringLiteral("Instrument"), {10, 5, 310, 50});
    popInstrument_ = combo(grpInstrument_, "PopInstrument", 125, 26, 175, 18, false);
    staticText1_ = label(grpInstrument_, "StaticText1", QStringLiteral("Spectrometer:"), 20, 25, 90, 20, true);

    grpOptions_ = group("GrpOptions", QStringLiteral("Instrument Options"), {10, 169, 310, 152});
    // Filter, aperture, geometry and illuminant each have a label and a chooser on nearly the same
    // spot, here 125,293 and 125,292 for the geometry. Refresh decides which one is seen.
    txtGeometry_ = label(grpOptions_, "TxtGeometry", {}, 125, 293, 180, 18);
    txtIlluminant_ = label(grpOptions_, "TxtIlluminant", {}, 125, 228, 175, 18);
    txtIlluminant_->setFont(ControlFont(11));
    lblIlluminant_ = label(grpOptions_, "LbLIlluminantLabel", QStringLiteral("Illuminant:"), 20, 227, 90, 20, true);
    lblGeometry_ = label(grpOptions_, "LblGeometry", QStringLiteral("Geometry:"), 20, 292, 90, 20, true);
    popAperture_ = combo(grpOptions_, "PopAperture", 125, 270, 175, 20, false);
    lblAperture_ = label(grpOptions_, "LblAperture", QStringLiteral("Aperture:"), 20, 270, 90, 20, true);
    popFilter_ = combo(grpOptions_, "PopFilter", 125, 248, 175, 20, false);
    lblFilter_ = label(grpOptions_, "LblFilter", QStringLiteral("Filter:"), 20, 248, 90, 20, true);
    popType_ = combo(grpOptions_, "PopType", 125, 208, 175, 18, false);
    lblType_ = label(grpOptions_, "LblType", QStringLiteral("Specimen Type:"), 20, 206, 90, 20, true);
    txtAperture_ = label(grpOptions_, "TxtAperture", {}, 125, 271, 180, 18);
    cmbIlluminant_ = combo(grpOptions_, "CmbIlluminant", 125, 228, 175, 20, false);
    staticText21_ = label(grpOptions_, "StaticText21", QStringLiteral("Serial Number:"), 20, 186, 90, 20, true);
    lblSerial_ = label(grpOptions_, "LblInstrSerNum", {}, 125, 186, 175, 20);
    txtFilter_ = label(grpOptions_, "TxtFilter", {}, 125, 250, 180, 18);
    cmbGeometry_ = combo(grpOptions_, "CmbGeometry", 125, 292, 175, 20, true);

    grpCalibration_ = group("GrpCalibration", QStringLiteral("Calibration"), {10, 325, 310, 80});
    txtCalibrate_ = label(grpCalibration_, "TxtCalibrate", {}, 130, 345, 180, 56);
    txtCalibrate_->setWordWrap(true);
    txtCalibrate_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    btnCalibrate_ = new QPushButton(QStringLiteral("Calibrate"), grpCalibration_);
    place(btnCalibrate_, grpCalibration_, "BtnCalibrate", 20, 348, 100, 20);
    btnCalibrate_->setFont(ControlFont(11));
    // Two lines under the button: "Expires in N min." does not fit one line of the button's width.
    txtCalExpire_ = label(grpCalibration_, "TxtCalExpire", {}, 20, 370, 110, 32);
    txtCalExpire_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    txtCalExpire_->setWordWrap(true);

    // Tab order within the window follows the groups from top to bottom.
    setTabOrder(popInstrument_, popPort_);
    // Each call puts its second control right after its first, so the pairs must be made in chain
    // order.
    setTabOrder(popPort_, popBaud_);
    setTabOrder(popBaud_, btnConnect_);
    setTabOrder(btnConnect_, popType_);
    setTabOrder(popType_, cmbIlluminant_);
    setTabOrder(cmbIlluminant_, popFilter_);
    setTabOrder(popFilter_, popAperture_);
    setTabOrder(popAperture_, cmbGeometry_);
    setTabOrder(cmbGeometry_, btnCalibrate_);

    // Connects a chooser to the session method that takes the chosen row. The signal also fires
    // when Refresh clears or selects rows; without the refreshing_ test those changes would go to
    // the session as choices and call Refresh again from within itself.
    const auto forward = [this](QComboBox* c, void (InstrumentSession::*handler)(int)) {
        connect(c, &QComboBox::currentIndexChanged, this, [this, handler](int row) {
            if (refreshing_) return;
            (session_.*handler)(row);
            Refresh();
        });
    };
    forward(popInstrument_, &InstrumentSession::ChooseInstrument);
    forward(popPort_, &InstrumentSession::ChoosePort);
    forward(popBaud_, &InstrumentSession::ChooseBaud);
    forward(popType_, &InstrumentSession::ChooseType);
    forward(popFilter_, &InstrumentSession::ChooseFilter);
    forward(popAperture_, &InstrumentSession::ChooseAperture);
    forward(cmbIlluminant_, &InstrumentSession::ChooseCondition);
    // The text signal covers both picking a row and typing. No Refresh follows, so nothing is
    // written back into the field while the user is typing.
    connect(cmbGeometry_, &QComboBox::currentTextChanged, this, [this](const QString& text) {
        if (refreshing_) return;
        session_.SetGeometry(text);
    });
    connect(btnConnect_, &QPushButton::clicked, this, [this] {
        session_.PressConnect();
        Refresh();
    });
    connect(btnCalibrate_, &QPushButton::clicked, this, [this] {
        btnCalibrate_->setEnabled(false);
        txtCalibrate_->setText(QStringLiteral("Calibrating..."));
        // setText only schedules painting, which would have to wait for the event loop; repaint
        // shows the message before the calibration starts. Refresh then replaces both the message
        // and the button state with the session's.
        txtCalibrate_->repaint();
        session_.PressCalibrate();
        Refresh();
    });
}

// Rebuilds the rows only when they differ from those shown. The row is selected last because
// clearing and filling move the selection: a freshly filled list stands on row 0 even if the
// session's choice is 2. A chosen of -1 selects nothing.
void WinInstrument::FillCombo(QComboBox* combo, const QStringList& items, int chosen)
{
    QStringList now;
    for (int i = 0; i < combo->count(); ++i) now << combo->itemText(i);
    if (now != items) {
        combo->clear();
        combo->addItems(items);
    }
    combo->setCurrentIndex(chosen);
}

// An option with a single value has nothing to choose, so its chooser is emptied and the label
// carries the value.
void WinInstrument::ShowOption(QComboBox* chooser, QLabel* label, const InstrumentSession::OptionList& list)
{
    FillCombo(chooser, list.single ? QStringList{} : list.items, list.single ? -1 : list.chosen);
    label->setText(list.label);
    chooser->setVisible(list.chooserShown());
    label->setVisible(list.shown && list.single);
}

// Must run after a change in the session for the window to show it. Do not leave between setting
// and clearing refreshing_: the choosers would ignore the user from then on.
void WinInstrument::Refresh()
{
    refreshing_ = true;
    const InstrumentSession& s = session_;
    QStringList rows;
    for (const InstrumentSession::Row& row : s.rows) rows << row.text;
    FillCombo(popInstrument_, rows, s.instrument);
    popInstrument_->setEnabled(s.instrumentEnabled);

    grpConnection_->setVisible(s.connectionShown);
    FillCombo(popPort_, s.ports, s.port);
    txtPort_->setVisible(s.portShown);
    popPort_->setVisible(s.portShown);
    txtBaud_->setVisible(s.baudShown);
    popBaud_->setVisible(s.baudShown);
    popBaud_->setCurrentIndex(s.baud);
    btnConnect_->setText(s.connectCaption);
    btnConnect_->setVisible(s.connectShown);
    btnConnect_->setEnabled(s.connectEnabled);
    txtConnect_->setText(s.connectText);
    SetColour(txtConnect_, s.connectTone);

    grpOptions_->setVisible(s.optionsShown);
    lblSerial_->setText(s.serialNumber);
    FillCombo(popType_, s.types, s.type);
    popType_->setEnabled(s.typeEnabled);
    ShowOption(popFilter_, txtFilter_, s.filter);
    ShowOption(popAperture_, txtAperture_, s.aperture);
    // The geometry chooser is a combo box the user may type into; its text, chosen or typed, is the geometry.
    ShowOption(cmbGeometry_, txtGeometry_, s.geometry);
    // A typed geometry need not match a row, so selecting a row cannot restore it and the text is
    // written separately. Equal text is left alone, because setting it again would move the
    // cursor.
    if (s.geometry.chooserShown() && cmbGeometry_->currentText() != s.geometry.current())
        cmbGeometry_->setEditText(s.geometry.current());
    // Has to come before the visibility lines below, which override what ShowOption decides for
    // these two controls.
    ShowOption(cmbIlluminant_, txtIlluminant_, s.condition);
    // The condition label also carries the illuminant of instruments without a condition list.
    txtIlluminant_->setVisible(s.illuminantCaptionShown && (s.condition.single || !s.condition.shown ||
                                                            s.condition.items.isEmpty()));
    // The exact opposite of the label's test, so while the illuminant caption is shown one of the
    // two is visible, and otherwise neither. Three conditions to choose from show the chooser; a
    // single one, or an empty list, shows the label.
    cmbIlluminant_->setVisible(s.illuminantCaptionShown && s.condition.shown && !s.condition.single &&
                               !s.condition.items.isEmpty());
    lblIlluminant_->setVisible(s.illuminantCaptionShown);
    popFilter_->setEnabled(true);
    popAperture_->setEnabled(true);
    cmbIlluminant_->setEnabled(true);

    grpCalibration_->setVisible(s.calibrationShown);
    btnCalibrate_->setText(s.calibrateCaption);
    btnCalibrate_->setEnabled(s.calibrateEnabled);
    txtCalibrate_->setText(s.calibrateText);
    // Fitted after the text is set, since the size depends on it. Any tone but Plain is bold,
    // which takes more room.
    FitWrapped(txtCalibrate_, 10, 8, s.calibrateTone != InstrumentSession::Tone::Plain);
    SetColour(txtCalibrate_, s.calibrateTone);
    txtCalExpire_->setText(s.expiryText);
    FitWrapped(txtCalExpire_, 10, 8, false);
    // The frame is fixed: a caption longer than its place gets a smaller font rather than being cut.
    btnCalibrate_->setFont(ControlFont(11));
    // Starting from 11 points each time lets a short caption regain its size after a long one was
    // shrunk.
    btnConnect_->setFont(ControlFont(11));
    FitCaptions(this, 9);
    refreshing_ = false;
}

// The function is called whenever the window is shown or activated, so whatever it refers to must
// live as long as the window. An empty function turns following off.
void WinInstrument::FollowLibraryFolder(std::function<QString()> folder) { libraryFolder_ = std::move(folder); }

bool WinInstrument::event(QEvent* event)
{
    // The user comes back to this window after choosing a folder in the preferences.
    if (libraryFolder_ && (event->type() == QEvent::Show || event->type() == QEvent::WindowActivate)) {
        const QString folder = libraryFolder_();
        // Comparing first keeps an ordinary activation from touching the session or redrawing the
        // controls.
        if (folder != session_.libraryFolder()) {
            session_.SetLibraryFolder(folder);
            Refresh();
        }
    }
    // Passed on in every case: QWidget::event is what calls closeEvent, moveEvent and the other
    // handlers.
    return QWidget::event(event);
}

// Closes the session while the window and its controls still exist; the deletion follows once the
// close is accepted. Merely hiding the window does not come through here, so the session stays
// open.
void WinInstrument::closeEvent(QCloseEvent* event)
{
    session_.Close();
    QWidget::closeEvent(event);
}

// Stores the frame's position in the application settings as the window moves. When there is no
// place to remember, the last stored one is kept.
void WinInstrument::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    if (const std::optional<QPoint> place = FramePlaceToRemember(this)) {
        app_.WInstrumentLeft = place->x();
        app_.WInstrumentTop = place->y();
    }
}

} // namespace kv
