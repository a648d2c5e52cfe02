/*
 * Picks the acquirer for the connected instrument, for reflective and for transmissive work, by
 * looking its name up in two constant tables. A driver object in drivers.object wins before any
 * name is looked at. Otherwise a Photo Research model name is first reduced to the common one, the
 * name is compared without case against the rows in order, and the matching row's factory is
 * called with the drivers. Transmissive readers are then wrapped by WithTransmittance with the
 * light-source reference. A name that no row carries gives nullptr.
 */
#include "measure/AcquirerDispatch.h"

#include "measure/AcquirerTransmissive.h"
#include "settings/AppSettings.h"

#include <functional>

namespace kv {

// Only the first two letters are tested, so "pr-655" and "PR-655" both become "Photo Research";
// "Photo Research" itself begins "Ph" and passes through unchanged.
QString DispatchName(const QString& instrumentName)
{
    return instrumentName.startsWith(QLatin1String("PR"), Qt::CaseInsensitive) ? QStringLiteral("Photo Research")
                                                                                : instrumentName;
}

namespace {

struct Settings {
    // MakeReflectiveAcquirer fills these by position. All six are QString, so a changed order here
    // would still compile there and swap the settings.
    QString name, illuminant, filter, geometry, aperture, revision;
};

using Factory = std::function<std::unique_ptr<Acquirer>(const Settings&, const InstrumentDrivers&)>;

std::unique_ptr<Acquirer> I1(const Settings& s, const InstrumentDrivers& d)
{
    if (!d.i1)
        return nullptr;
    // The three i1 rows share this factory, but the name still counts: it decides the setup's M3
    // flag.
    return MakeI1Acquirer({d.i1, d.i1Device, s.illuminant, s.filter, I1HasM3SpotMode(s.name), s.revision});
}

std::unique_ptr<Acquirer> SpectrolinoProtocol(const Settings& s, const InstrumentDrivers& d)
{
    return MakeSpectrolinoAcquirer(d.spectrolino, s.illuminant, s.filter);
}

struct Row {
    const char* name;
    Factory make;
};

// The whole name is compared with DispatchName's result, so each i1Pro3 variant needs a row of its
// own.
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

using RawFactory = std::function<std::unique_ptr<Acquirer>(const Specimen* reference, const InstrumentDrivers&)>;

struct TransmissiveRow {
    const char* name;
    RawFactory make;
    // Rows that leave this out get Mean; only the Photo Research row asks for EachReading.
    TransmittanceOf of = TransmittanceOf::Mean;
};

// The reference is unused here and is in the signature only to fit RawFactory; WithTransmittance
// gets it separately.
std::unique_ptr<Acquirer> I1Emission(const Specimen*, const InstrumentDrivers& d)
{
    return MakeI1EmissionReader(d.i1, d.i1Device);
}

// The PR-xxx reads on the grid its transmission calibration used: 380 nm by its step, to 780 nm at most.
std::unique_ptr<Acquirer> PREmission(const Specimen* reference, const InstrumentDrivers& d)
{
    AcquisitionGrid grid{380, 4, 101};
    // A reference of 81 values by 5 nm ends at 380 + 5 * 80 = 780 and sets the grid; 82 values
    // would end at 785, so the default of 380 to 780 nm by 4 stays.
    if (reference && reference->DataStart == 380 && reference->DataInc >= 1 && reference->NumData >= 1 &&
        380 + reference->DataInc * (reference->NumData - 1) <= 780)
        grid = {380, reference->DataInc, static_cast<std::size_t>(reference->NumData)};
    return MakePREmissionReader(d.pr, grid);
}

const TransmissiveRow kTransmissiveRows[] = {
    {"i1Pro", I1Emission},
    {"i1Pro3(LA)", I1Emission},
    {"i1Pro3(SA)", I1Emission},
    {"Spectrolino",
     [](const Specimen*, const InstrumentDrivers& d) {
         return MakeSpectrolinoAcquirer(d.spectrolino, {}, {}, SpectrolinoMode::Emission);
     }},
    {"Photo Research", PREmission, TransmittanceOf::EachReading},
};

} // namespace

std::unique_ptr<Acquirer> MakeTransmissiveAcquirer(const App& app, const InstrumentDrivers& drivers)
{
    const TransmissionReference reference{app.RelSpecimen, app.RelSpecDefined, app.RelSpecimenThreshold};
    if (drivers.object)
        return WithTransmittance(MakeObjectEmissionReader(drivers.object, drivers.objectReady), reference);
    // A Photo Research model name begins "PR" in any case.
    QString name = QString::fromStdString(app.InstrumentName);
    if (name.startsWith(QLatin1String("PR"), Qt::CaseInsensitive))
        name = QStringLiteral("Photo Research");
    // The factory gets a null reference while none is defined, so a specimen left in the
    // application cannot set the Photo Research grid.
    for (const TransmissiveRow& row : kTransmissiveRows)
        if (name.compare(QLatin1String(row.name), Qt::CaseInsensitive) == 0)
            return WithTransmittance(row.make(reference.defined ? app.RelSpecimen.get() : nullptr, drivers), reference,
                                     row.of);
    return nullptr;
}

std::unique_ptr<Acquirer> MakeReflectiveAcquirer(const App& app, const InstrumentDrivers& drivers)
{
    const Settings s{QString::fromStdString(app.InstrumentName),     QString::fromStdString(app.InstrumentIlluminant),
                     QString::fromStdString(app.InstrumentFilter),   QString::fromStdString(app.InstrumentGeometry),
                     QString::fromStdString(app.InstrumentAperture), QString::fromStdString(app.i1Revision)};
    if (drivers.object)
        return MakeObjectAcquirer({drivers.object, drivers.objectReady, s.illuminant, s.filter});
    // Only the lookup uses this name; the factories get the recorded one in s.name.
    const QString name = DispatchName(QString::fromStdString(app.InstrumentName));
    for (const Row& row : kRows)
        if (name.compare(QLatin1String(row.name), Qt::CaseInsensitive) == 0)
            return row.make(s, drivers);
    return nullptr;
}

} // namespace kv
