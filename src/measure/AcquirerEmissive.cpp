/*
 * Reads lamps and display colours with the instruments listed in kPolicies, through one reader
 * class per kind of driver. MakeEmissiveAcquirer leads from the application's instrument to a
 * factory, the factory finds the row for its window and instrument, and the reader keeps a
 * reference to that row for its scale and other rules. A reader turns a driver's reply into one
 * scaled spectrum, or into Refused, Error or NothingYet. The i1 and PR readers can also hold
 * readings back, which the next Measure hands out before it triggers again. SharedAcquirer only
 * forwards to an acquirer that others may hold too.
 */
#include "measure/AcquirerEmissive.h"

#include "base/TickClock.h"
#include "instruments/PRxxxReplies.h"
#include "model/ReadingSeries.h"
#include "settings/AppSettings.h"

#include <QThread>

#include <algorithm>

namespace kv {

namespace {

constexpr double kMilli = 1.0 / 1000.0;
constexpr AcquisitionGrid kI1Grid{380, 10, kI1SpectrumValues};
// 75 values from 360 nm by 5 end at 360 + 5 * 74 = 730 nm.
constexpr AcquisitionGrid kFD7LightGrid{360, 5, 75};
constexpr AcquisitionGrid kSpectrolinoGrid{380, 10, kSpectrolinoValues};
// More samples than any i1 mode holds after one trigger: a larger count is a confused library.
constexpr std::int64_t kMaxSamplesPerTrigger = 1000;

// clang-format off
const EmissivePolicy kPolicies[] = {
    // window                  instrument        scale   grid from                 fixed grid        every  i1 mode             lens     UV cut
    {EmissiveWindow::Light,   "i1Pro",          kMilli, EmissiveGrid::Fixed,      kI1Grid,          true,  "AmbientLightSpot", nullptr, false},
    {EmissiveWindow::Light,   "i1Pro3",         kMilli, EmissiveGrid::Fixed,      kI1Grid,          true,  "AmbientLightSpot", nullptr, false},
    {EmissiveWindow::Light,   "FD-7",           kMilli, EmissiveGrid::Fixed,      kFD7LightGrid,    false, nullptr,            nullptr, false},
    {EmissiveWindow::Light,   "MYIRO-1",        kMilli, EmissiveGrid::Instrument, {},               false, nullptr,            nullptr, true},
    {EmissiveWindow::Light,   "Photo Research", 1.0,    EmissiveGrid::Reply,      {},               false, nullptr,            "CR",    false},
    {EmissiveWindow::Light,   "Spectrolino",    1.0,    EmissiveGrid::Fixed,      kSpectrolinoGrid, false, nullptr,            nullptr, true},
    {EmissiveWindow::Monitor, "i1Pro",          kMilli, EmissiveGrid::Fixed,      kI1Grid,          false, "EmissionSpot",     nullptr, false},
    {EmissiveWindow::Monitor, "i1Pro3",         kMilli, EmissiveGrid::Fixed,      kI1Grid,          false, "EmissionSpot",     nullptr, false},
    {EmissiveWindow::Monitor, "Spectrolino",    kMilli, EmissiveGrid::Fixed,      kSpectrolinoGrid, false, nullptr,            nullptr, false},
    {EmissiveWindow::Monitor, "MYIRO-1",        kMilli, EmissiveGrid::Instrument, {},               false, nullptr,            nullptr, false},
    {EmissiveWindow::Monitor, "Photo Research", 1.0,    EmissiveGrid::Reply,      {},               false, nullptr,            "MS",    false},
};
// clang-format on

bool Same(const QString& a, const char* b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

// All three must agree: 101 values by 4 nm and 201 values by 2 nm both run from 380 to 780 nm, yet
// a series of one cannot take a reading of the other.
bool SameGrid(const AcquisitionGrid& a, const AcquisitionGrid& b)
{
    return a.start == b.start && a.step == b.step && a.count == b.count;
}

// With kMilli a value of 250 becomes 0.25. The exact comparison is sound because the table writes
// 1.0 as a literal, and such rows leave the values untouched.
void Scale(std::vector<double>& values, double scale)
{
    if (scale != 1.0)
        for (double& v : values)
            v *= scale;
}

// One spectrum, to go with the single label that the emissive readers return from conditions();
// IsWholeReading expects one spectrum per condition.
Acquisition Reading(std::vector<double> values) { return {Acquisition::Kind::Reading, {std::move(values)}, {}}; }

// The readings an instrument delivered together, handed out one per call.
class Held {
public:
    bool empty() const { return readings_.empty(); }
    void clear() { readings_.clear(); }
    void push(std::vector<double> values) { readings_.push_back(std::move(values)); }
    // First in, first out. front() on an empty deque is undefined behaviour, so a caller must have
    // checked empty() or have just stored a reading.
    Acquisition pop()
    {
        Acquisition a = Reading(std::move(readings_.front()));
        readings_.pop_front();
        return a;
    }

private:
    std::deque<std::vector<double>> readings_;
};

// Both i1 families. A trigger in the light window gives as many readings as the library holds samples,
// each read by its own index; the monitor window reads one. A refused trigger or read counts nothing of
// that trigger (a failed read never enters a series as zeros or as the sample before it).
class EmissiveI1Acquirer final : public Acquirer {
public:
    EmissiveI1Acquirer(const EmissivePolicy& policy, I1Library* library, DeviceHandle device, const char* mode)
        : policy_(policy), lib_(*library), device_(device), mode_(mode)
    {
    }
    QString instrument() const override
    {
        return lib_.model() == I1Library::Model::I1Pro ? QStringLiteral("i1Pro") : QStringLiteral("i1Pro3");
    }
    AcquisitionGrid grid() const override { return policy_.grid; }
    QStringList conditions() const override { return {QString()}; }
    bool HasHeldReading() const override { return !held_.empty(); }

    Acquisition Poll() override
    {
        // Samples left from the last trigger go out first, one per tick; the button is not asked
        // about until none is left.
        if (!held_.empty())
            return held_.pop();
        bool pressed = false;
        const InstrumentResult r = lib_.GetButtonStatus(device_, pressed);
        if (r.missingLibrary)
            return Acquisition::Error(r.message);
        // A failed button query counts as no press, so one bad tick does not end the polling; only
        // a missing library does that.
        if (!r.ok || !pressed)
            return {};
        return Measure();
    }

    void Flush() override
    {
        // Held samples must go too, since Poll and Measure would hand them out before anything
        // measured in the new run.
        held_.clear();
        bool pressed = false;
        lib_.GetButtonStatus(device_, pressed); // a press made before the run is not its first reading
    }

    Acquisition Measure() override
    {
        if (!held_.empty())
            return held_.pop();
        // A null mode would trigger in whatever mode the instrument is in; the i1 rows of
        // kPolicies all name one.
        if (mode_) {
            // Another window or calibration may have left the instrument in another mode. A refused mode is
            // left to the trigger to report.
            const InstrumentResult r = lib_.SetOption(device_, QStringLiteral("MeasurementMode"), QString::fromLatin1(mode_));
            if (r.missingLibrary)
                return Acquisition::Error(r.message);
        }
        if (const InstrumentResult r = lib_.TriggerMeasurement(device_); !r.ok)
            return Fail(r);
        // Without everySample, as in the monitor window, the library is not asked for a count and
        // only sample 0 is read.
        std::int64_t samples = 1;
        if (policy_.everySample) {
            const InstrumentResult r = lib_.GetNumberOfAvailableSamples(device_, samples);
            if (r.missingLibrary)
                return Acquisition::Error(r.message);
            // No samples is not a refusal: the empty result has the default kind, NothingYet, and
            // nothing is held.
            if (samples <= 0)
                return {};
            samples = std::min(samples, kMaxSamplesPerTrigger);
        }
        // Samples are gathered apart from held_. If the third of five fails, the return drops the
        // first two with this local, and held_ stays empty as it was.
        Held taken;
        for (std::int64_t d = 0; d < samples; ++d) {
            std::vector<double> values(kI1SpectrumValues, 0.0);
            if (const InstrumentResult r = lib_.GetSpectrum(device_, d, values); !r.ok)
                return Fail(r);
            values.resize(kI1SpectrumValues);
            Scale(values, policy_.scale);
            taken.push(std::move(values));
        }
        // Only a complete set gets here, and samples is at least 1, so pop has something to take.
        // Of five samples the first is returned now and four stay held, which HasHeldReading
        // reports to the window.
        held_ = std::move(taken);
        return held_.pop();
    }

private:
    // A missing library is an Error with its message, since no later reading can succeed; any
    // other failure refuses just this trigger.
    static Acquisition Fail(const InstrumentResult& r)
    {
        if (r.missingLibrary)
            return Acquisition::Error(r.message);
        return Acquisition::Refused(); // the beep says it, as for a refused trigger
    }

    // The row is an element of the static kPolicies, so the reference stays valid. The library and
    // device belong to the caller and must outlive this reader.
    const EmissivePolicy& policy_;
    I1Library& lib_;
    DeviceHandle device_;
    Held held_;
    const char* mode_;
};

// The FD-7 reads when its own button is pressed.
class EmissiveFD7Acquirer final : public Acquirer {
public:
    EmissiveFD7Acquirer(const EmissivePolicy& policy, FD7* device) : policy_(policy), device_(device) {}
    QString instrument() const override { return QStringLiteral("FD-7"); }
    AcquisitionGrid grid() const override { return policy_.grid; }
    QStringList conditions() const override { return {QString()}; }
    // There is no trigger to send: the Measure button looks once for a press of the instrument's
    // button and gives NothingYet if there was none.
    Acquisition Measure() override { return Poll(); }
    Acquisition Poll() override
    {
        const auto count = static_cast<std::int64_t>(policy_.grid.count);
        std::vector<double> values;
        bool read = false;
        const InstrumentResult r = device_->ReadOnButton(count, values, read);
        if (r.missingLibrary)
            return Acquisition::Error(r.message);
        // Failure is tested before read, so that a failed call is refused and not taken for a
        // button that was not pressed.
        if (!r.ok)
            return Acquisition::Refused();
        if (!read)
            return {};
        // A short reply is refused, not padded with zeros. With 75 bands on the grid, 74 values
        // are refused, while 76 are cut to 75 by the resize below.
        if (static_cast<std::int64_t>(values.size()) < count)
            return Acquisition::Refused();
        values.resize(policy_.grid.count);
        Scale(values, policy_.scale);
        return Reading(std::move(values));
    }

private:
    const EmissivePolicy& policy_;
    FD7* device_;
};

// The Spectrolino: Measure starts a reading and fetches it; a poll fetches one the instrument reports ready.
// Either way one call takes one reading at most: the instrument holds a single spectrum.
class EmissiveSpectrolinoAcquirer final : public Acquirer {
public:
    EmissiveSpectrolinoAcquirer(const EmissivePolicy& policy, Spectrolino* device, QString filter)
        : policy_(policy), device_(device), filter_(std::move(filter))
    {
    }
    QString instrument() const override { return QStringLiteral("Spectrolino"); }
    AcquisitionGrid grid() const override { return policy_.grid; }
    QStringList conditions() const override { return {QString()}; }
    Acquisition Measure() override
    {
        if (const Acquisition started = StartSpectrolinoReading(*device_, SpectrolinoMode::Emission);
            started.kind != Acquisition::Kind::NothingYet)
            return started;
        const Acquisition a = Poll();
        // After a start of its own, finding nothing ready means the measurement failed. NothingYet
        // would read as an idle poll, so it becomes Refused.
        return a.kind == Acquisition::Kind::NothingYet ? Acquisition::Refused() : a;
    }
    Acquisition Poll() override
    {
        // The tests run from left to right and stop at the first that fails: the mode is looked at
        // only on a connected instrument, and the status only in emission mode. A reading made in
        // another mode is therefore passed over, not taken as an emission reading.
        if (!device_->isConnected() || !HoldSpectrolinoMode(*device_, SpectrolinoMode::Emission) ||
            device_->status() != 1)
            return {};
        std::array<double, kSpectrolinoValues> values{};
        if (!device_->spectrum(values))
            return Acquisition::Refused();
        // On this grid index 0 is 380 nm and index 1 is 390 nm, the two bands that the filter
        // cuts. The monitor row has no UV cut, so there the filter setting changes nothing.
        std::vector<double> v(values.begin(), values.end());
        // The UV-cut filter passes nothing below 400 nm: what the instrument reports there is noise.
        if (policy_.uvCut && Same(filter_, "UV-Cut"))
            v[0] = v[1] = 0.0;
        Scale(v, policy_.scale);
        return Reading(std::move(v));
    }

private:
    const EmissivePolicy& policy_;
    Spectrolino* device_;
    QString filter_;
};

// An instrument reached as an object (the MYIRO-1) in its emissive mode: the grid is the object's.
class EmissiveObjectAcquirer final : public Acquirer {
public:
    EmissiveObjectAcquirer(const EmissivePolicy& policy, const EmissiveObjectSetup& setup) : policy_(policy), setup_(setup)
    {
        // The mode is set here as well as before each started measurement, because Poll sets none:
        // a reading taken by the instrument's own button relies on the mode it was left in.
        HoldObjectMode(*setup_.instrument, mode());
    }
    QString instrument() const override { return setup_.instrument->Name; }
    // Worked out from the object on each call and not kept, so the grid follows what the object
    // states at that moment.
    AcquisitionGrid grid() const override { return ObjectGrid(*setup_.instrument); }
    QStringList conditions() const override { return {QString()}; }

    Acquisition Measure() override
    {
        if (Acquisition started = StartObjectMeasurement(*setup_.instrument, mode(), *setup_.ready, setup_.waitTicks);
            started.kind != Acquisition::Kind::NothingYet)
            return started;
        return Read();
    }
    Acquisition Poll() override { return setup_.ready->load() ? Read() : Acquisition{}; }

private:
    // Must agree with the choice in Read: the light mode goes with GetSpecimenEmissive, the
    // monitor mode with GetSpecimenEmissiveMonitor.
    std::int64_t mode() const
    {
        return policy_.window == EmissiveWindow::Light ? Instrument::EmissiveLight : Instrument::EmissiveMonitor;
    }
    Acquisition Read()
    {
        const Instrument& i = *setup_.instrument;
        // Tested before the count is cast to an unsigned size, where -1 would become an enormous
        // length for the resize below.
        if (i.SamplesCount < 1 || i.SamplesCount > static_cast<std::int64_t>(kMaxReadingBands))
            return Acquisition::Refused(
                QStringLiteral("The instrument reports %1 spectral values, which cannot be read.").arg(i.SamplesCount));
        std::vector<double> values;
        const InstrumentResult r = policy_.window == EmissiveWindow::Light
                                       ? setup_.instrument->GetSpecimenEmissive(values)
                                       : setup_.instrument->GetSpecimenEmissiveMonitor(values);
        if (r.missingLibrary)
            return Acquisition::Error(r.message);
        const auto count = static_cast<std::size_t>(i.SamplesCount);
        // Fewer values than the object states are refused; extra ones are cut off by the resize.
        if (!r.ok || values.size() < count)
            return Acquisition::Refused();
        values.resize(count);
        // The test on count protects the second write when the object states a single band.
        if (policy_.uvCut && Same(setup_.filter, "UV-Cut") && count >= 2)
            values[0] = values[1] = 0.0;
        Scale(values, policy_.scale);
        return Reading(std::move(values));
    }

    const EmissivePolicy& policy_;
    EmissiveObjectSetup setup_;
};

// The PR-xxx: only the Measure button reads. Its grid is the reply's; a reply in a new grid is held back
// (NothingYet) until the window has reshaped its series, then handed out by the next Measure.
class EmissivePRAcquirer final : public Acquirer {
public:
    EmissivePRAcquirer(const EmissivePolicy& policy, PRxxx* device) : policy_(policy), device_(device)
    {
        // The grid before the first reply comes from the step the device states. The longest step
        // accepted, 400 nm, still reaches a second point at 380 + 400 = 780 nm; anything outside 1
        // to 400 leaves the default grid of 101 values by 4 nm.
        const std::int64_t step = device->wavelengthStep();
        if (step >= 1 && step <= 400)
            grid_ = {380, step, static_cast<std::size_t>(PRPointCount(step))};
    }
    QString instrument() const override { return QString::fromStdString(device_->instrumentName()); }
    AcquisitionGrid grid() const override { return grid_; }
    QStringList conditions() const override { return {QString()}; }
    bool HasHeldReading() const override { return !held_.empty(); }
    // A held reading is not given out here either: the window has to see HasHeldReading and call
    // Measure for it.
    Acquisition Poll() override { return {}; }
    void Flush() override { held_.clear(); }
    // Closes the connection but does not delete the device object, which this reader does not own.
    bool ReleaseOnClose() override
    {
        device_->disconnect();
        return true;
    }

    Acquisition Measure() override
    {
        // Tested before the connection, so a reading already taken can still be handed out after
        // the instrument has been disconnected.
        if (!held_.empty())
            return held_.pop();
        if (!device_->isConnected())
            return Acquisition::Error(QString::fromLatin1(kPRNotConnectedMessage));
        std::string reply;
        if (const SerialOutcome o = device_->measure(reply); !o.ok)
            return Acquisition::Refused(QString::fromStdString(o.message));
        // The status first, then the lens, then the data: a reply failing several says the first.
        const PRSpectrumHeader header = ParsePRSpectrumHeader(reply);
        // A status that could not be parsed is not refused at this point; the lens and data checks
        // below still have to pass.
        if (header.statusValid && header.status != 0)
            return Acquisition::Refused(QString::fromStdString(PRErrorMessage(header.status)));
        if (!header.accessoryValid)
            return Acquisition::Refused(QString::fromLatin1(kPRNoDataMessage));
        const QString lens = QString::fromStdString(device_->accessoryName(header.accessoryCode));
        if (lens.isEmpty())
            return Acquisition::Refused(QStringLiteral("The instrument reports an accessory it did not list (code %1).")
                                            .arg(header.accessoryCode));
        // Only the start of the lens name counts. "MS-75" passes in the monitor window, whose
        // prefix is "MS", and is refused in the light window, which wants "CR".
        if (!lens.startsWith(QLatin1String(policy_.lensPrefix), Qt::CaseInsensitive))
            return Acquisition::Refused(QString::fromLatin1(
                policy_.window == EmissiveWindow::Light ? kPRLightLensMessage : kPRMonitorLensMessage));
        PRMeasurement m = ParsePRMeasurement(reply);
        if (!m.ok)
            return Acquisition::Refused(QString::fromStdString(m.message));
        if (header.lastWavelength > 780.0)
            return Acquisition::Refused(QString::fromLatin1(kPRPast780Message));
        // Scaling comes before the reading may be held, because pop hands it out exactly as
        // stored.
        Scale(m.values, policy_.scale);
        const AcquisitionGrid g{380, m.step, m.values.size()};
        // If the grid is 101 values by 4 nm and the reply brings 201 by 2 nm, grid_ takes the new
        // shape, the values are held and the window gets NothingYet. grid_ has to change before
        // the return, since the window reshapes its series from grid(). The next Measure then
        // returns the held values without a new measurement.
        if (!SameGrid(g, grid_)) {
            grid_ = g;
            held_.push(std::move(m.values));
            return {};
        }
        return Reading(std::move(m.values));
    }

private:
    const EmissivePolicy& policy_;
    PRxxx* device_;
    AcquisitionGrid grid_{380, 4, 101};
    Held held_;
};

// Gives a window the unique_ptr it expects while the acquirer behind it stays shared; destroying
// the wrapper gives up only its share. State is common to all holders, so a Flush through one
// wrapper drops held readings for the others. Every virtual of Acquirer must be forwarded, those
// with a default too: without HasHeldReading, for example, the base class would answer false and
// the window would not fetch the remaining samples.
class SharedAcquirer final : public Acquirer {
public:
    explicit SharedAcquirer(std::shared_ptr<Acquirer> source) : source_(std::move(source)) {}
    QString instrument() const override { return source_->instrument(); }
    AcquisitionGrid grid() const override { return source_->grid(); }
    QStringList conditions() const override { return source_->conditions(); }
    QStringList geometries() const override { return source_->geometries(); }
    Acquisition Measure() override { return source_->Measure(); }
    Acquisition Poll() override { return source_->Poll(); }
    void Flush() override { source_->Flush(); }
    bool ReleaseOnClose() override { return source_->ReleaseOnClose(); }
    bool HasHeldReading() const override { return source_->HasHeldReading(); }
    std::vector<double> SeriesValue(std::vector<double> mean) const override
    {
        return source_->SeriesValue(std::move(mean));
    }

private:
    std::shared_ptr<Acquirer> source_;
};

// "i1Pro3(LA)" and "i1Pro3(SA)" share the table's "i1Pro3" rows; plain "i1Pro" lacks the 3 and
// keeps its own.
QString PolicyName(const QString& dispatchName)
{
    return dispatchName.startsWith(QLatin1String("i1Pro3"), Qt::CaseInsensitive) ? QStringLiteral("i1Pro3") : dispatchName;
}

} // namespace

std::span<const EmissivePolicy> EmissivePolicies() { return kPolicies; }

// The pointer leads into the static table, so callers may keep it and must not delete it. nullptr
// means the window has no reader for the instrument, as for the FD-7 in the monitor window.
const EmissivePolicy* FindEmissivePolicy(EmissiveWindow window, const QString& dispatchName)
{
    const QString name = PolicyName(dispatchName);
    for (const EmissivePolicy& p : kPolicies)
        if (p.window == window && Same(name, p.instrument))
            return &p;
    return nullptr;
}

QString EmissiveRefusal(EmissiveWindow window, const QString& instrumentName)
{
    // Both arguments go into one arg call, which replaces them in a single pass, so a "%2" inside
    // an instrument name would not be filled in.
    return QStringLiteral("The %1 cannot measure %2.")
        .arg(instrumentName, window == EmissiveWindow::Light ? QStringLiteral("light sources") : QStringLiteral("display colours"));
}

std::unique_ptr<Acquirer> MakeEmissiveI1Acquirer(EmissiveWindow window, I1Library* library, DeviceHandle device,
                                                 bool flash)
{
    if (!library)
        return nullptr;
    // The model reported by the library chooses the row, not the name stored in the application.
    const bool i1Pro = library->model() == I1Library::Model::I1Pro;
    const EmissivePolicy* p = FindEmissivePolicy(window, i1Pro ? QStringLiteral("i1Pro") : QStringLiteral("i1Pro3"));
    if (!p)
        return nullptr;
    // Only an i1Pro in the light window scans for a flash; an i1Pro3 or the monitor window ignores
    // the flag and keeps the mode of its row. The light row also sets everySample, so every sample
    // of the scan becomes a reading, up to the limit per trigger.
    const char* mode = flash && i1Pro && window == EmissiveWindow::Light ? "AmbientLightScan" : p->i1Mode;
    return std::make_unique<EmissiveI1Acquirer>(*p, library, device, mode);
}

std::unique_ptr<Acquirer> MakeEmissiveFD7Acquirer(EmissiveWindow window, FD7* device)
{
    const EmissivePolicy* p = FindEmissivePolicy(window, QStringLiteral("FD-7"));
    return p && device ? std::make_unique<EmissiveFD7Acquirer>(*p, device) : nullptr;
}

std::unique_ptr<Acquirer> MakeEmissiveSpectrolinoAcquirer(EmissiveWindow window, Spectrolino* device,
                                                          const QString& filter)
{
    const EmissivePolicy* p = FindEmissivePolicy(window, QStringLiteral("Spectrolino"));
    return p && device ? std::make_unique<EmissiveSpectrolinoAcquirer>(*p, device, filter) : nullptr;
}

std::unique_ptr<Acquirer> MakeEmissivePRAcquirer(EmissiveWindow window, PRxxx* device)
{
    const EmissivePolicy* p = FindEmissivePolicy(window, QStringLiteral("Photo Research"));
    return p && device ? std::make_unique<EmissivePRAcquirer>(*p, device) : nullptr;
}

std::unique_ptr<Acquirer> MakeEmissiveObjectAcquirer(EmissiveWindow window, const EmissiveObjectSetup& setup)
{
    // The row is always the one for "MYIRO-1", whatever name the object itself carries.
    const EmissivePolicy* p = FindEmissivePolicy(window, QStringLiteral("MYIRO-1"));
    // Both pointers are required because the reader uses them without a further test, the
    // instrument already in its constructor.
    return p && setup.instrument && setup.ready ? std::make_unique<EmissiveObjectAcquirer>(*p, setup) : nullptr;
}

std::unique_ptr<Acquirer> ShareAcquirer(std::shared_ptr<Acquirer> source)
{
    // An empty source gives nullptr, so the wrapper can forward its calls without testing source_.
    return source ? std::make_unique<SharedAcquirer>(std::move(source)) : nullptr;
}

std::unique_ptr<Acquirer> MakeEmissiveAcquirer(const App& app, const InstrumentDrivers& drivers, EmissiveWindow window)
{
    if (drivers.object)
        return MakeEmissiveObjectAcquirer(window, {drivers.object, drivers.objectReady,
                                                   QString::fromStdString(app.InstrumentFilter)});
    const QString name = DispatchName(QString::fromStdString(app.InstrumentName));
    // Names without a row stop here: "SpectroScan" has a reflective reader but no emissive row, so
    // it gets nullptr.
    if (!FindEmissivePolicy(window, name))
        return nullptr;
    // The name only leads to the i1 driver; which i1 row applies is settled in the factory.
    if (Same(name, "i1Pro") || name.startsWith(QLatin1String("i1Pro3"), Qt::CaseInsensitive))
        return MakeEmissiveI1Acquirer(window, drivers.i1, drivers.i1Device, app.SpecimenType == "Emissive-Flash");
    if (Same(name, "FD-7"))
        return MakeEmissiveFD7Acquirer(window, drivers.fd7);
    if (Same(name, "Spectrolino"))
        return MakeEmissiveSpectrolinoAcquirer(window, drivers.spectrolino, QString::fromStdString(app.InstrumentFilter));
    if (Same(name, "Photo Research"))
        return MakeEmissivePRAcquirer(window, drivers.pr);
    return nullptr;
}

} // namespace kv
