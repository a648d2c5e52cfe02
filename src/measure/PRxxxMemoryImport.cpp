/*
 * Fetches stored measurements from the instrument file by file and turns them into specimens,
 * reporting through the hooks. Run() prepares a collection for each file and ReadFile() fills it:
 * it asks for the file's listing, recalls and parses each record, divides reflective and
 * transmissive ones by the file's reference, and appends the result. A null title coming back
 * means that nothing was made, while the returned FileEnd says whether the run goes on; the two
 * are independent, so a run that stops can still deliver a partly read file.
 */
#include "measure/PRxxxMemoryImport.h"

#include "base/NumberParse.h"
#include "instruments/PRxxxReplies.h"

#include <algorithm>
#include <cmath>

namespace kv {

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

// v over r where r can divide: a band where the reference is zero (or missing) reads 0, never Inf or NaN.
double Ratio(double v, double r) { return std::isfinite(r) && r > 0.0 && std::isfinite(v) ? v / r : 0.0; }

bool Relative(SpectrumType type) { return type == SpectrumType::Reflective || type == SpectrumType::Transmissive; }

// A spectrum on its own grid, looked up by wavelength: exactly where it was sampled, through its 1-nm
// data in between.
struct Reference {
    std::vector<double> values;
    std::int64_t step = 0;
    std::shared_ptr<Specimen> fine; // for the 1-nm data
    Spectrum401 fine1nm{};          // fine's 1-nm data, read once

    // With a step of 4, 388 nm is offset 8 and gives values[2]; 390 nm falls between samples and
    // gives fine1nm[10]. A wavelength that neither covers gives no value, which the caller must
    // keep apart from a reference of zero.
    std::optional<double> at(std::int64_t nm) const
    {
        const std::int64_t offset = nm - 380;
        if (offset >= 0 && step > 0 && offset % step == 0 && offset / step < static_cast<std::int64_t>(values.size()))
            return values[static_cast<std::size_t>(offset / step)];
        if (fine && fine->Data1nmAvailable && offset >= 0 && offset < static_cast<std::int64_t>(fine1nm.size()))
            return fine1nm[static_cast<std::size_t>(offset)];
        return std::nullopt;
    }
};

} // namespace

QString PRImportTitle(const std::string& fileName)
{
    const QString name = Q(fileName);
    const qsizetype at = name.indexOf(QLatin1String(".mea"), 0, Qt::CaseInsensitive);
    return at < 0 ? name : name.left(at);
}

std::string PRImportDate(const std::string& text)
{
    const QString trimmed = Q(text).trimmed();
    const qsizetype blank = trimmed.indexOf(QLatin1Char(' '));
    const QString day = blank < 0 ? trimmed : trimmed.left(blank);
    const QStringList parts = day.split(QLatin1Char('-'));
    // The length limits also turn away empty parts, so a doubled dash leaves the text unconverted.
    auto digits = [](const QString& s, qsizetype low, qsizetype high) {
        if (s.size() < low || s.size() > high)
            return false;
        return std::all_of(s.begin(), s.end(), [](QChar c) { return c.isDigit(); });
    };
    if (parts.size() != 3 || !digits(parts[0], 1, 2) || !digits(parts[1], 1, 2) || !digits(parts[2], 4, 4))
        return trimmed.toStdString();
    QString out = parts[2] + QLatin1Char('-') + parts[0].rightJustified(2, QLatin1Char('0')) + QLatin1Char('-') +
                  parts[1].rightJustified(2, QLatin1Char('0'));
    // Trimming the rest reduces several blanks between day and time to one.
    if (blank >= 0)
        out += QLatin1Char(' ') + trimmed.mid(blank + 1).trimmed();
    return out.toStdString();
}

PRxxxMemoryImport::PRxxxMemoryImport(PRxxx& device, PRImportHooks hooks, std::shared_ptr<const Specimen> tile)
    : device_(device), hooks_(std::move(hooks))
{
    // The caller's tile is shared and const, so the 1-nm data is worked out on a copy.
    if (tile && !tile->Data1nmAvailable) {
        auto fine = std::make_shared<Specimen>(*tile);
        fine->Init1nmData();
        tile = fine;
    }
    // A tile still without 1-nm data is left out, and references then keep their raw readings.
    if (tile && tile->Data1nmAvailable)
        tile_ = std::move(tile);
}

