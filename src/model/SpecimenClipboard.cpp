#include "model/SpecimenClipboard.h"

#include "base/Enums.h"
#include "base/FormatMask.h"
#include "base/NumberParse.h"
#include "base/TextLines.h"
#include "model/Helpers.h"
#include "model/ParallelMap.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace kv {
namespace {

constexpr std::string_view kRealMask = "0.000000E-00";
constexpr std::string_view kObserver1931 = "1931 2-degree";
constexpr std::string_view kObserver1964 = "1964 10-degree";

// The text fields 11 to 27, in record order.
constexpr std::string Specimen::* kMiddleTexts[] = {
    &Specimen::Material,   &Specimen::Manufacturer, &Specimen::Model,       &Specimen::SerialNumber,
    &Specimen::ProductionDate, &Specimen::Surface,  &Specimen::Originator,  &Specimen::AcquireDate,
    &Specimen::Note,       &Specimen::Instrument,   &Specimen::InstrSerNum, &Specimen::Filter,
    &Specimen::Geometry,   &Specimen::Aperture,     &Specimen::Reference,   &Specimen::InstrIlluminant,
    &Specimen::Backing,
};

void AppendText(std::string& out, std::string_view field)
{
    // Taken in spans between the characters replaced: a text field is most often copied whole.
    for (std::size_t from = 0;;) {
        const std::size_t at = field.find_first_of("\t\f", from);
        out.append(field.substr(from, at - from));
        if (at == std::string_view::npos)
            break;
        out += ' ';
        from = at + 1;
    }
    out += kClipboardFieldSeparator;
}

// Written digit for digit: the reader takes a whole number exactly or refuses it, so a count beyond what
// a double holds must not come back as a neighbouring number.
void AppendInteger(std::string& out, std::int64_t value)
{
    char digits[24];
    const auto written = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, written.ptr);
    out += kClipboardFieldSeparator;
}

void AppendReal(std::string& out, double value, char decimalChar)
{
    // Read once for every record: a copy of many specimens writes millions of values.
    static const NumberMask mask(kRealMask);
    mask.AppendTo(out, value, decimalChar);
    out += kClipboardFieldSeparator;
}

// The checks a record must pass before it becomes a specimen; the empty text when it passes.
std::string RecordProblem(std::int64_t illuminant, std::int64_t start, std::int64_t end, std::int64_t step,
                          std::int64_t count)
{
    const auto nm = [](std::int64_t v) { return std::to_string(v) + " nm"; };
    if (count < 1 || count > kMaxSampledValues)
        return "it holds " + std::to_string(count) + " spectral values; a spectrum holds 1 to " +
               std::to_string(kMaxSampledValues) + ".";
    // A spectrum of one value has no step: the file readers give it 0, and a copy of it carries that.
    const bool oneValue = count == 1;
    if (step < 0 || (step == 0 && !oneValue))
        return "its wavelength step is " + nm(step) + "; the step must be above 0 nm.";
    std::int64_t span = 0;
    const bool consistent = !__builtin_sub_overflow(end, start, &span) && span >= 0 &&
                            (oneValue ? span == 0 : span % step == 0 && span / step == count - 1);
    if (!consistent)
        return "it runs from " + nm(start) + " to " + nm(end) + " in steps of " + nm(step) +
               ", which does not agree with its " + std::to_string(count) + " spectral values.";
    if (!EnumFromCode<Illuminant>(static_cast<int>(std::clamp<std::int64_t>(illuminant, -1, kIlluminantCount))))
        return "its illuminant index " + std::to_string(illuminant) + " is not one of the program's illuminants.";
    return {};
}

// A number field's value, or false when the field holds no number. The text carries no mark of the locale
// it was written in, and its reals always have the one form "0.000000E-00", so a comma in them can only be
// a decimal separator: a text copied where the comma is the separator is read right anywhere.
bool FieldNumber(std::string_view text, char decimalChar, double& value)
{
    for (const char separator : {decimalChar, ','})
        if (IsNumeric(text, separator)) {
            value = ParseNumber(text, separator);
            return true;
        }
    return false;
}

