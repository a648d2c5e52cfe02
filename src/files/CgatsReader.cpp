// One reader for the CGATS.17 family: a flavour table says where a flavour's files differ (the field that
// names a specimen, how the spectrum is laid out, the header keywords it knows), and one engine reads them.
#include "files/CgatsReader.h"

#include "base/NumberParse.h"
#include "base/TextLines.h"
#include "files/CgatsLine.h"
#include "files/CollectionFile.h"
#include "colour/ReferenceTables.h"
#include "model/ParallelMap.h"
#include "model/Recalculate.h"

#include <algorithm>
#include <cstring>
#include <array>
#include <new>
#include <optional>
#include <utility>

namespace kv {
namespace {

// How the spectrum of a record is laid out.
enum class SpectralLayout {
    Pairs,        // a wavelength field then its value field, for each wavelength, in every record
    NamedFields,  // one field per wavelength, the wavelength written in the field's name
    LinePerValue, // one block per spectrum, one line per wavelength
};

enum class Key {
    None,
    Created,
    Filter,
    Geometry,
    Instrumentation,
    Material,
    Manufacturer,
    Polarization,
    ProdDate,
    Originator,
    Serial,
    Backing,
    MeasurementSource,
    ObjectCondition,
    SampleLoc,
    Sex,
    Descriptor,
    NumberOfFields,
    NumberOfSets,
    BeginDataFormat,
    BeginData,
    Count
};

struct KeywordRow {
    std::string_view word;
    Key key;
};

constexpr std::array kCommonKeywords{
    KeywordRow{"CREATED", Key::Created},
    KeywordRow{"FILTER", Key::Filter},
    KeywordRow{"MEASUREMENT_GEOMETRY", Key::Geometry},
    KeywordRow{"INSTRUMENTATION", Key::Instrumentation},
    KeywordRow{"MANUFACTURER", Key::Manufacturer},
    KeywordRow{"POLARIZATION", Key::Polarization},
    KeywordRow{"PROD_DATE", Key::ProdDate},
    KeywordRow{"ORIGINATOR", Key::Originator},
    KeywordRow{"SERIAL", Key::Serial},
    KeywordRow{"SAMPLE_BACKING", Key::Backing},
    KeywordRow{"NUMBER_OF_FIELDS", Key::NumberOfFields},
    KeywordRow{"NUMBER_OF_SETS", Key::NumberOfSets},
    KeywordRow{"BEGIN_DATA_FORMAT", Key::BeginDataFormat},
    KeywordRow{"BEGIN_DATA", Key::BeginData},
};

constexpr std::array kCgatsKeywords{
    KeywordRow{"FILE_DESCRIPTOR", Key::Descriptor},
    KeywordRow{"MATERIAL", Key::Material},
};

constexpr std::array kSocsKeywords{
    KeywordRow{"DESCRIPTOR", Key::Descriptor},
    KeywordRow{"MEASUREMENT_SOURCE", Key::MeasurementSource},
    KeywordRow{"OBJECT_CONDITION", Key::ObjectCondition},
    KeywordRow{"SAMPLE_LOC", Key::SampleLoc},
    KeywordRow{"SEX", Key::Sex},
};

struct FlavourRow {
    CgatsFlavour flavour;
    std::string_view spectralMark;     // a line other than the last must hold it
    std::string_view noSpectraMessage;
    SpectralLayout layout;
    std::string_view spectralPrefix;   // NamedFields: the name's beginning before the wavelength
    std::string_view idField;          // the format field that names a specimen; empty: none
    bool idBetweenQuotes;              // the name is the text between the field's quotes
    bool splitInstrumentSerial;        // INSTRUMENTATION carries the instrument's serial number too
    bool socsKeywords;
};

constexpr std::array kFlavours{
    FlavourRow{CgatsFlavour::CGATS17, "SPECTRAL_NM", kCgatsNoSpectralData, SpectralLayout::Pairs, "", "SAMPLE_ID",
               true, false, false},
    FlavourRow{CgatsFlavour::XRite, "SPECTRAL_NM", kCgatsNoSpectralData, SpectralLayout::NamedFields,
               "SPECTRAL_NM", "SAMPLE_NAME", false, false, false},
    FlavourRow{CgatsFlavour::ColorBurst, "NM_", kCgatsNoSpectralData, SpectralLayout::NamedFields, "NM_",
               "SAMPLE_ID", false, true, false},
    FlavourRow{CgatsFlavour::SOCS, "SPECTRAL_NM", kSocsNoSpectralData, SpectralLayout::LinePerValue, "SPECTRAL_NM",
               "", false, false, true},
};

const FlavourRow& RowOf(CgatsFlavour flavour)
{
    for (const auto& row : kFlavours)
        if (row.flavour == flavour)
            return row;
    return kFlavours[0];
}

// Wavelengths beyond this are no wavelengths; bounding them keeps the grid arithmetic exact.
constexpr std::int64_t kMaxWavelength = 1'000'000'000;

bool WavelengthInRange(std::int64_t w) { return w >= -kMaxWavelength && w <= kMaxWavelength; }

// The first wavelength that leaves the grid the ones before it start (each one step above the one before
// it, within range), or the count when none does. One wavelength is a grid of its own.
std::size_t GridBreakAt(const std::vector<std::int64_t>& w)
{
    for (std::size_t i = 0; i < w.size(); ++i)
        if (!WavelengthInRange(w[i]) || (i >= 1 && w[1] <= w[0]) || (i >= 2 && w[i] - w[i - 1] != w[1] - w[0]))
            return i;
    return w.size();
}

bool IsEvenRisingGrid(const std::vector<std::int64_t>& w) { return GridBreakAt(w) == w.size(); }

class SpecimenStorageError {};

// One line of the file that holds a field (blank lines mean nothing anywhere in these files and are not
// kept): where its bytes start, and what the conversion makes of it, so that records can be told apart
// without converting a line twice on one thread.
struct LineSpan {
    std::size_t begin = 0;  // its first byte
    std::size_t fields = 0; // fields of the converted line
    bool endData = false;   // its first field is END_DATA
    bool ascii = false;     // no byte above 127: the line is UTF-8 as it stands
};

// A LineSpan as the index keeps it, in four bytes, so that the index of a file of the shortest lines stays
// within two bytes per byte of the file: its start within its piece of the file (pieces are at most 64 KB),
// and its field count, saturated (a line of more fields is shaped again when asked for).
struct PackedLine {
    static constexpr std::size_t kPieceLimit = std::size_t{1} << 16;
    static constexpr std::uint16_t kEndData = 1u << 15;
    static constexpr std::uint16_t kAscii = 1u << 14;
    static constexpr std::uint16_t kFieldMask = kAscii - 1; // the mask itself: that many fields or more
    std::uint16_t offset = 0;
    std::uint16_t shape = 0;
};

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Lines are cut as TextLineReader cuts them: CR LF, LF and CR each end one, a final line end opens no
// further line, and a byte-order mark at the start is skipped.
std::size_t FirstLineStart(std::string_view bytes) { return bytes.substr(0, 3) == kByteOrderMark ? 3 : 0; }

// Whether a line starts at q, for q past the first line's start: just after LF, or after a CR that no LF
// follows.
bool IsLineStart(std::string_view bytes, std::size_t q)
{
    return bytes[q - 1] == '\n' || (bytes[q - 1] == '\r' && bytes[q] != '\n');
}

std::size_t LineEnd(std::string_view bytes, std::size_t begin)
{
    std::size_t e = begin;
    while (e < bytes.size() && bytes[e] != '\r' && bytes[e] != '\n')
        ++e;
    return e;
}

// The line ends in [from, to): each LF, and each CR that no LF follows (one at the file's end too), so
// that the line starting at a byte is numbered, counted from 1 as an editor counts it, one above the ends
// before it.
std::size_t CountLineEnds(std::string_view bytes, std::size_t from, std::size_t to)
{
    to = std::min(to, bytes.size());
    if (from >= to)
        return 0;
    // The C library finds each LF and each CR, rather than a loop looking at every byte.
    const char* const begin = bytes.data() + from;
    const char* const end = bytes.data() + to;
    const char* const fileEnd = bytes.data() + bytes.size();
    std::size_t ends = 0;
    const auto next = [end](const char* p, char c) {
        return static_cast<const char*>(std::memchr(p, c, static_cast<std::size_t>(end - p)));
    };
    for (const char* p = next(begin, '\n'); p; p = next(p + 1, '\n'))
        ++ends;
    for (const char* p = next(begin, '\r'); p; p = next(p + 1, '\r'))
        if (p + 1 == fileEnd || p[1] != '\n')
            ++ends;
    return ends;
}

// The text of a line, decoded as TextLineReader decodes it: into scratch when it is not ASCII.
std::string_view LineText(std::string_view bytes, const LineSpan& line, std::string& scratch)
{
    const std::string_view raw = bytes.substr(line.begin, LineEnd(bytes, line.begin) - line.begin);
    if (line.ascii)
        return raw;
    scratch = DecodeTextBytes(raw);
    return scratch;
}

// The lines that start within [from, to) and hold a field, each with its shape; the file's first line is
// kept whatever it holds, as it tells the flavour.
void IndexPiece(std::string_view bytes, std::size_t first, std::size_t from, std::size_t to,
                std::vector<PackedLine>& lines)
{
    std::size_t q = from;
    if (q != first)
        while (q < to && !IsLineStart(bytes, q))
            ++q;
    std::string scratch;
    while (q < to) {
        const AsciiLineShape measured = ShapeOfAsciiLine(bytes.substr(q));
        const std::size_t e = q + measured.length;
        const bool ascii = measured.ascii;
        const ConvertedLineShape shape =
            ascii ? measured.shape : ShapeOfConvertedLine(scratch = DecodeTextBytes(bytes.substr(q, e - q)));
        if (shape.fields > 0 || q == first) {
            PackedLine line;
            line.offset = static_cast<std::uint16_t>(q - from);
            line.shape = static_cast<std::uint16_t>(std::min<std::size_t>(shape.fields, PackedLine::kFieldMask));
            if (EqualsIgnoreCase(shape.firstField(), "END_DATA"))
                line.shape |= PackedLine::kEndData;
            if (ascii)
                line.shape |= PackedLine::kAscii;
            lines.push_back(line);
        }
        if (e >= bytes.size())
            break;
        q = e + (bytes[e] == '\r' && e + 1 < bytes.size() && bytes[e + 1] == '\n' ? 2 : 1);
    }
}

// Every line of the file that holds a field, found on the cores: the bytes are cut into pieces, and each
// piece's lines (those that start in it) are found and shaped on their own. The pieces stay apart, each
// no larger than it needs, so that the index is never held twice.
class LineIndex {
public:
    void build(std::string_view bytes, const CgatsReadTuning& tuning)
    {
        bytes_ = bytes;
        constexpr std::size_t kPieceBytes = 64 * 1024;
        const std::size_t first = FirstLineStart(bytes);
        if (first >= bytes.size())
            return;
        const std::size_t piece = std::min({tuning.pieceBytes > 0 ? tuning.pieceBytes : kPieceBytes, bytes.size(),
                                            PackedLine::kPieceLimit});
        const std::size_t pieces = (bytes.size() - first + piece - 1) / piece;
        pieces_.resize(pieces);
        ParallelControl control;
        control.threads = tuning.threads;
        // The threads' heaps are first made here; made small, they would grow a page at a time while the
        // records are read.
        control.workersAllocate = true;
        ParallelFor(
            pieces,
            [&](std::size_t i) {
                Piece& p = pieces_[i];
                p.from = first + i * piece;
                const std::size_t to = std::min(bytes.size(), p.from + piece);
                IndexPiece(bytes, first, p.from, to, p.lines);
                p.lines.shrink_to_fit();
                p.number = CountLineEnds(bytes, p.from, to); // the piece's own line ends, summed below
            },
            control);
        // Each piece's first byte gets its line number; the bytes before the first piece (a byte-order
        // mark) end no line.
        std::size_t number = 1;
        for (auto& p : pieces_)
            number += std::exchange(p.number, number);
        // Pieces without a line are dropped, so that a lookup lands in a piece that holds the line.
        std::erase_if(pieces_, [](const Piece& p) { return p.lines.empty(); });
        starts_.reserve(pieces_.size());
        for (const auto& p : pieces_) {
            starts_.push_back(size_);
            size_ += p.lines.size();
        }
    }

