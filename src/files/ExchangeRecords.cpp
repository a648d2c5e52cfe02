#include "files/ExchangeRecords.h"

#include "base/TextLines.h"
#include "files/ExchangeText.h"
#include "model/ParallelMap.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace kv::exchange {
namespace {

// A number written as digits with a decimal separator and a power of ten ("9.460687E-2", as version 5 writes
// its values), read in one exact step when its digits and the power of ten both are exact doubles: one
// multiplication or division then rounds once, to the nearest double, which the general parser's correctly
// rounded conversion also gives. Nothing for any other text.
std::optional<double> ExactScientific(std::string_view text)
{
    constexpr int kMostDigits = 15; // below 2^53
    constexpr int kMostPower = 22;  // 1e22 is the largest exact power of ten
    static constexpr auto kPowers = [] {
        std::array<double, kMostPower + 1> powers{};
        double p = 1.0;
        for (double& power : powers) {
            power = p;
            p *= 10.0;
        }
        return powers;
    }();
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    std::size_t i = 0;
    const bool negative = i < text.size() && text[i] == '-';
    if (negative || (i < text.size() && text[i] == '+'))
        ++i;
    std::uint64_t digits = 0;
    int count = 0, decimals = 0;
    const std::size_t integerStart = i;
    for (; i < text.size() && digit(text[i]); ++i, ++count)
        digits = digits * 10 + static_cast<std::uint64_t>(text[i] - '0');
    if (i == integerStart || i == text.size() || (text[i] != '.' && text[i] != ','))
        return std::nullopt;
    const std::size_t fractionStart = ++i;
    for (; i < text.size() && digit(text[i]); ++i, ++count)
        digits = digits * 10 + static_cast<std::uint64_t>(text[i] - '0');
    decimals = static_cast<int>(i - fractionStart);
    if (decimals == 0 || count > kMostDigits || i == text.size() || (text[i] != 'E' && text[i] != 'e'))
        return std::nullopt;
    ++i;
    const bool negativePower = i < text.size() && text[i] == '-';
    if (negativePower || (i < text.size() && text[i] == '+'))
        ++i;
    int power = 0;
    const std::size_t powerStart = i;
    for (; i < text.size() && digit(text[i]) && i - powerStart < 3; ++i)
        power = power * 10 + (text[i] - '0');
    if (i == powerStart || i != text.size())
        return std::nullopt;
    const int net = (negativePower ? -power : power) - decimals;
    if (net < -kMostPower || net > kMostPower)
        return std::nullopt;
    const auto d = static_cast<double>(digits);
    const double value = net >= 0 ? d * kPowers[static_cast<std::size_t>(net)] : d / kPowers[static_cast<std::size_t>(-net)];
    return negative ? -value : value;
}

// Wavelengths beyond this are no wavelengths; bounding them keeps the grid arithmetic exact.
constexpr std::int64_t kMaxWavelength = 1'000'000'000;
bool WavelengthInRange(std::int64_t w) { return w >= -kMaxWavelength && w <= kMaxWavelength; }

// The identifier of a record field: the text after its first double quote, up to the next one.
std::string IdentifierOf(std::string_view field)
{
    const std::size_t open = field.find('"');
    if (open == std::string_view::npos)
        return {};
    const std::size_t close = field.find('"', open + 1);
    return std::string(field.substr(open + 1, close == std::string_view::npos ? std::string_view::npos
                                                                              : close - open - 1));
}

// A spectrum of one value, at its one wavelength: it has no step, and holds 0 for one, as a CGATS record of
// one wavelength pair gives.
FillOutcome FillOneValue(std::int64_t wavelength, std::size_t at, const std::vector<std::string_view>& fields,
                         Specimen& s)
{
    if (!WavelengthInRange(wavelength))
        return kExchangeBadStep;
    const auto v = FileNumber(FieldAt(fields, at));
    if (!v)
        return FieldFault{at};
    s.DataStart = wavelength;
    s.DataEnd = wavelength;
    s.DataInc = 0;
    s.ResizeSampledData(1);
    s.DataOriginal[0] = *v;
    return {};
}

// Pairs of wavelength and value from the first SPECTRAL_NM column to the record's last declared field; the
// first two wavelengths give start and step, and every other must stand at that step. A single pair is a
// spectrum of one value, as the writer writes a spectrum that holds one.
FillOutcome FillSpectrumV5(const BlockFormat& f, const std::vector<std::string_view>& fields, Specimen& s)
{
    const std::size_t p = f.spectralColumn;
    const auto first = static_cast<std::int64_t>(p);
    const std::int64_t n = f.fieldCount >= first ? (f.fieldCount - first + 1) / 2 : 0;
    if (n > kMaxSampledValues)
        return kExchangeTooManyValues;
    if (n < 1)
        return kExchangeBadStep;
    const auto start = FileInteger(FieldAt(fields, p));
    if (!start)
        return FieldFault{p};
    if (n == 1)
        return FillOneValue(*start, p + 1, fields, s);
    const auto second = FileInteger(FieldAt(fields, p + 2));
    if (!second)
        return FieldFault{p + 2};
    if (!WavelengthInRange(*start) || !WavelengthInRange(*second) || *second <= *start ||
        !WavelengthInRange(*start + (n - 1) * (*second - *start)))
        return kExchangeBadStep;
    s.DataStart = *start;
    s.DataInc = *second - *start;
    s.DataEnd = *start + (n - 1) * s.DataInc;
    s.ResizeSampledData(n);
    for (std::int64_t k = 0; k < n; ++k) {
        const std::size_t at = p + 2 * static_cast<std::size_t>(k);
        const auto w = FileInteger(FieldAt(fields, at));
        if (!w)
            return FieldFault{at};
        if (*w != s.DataStart + k * s.DataInc)
            return kExchangeBadStep;
        const auto v = FileNumber(FieldAt(fields, at + 1));
        if (!v)
            return FieldFault{at + 1};
        s.DataOriginal[static_cast<std::size_t>(k)] = *v;
    }
    return {};
}

// Start, end and step in their own columns, the values from the first SPECTRAL_VAL column on, as many as
// start, end and step make; a record that holds fewer is cut. An end equal to the start is a spectrum of one
// value, whatever the step (the writer writes the step a spectrum of one value holds, 0 among them); any
// other range must rise in a step above 0.
FillOutcome FillSpectrumV3(const BlockFormat& f, const std::vector<std::string_view>& fields, Specimen& s)
{
    const auto start = FileInteger(FieldAt(fields, f.startColumn));
    if (!start)
        return FieldFault{f.startColumn};
    const auto end = FileInteger(FieldAt(fields, f.endColumn));
    if (!end)
        return FieldFault{f.endColumn};
    const auto step = FileInteger(FieldAt(fields, f.incColumn));
    if (!step)
        return FieldFault{f.incColumn};
    if (*start == *end)
        return FillOneValue(*start, f.spectralColumn, fields, s);
    if (*step <= 0 || !WavelengthInRange(*start) || !WavelengthInRange(*end) || *end - *start < *step)
        return kExchangeBadStep;
    const double count = std::trunc(static_cast<double>(*end - *start) / static_cast<double>(*step) + 1.0);
    if (count > static_cast<double>(kMaxSampledValues))
        return kExchangeTooManyValues;
    const auto n = static_cast<std::int64_t>(count);
    s.DataStart = *start;
    s.DataEnd = *end;
    s.DataInc = *step;
    s.ResizeSampledData(n);
    for (std::int64_t k = 0; k < n; ++k) {
        const std::size_t at = f.spectralColumn + static_cast<std::size_t>(k);
        const auto v = FileNumber(FieldAt(fields, at));
        if (!v)
            return FieldFault{at};
        s.DataOriginal[static_cast<std::size_t>(k)] = *v;
    }
    return {};
}

} // namespace