// What the numeric fields hold, for a message that names the field as well as its number.
std::string FieldName(std::size_t k, std::int64_t start, std::int64_t step)
{
    switch (k) {
    case 5: return "the observer";
    case 6: return "the illuminant index";
    case 7: return "the adapting luminance La";
    case 8: return "the surround factor c";
    case 9: return "the chromatic induction factor Nc";
    case 10: return "the degree-of-adaptation factor F";
    case 28: return "the number of measurements";
    case 30: return "the first wavelength";
    case 31: return "the last wavelength";
    case 32: return "the wavelength step";
    case 33: return "the number of spectral values";
    default: break;
    }
    const auto j = static_cast<std::int64_t>(k - kClipboardFixedFields - 1);
    return "the spectral value at " + std::to_string(start + j * step) + " nm";
}

// Reads one record into a new specimen, or gives the reason it is refused. Every number field must hold a
// number: a value that is missing, empty or not a number refuses the record rather than becoming a zero
// that was never measured, and a whole-number field a whole number, never one cut to its whole part. The
// one exception is an empty integer field, since the integer form writes zero as nothing at all in some
// writers of this text. A record holds as many values as its count says; a value behind them would be lost.
std::shared_ptr<Specimen> ReadRecord(std::string_view record, char decimalChar, std::string& problem, bool& typeKnown)
{
    // The fields are taken as far as they are needed, at most the fixed ones and the values a spectrum can
    // hold: a record may hold millions of fields behind its values, which are looked through and not kept.
    std::vector<std::string_view> fields;
    std::string_view rest = record; // behind the fields taken
    bool ended = false;             // the fields taken end the record
    const auto take = [&](std::size_t upTo) {
        while (!ended && fields.size() < upTo) {
            const std::size_t tab = rest.find(kClipboardFieldSeparator);
            fields.push_back(rest.substr(0, tab));
            ended = tab == std::string_view::npos;
            rest.remove_prefix(ended ? rest.size() : tab + 1);
        }
    };
    const auto field = [&](std::size_t k) { return fields[k - 1]; }; // k counts from 1
    take(kClipboardFixedFields);
    if (fields.size() < kClipboardFixedFields) {
        problem = "it ends after field " + std::to_string(fields.size()) + ", where a record holds " +
                  std::to_string(kClipboardFixedFields) + " fields before its spectral values.";
        return nullptr;
    }
    // Names the field whose text is not a number of the kind it must hold; false for such a field.
    const auto refuseText = [&](std::size_t k, const std::string& name, std::string_view why) {
        problem = "its field " + std::to_string(k) + " (" + name + ") ";
        const std::string_view shown = TrimBlanks(field(k));
        problem += shown.empty() ? std::string("is empty.")
                                 : "holds \"" + std::string(shown) + "\", which is " + std::string(why) + ".";
        return false;
    };
    const auto integer = [&](std::size_t k, std::int64_t& value) {
        value = 0;
        if (TrimBlanks(field(k)).empty())
            return true;
        // As the writer puts it: digits, perhaps a sign. A separator ("1,000" may be a thousand or one) or an
        // exponent is no whole number of this text.
        const WholeNumberRead n = ParseWholeNumber(field(k), decimalChar, WholeNumberForm::DigitsOnly);
        value = n.value;
        if (n.ok())
            return true;
        if (n.status == WholeNumberStatus::OutOfRange)
            return refuseText(k, FieldName(k, 0, 0), "not a whole number the program can hold");
        return refuseText(k, FieldName(k, 0, 0), "not a whole number");
    };
    std::int64_t illuminant = 0, measurements = 0, start = 0, end = 0, step = 0, count = 0;
    if (!integer(6, illuminant) || !integer(28, measurements) || !integer(30, start) || !integer(31, end) ||
        !integer(32, step) || !integer(33, count))
        return nullptr;
    problem = RecordProblem(illuminant, start, end, step, count);
    if (!problem.empty())
        return nullptr;
    const std::size_t last = kClipboardFixedFields + static_cast<std::size_t>(count);
    take(last);
    if (fields.size() < last) {
        problem = "it ends after field " + std::to_string(fields.size()) + ", before its field " +
                  std::to_string(fields.size() + 1) + " (" + FieldName(fields.size() + 1, start, step) + "); its " +
                  std::to_string(count) + " spectral values need " + std::to_string(last) + " fields.";
        return nullptr;
    }
    // Behind the values, blank fields only: the first other character is in the field that holds more.
    const std::size_t more = ended ? std::string_view::npos : rest.find_first_not_of(" \t\r\n");
    if (more != std::string_view::npos) {
        const std::size_t tab = rest.rfind(kClipboardFieldSeparator, more);
        const std::size_t begin = tab == std::string_view::npos ? 0 : tab + 1;
        const auto k = last + 1 + static_cast<std::size_t>(std::count(rest.begin(), rest.begin() + begin, '\t'));
        const std::string_view text = TrimBlanks(rest.substr(begin, rest.find(kClipboardFieldSeparator, more) - begin));
        problem = "its field " + std::to_string(k) + " holds \"" + std::string(text) + "\", behind its " +
                  std::to_string(count) + " spectral values, which end at field " + std::to_string(last) + ".";
        return nullptr;
    }

    // A value beyond the range of a double ("1e999") would be pasted as infinity and copied on as "Inf",
    // which no reader takes back, and one beyond a Single's ("1e39") would be saved so: such a record is
    // refused like any other the program cannot hold.
    std::vector<double> values(static_cast<std::size_t>(count));
    const auto real = [&](std::size_t k, double& value, bool spectral) {
        if (!FieldNumber(field(k), decimalChar, value))
            return refuseText(k, FieldName(k, start, step), "not a number");
        if (!std::isfinite(value))
            return refuseText(k, FieldName(k, start, step), "not a finite number");
        // A collection file holds each spectral value as a Single: beyond its range the value would be saved
        // as infinity.
        if (spectral && !WithinSingleRange(value))
            return refuseText(k, FieldName(k, start, step), "beyond the range of a collection file's values");
        return true;
    };
    double la = 0, c = 0, nc = 0, f = 0;
    if (!real(7, la, false) || !real(8, c, false) || !real(9, nc, false) || !real(10, f, false))
        return nullptr;
    for (std::size_t j = 0; j < values.size(); ++j)
        if (!real(kClipboardFixedFields + 1 + j, values[j], true))
            return nullptr;
    // The observer decides every colour computed from the spectrum: a word the program does not know is
    // no licence to take the 1931 observer.
    int observer = 0;
    if (EqualsIgnoreCase(field(5), kObserver1964))
        observer = 1;
    else if (!EqualsIgnoreCase(field(5), kObserver1931)) {
        refuseText(5, FieldName(5, 0, 0),
                   "neither \"" + std::string(kObserver1931) + "\" nor \"" + std::string(kObserver1964) + "\"");
        return nullptr;
    }

    auto s = std::make_shared<Specimen>();
    s->Id1 = field(1);
    s->Id2 = field(2);
    s->Id3 = field(3);
    typeKnown = false;
    for (const auto& row : EnumRows<SpectrumType>())
        if (EqualsIgnoreCase(field(4), row.fileWord)) {
            s->Type = row.value;
            typeKnown = true;
        }
    s->observer = observer;
    s->IlluminantIndex = static_cast<int>(illuminant);
    s->CIECAM02La = la;
    s->CIECAM02ccoef = c;
    s->CIECAM02Nc = nc;
    s->CIECAM02F = f;
    std::size_t k = 11;
    for (const auto member : kMiddleTexts)
        (*s).*member = field(k++);
    s->NMeasurements = measurements;
    s->AcquireNote = field(29);
    s->DataStart = start;
    s->DataEnd = end;
    s->DataInc = step;
    s->ResizeSampledData(count);
    std::copy(values.begin(), values.end(), s->DataOriginal.begin());
    return s;
}

