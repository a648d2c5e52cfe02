// One frame for the vendor and plain-text readers: the file's lines, split fields, the numbers of the
// files (either decimal mark), specimens made with a format's defaults, and a document handed over only
// when the whole file was read.
#include "files/VendorText.h"

#include "base/FormatMask.h"
#include "base/NumberParse.h"
#include "base/TextLines.h"
#include "colour/Grid.h"
#include "files/CgatsLine.h"
#include "files/CollectionFile.h"
#include "files/SpreadsheetText.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <functional>
#include <new>
#include <optional>

namespace kv {
namespace {

double Number(std::string_view text) { return ParseNumber(text, ','); }

class Refusal {
public:
    explicit Refusal(std::string_view m) : message(m) {}
    std::string message;
};

// A value that a line of the file must hold, with either decimal mark; a field without a number (letters,
// nothing, a cut line) refuses the file, naming the line (lines counted from 1, as Lines keeps every line
// but the trailing blank ones) and the field.
double Value(std::string_view text, std::size_t lineIndex, std::string_view field)
{
    const auto v = CgatsStrictNumber(TrimBlanks(text));
    if (!v)
        throw Refusal(RefusalAt(kCgatsNotANumber, lineIndex + 1, field));
    return *v;
}

std::string Nanometres(std::int64_t w) { return std::to_string(w) + " nm"; }

// A whole number that a line of the file must hold at the start of a field, with either decimal mark: a
// unit or a note may follow it ("380 nm"), but the number itself is decided on its digits. A field without
// one, a fraction however small, or a number beyond 64 bits refuses the file, naming the line (counted from
// 1) and the field; a wavelength cut to its whole part would put the values on another grid.
std::int64_t LeadingWhole(std::string_view text, std::size_t lineIndex, std::string_view field)
{
    const WholeNumberRead n = ParseWholeNumber(text.substr(0, NumberLength(text, ',')), ',');
    if (!n.ok())
        throw Refusal(RefusalAt(kCgatsNotANumber, lineIndex + 1, field));
    return n.value;
}

// The lines of the file, as TextLineReader decodes them: a line of valid UTF-8 (nearly every line of every
// file) is viewed where it stands in the bytes, which outlive it, and only a line of other bytes is stored,
// converted from Windows-1252. A copy of every line made each reader's parse cost several times its reading.
class Lines {
public:
    explicit Lines(std::string_view bytes)
    {
        TextLineReader reader(bytes);
        std::string_view raw;
        while (reader.readRawLine(raw)) {
            if (IsValidUtf8(raw)) {
                lines_.push_back(raw);
            } else {
                decoded_.push_back(Windows1252ToUtf8(raw));
                lines_.push_back(decoded_.back());
            }
        }
        // Blank lines at the end are no records: spreadsheets and editors leave them.
        while (!lines_.empty() && TrimBlanks(lines_.back()).empty())
            lines_.pop_back();
    }
    Lines(const Lines&) = delete;
    Lines& operator=(const Lines&) = delete;

