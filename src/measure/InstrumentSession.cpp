/*
 * Keeps the state behind an instrument window and moves it from listing instruments, through
 * connecting one, to choosing its measurement type and options. Open fills the rows,
 * ChooseInstrument puts the chosen name into App, and later steps decide by that name which driver
 * to call. i1, MYIRO-1 and eXact instruments connect as soon as they are chosen, while the rest
 * wait for PressConnect. A connection passes through ShowConnected before a type is chosen,
 * because ChooseType does nothing until the options are shown. The button caption doubles as the
 * connection state, and Disconnect, Close and a change of library folder all close measurement
 * windows or devices before drivers are let go.
 */
#include "measure/InstrumentSession.h"

#include "base/TickClock.h"

#include "instruments/Myiro.h"
#include "measure/InstrumentTables.h"
#include "settings/AppSettings.h"

namespace kv {

namespace {

// The match is exact and case-sensitive, so it relies on App holding the canonical spelling that
// ChooseInstrument stores.
bool IsI1Pro3(const QString& name)
{
    return name == QLatin1String("i1Pro3(LA)") || name == QLatin1String("i1Pro3(SA)");
}

} // namespace

// The order matters because the session's baud is an index into this list: its starting value 8
// lands on 9600, counting 300 as 0. Inserting a rate before 9600 would shift that default.
const QStringList& InstrumentSession::BaudRates()
{
    static const QStringList rates{QStringLiteral("300"),   QStringLiteral("600"),   QStringLiteral("1200"),
                                   QStringLiteral("1800"),  QStringLiteral("2400"),  QStringLiteral("3600"),
                                   QStringLiteral("4800"),  QStringLiteral("7200"),  QStringLiteral("9600"),
                                   QStringLiteral("14400"), QStringLiteral("19200"), QStringLiteral("28800"),
                                   QStringLiteral("38400"), QStringLiteral("57600"), QStringLiteral("115200"),
                                   QStringLiteral("230400")};
    return rates;
}

// nextFolder_ copies folder_ and not the parameter, which has been moved from by then. This
// depends on folder_ being declared before nextFolder_ in the class, since members are initialised
// in declaration order.
InstrumentSession::InstrumentSession(App& app, QString libraryFolder, Hooks hooks)
    : app_(app), folder_(std::move(libraryFolder)), nextFolder_(folder_), hooks_(std::move(hooks))
{
    // A caller may pass Hooks with an empty factory, and the serial drivers are built from it
    // without a further check, so it is filled in here. The other hooks may stay empty and are
    // tested where they are called.
    if (!hooks_.serialLink) hooks_.serialLink = MakeQtSerialLink;
}

// Close uses App and can call the closeWindow hook, so App and whatever the hooks capture must
// outlive the session.
InstrumentSession::~InstrumentSession() { Close(); }

void InstrumentSession::Say(const QString& text)
{
    // What a cancelled wait ends in was the user's own choice: nothing to report.
    if (InstrumentWait::Cancelled()) return;
    if (hooks_.message) hooks_.message(text);
}

void InstrumentSession::Beep()
{
    if (hooks_.beep) hooks_.beep();
}

// Comparisons of instrument family go through this key because App's name can change on
// connection: a Photo Research instrument replaces it with the name it reports.
QString InstrumentSession::Key() const { return InstrumentKey(QString::fromStdString(app_.InstrumentName)); }

// An index outside the list, including the -1 of no choice, gives an empty string, which
// PressConnect takes as no port selected.
QString InstrumentSession::PortName() const { return port >= 0 && port < ports.size() ? ports[port] : QString(); }

// ---- Opening and closing ----

void InstrumentSession::Discover(I1Library& lib, Row::Family family)
{
    // The family picks one of two parallel sets of App fields. Handles and revisions share an
    // index, and the count says how many entries are in use.
    const bool pro3 = family == Row::Family::I1Pro3;
    auto& list = pro3 ? app_.i1Pro3DeviceList : app_.i1DeviceList;
    auto& revs = pro3 ? app_.i1Pro3DeviceRev : app_.i1DeviceRev;
    auto& count = pro3 ? app_.ni1Pro3Devices : app_.ni1Devices;
    list.fill(nullptr);
    revs.fill({});
    count = 0;
    // A missing library only leaves its own family out of the list.
    for (const I1DeviceEntry& device : DiscoverI1Devices(lib)) {
        // Devices beyond the fixed capacity are left out of the rows as well as the arrays, so a
        // device that can be chosen is also one that CloseI1Devices will reach.
        if (count >= static_cast<std::int64_t>(kMaxInstrumentDevices)) break;
        list[static_cast<std::size_t>(count)] = device.handle;
        revs[static_cast<std::size_t>(count)] = device.revision.toStdString();
        ++count;
        // The text starts with the type followed by a space, and both ChooseInstrument and
        // ChooseI1 cut it at the first space to get the name back. Changing this layout would
        // break that.
        rows.push_back({device.type + QLatin1Char(' ') + device.serialNumber, family, device.handle, device.revision});
    }
}

void InstrumentSession::Open(const QStringList& portNames)
{
    // Rows are rebuilt from nothing, and replacing the two libraries destroys the earlier objects.
    // Relist therefore closes the devices first. It also passes the session's own ports as the
    // argument, so that list must not be cleared before it is assigned below.
    rows.clear();
    i1_ = std::make_unique<I1Library>(I1Library::Model::I1Pro, folder_);
    i1Pro3_ = std::make_unique<I1Library>(I1Library::Model::I1Pro3, folder_);
    Discover(*i1_, Row::Family::I1Pro);
    Discover(*i1Pro3_, Row::Family::I1Pro3);
    // These rows are added whether or not such an instrument is attached, with no device handle;
    // finding out is left to the connection attempt. They follow the i1 rows, so their positions
    // depend on how many i1 devices were found.
    for (const QString& name : CommaList(QStringLiteral("MYIRO-1,eXact,FD-7,Spectrolino,ColorEye XTH,Photo Research")))
        rows.push_back({name, Row::Family::Named, nullptr, {}});
    instrument = -1;
    ports = portNames;
    port = -1;
}

void InstrumentSession::CloseI1Devices()
{
    // Closing needs the library that found the device, so this has to run before i1_ and i1Pro3_
    // are reset or replaced. The counts go to zero at the end, which makes a second call close
    // nothing.
    if (i1_)
        for (std::int64_t i = 0; i < app_.ni1Devices; ++i) i1_->CloseDevice(app_.i1DeviceList[static_cast<std::size_t>(i)]);
    if (i1Pro3_)
        for (std::int64_t i = 0; i < app_.ni1Pro3Devices; ++i)
            i1Pro3_->CloseDevice(app_.i1Pro3DeviceList[static_cast<std::size_t>(i)]);
    app_.ni1Devices = app_.ni1Pro3Devices = 0;
}

void InstrumentSession::SetLibraryFolder(const QString& folder)
{
    // The wish is recorded even while connected. If folder A is in use and B is set, disconnecting
    // relists from B; setting A again before that makes both folders equal and cancels the change.
    nextFolder_ = folder;
    if (folder == folder_ || connectCaption == QLatin1String("Disconnect")) return;
    folder_ = folder;
    Relist();
}

// The i1 devices are found through their library, so the list is made again from the folder in force; an
// instrument chosen but not connected (a library that was missing) stays chosen, to be connected from it.
void InstrumentSession::Relist()
{
    // Only a named row is remembered, by its text. An i1 row holds a handle found through the
    // library about to be replaced, so it cannot be carried over to the new list.
    const bool named = instrument >= 0 && instrument < static_cast<int>(rows.size()) &&
                       rows[static_cast<std::size_t>(instrument)].family == Row::Family::Named;
    const QString chosen = named ? rows[static_cast<std::size_t>(instrument)].text : QString();
    const int chosenPort = port;
    CloseI1Devices();
    Open(ports);
    // Open has just set the port to -1. The list of ports is the same one, so the old index still
    // names the same port.
    port = chosenPort;
    for (std::size_t i = 0; i < rows.size() && !chosen.isEmpty(); ++i)
        if (rows[i].text == chosen) instrument = static_cast<int>(i);
}

void InstrumentSession::Close()
{
    // The name is set as soon as an instrument is chosen, so windows are closed for a chosen
    // instrument too, not just when App says one is connected. This comes first, while the drivers
    // the windows read from still exist.
    if (app_.InstrumentConnected || !app_.InstrumentName.empty()) CloseMeasurementWindows();
    CloseI1Devices();
    if (xth_) xth_->disconnect();
    if (pr_) pr_->disconnect();
    if (spectrolino_) spectrolino_->disconnect();
    // The driver object can exist without a device after a failed connection, so both are checked.
    if (fd7_ && fd7_->device()) fd7_->Disconnect();
    if (app_.currentInstrument) app_.currentInstrument->Disconnect();
    app_.currentInstrument.reset();
    app_.InstrumentConnected = false;
    app_.MeasSpecSelected = app_.MeasChartSelected = false;
    // The devices are closed: no calibration of theirs counts any more.
    calibrationSuccessful = false;
    expireMinutes = 0;
    expiryText.clear();
    // The libraries go last because CloseI1Devices above still calls into them.
    i1_.reset();
    i1Pro3_.reset();
}

// ---- Fillers ----

void InstrumentSession::Fill(OptionList& list, const QString& commaList, bool keepWhenEmpty)
{
    // Three outcomes: an empty list hides the row, one item such as "45/0" becomes a fixed label,
    // and several such as "None,D65,UV-Cut,Polarizer" become a chooser set on row 0. The enabled
    // flag is not touched, so callers may set it before or after. App is not told of the new
    // choice either; callers run the matching Choose method for that.
    const QStringList items = CommaList(commaList);
    // It must be a null string and not just an empty one: current() tests isNull, so an empty
    // typed text would hide the chosen row.
    list.typed = QString();
    if (items.isEmpty()) {
        // Nothing to choose: the row is hidden rather than left as an empty chooser. The condition row keeps
        // its rows and label, which stand for the illuminant of instruments without conditions.
        list.shown = false;
        if (keepWhenEmpty) return;
        list.single = false;
        list.items.clear();
        list.chosen = -1;
        list.label.clear();
        return;
    }
    list.shown = true;
    // The items and the chosen row of an earlier fill stay as they were. They do not show, because
    // current() returns the label whenever single is set.
    if (items.size() == 1) {
        list.single = true;
        list.label = items.front();
        return;
    }
    list.single = false;
    list.items = items;
    list.chosen = 0;
}

void InstrumentSession::SetTypes(const QString& commaList)
{
    // Dropping the chosen type makes TypeText empty, so the next ChooseType counts as a change and
    // closes the windows of other types.
    types = CommaList(commaList);
    type = -1;
}

void InstrumentSession::ClearOptions()
{
    // With optionsShown false, ChooseType returns at once until ShowConnected sets it again.
    // Connection steps must therefore call ShowConnected before choosing a type.
    types.clear();
    type = -1;
    typeEnabled = false;
    serialNumber.clear();
    filter = geometry = aperture = condition = OptionList{};
    // The illuminant row as the window is made; a type without it hides it again.
    illuminantCaptionShown = true;
    optionsShown = false;
    calibrationShown = false;
    calibrateEnabled = false;
    calibrateCaption = QStringLiteral("Calibrate");
    calibrateText.clear();
}

void InstrumentSession::ShowConnected(const QString& text)
{
    // App's serial number must be stored before this call, since it is copied from there. The
    // caption set below is what PressConnect and SetLibraryFolder read as being connected.
    connectText = text;
    connectTone = Tone::Connected;
    serialNumber = QString::fromStdString(app_.InstrumentSerialNumber);
    instrumentEnabled = false;
    typeEnabled = true;
    optionsShown = true;
    connectCaption = QStringLiteral("Disconnect");
    connectEnabled = connectShown = true;
}

void InstrumentSession::Fail(const QString& text, bool beep)
{
    // The caption is left alone. During a connection attempt it reads Connect, so pressing the
    // button again makes a new attempt and not a disconnection.
    if (!text.isEmpty()) Say(text);
    if (beep) Beep();
    // The choice stays open and nothing of an earlier connection shows.
    instrumentEnabled = true;
    ClearOptions();
}

// ---- Choosing an instrument ----

void InstrumentSession::ChooseInstrument(int row)
{
    // The wait lasts until the function returns, so it covers the instruments that connect
    // directly from here.
    const InstrumentWait wait(kConnectingWaitText);
    // A driver object belongs to the instrument it was made for: another choice ends it.
    if (app_.currentInstrument) {
        app_.currentInstrument->Disconnect();
        app_.currentInstrument.reset();
    }
    instrument = row;
    const QString text = row >= 0 && row < static_cast<int>(rows.size()) ? rows[static_cast<std::size_t>(row)].text
                                                                           : QString();
    // The first word is the name: "i1Pro 1234" gives "i1Pro". Two names contain a space
    // themselves, so "ColorEye" and "Photo" are completed again below before the name is looked
    // up.
    QString name = text.section(QLatin1Char(' '), 0, 0);
    if (name.compare(QLatin1String("ColorEye"), Qt::CaseInsensitive) == 0) name = QStringLiteral("ColorEye XTH");
    else if (name.compare(QLatin1String("Photo"), Qt::CaseInsensitive) == 0) name = QStringLiteral("Photo Research");
    // Stored in the program's own spelling, so every table and window that compares it finds it.
    name = CanonicalInstrumentName(name);
    app_.InstrumentName = name.toStdString();
    // The reset has to come before the branches below, because a direct connection fills the
    // options and changes the caption to Disconnect; done afterwards it would wipe out that
    // result.
    ClearOptions();
    connectCaption = QStringLiteral("Connect");
    // What an earlier choice said (a failed connection among it) is not about this instrument.
    connectText = QStringLiteral("No instrument connected");
    connectTone = Tone::Failed;

    // Rows found through a library are told apart by family and not by name, since they carry the
    // handle to connect to. The first three branches connect at once; the rest only set up the
    // connection row for PressConnect.
    if (row >= 0 && row < static_cast<int>(rows.size()) && rows[static_cast<std::size_t>(row)].family != Row::Family::Named)
        ChooseI1(rows[static_cast<std::size_t>(row)]);
    else if (name == QLatin1String("MYIRO-1")) ChooseMyiro();
    else if (name == QLatin1String("eXact")) ChooseExact();
    else if (name == QLatin1String("FD-7")) {
        portShown = baudShown = false;
        connectEnabled = connectShown = true;
    } else if (name == QLatin1String("ColorEye XTH")) {
        // The button is enabled even with no port chosen, as PressConnect refuses to go on without
        // one.
        portShown = true;
        baudShown = false;
        connectEnabled = connectShown = true;
        app_.SpectrumType = 3;
    } else if (name == QLatin1String("Photo Research")) {
        portShown = true;
        baudShown = false;
        // A port still chosen from an earlier try can be connected at once: choosing it again would change
        // nothing, so the button must not wait for that.
        connectEnabled = port >= 0;
        // A button already on screen stays there, disabled, until ChoosePort enables it. One that
        // was hidden appears only when it can be used.
        connectShown = connectShown || connectEnabled;
    } else if (name == QLatin1String("Spectrolino")) {
        portShown = baudShown = true;
        connectEnabled = port >= 0;
        connectShown = connectShown || connectEnabled;
    }
    connectionShown = true;
}

void InstrumentSession::ChooseI1(const Row& row)
{
    // The row is a reference into rows, so nothing called from here may rebuild that list.
    const bool pro3 = row.family == Row::Family::I1Pro3;
    I1Library& lib = pro3 ? *i1Pro3_ : *i1_;
    portShown = baudShown = false;
    if (pro3) {
        // The handle is kept in App because later steps read it from there: ApplyTypeLists to ask
        // for device options and Disconnect to close the device.
        app_.i1Pro3Device = row.handle;
    } else {
        app_.i1Device = row.handle;
        app_.i1Revision = row.revision.toStdString();
    }
    // A disconnect closed the device; opening it again is harmless when it is open.
    lib.OpenDevice(row.handle);
    // Only the handle and type are filled in; the serial number and the measurement modes come
    // back from the connection.
    I1DeviceEntry entry;
    entry.handle = row.handle;
    entry.type = row.text.section(QLatin1Char(' '), 0, 0);
    QString serial, modes;
    const InstrumentResult r = ConnectI1Device(lib, entry, serial, modes);
    if (!r.ok) {
        Fail(r.message, true);
        return;
    }
    app_.InstrumentSerialNumber = serial.toStdString();
    // An i1Pro offers five types when its modes mention Ambient and three when they don't, losing
    // Emissive-Light and Emissive-Flash. The i1Pro3 list is fixed and does not depend on the
    // modes.
    if (pro3) SetTypes(QStringLiteral("Emissive-Monitor,Emissive-Light,Reflective,Transmissive"));
    else
        SetTypes(modes.contains(QLatin1String("Ambient"))
                     ? QStringLiteral("Emissive-Monitor,Emissive-Light,Emissive-Flash,Reflective,Transmissive")
                     : QStringLiteral("Emissive-Monitor,Reflective,Transmissive"));
    ShowConnected(r.message);
}

void InstrumentSession::ChooseMyiro()
{
    portShown = baudShown = false;
    auto myiro = std::make_shared<Myiro>(folder_);
    // The object goes into App before it has connected, so the failure path below has to take it
    // out again. ChooseType uses whatever object it finds there in preference to the option
    // tables.
    app_.currentInstrument = myiro;
    connectTone = Tone::Plain;
    connectText = QStringLiteral("Connecting to ") + myiro->Name;
    const InstrumentResult r = myiro->Connect();
    if (!r.ok) {
        connectText = QStringLiteral("Failed to connect to ") + myiro->Name;
        // Without its library no MYIRO-1 can ever be found: the user is told which and where, as for the
        // other families.
        if (r.missingLibrary) Say(r.message);
        Beep();
        instrumentEnabled = true;
        // An object that never connected must not stand for the instrument in App.
        app_.currentInstrument.reset();
        return;
    }
    app_.InstrumentSerialNumber = myiro->SerialNumber.toStdString();
    SetTypes(myiro->AvailableMeasureModesString());
    ShowConnected(QStringLiteral("Connected to ") + myiro->Name + QStringLiteral(" SN ") + myiro->SerialNumber);
}

void InstrumentSession::ChooseExact()
{
    portShown = baudShown = false;
    connectEnabled = true;
    // A new library object is made for each attempt, so a folder changed since the last one takes
    // effect.
    exact_ = std::make_unique<ExactLibrary>(folder_);
    const ExactConnection c = ConnectExact(*exact_);
    if (!c.result.ok) {
        Fail(c.result.missingLibrary ? c.result.message : QStringLiteral("Unable to connect to the eXact"), true);
        return;
    }
    app_.InstrumentSerialNumber = c.serialNumber.toStdString();
    ShowConnected(QStringLiteral("Connected to eXact SN ") + c.serialNumber);
    // The eXact may stay chosen while connected.
    instrumentEnabled = true;
    // These steps depend on their order. ShowConnected must come first because ChooseType returns
    // without it, and the type list must exist before row 0 is chosen. Typing is disabled
    // afterwards because ShowConnected enables it, and there is just one type to choose.
    SetTypes(QStringLiteral("Reflective"));
    ChooseType(0);
    typeEnabled = false;
    Fill(filter, QStringLiteral("None"));
    Fill(geometry, QStringLiteral("45/0"));
    // The apertures come from the connection itself. These fills follow ChooseType so that they
    // replace whatever its table lookup put in the rows.
    Fill(aperture, c.apertures);
    Fill(condition, ExactConditions(), true);
    if (condition.chosen >= 0) ChooseCondition(condition.chosen);
    calibrationShown = true;
    calibrateCaption = QStringLiteral("Calibrate");
    calibrateEnabled = WindowReady();
}

void InstrumentSession::ChoosePort(int row)
{
    // The index is stored unchecked; PortName does the range check when the port is used.
    port = row;
    connectEnabled = connectShown = true;
}

void InstrumentSession::ChooseBaud(int row)
{
    baud = row;
    connectEnabled = connectShown = true;
}

// ---- Connect and Disconnect ----

void InstrumentSession::PressConnect()
{
    const InstrumentWait wait(kConnectingWaitText);
    // This applies only to instruments whose port chooser is on screen; an FD-7, for example, goes
    // straight on.
    if (portShown && PortName().isEmpty()) {
        Say(QStringLiteral("A port must be selected before connecting to the instrument."));
        return;
    }
    if (connectCaption == QLatin1String("Connect")) Connect();
    else Disconnect();
}

void InstrumentSession::Connect()
{
    const QString name = QString::fromStdString(app_.InstrumentName);
    if (name == QLatin1String("FD-7")) {
        fd7_ = std::make_unique<FD7>(folder_);
        const InstrumentResult r = fd7_->Connect();
        if (!r.ok) {
            Fail(r.message, true);
            return;
        }
        app_.InstrumentSerialNumber = fd7_->serialNumber.toStdString();
        ShowConnected(QStringLiteral("Connected to FD-7 SN ") + fd7_->serialNumber);
        SetTypes(QStringLiteral("Emissive-Light,Reflective"));
    } else if (name == QLatin1String("ColorEye XTH")) {
        xth_ = std::make_unique<XTH>(hooks_.serialLink);
        std::string serial;
        const SerialOutcome r = xth_->connect(PortName(), serial);
        // An answer without a serial number counts as a failure too. The driver then has no error
        // text of its own, so a fixed message is shown in its place.
        if (!r.ok || serial.empty()) {
            Fail(r.ok ? QString::fromLatin1(kXTHConnectFailedMessage) : QString::fromStdString(r.message), true);
            return;
        }
        app_.InstrumentSerialNumber = serial;
        ShowConnected(QStringLiteral("Connected to ColorEye SN ") + QString::fromStdString(serial));
        SetTypes(QStringLiteral("Reflective"));
        ChooseType(0);
    } else if (name == QLatin1String("Spectrolino")) {
        spectrolino_ = std::make_unique<Spectrolino>(hooks_.serialLink);
        if (const SerialOutcome r = spectrolino_->connect(PortName()); !r.ok) {
            Fail(QString::fromStdString(r.message), true);
            return;
        }
        app_.InstrumentSerialNumber = spectrolino_->checkDeviceName();
        ShowConnected(QStringLiteral("Connected to Spectrolino SN ") +
                      QString::fromStdString(app_.InstrumentSerialNumber));
        SetTypes(QStringLiteral("Emissive-Monitor,Reflective,Transmissive"));
        Fill(filter, QStringLiteral("None,D65,UV-Cut,Polarizer"));
        filter.enabled = true;
        if (filter.chosen >= 0) ChooseFilter(filter.chosen);
        Fill(geometry, QStringLiteral("45/0"));
        Fill(aperture, QStringLiteral("4 mm"));
        // Written after ChooseFilter, which may set the same label from the filter, so "A" is what
        // stands until a later choice changes it.
        condition.label = QStringLiteral("A");
    } else if (name == QLatin1String("Photo Research")) {
        pr_ = std::make_unique<PRxxx>(hooks_.serialLink);
        if (const SerialOutcome r = pr_->connect(PortName()); !r.ok) {
            Fail(QString::fromStdString(r.message), true);
            return;
        }
        // Each answer shapes what the window offers (the lens and apertures among them): an instrument
        // that leaves one out is not connected, and is told so now rather than at the first reading.
        for (SerialOutcome (PRxxx::*query)() : {&PRxxx::queryInstrumentName, &PRxxx::querySerialNumber,
                                                &PRxxx::queryAccessories, &PRxxx::queryCurrentSetup}) {
            // The queries run in the order listed and stop at the first failure. The raw pointer
            // is needed because unique_ptr has no operator for calling through a member pointer.
            const SerialOutcome r = (pr_.get()->*query)();
            if (!r.ok) {
                pr_->disconnect();
                Fail(QString::fromLatin1(kPRConnectFailedMessage) + QLatin1Char(' ') +
                         QString::fromStdString(r.message),
                     true);
                return;
            }
        }
        // From here on App holds the instrument's own name and no longer the listed one, so code
        // that looks for this family must compare Key or InstrumentKey.
        app_.InstrumentName = pr_->instrumentName();
        app_.InstrumentSerialNumber = pr_->serialNumber();
        ShowConnected(QStringLiteral("Connected to ") + QString::fromStdString(pr_->instrumentName()));
        // A setup beginning with "CR" offers a single type, which is chosen at once. Otherwise
        // three types are offered and none is chosen until the user does so.
        if (QString::fromStdString(pr_->currentSetup()).startsWith(QLatin1String("CR"))) {
            SetTypes(QStringLiteral("Emissive-Light"));
            Fill(geometry, QStringLiteral("0/d"));
            aperture.enabled = true;
            ChooseType(0);
        } else {
            SetTypes(QStringLiteral("Emissive-Monitor,Reflective,Transmissive"));
            Fill(condition, QStringLiteral("M0,M1,M2,M3"), true);
            Fill(aperture, QString::fromStdString(pr_->apertureList()));
            aperture.enabled = true;
        }
    }
}

void InstrumentSession::CloseMeasurementWindows()
{
    if (!hooks_.closeWindow) return;
    // Every one, not only the current type's: a window of another type may still hold a reader over the
    // drivers about to go (an instrument object's transmissive set-up keeps its reflective spectrum type).
    for (const QString& name : AllMeasurementWindows())
        hooks_.closeWindow(name);
}

void InstrumentSession::CloseOtherTypesWindows(const MeasurementTypeRow* kept)
{
    if (!hooks_.closeWindow) return;
    // A window of another type would go on reading in whatever mode the new type's calibration sets, and
    // file what it reads under its own type.
    for (const QString& name : AllMeasurementWindows()) {
        // The kept type may lack a spot or a chart window, hence the null checks on the names.
        // With no kept type, every listed window is closed.
        const bool own = kept && ((kept->spot.name && name == QLatin1String(kept->spot.name)) ||
                                  (kept->chart.name && name == QLatin1String(kept->chart.name)));
        if (!own) hooks_.closeWindow(name);
    }
}

void InstrumentSession::Disconnect()
{
    // Windows first, then the driver, then the state. ResetToNoInstrument clears the name in App,
    // which the branches below need to pick the driver.
    CloseMeasurementWindows();
    const QString name = QString::fromStdString(app_.InstrumentName);
    if (name == QLatin1String("i1Pro")) {
        if (i1_) i1_->CloseDevice(app_.i1Device);
    } else if (IsI1Pro3(name)) {
        if (i1Pro3_) i1Pro3_->CloseDevice(app_.i1Pro3Device);
    } else if (name == QLatin1String("eXact")) {
        if (exact_) exact_->Disconnect();
    } else if (name == QLatin1String("FD-7")) {
        if (fd7_) fd7_->Disconnect();
    } else if (name == QLatin1String("ColorEye XTH")) {
        if (xth_) xth_->disconnect();
    } else if (InstrumentKey(name) == QLatin1String("Photo Research")) {
        if (pr_) pr_->disconnect();
    } else if (name == QLatin1String("Spectrolino")) {
        if (spectrolino_) spectrolino_->disconnect();
    }
    // Instruments driven through an object, such as the MYIRO-1, match none of the branches above
    // and are disconnected here.
    if (app_.currentInstrument) app_.currentInstrument->Disconnect();
    ResetToNoInstrument();
}

void InstrumentSession::ResetToNoInstrument()
{
    app_.currentInstrument.reset();
    app_.InstrumentConnected = false;
    app_.InstrumentName.clear();
    calibrationSuccessful = false;
    expireMinutes = 0;
    expiryText.clear();
    instrument = -1;
    instrumentEnabled = true;
    portShown = baudShown = false;
    port = -1;
    connectCaption = QStringLiteral("Connect");
    connectShown = connectEnabled = false;
    connectText = QStringLiteral("No instrument connected");
    connectTone = Tone::Failed;
    connectionShown = false;
    ClearOptions();
    // A folder chosen during the connection takes effect now. The instrument and port are already
    // -1, so Relist has no choice to restore.
    if (nextFolder_ != folder_) {
        folder_ = nextFolder_;
        Relist();
    }
}

// ---- Type and options ----

bool InstrumentSession::WindowReady() const
{
    // The chart window counts only when chart is selected and spot is not; with neither or both
    // selected the spot window is looked up. Without a chosen type, a window name or a
    // windowAvailable hook the answer is false, and ChooseType then disables calibration.
    const MeasurementTypeRow* row = MeasurementTypeFor(TypeText());
    if (!row) return false;
    const bool chart = !app_.MeasSpecSelected && app_.MeasChartSelected;
    const MeasurementWindowPlace& place = chart ? row->chart : row->spot;
    return place.name && hooks_.windowAvailable && hooks_.windowAvailable(QString::fromLatin1(place.name));
}

void InstrumentSession::ApplyTypeLists(const QString& key, const QString& typeText)
{
    // The table gives the starting lists, and the device's answers then narrow them. A list the
    // table leaves unset keeps its row as it is, and no entry at all changes nothing.
    std::optional<OptionLists> lists = OptionListsFor(key, typeText);
    if (!lists) return;
    if (typeText == QLatin1String("Reflective")) {
        QString answer;
        if (key == QLatin1String("i1Pro") && i1_) {
            // An answer other than "0" or "1" keeps the filters from the table.
            i1_->GetOption(app_.i1Device, QStringLiteral("HasUVcutFilter"), answer);
            if (answer == QLatin1String("0")) lists->filters = QStringLiteral("None");
            else if (answer == QLatin1String("1")) lists->filters = QStringLiteral("UV-Cut");
            if (app_.i1Revision == "E") lists->conditions = QStringLiteral("M0 (Illum. A),M1 (D50),M2 (UV Cut),M0+M1+M2");
        } else if (key == QLatin1String("i1Pro3(LA)") && i1Pro3_) {
            i1Pro3_->GetOption(app_.i1Pro3Device, QStringLiteral("HasPolarizer"), answer);
            if (answer == QLatin1String("0")) lists->filters = QStringLiteral("None");
            else if (answer == QLatin1String("1")) lists->filters = QStringLiteral("None,Polarizer");
        }
    }
    if (lists->aperturesFromInstrument && pr_) lists->apertures = QString::fromStdString(pr_->apertureList());
    // Filters are handled before conditions because both can write the condition label. Choosing
    // the condition comes last, so its illuminant is the one that shows.
    if (lists->filters) {
        Fill(filter, *lists->filters);
        if (filter.chosen >= 0) ChooseFilter(filter.chosen);
    }
    if (lists->geometries) {
        Fill(geometry, *lists->geometries);
        if (geometry.chosen >= 0) SetGeometry(geometry.items[geometry.chosen]);
    }
    if (lists->apertures) {
        Fill(aperture, *lists->apertures);
        if (aperture.chosen >= 0) ChooseAperture(aperture.chosen);
    }
    if (lists->conditions) {
        Fill(condition, *lists->conditions, true);
        // An empty condition list keeps its old rows and chosen index, so shown is tested too;
        // otherwise a hidden condition would be applied again.
        if (condition.shown && condition.chosen >= 0) ChooseCondition(condition.chosen);
    }
    if (lists->conditionsEnabled) condition.enabled = true;
    if (key == QLatin1String("ColorEye XTH") && typeText == QLatin1String("Reflective"))
        geometry.enabled = aperture.enabled = true;
    if (key == QLatin1String("Photo Research") && typeText == QLatin1String("Reflective"))
        geometry.enabled = true;
}

void InstrumentSession::ChooseType(int row)
{
    // The guard ignores a choice made while no instrument is connected.
    if (!optionsShown) return;
    // The earlier type is read before it is overwritten, so choosing the same type again leaves
    // the windows of other types alone.
    const QString before = TypeText();
    type = row;
    const QString key = Key();
    const QString typeText = TypeText();
    const MeasurementTypeRow* typeRow = MeasurementTypeFor(typeText);
    if (typeText != before) CloseOtherTypesWindows(typeRow);
    if (app_.currentInstrument) {
        Instrument& object = *app_.currentInstrument;
        // Choosing the type sets the object's mode for the types it offers, never for transmission.
        if (typeRow && typeRow->measureMode >= 0 && typeText != QLatin1String("Transmissive")) {
            // Mode first, then lists: the object is asked for its filters, geometries and
            // apertures after the new mode is set. Its first entries are then passed on, so App
            // matches what the choosers show.
            app_.SpectrumType = typeRow->spectrumType;
            object.SetMeasureMode(typeRow->measureMode);
            Fill(filter, object.AvailableReflectiveFiltersString());
            if (filter.chosen >= 0) ChooseFilter(filter.chosen);
            Fill(geometry, object.AvailableGeometriesString());
            if (geometry.chosen >= 0) SetGeometry(geometry.items[geometry.chosen]);
            Fill(aperture, object.AvailableAperturesString());
            if (typeText == QLatin1String("Emissive-Monitor")) Fill(condition, QString(), true);
            else if (typeText == QLatin1String("Reflective")) {
                Fill(condition, object.AvailableIlluminantsString(), true);
                condition.enabled = true;
                if (condition.chosen >= 0) ChooseCondition(condition.chosen);
            }
        }
    } else if (typeRow) {
        app_.SpectrumType = typeRow->spectrumType;
        const bool reflective = typeText == QLatin1String("Reflective");
        illuminantCaptionShown = reflective;
        // Hidden before the table is applied, so that a type which does have conditions can show
        // the row again through Fill.
        if (!reflective) condition.shown = false;
        ApplyTypeLists(key, typeText);
    }

    calibrationShown = true;
    calibrateEnabled = true;
    calibrateTone = Tone::Plain;
    // Only types whose measurement window exists can be calibrated for.
    const bool windowMissing = typeRow && !WindowReady();
    if (IsI1Pro3(key) && !windowMissing) {
        RefreshExpiry();
        // A device calibration still valid finishes at once, but transmissive work also needs the light
        // box measured; without that reference the window could not measure.
        const bool referenceNeeded = typeText == QLatin1String("Transmissive") && !app_.RelSpecDefined;
        // With 12 minutes left, a Reflective choice finishes the calibration without a button
        // press; with 4 it goes on to the prompt. Transmissive with no light reference defined
        // goes on to the prompt even with 12.
        if (expireMinutes >= 5 && !referenceNeeded) {
            // Nothing is asked of the user: the window says the device is calibrated, and the button starts
            // a new calibration from the white tile (never the light box step of an earlier set-up).
            calibrateCaption = QStringLiteral("Calibrate");
            calibrateText = QStringLiteral("Calibrated");
            calibrateTone = Tone::Connected;
            FinishCalibration(true);
            return;
        }
    }
    const QString prompt = CalibrationPrompt(key);
    if (!prompt.isEmpty()) {
        calibrateCaption = key == QLatin1String("ColorEye XTH") ? QStringLiteral("White Calibrate") : QStringLiteral("Calibrate");
        calibrateText = prompt;
    }
    if (key == QLatin1String("Photo Research")) {
        if (typeText.startsWith(QLatin1String("Emissive"))) calibrateCaption = QStringLiteral("Next");
        else if (typeText == QLatin1String("Reflective") || typeText == QLatin1String("Transmissive")) {
            calibrateCaption = QStringLiteral("Calibrate");
            calibrateText = typeText == QLatin1String("Reflective")
                                ? QStringLiteral("Aim the PR instrument at the white calibration tile, then click Calibrate.")
                                : QStringLiteral("Aim the PR instrument at the light box measurement spot, then click Calibrate.");
        }
    }
    // Checked after the prompts so that this text replaces them. Returning here also skips the
    // reference file warning for a type that cannot be calibrated.
    if (windowMissing) {
        calibrateEnabled = false;
        calibrateText = QStringLiteral("Measuring %1 specimens is not available yet.").arg(typeText);
        return;
    }
    // This only informs the user; the calibrate button stays enabled and the calibration can go
    // ahead.
    if (key == QLatin1String("Photo Research") && typeText == QLatin1String("Reflective") && !app_.PR_RefSpecDefined)
        Say(QStringLiteral("The reference file for the white tile has not been opened. If you calibrate without the "
                           "reference file all calculations will be relative, not absolute."));
}

void InstrumentSession::ChooseFilter(int row)
{
    filter.chosen = row;
    const QString text = filter.current();
    // The filter can decide the illuminant shown. An empty answer means it does not, and the label
    // is kept.
    const QString label = IlluminantForFilter(Key(), TypeText(), text);
    if (!label.isEmpty()) condition.label = label;
    app_.InstrumentFilter = text.toStdString();
}

void InstrumentSession::ChooseAperture(int row)
{
    aperture.chosen = row;
    // The driver takes the row number, not the text, so the chooser must keep the order of the
    // driver's own aperture list.
    if (Key() == QLatin1String("Photo Research") && pr_) pr_->setAperture(row);
    app_.InstrumentAperture = aperture.current().toStdString();
}

void InstrumentSession::SetGeometry(const QString& text)
{
    // The chooser may be typed into: a typed text is the geometry as much as a chosen row is.
    geometry.typed = text;
    // Case is ignored in the search, but typed is cleared only on an exact match. With "0/d"
    // listed, typing "0/D" selects that row and still shows "0/D"; typing an unlisted text leaves
    // no row chosen. App receives the text as given in all these cases.
    geometry.chosen = -1;
    for (qsizetype i = 0; i < geometry.items.size(); ++i)
        if (geometry.items[i].compare(text, Qt::CaseInsensitive) == 0) {
            geometry.chosen = static_cast<int>(i);
            if (geometry.items[i] == text) geometry.typed = QString();
            break;
        }
    app_.InstrumentGeometry = text.toStdString();
}

void InstrumentSession::ChooseCondition(int row)
{
    condition.chosen = row;
    const QString text = condition.current();
    const QString name = CanonicalInstrumentName(QString::fromStdString(app_.InstrumentName));
    static const QStringList tabled{QStringLiteral("i1Pro"), QStringLiteral("i1Pro3(LA)"), QStringLiteral("i1Pro3(SA)"),
                                    QStringLiteral("eXact"), QStringLiteral("FD-7"), QStringLiteral("MYIRO-1")};
    // Instruments outside this list have no table of effects, so the condition's own text serves
    // as the illuminant label.
    if (!tabled.contains(name)) {
        condition.label = text;
        return;
    }
    const std::optional<ConditionEffect> effect = ConditionEffectFor(name, text);
    // A condition the table does not know stays chosen, but the labels and the codes for the
    // instrument keep their earlier values.
    if (!effect) return;
    if (!effect->prompt.isEmpty()) Say(effect->prompt);
    condition.label = effect->illuminant;
    filter.label = effect->filter;
    // The two codes are optional, and one that is absent leaves the earlier value in force.
    if (effect->illuminantCode) app_.InstrumentIlluminant = effect->illuminantCode->toStdString();
    if (effect->fd7Code) fdmeasmode = *effect->fd7Code;
}

} // namespace kv