std::optional<double> FileNumber(std::string_view text)
{
    // The exact path reads no more than 15 digits times 10^22, far inside a Single's range; the general one
    // refuses what lies beyond it.
    if (const auto value = ExactScientific(text))
        return value;
    return CgatsStrictNumber(text);
}

FillOutcome FillSpecimen(const BlockFormat& f, const std::vector<std::string_view>& fields, Specimen& s)
{
    s.Id1 = IdentifierOf(FieldAt(fields, f.idColumn[0]));
    s.Id2 = IdentifierOf(FieldAt(fields, f.idColumn[1]));
    s.Id3 = IdentifierOf(FieldAt(fields, f.idColumn[2]));
    FillOutcome filled = f.v5 ? FillSpectrumV5(f, fields, s) : FillSpectrumV3(f, fields, s);
    if (!std::holds_alternative<std::monostate>(filled))
        return filled;
    for (const auto& row : kKeywords)
        if (row.property && static_cast<std::size_t>(row.key) < f.header.size())
            s.*row.property = f.header[static_cast<std::size_t>(row.key)];
    s.NMeasurements = f.measurements;
    s.Type = f.kind.value_or(SpectrumType::EmissiveLight);
    s.DrawWithSpecColor = f.drawWithSpecimenColor;
    return {};
}

