#pragma once
// The program-wide settings: one plain object that every window reads and writes directly, and that the
// preferences file keeps between runs. No widgets here; windows take what they need when they open.
#include "base/Colour32.h"
#include "colour/RGBSpaces.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

class Specimen;
class Instrument;

// An instrument library's device handle: opaque, as wide as a pointer.
using DeviceHandle = void*;
inline constexpr std::size_t kMaxInstrumentDevices = 9;

class App {
public:
    App() = default;
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // ---- Instrument and measurement state (not kept between runs) ----
    std::int64_t SpectrumType = 0; // 0 light source, 1 monitor, 3 reflective, 4 transmissive
    std::string SpecimenType;
    std::string InstrumentName;
    std::string InstrumentSerialNumber;
    std::string InstrumentFilter;
    std::string InstrumentGeometry;
    std::string InstrumentAperture;
    std::string InstrumentIlluminant;
    bool InstrumentConnected = false;
    bool MeasSpecSelected = false;
    bool MeasChartSelected = false;
    std::shared_ptr<Instrument> currentInstrument;
    DeviceHandle i1Device = nullptr;
    std::array<DeviceHandle, kMaxInstrumentDevices> i1DeviceList{};
    std::array<std::string, kMaxInstrumentDevices> i1DeviceRev{};
    std::int64_t ni1Devices = 0;
    std::string i1Revision;
    DeviceHandle i1Pro3Device = nullptr;
    std::array<DeviceHandle, kMaxInstrumentDevices> i1Pro3DeviceList{};
    std::array<std::string, kMaxInstrumentDevices> i1Pro3DeviceRev{};
    std::int64_t ni1Pro3Devices = 0;

    // ---- Instrument libraries and ports (kept between runs) ----
    // The folder the instrument makers' libraries are loaded from; empty for the system's library path.
    std::string InstrumentLibraryFolder;
    // Serial port names offered beside the system's, comma-separated (a pseudo-terminal, for instance).
    std::string InstrumentSerialPorts;

    // ---- Calibration references ----
    double LightThreshold = 0.08;
    std::shared_ptr<Specimen> RelSpecimen;
    bool RelSpecDefined = false;
    double RelSpecimenAverage = 0.0;
    double RelSpecimenThreshold = 0.0;
    std::shared_ptr<Specimen> PR_RefSpecimen;
    bool PR_RefSpecDefined = false;

    // ---- Window positions (screen units) ----
    std::int64_t WInstrumentLeft = 0, WInstrumentTop = 0;
    std::int64_t WMeasSpecReflLeft = 0, WMeasSpecReflTop = 0;
    std::int64_t WMeasSpecTransLeft = 0, WMeasSpecTransTop = 0;
    std::int64_t WMeasSpecEmisLeft = 0, WMeasSpecEmisTop = 0;
    std::int64_t WMeasSpecEmisMonLeft = 0, WMeasSpecEmisMonTop = 0;
    std::int64_t WMeasChartReflLeft = 0, WMeasChartReflTop = 0;
    std::int64_t WMeasChartTransLeft = 0, WMeasChartTransTop = 0;
    std::int64_t WMeasChartEmisMonLeft = 0, WMeasChartEmisMonTop = 0;
    std::int64_t WToolsLeft = 0, WToolsTop = 0;

    // ---- Working RGB space ----
    std::string grgbname;
    RGBMatrix gXYZtoRGB{};
    double ginvgamma = 0.0;
    std::int64_t gcompand = 0; // 0 power curve, 1 sRGB curve, 2 CIE L* curve
    bool LinkRGBToIlluminant = true;

    // ---- Monitor model ----
    std::string MonRGBName; // a working-space name or "Custom"
    RGBMatrix MonXYZtoRGB{};
    double MonInvGamma = 0.0;
    double MonGamma = 0.0;
    std::int64_t MonCompand = 0;
    std::array<double, 8> MonPrimaries{}; // white x, y; red x, y; green x, y; blue x, y
    std::array<double, 3> MonWhite{};     // X, Y, Z of the monitor white, Y = 100
    bool MonRGBChanged = false;

