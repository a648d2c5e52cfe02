#pragma once
// The end of a series of readings, the same for every measurement window: the series' statistics become one
// specimen per condition carrying the window's descriptive fields and the instrument's, all stamped with
// one acquisition date, and are filed together; then the automatic name moves on.
#include "measure/Acquirer.h"
#include "model/ReadingSeries.h"
#include "model/Specimen.h"

#include <QDateTime>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace kv {

// The placeholder the production-date field shows when empty.
inline constexpr const char* kProductionDatePlaceholder = "YYYY-MM-DD";

// The descriptive fields of a measurement window, as typed.
struct SpecimenFields {
    QString id1, id2, id3, material, manufacturer, model, serialNumber, productionDate, surface, originator,
        note, backing, acquireNote;
};

// What the connected instrument says about every specimen it makes.
struct InstrumentFields {
    QString instrument, serialNumber, filter, geometry, aperture, illuminant;
    SpectrumType type = SpectrumType::Reflective;
    // A geometry of the instrument's own (SCI, SCE) goes into Id1 even when it measures in one.
    bool geometryInName = false;
};

// The production date as stored: the field's text, empty for the placeholder.
QString ProductionDateText(const QString& field);
// A production date as typed, in its normal form: "YYYY", "YYYY-MM" or "YYYY-MM-DD" (year 1001 to 2999,
// month 1 to 12, day 1 to 31; a month or day of 0 is left out). Four digits, six or eight digits run
// together, or the parts split by "-" within ten characters are read; nullopt for anything else.
std::optional<QString> NormalProductionDate(const QString& typed);
// The acquisition date as "YYYY-MM-DD hh:mm:ss" (local time, 24-hour clock).
QString AcquireDateText(const QDateTime& when);

// The text a specimen of one condition of a multi-condition reading records as its InstrIlluminant
// ("M0" is "M0 (Illum. A)", "M3" the eXact's "M3 (A)"); empty for a label that is no measurement condition
// (the SCI and SCE geometries).
QString ConditionIlluminantText(const QString& label);

// One specimen per condition of the series (mean, extremes and sample SD on the grid). With more than one
// condition each Id1 gets " " and the condition's label, and InstrIlluminant the condition's text; a
// single condition keeps Id1 and the instrument's illuminant. geometries, when given (one per condition),
// replace the instrument's geometry and keep the instrument's illuminant; with in.geometryInName they name
// the specimen even when there is one (the spot window's "Tile SCI"). Empty when the series holds no reading.
std::vector<std::shared_ptr<Specimen>> CompleteSpecimens(const ReadingSeries& series, const AcquisitionGrid& grid,
                                                         const QStringList& conditions, const SpecimenFields& fields,
                                                         const InstrumentFields& instrument, const QString& acquireDate,
                                                         const QStringList& geometries = {});

// Automatic naming: root, separator and the number padded to `digits` (1 to 5; never cut, the minus ahead
// of the padding).
QString SeparatorFromText(const QString& comboText);
QString ExampleIdentifier(const QString& root, const QString& separator, double number, int digits);
// The number after a specimen: idNum + the increment field's number (a text without one adds 0),
// truncated toward zero.
std::int64_t NextIdNumber(std::int64_t idNum, const QString& incrementText);

} // namespace kv