std::string RecordName(std::size_t number, std::string_view firstField)
{
    std::string name = "record " + std::to_string(number);
    if (!firstField.empty())
        name += " (\"" + std::string(firstField) + "\")";
    return name;
}

// Reads the records of a text, the parts between its form feeds (n of them part n + 1), into a fresh list; the
// list is handed over only when every record passed. The records are read in batches, each over the cores when
// it is long; once a record is refused no further records are begun, and the record named is the first refused
// in the text's order, as one thread reading from the start would name it. A batch's bookkeeping is all that is
// kept beside the specimens, so that a text of millions of empty records is refused at its first, in kilobytes.
// The work, if any, is done on each specimen by the thread that read it, so that it needs no run of its own.
ClipboardReadResult ReadRecords(std::string_view text, char decimalChar, const ClipboardRecordWork& work = {},
                                const ClipboardReadProgress& progress = {})
{
    struct Read {
        std::shared_ptr<Specimen> specimen;
        std::string problem;
        bool typeKnown = false;
    };
    constexpr std::size_t kFirstBatch = 256, kMostBatch = std::size_t{1} << 16;
    ClipboardReadResult result;
    std::vector<std::shared_ptr<Specimen>> fresh;
    std::vector<bool> known;
    std::vector<std::string_view> records;
    std::vector<Read> read;
    std::size_t before = 0; // the records of the batches before
    // Where the next record begins, npos behind the last: a plain index, as GCC 12 with the thread sanitizer
    // warns falsely that an optional one may be used unset.
    constexpr std::size_t kNone = std::string_view::npos;
    std::size_t at = 0;
    for (std::size_t batch = kFirstBatch; at != kNone; batch = std::min(4 * batch, kMostBatch)) {
        records.clear();
        while (at != kNone && records.size() < batch) {
            const std::size_t end = text.find(kClipboardRecordSeparator, at);
            records.push_back(text.substr(at, end - at));
            at = end == kNone ? kNone : end + 1;
        }
        read.assign(records.size(), Read{});
        std::atomic<bool> refused{false};
        ParallelControl control;
        // A few records are read faster on one thread than threads can be started; work done on each may weigh
        // far more than its reading, and is spread whenever the pool would spread it.
        control.threads = !work && records.size() < 64 ? 1 : 0;
        control.workersAllocate = true;
        control.stopRequested = [&refused] { return refused.load(); };
        if (progress)
            control.progress = [&progress, before](std::size_t done, std::size_t) { progress(before + done); };
        ParallelFor(records.size(), [&](std::size_t i) {
            Read& r = read[i];
            r.specimen = ReadRecord(records[i], decimalChar, r.problem, r.typeKnown);
            if (!r.specimen)
                refused = true;
            else if (work)
                work(*r.specimen, r.typeKnown);
        }, control);
        for (std::size_t i = 0; i < records.size(); ++i) {
            Read& r = read[i];
            // Every record before a refused one was begun before it; one left unread is read here all the same.
            if (!r.specimen && r.problem.empty()) {
                r.specimen = ReadRecord(records[i], decimalChar, r.problem, r.typeKnown);
                if (r.specimen && work)
                    work(*r.specimen, r.typeKnown);
            }
            if (!r.specimen) {
                const std::string_view first = records[i].substr(0, records[i].find(kClipboardFieldSeparator));
                result.error = "Nothing was pasted: " + RecordName(before + i + 1, first) +
                               " of the clipboard text is not a readable specimen, since " + r.problem;
                return result;
            }
            fresh.push_back(std::move(r.specimen));
            known.push_back(r.typeKnown);
        }
        before += records.size();
    }
    result.specimens = std::move(fresh);
    result.typeWordKnown = std::move(known);
    return result;
}