    // ---- Other ----
    std::int64_t mWinID = 0;
    char DecimalChar = '.';
    QStringList RecentCollections; // newest first
    bool PDFReportUseLogo = false;
    QString PDFReportLogoFile; // native path; empty when none is chosen
    // The logo picture file's contents as read when the preferences were loaded, for the report to decode;
    // empty when no file is chosen or the file holds no picture.
    QByteArray PDFReportLogo;

    // ---- Collection display ----
    std::int64_t CollObserver = 0;   // 0 CIE 1931 2 degree, 1 CIE 1964 10 degree
    std::int64_t CollIlluminant = 4; // index into the built-in illuminants, 4 = D65
    double CollLuminanceAmbient = 200.0;
    // CIECAM02 surround c, Nc and F: the average surround until the user picks another.
    double CollCcoef = 0.69;
    double CollChromInductFactor = 1.0;
    double CollDegreeOfAdapt = 1.0;
    std::int64_t CollLightUnits = 0;   // 0 "lx", 1 "W/(m^2)"
    std::int64_t CollMonitorUnits = 0; // 0 "cd/m^2", 1 "W/(m^2 sr)"
    Colour32 CollSpecLineColor = Colour32::fromRgb(0, 0, 0);
    bool CollSpecDrawWithSpecimenColor = false;
    std::int64_t CollSpecLineWidth = 2;
    Colour32 CollSpecBackgroundColor = Colour32::fromRgb(255, 255, 255);
    bool CollSpecDrawWithSpectralBackground = false;
    bool CollSpecShowGridH = true;
    bool CollSpecShowGridV = true;
    Colour32 CollSpecGridLineColor = Colour32::fromRgb(240, 240, 240);
    bool CollSpecDrawWithOriginalData = false;
    std::string CollSpecRTScale; // "0-1" or "0-100%"
    double CollSpecRTScaleFactor = 100.0;
    double CollSpecLogScaleMin = 0.01;
    std::int64_t CollSpecYAxisScaling = 0;       // 0 linear, 1 logarithmic
    std::int64_t CollSpecScaleEmissiveLight = 0; // 0 maximum of each, 1 maximum of all, 2 value at 560 nm

    // Result groups shown per kind of spectrum.
    bool ShowEmisSpectrum = true, ShowEmisCIEXYZ = true, ShowEmisCIELAB = true, ShowEmisCIELUV = true;
    bool ShowEmisCIECAM02 = true, ShowEmisDomPurity = true, ShowEmisCIEUCS = true, ShowEmisRGB = true;
    bool ShowEmisPhotometry = true, ShowEmisRendering = true;
    bool ShowMonSpectrum = true, ShowMonCIEXYZ = true, ShowMonCIELAB = true, ShowMonCIELUV = true;
    bool ShowMonCIECAM02 = true, ShowMonDomPurity = true, ShowMonCIEUCS = true, ShowMonRGB = true;
    bool ShowMonPhotometry = true;
    bool ShowReflSpectrum = true, ShowReflCIEXYZ = true, ShowReflCIELAB = true, ShowReflCIELUV = true;
    bool ShowReflCIECAM02 = true, ShowReflDomPurity = true, ShowReflCIEUCS = true, ShowReflRGB = true;
    bool ShowReflIndices = true, ShowReflStatusV = true, ShowReflStatusISO1 = true;
    bool ShowReflStatusISO2 = true, ShowReflStatusA = true, ShowReflStatusE = true;
    bool ShowReflStatusI = true, ShowReflStatusT = true;
    bool ShowTransSpectrum = true, ShowTransCIEXYZ = true, ShowTransCIELAB = true, ShowTransCIELUV = true;
    bool ShowTransCIECAM02 = true, ShowTransDomPurity = true, ShowTransCIEUCS = true, ShowTransRGB = true;
    bool ShowTransIndices = true, ShowTransStatusV = true, ShowTransStatusA = true, ShowTransStatusM = true;

