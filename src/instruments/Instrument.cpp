/*
 * Translates measurement modes to and from their display texts and gives the base driver its mode
 * list and default calibration. Parsing compares against the texts the switch produces, so both
 * directions share one spelling.
 */
#include "instruments/Instrument.h"

#include <array>

namespace kv {

QString MeasureModeText(std::int64_t mode)
{
    switch (mode) {
    case Instrument::Reflective: return QStringLiteral("Reflective");
    case Instrument::EmissiveLight: return QStringLiteral("Emissive-Light");
    case Instrument::EmissiveMonitor: return QStringLiteral("Emissive-Monitor");
    case Instrument::Transmissive: return QStringLiteral("Transmissive");
    default: return {};
    }
}

std::int64_t MeasureModeFromText(const QString& text)
{
    // The bound 3 is Transmissive; a mode numbered higher would not be parsed until this limit
    // covers it.
    for (std::int64_t mode = 0; mode <= 3; ++mode)
        if (text.compare(MeasureModeText(mode), Qt::CaseInsensitive) == 0) return mode;
    return -1;
}

QString Instrument::AvailableMeasureModesString() const
{
    QString list;
    for (std::int64_t mode : std::array<std::int64_t, 4>{EmissiveMonitor, EmissiveLight, Reflective, Transmissive})
        if (IsMeasureModeAvailable(mode)) {
            if (!list.isEmpty()) list += QLatin1Char(',');
            list += MeasureModeText(mode);
        }
    return list;
}

ReferenceCalibration Instrument::Calibrate(std::int64_t, const Specimen*, double)
{
    // This is a success without a reference, so callers must test the reference as well as
    // result.ok.
    return {};
}

} // namespace kv
