/*
 * Answers questions about instruments and measurement types by searching constant tables and short
 * chains of comparisons; nothing here keeps or changes state. A name reported by a device goes
 * through InstrumentKey first, because the other lookups compare the resulting key exactly,
 * including its case. The key then selects rows together with a type text or a condition label,
 * and the row is turned into Qt values or returned as a pointer into the table. Searches stop at
 * the first match, so row order matters where a value repeats. A miss gives nullptr, nullopt or an
 * empty text, which callers must tell apart from a filled result.
 */
#include "measure/InstrumentTables.h"

#include "settings/AppSettings.h"

#include <array>

namespace kv {

QStringList CommaList(const QString& text)
{
    // Qt splits an empty text into a list holding one empty string, so this test is what makes the
    // empty text count as no field. A text such as "a,,b" still gives three fields, the middle one
    // empty.
    if (text.isEmpty()) return {};
    return text.split(QLatin1Char(','));
}

namespace {

// Two rows may share a spectrumType: light and flash both record 0, and a search by that number
// finds the light row because it stands first. An empty {} chart leaves the name null, which marks
// the type as having no chart window. The array size must equal the number of rows, since a
// surplus row would be zeroed and its null text would compare equal to an empty type text.
constexpr std::array<MeasurementTypeRow, 5> kTypes{{
    {"Emissive-Monitor", 1, 2, {"WinMeasSpecEmisMon", &App::WMeasSpecEmisMonLeft, &App::WMeasSpecEmisMonTop},
     {"WinMeasChartEmisMon", &App::WMeasChartEmisMonLeft, &App::WMeasChartEmisMonTop}},
    {"Emissive-Light", 0, 1, {"WinMeasSpecEmis", &App::WMeasSpecEmisLeft, &App::WMeasSpecEmisTop}, {}},
    // A flash is measured as a light source.
    {"Emissive-Flash", 0, -1, {"WinMeasSpecEmis", &App::WMeasSpecEmisLeft, &App::WMeasSpecEmisTop}, {}},
    {"Reflective", 3, 0, {"WinMeasSpecRefl", &App::WMeasSpecReflLeft, &App::WMeasSpecReflTop},
     {"WinMeasChartRefl", &App::WMeasChartReflLeft, &App::WMeasChartReflTop}},
    // A driver object calibrates and measures transmission in its mode 3, though choosing the type does
    // not set that mode (the session skips it there).
    {"Transmissive", 4, 3, {"WinMeasSpecTrans", &App::WMeasSpecTransLeft, &App::WMeasSpecTransTop},
     {"WinMeasChartTrans", &App::WMeasChartTransLeft, &App::WMeasChartTransTop}},
}};

// One combination of type and key. In the four list cells nullptr and "" differ: nullptr leaves a
// list as it was, while "" is a real value that empties it.
struct OptionRow {
    const char* type;
    const char* key;
    const char* filters; // nullptr: unchanged
    const char* geometries;
    const char* apertures;
    const char* conditions;
    bool conditionsEnabled;
};

constexpr const char* kUnchanged = nullptr;
// The Photo Research apertures are the ones the connected instrument reported.
constexpr const char* kPRApertures = "\x01";

// A combination that is not listed has no lists at all: "Emissive-Flash" appears for the i1Pro
// alone, and "MYIRO-1" has no row for any type. Entries within a cell are separated by commas
// without blanks, so an entry cannot itself contain a comma, and a blank after a comma would
// become part of the next entry.
constexpr OptionRow kOptions[] = {
    {"Emissive-Monitor", "ColorEye XTH", "", "", "", "", false},
    {"Emissive-Monitor", "eXact", "", "", "", "", false},
    {"Emissive-Monitor", "i1Pro", "None", "", "4 mm", "", false},
    {"Emissive-Monitor", "i1Pro3(LA)", "None", "", "8 mm", "", false},
    {"Emissive-Monitor", "i1Pro3(SA)", "None", "", "4 mm", "", false},
    {"Emissive-Monitor", "Photo Research", "None", "d:0", kPRApertures, "", false},
    {"Emissive-Monitor", "Spectrolino", "None", "", "4 mm", "", false},
    {"Emissive-Monitor", "SpectroScan", "", "", "4 mm", "", false},
    {"Emissive-Monitor", "SpectroScan T", "", "", "4 mm", "", false},
    {"Emissive-Light", "ColorEye XTH", "None", "", "", "", false},
    {"Emissive-Light", "eXact", "None", "", "", "", false},
    {"Emissive-Light", "FD-7", "Ambient", "0:d", "3.5 mm", "", false},
    {"Emissive-Light", "i1Pro", "Ambient", "0:d", "4 mm", "", false},
    {"Emissive-Light", "i1Pro3(LA)", "Ambient", "0:d", "8 mm", "", false},
    {"Emissive-Light", "i1Pro3(SA)", "Ambient", "0:d", "4 mm", "", false},
    {"Emissive-Light", "Photo Research", "None", "d:0", kPRApertures, "", false},
    {"Emissive-Light", "Spectrolino", "", "", "", "", false},
    {"Emissive-Light", "SpectroScan", "", "", "", "", false},
    {"Emissive-Light", "SpectroScan T", "", "", "", "", false},
    {"Emissive-Flash", "i1Pro", "Ambient", "0:d", "4 mm", "", false},
    {"Reflective", "ColorEye XTH", "None", "Sphere-SCI,Sphere-SCE,Sphere-SCI+SCE", "5 mm,10 mm", "Xenon", false},
    {"Reflective", "eXact", kUnchanged, kUnchanged, kUnchanged, kUnchanged, true},
    {"Reflective", "FD-7", kUnchanged, "45:0", "3.5 mm", "M0 (Illum. A),M1 (D50),M2 (UV Cut)", true},
    // i1Pro filters and conditions come from the device and its revision.
    {"Reflective", "i1Pro", kUnchanged, "45:0", "4 mm", "M0 (Illum. A)", true},
    {"Reflective", "i1Pro3(LA)", kUnchanged, "45:0", "8 mm",
     "M0 (Illum. A),M1 (D50),M2 (UV Cut),M3 (Polarized),M0+M1+M2", true},
    {"Reflective", "i1Pro3(SA)", "None", "45:0", "4 mm", "M0 (Illum. A),M1 (D50),M2 (UV Cut),M0+M1+M2", true},
    {"Reflective", "Photo Research", "None", "45a/0,45c/0,45x/0", kPRApertures, "M0,M1,M2,M3,FSLED,FS-ULED,LED,Daylight",
     true},
    {"Reflective", "Spectrolino", "None,D65,Polarizer,UV-Cut", "45:0", "4 mm", kUnchanged, false},
    {"Reflective", "SpectroScan", "None,D65,Polarizer,UV-Cut", "45:0", "4 mm", kUnchanged, false},
    {"Reflective", "SpectroScan T", "None,D65,Polarizer,UV-Cut", "45:0", "4 mm", kUnchanged, false},
    {"Transmissive", "i1Pro", "None", "d:0", "4 mm", "", false},
    {"Transmissive", "i1Pro3(LA)", "None", "d:0", "8 mm", "", false},
    {"Transmissive", "i1Pro3(SA)", "None", "d:0", "4 mm", "", false},
    {"Transmissive", "Photo Research", "None", "d:0", kPRApertures, "M0,M1,M2,FSLED,FS-ULED,LED", false},
    {"Transmissive", "Spectrolino", "None", "d:0", "4 mm", "", false},
    {"Transmissive", "SpectroScan", "", "", "", "", false},
    {"Transmissive", "SpectroScan T", "None", "d:0", "1 mm,2 mm,3 mm", "", false},
};

std::optional<QString> Cell(const char* text)
{
    // The marker is recognised by its address, not by its characters. Rows must therefore name
    // kPRApertures itself; a separate literal with the same content need not have the same address
    // and could come out as an aperture list.
    if (!text || text == kPRApertures) return std::nullopt;
    return QString::fromLatin1(text);
}

} // namespace

// Matches the whole text, case included. The pointer refers to the constant table, so it stays
// valid for the life of the program and is never to be freed.
const MeasurementTypeRow* MeasurementTypeFor(const QString& text)
{
    for (const MeasurementTypeRow& row : kTypes)
        if (text == QLatin1String(row.text)) return &row;
    return nullptr;
}

const MeasurementWindowPlace* MeasurementWindowFor(std::int64_t spectrumType, bool chart)
{
    for (const MeasurementTypeRow& row : kTypes)
        if (row.spectrumType == spectrumType) {
            const MeasurementWindowPlace& place = chart ? row.chart : row.spot;
            // The search ends at the first row with this spectrumType even when the wanted window
            // is absent. For type 0 with chart set, the light row has no chart name, so the answer
            // is nullptr and the flash row is not tried.
            return place.name ? &place : nullptr;
        }
    return nullptr;
}

QStringList AllMeasurementWindows()
{
    QStringList names;
    // Names come out in table order, spot before chart. The flash row repeats "WinMeasSpecEmis"
    // from the light row and is dropped by the contains test, so the five rows yield seven names.
    for (const MeasurementTypeRow& row : kTypes)
        for (const MeasurementWindowPlace* place : {&row.spot, &row.chart})
            if (place->name && !names.contains(QLatin1String(place->name)))
                names << QString::fromLatin1(place->name);
    return names;
}

QString InstrumentKey(const QString& instrumentName)
{
    // The prefix test runs before the spelling is settled, so "pr-x" and "PR-X" both become "Photo
    // Research". That key itself begins with "Ph", takes the other branch and comes back
    // unchanged, so applying this function twice does no harm.
    return instrumentName.startsWith(QLatin1String("PR"), Qt::CaseInsensitive) ? QStringLiteral("Photo Research")
                                                                                : CanonicalInstrumentName(instrumentName);
}

QString CanonicalInstrumentName(const QString& name)
{
    // These spellings have to agree with the key columns of the tables and with the literals
    // compared further down. An instrument left out here keeps whatever case the device reported,
    // and the exact comparisons then miss it.
    static const char* const known[] = {"i1Pro",       "i1Pro3(LA)", "i1Pro3(SA)",   "eXact",
                                        "FD-7",        "MYIRO-1",    "Spectrolino",  "SpectroScan",
                                        "SpectroScan T", "ColorEye XTH", "Photo Research"};
    // Whole names are compared, so "SpectroScan" does not catch "SpectroScan T" and the order of
    // the list is of no importance.
    for (const char* k : known)
        if (name.compare(QLatin1String(k), Qt::CaseInsensitive) == 0) return QString::fromLatin1(k);
    return name;
}

std::optional<OptionLists> OptionListsFor(const QString& key, const QString& type)
{
    // OptionLists is filled by position, and its first four members have the same type, so
    // reordering them in the header would swap lists without a compile error. An absent aperture
    // list has two meanings, told apart by the last flag: false for kUnchanged, true for
    // kPRApertures, where the instrument's own list is to be used.
    for (const OptionRow& row : kOptions)
        if (type == QLatin1String(row.type) && key == QLatin1String(row.key))
            return OptionLists{Cell(row.filters), Cell(row.geometries), Cell(row.apertures), Cell(row.conditions),
                               row.conditionsEnabled, row.apertures == kPRApertures};
    return std::nullopt;
}

namespace {

// The cells follow the order of FinishColumn: Object, I1ProE, I1Pro3LA, I1Pro3SA, Exact, FD7. A
// change to the enum needs the same change in every row below.
struct FinishRow {
    const char* condition;
    // Per column: nullptr no change at all; otherwise "illuminant|filter" with an empty illuminant for "same".
    std::array<const char*, 6> cells;
};

// In the two i1Pro3 columns the illuminant is left empty for the conditions to which kConditions
// gives a code. "M3 (Polarized)" has no code there, so its illuminant comes from this table:
// I1Pro3LA records "M3" and "Polarizer", Exact records "A" and "Polarizer", and the other four
// columns change nothing.
constexpr FinishRow kFinish[] = {
    {"M0 (Illum. A)", {"A|None", "A|None", "|None", "|None", "A|None", "A|None"}},
    {"M1 (D50)", {"D50|None", "D50|None", "|None", "|None", "D50|None", "D50|None"}},
    {"M2 (UV Cut)", {"A|UV-Cut", "A|UV-Cut", "|None", "|None", "A|UV-Cut", "A|UV-Cut"}},
    {"M3 (Polarized)", {nullptr, nullptr, "M3|Polarizer", nullptr, "A|Polarizer", nullptr}},
    {"M0+M1+M2", {nullptr, "M0+M1+M2|None", "|None", "|None", nullptr, nullptr}},
    {"M0+M2+M3", {nullptr, nullptr, nullptr, nullptr, "M0+M2+M3|None", nullptr}},
};

} // namespace

std::optional<FinishCondition> FinishConditionFor(FinishColumn column, const QString& condition)
{
    for (const FinishRow& row : kFinish)
        if (condition == QLatin1String(row.condition)) {
            // The enumerator's value is the index and is not range-checked, so column must be one
            // of the six named values.
            const char* cell = row.cells[static_cast<std::size_t>(column)];
            if (!cell) return std::nullopt;
            // The split keeps empty parts, so "|None" gives "" and "None": the illuminant stays
            // absent and the filter is still set. Each cell needs its "|", because parts[1] is
            // read without a test.
            const QStringList parts = QString::fromLatin1(cell).split(QLatin1Char('|'));
            FinishCondition out;
            if (!parts[0].isEmpty()) out.illuminant = parts[0];
            out.filter = parts[1];
            return out;
        }
    return std::nullopt;
}

QString ExactConditions()
{
    // The labels must match the eXact rows of kConditions and the conditions in kFinish character
    // for character, since a chosen label is looked up there as it stands.
    return QStringLiteral("M0 (Illum. A),M2 (UV Cut),M3 (Polarized),M0+M2+M3");
}

namespace {

struct ConditionRow {
    const char* condition;
    const char* key;
    const char* illuminant;
    const char* filter;
    const char* code; // App.InstrumentIlluminant; nullptr where the instrument keeps none
    // Doubles as a marker: 0 and above is a code for the device, -1 means no code, and -2 means no
    // code but a prompt.
    std::int64_t fd7Code;
};

// The eXact offers no "M1 (D50)": its readers take the M0 set for that choice, which would be stored as M1.
constexpr ConditionRow kConditions[] = {
    {"M0 (Illum. A)", "i1Pro", "A", "None", nullptr, -1},
    {"M1 (D50)", "i1Pro", "D50", "None", nullptr, -1},
    {"M2 (UV Cut)", "i1Pro", "A", "UV-Cut", nullptr, -1},
    {"M0+M1+M2", "i1Pro", "M0+M1+M2", "None", nullptr, -1},
    {"M0 (Illum. A)", "i1Pro3(LA)", "A", "None", "M0", -1},
    {"M1 (D50)", "i1Pro3(LA)", "D50", "None", "M1", -1},
    {"M2 (UV Cut)", "i1Pro3(LA)", "No UV", "None", "M2", -1},
    {"M3 (Polarized)", "i1Pro3(LA)", "M3", "Polarizer", nullptr, -2}, // -2: the polarizer prompt first
    {"M0+M1+M2", "i1Pro3(LA)", "M0+M1+M2", "None", "M0+M1+M2", -1},
    {"M0 (Illum. A)", "i1Pro3(SA)", "A", "None", "M0", -1},
    {"M1 (D50)", "i1Pro3(SA)", "D50", "None", "M1", -1},
    {"M2 (UV Cut)", "i1Pro3(SA)", "No UV", "None", "M2", -1},
    {"M0+M1+M2", "i1Pro3(SA)", "M0+M1+M2", "None", "M0+M1+M2", -1},
    {"M0 (Illum. A)", "eXact", "A", "None", nullptr, -1},
    {"M2 (UV Cut)", "eXact", "A", "UV-Cut", nullptr, -1},
    {"M3 (Polarized)", "eXact", "A", "Polarizer", nullptr, -1},
    {"M0+M2+M3", "eXact", "M0+M2+M3", "None", nullptr, -1},
    {"M0 (Illum. A)", "FD-7", "A", "None", nullptr, 0},
    {"M1 (D50)", "FD-7", "D50", "None", nullptr, 2},
    {"M2 (UV Cut)", "FD-7", "A", "UV-Cut", nullptr, 160},
    {"M0 (Illum. A)", "MYIRO-1", "A", "None", "M0", -1},
    {"M1 (D50)", "MYIRO-1", "D50", "None", "M1", -1},
    {"M2 (UV Cut)", "MYIRO-1", "No UV", "UV-Cut", "M2", -1},
    {"M0+M1+M2", "MYIRO-1", "M0+M1+M2", "None", "M0+M1+M2", -1},
};

} // namespace

std::optional<ConditionEffect> ConditionEffectFor(const QString& key, const QString& condition)
{
    // Both texts must match. The same label has different effects by instrument: "M2 (UV Cut)"
    // shows illuminant "A" with filter "UV-Cut" on the i1Pro, but "No UV" with "None" on the
    // i1Pro3(LA).
    for (const ConditionRow& row : kConditions)
        if (key == QLatin1String(row.key) && condition == QLatin1String(row.condition)) {
            ConditionEffect e;
            e.illuminant = QString::fromLatin1(row.illuminant);
            e.filter = QString::fromLatin1(row.filter);
            if (row.code) e.illuminantCode = QString::fromLatin1(row.code);
            // Zero is a real code, used for "M0 (Illum. A)" on the FD-7, so the test has to
            // include it. The optional stays absent for the negative markers.
            if (row.fd7Code >= 0) e.fd7Code = row.fd7Code;
            if (row.fd7Code == -2) e.prompt = QStringLiteral("Attach the polarizer to the i1Pro3 before calibrating");
            return e;
        }
    return std::nullopt;
}

QString IlluminantForFilter(const QString& key, const QString& type, const QString& filter)
{
    const bool emissive = type.startsWith(QLatin1String("Emissive"));
    // Used for the Spectrolino and SpectroScan keys alone. Any filter other than exactly "D65",
    // such as "None", "Polarizer" or "UV-Cut", gives "M0 (Illum. A)".
    const QString d65 = filter == QLatin1String("D65") ? QStringLiteral("D65") : QStringLiteral("M0 (Illum. A)");
    if (key == QLatin1String("ColorEye XTH")) return QStringLiteral("Xenon");
    if (key == QLatin1String("Photo Research")) return QStringLiteral("Unknown");
    if (key == QLatin1String("i1Pro") || key == QLatin1String("i1Pro3(LA)") || key == QLatin1String("i1Pro3(SA)")) {
        // The i1Pro answers "Specimen" for all three emissive types. For the two i1Pro3 keys a
        // flash is excepted: it matches neither test below and ends in the empty text, which
        // leaves the label alone.
        if (emissive && (key == QLatin1String("i1Pro") || type != QLatin1String("Emissive-Flash")))
            return QStringLiteral("Specimen");
        if (type == QLatin1String("Reflective")) return QStringLiteral("M0 (Illum. A)");
        if (type == QLatin1String("Transmissive")) return QStringLiteral("Unknown");
        return {};
    }
    if (key == QLatin1String("Spectrolino")) {
        if (type == QLatin1String("Emissive-Monitor")) return QStringLiteral("Specimen");
        if (type == QLatin1String("Reflective")) return d65;
        if (type == QLatin1String("Transmissive")) return QStringLiteral("Unknown");
        return {};
    }
    // The plain SpectroScan follows the filter whatever the type, while "SpectroScan T" does so
    // for reflective work alone and returns the empty text for emissive types.
    if (key == QLatin1String("SpectroScan")) return d65;
    if (key == QLatin1String("SpectroScan T")) {
        if (type == QLatin1String("Reflective")) return d65;
        if (type == QLatin1String("Transmissive")) return QStringLiteral("M0 (Illum. A)");
    }
    return {};
}

// Expects a key as InstrumentKey returns it. Both i1Pro3 apertures share one prompt; the eXact,
// the SpectroScan keys and "Photo Research" have none and reach the empty text at the end.
QString CalibrationPrompt(const QString& key)
{
    if (key == QLatin1String("ColorEye XTH"))
        return QStringLiteral("Place the XTH on the white calibration tile, then click White Calibrate.");
    if (key == QLatin1String("FD-7"))
        return QStringLiteral("Place the FD-7 on the white calibration tile, then click Calibrate.");
    if (key == QLatin1String("i1Pro"))
        return QStringLiteral("Place the i1Pro on the white calibration tile, then click Calibrate.");
    if (key == QLatin1String("i1Pro3(LA)") || key == QLatin1String("i1Pro3(SA)"))
        return QStringLiteral("Place the i1Pro3 on the white calibration tile, then click Calibrate.");
    if (key == QLatin1String("MYIRO-1"))
        return QStringLiteral("Place the calibration tile on the MYIRO's aperture, then click Calibrate.");
    if (key == QLatin1String("Spectrolino"))
        return QStringLiteral("Place the Spectrolino on the white calibration tile, then click Calibrate.");
    return {};
}

} // namespace kv