bool IsPlainTabLine(std::string_view line)
{
    if (line.empty() || line.front() == '\t')
        return false;
    char previous = 0;
    for (const char c : line) {
        if (c == '\t') {
            if (previous == '\t')
                return false;
        } else if (c <= ' ' || c == '"' || c >= 127) {
            return false;
        }
        previous = c;
    }
    return true;
}

namespace {

// Where the line that ends at `end` (its line end, or the end of the file) is followed by the next.
std::size_t NextLine(std::string_view bytes, std::size_t end)
{
    std::size_t next = end;
    if (next < bytes.size()) {
        if (bytes[next] == '\r' && next + 1 < bytes.size() && bytes[next + 1] == '\n')
            ++next;
        ++next;
    }
    return next;
}

// The line the byte at `at` stands on.
LineSpan LineAround(std::string_view bytes, std::size_t at)
{
    std::size_t begin = at;
    while (begin > 0 && bytes[begin - 1] != '\n' && bytes[begin - 1] != '\r')
        --begin;
    std::size_t end = at;
    while (end < bytes.size() && bytes[end] != '\n' && bytes[end] != '\r')
        ++end;
    return {begin, end, NextLine(bytes, end)};
}

// Whether a line's first field is END_DATA, as the engine reads the line.
bool IsEndDataLine(std::string_view bytes, const LineSpan& line, std::vector<std::string_view>& fields)
{
    const std::string converted = ConvertLine(DecodeTextBytes(bytes.substr(line.begin, line.end - line.begin)));
    SplitTabFields(converted, fields);
    return EqualsIgnoreCase(FieldAt(fields, 1), "END_DATA");
}

// A data block's lines as the engine reads them, in buffers that serve line after line: the fields of a line
// that are pieces of it as it stands are taken where they stand.
class BlockLine {
public:
    void read(std::string_view raw)
    {
        fields_.clear();
        inPlace_ = true;
        if (IsPlainTabLine(raw)) {
            SplitTabFields(raw, fields_);
            return;
        }
        if (AppendFieldsInPlace(raw, fields_))
            return;
        fields_.clear();
        inPlace_ = false;
        if (!IsValidUtf8(raw)) {
            decoded_ = Windows1252ToUtf8(raw);
            raw = decoded_;
        }
        converted_.clear();
        AppendConvertedLine(raw, converted_);
        SplitTabFields(converted_, fields_);
    }
    const std::vector<std::string_view>& fields() const { return fields_; }
    std::int64_t count() const { return static_cast<std::int64_t>(fields_.size()); }
    bool endsBlock() const { return !fields_.empty() && EqualsIgnoreCase(fields_[0], "END_DATA"); }
    // The fields appended to a record's, which outlive the line: views into the line where they stand in it,
    // else into a copy of the converted line kept in held.
    void appendTo(std::vector<std::string_view>& record, std::deque<std::string>& held) const
    {
        if (inPlace_) {
            record.insert(record.end(), fields_.begin(), fields_.end());
            return;
        }
        held.push_back(converted_);
        std::vector<std::string_view> fields;
        SplitTabFields(held.back(), fields);
        record.insert(record.end(), fields.begin(), fields.end());
    }

private:
    bool inPlace_ = true; // the fields are views into the line as it stands in the file
    std::string decoded_, converted_;
    std::vector<std::string_view> fields_;
};

// What a run of a data block's lines holds, found before its records are read.
struct RunShape {
    bool regular = false;    // no line of it ends the block
    bool wholeLines = true;  // every line that holds a field holds a whole record
    std::int64_t fields = 0; // the fields of all its lines
    std::size_t lines = 0;
    std::size_t holding = 0; // its lines that hold a field
};

// The fields a line holds as the engine reads it, and whether it ends the block, found without converting it.
struct LineShape {
    std::int64_t fields = 0;
    bool endsBlock = false;
};

LineShape ShapeOfLine(std::string_view raw, std::string& decoded)
{
    constexpr std::string_view kEnd = "END_DATA";
    if (IsPlainTabLine(raw)) {
        const auto tabs = static_cast<std::int64_t>(std::count(raw.begin(), raw.end(), '\t'));
        return {raw.back() == '\t' ? tabs : tabs + 1, EqualsIgnoreCase(raw.substr(0, raw.find('\t')), kEnd)};
    }
    std::string_view text = raw;
    if (!IsValidUtf8(raw)) {
        decoded = Windows1252ToUtf8(raw);
        text = decoded;
    }
    const ConvertedLineShape shape = ShapeOfConvertedLine(text);
    return {static_cast<std::int64_t>(shape.fields), EqualsIgnoreCase(shape.firstField(), kEnd)};
}

RunShape ShapeOfRun(std::string_view run, std::int64_t fieldCount)
{
    RunShape out;
    TextLineReader reader(run);
    std::string_view raw;
    std::string decoded;
    while (reader.readRawLine(raw)) {
        const LineShape line = ShapeOfLine(raw, decoded);
        if (line.endsBlock)
            return out;
        if (line.fields > 0 && line.fields < fieldCount)
            out.wholeLines = false;
        out.holding += line.fields > 0 ? 1 : 0;
        out.fields += line.fields;
    }
    out.regular = true;
    out.lines = reader.lineNumber();
    return out;
}

// The specimens of a run's records, made in one allocation: made one by one, thousands of them of several
// kilobytes each would have every worker's heap grow a page at a time, each step stopping every other thread's
// page faults. A specimen is made when taken and destroyed when its last holder lets it go (a deleted specimen
// gives back its spectra at once); the block's memory goes back when the last of its specimens has gone.
class SpecimenBlock : public std::enable_shared_from_this<SpecimenBlock> {
public:
    static std::shared_ptr<SpecimenBlock> Make(std::size_t count)
    {
        return std::shared_ptr<SpecimenBlock>(new SpecimenBlock(count));
    }
    ~SpecimenBlock() { Release(specimens_, count_ * sizeof(Specimen)); }
    SpecimenBlock(const SpecimenBlock&) = delete;
    SpecimenBlock& operator=(const SpecimenBlock&) = delete;