    std::size_t size() const { return size_; }

    // The number of indexed line i, counted from 1 as an editor counts it. Lines are counted from the
    // nearer of the line's piece and the line last asked for, so that asking for each line of a block in
    // turn costs the block's bytes once, and any one line costs at most a piece. Asked on the calling
    // thread only.
    std::size_t numberOf(std::size_t i) const
    {
        const auto at = std::upper_bound(starts_.begin(), starts_.end(), i) - 1;
        const Piece& p = pieces_[static_cast<std::size_t>(at - starts_.begin())];
        const std::size_t begin = p.from + p.lines[i - *at].offset;
        if (counted_.byte > begin || counted_.byte < p.from)
            counted_ = {p.from, p.number};
        counted_.number += CountLineEnds(bytes_, counted_.byte, begin);
        counted_.byte = begin;
        return counted_.number;
    }

    LineSpan operator[](std::size_t i) const
    {
        const auto at = std::upper_bound(starts_.begin(), starts_.end(), i) - 1;
        const Piece& p = pieces_[static_cast<std::size_t>(at - starts_.begin())];
        const PackedLine packed = p.lines[i - *at];
        LineSpan line;
        line.begin = p.from + packed.offset;
        line.fields = packed.shape & PackedLine::kFieldMask;
        line.endData = (packed.shape & PackedLine::kEndData) != 0;
        line.ascii = (packed.shape & PackedLine::kAscii) != 0;
        if (line.fields == PackedLine::kFieldMask) {
            std::string scratch;
            line.fields = ShapeOfConvertedLine(LineText(bytes_, line, scratch)).fields;
        }
        return line;
    }

private:
    struct Piece {
        std::size_t from = 0;
        std::size_t number = 0; // the line number of its first byte
        std::vector<PackedLine> lines;
    };
    // The line last numbered: its first byte and its number.
    struct Counted {
        std::size_t byte = 0;
        std::size_t number = 1;
    };
    std::string_view bytes_;
    std::vector<Piece> pieces_;
    std::vector<std::size_t> starts_;
    std::size_t size_ = 0;
    mutable Counted counted_;
};

// What the records of one data block share: the format and the header as they stood at its BEGIN_DATA.
struct DataBlock {
    SpectralLayout layout = SpectralLayout::Pairs;
    std::size_t idColumn = 0;
    std::vector<std::size_t> spectralColumns;
    std::vector<std::int64_t> namedWavelengths;
    double valueDivisor = 0.0;
    std::vector<std::string> names; // the format's field names, to say which one a refusal concerns
    std::array<std::string, static_cast<std::size_t>(Key::Count)> header;
};

// One data record: its block and the indexed lines it was gathered from.
struct DataRecord {
    std::uint32_t block = 0;
    std::uint32_t lineCount = 0;
    std::size_t firstLine = 0;
};

// A record read, or why it was refused: the message, the indexed line and the field. The line's number is
// counted on the calling thread, so it is found only for the refusal that is shown, not for every record
// of a file whose records are all refused.
struct RecordOutcome {
    std::shared_ptr<Specimen> specimen;
    std::string_view message;
    std::size_t line = 0;
    std::string_view field;
};

// What a thread reuses from record to record.
struct RecordScratch {
    std::string decoded;
    std::string row;
    std::vector<std::string_view> fields;
    std::vector<std::int64_t> wavelengths;
};

// The file is read in two steps. The first, on the calling thread, follows the header, the format blocks
// and the data blocks line by line, as the file's structure allows nothing else, but only counts the
// fields of data lines to find where each record starts and ends. The second reads the records, and
// computes their colorimetry, on the cores. The first refusal in file order wins: a record's refusal is
// earlier in the file than any refusal the first step met, since that step stopped there.
class CgatsEngine {
public:
    CgatsEngine(std::string_view bytes, const FlavourRow& flavour, const TextImportSettings& settings,
                const CgatsReadTuning& tuning, bool computeColorimetry)
        : bytes_(bytes), flavour_(flavour), settings_(settings), tuning_(tuning),
          computeColorimetry_(computeColorimetry)
    {
    }

