#include "measure/AcquirerTransmissive.h"

#include "base/TickClock.h"
#include "instruments/Myiro.h"
#include "model/Transmittance.h"

#include <QThread>

namespace kv {

namespace {

class TransmittanceAcquirer final : public Acquirer {
public:
    TransmittanceAcquirer(std::unique_ptr<Acquirer> raw, TransmissionReference reference, TransmittanceOf of)
        : raw_(std::move(raw)), reference_(std::move(reference)), of_(of)
    {
    }
    QString instrument() const override { return raw_->instrument(); }
    AcquisitionGrid grid() const override { return raw_->grid(); }
    QStringList conditions() const override { return raw_->conditions(); }
    void Flush() override { raw_->Flush(); }
    bool ReleaseOnClose() override { return raw_->ReleaseOnClose(); }

    // Without a usable reference nothing is measured, so the instrument holds no reading that could be
    // counted later.
    Acquisition Measure() override
    {
        if (Acquisition refused = Check(); refused.kind != Acquisition::Kind::NothingYet)
            return refused;
        return Convert(raw_->Measure());
    }
    // A poll looks at the reference only when a reading arrived: an idle tick says nothing.
    Acquisition Poll() override
    {
        Acquisition a = raw_->Poll();
        if (a.kind != Acquisition::Kind::Reading)
            return a;
        if (Acquisition refused = Check(); refused.kind != Acquisition::Kind::NothingYet)
            return refused;
        return Convert(std::move(a));
    }
    // The mean light over the source's, capped only then: a reading brighter than the source still
    // counts in full against the darker ones of its series.
    std::vector<double> SeriesValue(std::vector<double> mean) const override
    {
        if (of_ == TransmittanceOf::EachReading || !reference_.specimen)
            return mean;
        const AcquisitionGrid g = raw_->grid();
        return Transmittance(mean, g.start, g.step, TransmittanceReference::Of(*reference_.specimen, reference_.threshold));
    }

private:
    Acquisition Check() const
    {
        if (!reference_.defined || !reference_.specimen)
            return Acquisition::Refused(QString::fromLatin1(kNoTransmissionReferenceMessage));
        const AcquisitionGrid g = raw_->grid();
        if (!TransmittanceReference::Of(*reference_.specimen, reference_.threshold).Covers(g.start, g.step, g.count))
            return Acquisition::Refused(QString::fromLatin1(kTransmissionGridMessage));
        return {};
    }
    Acquisition Convert(Acquisition a) const
    {
        // A value that is not a number is left as it came, for the run to refuse: as a transmittance it
        // would pass for a dark band.
        if (a.kind != Acquisition::Kind::Reading || of_ == TransmittanceOf::Mean || !HoldsOnlyNumbers(a.spectra))
            return a;
        const AcquisitionGrid g = raw_->grid();
        const auto reference = TransmittanceReference::Of(*reference_.specimen, reference_.threshold);
        for (auto& spectrum : a.spectra)
            spectrum = Transmittance(spectrum, g.start, g.step, reference);
        return a;
    }

    std::unique_ptr<Acquirer> raw_;
    TransmissionReference reference_;
    TransmittanceOf of_;
};

class I1EmissionReader final : public Acquirer {
public:
    I1EmissionReader(I1Library* lib, DeviceHandle device) : lib_(lib), device_(device) {}
    QString instrument() const override
    {
        return lib_->model() == I1Library::Model::I1Pro ? QStringLiteral("i1Pro") : QStringLiteral("i1Pro3");
    }
    AcquisitionGrid grid() const override { return {380, 10, kI1SpectrumValues}; }
    QStringList conditions() const override { return {QString()}; }

    Acquisition Poll() override
    {
        bool pressed = false;
        const InstrumentResult r = lib_->GetButtonStatus(device_, pressed);
        if (r.missingLibrary)
            return Acquisition::Error(r.message);
        if (!r.ok || !pressed)
            return {};
        return Measure();
    }
    void Flush() override
    {
        std::int64_t n = 0;
        lib_->GetNumberOfAvailableSamples(device_, n);
        std::vector<double> scratch(kI1SpectrumValues, 0.0);
        for (std::int64_t i = 0; i < n && i < 10000; ++i)
            lib_->GetSpectrum(device_, 0, scratch);
        bool pressed = false;
        if (lib_->GetButtonStatus(device_, pressed).ok && pressed)
            lib_->GetSpectrum(device_, 0, scratch);
    }
    Acquisition Measure() override
    {
        // The light box is read as emission whatever another window or calibration left the instrument in.
        if (auto r = lib_->SetOption(device_, QStringLiteral("MeasurementMode"), QStringLiteral("EmissionSpot")); !r.ok)
            return Fail(r, true);
        if (auto r = lib_->TriggerMeasurement(device_); !r.ok)
            return Fail(r, false);
        std::vector<double> values(kI1SpectrumValues, 0.0);
        if (auto r = lib_->GetSpectrum(device_, 0, values); !r.ok)
            return Fail(r, false);
        values.resize(kI1SpectrumValues);
        return {Acquisition::Kind::Reading, {std::move(values)}, {}};
    }

private:
    Acquisition Fail(const InstrumentResult& r, bool say) const
    {
        if (r.missingLibrary)
            return Acquisition::Error(r.message);
        // A refused trigger or read only beeps, as on the instrument's other windows.
        return Acquisition::Refused(say ? instrument() + QStringLiteral(" error reported: ") + r.message : QString());
    }