    // ---- Difference settings ----
    std::int64_t DiffObserver = 0;
    std::int64_t DiffIlluminant = 4;
    double DiffLuminanceAmbient = 200.0;
    double DiffCcoef = 0.69;
    double DiffChromInductFactor = 1.0;
    double DiffDegreeOfAdapt = 1.0;
    double DiffCMCl = 1.0, DiffCMCc = 1.0;
    double DiffkL94 = 1.0, DiffkC94 = 1.0, DiffkH94 = 1.0;
    double DiffkL2000 = 1.0, DiffkC2000 = 1.0, DiffkH2000 = 1.0;
    std::string DiffPassFailMetric; // "dE(ab)", "dE(CMC)", "dE94", "dE2000" or "dCCT"
    std::array<double, 4> DiffZoneValues{1.0, 2.0, 3.0, 4.0}; // rising upper limits of the chart's zones
    Colour32 DiffChartSurroundColor = Colour32::fromRgb(0, 0, 0);
    Colour32 DiffSpecLineColor = Colour32::fromRgb(0, 0, 0);
    std::int64_t DiffSpecLineWidth = 2;
    Colour32 DiffSpecBackgroundColor = Colour32::fromRgb(255, 255, 255);
    Colour32 DiffSpecGridLineColor = Colour32::fromRgb(240, 240, 240);
    Colour32 DiffSpecAxesLineColor = Colour32::fromRgb(192, 192, 192);
    bool DiffSpecShowGridH = false;
    bool DiffSpecShowGridV = false;

    // Pass/fail thresholds, one per difference quantity.
    double DiffThreshdEab = 5.0, DiffThreshdECMC = 5.0, DiffThreshdE94 = 5.0, DiffThreshdE2000 = 5.0;
    double DiffThreshdXt = 5.0, DiffThreshdYt = 5.0, DiffThreshdZt = 5.0;
    double DiffThreshdxc = 0.002, DiffThreshdyc = 0.002;
    double DiffThreshdSum = 1.0; // fixed: neither edited nor kept in the preferences file
    double DiffThreshdJCIE = 5.0, DiffThreshdCCIE = 5.0, DiffThreshdHCIE = 5.0;
    double DiffThreshdacCIE = 5.0, DiffThreshdbcCIE = 5.0;
    double DiffThreshdLstar = 5.0, DiffThreshdastar = 5.0, DiffThreshdbstar = 5.0;
    double DiffThreshdCstarab = 5.0, DiffThreshdhab = 5.0;
    double DiffThreshdEC = 5.0;
    double DiffThreshdustar = 5.0, DiffThreshdvstar = 5.0, DiffThreshdCstaruv = 5.0;
    double DiffThreshdhuv = 5.0, DiffThreshdsuv = 5.0;
    double DiffThreshdcd = 5.0;
    double DiffThreshdlux = 10.0;
    double DiffThreshdCCT = 100.0;
    double DiffThreshdVdens = 0.2, DiffThreshdISO1 = 0.2, DiffThreshdISO2 = 0.2;
    double DiffThreshdAdensR = 0.2, DiffThreshdAdensG = 0.2, DiffThreshdAdensB = 0.2;
    double DiffThreshdEdensR = 0.2, DiffThreshdEdensG = 0.2, DiffThreshdEdensB = 0.2;
    double DiffThreshdIdensR = 5.0, DiffThreshdIdensG = 5.0, DiffThreshdIdensB = 5.0;
    double DiffThreshdMdensR = 0.2, DiffThreshdMdensG = 0.2, DiffThreshdMdensB = 0.2;
    double DiffThreshdTdensR = 0.2, DiffThreshdTdensG = 0.2, DiffThreshdTdensB = 0.2;