    TextImportResult run();

private:
    // Next line, converted and split into fields_; false at the end of the file.
    bool nextLine();
    Key keyOf(std::string_view word) const;

    bool header(Key key);
    bool formatBlock();
    bool examineFormat(const std::vector<std::string>& names, const std::vector<std::size_t>& nameLines);
    bool dataBlock();
    bool socsBlock();
    bool endOfFile();
    void applyHeader(Specimen& s, const std::array<std::string, static_cast<std::size_t>(Key::Count)>& header) const;
    std::shared_ptr<Specimen> newSpecimen() const;

    // The records found, read with their colorimetry into the document; false (with the message) when one
    // is refused.
    bool readRecords(bool withColorimetry);
    // One record read, or its refusal naming the line and field.
    RecordOutcome readRecord(const DataRecord& record, RecordScratch& scratch, const CollectionViewing* viewing) const;

    bool refuse(std::string_view message)
    {
        message_ = std::string(message);
        return false;
    }
    // A refusal that names the line last read (or the given one) and, when given, the field.
    bool refuseHere(std::string_view message, std::string_view field = {})
    {
        return refuse(RefusalAt(message, currentLineNumber(), field));
    }
    // The number of an indexed line; past the last one, the file's last line that holds a field.
    std::size_t lineNumberOf(std::size_t indexed) const
    {
        if (lines_.size() == 0)
            return 1;
        return lines_.numberOf(std::min(indexed, lines_.size() - 1));
    }
    std::size_t currentLineNumber() const { return lineNumberOf(nextLine_ > 0 ? nextLine_ - 1 : 0); }
    // A header number: the field holds one, else the file is refused naming the line.
    std::optional<std::int64_t> headerInteger(std::string_view keyword);