void PRxxxMemoryImport::Say(const QString& text) const
{
    if (hooks_.message)
        hooks_.message(text);
}

// Without the hook the run is never asked to stop.
bool PRxxxMemoryImport::Stopping() const { return hooks_.stopRequested && hooks_.stopRequested(); }

int PRxxxMemoryImport::Run(const std::vector<PRImportFile>& files)
{
    int made = 0;
    int number = 0;
    for (const PRImportFile& file : files) {
        // Counted before any skip, so the number reported is the file's place in the selection.
        ++number;
        if (Stopping())
            break;
        const QString title = PRImportTitle(file.name);
        if (hooks_.titleInUse && hooks_.titleInUse(title)) {
            Say(QString::fromLatin1(kPRFileOpenMessage));
            continue;
        }
        if (hooks_.fileStarted)
            hooks_.fileStarted(number, Q(file.name));
        PRImportedCollection collection;
        collection.title = title;
        const FileEnd end = ReadFile(file, collection);
        // Handed over before the stop is looked at, so specimens read before an interruption are
        // kept. A file whose records were all turned down still makes a collection, an empty one.
        if (!collection.title.isNull() && hooks_.fileImported) {
            hooks_.fileImported(std::move(collection));
            ++made;
        }
        if (end == FileEnd::Stop)
            break;
    }
    return made;
}

