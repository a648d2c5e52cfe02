#include "instruments/Exact.h"

#include <cstring>

namespace kv {
namespace {

// Texts the library returns are its own NUL-terminated strings; a runaway one is cut, not followed.
constexpr std::size_t kMaxLibraryText = 65536;

QString LibraryText(const char* text)
{
    if (!text) return {};
    return QString::fromLatin1(text, static_cast<qsizetype>(strnlen(text, kMaxLibraryText)));
}

bool LowByte(std::int64_t value) { return (value & 0xFF) != 0; }

} // namespace

ExactLibrary::ExactLibrary(QString folder)
    : library_(QStringLiteral("eXact"), std::move(folder)),
      connect_(library_, "Connect"),
      disconnect_(library_, "Disconnect"),
      isDataReady_(library_, "IsDataReady"),
      setCount_(library_, "GetSpectralSetCount"),
      serial_(library_, "GetSerialNum"),
      getOption_(library_, "GetOption"),
      execute_(library_, "Execute"),
      setOption_(library_, "SetOption"),
      calibrateStep_(library_, "CalibrateStep"),
      spectralData_(library_, "GetSpectralData")
{
}

InstrumentResult ExactLibrary::Connect()
{
    const auto answer = connect_();
    if (!answer) return library_.missing();
    return LowByte(*answer) ? InstrumentResult::Success()
                            : InstrumentResult::Failure(0, QStringLiteral("Unable to connect to the eXact"));
}

InstrumentResult ExactLibrary::Disconnect()
{
    if (!disconnect_()) return library_.missing();
    return InstrumentResult::Success();
}

InstrumentResult ExactLibrary::GetSerialNum(QString& serial)
{
    const auto text = serial_();
    if (!text) return library_.missing();
    serial = LibraryText(*text);
    return InstrumentResult::Success();
}

InstrumentResult ExactLibrary::GetOption(const QString& key, QString& value)
{
    const auto text = getOption_(key.toLatin1().constData());
    if (!text) return library_.missing();
    value = LibraryText(*text);
    return InstrumentResult::Success();
}

InstrumentResult ExactLibrary::SetOption(const QString& key, const QString& value, bool& accepted)
{
    const auto answer = setOption_(key.toLatin1().constData(), value.toLatin1().constData());
    if (!answer) return library_.missing();
    accepted = LowByte(*answer);
    return InstrumentResult::Success();
}

InstrumentResult ExactLibrary::Execute(const QString& command, QString& answer)
{
    const auto text = execute_(command.toLatin1().constData());
    if (!text) return library_.missing();
    answer = LibraryText(*text);
    return InstrumentResult::Success();
}

InstrumentResult ExactLibrary::CalibrateStep(const QString& step)
{
    const auto answer = calibrateStep_(step.toLatin1().constData());
    if (!answer) return library_.missing();
    return LowByte(*answer) ? InstrumentResult::Success() : InstrumentResult::Failure(0, QString());
}

InstrumentResult ExactLibrary::IsDataReady(bool& ready)
{
    const auto answer = isDataReady_();
    if (!answer) return library_.missing();
    ready = LowByte(*answer);
    return InstrumentResult::Success();
}

InstrumentResult ExactLibrary::GetSpectralSetCount(std::int64_t& count)
{
    const auto answer = setCount_();
    if (!answer) return library_.missing();
    count = *answer;
    return InstrumentResult::Success();
}

InstrumentResult ExactLibrary::GetSpectralData(std::int64_t set, std::int64_t band, double& value)
{
    const auto answer = spectralData_(set, band);
    if (!answer) return library_.missing();
    value = static_cast<double>(*answer);
    return InstrumentResult::Success();
}

InstrumentResult ExactLibrary::GetSpectrum(std::int64_t set, std::vector<double>& values)
{
    if (values.size() < static_cast<std::size_t>(kExactBands)) values.resize(kExactBands, 0.0);
    for (std::int64_t band = 0; band < kExactBands; ++band) {
        double value = 0.0;
        InstrumentResult r = GetSpectralData(set, band, value);
        if (!r.ok) return r;
        values[static_cast<std::size_t>(band)] = value / 100.0;
    }
    return InstrumentResult::Success();
}

ExactConnection ConnectExact(ExactLibrary& lib)
{
    ExactConnection out;
    out.result = lib.Connect();
    if (!out.result.ok) return out;
    bool accepted = false;
    QString ignored;
    InstrumentResult r = lib.SetOption(QStringLiteral("NetProfiler"), QStringLiteral("Off"), accepted);
    if (r.ok) r = lib.GetSerialNum(out.serialNumber);
    if (r.ok) r = lib.GetOption(QStringLiteral("Measurement_Area"), out.apertures);
    if (r.ok) r = lib.Execute(QStringLiteral("MEAS GET FILTERPOSITION"), ignored);
    out.result = r;
    return out;
}

std::vector<std::int64_t> ExactSetsToRead(const QString& illuminant, const QString& filter)
{
    const auto is = [](const QString& a, const char* b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; };
    if (is(illuminant, "M0+M2+M3")) return {0, 1, 2};
    if (is(illuminant, "D50")) return {0};
    if (is(illuminant, "A")) {
        if (is(filter, "None")) return {0};
        if (is(filter, "UV-Cut")) return {1};
        if (is(filter, "Polarizer")) return {2};
    }
    return {};
}

InstrumentResult PollExactMeasurement(ExactLibrary& lib, const QString& illuminant, const QString& filter,
                                      bool& ready, std::vector<std::vector<double>>& spectra)
{
    spectra.clear();
    InstrumentResult r = lib.IsDataReady(ready);
    if (!r.ok || !ready) return r;
    std::int64_t count = 0;
    r = lib.GetSpectralSetCount(count);
    if (!r.ok) return r;
    for (const std::int64_t set : ExactSetsToRead(illuminant, filter)) {
        std::vector<double> values(static_cast<std::size_t>(kExactBands), 0.0);
        r = lib.GetSpectrum(set, values);
        if (!r.ok) {
            spectra.clear(); // a measurement is taken whole or not at all
            return r;
        }
        spectra.push_back(std::move(values));
    }
    return r;
}

} // namespace kv
