#pragma once
// The MYIRO-1 driver over its maker's library (FDXSDK). The library reports a finished measurement through
// a device event that may arrive on a thread of its own: the handler only sets an atomic flag and posts a
// queued call, so everything else stays on the user-interface thread.
#include "instruments/Instrument.h"

#include <QObject>

#include <atomic>
#include <cstdint>

namespace kv {

// True from a device event 3 (a measurement is ready) until the driver next starts, prepares or reads one.
extern std::atomic<bool> gMYIROMeasurementReady;

// Lives on the user-interface thread; measurementReady() is emitted there, through the event loop, after
// every event 3, so a window may react without polling.
class MyiroEvents : public QObject {
    Q_OBJECT
public:
    static MyiroEvents* Instance(); // created on first use, on the calling (user-interface) thread
signals:
    void measurementReady();
};

// The device-event callback registered with the library. Safe on any thread.
void MYIRO_DeviceEventHandler(std::int64_t code, std::int64_t second, std::int64_t third);

// Records exchanged with the library, little-endian as its native structures.
inline constexpr std::size_t kDevicePortRecordSize = 48;
inline constexpr std::size_t kMeasureDataRequestSize = 804;
struct SpectrumBufferDescriptor {
    float* buffer;
    std::int32_t count;
};

class Myiro : public Instrument {
public:
    explicit Myiro(QString folder = {});

    QString AvailableAperturesString() const override { return QStringLiteral("3.5 mm"); }
    QString AvailableReflectiveFiltersString() const override { return QStringLiteral("None"); }
    QString AvailableGeometriesString() const override;
    QString AvailableIlluminantsString() const override
    {
        return QStringLiteral("M0 (Illum. A),M1 (D50),M2 (UV Cut),M0+M1+M2");
    }
    ReferenceCalibration Calibrate(std::int64_t mode, const Specimen* previous, double lightThreshold) override;
    InstrumentResult Connect() override;
    InstrumentResult Disconnect() override;
    // Each read gives a fresh array of its own length (36 reflective, 75 otherwise).
    InstrumentResult GetSpecimenEmissive(std::vector<double>& values) override;
    InstrumentResult GetSpecimenEmissiveMonitor(std::vector<double>& values) override;
    InstrumentResult GetSpecimenReflective(std::int64_t condition, std::vector<double>& values) override;
    InstrumentResult GetSpecimenTransmissive(std::vector<double>& values);
    bool IsMeasureModeAvailable(std::int64_t mode) const override;
    void Measure() override;
    void PrepareToMeasure() override;
    void SetMeasureMode(std::int64_t mode) override;
    void ConfigureMeasurementType();
    // The light-source reference: four emission readings, each awaited through event 3.
    ReferenceCalibration CalibrateTransmissive(const Specimen* previous, double lightThreshold);

    // How long the transmission calibration waits for each measurement's event 3.
    static constexpr std::int64_t kEventWaitTicks = 10 * 60;

private:
    InstrumentResult Coded(std::int64_t code) const;
    static InstrumentResult NothingToRead();
    InstrumentResult ReadOnce(std::int32_t kind, std::size_t length, bool copyOnlyOnData, std::vector<double>& values);

    LibraryBinding library_;
    EntryPoint<std::int32_t(void (*)(std::int64_t, std::int64_t, std::int64_t))> registerHandler_;
    EntryPoint<std::int32_t(unsigned char*, std::int32_t*, std::int32_t)> getDevicePortList_;
    EntryPoint<std::int32_t(unsigned char*, std::int32_t)> connect_;
    EntryPoint<std::int32_t(const unsigned char*)> setSoundSetting_;
    EntryPoint<std::int32_t()> disconnect_;
    EntryPoint<std::int32_t(const std::int32_t*)> setMeasureCondition_;
    EntryPoint<std::int32_t(std::int32_t)> setCalibration_;
    EntryPoint<std::int32_t(std::int32_t)> calibration_;
    EntryPoint<std::int32_t()> startMeasurement_;
    EntryPoint<std::int32_t(const SpectrumBufferDescriptor*, std::int32_t*, std::int32_t*, std::int32_t,
                            unsigned char*)>
        getMeasureData_;
};

} // namespace kv