    std::size_t size() const { return lines_.size(); }
    std::string_view operator[](std::size_t i) const { return lines_[i]; }
    std::string_view back() const { return lines_.back(); }

private:
    std::vector<std::string_view> lines_;
    std::deque<std::string> decoded_; // where the converted lines stay while their views are used
};

// Fields split at every separator; no quoting, no trimming.
std::vector<std::string_view> Split(std::string_view line, char separator)
{
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = line.find(separator, start);
        fields.push_back(line.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos)
            break;
        start = at + 1;
    }
    return fields;
}

std::string_view Field(const std::vector<std::string_view>& fields, std::size_t p)
{
    return p >= 1 && p <= fields.size() ? fields[p - 1] : std::string_view{};
}

struct Defaults {
    SpectrumType type = SpectrumType::Reflective;
    const char* instrument = nullptr; // null: the metadata stay empty
    const char* source = "";
    const char* aperture = "";
    const char* geometry = "";
    const char* filter = "";
    std::int64_t measurements = 0;
};

constexpr Defaults kUnknownDefaults{SpectrumType::Reflective, "Unknown", "Unknown", "Unknown", "Unknown", "Unknown", 1};

std::shared_ptr<Specimen> NewSpecimen(const Defaults& d, std::int64_t start, std::int64_t step, std::int64_t count,
                                      const TextImportSettings& settings)
{
    auto s = std::make_shared<Specimen>();
    s->Type = d.type;
    s->DataStart = start;
    s->DataInc = step;
    s->DataEnd = start + step * (count - 1);
    s->ResizeSampledData(count);
    s->DrawWithSpecColor = settings.drawWithSpecimenColor;
    if (d.instrument) {
        s->Instrument = d.instrument;
        s->InstrIlluminant = d.source;
        s->Aperture = d.aperture;
        s->Geometry = d.geometry;
        s->Filter = d.filter;
    }
    s->NMeasurements = d.measurements;
    return s;
}

// Runs a parser that fills a document; a refusal or a lack of memory gives the message and no document.
// The colorimetry is left to the reader that hands the document over.
TextImportResult Run(const TextImportSettings& settings, const std::function<void(CollectionDocument&)>& parse)
{
    TextImportResult result;
    auto document = std::make_unique<CollectionDocument>();
    document->setViewing(settings.viewing);
    try {
        parse(*document);
    } catch (const Refusal& r) {
        result.message = r.message;
        return result;
    } catch (const std::bad_alloc&) {
        result.message = std::string(kSpecimenStorageError);
        return result;
    }
    result.document = std::move(document);
    return result;
}

TextImportResult Evaluated(TextImportResult result)
{
    if (result.document)
        ComputeImportedColorimetry(*result.document);
    return result;
}

// A grid of count values from start by step that the sampled data can hold.
void CheckGrid(std::int64_t start, std::int64_t step, double count)
{
    constexpr std::int64_t kMaxWavelength = 1'000'000;
    if (step <= 0 || !(count >= 1.0) || count > static_cast<double>(kMaxSampledValues) || std::llabs(start) > kMaxWavelength ||
        step > kMaxWavelength)
        throw Refusal(kVendorBadGrid);
}

// Rows of a table with H header lines, each a specimen of a fixed 10-nm grid. A format may mark a
// wavelength the instrument did not measure with a placeholder text: such a wavelength has no value, and a
// zero would be a measurement that never took place. Marked wavelengths at either end of a row leave the
// specimen's spectrum to the run that was measured; a mark between two measured values would leave a hole
// that no spectrum of the program can hold, so it refuses the file, as does a row with no value at all.
void FixedGridRows(CollectionDocument& doc, const Lines& lines, std::size_t header, char separator,
                   const Defaults& d, std::int64_t start, std::int64_t count, std::size_t firstValueField,
                   std::string_view notMeasured, const TextImportSettings& settings,
                   const std::function<void(Specimen&, const std::vector<std::string_view>&, std::size_t)>& ids)
{
    if (lines.size() <= header)
        throw Refusal(kVendorNoData);
    std::vector<double> values(static_cast<std::size_t>(count));
    for (std::size_t i = header; i < lines.size(); ++i) {
        const auto fields = Split(lines[i], separator);
        std::int64_t first = -1; // the measured run, in grid indices
        std::int64_t last = -1;
        for (std::int64_t k = 0; k < count; ++k) {
            const std::string_view text = Field(fields, firstValueField + static_cast<std::size_t>(k));
            if (!notMeasured.empty() && text == notMeasured)
                continue;
            if (last >= 0 && last != k - 1)
                throw Refusal(RefusalAt(kVendorUnmeasuredInside, i + 1, Nanometres(start + 10 * (last + 1))));
            values[static_cast<std::size_t>(k)] = Value(text, i, Nanometres(start + 10 * k));
            if (first < 0)
                first = k;
            last = k;
        }
        if (first < 0)
            throw Refusal(RefusalAt(kVendorNothingMeasured, i + 1));
        auto s = NewSpecimen(d, start + 10 * first, 10, last - first + 1, settings);
        ids(*s, fields, i - header);
        std::copy(values.begin() + first, values.begin() + last + 1, s->DataOriginal.begin());
        doc.specimens().push_back(std::move(s));
    }
}

// A line of two numbers as instruments write them: one or two blanks or a TAB between, "." or ",".
std::pair<double, double> NumberPair(std::string_view line, std::size_t first, std::size_t lineIndex)
{
    std::string text(TrimBlanks(line));
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    // Any run of blanks and TABs separates: the files use one or two blanks or a TAB.
    while (start < text.size()) {
        while (start < text.size() && (text[start] == ' ' || text[start] == '\t'))
            ++start;
        std::size_t end = start;
        while (end < text.size() && text[end] != ' ' && text[end] != '\t')
            ++end;
        if (end > start)
            fields.push_back(std::string_view(text).substr(start, end - start));
        start = end;
    }
    return {Value(Field(fields, first), lineIndex, "wavelength"), Value(Field(fields, first + 1), lineIndex, "value")};
}

// Linear interpolation of rising samples onto every point of the 1-nm grid 380-780 nm that they span;
// points outside their span stay 0.
std::vector<double> OntoGrid(const std::vector<double>& nm, const std::vector<double>& values)
{
    std::vector<double> y(401, 0.0);
    std::size_t i = 1;
    for (int k = 0; k <= 400; ++k) {
        const double g = 380.0 + k;
        while (i < nm.size() && nm[i] < g)
            ++i;
        if (i >= nm.size()) {
            if (!nm.empty() && nm.back() == g)
                y[static_cast<std::size_t>(k)] = values.back();
            continue;
        }
        if (nm[i - 1] > g)
            continue; // before the first sample
        const double span = nm[i] - nm[i - 1];
        y[static_cast<std::size_t>(k)] =
            span > 0.0 ? values[i - 1] + (g - nm[i - 1]) * (values[i] - values[i - 1]) / span : values[i];
    }
    return y;
}

// The whole nanometres of 380-780 nm that rising samples span: the only ones the interpolation gives a
// value at. Nothing beyond them is measured, so nothing beyond them is kept.
std::pair<std::int64_t, std::int64_t> SpannedGrid(const std::vector<double>& nm)
{
    const auto first = static_cast<std::int64_t>(std::ceil(std::max(nm.front(), 380.0)));
    const auto last = static_cast<std::int64_t>(std::floor(std::min(nm.back(), 780.0)));
    if (last <= first)
        throw Refusal(kVendorOutOfRange);
    return {first, last};
}

// The spanned part of the interpolated grid as a specimen's values.
void TakeSpanned(Specimen& s, const std::vector<double>& y, std::int64_t first, double scale)
{
    for (std::size_t k = 0; k < s.DataOriginal.size(); ++k)
        s.DataOriginal[k] = y[static_cast<std::size_t>(first - 380) + k] * scale;
}

void CheckRising(const std::vector<double>& nm)
{
    for (std::size_t i = 1; i < nm.size(); ++i)
        if (!(nm[i] > nm[i - 1]))
            throw Refusal(kVendorBadGrid);
    if (nm.empty() || !(nm.front() <= 780.0) || !(nm.back() >= 380.0))
        throw Refusal(kVendorOutOfRange);
}

// The wavelength field of a one-wavelength header as the spreadsheet writer writes it: a whole number in
// digits and nothing else, at a wavelength the instrument readers take (the 1-nm grid's).
bool IsOwnOneWavelengthField(std::string_view field)
{
    if (field.empty() || field.size() > 3)
        return false;
    int w = 0;
    for (const char c : field) {
        if (c < '0' || c > '9')
            return false;
        w = w * 10 + (c - '0');
    }
    return w >= kGridStart && w <= kGridEnd;
}

} // namespace