    // The next specimen, default-made; null when every one is taken.
    std::shared_ptr<Specimen> next()
    {
        if (made_ == count_)
            return nullptr;
        Specimen* s = new (specimens_ + made_) Specimen();
        ++made_;
        // Should the owner's own bookkeeping fail to be made, the deleter still destroys the specimen.
        return std::shared_ptr<Specimen>(s, DestroyInPlace{shared_from_this()});
    }

private:
    explicit SpecimenBlock(std::size_t count)
        : specimens_(static_cast<Specimen*>(Reserve(count * sizeof(Specimen)))), count_(count)
    {
    }

    // Large blocks straight from the system, and back to it when the block goes.
    static void* Reserve(std::size_t bytes)
    {
#if defined(__linux__)
        if (bytes >= kHugePage) {
            void* p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (p == MAP_FAILED)
                throw std::bad_alloc();
            return p;
        }
#endif
        return ::operator new(std::max<std::size_t>(bytes, 1), std::align_val_t{alignof(Specimen)});
    }
    static void Release(void* p, std::size_t bytes)
    {
#if defined(__linux__)
        if (bytes >= kHugePage) {
            ::munmap(p, bytes);
            return;
        }
#endif
        ::operator delete(p, std::align_val_t{alignof(Specimen)});
    }

