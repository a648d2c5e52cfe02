#include "instruments/I1Pro3.h"

#include <QStringList>

namespace kv {
namespace {

InstrumentResult CalibrateListedModes(I1Library& lib, DeviceHandle device, bool m3Only)
{
    // "PrecisionCalibration" is a refinement the device may not offer; its refusal does not fail the run.
    InstrumentResult r = lib.SetOption(device, QStringLiteral("PrecisionCalibration"), QStringLiteral("1"));
    if (r.missingLibrary) return r;
    QString modes;
    r = lib.GetOption(device, QStringLiteral("AvailableMeasurementModes"), modes);
    if (!r.ok) return r;
    InstrumentResult first = InstrumentResult::Success();
    for (const QString& mode : modes.split(QLatin1Char(';'))) {
        if (mode.isEmpty()) continue;
        if (m3Only && !mode.contains(QLatin1String("M3"), Qt::CaseInsensitive)) continue;
        // Every mode is calibrated, as the device expects, but any failure fails the whole: a device left
        // uncalibrated in one of its modes must not be reported as calibrated.
        r = lib.SetOption(device, QStringLiteral("MeasurementMode"), mode);
        if (r.ok) r = lib.Calibrate(device);
        if (!r.ok && first.ok) first = r;
        if (r.missingLibrary) return r;
    }
    return first;
}

} // namespace

InstrumentResult i1Pro3_CalibrateReflective(I1Library& lib, DeviceHandle device)
{
    return CalibrateListedModes(lib, device, false);
}

InstrumentResult i1Pro3_CalibrateM3(I1Library& lib, DeviceHandle device)
{
    return CalibrateListedModes(lib, device, true);
}

InstrumentResult i1Pro3_CalibrateEmission(I1Library& lib, DeviceHandle device)
{
    InstrumentResult r = lib.SetOption(device, QStringLiteral("MeasurementMode"), QStringLiteral("EmissionSpot"));
    if (!r.ok) return r;
    return lib.Calibrate(device);
}

bool i1Pro3_HasHeadSensor(I1Library& lib, DeviceHandle device)
{
    QString text;
    const InstrumentResult r = lib.GetOption(device, QStringLiteral("HasHeadSensor"), text);
    if (text != QLatin1String("1") || !r.ok) return false;
    lib.GetOption(device, QStringLiteral("DeviceHeadSensorKey"), text);
    return text.contains(QLatin1String("M3"), Qt::CaseInsensitive);
}

} // namespace kv