std::string StellarNetBandwidthMessage(double step)
{
    return "Unable to import data, bandwidth of " + FormatMask(step, "0.##########") + " not supported.";
}

TextImportResult ParseSpreadsheetText(std::string_view bytes, const TextImportSettings& settings)
{
    return Run(settings, [&](CollectionDocument& doc) {
        const Lines lines(bytes);
        if (lines.size() < 2)
            throw Refusal(kVendorNoData);
        const auto header = Split(lines[0], ',');
        // The wavelengths head the columns from the second on.
        const auto wavelength = [&](std::size_t p) {
            return LeadingWhole(Field(header, p), 0, "wavelength of column " + std::to_string(p));
        };
        const std::int64_t start = wavelength(2);
        // A header of one wavelength is a spectrum of one value, which has no step. It is taken only as the
        // writer heads one, ID and the wavelength in digits, or a list of labels and numbers (a wavelength
        // and its count, a setting and its unit, a date) would become spectra. Any other header of two
        // fields is refused at the field that is not the writer's.
        const bool oneValue = header.size() == 2;
        if (oneValue) {
            if (!IsOwnOneWavelengthField(Field(header, 2)))
                throw Refusal(RefusalAt(kCgatsNotANumber, 1, "wavelength of column 2"));
            if (!EqualsIgnoreCase(Field(header, 1), "ID"))
                throw Refusal(RefusalAt(kSpreadsheetUnknownHeader, 1, kSpreadsheetIdField) + ' ' +
                              std::string(kSpreadsheetOneWavelengthHeader));
        }
        const std::int64_t second = oneValue ? start : wavelength(3);
        const std::int64_t end = wavelength(header.size());
        // Beyond the grid's bounds the differences below could overflow; such a header is no grid anyway.
        constexpr std::int64_t kFarWavelength = 1'000'000'000;
        if (std::llabs(start) > kFarWavelength || std::llabs(second) > kFarWavelength || std::llabs(end) > kFarWavelength)
            throw Refusal(kVendorBadGrid);
        const std::int64_t step = second - start;
        const double counted =
            oneValue ? 1.0
                     : std::trunc(static_cast<double>(end - start) / static_cast<double>(step == 0 ? 1 : step) + 1.0);
        CheckGrid(start, oneValue ? 1 : step, counted);
        const auto count = static_cast<std::int64_t>(counted);
        // The values stand in the header's columns, one wavelength each: a header whose columns are not the
        // grid its first, second and last wavelengths make would leave values unread or invented.
        const std::size_t columns = header.size() - 1;
        if (static_cast<std::size_t>(count) != columns)
            throw Refusal(kVendorBadGrid);
        for (std::int64_t k = 2; k < count; ++k)
            if (wavelength(static_cast<std::size_t>(k) + 2) != start + step * k)
                throw Refusal(kVendorBadGrid);
        for (std::size_t i = 1; i < lines.size(); ++i) {
            const auto fields = Split(lines[i], ',');
            auto s = NewSpecimen(kUnknownDefaults, start, step, count, settings);
            s->Id1 = std::string(Field(fields, 1));
            for (std::int64_t k = 0; k < count; ++k)
                s->DataOriginal[static_cast<std::size_t>(k)] =
                    Value(Field(fields, static_cast<std::size_t>(k) + 2), i, Nanometres(start + step * k));
            doc.specimens().push_back(std::move(s));
        }
    });
}