    // Destroys one specimen where it stands, keeping the block alive until then.
    struct DestroyInPlace {
        std::shared_ptr<SpecimenBlock> block;
        void operator()(Specimen* s) const noexcept { s->~Specimen(); }
    };

    static constexpr std::size_t kHugePage = std::size_t{2} << 20;
    Specimen* specimens_;
    std::size_t count_;
    std::size_t made_ = 0;
};

// The records of a run of a data block's lines.
struct RecordRun {
    bool regular = false; // every record was read as the engine reads it
    bool computed = true; // every specimen's colorimetry was computed
    std::vector<std::shared_ptr<Specimen>> specimens;
};

// Reads the records that begin in the first `length` bytes of rest (the block from a run's start on), as the
// engine reads them line by line; a record that begins there is read to its end, past the run if need be.
// carried fields of a record begun before the run stand at its start. The block's records are either a line
// each (wholeLines) or fill their lines exactly; a record that holds more fields than the format names, in
// a block of records over several lines, leaves the run irregular, as does anything the engine would refuse:
// the block is then read line by line, which tells what is wrong and where.
RecordRun ReadRun(std::string_view rest, std::size_t length, const BlockFormat& format, std::int64_t carried,
                  bool wholeLines, std::size_t records, const CollectionViewing* computeUnder)
{
    RecordRun out;
    const std::int64_t n = format.fieldCount;
    TextLineReader reader(rest);
    BlockLine line;
    std::string_view raw;
    std::vector<std::string_view> fields; // of the record being read
    std::deque<std::string> held;         // its converted lines
    std::int64_t skip = carried == 0 ? 0 : n - carried; // the fields of the record begun before the run
    std::int64_t gathered = 0;                           // the fields of the record being read
    const auto block = SpecimenBlock::Make(records);
    out.specimens.reserve(records);
    out.computed = computeUnder != nullptr;
    const auto fill = [&](const std::vector<std::string_view>& record) {
        std::shared_ptr<Specimen> s = block->next();
        if (!s || !std::holds_alternative<std::monostate>(FillSpecimen(format, record, *s)))
            return false;
        if (out.computed) {
            try {
                ComputeAsRead(*s, *computeUnder);
            } catch (const std::bad_alloc&) {
                out.computed = false; // computed afterwards with the others, which tells of the shortage
            }
        }
        out.specimens.push_back(std::move(s));
        return true;
    };
    while (gathered > 0 || skip > 0 || reader.position() < length) {
        if (!reader.readRawLine(raw))
            return out;
        line.read(raw);
        if (line.endsBlock())
            return out;
        if (line.count() == 0)
            continue;
        if (skip > 0) {
            if (line.count() > skip)
                return out;
            skip -= line.count();
            continue;
        }
        if (gathered == 0 && line.count() >= n) {
            if (line.count() > n && !wholeLines)
                return out;
            if (!fill(line.fields()))
                return out;
            continue;
        }
        if (gathered == 0) {
            fields.clear();
            held.clear();
        }
        line.appendTo(fields, held);
        gathered += line.count();
        if (gathered < n)
            continue;
        if (gathered > n)
            return out;
        if (!fill(fields))
            return out;
        gathered = 0;
    }
    out.regular = out.specimens.size() == records;
    return out;
}

// Runs of a block's lines are read on every core when the block is this large; smaller ones are read line by
// line, which costs less than starting the threads.
// The fuzz build sets a few dozen bytes, so that its inputs of a few kilobytes take the way large blocks take.
#ifndef KV_EXCHANGE_LEAST_RUN_BYTES
#define KV_EXCHANGE_LEAST_RUN_BYTES 8192
#endif
constexpr std::size_t kLeastRunBytes = KV_EXCHANGE_LEAST_RUN_BYTES;
constexpr std::size_t kRunsPerThread = 4; // so that the threads finish together

// Where needle begins in text from `from` on. The C library's search skips along the text; a plain find stops
// at every occurrence of the needle's first letter, and every value written with a power of ten holds an E.
std::size_t Find(std::string_view text, std::string_view needle, std::size_t from)
{
#if defined(__GLIBC__)
    if (from >= text.size())
        return std::string_view::npos;
    const void* found = memmem(text.data() + from, text.size() - from, needle.data(), needle.size());
    return found ? static_cast<std::size_t>(static_cast<const char*>(found) - text.data()) : std::string_view::npos;
#else
    return text.find(needle, from);
#endif
}

// The file is searched for END_DATA in pieces of this size, on every core.
constexpr std::size_t kSearchBytes = std::size_t{1} << 20;

} // namespace

