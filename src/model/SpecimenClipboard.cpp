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
#include <optional>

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
    for (const char c : field)
        out += (c == kClipboardFieldSeparator || c == kClipboardRecordSeparator) ? ' ' : c;
    out += kClipboardFieldSeparator;
}

// Written digit for digit: the reader takes a whole number exactly or refuses it, so a count beyond what
// a double holds must not come back as a neighbouring number.
void AppendInteger(std::string& out, std::int64_t value)
{
    out += std::to_string(value);
    out += kClipboardFieldSeparator;
}

void AppendReal(std::string& out, double value, char decimalChar)
{
    out += FormatMask(value, kRealMask, decimalChar);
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
    if (step <= 0)
        return "its wavelength step is " + nm(step) + "; the step must be above 0 nm.";
    std::int64_t span = 0;
    const bool consistent = !__builtin_sub_overflow(end, start, &span) && span >= 0 && span % step == 0 &&
                            span / step == count - 1;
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
    // which no reader takes back: such a record is refused like any other the program cannot hold.
    std::vector<double> values(static_cast<std::size_t>(count));
    const auto real = [&](std::size_t k, double& value) {
        if (!FieldNumber(field(k), decimalChar, value))
            return refuseText(k, FieldName(k, start, step), "not a number");
        if (!std::isfinite(value))
            return refuseText(k, FieldName(k, start, step), "not a finite number");
        return true;
    };
    double la = 0, c = 0, nc = 0, f = 0;
    if (!real(7, la) || !real(8, c) || !real(9, nc) || !real(10, f))
        return nullptr;
    for (std::size_t j = 0; j < values.size(); ++j)
        if (!real(kClipboardFixedFields + 1 + j, values[j]))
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
    std::optional<std::size_t> at = 0; // where the next record begins; none behind the last
    for (std::size_t batch = kFirstBatch; at; batch = std::min(4 * batch, kMostBatch)) {
        records.clear();
        while (at && records.size() < batch) {
            const std::size_t end = text.find(kClipboardRecordSeparator, *at);
            records.push_back(text.substr(*at, end - *at));
            if (end == std::string_view::npos)
                at.reset();
            else
                at = end + 1;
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

} // namespace

std::string SpecimenClipboardRecord(const Specimen& s, char decimalChar)
{
    std::string out;
    out.reserve(400 + 14 * s.DataOriginal.size());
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
    const std::int64_t count = std::min<std::int64_t>(s.NumData, static_cast<std::int64_t>(s.DataOriginal.size()));
    AppendInteger(out, std::max<std::int64_t>(count, 0));
    for (std::int64_t j = 0; j < count; ++j)
        AppendReal(out, s.DataOriginal[static_cast<std::size_t>(j)], decimalChar);
    out.back() = kClipboardRecordSeparator;
    return out;
}

std::string SpecimenClipboardText(std::span<const std::shared_ptr<Specimen>> specimens, char decimalChar)
{
    std::string text;
    for (const auto& s : specimens)
        if (s)
            text += SpecimenClipboardRecord(*s, decimalChar);
    return text;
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