TextImportResult ParsePlainSpectrumText(std::string_view bytes, const TextImportSettings& settings)
{
    return Run(settings, [&](CollectionDocument& doc) {
        const Lines lines(bytes);
        std::size_t next = 0;
        const auto line = [&]() -> std::string_view {
            if (next >= lines.size())
                throw Refusal(kVendorTooShort);
            return lines[next++];
        };
        const auto first = [](std::string_view l) { return Field(Split(l, '\t'), 1); };
        // A whole number in the first field of the next line, naming the field when it holds none.
        const auto whole = [&](std::string_view field) {
            const std::size_t at = next;
            return LeadingWhole(first(line()), at, field);
        };
        const std::int64_t n = whole("number of spectra");
        // Each specimen takes at least six lines: a count beyond the file is refused before anything is made.
        if (n < 0 || static_cast<std::uint64_t>(n) > lines.size() / 6 + 1)
            throw Refusal(kVendorTooShort);
        for (std::int64_t i = 0; i < n; ++i) {
            std::string id(line());
            const std::string_view word = first(line());
            Defaults d;
            d.type = EqualsIgnoreCase(word, "emissive-monitor") ? SpectrumType::EmissiveMonitor
                     : EqualsIgnoreCase(word, "reflective")     ? SpectrumType::Reflective
                     : EqualsIgnoreCase(word, "transmissive")   ? SpectrumType::Transmissive
                                                                : SpectrumType::EmissiveLight;
            const std::int64_t start = whole("first wavelength");
            line(); // the end follows from start, step and count
            const std::int64_t step = whole("wavelength step");
            const std::int64_t count = whole("number of values");
            CheckGrid(start, step, static_cast<double>(count));
            auto s = NewSpecimen(d, start, step, count, settings);
            s->Id1 = std::move(id);
            for (std::int64_t k = 0; k < count; ++k) {
                const std::size_t at = next;
                s->DataOriginal[static_cast<std::size_t>(k)] = Value(first(line()), at, Nanometres(start + step * k));
            }
            doc.specimens().push_back(std::move(s));
        }
        if (doc.count() == 0)
            throw Refusal(kVendorNoData);
    });
}

