#pragma once
// The eXact reflection spectrophotometer through its maker's library (eXact). The user triggers each
// measurement on the instrument; the program polls for it and reads spectral sets of 31 bands, 400 nm to
// 700 nm by 10 nm, given in percent.
#include "instruments/LibraryBinding.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace kv {

inline constexpr std::int64_t kExactBands = 31;

class ExactLibrary {
public:
    explicit ExactLibrary(QString folder = {});

    InstrumentResult Connect();    // fails with "Unable to connect to the eXact"
    InstrumentResult Disconnect(); // a False answer is no failure of the program's
    InstrumentResult GetSerialNum(QString& serial);
    InstrumentResult GetOption(const QString& key, QString& value);
    InstrumentResult SetOption(const QString& key, const QString& value, bool& accepted);
    InstrumentResult Execute(const QString& command, QString& answer);
    // A step the device refuses fails without words: the window shows no message for it.
    InstrumentResult CalibrateStep(const QString& step);
    InstrumentResult IsDataReady(bool& ready);
    InstrumentResult GetSpectralSetCount(std::int64_t& count);
    InstrumentResult GetSpectralData(std::int64_t set, std::int64_t band, double& value);
    // values(0) .. values(30) = band value / 100 (reflectance factor); values grows to 31 when shorter and
    // keeps its later elements. A missing entry point stops the loop, leaving later bands as they were.
    InstrumentResult GetSpectrum(std::int64_t set, std::vector<double>& values);

private:
    LibraryBinding library_;
    EntryPoint<std::int64_t()> connect_, disconnect_, isDataReady_, setCount_;
    EntryPoint<const char*()> serial_;
    EntryPoint<const char*(const char*)> getOption_, execute_;
    EntryPoint<std::int64_t(const char*, const char*)> setOption_;
    EntryPoint<std::int64_t(const char*)> calibrateStep_;
    EntryPoint<float(std::int64_t, std::int64_t)> spectralData_;
};

struct ExactConnection {
    InstrumentResult result;
    QString serialNumber;
    QString apertures; // comma list from "Measurement_Area"
};
// Connect, "NetProfiler" off, serial number, apertures, filter position.
ExactConnection ConnectExact(ExactLibrary& lib);

// The spectral sets read for the measurement condition recorded by the instrument window: set 0 for M0
// and M1 ("D50"), 1 for M2 (UV cut), 2 for M3 (polarised); none for an unknown combination.
std::vector<std::int64_t> ExactSetsToRead(const QString& illuminant, const QString& filter);

// One poll of the measurement window's timer: when a measurement is ready, the sets of the condition are
// read, each into its own 31-value spectrum (none for a condition without sets).
InstrumentResult PollExactMeasurement(ExactLibrary& lib, const QString& illuminant, const QString& filter,
                                      bool& ready, std::vector<std::vector<double>>& spectra);

} // namespace kv