// The values a record writes.
std::size_t WrittenValues(const Specimen& s)
{
    return static_cast<std::size_t>(
        std::clamp<std::int64_t>(s.NumData, 0, static_cast<std::int64_t>(s.DataOriginal.size())));
}

void AppendRecord(std::string& out, const Specimen& s, char decimalChar)
{
    AppendText(out, s.Id1);
    AppendText(out, s.Id2);
    AppendText(out, s.Id3);
    AppendText(out, SpectrumTypeWord(static_cast<int>(s.Type)));
    AppendText(out, s.observer == 0 ? kObserver1931 : kObserver1964);
    AppendInteger(out, s.IlluminantIndex);
    AppendReal(out, s.CIECAM02La, decimalChar);
    AppendReal(out, s.CIECAM02ccoef, decimalChar);
    AppendReal(out, s.CIECAM02Nc, decimalChar);
    AppendReal(out, s.CIECAM02F, decimalChar);
    for (const auto member : kMiddleTexts)
        AppendText(out, s.*member);
    AppendInteger(out, s.NMeasurements);
    AppendText(out, s.AcquireNote);
    AppendInteger(out, s.DataStart);
    AppendInteger(out, s.DataEnd);
    AppendInteger(out, s.DataInc);
    // The count written is the number of values written, so that a reader never looks for more.
    const std::size_t count = WrittenValues(s);
    AppendInteger(out, static_cast<std::int64_t>(count));
    for (std::size_t j = 0; j < count; ++j)
        AppendReal(out, s.DataOriginal[j], decimalChar);
    out.back() = kClipboardRecordSeparator;
}