TextImportResult ParseStellarNetText(std::string_view bytes, const TextImportSettings& settings)
{
    return Run(settings, [&](CollectionDocument& doc) {
        const Lines lines(bytes);
        if (lines.size() < 2)
            throw Refusal(kStellarNetNoData);
        std::size_t last = lines.size();
        double scale = 1.0;
        const std::string_view closing = TrimBlanks(lines.back());
        if (!closing.empty() && closing.front() == ':')
            scale = Field(Split(closing, ' '), 2) == "9" ? 0.01 : 1.0;
        if (closing.empty() || closing.front() < '0' || closing.front() > '9')
            --last;
        if (last < 2 + 2)
            throw Refusal(kStellarNetNoData);
        Defaults d;
        d.type = SpectrumType::EmissiveLight;
        d.instrument = "StellarNet";
        d.measurements = 0;
        const std::size_t avg = FindIgnoreCase(lines[1], "Avg:");
        if (avg != std::string::npos)
            d.measurements = LeadingWhole(std::string_view(lines[1]).substr(avg + 4), 1, "Avg:");
        std::vector<double> nm, values;
        for (std::size_t i = 2; i < last; ++i) {
            const auto [w, v] = NumberPair(lines[i], 1, i);
            nm.push_back(w);
            values.push_back(v);
        }
        CheckRising(nm);
        // The step to a tenth of a nanometre; 1.3 nm within that rounding (a step of 1.25 to 1.35).
        const double step = std::floor(10.0 * (nm[1] - nm[0]) + 1e-9) / 10.0;
        const bool supported = step < 1.0 || step == 1.0 || std::fabs(step - 1.3) < 0.051 || step == 2.0;
        if (!supported)
            throw Refusal(StellarNetBandwidthMessage(step));
        const std::vector<double> y = OntoGrid(nm, values);
        const auto [from, to] = SpannedGrid(nm);
        auto s = NewSpecimen(d, from, 1, to - from + 1, settings);
        s->Instrument = "StellarNet";
        s->InstrIlluminant = s->Aperture = s->Geometry = s->Filter = "";
        s->Id1 = "Untitled-0";
        TakeSpanned(*s, y, from, scale);
        doc.specimens().push_back(std::move(s));
    });
}

TextImportResult ParseSolarLaserSDHText(std::string_view bytes, const TextImportSettings& settings)
{
    return Run(settings, [&](CollectionDocument& doc) {
        const Lines lines(bytes);
        constexpr std::size_t kChannels = 1024;
        if (lines.size() < 1 + kChannels)
            throw Refusal(kVendorTooShort);
        std::vector<double> nm, values;
        for (std::size_t i = 1; i <= kChannels; ++i) {
            const auto [w, v] = NumberPair(lines[i], 2, i);
            nm.push_back(w);
            values.push_back(v);
        }
        CheckRising(nm);
        const std::vector<double> y = OntoGrid(nm, values);
        const auto [first, last] = SpannedGrid(nm);
        Defaults d;
        d.type = SpectrumType::EmissiveLight;
        d.measurements = 1;
        auto s = NewSpecimen(d, first, 1, last - first + 1, settings);
        s->Id1 = "Untitled-0";
        s->Instrument = "SpectraStar SDH-I";
        TakeSpanned(*s, y, first, 1.0 / 16383.0);
        doc.specimens().push_back(std::move(s));
    });
}