PRxxxMemoryImport::FileEnd PRxxxMemoryImport::ReadFile(const PRImportFile& file, PRImportedCollection& out)
{
    const QString name = Q(file.name);
    // Returns Done, not Stop: one file without a usable listing does not keep the following ones
    // from being read.
    const auto notListed = [&] {
        out.title = QString(); // nothing made
        Say(QStringLiteral("The instrument did not list the measurements of %1: the file is not imported.").arg(name));
        return FileEnd::Done;
    };
    // The count as the directory gives it, for the messages; the program reads no more than its own bound.
    // One that is no whole number of measurements is no count at all, never a truncated one.
    const WholeNumberRead listedCount = ParseWholeNumber(file.count);
    if (!listedCount.ok() || listedCount.value < 0)
        return notListed();
    const std::int64_t listed = listedCount.value;
    const std::int64_t asked = std::min(listed, kPRMaxFileMeasurements);
    std::vector<PRStoredMeasurement> records;
    // Only the no-data answer is taken as a matter of this file; any other failure ends the whole
    // run.
    if (const SerialOutcome o = device_.queryFileListing(file.name, asked, records); !o.ok) {
        if (o.message == kPRNoDataMessage)
            return notListed();
        out.title = QString(); // nothing made
        Say(Q(o.message));
        return FileEnd::Stop;
    }
    if (static_cast<std::int64_t>(records.size()) < asked)
        Say(QStringLiteral("%1 lists %2 measurements; the instrument gave %3.").arg(name).arg(listed).arg(records.size()));
    else if (listed > asked)
        Say(QStringLiteral("%1 lists %2 measurements; only the first %3 are imported.")
                .arg(name)
                .arg(listed)
                .arg(asked));

    // This flag and the reference live for one file: the next file asks for its type again and
    // takes its own first relative record as reference.
    bool typeUnknown = true;
    std::optional<Reference> reference;
    const auto count = static_cast<std::int64_t>(records.size());
    for (std::int64_t i = 1; i <= count; ++i) {
        if (Stopping())
            return FileEnd::Stop;
        if (hooks_.recordStarted)
            hooks_.recordStarted(i, count);
        const PRStoredMeasurement& record = records[static_cast<std::size_t>(i - 1)];
        const QString where = QStringLiteral("Measurement %1 of %2").arg(Q(record.number), name);
        std::string reply;
        if (const SerialOutcome o = device_.recall(record.number, file.name, reply); !o.ok) {
            Say(where + QStringLiteral(": ") + Q(o.message));
            // The title is left set, so the records already converted are still filed.
            return FileEnd::Stop;
        }
        const PRSpectrumHeader header = ParsePRSpectrumHeader(reply);
        // A status other than zero is the instrument's error for this record alone; the next one
        // is still tried.
        if (header.statusValid && header.status != 0) {
            Say(where + QStringLiteral(" is not imported: ") + Q(PRErrorMessage(header.status)));
            continue;
        }
        const std::int64_t step = header.step;
        // The step comes from the reply, so it is bounded before it sizes anything; outside 1 to
        // 400, n is 0 and the record is refused below.
        const std::int64_t n = step >= 1 && step <= 400 ? PRPointCount(step) : 0;
        std::vector<double> values(static_cast<std::size_t>(n));
        if (n < 2 || !header.statusValid || !header.accessoryValid || ParsePRSpectrumRows(reply, n, values) < n) {
            Say(where + QStringLiteral(" is not imported: the instrument's reply holds no whole spectrum."));
            continue;
        }
        const std::string accessory = device_.accessoryName(header.accessoryCode);
        if (accessory.empty()) {
            Say(where + QStringLiteral(" is not imported: its accessory (code %1) is not in the instrument's list.")
                            .arg(header.accessoryCode));
            continue;
        }

        auto s = std::make_shared<Specimen>();
        const QString lens = Q(accessory).left(2).toUpper();
        if (lens == QLatin1String("MS")) {
            if (typeUnknown && hooks_.chooseType) {
                // The last choice is passed in and the answer stored in the member, so it is
                // offered again for the next file.
                spectrumType_ = hooks_.chooseType(spectrumType_);
                typeUnknown = false;
            }
            // Any other number, 0 included, leaves the specimen's type as it was constructed.
            if (spectrumType_ == 1 || spectrumType_ == 3 || spectrumType_ == 4)
                s->Type = static_cast<SpectrumType>(spectrumType_);
            if (s->Type == SpectrumType::Reflective)
                s->Geometry = "45c/0";
        }
        // Each record converts by its own type: a light source in a reflective file stays as read.
        if (Relative(s->Type)) {
            if (!reference) {
                Reference r;
                r.step = step;
                r.values = values;
                // Dividing the reference by the tile here puts the tile's reflectance into every
                // later ratio: a reference reading of 50 on a tile of 0.8 is kept as 62.5, and a
                // record reading 25 becomes 25 / 62.5 = 0.4, the same as 25 / 50 * 0.8. Without a
                // tile the result is relative to the reference alone.
                if (tile_) {
                    const Spectrum401 tile1nm = tile_->Copy1nm();
                    for (std::int64_t k = 0; k < n; ++k)
                        r.values[static_cast<std::size_t>(k)] =
                            Ratio(values[static_cast<std::size_t>(k)], tile1nm[static_cast<std::size_t>(k * step)]);
                }
                // The reference is made into a specimen only to obtain its 1-nm data, which serves
                // later records taken at another step.
                r.fine = std::make_shared<Specimen>();
                r.fine->DataStart = 380;
                r.fine->DataInc = step;
                r.fine->DataEnd = 380 + (n - 1) * step;
                r.fine->NumData = n;
                r.fine->DataOriginal = r.values;
                r.fine->Init1nmData();
                r.fine1nm = r.fine->Copy1nm();
                reference = std::move(r);
                continue; // the file's reference, not a specimen of its own
            }
            bool whole = true;
            // Stops at the first wavelength the reference cannot supply; the values are half
            // converted by then, so the record has to be dropped. A reference of zero does not
            // stop it: that band becomes 0 and the record stays whole.
            for (std::int64_t k = 0; k < n && whole; ++k) {
                const std::optional<double> r = reference->at(380 + k * step);
                whole = r.has_value();
                double& v = values[static_cast<std::size_t>(k)];
                v = whole ? Ratio(v, *r) : 0.0;
            }
            if (!whole) {
                Say(where + QStringLiteral(" is not imported: its wavelength step does not meet the file's reference."));
                continue;
            }
        }
        s->Id1 = record.number;
        s->Instrument = device_.instrumentName();
        s->InstrSerNum = device_.serialNumber();
        s->AcquireDate = PRImportDate(record.date);
        s->DataStart = 380;
        s->DataInc = step;
        // n points span n - 1 steps: 101 points at a step of 4 end at 780.
        s->DataEnd = 380 + (n - 1) * step;
        s->NumData = n;
        s->NMeasurements = 1;
        // Moved last, since the ratios above were written into this same vector.
        s->DataOriginal = std::move(values);
        out.specimens.push_back(std::move(s));
    }
    return FileEnd::Done;
}

} // namespace kv