LineList EndDataLines(std::string_view bytes, unsigned threads, std::size_t leastRunBytes, std::size_t searchBytes)
{
    const std::size_t size = searchBytes > 0 ? searchBytes : kSearchBytes;
    const std::size_t gap = leastRunBytes > 0 ? leastRunBytes : kLeastRunBytes;
    // One search finds both BEGIN_DATA, which opens a block, and END_DATA.
    constexpr std::string_view mark = "_DATA";
    constexpr std::string_view kOpens = "BEGIN";
    constexpr std::string_view kEnds = "END";
    const auto before = [&](std::size_t at, std::string_view prefix) {
        return at >= prefix.size() && bytes.substr(at - prefix.size(), prefix.size()) == prefix;
    };
    // What a piece of the file found. Whether its first END_DATA line follows an opening depends on the pieces
    // before it when none stands before it in the piece. An END_DATA line's opening is the first one since the
    // END_DATA line before it in its own piece (BlockEnd): an earlier one in the pieces before is not looked for
    // once the piece holds one.
    struct Found {
        std::optional<BlockEnd> first;            // its first END_DATA line, when no opening stands before it
        std::vector<BlockEnd> lines;              // its END_DATA lines with an opening since the one before
        std::optional<std::size_t> openingAfterLast; // the first opening after its last END_DATA line, or at all
        bool holdsEndData = false;
    };
    const std::size_t pieces = (bytes.size() + size - 1) / size;
    ParallelControl control;
    control.threads = threads;
    // The workers allocate little, but the heaps they set up serve the reading that follows: padded, they are
    // writable at once rather than a page at a time (see ParallelControl::workersAllocate).
    control.workersAllocate = true;
    // A line longer than a piece is seen by every piece it crosses: first the line ends in each piece, so that
    // the line across each piece's start is known without walking it, and the line is decided once in all.
    const auto isBreak = [](char c) { return c == '\n' || c == '\r'; };
    constexpr std::size_t kNone = std::string_view::npos;
    struct Breaks {
        std::size_t first = kNone, last = kNone; // the first and last line end in the piece
    };
    const auto breaks = ParallelMap<Breaks>(
        pieces,
        [&](std::size_t i) {
            Breaks out;
            const std::size_t begin = i * size, end = std::min(bytes.size(), begin + size);
            for (std::size_t k = begin; k < end; ++k)
                if (isBreak(bytes[k])) {
                    out.first = k;
                    break;
                }
            if (out.first != kNone)
                for (std::size_t k = end; k-- > out.first;)
                    if (isBreak(bytes[k])) {
                        out.last = k;
                        break;
                    }
            return out;
        },
        control);
    // The line the start of each piece stands on (the end of the file after the last), as LineAround gives it,
    // and the first piece whose start stands on that line, which decides the line for all of them.
    std::vector<LineSpan> across(pieces + 1);
    std::vector<std::size_t> decider(pieces + 1);
    {
        std::size_t lastBefore = kNone; // the last line end before the piece
        for (std::size_t j = 0; j <= pieces; ++j) {
            across[j].begin = lastBefore == kNone ? 0 : lastBefore + 1;
            decider[j] = j > 0 && (*breaks)[j - 1].first == kNone ? decider[j - 1] : j;
            if (j < pieces && (*breaks)[j].last != kNone)
                lastBefore = (*breaks)[j].last;
        }
        std::size_t firstFrom = bytes.size(); // the first line end from the piece's start on
        for (std::size_t j = pieces + 1; j-- > 0;) {
            if (j < pieces && (*breaks)[j].first != kNone)
                firstFrom = (*breaks)[j].first;
            across[j].end = firstFrom;
            across[j].next = NextLine(bytes, firstFrom);
        }
    }
    // Whether each line across a piece's start is an END_DATA line, decided by the first piece that asks.
    const auto decided = std::make_unique<std::once_flag[]>(pieces + 1);
    std::vector<char> endsData(pieces + 1, 0);
    // The line the byte at `at` stands on, and whether it is an END_DATA line: a line within a piece is looked
    // at where it stands, one across a piece's start as decided once.
    const auto lineAt = [&](std::size_t at, std::vector<std::string_view>& fields) -> std::pair<LineSpan, bool> {
        const std::size_t j = at / size;
        const Breaks& b = (*breaks)[j];
        std::size_t k = kNone;
        if (b.first == kNone || at < b.first)
            k = j;
        else if (at > b.last)
            k = j + 1;
        if (k == kNone) {
            const LineSpan line = LineAround(bytes, at);
            return {line, IsEndDataLine(bytes, line, fields)};
        }
        const std::size_t d = decider[k];
        std::call_once(decided[d], [&] {
            std::vector<std::string_view> own;
            endsData[d] = IsEndDataLine(bytes, across[k], own) ? 1 : 0;
        });
        return {across[k], endsData[d] != 0};
    };
    // Each piece takes the matches that begin in it, and each END_DATA line is looked at once.
    auto found = ParallelMap<Found>(
        pieces,
        [&](std::size_t i) {
            Found out;
            std::vector<std::string_view> fields;
            const std::size_t end = std::min(bytes.size(), (i + 1) * size);
            const std::string_view searched = bytes.substr(0, std::min(bytes.size(), end + mark.size() - 1));
            std::optional<std::size_t> opening;
            std::optional<std::size_t> kept; // where the last line kept begins
            // The end of the last line looked at that was no END_DATA line: a later match in it is passed
            // over, as looking at the line again for each one would cost the line's bytes each time.
            std::size_t passedUpTo = 0;
            std::size_t from = i * size;
            for (;;) {
                const std::size_t at = Find(searched, mark, from);
                if (at == std::string_view::npos || at >= end)
                    break;
                from = at + 1;
                if (before(at, kOpens)) {
                    if (!opening)
                        opening = at - kOpens.size();
                    continue;
                }
                if (!before(at, kEnds) || (!opening && out.holdsEndData) || at < passedUpTo)
                    continue; // no END_DATA, one with no opening since the last, or one in a line passed over
                const auto [line, endsBlock] = lineAt(at - kEnds.size(), fields);
                if (!endsBlock) {
                    passedUpTo = line.end;
                    continue;
                }
                // A line close behind the last one kept ends a block too small to be read in runs: a file of
                // millions of blocks keeps a few of their ends for each megabyte.
                if (!kept || line.begin >= *kept + gap) {
                    if (opening)
                        out.lines.push_back({line, *opening});
                    else if (!out.holdsEndData)
                        out.first = BlockEnd{line, 0};
                    kept = line.begin;
                }
                opening.reset();
                out.holdsEndData = true;
                from = std::max(line.next, at + 1);
            }
            out.openingAfterLast = opening;
            return out;
        },
        control);
    std::vector<std::vector<BlockEnd>> lines;
    std::optional<std::size_t> opening; // the first opening since the last END_DATA line, in the pieces so far
    std::size_t last = 0;               // where the last line kept begins, plus one
    for (Found& piece : *found) {
        std::vector<BlockEnd>& kept = piece.lines;
        if (piece.first && opening) {
            piece.first->opening = *opening;
            kept.insert(kept.begin(), *piece.first);
        }
        // A line across two pieces is found by both.
        const auto fresh = std::find_if(kept.begin(), kept.end(), [&](const BlockEnd& l) { return l.begin >= last; });
        kept.erase(kept.begin(), fresh);
        if (piece.holdsEndData)
            opening = piece.openingAfterLast;
        else if (!opening)
            opening = piece.openingAfterLast;
        if (kept.empty())
            continue;
        last = kept.back().begin + 1;
        lines.push_back(std::move(kept));
    }
    return LineList(std::move(lines));
}

