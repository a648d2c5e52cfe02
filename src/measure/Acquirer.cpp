#include "measure/Acquirer.h"

namespace kv {

namespace {

bool Same(const QString& a, const char* b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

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

    Acquisition Measure() override
    {
        I1Library& lib = *setup_.library;
        const DeviceHandle device = setup_.device;
        const bool triple = conditions_.size() == 3;
        // The i1Pro3 keeps whatever mode was set last (another window may have measured emission), so each
        // reading sets its own; the i1Pro's mode is fixed by its calibration.
        if (lib.model() == I1Library::Model::I1Pro3) {
            const QString mode = triple ? QStringLiteral("DualReflectanceSpot") : QStringLiteral("ReflectanceSpot");
            if (auto r = lib.SetOption(device, QStringLiteral("MeasurementMode"), mode); !r.ok)
                return Fail(r, true);
        }
        if (auto r = lib.TriggerMeasurement(device); !r.ok)
            return Fail(r, false);
        Acquisition a;
        a.kind = Acquisition::Kind::Reading;
        for (const QString& condition : conditions_) {
            const bool indexed = Same(condition, "M0") || Same(condition, "M1") || Same(condition, "M2");
            // The i1Pro's single-condition reading takes the index its calibration set.
            if (indexed && (triple || lib.model() == I1Library::Model::I1Pro3)) {
                if (auto r = lib.SetOption(device, QStringLiteral("ResultIndexKey"), condition.toUpper()); !r.ok)
                    return Fail(r, true);
            }
            std::vector<double> values(kI1SpectrumValues, 0.0);
            if (auto r = lib.GetSpectrum(device, 0, values); !r.ok)
                return Fail(r, true);
            values.resize(kI1SpectrumValues);
            // The UV-cut condition's (and a UV-cut filter's) 380 and 390 nm carry no light worth keeping.
            const bool uvCut = Same(condition, "M2") || (!triple && Same(setup_.filter, "UV-Cut"));
            if (uvCut)
                values[0] = values[1] = 0.0;
            a.spectra.push_back(std::move(values));
        }
        return a;
    }

private:
    Acquisition Fail(const InstrumentResult& r, bool say) const
    {
        if (r.missingLibrary)
            return Acquisition::Error(r.message);
        return Acquisition::Refused(say ? Refusal(*setup_.library, r) : QString());
    }

    I1AcquirerSetup setup_;
    QStringList conditions_;
};

} // namespace

std::unique_ptr<Acquirer> MakeI1Acquirer(const I1AcquirerSetup& setup)
{
    if (!setup.library)
        return nullptr;
    return std::make_unique<I1Acquirer>(setup);
}

} // namespace kv