TextImportResult ParseMurakamiExcelText(std::string_view bytes, const TextImportSettings& settings)
{
    return Run(settings, [&](CollectionDocument& doc) {
        FixedGridRows(doc, Lines(bytes), 2, '\t', Defaults{}, 390, 35, 3, "----.----", settings,
                      [](Specimen& s, const std::vector<std::string_view>& f, std::size_t) {
                          s.Id1 = std::string(Field(f, 1));
                          s.Id2 = std::string(Field(f, 2));
                      });
    });
}

TextImportResult ParseColorMunkiText(std::string_view bytes, const TextImportSettings& settings)
{
    constexpr Defaults munki{SpectrumType::Reflective, "ColorMunki", "LED", "4 mm", "45/0", "None", 1};
    return Run(settings, [&](CollectionDocument& doc) {
        FixedGridRows(doc, Lines(bytes), 1, ',', munki, 380, 36, 5, {}, settings,
                      [](Specimen& s, const std::vector<std::string_view>& f, std::size_t) {
                          s.Id1 = std::string(Field(f, 1));
                      });
    });
}

TextImportResult ParseSpectro1Text(std::string_view bytes, const TextImportSettings& settings)
{
    constexpr Defaults spectro{SpectrumType::Reflective, "Spectro 1", "LED", "8 mm", "d/0", "None", 1};
    return Run(settings, [&](CollectionDocument& doc) {
        FixedGridRows(doc, Lines(bytes), 1, ',', spectro, 400, 31, 108, {}, settings,
                      [](Specimen& s, const std::vector<std::string_view>& f, std::size_t i) {
                          s.AcquireDate = std::string(Field(f, 1));
                          s.Id1 = std::string(Field(f, 2));
                          if (s.Id1.empty())
                              s.Id1 = "Untitled-" + std::to_string(i);
                      });
    });
}

TextImportResult ParseTwoColumnText(std::string_view bytes, const TextImportSettings& settings)
{
    return Run(settings, [&](CollectionDocument& doc) {
        const Lines lines(bytes);
        if (lines.size() < 3)
            throw Refusal(kVendorNoData);
        std::size_t i = 2;
        while (i < lines.size() && !(Number(Field(Split(lines[i], '\t'), 1)) >= 380.0))
            ++i;
        if (i >= lines.size())
            throw Refusal(kVendorNoData);
        const auto fields = Split(lines[i], '\t');
        // The first sample from 380 nm on starts the 1-nm grid: it must stand on a whole nanometre.
        const std::int64_t start = LeadingWhole(Field(fields, 1), i, "wavelength");
        std::vector<double> values{Value(Field(fields, 2), i, "value")};
        // Samples every half nanometre: every second line falls on a whole one.
        for (i += 2; i < lines.size(); i += 2) {
            const auto f = Split(lines[i], '\t');
            if (Number(Field(f, 1)) >= 781.0)
                break;
            values.push_back(Value(Field(f, 2), i, "value"));
        }
        const auto count = static_cast<std::int64_t>(values.size());
        CheckGrid(start, 1, static_cast<double>(count));
        Defaults d;
        d.type = SpectrumType::EmissiveLight;
        auto s = NewSpecimen(d, start, 1, count, settings);
        s->Id1 = std::string(TrimBlanks(lines[1]));
        s->DataOriginal = std::move(values);
        doc.specimens().push_back(std::move(s));
    });
}

namespace {

// The wavelength a spectral line's label names: the one number in it, so that the meter's
// "Spectral Data 380[nm]" and a bare "380" both give 380. Nothing for a label with no number, a number that
// is not whole ("400.5[nm]"), or more than one number: a label that also holds a digit behind its
// wavelength ("400[nm];0", where a semicolon stood between the fields) is no label of this format.
std::optional<std::int64_t> LabelWavelength(std::string_view label)
{
    const std::size_t digit = label.find_first_of("0123456789");
    if (digit == std::string_view::npos)
        return std::nullopt;
    // The number around the first digit: its sign and any point or decimals belong to it.
    const auto partOfNumber = [](char c) { return (c >= '0' && c <= '9') || c == '.' || c == '+' || c == '-'; };
    std::size_t begin = digit;
    while (begin > 0 && partOfNumber(label[begin - 1]))
        --begin;
    std::size_t end = digit;
    while (end < label.size() && partOfNumber(label[end]))
        ++end;
    if (label.find_first_of("0123456789", end) != std::string_view::npos)
        return std::nullopt;
    const WholeNumberRead n = ParseWholeNumber(label.substr(begin, end - begin));
    if (!n.ok())
        return std::nullopt;
    return n.value;
}

} // namespace

