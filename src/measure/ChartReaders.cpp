/*
 * Chooses the acquirer for a chart window, either straight from a driver object or from a table
 * keyed by window kind and instrument name. Whatever the chosen factory builds is wrapped so that
 * a reading is checked before it reaches the run. Spectrolino rows add a layer beneath that, which
 * starts a measurement and polls until it ends. A factory signals failure with null, which passes
 * through the wrapping helpers and is turned into a refusal text at the end.
 */
#include "measure/ChartReaders.h"

#include "base/TickClock.h"
#include "measure/AcquirerEmissive.h"
#include "model/Specimen.h"
#include "settings/AppSettings.h"

#include <QThread>

#include <cmath>
#include <functional>

namespace kv {

namespace {

// Decorator that checks twice: the grid before the instrument is asked, the reply after it. It
// owns the inner acquirer and dereferences it untested, so it must not be built on null;
// WholeReadings sees to that.
class WholeReadingAcquirer final : public Acquirer {
public:
    explicit WholeReadingAcquirer(std::unique_ptr<Acquirer> inner) : inner_(std::move(inner)) {}

    QString instrument() const override { return inner_->instrument(); }
    AcquisitionGrid grid() const override { return inner_->grid(); }
    QStringList conditions() const override { return inner_->conditions(); }
    QStringList geometries() const override { return inner_->geometries(); }
    // An instrument object states its own range and its reader sizes its arrays from it, so the range is
    // bounded before the instrument is asked for anything.
    Acquisition Measure() override { return GridUsable() ? Checked(inner_->Measure()) : Unusable(); }
    Acquisition Poll() override { return GridUsable() ? Checked(inner_->Poll()) : Unusable(); }
    void Flush() override { inner_->Flush(); }
    bool ReleaseOnClose() override { return inner_->ReleaseOnClose(); }
    bool HasHeldReading() const override { return inner_->HasHeldReading(); }
    std::vector<double> SeriesValue(std::vector<double> mean) const override
    {
        return inner_->SeriesValue(std::move(mean));
    }

private:
    // Only a Reading is examined. The other kinds pass unchanged, because the run treats a
    // refusal, an error and nothing yet differently.
    Acquisition Checked(Acquisition a) const
    {
        if (a.kind != Acquisition::Kind::Reading)
            return a;
        const AcquisitionGrid g = grid();
        // The grid is asked for afresh after the measurement, so a range that became unusable
        // meanwhile stops the run before the reply is compared with it.
        if (!GridUsable())
            return Unusable();
        // With three conditions on a 36-value grid, a reply of two spectra, or one holding a
        // 35-value spectrum, is refused whole. Being Refused and not Error, it lets the run go on
        // waiting for a good reading.
        if (!IsWholeReading(a, g, static_cast<std::size_t>(conditions().size())))
            return Acquisition::Refused(QString::fromLatin1(kChartIncompleteReadingMessage));
        return a;
    }

    bool GridUsable() const
    {
        const std::size_t count = grid().count;
        return count >= 1 && count <= static_cast<std::size_t>(kMaxSampledValues);
    }
    // Not a reading that failed but an instrument that cannot be read: the run stops and says so once.
    static Acquisition Unusable() { return Acquisition::Error(QString::fromLatin1(kChartGridTooLargeMessage)); }