    // ---- 2-D graph defaults ----
    // What a new 2-D graph window starts from; without a preferences file, the window's own layout values.
    std::int64_t Graph2DHAxis = 7; // index into the axis quantities (model/AxisQuantities), 7 = "a*"
    std::int64_t Graph2DVAxis = 8; // 8 = "b*"
    bool Graph2DShowAxes = true;
    Colour32 Graph2DAxesLineColor = Colour32::fromRgb(192, 192, 192);
    bool Graph2DShowGridH = false;
    bool Graph2DShowGridV = false;
    Colour32 Graph2DGridLineColor = Colour32::fromRgb(240, 240, 240);
    Colour32 Graph2DBackgroundColor = Colour32::fromRgb(255, 255, 255);
    std::int64_t Graph2DMarkerSize = 7;
    Colour32 Graph2DMarkerColor = Colour32::fromRgb(0, 0, 0);
    Colour32 Graph2DMarkerOutlineColor = Colour32::fromRgb(0, 0, 0);
    bool Graph2DDrawWithGroupAttributes = false;
    bool Graph2DConnectPoints = false;
    bool Graph2DJoinEnds = false;
    std::int64_t Graph2DConnectLineWidth = 1;
    Colour32 Graph2DConnectLineColor = Colour32::fromRgb(0, 0, 0);
    std::int64_t Graph2DPairLineWidth = 1;
    Colour32 Graph2DPairLineColor = Colour32::fromRgb(0, 0, 0);
    bool Graph2DShowArrows = false;
    std::int64_t Graph2DArrowLength = 6;
    std::int64_t Graph2DArrowWidth = 6;
    bool Graph2DShowLocus = false;
    std::int64_t Graph2DLocusType = 0; // 0 CIE 1931 2 degree, 1 CIE 1964 10 degree
    std::int64_t Graph2DLocusLineWidth = 1;
    Colour32 Graph2DLocusColor = Colour32::fromRgb(0, 0, 0);

    // ---- Spectral search ----
    double SearchTolerance = 0.05;
    Colour32 SearchSpecLineColor = Colour32::fromRgb(0, 0, 0);
    std::int64_t SearchSpecLineWidth = 2;
    Colour32 SearchSpecBackgroundColor = Colour32::fromRgb(255, 255, 255);
    Colour32 SearchSpecGridLineColor = Colour32::fromRgb(240, 240, 240);
    bool SearchSpecShowGridH = false;
    bool SearchSpecShowGridV = false;

    // ---- Operations ----

    // The start-up values that come before the preferences file: default positions of the instrument and
    // measurement windows, no instrument connected, the decimal separator, sRGB as working space and as
    // monitor model, and new, empty white and relative references.
    void ApplyStartupValues(char decimalChar);

    // Reads the preferences file from the user's preferences folder, when there is one. Start-up goes on
    // whatever the file holds; a damaged setting keeps the value it had.
    void Open_Preferences();
    // Writes every kept setting to the preferences file. False, with the old file left as it was and a
    // message for the user in errorMessage, when the file cannot be written.
    bool Save_Preferences(std::string* errorMessage = nullptr);

    // Chooses a working space by name and derives its matrix, inverse gamma and companding curve. An
    // unknown name (or one that defines no matrix) changes nothing and gives false.
    bool SetWorkingSpace(std::string_view name);

    // A new light threshold, as the preferences window stores it: the weak-light limit of a calibrated
    // reference follows it, while no reference has been measured the limit stays as it is.
    void StoreLightThreshold(double threshold);

    // Names of the result groups that a collection offers for a specimen of this spectrum type, in display
    // order, leaving out those whose flag is off. Observer spectra (type 2) and unknown types get none.
    std::vector<std::string_view> ShownResultGroups(int spectrumType) const;
};

// The one settings object of the program, created on first use and alive until the program exits.
App& AppInstance();

// The decimal separator of the user's locale, one character: the second character of 1.1 written with
// one decimal.
char LocaleDecimalChar();

} // namespace kv
