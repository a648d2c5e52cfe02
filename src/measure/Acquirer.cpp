/*
 * Puts several kinds of measuring instrument behind the one Acquirer interface. Measure() takes or
 * fetches a reading on request, while Poll() looks for one that was started at the instrument;
 * both answer with an Acquisition that is a reading, nothing yet, a refusal or an error. A reading
 * holds one spectrum per entry of conditions(), in that order, with the bands that grid()
 * describes, and IsWholeReading tests exactly this. The adapters are private to the code here and
 * are built by the Make functions, which return null when the device or library pointer is
 * missing. A missing vendor library is reported as an error, a failed call mostly as a refusal.
 */
#include "measure/Acquirer.h"

#include "base/NumberParse.h"
#include "base/TickClock.h"
#include "model/ReadingSeries.h"

#include <QThread>

#include <algorithm>
#include <cmath>

namespace kv {

// An empty list passes, so the number of spectra has to be checked separately, as IsWholeReading
// does.
bool HoldsOnlyNumbers(const std::vector<std::vector<double>>& spectra)
{
    return std::all_of(spectra.begin(), spectra.end(), [](const std::vector<double>& spectrum) {
        return AllWithinSingleRange(spectrum);
    });
}

// Meant for spectra that HoldsOnlyNumbers has turned down: it does not check again that something
// is wrong, and falls back to the range message. A NaN in any spectrum wins, even when an earlier
// spectrum is out of range.
const char* RefusedReadingMessage(const std::vector<std::vector<double>>& spectra)
{
    for (const std::vector<double>& spectrum : spectra)
        if (std::any_of(spectrum.begin(), spectrum.end(), [](double v) { return std::isnan(v); }))
            return kReadingNotANumberMessage;
    return kReadingBeyondRangeMessage;
}

// Tests kind, number of spectra and length of each before looking at the values. With three
// conditions on a 36-band grid, only three spectra of 36 values each can pass.
bool IsWholeReading(const Acquisition& a, const AcquisitionGrid& grid, std::size_t conditions)
{
    if (a.kind != Acquisition::Kind::Reading || a.spectra.size() != conditions)
        return false;
    for (const std::vector<double>& spectrum : a.spectra)
        if (spectrum.size() != grid.count)
            return false;
    return HoldsOnlyNumbers(a.spectra);
}

namespace {

bool Same(const QString& a, const char* b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

// The measurement condition a label names: "M0" for "M0" or "M0 (Illum. A)", in any case; empty for another
// label ("A", "M0+M1+M2", "").
QString ConditionCode(const QString& label)
{
    const QString code = label.left(2).toUpper();
    // The size test comes first so that a label of fewer than two characters is never indexed. For
    // "M10" the first two characters look like a code, but the third is not a space, so the label
    // is turned down below.
    const bool named = code.size() == 2 && code[0] == QLatin1Char('M') && code[1] >= QLatin1Char('0') &&
                       code[1] <= QLatin1Char('3');
    if (!named || (label.size() > 2 && label[2] != QLatin1Char(' ')))
        return {};
    return code;
}

// The library's wording of a refused call, with the family's prefix.
QString Refusal(const I1Library& lib, const InstrumentResult& r)
{
    const QString family = lib.model() == I1Library::Model::I1Pro ? QStringLiteral("i1Pro") : QStringLiteral("i1Pro3");
    return family + QStringLiteral(" error reported: ") + r.message;
}

// Both i1 families: 36 values, 380-730 nm. One trigger gives one condition, or all three when the
// instrument was calibrated for M0+M1+M2, each selected by its result index before the read. Every call
// is checked: a refused trigger, option or read is refused as a whole, so a failed read never enters a
// series as zeros.
class I1Acquirer final : public Acquirer {
public:
    // The conditions are settled here for the acquirer's lifetime. Only the exact triple, in any
    // case, is split; any other text stays a single condition under its own label.
    explicit I1Acquirer(const I1AcquirerSetup& s) : setup_(s)
    {
        if (Same(s.illuminant, "M0+M1+M2"))
            conditions_ = {QStringLiteral("M0"), QStringLiteral("M1"), QStringLiteral("M2")};
        else
            conditions_ = {s.illuminant};
    }

    QString instrument() const override
    {
        return setup_.library->model() == I1Library::Model::I1Pro ? QStringLiteral("i1Pro") : QStringLiteral("i1Pro3");
    }
    AcquisitionGrid grid() const override { return {380, 10, kI1SpectrumValues}; }
    QStringList conditions() const override { return conditions_; }

    // A failed button query counts as "not pressed", so a passing fault does not produce a message
    // at every poll; only a missing library is reported. A press leads to the same Measure() as a
    // request from the program.
    Acquisition Poll() override
    {
        bool pressed = false;
        const InstrumentResult r = setup_.library->GetButtonStatus(setup_.device, pressed);
        if (r.missingLibrary)
            return Acquisition::Error(r.message);
        if (!r.ok || !pressed)
            return {};
        return Measure();
    }

    // Reads off and discards samples that are already waiting, so they are not taken for the next
    // reading. Failures are ignored here, since nothing is filed.
    void Flush() override
    {
        I1Library& lib = *setup_.library;
        std::int64_t n = 0;
        lib.GetNumberOfAvailableSamples(setup_.device, n);
        std::vector<double> scratch(kI1SpectrumValues, 0.0);
        // The upper bound keeps the loop finite in practice should the instrument report an absurd
        // count.
        for (std::int64_t i = 0; i < n && i < 10000; ++i)
            lib.GetSpectrum(setup_.device, 0, scratch);
        bool pressed = false;
        if (lib.GetButtonStatus(setup_.device, pressed).ok && pressed)
            lib.GetSpectrum(setup_.device, 0, scratch);
    }

    // The order matters: mode, trigger, then for each condition its result index and its read. Any
    // failure returns at once and drops the spectra already gathered in this call.
    Acquisition Measure() override
    {
        I1Library& lib = *setup_.library;
        const DeviceHandle device = setup_.device;
        const bool triple = conditions_.size() == 3;
        // The instrument keeps whatever mode was set last (another window or a calibration for another type
        // may have left it measuring emission), so each reading sets the mode of its own condition, and the
        // result it reads.
        if (auto r = lib.SetOption(device, QStringLiteral("MeasurementMode"), Mode()); !r.ok)
            return Fail(r, true);
        // A refused trigger is passed on without text, unlike a refused option or read.
        if (auto r = lib.TriggerMeasurement(device); !r.ok)
            return Fail(r, false);
        Acquisition a;
        a.kind = Acquisition::Kind::Reading;
        for (const QString& condition : conditions_) {
            // "M3" is a mode of its own, or the polariser on the ordinary spot mode: it has no result index.
            const QString code = ConditionCode(condition);
            // A label that is not a condition code, such as "A", has an empty code and is also
            // read without choosing an index.
            if (!code.isEmpty() && code != QLatin1String("M3")) {
                if (auto r = lib.SetOption(device, QStringLiteral("ResultIndexKey"), code); !r.ok)
                    return Fail(r, true);
            }
            std::vector<double> values(kI1SpectrumValues, 0.0);
            if (auto r = lib.GetSpectrum(device, 0, values); !r.ok)
                return Fail(r, true);
            // Keeps the length equal to grid() whatever size the call left the vector, which also
            // makes the two writes below valid.
            values.resize(kI1SpectrumValues);
            // The UV-cut condition's (and a UV-cut filter's) 380 and 390 nm carry no light worth keeping.
            const bool uvCut = code == QLatin1String("M2") || (code == QLatin1String("M3") && setup_.m3Mode) ||
                               (!triple && Same(setup_.filter, "UV-Cut"));
            // In a triple only the M2 spectrum loses its first two bands; the filter counts for a
            // single condition alone. A single M3 loses them when m3Mode is set or the filter is
            // UV-Cut.
            if (uvCut)
                values[0] = values[1] = 0.0;
            a.spectra.push_back(std::move(values));
        }
        return a;
    }

private:
    // The mode the reflective calibration of the condition set: M1, and M0, M1 and M2 together, need both
    // illuminations of the instrument (as does M2 on the i1Pro revision E, whose UV cut is the second
    // illumination); M3 has its own mode where the instrument offers it.
    QString Mode() const
    {
        const QString code = ConditionCode(conditions_.front());
        // The triple is recognised by its size, because its first entry alone would look like a
        // plain M0. A single M1 gets the dual mode only on the I1Pro model, and a single M2 only
        // there with revision E; on the other model both fall through to the ordinary spot mode.
        const bool dual = conditions_.size() == 3 ||
                          (setup_.library->model() == I1Library::Model::I1Pro &&
                           (code == QLatin1String("M1") || (code == QLatin1String("M2") && setup_.revision == QLatin1String("E"))));
        if (dual)
            return QStringLiteral("DualReflectanceSpot");
        // Both the m3Mode setting and the model have to agree; otherwise M3 is measured in the
        // ordinary spot mode.
        if (code == QLatin1String("M3") && setup_.m3Mode && setup_.library->model() == I1Library::Model::I1Pro3)
            return QStringLiteral("ReflectanceM3Spot");
        return QStringLiteral("ReflectanceSpot");
    }

    // Turns a failed call into an Acquisition. A missing library is an error with its message
    // whatever the flag says; otherwise the flag decides whether the refusal carries the library's
    // wording or stays without text.
    Acquisition Fail(const InstrumentResult& r, bool say) const
    {
        if (r.missingLibrary)
            return Acquisition::Error(r.message);
        return Acquisition::Refused(say ? Refusal(*setup_.library, r) : QString());
    }

    I1AcquirerSetup setup_;
    QStringList conditions_;
};

// Splits the one triple known here, which is not the same as the i1 triple. Any other text becomes
// a single label, and Poll() then expects exactly one spectrum for it.
QStringList ExactLabels(const QString& illuminant)
{
    if (Same(illuminant, "M0+M2+M3"))
        return {QStringLiteral("M0"), QStringLiteral("M2"), QStringLiteral("M3")};
    return {illuminant};
}

class ExactAcquirer final : public Acquirer {
public:
    // The labels are computed from the member illuminant_, not from the parameter, which has been
    // moved from by then. This relies on illuminant_ being declared before labels_.
    ExactAcquirer(ExactLibrary* lib, QString illuminant, QString filter)
        : lib_(lib), illuminant_(std::move(illuminant)), filter_(std::move(filter)), labels_(ExactLabels(illuminant_))
    {
    }
    QString instrument() const override { return QStringLiteral("eXact"); }
    AcquisitionGrid grid() const override { return {400, 10, static_cast<std::size_t>(kExactBands)}; }
    QStringList conditions() const override { return labels_; }
    // The measurement is taken at the instrument: the button reads one that is waiting.
    Acquisition Measure() override { return Poll(); }
    Acquisition Poll() override
    {
        // Stays false while no measurement is waiting, which separates "nothing yet" from a call
        // that failed.
        bool ready = false;
        std::vector<std::vector<double>> spectra;
        const InstrumentResult r = PollExactMeasurement(*lib_, illuminant_, filter_, ready, spectra);
        if (r.missingLibrary)
            return Acquisition::Error(r.message);
        if (!r.ok)
            return Acquisition::Refused(r.message);
        if (!ready)
            return {};
        // Every set of the condition or none: a part of a triple is never filed.
        if (spectra.size() != static_cast<std::size_t>(labels_.size()))
            return Acquisition::Refused(QStringLiteral("The eXact gave no data for the condition %1 with the filter %2.")
                                            .arg(illuminant_, filter_));
        return {Acquisition::Kind::Reading, std::move(spectra), {}};
    }

private:
    ExactLibrary* lib_;
    QString illuminant_, filter_;
    QStringList labels_;
};

// Reads one condition from a device that measures on its own button, so Measure() and Poll() do
// the same work.
class FD7Acquirer final : public Acquirer {
public:
    FD7Acquirer(FD7* device, QString illuminant, QString filter)
        : device_(device), illuminant_(std::move(illuminant)), filter_(std::move(filter))
    {
    }
    QString instrument() const override { return QStringLiteral("FD-7"); }
    AcquisitionGrid grid() const override { return {380, 10, 36}; }
    QStringList conditions() const override { return {illuminant_}; }
    // The FD-7 measures when its own button is pressed.
    Acquisition Measure() override { return Poll(); }
    Acquisition Poll() override
    {
        std::vector<double> values;
        bool read = false;
        const InstrumentResult r = device_->ReadOnButton(36, values, read);
        if (r.missingLibrary)
            return Acquisition::Error(r.message);
        if (!r.ok)
            return Acquisition::Refused(); // a refused measurement or read only beeps
        if (!read)
            return {};
        // Brings the reading to the 36 bands that grid() promises: a shorter one is filled with
        // zeros, a longer one is cut. The first two bands therefore exist for the UV-cut step.
        values.resize(36, 0.0);
        if (Same(filter_, "UV-Cut"))
            values[0] = values[1] = 0.0;
        return {Acquisition::Kind::Reading, {std::move(values)}, {}};
    }

private:
    FD7* device_;
    QString illuminant_, filter_;
};

// Serves instruments reached through the general Instrument object, whose library signals a
// finished measurement through the shared ready flag. labels_ and indices_ run in parallel: the
// spectrum read with indices_[k] belongs to labels_[k].
class ObjectAcquirer final : public Acquirer {
public:
    explicit ObjectAcquirer(const ObjectAcquirerSetup& s) : setup_(s)
    {
        // Poll() never sets the mode, so it has to be right from the start for readings begun at
        // the instrument.
        HoldObjectMode(*setup_.instrument, Instrument::Reflective);
        if (Same(s.illuminant, "M0+M1+M2")) {
            labels_ = {QStringLiteral("M0"), QStringLiteral("M1"), QStringLiteral("M2")};
            indices_ = {0, 1, 2};
        } else {
            labels_ = {s.illuminant};
            // The filter can change the index of a single condition: illuminant "A" with filter
            // "UV-Cut" gives 2, the same place M2 has in the triple.
            indices_ = {ObjectConditionIndex(s.illuminant, s.filter)};
        }
    }
    QString instrument() const override { return setup_.instrument->Name; }
    AcquisitionGrid grid() const override { return ObjectGrid(*setup_.instrument); }
    QStringList conditions() const override { return labels_; }

    Acquisition Measure() override
    {
        // "Nothing yet" is the good outcome here: the measurement was started and the ready flag
        // went up. Any other kind is a refusal and goes straight to the caller.
        if (Acquisition started =
                StartObjectMeasurement(*setup_.instrument, Instrument::Reflective, *setup_.ready, setup_.waitTicks);
            started.kind != Acquisition::Kind::NothingYet)
            return started;
        return Read();
    }
    Acquisition Poll() override
    {
        // Only looks at the flag and returns, so polling does not hold up the calling thread.
        if (!setup_.ready->load())
            return {};
        return Read();
    }

private:
    // Fetches every condition of the finished measurement. One failed fetch refuses the whole
    // reading, so a caller never gets part of a triple.
    Acquisition Read()
    {
        const std::size_t count = grid().count;
        Acquisition a;
        a.kind = Acquisition::Kind::Reading;
        const bool triple = indices_.size() == 3;
        for (std::size_t k = 0; k < indices_.size(); ++k) {
            std::vector<double> values;
            const InstrumentResult r = setup_.instrument->GetSpecimenReflective(indices_[k], values);
            if (r.missingLibrary)
                return Acquisition::Error(r.message);
            if (!r.ok)
                return Acquisition::Refused();
            values.resize(count, 0.0);
            // In a triple the third entry is M2, and it alone is cut. A single condition is cut by
            // either its filter or its label.
            const bool uvCut = triple ? k == 2
                                      : (Same(setup_.filter, "UV-Cut") || Same(setup_.illuminant, "M2"));
            // The band count comes from the instrument and can be 0 or 1, so the size is tested
            // before the first two bands are written.
            if (uvCut && values.size() >= 2)
                values[0] = values[1] = 0.0;
            a.spectra.push_back(std::move(values));
        }
        return a;
    }

    ObjectAcquirerSetup setup_;
    QStringList labels_;
    std::vector<std::int64_t> indices_;
};

// Measure() starts a reading and then collects it through Poll(), so both ways share the same
// checks and the same UV cut.
class SpectrolinoAcquirer final : public Acquirer {
public:
    SpectrolinoAcquirer(Spectrolino* device, QString illuminant, QString filter, SpectrolinoMode mode)
        : device_(device), illuminant_(std::move(illuminant)), filter_(std::move(filter)), mode_(mode)
    {
    }
    QString instrument() const override { return QStringLiteral("Spectrolino"); }
    AcquisitionGrid grid() const override { return {380, 10, kSpectrolinoValues}; }
    QStringList conditions() const override { return {illuminant_}; }
    Acquisition Measure() override
    {
        if (const Acquisition started = StartSpectrolinoReading(*device_, mode_);
            started.kind != Acquisition::Kind::NothingYet)
            return started;
        const Acquisition a = Poll();
        // Started but not delivered: refused, so it is not mistaken for "nothing pressed".
        return a.kind == Acquisition::Kind::NothingYet ? Acquisition::Refused() : a;
    }
    Acquisition Poll() override
    {
        // A lost connection is not reported while polling; Measure() does that. When the mode was
        // wrong, this poll only asks for the right one and leaves reading to a later poll.
        if (!device_->isConnected() || !HoldSpectrolinoMode(*device_, mode_))
            return {};
        if (device_->status() != 1)
            return {};
        std::array<double, kSpectrolinoValues> values{};
        if (!device_->spectrum(values))
            return Acquisition::Refused();
        std::vector<double> v(values.begin(), values.end());
        if (Same(filter_, "UV-Cut"))
            v[0] = v[1] = 0.0;
        return {Acquisition::Kind::Reading, {std::move(v)}, {}};
    }

private:
    Spectrolino* device_;
    QString illuminant_, filter_;
    SpectrolinoMode mode_;
};

// Geometry and aperture together give one measure code, and the code gives the conditions. An
// empty labels_ marks a pair the instrument cannot measure, and both Measure() and Poll() test it
// before touching the device.
class XTHAcquirer final : public Acquirer {
public:
    // Each initialiser uses members set before it: code_ needs geometry_ and aperture_, and
    // labels_ needs code_. The order in which the members are declared has to stay the same.
    XTHAcquirer(XTH* device, QString geometry, QString aperture)
        : device_(device), geometry_(std::move(geometry)), aperture_(std::move(aperture)),
          code_(XTHMeasureCode(geometry_.toStdString(), aperture_.toStdString())), labels_(XTHConditions(code_))
    {
    }
    QString instrument() const override { return QStringLiteral("ColorEye XTH"); }
    AcquisitionGrid grid() const override { return {360, 10, kXTHValues}; }
    // For an unsupported pair this still names one condition, so the list is never empty, although
    // such an acquirer gives no reading.
    QStringList conditions() const override { return labels_.isEmpty() ? QStringList{QStringLiteral("SCI")} : labels_; }
    QStringList geometries() const override
    {
        QStringList g;
        for (const QString& l : conditions())
            g << QStringLiteral("Sphere-") + l;
        return g;
    }
    Acquisition Measure() override
    {
        // A request from the program gets this answer every time, whereas Poll() gives it once.
        if (labels_.isEmpty())
            return Unknown();
        XTHMeasurement m;
        const SerialOutcome o = device_->measure(code_, m);
        if (!o.ok)
            return Acquisition::Refused(QString::fromStdString(o.message));
        return Take(m);
    }
    // Works in two stages: the first poll arms the trigger and returns nothing, and later polls
    // gather the reply. Flush() disarms, so the next poll arms afresh.
    Acquisition Poll() override
    {
        if (labels_.isEmpty()) {
            // Said once, not at every tick.
            if (warned_)
                return {};
            warned_ = true;
            return Unknown();
        }
        if (!device_->triggerArmed()) {
            // Arming drops whatever arrived before, so no old reply heads the next.
            const SerialOutcome o = device_->setMeasureType(code_);
            return o.ok ? Acquisition{} : Acquisition::Refused(QString::fromStdString(o.message));
        }
        std::optional<XTHMeasurement> m;
        std::string message;
        // False means that no complete reply has come yet. True with an empty m means that a reply
        // came but could not be used, and message says why.
        if (!device_->gatherTriggered(m, message))
            return {};
        if (!m)
            return Acquisition::Refused(QString::fromStdString(message));
        return Take(*m);
    }
    void Flush() override { device_->disarm(); }

private:
    Acquisition Unknown() const
    {
        return Acquisition::Refused(QStringLiteral("The ColorEye XTH cannot measure with the geometry \"%1\" and the aperture \"%2\".")
                                        .arg(geometry_, aperture_));
    }
    // Picks the parts of the measurement in the order of labels_, which keeps the spectra in line
    // with conditions(). If one expected part is absent, the whole reading is refused.
    Acquisition Take(const XTHMeasurement& m) const
    {
        Acquisition a;
        a.kind = Acquisition::Kind::Reading;
        for (const QString& l : labels_) {
            const auto& part = l == QLatin1String("SCI") ? m.sci : m.sce;
            if (!part)
                return Acquisition::Refused(QString::fromLatin1(kXTHBadReplyMessage));
            a.spectra.emplace_back(part->begin(), part->end());
        }
        return a;
    }

    XTH* device_;
    QString geometry_, aperture_;
    int code_;
    QStringList labels_;
    bool warned_ = false;
};

// Turns the device's spectrum into reflectance by dividing it, band by band, by a stored white
// reference. The reference also fixes the grid, so Measure() refuses to work without one.
class PRAcquirer final : public Acquirer {
public:
    explicit PRAcquirer(const PRAcquirerSetup& s) : setup_(s) {}
    QString instrument() const override { return QString::fromStdString(setup_.device->instrumentName()); }
    AcquisitionGrid grid() const override
    {
        const Specimen* ref = setup_.whiteReference.get();
        // The fallback for a missing or unusable reference runs from 380 to 780 nm: 101 bands of 4
        // nm, the last at 380 + 100 * 4. It only describes a grid; no reading is made on it.
        if (!ref || ref->DataInc < 1 || ref->NumData < 1)
            return {380, 4, 101};
        return {380, ref->DataInc, static_cast<std::size_t>(ref->NumData)};
    }
    QStringList conditions() const override { return {setup_.illuminant}; }
    // Readings come only from Measure(); nothing is ever picked up from the instrument's side.
    Acquisition Poll() override { return {}; }
    bool ReleaseOnClose() override
    {
        setup_.device->disconnect();
        return true;
    }

    Acquisition Measure() override
    {
        const Specimen* ref = setup_.whiteReference.get();
        // Checked before the device is used, so no measurement is spent on a reading that could
        // not be divided. The 1 nm data is required because the division below looks up the white
        // by wavelength.
        if (!ref || !ref->Data1nmAvailable || ref->DataInc < 1 || ref->NumData < 1)
            return Acquisition::Refused(QString::fromLatin1(kPRNoWhiteReferenceMessage));
        if (!setup_.device->isConnected())
            return Acquisition::Error(QString::fromLatin1(kPRNotConnectedMessage));
        PRMeasurement m;
        const SerialOutcome o = setup_.device->measureSpectrum(m);
        if (!o.ok)
            return Acquisition::Refused(QString::fromStdString(o.message));
        // The accessory code arrives with the measurement, so the lens can be checked only
        // afterwards. An unknown code and a known but unsuitable lens get different messages.
        const std::string lens = setup_.device->accessoryName(m.accessoryCode);
        if (lens.empty())
            return Acquisition::Refused(QStringLiteral("The instrument reports an accessory it did not list (code %1).")
                                            .arg(m.accessoryCode));
        if (QString::fromStdString(lens).compare(QLatin1String("MS-75"), Qt::CaseInsensitive) != 0)
            return Acquisition::Refused(QString::fromLatin1(kPRReflectiveLensMessage));
        const AcquisitionGrid g = grid();
        // Bands are paired by position, so step and count both have to match the reference. The
        // count test is also what keeps m.values[i] in range below.
        if (m.step != g.step || m.values.size() != g.count)
            return Acquisition::Refused(QString::fromLatin1(kPRGridChangedMessage));
        std::vector<double> out(g.count, 0.0);
        const Spectrum401 ref1nm = ref->Copy1nm();
        for (std::size_t i = 0; i < g.count; ++i) {
            // Two indexes are in use: i counts bands and j counts nanometres from 380. With a step
            // of 4, band 25 has j = 100, which is 480 nm; the white is taken at j, its deviation
            // at i.
            const std::size_t j = i * static_cast<std::size_t>(g.step);
            // The reference covers 380-780 nm and the spread one value per calibrated sample point.
            if (j >= ref1nm.size() || i >= ref->DataStdDev.size())
                return Acquisition::Refused(QStringLiteral("The reading reaches past the white reference at %1 nm.")
                                                .arg(380 + static_cast<qint64>(j)));
            const double white = ref1nm[j];
            const double sd = ref->DataStdDev[i];
            // A band whose reference is lost in its own noise, or too dim to divide by, reads 0. An SD of 0
            // (ratio infinite or undefined) is not "below five".
            const bool noisy = sd != 0.0 && white / sd < 5.0;
            // The whole chain of "or" is the condition for 0. If the threshold is 0.1, a white of
            // 0.8 with a deviation of 0.2 has a ratio of 4 and gives 0; with a deviation of 0.1
            // the ratio is 8, and a measured 0.4 gives 0.5.
            out[i] = noisy || white < setup_.threshold || white <= 0.0 ? 0.0 : m.values[i] / white;
        }
        return {Acquisition::Kind::Reading, {std::move(out)}, {}};
    }

private:
    PRAcquirerSetup setup_;
};

} // namespace

// Only the device is required. An acquirer without a white reference can still be built, and its
// Measure() then refuses with a message.
std::unique_ptr<Acquirer> MakePRAcquirer(const PRAcquirerSetup& setup)
{
    return setup.device ? std::make_unique<PRAcquirer>(setup) : nullptr;
}

// The order of the labels is the order of the spectra in a reading. A code not listed gives an
// empty list, which XTHAcquirer takes as "cannot measure".
QStringList XTHConditions(int code)
{
    switch (code) {
    case 2:
    case 4:
        return {QStringLiteral("SCI")};
    case 1:
    case 8:
        return {QStringLiteral("SCE")};
    case 3:
    case 12:
        return {QStringLiteral("SCI"), QStringLiteral("SCE")};
    default:
        return {};
    }
}

std::unique_ptr<Acquirer> MakeSpectrolinoAcquirer(Spectrolino* device, const QString& illuminant, const QString& filter,
                                                  SpectrolinoMode mode)
{
    return device ? std::make_unique<SpectrolinoAcquirer>(device, illuminant, filter, mode) : nullptr;
}

// Goes through connection, mode and measurement in that order and stops at the first failure. The
// empty result at the end means "started", not "read": the caller still has to fetch the spectrum.
Acquisition StartSpectrolinoReading(Spectrolino& device, SpectrolinoMode mode)
{
    if (!device.isConnected())
        return Acquisition::Error(QString::fromLatin1(kSpectrolinoNotConnectedMessage));
    if (!device.setMode(mode))
        return Acquisition::Refused(QString::fromLatin1(kSpectrolinoModeRefusedMessage));
    if (!device.measure())
        return Acquisition::Refused();
    return {};
}

// True only when the device was already in the mode. After a change it answers false even if the
// device accepted it, so a caller does not read in the same step a spectrum that may belong to the
// old mode. A refused change is simply tried again at the next call.
bool HoldSpectrolinoMode(Spectrolino& device, SpectrolinoMode mode)
{
    if (device.mode() == mode)
        return true;
    device.setMode(mode);
    return false;
}

std::unique_ptr<Acquirer> MakeXTHAcquirer(XTH* device, const QString& geometry, const QString& aperture)
{
    return device ? std::make_unique<XTHAcquirer>(device, geometry, aperture) : nullptr;
}

AcquisitionGrid ObjectGrid(const Instrument& instrument)
{
    // Clamping before the cast matters: a count of -1 becomes 0 instead of a huge unsigned number,
    // and an oversized one stops at kMaxReadingBands.
    const auto count = std::clamp<std::int64_t>(instrument.SamplesCount, 0, static_cast<std::int64_t>(kMaxReadingBands));
    return {instrument.SamplesNmStart, instrument.SamplesNmIncrement, static_cast<std::size_t>(count)};
}

// Sends the mode only when it differs, so calling this before each measurement costs nothing when
// the mode already fits.
void HoldObjectMode(Instrument& instrument, std::int64_t mode)
{
    if (instrument.CurrentMeasureMode != mode)
        instrument.SetMeasureMode(mode);
}

// Blocks the calling thread until the flag goes up or the time runs out. An empty result means
// that the measurement can be read; running out of time is a refusal.
Acquisition StartObjectMeasurement(Instrument& instrument, std::int64_t mode, const std::atomic<bool>& ready,
                                   std::int64_t waitTicks)
{
    HoldObjectMode(instrument, mode);
    instrument.PrepareToMeasure();
    instrument.Measure();
    // The object raises its flag from a thread of its own library; nothing on this thread need run meanwhile.
    const TickDeadline deadline(waitTicks);
    // The flag is looked at before the deadline, so a measurement that arrives during the last
    // sleep still counts.
    while (!ready.load()) {
        if (deadline.expired())
            return Acquisition::Refused(QStringLiteral("The instrument did not deliver the measurement."));
        QThread::msleep(5);
    }
    return {};
}

// Gives the result index to ask the instrument for: 0 for M0, 1 for M1, 2 for M2. The filter is
// considered only for "M0" and "A", so "M1" with filter "UV-Cut" is still 1. An unknown illuminant
// gives 0.
std::int64_t ObjectConditionIndex(const QString& illuminant, const QString& filter)
{
    if (Same(illuminant, "M0") || Same(illuminant, "A")) {
        if (Same(filter, "D50"))
            return 1;
        if (Same(filter, "UV-Cut"))
            return 2;
        return 0;
    }
    if (Same(illuminant, "M1") || Same(illuminant, "D50"))
        return 1;
    if (Same(illuminant, "M2") || Same(illuminant, "UV-Cut"))
        return 2;
    return 0;
}

std::unique_ptr<Acquirer> MakeExactAcquirer(ExactLibrary* library, const QString& illuminant, const QString& filter)
{
    return library ? std::make_unique<ExactAcquirer>(library, illuminant, filter) : nullptr;
}

std::unique_ptr<Acquirer> MakeFD7Acquirer(FD7* device, const QString& illuminant, const QString& filter)
{
    return device ? std::make_unique<FD7Acquirer>(device, illuminant, filter) : nullptr;
}

std::unique_ptr<Acquirer> MakeObjectAcquirer(const ObjectAcquirerSetup& setup)
{
    // Both pointers are needed, because the acquirer uses the instrument in its constructor and
    // reads the flag without testing it.
    return setup.instrument && setup.ready ? std::make_unique<ObjectAcquirer>(setup) : nullptr;
}

// Excludes one exact name, in any letter case. Every other name answers true, including an empty
// one or that of another model, so the model has to be checked elsewhere, as I1Acquirer::Mode()
// does.
bool I1HasM3SpotMode(const QString& instrumentName)
{
    return instrumentName.compare(QLatin1String("i1Pro3(SA)"), Qt::CaseInsensitive) != 0;
}

std::unique_ptr<Acquirer> MakeI1Acquirer(const I1AcquirerSetup& setup)
{
    // This tests only the pointer. A vendor library that turns out to be missing shows up later,
    // as an error from Poll() or Measure().
    if (!setup.library)
        return nullptr;
    return std::make_unique<I1Acquirer>(setup);
}

} // namespace kv
