#include "measure/AcquirerDispatch.h"

#include "settings/AppSettings.h"

#include <functional>

namespace kv {

QString DispatchName(const QString& instrumentName)
{
    return instrumentName.startsWith(QLatin1String("PR")) ? QStringLiteral("Photo Research") : instrumentName;
}

namespace {

struct Settings {
    QString illuminant, filter, geometry, aperture;
};

using Factory = std::function<std::unique_ptr<Acquirer>(const Settings&, const InstrumentDrivers&)>;

std::unique_ptr<Acquirer> I1(const Settings& s, const InstrumentDrivers& d)
{
    if (!d.i1)
        return nullptr;
    return MakeI1Acquirer({d.i1, d.i1Device, s.illuminant, s.filter});
}

std::unique_ptr<Acquirer> SpectrolinoProtocol(const Settings& s, const InstrumentDrivers& d)
{
    return MakeSpectrolinoAcquirer(d.spectrolino, s.illuminant, s.filter);
}

struct Row {
    const char* name;
    Factory make;
};

const Row kRows[] = {
    {"i1Pro", I1},
    {"i1Pro3(LA)", I1},
    {"i1Pro3(SA)", I1},
    {"eXact", [](const Settings& s, const InstrumentDrivers& d) { return MakeExactAcquirer(d.exact, s.illuminant, s.filter); }},
    {"FD-7", [](const Settings& s, const InstrumentDrivers& d) { return MakeFD7Acquirer(d.fd7, s.illuminant, s.filter); }},
    {"Spectrolino", SpectrolinoProtocol},
    {"SpectroScan", SpectrolinoProtocol},
    {"SpectroScan T", SpectrolinoProtocol},
    {"ColorEye XTH", [](const Settings& s, const InstrumentDrivers& d) { return MakeXTHAcquirer(d.xth, s.geometry, s.aperture); }},
    {"Photo Research",
     [](const Settings& s, const InstrumentDrivers& d) {
         return MakePRAcquirer({d.pr, d.prWhiteReference, d.prThreshold, s.illuminant});
     }},
};

} // namespace

std::unique_ptr<Acquirer> MakeReflectiveAcquirer(const App& app, const InstrumentDrivers& drivers)
{
    const Settings s{QString::fromStdString(app.InstrumentIlluminant), QString::fromStdString(app.InstrumentFilter),
                     QString::fromStdString(app.InstrumentGeometry), QString::fromStdString(app.InstrumentAperture)};
    if (drivers.object)
        return MakeObjectAcquirer({drivers.object, drivers.objectReady, s.illuminant, s.filter});
    const QString name = DispatchName(QString::fromStdString(app.InstrumentName));
    for (const Row& row : kRows)
        if (name == QLatin1String(row.name))
            return row.make(s, drivers);
    return nullptr;
}

} // namespace kv