LineList::LineList(std::vector<std::vector<BlockEnd>> pieces) : pieces_(std::move(pieces))
{
    std::erase_if(pieces_, [](const std::vector<BlockEnd>& piece) { return piece.empty(); });
    firsts_.reserve(pieces_.size());
    for (const auto& piece : pieces_) {
        firsts_.push_back(size_);
        size_ += piece.size();
    }
}

const BlockEnd& LineList::operator[](std::size_t i) const
{
    const auto after = std::upper_bound(firsts_.begin(), firsts_.end(), i);
    const auto piece = static_cast<std::size_t>(after - firsts_.begin()) - 1;
    return pieces_[piece][i - firsts_[piece]];
}

std::optional<BlockRecords> ReadBlockInRuns(std::string_view block, const BlockFormat& format, unsigned threads,
                                            std::size_t leastRunBytes, const CollectionViewing* computeUnder)
{
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    const std::size_t least = leastRunBytes > 0 ? leastRunBytes : kLeastRunBytes;
    if (format.spectralColumn == 0 || format.fieldCount <= 0 || block.size() < 2 * least ||
        block.substr(0, 3) == kByteOrderMark) // a reader of the first run alone would skip the mark
        return std::nullopt;
    const std::size_t wanted =
        std::min<std::size_t>(ParallelThreadCount(threads) * kRunsPerThread, block.size() / least);
    const std::vector<std::size_t> ends = LineRunEnds(block, wanted);
    const auto runStart = [&](std::size_t i) { return i == 0 ? std::size_t{0} : ends[i - 1]; };
    ParallelControl control;
    control.workersAllocate = true;
    control.threads = threads;
    // First what each run holds, to know where its first record begins: after the fields of a record begun in
    // the runs before it, when the records fill their lines exactly.
    const auto shapes = ParallelMap<RunShape>(
        ends.size(),
        [&](std::size_t i) { return ShapeOfRun(block.substr(runStart(i), ends[i] - runStart(i)), format.fieldCount); },
        control);
    const std::int64_t n = format.fieldCount;
    bool wholeLines = true;
    std::int64_t fields = 0;
    BlockRecords out;
    std::vector<std::int64_t> before(ends.size(), 0); // the fields of the runs before each
    for (std::size_t i = 0; i < shapes->size(); ++i) {
        const RunShape& shape = (*shapes)[i];
        if (!shape.regular)
            return std::nullopt;
        before[i] = fields;
        wholeLines = wholeLines && shape.wholeLines;
        fields += shape.fields;
        out.lines += shape.lines;
    }
    if (!wholeLines && fields % n != 0)
        return std::nullopt; // the last record is cut short by END_DATA
    // The records that begin in each run: a record a line, or one at every multiple of the field count.
    const auto recordsIn = [&](std::size_t i) -> std::size_t {
        if (wholeLines)
            return (*shapes)[i].holding;
        const auto upTo = [n](std::int64_t f) { return (f + n - 1) / n; };
        return static_cast<std::size_t>(upTo(before[i] + (*shapes)[i].fields) - upTo(before[i]));
    };
    auto runs = ParallelMap<RecordRun>(
        ends.size(),
        [&](std::size_t i) {
            return ReadRun(block.substr(runStart(i)), ends[i] - runStart(i), format,
                           wholeLines ? 0 : before[i] % n, wholeLines, recordsIn(i), computeUnder);
        },
        control);
    std::size_t count = 0;
    out.computed = computeUnder != nullptr;
    for (const auto& r : *runs) {
        if (!r.regular)
            return std::nullopt;
        count += r.specimens.size();
        out.computed = out.computed && r.computed;
    }
    out.specimens.reserve(count);
    for (auto& r : *runs)
        out.specimens.insert(out.specimens.end(), std::make_move_iterator(r.specimens.begin()),
                             std::make_move_iterator(r.specimens.end()));
    return out;
}

} // namespace kv::exchange