// The room a record takes at most, field by field as AppendRecord writes them, each with its separator:
// exactly for all but a few reals, so that records written where their room begins rarely need moving.
// A room too small (the real form changed without it) costs time, never a byte: the text is then laid
// out afresh.
std::size_t IntegerRoom(std::int64_t value)
{
    std::size_t room = value < 0 ? 3 : 2; // the sign, the first digit and the separator
    for (std::uint64_t rest = value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
         rest >= 10; rest /= 10)
        ++room;
    return room;
}

// A real of the form "0.000000E-00": eight characters of mantissa, the letter and two exponent digits, with
// one more for a minus sign, one for the exponent's minus below 1 (where rounding may still reach 1), and
// one for a third exponent digit beyond 9E99 or below 1E-99. Zero is "0.000000E00"; not-a-number and the
// infinities take less than any of these.
std::size_t RealRoom(double v)
{
    if (v == 0.0)
        return 12;
    const double a = std::fabs(v);
    std::size_t room = std::signbit(v) ? 13 : 12;
    if (!(a >= 1.0))
        ++room;
    if (!(a >= 1e-99 && a < 9e99))
        ++room;
    return room;
}

std::size_t RecordRoom(const Specimen& s)
{
    std::size_t room = s.Id1.size() + s.Id2.size() + s.Id3.size() + 3;
    room += SpectrumTypeWord(static_cast<int>(s.Type)).size() + 1;
    room += (s.observer == 0 ? kObserver1931 : kObserver1964).size() + 1;
    room += IntegerRoom(s.IlluminantIndex);
    for (const double v : {s.CIECAM02La, s.CIECAM02ccoef, s.CIECAM02Nc, s.CIECAM02F})
        room += RealRoom(v);
    for (const auto member : kMiddleTexts)
        room += (s.*member).size() + 1;
    room += IntegerRoom(s.NMeasurements);
    room += s.AcquireNote.size() + 1;
    room += IntegerRoom(s.DataStart) + IntegerRoom(s.DataEnd) + IntegerRoom(s.DataInc);
    const std::size_t count = WrittenValues(s);
    room += IntegerRoom(static_cast<std::int64_t>(count));
    for (std::size_t j = 0; j < count; ++j)
        room += RealRoom(s.DataOriginal[j]);
    return room;
}

} // namespace

bool SpecimenClipboardCarries(const Specimen& s)
{
    const std::size_t count = WrittenValues(s);
    if (!RecordProblem(s.IlluminantIndex, s.DataStart, s.DataEnd, s.DataInc, static_cast<std::int64_t>(count)).empty())
        return false;
    // Each real as the record prints it, in seven digits: a value within a collection file's range may be
    // printed beyond it, and a real that is not finite is printed as a word.
    static const NumberMask mask(kRealMask);
    // Seven digits move a value by a part in two million at most, so only one at the very top of a double's
    // range is printed to see it stay finite: a copy of a million specimens asks this of each.
    for (const double v : {s.CIECAM02La, s.CIECAM02ccoef, s.CIECAM02Nc, s.CIECAM02F})
        if (!std::isfinite(v) || (std::fabs(v) >= 1e308 && !std::isfinite(ParseNumber(mask.Format(v)))))
            return false;
    return std::all_of(s.DataOriginal.begin(), s.DataOriginal.begin() + static_cast<std::ptrdiff_t>(count),
                       [](double v) { return WithinSingleRange(v) && PrintedWithinSingleRange(v, mask); });
}

