#pragma once
// The abstract driver of an instrument the program reaches as an object (App.currentInstrument): the
// spectral grid it delivers, the measurement-mode vocabulary and one result convention. Every operation has
// a harmless default that a driver overrides where its instrument needs it.
#include "instruments/LibraryBinding.h"
#include "instruments/LightReference.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace kv {

class Instrument {
public:
    enum MeasureMode : int { Reflective = 0, EmissiveLight = 1, EmissiveMonitor = 2, Transmissive = 3 };

    Instrument() = default;
    virtual ~Instrument() = default;
    Instrument(const Instrument&) = delete;
    Instrument& operator=(const Instrument&) = delete;

    std::int64_t CurrentMeasureMode = Reflective;
    bool isSerial = false;
    QString Name = QStringLiteral("Unknown");
    std::int64_t SamplesCount = 0;
    std::int64_t SamplesNmEnd = 0;
    std::int64_t SamplesNmIncrement = 0;
    std::int64_t SamplesNmStart = 0;
    QString SerialNumber;

    // Comma lists without spaces; empty means nothing to choose.
    virtual QString AvailableAperturesString() const { return {}; }
    virtual QString AvailableReflectiveFiltersString() const { return {}; }
    virtual QString AvailableGeometriesString() const { return {}; }
    virtual QString AvailableIlluminantsString() const { return {}; }
    // The available modes in the order Emissive-Monitor, Emissive-Light, Reflective, Transmissive.
    virtual QString AvailableMeasureModesString() const;
    virtual bool ButtonPressed() { return false; }
    // A transmissive calibration measures the light-source reference too: previous is the reference in
    // force (may be null) and lightThreshold the preference; the new reference comes back for the caller
    // to install. Other modes give no reference.
    virtual ReferenceCalibration Calibrate(std::int64_t mode, const Specimen* previous, double lightThreshold);
    virtual InstrumentResult Connect() { return InstrumentResult::Success(); }
    virtual InstrumentResult Disconnect() { return InstrumentResult::Success(); }
    virtual void GetMeasurementData() {}
    virtual InstrumentResult GetSpecimenEmissive(std::vector<double>&) { return InstrumentResult::Success(); }
    virtual InstrumentResult GetSpecimenEmissiveMonitor(std::vector<double>&) { return InstrumentResult::Success(); }
    virtual InstrumentResult GetSpecimenReflective(std::int64_t, std::vector<double>&)
    {
        return InstrumentResult::Success();
    }
    virtual bool IsMeasureModeAvailable(std::int64_t) const { return false; }
    virtual void Measure() {}
    virtual void PrepareToMeasure() {}
    virtual void SetMeasureMode(std::int64_t mode) { CurrentMeasureMode = mode; }
};

// "Reflective", "Emissive-Light", "Emissive-Monitor", "Transmissive"; empty for any other value.
QString MeasureModeText(std::int64_t mode);
// The mode of a display text (case ignored); -1 for any other text.
std::int64_t MeasureModeFromText(const QString& text);

} // namespace kv