TextImportResult ParseSekonicC7000Text(std::string_view bytes, const TextImportSettings& settings)
{
    return Run(settings, [&](CollectionDocument& doc) {
        const Lines lines(bytes);
        constexpr std::size_t kFirst = 128; // line 129, 380 nm
        if (lines.size() < kFirst + 401)
            throw Refusal(kVendorTooShort);
        Defaults d;
        d.type = SpectrumType::EmissiveLight;
        d.instrument = "Sekonic C-7000";
        d.geometry = "d/0";
        d.filter = "None";
        d.measurements = 1;
        auto s = NewSpecimen(d, 380, 1, 401, settings);
        std::string date(Field(Split(lines[0], ','), 2));
        for (char& c : date)
            if (c == '/')
                c = '-';
        s->AcquireDate = std::move(date);
        s->Id1 = std::string(Field(Split(lines[1], ','), 2));
        // A spectral line is the label of the wavelength expected there and one number, the value; anything
        // else means the export is laid out otherwise than this reader knows, and is refused naming the line.
        for (std::size_t k = 0; k < 401; ++k) {
            const auto fields = Split(lines[kFirst + k], ',');
            const std::size_t lineNumber = kFirst + k + 1;
            const std::int64_t expected = 380 + static_cast<std::int64_t>(k);
            const std::string wavelength = Nanometres(expected);
            if (LabelWavelength(Field(fields, 1)) != expected)
                throw Refusal(RefusalAt(kSekonicWavelengths, lineNumber, wavelength));
            s->DataOriginal[k] = Value(Field(fields, 2), kFirst + k, wavelength);
            // The value stands alone on its line. A number behind it means the meter wrote a decimal comma,
            // which the comma separator split: the value read would be its whole part only.
            for (std::size_t p = 3; p <= fields.size(); ++p) {
                const std::string_view behind = TrimBlanks(fields[p - 1]);
                if (CgatsStrictNumber(behind))
                    throw Refusal(RefusalAt(kSekonicSeveralValues, lineNumber, wavelength));
                if (!behind.empty())
                    throw Refusal(RefusalAt(kSekonicSpectralLine, lineNumber, wavelength));
            }
        }
        doc.specimens().push_back(std::move(s));
    });
}

TextImportResult ReadSpreadsheetText(std::string_view bytes, const TextImportSettings& settings)
{
    return Evaluated(ParseSpreadsheetText(bytes, settings));
}

TextImportResult ReadPlainSpectrumText(std::string_view bytes, const TextImportSettings& settings)
{
    return Evaluated(ParsePlainSpectrumText(bytes, settings));
}

TextImportResult ReadStellarNetText(std::string_view bytes, const TextImportSettings& settings)
{
    return Evaluated(ParseStellarNetText(bytes, settings));
}

TextImportResult ReadSolarLaserSDHText(std::string_view bytes, const TextImportSettings& settings)
{
    return Evaluated(ParseSolarLaserSDHText(bytes, settings));
}

TextImportResult ReadMurakamiExcelText(std::string_view bytes, const TextImportSettings& settings)
{
    return Evaluated(ParseMurakamiExcelText(bytes, settings));
}

TextImportResult ReadColorMunkiText(std::string_view bytes, const TextImportSettings& settings)
{
    return Evaluated(ParseColorMunkiText(bytes, settings));
}

TextImportResult ReadTwoColumnText(std::string_view bytes, const TextImportSettings& settings)
{
    return Evaluated(ParseTwoColumnText(bytes, settings));
}

TextImportResult ReadSpectro1Text(std::string_view bytes, const TextImportSettings& settings)
{
    return Evaluated(ParseSpectro1Text(bytes, settings));
}

TextImportResult ReadSekonicC7000Text(std::string_view bytes, const TextImportSettings& settings)
{
    return Evaluated(ParseSekonicC7000Text(bytes, settings));
}

} // namespace kv