    I1Library* lib_;
    DeviceHandle device_;
};

class ObjectEmissionReader final : public Acquirer {
public:
    ObjectEmissionReader(Instrument* instrument, std::atomic<bool>* ready, std::int64_t waitTicks)
        : instrument_(instrument), ready_(ready), waitTicks_(waitTicks)
    {
        // The reference lies on the transmissive grid; a mode left from reflective work would read 36 values.
        HoldObjectMode(*instrument_, Instrument::Transmissive);
    }
    QString instrument() const override { return instrument_->Name; }
    AcquisitionGrid grid() const override { return ObjectGrid(*instrument_); }
    QStringList conditions() const override { return {QString()}; }

    Acquisition Measure() override
    {
        if (Acquisition started = StartObjectMeasurement(*instrument_, Instrument::Transmissive, *ready_, waitTicks_);
            started.kind != Acquisition::Kind::NothingYet)
            return started;
        return Read();
    }
    Acquisition Poll() override { return ready_->load() ? Read() : Acquisition{}; }

private:
    Acquisition Read()
    {
        std::vector<double> values;
        auto* myiro = dynamic_cast<Myiro*>(instrument_);
        const InstrumentResult r = myiro ? myiro->GetSpecimenTransmissive(values) : instrument_->GetSpecimenEmissive(values);
        if (r.missingLibrary)
            return Acquisition::Error(r.message);
        if (!r.ok)
            return Acquisition::Refused();
        const std::size_t count = grid().count;
        // A read that delivers fewer values than the grid holds is no reading.
        if (values.size() < count)
            return Acquisition::Refused();
        values.resize(count);
        return {Acquisition::Kind::Reading, {std::move(values)}, {}};
    }

    Instrument* instrument_;
    std::atomic<bool>* ready_;
    std::int64_t waitTicks_;
};

class PREmissionReader final : public Acquirer {
public:
    PREmissionReader(PRxxx* device, const AcquisitionGrid& grid) : device_(device), grid_(grid) {}
    QString instrument() const override { return QString::fromStdString(device_->instrumentName()); }
    AcquisitionGrid grid() const override { return grid_; }
    QStringList conditions() const override { return {QString()}; }
    // Only the Measure button reads a PR-xxx.
    Acquisition Poll() override { return {}; }
    bool ReleaseOnClose() override
    {
        device_->disconnect();
        return true;
    }

    Acquisition Measure() override
    {
        if (!device_->isConnected())
            return Acquisition::Error(QString::fromLatin1(kPRNotConnectedMessage));
        std::string reply;
        // The driver bounds the wait: a silent instrument ends here with its message.
        if (const SerialOutcome o = device_->measure(reply); !o.ok)
            return Acquisition::Refused(QString::fromStdString(o.message));
        const PRMeasurement m = ParsePRMeasurement(reply);
        if (!m.ok)
            return Acquisition::Refused(QString::fromStdString(m.message));
        const QString lens = QString::fromStdString(device_->accessoryName(m.accessoryCode));
        if (lens.isEmpty())
            return Acquisition::Refused(QStringLiteral("The instrument reports an accessory it did not list (code %1).")
                                            .arg(m.accessoryCode));
        if (!lens.startsWith(QLatin1String("MS"), Qt::CaseInsensitive))
            return Acquisition::Refused(QString::fromLatin1(kPRTransmissiveLensMessage));
        // The reference holds 380-780 nm at most; a reply reaching further would be cut without a word.
        if (ParsePRSpectrumHeader(reply).lastWavelength > 780.0)
            return Acquisition::Refused(QString::fromLatin1(kPRTransmissionPast780Message));
        if (m.step != grid_.step || m.values.size() != grid_.count)
            return Acquisition::Refused(QString::fromLatin1(kTransmissionGridMessage));
        return {Acquisition::Kind::Reading, {m.values}, {}};
    }

private:
    PRxxx* device_;
    AcquisitionGrid grid_;
};

} // namespace

std::unique_ptr<Acquirer> WithTransmittance(std::unique_ptr<Acquirer> raw, TransmissionReference reference,
                                            TransmittanceOf of)
{
    return raw ? std::make_unique<TransmittanceAcquirer>(std::move(raw), std::move(reference), of) : nullptr;
}

std::unique_ptr<Acquirer> MakeI1EmissionReader(I1Library* library, DeviceHandle device)
{
    return library ? std::make_unique<I1EmissionReader>(library, device) : nullptr;
}

std::unique_ptr<Acquirer> MakeObjectEmissionReader(Instrument* instrument, std::atomic<bool>* ready, std::int64_t waitTicks)
{
    return instrument && ready ? std::make_unique<ObjectEmissionReader>(instrument, ready, waitTicks) : nullptr;
}

std::unique_ptr<Acquirer> MakePREmissionReader(PRxxx* device, const AcquisitionGrid& grid)
{
    return device ? std::make_unique<PREmissionReader>(device, grid) : nullptr;
}

} // namespace kv