bool SpecimenClipboardHoldsValues(const Specimen& s) { return WrittenValues(s) > 0; }

std::string SpecimenClipboardRecord(const Specimen& s, char decimalChar)
{
    std::string out;
    out.reserve(RecordRoom(s));
    AppendRecord(out, s, decimalChar);
    return out;
}

std::string SpecimenClipboardText(std::span<const std::shared_ptr<Specimen>> specimens, char decimalChar)
{
    std::string text;
    for (const auto& s : specimens)
        if (s)
            AppendRecord(text, *s, decimalChar);
    return text;
}

bool WriteSpecimenClipboardText(std::span<const std::shared_ptr<Specimen>> specimens, char decimalChar,
                                const ClipboardTextStorage& storage, const ParallelControl& control,
                                const ClipboardRunWork& runWork)
{
    // The records are written in runs of consecutive records, each run by one thread into a text of its own
    // and then into the storage where the run's room begins; the rooms are measured first. Runs are long
    // enough that a thread spends its time writing rather than taking the next, and short enough that each
    // run's text comes from the thread's own heap (a block of over 128 KB is mapped for it alone, and every
    // block unmapped stops all the program's threads to flush their address translations). How many records
    // make a run is taken from a sample of them.
    constexpr std::size_t kRunBytes = 64 * 1024;
    constexpr std::size_t kSampled = 64;
    const std::size_t count = specimens.size();
    std::size_t sampledRoom = 0, sampled = 0;
    for (std::size_t k = 0; k < std::min(count, kSampled); ++k)
        if (const auto& s = specimens[k * count / std::min(count, kSampled)]) {
            sampledRoom += RecordRoom(*s);
            ++sampled;
        }
    const std::size_t perRun =
        sampled == 0 ? 4096 : std::clamp<std::size_t>(kRunBytes * sampled / std::max<std::size_t>(sampledRoom, 1), 1, 4096);
    const std::size_t runCount = (count + perRun - 1) / perRun;
    const auto records = [&](std::size_t r) { return specimens.subspan(r * perRun, std::min(perRun, count - r * perRun)); };

    struct Run {
        std::size_t room = 0;    // at most what its records take
        std::size_t at = 0;      // where its room begins in the storage
        std::size_t size = 0;    // what its records took
        std::string apart;       // its text, when it outgrew its room
    };
    std::vector<Run> runs(runCount);
    ParallelControl measuring;
    measuring.threads = control.threads;
    ParallelFor(runCount, [&](std::size_t r) {
        for (const auto& s : records(r))
            if (s)
                runs[r].room += RecordRoom(*s);
    }, measuring);
    std::size_t room = 0;
    for (Run& run : runs) {
        run.at = room;
        room += run.room;
    }
    char* text = room == 0 ? nullptr : storage(room);
    if (room != 0 && text == nullptr)
        return false;

    ParallelControl writing = control;
    writing.workersAllocate = true;
    if (control.progress)
        writing.progress = [&](std::size_t done, std::size_t) {
            control.progress(std::min(count, done * perRun), count);
        };
    const ParallelOutcome written = ParallelFor(runCount, [&](std::size_t r) {
        Run& run = runs[r];
        std::string part;
        part.reserve(run.room);
        for (const auto& s : records(r))
            if (s)
                AppendRecord(part, *s, decimalChar);
        if (runWork && !part.empty())
            runWork(part);
        run.size = part.size();
        if (run.size <= run.room)
            std::copy(part.begin(), part.end(), text + run.at);
        else
            run.apart = std::move(part);
    }, writing);
    if (written.stopped)
        return false;

    std::size_t size = 0;
    bool outgrown = false;
    for (const Run& run : runs) {
        size += run.size;
        outgrown = outgrown || run.size > run.room;
    }
    if (outgrown) {
        // Laid out afresh from texts of their own: the runs' rooms no longer say where each begins.
        for (Run& run : runs)
            if (run.size <= run.room)
                run.apart.assign(text + run.at, run.size);
        text = storage(size);
        if (text == nullptr)
            return false;
        std::size_t at = 0;
        for (Run& run : runs) {
            std::copy(run.apart.begin(), run.apart.end(), text + at);
            at += run.size;
            std::string().swap(run.apart);
        }
        return true;
    }
    // Each run moves towards the beginning by the room the runs before it left unused, in order, so that
    // none overwrites a run not yet moved; with rooms that are exact nothing moves at all.
    std::size_t at = 0;
    for (const Run& run : runs) {
        if (run.at != at)
            std::memmove(text + at, text + run.at, run.size);
        at += run.size;
    }
    if (size != room)
        storage(size);
    return true;
}

