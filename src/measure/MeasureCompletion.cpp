/*
 * Turns a finished series of readings and the typed window fields into specimens, and prepares the
 * dates and numbered names that go with them. CompleteSpecimens does the joining and calls
 * ProductionDateText and ConditionIlluminantText itself. The other functions stand alone: the
 * acquisition date reaches CompleteSpecimens as ready text, and nothing here normalises a
 * production date on the way in. No state is kept between calls, but NormalProductionDate and
 * NextIdNumber read numbers with the decimal point of Qt's default locale.
 */
#include "measure/MeasureCompletion.h"

#include "base/FormatMask.h"
#include "base/NamingSeparator.h"
#include "base/NumberParse.h"

#include <QLocale>

#include <cmath>

namespace kv {

QString ProductionDateText(const QString& field)
{
    return field == QLatin1String(kProductionDatePlaceholder) ? QString() : field;
}

// Length and the presence of a dash choose how the text is cut into year, month and day; the parts
// are then checked in that order. "2024" stays as it is, "2024-3" becomes "2024-03", and both
// "20240305" and "2024-3-5" become "2024-03-05".
std::optional<QString> NormalProductionDate(const QString& s)
{
    const qsizetype n = s.size();
    const bool dashed = s.contains(QLatin1Char('-'));
    const QStringList pieces = s.split(QLatin1Char('-'));
    // Gives an empty text for a part that is not there, so a date with too few dashes does not
    // index past the list.
    const auto piece = [&pieces](qsizetype k) { return k < pieces.size() ? pieces[k] : QString(); };
    // The day starts as "0", the value that means left out, so layouts without a day need not set
    // it.
    QString y, m, d = QStringLiteral("0");
    if (n == 4) {
        y = s;
        m = QStringLiteral("0");
    } else if ((n == 6 || n == 7) && dashed) {
        y = piece(0);
        m = piece(1);
    } else if (n == 6 || n == 8) {
        // Six characters with a dash were taken by the branch above, so a dash here means eight
        // characters, as in "2024-3-5".
        if (dashed) {
            y = piece(0);
            m = piece(1);
            d = piece(2);
        } else {
            y = s.left(4);
            m = s.mid(4, 2);
            if (n == 8)
                d = s.mid(6, 2);
        }
    } else if ((n == 9 || n == 10) && dashed) {
        y = piece(0);
        m = piece(1);
        d = piece(2);
    } else {
        return std::nullopt;
    }
    const QString point = QLocale().decimalPoint();
    const char decimal = point.isEmpty() ? '.' : point.at(0).toLatin1();
    // Each part must read whole as a number; its fraction is dropped toward zero.
    const auto part = [decimal](const QString& text) -> std::optional<std::int64_t> {
        const std::string t = text.toStdString();
        if (!IsNumeric(t, decimal))
            return std::nullopt;
        return ParseInteger(t, decimal);
    };
    const auto year = part(y);
    // The bounds are exclusive, so 1000 and 3000 are refused. The test for an absent value must
    // come first, because the optional is dereferenced after it.
    if (!year || *year <= 1000 || *year >= 3000)
        return std::nullopt;
    QString out = QString::number(*year);
    const auto month = part(m);
    if (!month || *month < 0 || *month > 12)
        return std::nullopt;
    // A month of 0 ends the date at the year, and the day is then neither read nor checked.
    if (*month == 0)
        return out;
    out += QStringLiteral("-%1").arg(*month, 2, 10, QLatin1Char('0'));
    const auto day = part(d);
    if (!day || *day < 0 || *day > 31)
        return std::nullopt;
    if (*day != 0)
        out += QStringLiteral("-%1").arg(*day, 2, 10, QLatin1Char('0'));
    return out;
}

// Letter case matters in the pattern: "MM" is the month, "mm" the minutes, and "HH" forces the
// 24-hour clock. The time is written in the zone that when already carries.
QString AcquireDateText(const QDateTime& when) { return when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

QString ConditionIlluminantText(const QString& label)
{
    // Keyed by the short labels, in any case. A combined label such as "M0+M1+M2" matches none,
    // and the empty result makes CompleteSpecimens fall back to the instrument's illuminant.
    static const char* const texts[][2] = {
        {"M0", "M0 (Illum. A)"}, {"M1", "M1 (D50)"}, {"M2", "M2 (UV Cut)"}, {"M3", "M3 (A)"}};
    for (const auto& t : texts)
        if (label.compare(QLatin1String(t[0]), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(t[1]);
    return {};
}

std::vector<std::shared_ptr<Specimen>> CompleteSpecimens(const ReadingSeries& series, const AcquisitionGrid& grid,
                                                         const QStringList& conditions, const SpecimenFields& f,
                                                         const InstrumentFields& in, const QString& acquireDate,
                                                         const QStringList& geometries)
{
    std::vector<std::shared_ptr<Specimen>> out;
    // The sizes must agree before anything is built: the last comparison keeps conditions[c] in
    // range in the loop, and the band count must fit the grid the specimens will describe. A
    // mismatch gives the same empty result as a series without readings.
    if (series.count() == 0 || series.bands() != grid.count || series.conditions() != static_cast<std::size_t>(conditions.size()))
        return out;
    const bool several = conditions.size() > 1;
    // Geometries count only when there is one for each condition; the default empty list, or one
    // of another length, leaves the instrument's geometry in use.
    const bool byGeometry = geometries.size() == conditions.size();
    const bool named = several || (byGeometry && in.geometryInName);
    for (std::size_t c = 0; c < series.conditions(); ++c) {
        auto s = std::make_shared<Specimen>();
        const QString label = conditions[static_cast<qsizetype>(c)];
        const QString conditionText = several && !byGeometry ? ConditionIlluminantText(label) : QString();
        // With labels "M0" and "M1" the Id1 "Red" becomes "Red M0" and "Red M1".
        s->Id1 = (named ? f.id1 + QLatin1Char(' ') + label : f.id1).toStdString();
        s->Id2 = f.id2.toStdString();
        s->Id3 = f.id3.toStdString();
        s->Material = f.material.toStdString();
        s->Manufacturer = f.manufacturer.toStdString();
        s->Model = f.model.toStdString();
        s->SerialNumber = f.serialNumber.toStdString();
        s->ProductionDate = ProductionDateText(f.productionDate).toStdString();
        s->Surface = f.surface.toStdString();
        s->Originator = f.originator.toStdString();
        s->Note = f.note.toStdString();
        s->Instrument = in.instrument.toStdString();
        s->InstrSerNum = in.serialNumber.toStdString();
        s->Type = in.type;
        s->Filter = in.filter.toStdString();
        s->Geometry = (byGeometry ? geometries[static_cast<qsizetype>(c)] : in.geometry).toStdString();
        s->Aperture = in.aperture.toStdString();
        s->Reference = "Absolute";
        s->InstrIlluminant = (conditionText.isEmpty() ? in.illuminant : conditionText).toStdString();
        s->Backing = f.backing.toStdString();
        // The number of readings in the whole series, so it is the same for each condition's
        // specimen.
        s->NMeasurements = static_cast<std::int64_t>(series.count());
        s->AcquireNote = f.acquireNote.toStdString();
        s->DataStart = grid.start;
        s->DataInc = grid.step;
        s->DataEnd = grid.end();
        s->ResizeSampledData(static_cast<std::int64_t>(grid.count), true);
        // The statistics are assigned after the resize, so they are what the arrays finally hold;
        // c selects the condition they are taken from.
        s->DataOriginal = series.Mean(c);
        s->DataMin = series.Minimum(c);
        s->DataMax = series.Maximum(c);
        s->DataStdDev = series.StdDev(c);
        s->AcquireDate = acquireDate.toStdString();
        out.push_back(std::move(s));
    }
    return out;
}

QString SeparatorFromText(const QString& t)
{
    return QString::fromStdString(NamingSeparator(t.toStdString()));
}

QString ExampleIdentifier(const QString& root, const QString& separator, double number, int digits)
{
    // Outside 1 to 5 digits there is no example, and the test also keeps a negative count from
    // becoming a huge mask length. Three digits make the mask "000", so root "Red", separator "-"
    // and number 7 give "Red-007".
    if (digits < 1 || digits > 5)
        return {};
    const std::string mask(static_cast<std::size_t>(digits), '0');
    return root + separator + QString::fromStdString(FormatMask(number, mask));
}

std::int64_t NextIdNumber(std::int64_t idNum, const QString& incrementText)
{
    const QString point = QLocale().decimalPoint();
    double inc = ParseNumber(incrementText.trimmed().toStdString(), point.isEmpty() ? '.' : point.at(0).toLatin1());
    // NaN or infinity cannot be converted to an integer with a defined result, so such an
    // increment counts as 0 and the number stays put.
    if (!std::isfinite(inc))
        inc = 0.0;
    // The fraction is cut after adding, not before: 7 with "1.5" is 8.5 and gives 8.
    return static_cast<std::int64_t>(std::trunc(static_cast<double>(idNum) + inc));
}

} // namespace kv