    std::string_view bytes_;
    const FlavourRow& flavour_;
    const TextImportSettings& settings_;
    const CgatsReadTuning& tuning_;
    bool computeColorimetry_;
    std::unique_ptr<CollectionDocument> document_;
    std::string message_;

    LineIndex lines_;
    std::size_t nextLine_ = 0;
    std::string decoded_;
    std::string line_;
    std::vector<std::string_view> fields_;

    std::array<std::string, static_cast<std::size_t>(Key::Count)> header_;
    std::int64_t fieldCount_ = 0;
    std::int64_t pendingSets_ = 0; // records announced for the next data block
    std::size_t announced_ = 0;    // every NUMBER_OF_SETS count so far
    bool formatAwaitsData_ = false; // a data format begun, and no data block since
    bool setsSinceData_ = false; // a NUMBER_OF_SETS line read since the last data block

    // Learnt from the latest format block that passed its check.
    std::size_t idColumn_ = 0;
    std::vector<std::size_t> spectralColumns_; // Pairs: the wavelength fields; NamedFields: the value fields
    std::vector<std::int64_t> namedWavelengths_;
    double valueDivisor_ = 0.0;
    bool spectrumNamed_ = false; // some format block of the file named a spectral field
    bool percentSeen_ = false;
    bool decimalSeen_ = false;
    std::int64_t socsLineCount_ = 0;