ClipboardReadResult ReadSpecimenClipboardText(std::string_view text, char decimalChar)
{
    return ReadSpecimenClipboardText(text, decimalChar, {});
}

ClipboardReadResult ReadSpecimenClipboardText(std::string_view text, char decimalChar, const ClipboardRecordWork& work)
{
    return ReadSpecimenClipboardText(text, decimalChar, work, {});
}

ClipboardReadResult ReadSpecimenClipboardText(std::string_view text, char decimalChar, const ClipboardRecordWork& work,
                                              const ClipboardReadProgress& progress)
{
    // Behind the last form feed another program may have put a line break. Anything more is a record the
    // clipboard lost the end of: pasting the records before it alone would lose it without a word. A text
    // without any form feed is ordinary text, which holds no record.
    const std::size_t lastFeed = text.rfind(kClipboardRecordSeparator);
    if (lastFeed == std::string_view::npos)
        return {};
    const std::string_view tail = text.substr(lastFeed + 1);
    if (!TrimBlanks(tail).empty()) {
        const auto records = static_cast<std::size_t>(std::count(text.begin(), text.end(), kClipboardRecordSeparator));
        const auto fields = static_cast<std::size_t>(std::count(tail.begin(), tail.end(), kClipboardFieldSeparator));
        ClipboardReadResult result;
        result.error = "Nothing was pasted: " +
                       RecordName(records + 1, tail.substr(0, tail.find(kClipboardFieldSeparator))) +
                       " of the clipboard text ends in its field " + std::to_string(fields + 1) +
                       " without the form feed that ends every record: the text was cut short.";
        return result;
    }
    return ReadRecords(text.substr(0, lastFeed), decimalChar, work, progress);
}

ClipboardReadResult ReadFirstSpecimenClipboardRecord(std::string_view text, char decimalChar)
{
    return ReadRecords(text.substr(0, text.find(kClipboardRecordSeparator)), decimalChar);
}

std::string ViewingSpecimenRefusal(const Specimen& specimen, ViewingSpecimenField field, bool pasted)
{
    if (field == ViewingSpecimenField::CustomIlluminant) {
        if (specimen.Type != SpectrumType::EmissiveLight)
            return "The custom illuminant specimen must be of the type emissive-light.";
        return {};
    }
    if (specimen.Type == SpectrumType::Observer)
        return pasted ? "The reference illuminant specimen cannot be of the type observer."
                      : "The reference specimen cannot be of type observer.";
    return {};
}

ClipboardReadResult ReadViewingSpecimen(std::string_view text, ViewingSpecimenField field, char decimalChar)
{
    ClipboardReadResult result = ReadFirstSpecimenClipboardRecord(text, decimalChar);
    if (!result.ok())
        return result;
    Specimen& s = *result.specimens.front();
    std::string refusal = ViewingSpecimenRefusal(s, field, true);
    if (refusal.empty() && !s.Init1nmData())
        refusal = "The pasted specimen's spectrum does not cover enough of 380 nm to 780 nm at a step of 1, 2, 3, 4, "
                  "5 or 10 nm to be used.";
    if (!refusal.empty()) {
        result.specimens.clear();
        result.error = std::move(refusal);
    }
    return result;
}

} // namespace kv
