#pragma once
// The instrument window's fixed tables: which measurement types exist and what they record, and which
// filters, geometries, apertures and conditions each instrument offers for each type. Kept as data so the
// window, its session and the shell read one source.
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace kv {

class App;

// The one rule for the comma lists the instruments and tables hand around: the empty text holds no field,
// any other text one field more than it has commas. Nothing is trimmed ("5 mm" keeps its blank) and an
// empty field between two commas stays a field.
QStringList CommaList(const QString& text);

// A measurement window and where App keeps its position.
struct MeasurementWindowPlace {
    const char* name = nullptr;
    std::int64_t App::*left = nullptr;
    std::int64_t App::*top = nullptr;
};

struct MeasurementTypeRow {
    const char* text;             // as shown in the type list and kept in App.SpecimenType
    std::int64_t spectrumType;    // App.SpectrumType
    std::int64_t measureMode;     // Instrument::MeasureMode, -1 when an instrument object has none
    MeasurementWindowPlace spot;  // the window for single specimens
    MeasurementWindowPlace chart; // the window for charts; no name when the type has none
};

// The row of a type text, or nullptr for a text that is no type (the empty text of a cleared choice).
const MeasurementTypeRow* MeasurementTypeFor(const QString& text);
// The measurement window for App.SpectrumType (the first type row that records it), or nullptr.
const MeasurementWindowPlace* MeasurementWindowFor(std::int64_t spectrumType, bool chart);
// Every measurement window of the table, each name once.
QStringList AllMeasurementWindows();

// The key the option rows are looked up by: Photo Research models report names beginning "PR".
QString InstrumentKey(const QString& instrumentName);
// A known instrument's name in its own spelling, whatever the case a device reports it in ("I1PRO3(SA)"
// is the "i1Pro3(SA)"); any other name as it stands.
QString CanonicalInstrumentName(const QString& name);

struct OptionLists {
    // Absent: the list is left as it was.
    std::optional<QString> filters, geometries, apertures, conditions;
    bool conditionsEnabled = false;
    bool aperturesFromInstrument = false; // the Photo Research's own list
};

// The lists the name path fills for a key and type; nullopt when the table has no row for them.
// Rows whose values come from the device ("by the device") carry the table's fallbacks; the session asks
// the device and overrides them.
std::optional<OptionLists> OptionListsFor(const QString& key, const QString& type);

// What choosing a measurement condition shows and records for an instrument key; nullopt when the
// instrument does not offer the condition (nothing changes then).
struct ConditionEffect {
    QString illuminant; // the illuminant label
    QString filter;     // the filter label and App.InstrumentFilter
    std::optional<QString> illuminantCode; // App.InstrumentIlluminant, for the instruments that keep one
    std::optional<std::int64_t> fd7Code;   // handed to the FD-7 before it calibrates
    QString prompt;                        // a message shown before the labels change
};
std::optional<ConditionEffect> ConditionEffectFor(const QString& key, const QString& condition);

// What a finished calibration records for the chosen condition, by the instrument's column.
enum class FinishColumn { Object, I1ProE, I1Pro3LA, I1Pro3SA, Exact, FD7 };
struct FinishCondition {
    std::optional<QString> illuminant; // App.InstrumentIlluminant; absent: kept
    QString filter;                    // App.InstrumentFilter
};
// nullopt: neither is changed.
std::optional<FinishCondition> FinishConditionFor(FinishColumn column, const QString& condition);

// The conditions the eXact offers when it connects. Its readers read the M0 set for "M1 (D50)", so M1 is
// not offered: M0 data must never be stored as M1.
QString ExactConditions();

// The illuminant label after a filter choice; empty when the instrument's label stays as it was.
QString IlluminantForFilter(const QString& key, const QString& type, const QString& filter);

// The prompt written into the calibration text for a key, empty when the instrument has none.
QString CalibrationPrompt(const QString& key);

} // namespace kv