    std::vector<std::unique_ptr<DataBlock>> blocks_;
    std::vector<std::string> formatNames_;
    std::vector<DataRecord> records_;
};

bool CgatsEngine::nextLine()
{
    if (nextLine_ >= lines_.size())
        return false;
    line_.clear();
    AppendConvertedLine(LineText(bytes_, lines_[nextLine_++], decoded_), line_);
    SplitTabFields(line_, fields_);
    return true;
}

Key CgatsEngine::keyOf(std::string_view word) const
{
    for (const auto& row : kCommonKeywords)
        if (EqualsIgnoreCase(word, row.word))
            return row.key;
    if (flavour_.socsKeywords) {
        for (const auto& row : kSocsKeywords)
            if (EqualsIgnoreCase(word, row.word))
                return row.key;
    } else {
        for (const auto& row : kCgatsKeywords)
            if (EqualsIgnoreCase(word, row.word))
                return row.key;
    }
    return Key::None;
}

TextImportResult CgatsEngine::run()
{
    TextImportResult result;
    if (!HoldsMarkBeforeLastLine(bytes_, flavour_.spectralMark)) {
        result.message = std::string(flavour_.noSpectraMessage);
        return result;
    }
    document_ = std::make_unique<CollectionDocument>();
    document_->setViewing(settings_.viewing);

    bool ok = true;
    try {
        lines_.build(bytes_, tuning_);
        nextLine_ = 1; // the first line only told the flavour
        while (ok && nextLine())
            ok = header(keyOf(FieldAt(fields_, 1)));
        if (ok)
            ok = endOfFile();
    } catch (const std::bad_alloc&) {
        ok = refuse(kSpecimenStorageError);
    } catch (const SpecimenStorageError&) {
        ok = refuse(kSpecimenStorageError);
    }
    try {
        // The records found before a refusal come earlier in the file, so their own refusal comes first.
        if (!readRecords(ok && computeColorimetry_))
            ok = false;
        else if (ok && computeColorimetry_ && flavour_.layout == SpectralLayout::LinePerValue)
            ComputeImportedColorimetry(*document_);
    } catch (const std::bad_alloc&) {
        ok = refuse(kSpecimenStorageError);
    }
    // A file whose data formats name no spectrum holds none to read, whatever words stand in it.
    if (ok && flavour_.layout != SpectralLayout::LinePerValue && !spectrumNamed_)
        ok = refuse(flavour_.noSpectraMessage);
    if (!ok) {
        result.message = std::move(message_);
        return result;
    }
    result.document = std::move(document_);
    return result;
}

bool CgatsEngine::header(Key key)
{
    switch (key) {
    case Key::None:
        return true;
    case Key::Descriptor:
        document_->setDescription(GetQuotedString(line_));
        return true;
    case Key::NumberOfFields: {
        const auto n = headerInteger("NUMBER_OF_FIELDS");
        if (!n)
            return false;
        fieldCount_ = *n;
        return true;
    }
    case Key::NumberOfSets: {
        const auto count = headerInteger("NUMBER_OF_SETS");
        if (!count)
            return false;
        const std::int64_t n = *count;
        if (flavour_.layout == SpectralLayout::LinePerValue) {
            socsLineCount_ = n;
            return true;
        }
        // A count below zero or beyond what one import takes gets the storage message before anything
        // is sized by it.
        if (n < 0 || static_cast<std::uint64_t>(n) > kMaxImportedSpecimens - announced_)
            throw SpecimenStorageError{};
        announced_ += static_cast<std::size_t>(n);
        pendingSets_ += n;
        setsSinceData_ = true;
        return true;
    }
    case Key::BeginDataFormat:
        formatAwaitsData_ = true;
        return formatBlock();
    case Key::BeginData:
        formatAwaitsData_ = false;
        setsSinceData_ = false;
        return flavour_.layout == SpectralLayout::LinePerValue ? socsBlock() : dataBlock();
    default:
        header_[static_cast<std::size_t>(key)] = GetQuotedString(line_);
        return true;
    }
}

std::optional<std::int64_t> CgatsEngine::headerInteger(std::string_view keyword)
{
    const auto n = CgatsStrictInteger(FieldAt(fields_, 2));
    if (!n)
        refuseHere(kCgatsNotANumber, keyword);
    return n;
}

bool CgatsEngine::formatBlock()
{
    std::vector<std::string> names;
    std::vector<std::size_t> nameLines; // the line each name stands on, for a refusal that points at it
    for (;;) {
        if (!nextLine())
            return refuse(kCgatsCutFormat);
        if (EqualsIgnoreCase(FieldAt(fields_, 1), "END_DATA_FORMAT"))
            break;
        const std::size_t line = fields_.empty() ? 0 : currentLineNumber();
        for (auto f : fields_) {
            names.emplace_back(f);
            nameLines.push_back(line);
        }
    }
    if (static_cast<std::int64_t>(names.size()) != fieldCount_)
        return refuse(kCgatsFieldCountMismatch);
    if (!examineFormat(names, nameLines))
        return false;
    formatNames_ = std::move(names);
    return true;
}

bool CgatsEngine::examineFormat(const std::vector<std::string>& names, const std::vector<std::size_t>& nameLines)
{
    switch (flavour_.layout) {
    case SpectralLayout::LinePerValue:
        socsLineCount_ = 0;
        for (const auto& name : names)
            if (StartsWithIgnoreCase(name, flavour_.spectralPrefix))
                ++socsLineCount_;
        return true;

    case SpectralLayout::Pairs:
        spectralColumns_.clear();
        for (std::size_t p = 1; p <= names.size(); ++p) {
            const std::string& name = names[p - 1];
            if (EqualsIgnoreCase(name, flavour_.idField)) {
                idColumn_ = p;
            } else if (EqualsIgnoreCase(name, "SPECTRAL_NM")) {
                spectralColumns_.push_back(p);
            } else if (EqualsIgnoreCase(name, "SPECTRAL_PCT")) {
                if (decimalSeen_)
                    return refuse(kCgatsMixedScales);
                valueDivisor_ = 100.0;
                percentSeen_ = true;
            } else if (EqualsIgnoreCase(name, "SPECTRAL_DEC")) {
                if (percentSeen_)
                    return refuse(kCgatsMixedScales);
                valueDivisor_ = 1.0;
                decimalSeen_ = true;
            }
        }
        if (spectralColumns_.size() > static_cast<std::size_t>(kMaxSampledValues))
            return refuse(kCgatsTooManyValues);
        if (!spectralColumns_.empty() && valueDivisor_ == 0.0)
            return refuse(kCgatsNoScale);
        spectrumNamed_ = spectrumNamed_ || !spectralColumns_.empty();
        return true;

    case SpectralLayout::NamedFields:
        spectralColumns_.clear();
        namedWavelengths_.clear();
        for (std::size_t p = 1; p <= names.size(); ++p) {
            const std::string& name = names[p - 1];
            if (EqualsIgnoreCase(name, flavour_.idField)) {
                idColumn_ = p;
            } else if (StartsWithIgnoreCase(name, flavour_.spectralPrefix)) {
                // The whole number after the prefix: 1000 nm is 1000, not the 0 of its last three digits.
                // A wavelength with a fraction (SPECTRAL_NM400.5) would be cut to another one: the file is
                // refused rather than read onto the wrong grid.
                const auto wavelength =
                    CgatsStrictInteger(std::string_view(name).substr(flavour_.spectralPrefix.size()));
                if (!wavelength)
                    return refuse(RefusalAt(kCgatsNotANumber, nameLines[p - 1], name));
                spectralColumns_.push_back(p);
                namedWavelengths_.push_back(*wavelength);
            }
        }
        // Refusals name the field at fault: the first beyond what a spectrum holds, or the first whose
        // wavelength leaves the grid of the ones before it (other fields between them are passed over).
        if (spectralColumns_.size() > static_cast<std::size_t>(kMaxSampledValues)) {
            const std::size_t p = spectralColumns_[static_cast<std::size_t>(kMaxSampledValues)];
            return refuse(RefusalAt(kCgatsTooManyValues, nameLines[p - 1], names[p - 1]));
        }
        if (const std::size_t at = GridBreakAt(namedWavelengths_); at < namedWavelengths_.size()) {
            const std::size_t p = spectralColumns_[at];
            return refuse(RefusalAt(kCgatsUnevenWavelengths, nameLines[p - 1], names[p - 1]));
        }
        spectrumNamed_ = spectrumNamed_ || !spectralColumns_.empty();
        return true;
    }
    return true;
}

std::shared_ptr<Specimen> CgatsEngine::newSpecimen() const
{
    auto s = std::make_shared<Specimen>();
    s->Type = SpectrumType::Reflective;
    return s;
}

void CgatsEngine::applyHeader(Specimen& s,
                              const std::array<std::string, static_cast<std::size_t>(Key::Count)>& header) const
{
    const auto text = [&header](Key k) -> const std::string& { return header[static_cast<std::size_t>(k)]; };
    s.AcquireDate = text(Key::Created);
    s.Originator = text(Key::Originator);
    const std::string& instrument = text(Key::Instrumentation);
    if (flavour_.splitInstrumentSerial) {
        // "name; ..." with the serial number the fifth word of the value cut at single blanks.
        s.Instrument = instrument.substr(0, instrument.find(';'));
        std::size_t start = 0;
        for (int word = 1; word < 5 && start != std::string::npos; ++word) {
            const std::size_t blank = instrument.find(' ', start);
            start = blank == std::string::npos ? blank : blank + 1;
        }
        s.InstrSerNum = start == std::string::npos ? std::string()
                                                   : instrument.substr(start, instrument.find(' ', start) - start);
    } else {
        s.Instrument = instrument;
    }
    s.Geometry = text(Key::Geometry);
    s.Filter = text(Key::Filter);
    if (!text(Key::Polarization).empty())
        s.Filter = "Polarizer";
    s.Backing = text(Key::Backing);
    s.Manufacturer = text(Key::Manufacturer);
    s.Material = text(Key::Material);
    s.ProductionDate = text(Key::ProdDate);
    s.SerialNumber = text(Key::Serial);
    if (flavour_.socsKeywords) {
        s.InstrIlluminant = text(Key::MeasurementSource);
        s.Id1 = text(Key::SampleLoc);
        const std::string& sex = text(Key::Sex);
        s.Note = sex.empty() ? text(Key::ObjectCondition) : sex + ", " + text(Key::ObjectCondition);
    }
    s.DrawWithSpecColor = settings_.drawWithSpecimenColor;
}

bool CgatsEngine::dataBlock()
{
    const std::int64_t records = pendingSets_;
    pendingSets_ = 0;
    // The block's format and header are kept once it holds a record: a file of many empty blocks under a
    // long header keeps no copy of it.
    std::optional<std::uint32_t> format;
    const auto keep = [&] {
        auto block = std::make_unique<DataBlock>();
        block->layout = flavour_.layout;
        block->idColumn = idColumn_;
        block->spectralColumns = spectralColumns_;
        block->namedWavelengths = namedWavelengths_;
        block->valueDivisor = valueDivisor_;
        block->names = formatNames_;
        block->header = header_;
        blocks_.push_back(std::move(block));
        return static_cast<std::uint32_t>(blocks_.size() - 1);
    };

    for (std::int64_t k = 0; k < records; ++k) {
        DataRecord record{0, 0, nextLine_};
        if (flavour_.layout == SpectralLayout::Pairs) {
            // A record may span lines: lines are joined until they hold NUMBER_OF_FIELDS fields. Joining
            // that overruns the count means a line was short of a field and every later record would shift.
            std::int64_t rowFields = 0;
            do {
                if (nextLine_ >= lines_.size())
                    return rowFields == 0 ? refuse(RefusalAt(kCgatsCutBlock, lineNumberOf(nextLine_)))
                                          : refuse(RefusalAt(kCgatsCutRecord, lineNumberOf(nextLine_)));
                const LineSpan& line = lines_[nextLine_++];
                if (rowFields == 0 && line.endData)
                    return true;
                rowFields += static_cast<std::int64_t>(line.fields);
            } while (rowFields < fieldCount_);
            if (nextLine_ - record.firstLine > 1 && rowFields > fieldCount_)
                return refuse(RefusalAt(kCgatsRecordOverrun, lineNumberOf(nextLine_ - 1)));
        } else {
            // A block shorter than announced ends at END_DATA; a record is one line of NUMBER_OF_FIELDS
            // fields, and a line short of a field or with one too many would put values under wrong names.
            if (nextLine_ >= lines_.size())
                return refuse(RefusalAt(kCgatsCutBlock, lineNumberOf(nextLine_)));
            const LineSpan& line = lines_[nextLine_++];
            if (line.endData)
                return true;
            const auto fields = static_cast<std::int64_t>(line.fields);
            if (fields < fieldCount_)
                return refuse(RefusalAt(kCgatsShortRecord, lineNumberOf(nextLine_ - 1),
                                        static_cast<std::size_t>(fields) < formatNames_.size()
                                            ? std::string_view(formatNames_[static_cast<std::size_t>(fields)])
                                            : std::string_view{}));
            if (fields > fieldCount_)
                return refuse(RefusalAt(kCgatsLongRecord, lineNumberOf(nextLine_ - 1)));
        }
        if (!format)
            format = keep();
        record.block = *format;
        record.lineCount = static_cast<std::uint32_t>(nextLine_ - record.firstLine);
        records_.push_back(record);
    }
    // The announced records are followed by END_DATA (records beyond the announced count are not read); a
    // file that ends first was cut.
    for (;; ++nextLine_) {
        if (nextLine_ >= lines_.size())
            return refuse(RefusalAt(kCgatsCutBlock, lineNumberOf(nextLine_)));
        if (lines_[nextLine_].endData)
            break;
    }
    ++nextLine_;
    return true;
}

// A file that ends before what it has announced was cut short, and would otherwise read as a whole file of
// fewer specimens, or of none: sets announced whose data block never came, or a data format with no data
// block and no count after it. A count of 0 announces no data: such a file is whole, and empty.
bool CgatsEngine::endOfFile()
{
    if (pendingSets_ > 0)
        return refuse(RefusalAt(kCgatsCutSets, lineNumberOf(nextLine_)));
    if (formatAwaitsData_ && !setsSinceData_)
        return refuse(RefusalAt(kCgatsCutHeader, lineNumberOf(nextLine_)));
    return true;
}

bool CgatsEngine::readRecords(bool withColorimetry)
{
    if (records_.empty())
        return true;
    if (withColorimetry)
        BuildReferenceTables();
    const CollectionViewing viewing = DetachedViewing(document_->viewing());
    const CollectionViewing* const computeUnder = withColorimetry ? &viewing : nullptr;

    // Records go to the cores in small batches, each with its own scratch space.
    constexpr std::size_t kBatch = 32;
    std::vector<RecordOutcome> read(records_.size());
    ParallelControl control;
    control.threads = tuning_.threads;
    control.workersAllocate = true;
    ParallelFor(
        (records_.size() + kBatch - 1) / kBatch,
        [&](std::size_t b) {
            RecordScratch scratch;
            const std::size_t end = std::min(records_.size(), (b + 1) * kBatch);
            for (std::size_t i = b * kBatch; i < end; ++i)
                read[i] = readRecord(records_[i], scratch, computeUnder);
        },
        control);
    records_ = {};
    for (const auto& r : read)
        if (!r.specimen)
            return refuse(RefusalAt(r.message, lineNumberOf(r.line), r.field));
    auto& specimens = document_->specimens();
    specimens.reserve(specimens.size() + read.size());
    for (auto& r : read)
        specimens.push_back(std::move(r.specimen));
    return true;
}

RecordOutcome CgatsEngine::readRecord(const DataRecord& record, RecordScratch& scratch,
                                      const CollectionViewing* viewing) const
{
    const DataBlock& block = *blocks_[record.block];
    const std::size_t endLine = record.firstLine + record.lineCount;
    std::vector<std::string_view>& fields = scratch.fields;
    // The fields are views into the file where its lines hold them as they stand, as the lines of plain
    // numbers do; other records are converted line by line, as the header is.
    fields.clear();
    bool inPlace = true;
    for (std::size_t l = record.firstLine; l < endLine && inPlace; ++l) {
        const LineSpan line = lines_[l];
        inPlace = line.ascii && AppendFieldsInPlace(bytes_.substr(line.begin), fields);
    }
    if (!inPlace) {
        std::string& row = scratch.row;
        row.clear();
        for (std::size_t l = record.firstLine; l < endLine; ++l)
            AppendConvertedLine(LineText(bytes_, lines_[l], scratch.decoded), row);
        SplitTabFields(row, fields);
    }

    // A field that must hold a number and does not refuses the file, naming the line it stands on.
    const auto refusal = [&](std::string_view message, std::size_t p) {
        std::size_t l = record.firstLine;
        for (std::size_t before = 0; l + 1 < endLine && before + lines_[l].fields < p; ++l)
            before += lines_[l].fields;
        const std::string_view name = p >= 1 && p <= block.names.size() ? std::string_view(block.names[p - 1])
                                                                         : std::string_view{};
        return RecordOutcome{nullptr, message, l, name};
    };

    const std::size_t n = block.spectralColumns.size();
    // A record under a format that names no spectrum would be a specimen with no value.
    if (n == 0)
        return refusal(flavour_.noSpectraMessage, 0);
    auto s = newSpecimen();
    if (block.layout == SpectralLayout::Pairs) {
        if (block.idColumn != 0) {
            const std::string_view id = FieldAt(fields, block.idColumn);
            const std::size_t open = id.find('"');
            if (open != std::string_view::npos) {
                const std::size_t close = id.find('"', open + 1);
                s->Id1 =
                    std::string(id.substr(open + 1, close == std::string_view::npos ? close : close - open - 1));
            }
        }
        std::vector<std::int64_t>& wavelengths = scratch.wavelengths;
        wavelengths.assign(n, 0);
        for (std::size_t i = 0; i < n; ++i) {
            const auto w = CgatsStrictInteger(FieldAt(fields, block.spectralColumns[i]));
            if (!w)
                return refusal(kCgatsNotANumber, block.spectralColumns[i]);
            wavelengths[i] = *w;
        }
        if (!IsEvenRisingGrid(wavelengths))
            return refusal(kCgatsUnevenWavelengths, n > 0 ? block.spectralColumns[0] : 0);
        s->ResizeSampledData(static_cast<std::int64_t>(n));
        for (std::size_t i = 0; i < n; ++i) {
            const auto v = CgatsStrictNumber(FieldAt(fields, block.spectralColumns[i] + 1));
            if (!v)
                return refusal(kCgatsNotANumber, block.spectralColumns[i] + 1);
            s->DataOriginal[i] = *v / block.valueDivisor;
        }
        s->DataStart = n > 0 ? wavelengths[0] : 0;
        s->DataInc = n > 1 ? wavelengths[1] - wavelengths[0] : 0;
        s->DataEnd = n > 0 ? wavelengths[n - 1] : 0;
    } else {
        if (block.idColumn != 0)
            s->Id1 = NameField(FieldAt(fields, block.idColumn));
        s->ResizeSampledData(static_cast<std::int64_t>(n));
        for (std::size_t i = 0; i < n; ++i) {
            const auto v = CgatsStrictNumber(FieldAt(fields, block.spectralColumns[i]));
            if (!v)
                return refusal(kCgatsNotANumber, block.spectralColumns[i]);
            s->DataOriginal[i] = *v;
        }
        const auto& w = block.namedWavelengths;
        s->DataStart = n > 0 ? w[0] : 0;
        s->DataInc = n > 1 ? w[1] - w[0] : 0;
        s->DataEnd = n > 0 ? w[n - 1] : 0;
    }
    applyHeader(*s, block.header);
    if (viewing)
        ComputeAsRead(*s, *viewing);
    return {std::move(s), {}, 0, {}};
}

bool CgatsEngine::socsBlock()
{
    // Every SOCS spectrum runs from 400 nm to 700 nm in steps of 10 nm: a block of any other length
    // would put its values at the wrong wavelengths.
    constexpr std::int64_t kSocsValues = 31;
    if (socsLineCount_ != kSocsValues)
        return refuse(kSocsSpectrumLength);
    if (document_->count() >= kMaxImportedSpecimens)
        throw SpecimenStorageError{};
    auto s = newSpecimen();
    s->DataStart = 400;
    s->DataEnd = 700;
    s->DataInc = 10;
    s->ResizeSampledData(kSocsValues);
    for (std::size_t k = 0; k < static_cast<std::size_t>(kSocsValues); ++k) {
        if (!nextLine() || EqualsIgnoreCase(FieldAt(fields_, 1), "END_DATA"))
            return refuse(kSocsSpectrumLength);
        const auto v = CgatsStrictNumber(FieldAt(fields_, 2));
        if (!v)
            return refuseHere(kCgatsNotANumber, "SPECTRAL_NM" + std::string(FieldAt(fields_, 1)));
        s->DataOriginal[k] = *v / 100.0;
    }
    if (!nextLine() || !EqualsIgnoreCase(FieldAt(fields_, 1), "END_DATA"))
        return refuseHere(kCgatsCutBlock);
    applyHeader(*s, header_);
    document_->specimens().push_back(std::move(s));
    return true;
}

} // namespace

std::string RefusalAt(std::string_view message, std::size_t line, std::string_view field)
{
    std::string text(message);
    text += " Line ";
    text += std::to_string(line);
    if (!field.empty()) {
        text += ", field ";
        text += field;
    }
    // A field that names a text ending in a full stop ("CMYK_C: N.A.") ends the sentence itself.
    if (text.back() != '.')
        text += '.';
    return text;
}

TextImportResult ReadCGATSText(std::string_view bytes, CgatsFlavour flavour, const TextImportSettings& settings,
                               const CgatsReadTuning& tuning)
{
    CgatsEngine engine(bytes, RowOf(flavour), settings, tuning, true);
    return engine.run();
}

TextImportResult ParseCGATSText(std::string_view bytes, CgatsFlavour flavour, const TextImportSettings& settings,
                                const CgatsReadTuning& tuning)
{
    CgatsEngine engine(bytes, RowOf(flavour), settings, tuning, false);
    return engine.run();
}

TextImportResult ReadCGATSText(std::string_view bytes, CgatsFlavour flavour, const TextImportSettings& settings)
{
    return ReadCGATSText(bytes, flavour, settings, CgatsReadTuning{});
}

void ComputeImportedColorimetry(CollectionDocument& document)
{
    // Each specimen is computed on its own, spread over the cores, under a copy of the viewing settings
    // that shares nothing with the document.
    BuildReferenceTables();
    const CollectionViewing viewing = DetachedViewing(document.viewing());
    const auto& list = document.specimens();
    ParallelFor(list.size(), [&](std::size_t i) { ComputeAsRead(*list[i], viewing); });
}

} // namespace kv