    std::unique_ptr<Acquirer> inner_;
};

// The Spectrolino measures on request and says when it is done only through its status: Measure starts a
// measurement in the reader's mode and asks the reader's poll (status 1, then the spectrum) until the deadline, so a patch is
// never read before its measurement ended nor counted from a measurement that never came.
class SpectrolinoAwaitingAcquirer final : public Acquirer {
public:
    // The device is borrowed and must outlive this object, while inner is owned. Both are used
    // without a null test, which AwaitSpectrolino makes beforehand.
    SpectrolinoAwaitingAcquirer(Spectrolino* device, SpectrolinoMode mode, std::unique_ptr<Acquirer> inner,
                                std::int64_t waitTicks)
        : device_(device), mode_(mode), inner_(std::move(inner)), waitTicks_(waitTicks)
    {
    }
    QString instrument() const override { return inner_->instrument(); }
    AcquisitionGrid grid() const override { return inner_->grid(); }
    QStringList conditions() const override { return inner_->conditions(); }
    // Plain forwarding: a poll neither starts a measurement nor waits for one, as Measure does.
    Acquisition Poll() override { return inner_->Poll(); }
    void Flush() override { inner_->Flush(); }
    bool ReleaseOnClose() override { return inner_->ReleaseOnClose(); }
    bool HasHeldReading() const override { return inner_->HasHeldReading(); }
    std::vector<double> SeriesValue(std::vector<double> mean) const override
    {
        return inner_->SeriesValue(std::move(mean));
    }
    Acquisition Measure() override
    {
        // NothingYet means the start went through and the spectrum is still due. Any other kind is
        // already the final answer, so it is returned without waiting.
        if (const Acquisition started = StartSpectrolinoReading(*device_, mode_);
            started.kind != Acquisition::Kind::NothingYet)
            return started;
        // Counted from after the start command. The 300 ticks passed in by AwaitSpectrolino, at 60
        // a second, allow 5 seconds.
        const TickDeadline deadline(waitTicks_);
        for (;;) {
            // Polling comes before the deadline test, so there is at least one poll and a spectrum
            // that arrives during the last sleep is still taken.
            Acquisition a = inner_->Poll();
            if (a.kind != Acquisition::Kind::NothingYet)
                return a;
            if (deadline.expired())
                return Acquisition::Refused(QString::fromLatin1(kChartSpectrolinoSilentMessage));
            // Keeps the loop from spinning. The sleep blocks the calling thread and handles no Qt
            // events.
            QThread::msleep(5);
        }
    }

private:
    Spectrolino* device_;
    SpectrolinoMode mode_;
    std::unique_ptr<Acquirer> inner_;
    std::int64_t waitTicks_;
};

// Null for either argument gives null, which MakeChartReader finally reports as a refusal.
std::unique_ptr<Acquirer> AwaitSpectrolino(Spectrolino* device, SpectrolinoMode mode, std::unique_ptr<Acquirer> inner)
{
    if (!device || !inner)
        return nullptr;
    return std::make_unique<SpectrolinoAwaitingAcquirer>(device, mode, std::move(inner), kChartSpectrolinoWaitTicks);
}

// App's texts converted once for all the row factories. The name is the one DispatchName returns,
// and it is what the table rows are compared with.
struct Settings {
    QString name, illuminant, filter, geometry, aperture;
};

// Filled by position in kRows, so a row writes the flags only where they differ from true: a
// single trailing false disables the button, while "true, false" keeps the button and disables
// polling.
struct Row {
    ChartWindowKind kind;
    const char* name;
    std::function<std::unique_ptr<Acquirer>(const App&, const Settings&, const InstrumentDrivers&)> make;
    bool measureButton = true;
    bool polls = true;
};

// Serves all three i1 rows; the name passed to I1HasM3SpotMode is what tells them apart here.
std::unique_ptr<Acquirer> I1Reflective(const App& app, const Settings& s, const InstrumentDrivers& d)
{
    if (!d.i1)
        return nullptr;
    return MakeI1Acquirer({d.i1, d.i1Device, s.illuminant, s.filter, I1HasM3SpotMode(s.name), QString::fromStdString(app.i1Revision)});
}

// The mode goes to the start command only, so it is chosen here, next to the inner reader whose
// poll collects the result.
std::unique_ptr<Acquirer> SpectrolinoReflective(const App&, const Settings& s, const InstrumentDrivers& d)
{
    return AwaitSpectrolino(d.spectrolino, SpectrolinoMode::Reflectance,
                            MakeSpectrolinoAcquirer(d.spectrolino, s.illuminant, s.filter));
}

std::unique_ptr<Acquirer> ExactReflective(const App&, const Settings& s, const InstrumentDrivers& d)
{
    return MakeExactAcquirer(d.exact, s.illuminant, s.filter);
}

std::unique_ptr<Acquirer> FD7Reflective(const App&, const Settings& s, const InstrumentDrivers& d)
{
    return MakeFD7Acquirer(d.fd7, s.illuminant, s.filter);
}

std::unique_ptr<Acquirer> XTHReflective(const App&, const Settings& s, const InstrumentDrivers& d)
{
    return MakeXTHAcquirer(d.xth, s.geometry, s.aperture);
}

std::unique_ptr<Acquirer> PRReflective(const App&, const Settings& s, const InstrumentDrivers& d)
{
    return MakePRAcquirer({d.pr, d.prWhiteReference, d.prThreshold, s.illuminant});
}

// Transmittance over the light-source reference the application holds, as the spot window forms it (of the
// patch's mean light; of each reading on the PR-xxx). The transmissive chart reads no instrument object.
std::unique_ptr<Acquirer> Transmissive(const App& app, const Settings&, const InstrumentDrivers& d)
{
    // The driver set is const, so the object pointers are cleared in a copy. TakesObject sends a
    // transmissive window to the table even when an object is present, so it could otherwise
    // arrive here.
    InstrumentDrivers named = d;
    named.object = nullptr;
    named.objectReady = nullptr;
    return MakeTransmissiveAcquirer(app, named);
}

std::unique_ptr<Acquirer> SpectrolinoTransmissive(const App& app, const Settings& s, const InstrumentDrivers& d)
{
    return AwaitSpectrolino(d.spectrolino, SpectrolinoMode::Emission, Transmissive(app, s, d));
}

// Display colours on the emissive scale of the instrument (the monitor policy of the emissive readers).
std::unique_ptr<Acquirer> Monitor(const App& app, const Settings&, const InstrumentDrivers& d)
{
    InstrumentDrivers named = d;
    named.object = nullptr;
    named.objectReady = nullptr;
    return MakeEmissiveAcquirer(app, named, EmissiveWindow::Monitor);
}

std::unique_ptr<Acquirer> SpectrolinoMonitor(const App& app, const Settings& s, const InstrumentDrivers& d)
{
    return AwaitSpectrolino(d.spectrolino, SpectrolinoMode::Emission, Monitor(app, s, d));
}

// The first row matching both kind and name is used. A pair without a row is refused: an eXact in
// a transmissive window gets "The eXact cannot measure transmissive charts."
const Row kRows[] = {
    {ChartWindowKind::Reflective, "i1Pro", I1Reflective},
    {ChartWindowKind::Reflective, "i1Pro3(LA)", I1Reflective},
    {ChartWindowKind::Reflective, "i1Pro3(SA)", I1Reflective},
    {ChartWindowKind::Reflective, "eXact", ExactReflective},
    {ChartWindowKind::Reflective, "FD-7", FD7Reflective, false},
    {ChartWindowKind::Reflective, "Spectrolino", SpectrolinoReflective},
    {ChartWindowKind::Reflective, "ColorEye XTH", XTHReflective},
    {ChartWindowKind::Reflective, "Photo Research", PRReflective, true, false},
    {ChartWindowKind::Transmissive, "i1Pro", Transmissive},
    {ChartWindowKind::Transmissive, "i1Pro3(LA)", Transmissive},
    {ChartWindowKind::Transmissive, "i1Pro3(SA)", Transmissive},
    {ChartWindowKind::Transmissive, "Spectrolino", SpectrolinoTransmissive},
    {ChartWindowKind::Transmissive, "Photo Research", Transmissive, true, false},
    {ChartWindowKind::Monitor, "i1Pro", Monitor},
    {ChartWindowKind::Monitor, "i1Pro3(LA)", Monitor},
    {ChartWindowKind::Monitor, "i1Pro3(SA)", Monitor},
    {ChartWindowKind::Monitor, "Spectrolino", SpectrolinoMonitor},
    {ChartWindowKind::Monitor, "Photo Research", Monitor, true, false},
};

// There is no default label, so compilers that check enum switches can warn when a kind is added.
// The empty text is reached only by a value outside the enum.
const char* KindWord(ChartWindowKind kind)
{
    switch (kind) {
    case ChartWindowKind::Reflective:
        return "reflective";
    case ChartWindowKind::Transmissive:
        return "transmissive";
    case ChartWindowKind::Monitor:
        return "monitor";
    }
    return "";
}

// Chart windows whose instrument may be reached as an object (the MYIRO-1) whatever its name.
bool TakesObject(ChartWindowKind kind) { return kind != ChartWindowKind::Transmissive; }

// Unlike the Monitor factory above, this passes the drivers on with their object pointers intact.
std::unique_ptr<Acquirer> ObjectReader(ChartWindowKind kind, const App& app, const Settings& s,
                                       const InstrumentDrivers& d)
{
    if (kind == ChartWindowKind::Monitor)
        return MakeEmissiveAcquirer(app, d, EmissiveWindow::Monitor);
    return MakeObjectAcquirer({d.object, d.objectReady, s.illuminant, s.filter});
}

} // namespace

// Null stays null, so callers can test for failure after wrapping.
std::unique_ptr<Acquirer> WholeReadings(std::unique_ptr<Acquirer> inner)
{
    return inner ? std::make_unique<WholeReadingAcquirer>(std::move(inner)) : nullptr;
}

QString ChartReaderRefusal(ChartWindowKind kind, const QString& instrumentName)
{
    if (instrumentName.isEmpty())
        return QStringLiteral("No instrument is connected: connect one in the instrument window first.");
    // Both places are filled by one arg call, so a "%2" inside an instrument's name is not itself
    // replaced.
    return QStringLiteral("The %1 cannot measure %2 charts.").arg(instrumentName, QLatin1String(KindWord(kind)));
}

ChartReader MakeChartReader(ChartWindowKind kind, const App& app, const InstrumentDrivers& drivers)
{
    // The order must follow the members of Settings: all five are QStrings, so a swapped pair
    // would still compile.
    const Settings s{DispatchName(QString::fromStdString(app.InstrumentName)),
                     QString::fromStdString(app.InstrumentIlluminant), QString::fromStdString(app.InstrumentFilter),
                     QString::fromStdString(app.InstrumentGeometry), QString::fromStdString(app.InstrumentAperture)};
    ChartReader reader;
    // The object takes precedence over the name. If its reader comes back null, the table is not
    // tried and the window refuses; otherwise both flags keep their default of true.
    if (drivers.object && TakesObject(kind)) {
        reader.acquirer = WholeReadings(ObjectReader(kind, app, s, drivers));
    } else {
        for (const Row& row : kRows) {
            if (row.kind != kind || s.name.compare(QLatin1String(row.name), Qt::CaseInsensitive) != 0)
                continue;
            reader.acquirer = WholeReadings(row.make(app, s, drivers));
            reader.measureButton = row.measureButton;
            reader.polls = row.polls;
            // The search ends at the matching row even if its factory gave null, so a missing
            // driver leads to the refusal below.
            break;
        }
    }
    if (!reader.acquirer) {
        // Uses the name as App records it, not the dispatch name, so the message shows the
        // recorded one.
        reader.refusal = ChartReaderRefusal(kind, QString::fromStdString(app.InstrumentName));
        return reader;
    }
    // Suffixes keep the order of conditions(). For M0, M1 and M2, a patch "A1" yields "A1 M0", "A1
    // M1" and "A1 M2"; with a single condition it stays "A1".
    const QStringList conditions = reader.acquirer->conditions();
    if (conditions.size() == 1)
        reader.suffixes = {QString()};
    else
        for (const QString& c : conditions)
            reader.suffixes << QLatin1Char(' ') + c;
    return reader;
}

} // namespace kv
