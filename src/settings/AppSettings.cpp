/*
 * Fills the program's single App object with its start-up state and works out the settings that
 * depend on others. The calls build on each other: ApplyStartupValues sets the decimal separator,
 * window positions, sRGB and empty references, and Open_Preferences then lets the stored lines
 * replace what they name. Run the other way round, the start-up values would wipe out the loaded
 * monitor model and white reference. SetWorkingSpace serves both steps, and Save_Preferences
 * writes the same object back to the same path.
 */
#include "settings/AppSettings.h"

#include "settings/PreferencesFile.h"
#include "model/Specimen.h"

#include <QLocale>

namespace kv {

namespace {

// Where the instrument window and the measurement windows open until they are moved.
constexpr std::int64_t kDefaultToolWindowLeft = 151;
constexpr std::int64_t kDefaultToolWindowTop = 40;

// sRGB primaries and white (IEC 61966-2-1) and the D65 white on the Y = 100 scale.
constexpr std::array<double, 8> kSRGBPrimaries{0.3127, 0.329, 0.64, 0.33, 0.3, 0.6, 0.15, 0.06};
constexpr std::array<double, 3> kSRGBMonitorWhite{95.047, 100.0, 108.883};

// One row of the result groups a collection can offer, with its flag for each kind of spectrum
// (light source, monitor, reflective, transmissive); nullptr where the kind has no such group.
struct ResultGroupRow {
    std::string_view name;
    // Pointers to members rather than values: the table is constant, and the flags are read from
    // the App at the moment ShownResultGroups asks.
    bool App::* flags[4];
};

constexpr ResultGroupRow kResultGroups[] = {
    {"Spectrum", {&App::ShowEmisSpectrum, &App::ShowMonSpectrum, &App::ShowReflSpectrum, &App::ShowTransSpectrum}},
    {"CIEXYZ", {&App::ShowEmisCIEXYZ, &App::ShowMonCIEXYZ, &App::ShowReflCIEXYZ, &App::ShowTransCIEXYZ}},
    {"CIELAB", {&App::ShowEmisCIELAB, &App::ShowMonCIELAB, &App::ShowReflCIELAB, &App::ShowTransCIELAB}},
    {"CIELUV", {&App::ShowEmisCIELUV, &App::ShowMonCIELUV, &App::ShowReflCIELUV, &App::ShowTransCIELUV}},
    {"CIECAM02", {&App::ShowEmisCIECAM02, &App::ShowMonCIECAM02, &App::ShowReflCIECAM02, &App::ShowTransCIECAM02}},
    {"DomPurity", {&App::ShowEmisDomPurity, &App::ShowMonDomPurity, &App::ShowReflDomPurity, &App::ShowTransDomPurity}},
    {"CIEUCS", {&App::ShowEmisCIEUCS, &App::ShowMonCIEUCS, &App::ShowReflCIEUCS, &App::ShowTransCIEUCS}},
    {"RGB", {&App::ShowEmisRGB, &App::ShowMonRGB, &App::ShowReflRGB, &App::ShowTransRGB}},
    {"Photometry", {&App::ShowEmisPhotometry, &App::ShowMonPhotometry, nullptr, nullptr}},
    {"Rendering", {&App::ShowEmisRendering, nullptr, nullptr, nullptr}},
    {"Indices", {nullptr, nullptr, &App::ShowReflIndices, &App::ShowTransIndices}},
    {"Status_V", {nullptr, nullptr, &App::ShowReflStatusV, &App::ShowTransStatusV}},
    {"Status_ISO1", {nullptr, nullptr, &App::ShowReflStatusISO1, nullptr}},
    {"Status_ISO2", {nullptr, nullptr, &App::ShowReflStatusISO2, nullptr}},
    {"Status_A", {nullptr, nullptr, &App::ShowReflStatusA, &App::ShowTransStatusA}},
    {"Status_E", {nullptr, nullptr, &App::ShowReflStatusE, nullptr}},
    {"Status_I", {nullptr, nullptr, &App::ShowReflStatusI, nullptr}},
    {"Status_T", {nullptr, nullptr, &App::ShowReflStatusT, nullptr}},
    {"Status_M", {nullptr, nullptr, nullptr, &App::ShowTransStatusM}},
};

} // namespace

App& AppInstance()
{
    static App app;
    return app;
}

char LocaleDecimalChar()
{
    // This gives "1.1" or, with a decimal comma, "1,1"; position 1 holds the separator in both.
    const QString text = QLocale().toString(1.1, 'f', 1);
    if (text.size() < 2) return '.';
    const QChar separator = text.at(1);
    // A separator outside ASCII cannot travel as one byte; the parser accepts "." in any case.
    return separator.unicode() < 0x80 ? static_cast<char>(separator.unicode()) : '.';
}

void App::ApplyStartupValues(char decimalChar)
{
    mWinID = 0;
    // WToolsLeft and WToolsTop are in neither list and keep the value they had.
    for (std::int64_t* left : {&WInstrumentLeft, &WMeasSpecEmisLeft, &WMeasSpecEmisMonLeft, &WMeasSpecReflLeft,
                               &WMeasSpecTransLeft, &WMeasChartEmisMonLeft, &WMeasChartReflLeft,
                               &WMeasChartTransLeft})
        *left = kDefaultToolWindowLeft;
    for (std::int64_t* top : {&WInstrumentTop, &WMeasSpecEmisTop, &WMeasSpecEmisMonTop, &WMeasSpecReflTop,
                              &WMeasSpecTransTop, &WMeasChartEmisMonTop, &WMeasChartReflTop,
                              &WMeasChartTransTop})
        *top = kDefaultToolWindowTop;
    InstrumentConnected = false;
    DecimalChar = decimalChar;

    SetWorkingSpace("sRGB");

    // The monitor model starts as a copy of the working space, in matrices of its own.
    MonRGBName = "sRGB";
    MonXYZtoRGB = gXYZtoRGB;
    MonInvGamma = ginvgamma;
    // Needs the SetWorkingSpace call above: ginvgamma is 0.0 in a new App, which would make this a
    // division by zero.
    MonGamma = 1.0 / ginvgamma;
    MonCompand = kCompandingSRGB;
    MonPrimaries = kSRGBPrimaries;
    MonWhite = kSRGBMonitorWhite;

    PR_RefSpecimen = std::make_shared<Specimen>();
    PR_RefSpecDefined = false;
    RelSpecimen = std::make_shared<Specimen>();
    RelSpecDefined = false;
}

bool App::SetWorkingSpace(std::string_view name)
{
    // The call works on a copy, and the members change only after it has succeeded, so matrix,
    // inverse gamma, name and curve go on describing one space.
    RGBMatrix matrix = gXYZtoRGB;
    const auto inverseGamma = RGBWorkingSpace(name, 0, 0, 0, 0, 0, 0, 0, 0, 0, matrix);
    if (!inverseGamma) return false;
    grgbname = std::string(name);
    gXYZtoRGB = matrix;
    ginvgamma = *inverseGamma;
    gcompand = CompandingKindForName(name);
    return true;
}

void App::StoreLightThreshold(double threshold)
{
    LightThreshold = threshold;
    // A threshold of 0.08 and a reference average of 50 give a limit of 4.
    if (RelSpecDefined) RelSpecimenThreshold = LightThreshold * RelSpecimenAverage;
}

std::vector<std::string_view> App::ShownResultGroups(int spectrumType) const
{
    // Spectrum types 0, 1, 3 and 4 map to table columns 0 to 3; type 3, reflective, reads column
    // 2. The type cannot serve as the index itself, since type 2 has no column.
    int column = -1;
    switch (spectrumType) {
    case 0: column = 0; break;
    case 1: column = 1; break;
    case 3: column = 2; break;
    case 4: column = 3; break;
    default: return {};
    }
    std::vector<std::string_view> groups;
    for (const auto& row : kResultGroups) {
        bool App::* flag = row.flags[column];
        // The null test comes first, as reading through a null member pointer is undefined:
        // "Rendering" has a flag for light sources alone.
        if (flag && this->*flag) groups.push_back(row.name);
    }
    return groups;
}

void App::Open_Preferences()
{
    const QString path = PreferencesFile::DefaultPath();
    if (path.isEmpty()) return;
    // The status is dropped, so the caller cannot tell a missing file from an unreadable one.
    ReadPreferences(*this, path);
}

bool App::Save_Preferences(std::string* errorMessage)
{
    const QString path = PreferencesFile::DefaultPath();
    if (path.isEmpty()) {
        if (errorMessage) *errorMessage = "** Error ** Unable to find the preferences folder.";
        return false;
    }
    return WritePreferences(*this, path, errorMessage);
}

} // namespace kv
