// The exchange text reader, versions 3.0 and 5.0 in one engine on the CGATS tokenizer. A file is read
// whole into a fresh document; any fault refuses the whole file with the line it was found on.
#include "files/ExchangeText.h"

#include "base/NumberParse.h"
#include "base/TextLines.h"
#include "files/CgatsLine.h"
#include "files/CollectionFile.h"
#include "files/ExchangeRecords.h"
#include "colour/ReferenceTables.h"
#include "model/ParallelMap.h"
#include "model/Recalculate.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <new>
#include <optional>
#include <variant>

namespace kv {
namespace {

using namespace exchange;

constexpr std::array<std::string_view, 30> kIlluminantWords{
    "A",     "C",     "D50",   "D55",   "D65",    "D75",     "E",     "F1",    "F2",   "F3",
    "F4",    "F5",    "F6",    "F7",    "F8",     "F9",      "F10",   "F11",   "F12",  "LEDB1",
    "LEDB2", "LEDB3", "LEDB4", "LEDB5", "LEDBH1", "LEDRGB1", "LEDV1", "LEDV2", "ID50", "ID65"};

std::optional<SpectrumType> KindOf(std::string_view word)
{
    constexpr std::array<std::pair<std::string_view, SpectrumType>, 5> kinds{{
        {"Emissive-light", SpectrumType::EmissiveLight},
        {"Emissive-monitor", SpectrumType::EmissiveMonitor},
        {"Observer", SpectrumType::Observer},
        {"Reflective", SpectrumType::Reflective},
        {"Transmissive", SpectrumType::Transmissive},
    }};
    for (const auto& [w, t] : kinds)
        if (EqualsIgnoreCase(word, w))
            return t;
    return std::nullopt;
}

class Refusal {};

struct PendingRecord {
    std::shared_ptr<const BlockFormat> format;
    std::string text;                     // the record's lines, converted and joined
    std::size_t line = 0;                 // the line it starts on
    std::vector<std::uint32_t> lineFields; // the fields each of its lines holds
};

struct RecordResult {
    std::shared_ptr<Specimen> specimen;
    std::string message; // the refusal, naming the record's line
};

RecordResult RefusedRecord(std::string_view message, std::size_t line)
{
    return {nullptr, std::string(message) + std::to_string(line)};
}

// The refusal of field p of a record: the line the field stands on, and its name.
RecordResult RefusedField(const PendingRecord& record, std::size_t p)
{
    std::size_t line = record.line;
    std::size_t before = 0;
    for (std::size_t l = 0; l + 1 < record.lineFields.size() && before + record.lineFields[l] < p; ++l) {
        before += record.lineFields[l];
        ++line;
    }
    std::vector<std::string_view> names;
    SplitTabFields(record.format->names, names);
    // A value past the named fields (a version 3 record of more values than its format names) is one of the
    // spectral values.
    const std::size_t at = p >= 1 && p <= names.size() ? p : record.format->spectralColumn;
    const std::string_view name = at >= 1 && at <= names.size() ? names[at - 1] : "";
    return {nullptr, RefusalAt(kExchangeNotANumber, line, name)};
}

// One record into a specimen: pure, so that the records of a file are read on every core.
RecordResult ReadRecord(const PendingRecord& record)
{
    const BlockFormat& f = *record.format;
    if (f.spectralColumn == 0)
        return RefusedRecord(kExchangeNoSpectralColumn, record.line);
    std::vector<std::string_view> fields;
    SplitTabFields(record.text, fields);
    auto s = std::make_shared<Specimen>();
    const FillOutcome filled = FillSpecimen(f, fields, *s);
    if (const auto* message = std::get_if<std::string_view>(&filled))
        return RefusedRecord(*message, record.line);
    if (const auto* field = std::get_if<FieldFault>(&filled))
        return RefusedField(record, field->p);
    return {std::move(s), {}};
}

// The built-in illuminant the last ILLUMINANT line of bytes names, read as the engine reads it.
std::optional<int> IlluminantNamedIn(std::string_view bytes)
{
    TextLineReader reader(bytes);
    std::string line;
    std::vector<std::string_view> fields;
    std::optional<int> named;
    while (reader.readLine(line)) {
        const std::string converted = ConvertLine(line);
        SplitTabFields(converted, fields);
        if (!EqualsIgnoreCase(FieldAt(fields, 1), "ILLUMINANT"))
            continue;
        const std::string name = GetQuotedString(converted);
        for (std::size_t i = 0; i < kIlluminantWords.size(); ++i)
            if (EqualsIgnoreCase(name, kIlluminantWords[i]))
                named = static_cast<int>(i);
    }
    return named;
}

// The colorimetry of the specimens under the viewing, on every core, as ComputeImportedColorimetry computes a
// document's.
void ComputeColorimetryOf(const std::vector<std::shared_ptr<Specimen>>& specimens, const CollectionViewing& viewing)
{
    if (specimens.empty())
        return;
    BuildReferenceTables();
    const CollectionViewing detached = DetachedViewing(viewing);
    ParallelFor(specimens.size(), [&](std::size_t i) { ComputeAsRead(*specimens[i], detached); });
}

// The file's illuminant when it names a built-in one; else the collection's, and the custom code only with a
// custom light to compute under.
void FinishViewing(CollectionViewing& viewing, const std::optional<int>& illuminant)
{
    if (illuminant)
        viewing.setIlluminant(*illuminant);
    else if (viewing.illuminant == CodeOf(Illuminant::Custom) &&
             !(viewing.customIlluminantDefined && viewing.customIlluminant))
        viewing.setIlluminant(CodeOf(kDefaultIlluminant));
}

class ExchangeEngine {
public:
    // endDataLines: the lines of bytes that end its data blocks (see EndDataLines), where large ones are cut; none
    // reads every block line by line. leastRunBytes: see ReadBlockInRuns.
    ExchangeEngine(std::string_view bytes, ExchangeVersion version, const TextImportSettings& settings,
                   bool computeColorimetry, LineList endDataLines = {}, std::size_t leastRunBytes = 0)
        : bytes_(bytes), reader_(bytes), version_(version), settings_(settings),
          computeColorimetry_(computeColorimetry), endDataLines_(std::move(endDataLines)),
          leastRunBytes_(leastRunBytes)
    {
    }

    TextImportResult run();
    // Reads one piece of the file on its own (see ReadInPieces); the file's first piece holds its version line.
    // With computeUnder, the colorimetry of its specimens is computed under it.
    struct PieceOutcome readPiece(bool first, bool last, const CollectionViewing* computeUnder);

private:
    bool nextLine();
    void header();
    void headerLine();
    void formatBlock();
    void dataBlock();
    bool readBlockInRuns(const BlockFormat& format);
    bool gatherRow();
    void readRecords();
    void endOfFile();
    std::size_t gathered() const { return records_.size() + readInRuns_; }
    [[noreturn]] void refuseAtLine(std::string_view message)
    {
        message_ = std::string(message) + std::to_string(reader_.lineNumber());
        throw Refusal{};
    }
    [[noreturn]] void refuseField(std::string_view field)
    {
        message_ = RefusalAt(kExchangeNotANumber, reader_.lineNumber(), field);
        throw Refusal{};
    }
    std::int64_t headerInteger(std::string_view keyword)
    {
        const auto n = FileInteger(FieldAt(fields_, 2));
        if (!n)
            refuseField(keyword);
        return *n;
    }

    bool v5() const { return version_ == ExchangeVersion::V5; }

    std::string_view bytes_;
    TextLineReader reader_;
    ExchangeVersion version_;
    const TextImportSettings& settings_;
    bool computeColorimetry_;
    LineList endDataLines_;
    std::size_t nextEnd_ = 0; // the first of endDataLines_ not before the block read last
    std::size_t leastRunBytes_;
    std::unique_ptr<CollectionDocument> document_;
    std::string message_;

    std::string decoded_;
    std::string_view rawLine_; // the last line read, as the file holds it
    std::string line_;
    std::vector<std::string_view> fields_;
    std::string row_;
    std::size_t rowLine_ = 0;
    std::vector<std::uint32_t> rowLineFields_;

    // The current block's format and header values. The header values are cleared when a data block
    // ends, so that a line the next block leaves out (an empty manufacturer, say) does not lend it the
    // previous block's value.
    BlockFormat format_;
    std::optional<int> illuminant_; // the last built-in illuminant a block named
    std::size_t announced_ = 0;
    bool formatAwaitsData_ = false; // a data format read, and no data block since
    std::vector<PendingRecord> records_;
    // Blocks read in runs (see readBlockInRuns): their specimens, which come after the records_ gathered
    // before them.
    struct ReadBlock {
        std::size_t after = 0;
        std::vector<std::shared_ptr<Specimen>> specimens;
        std::optional<std::optional<int>> computedUnder; // the illuminant_ their colorimetry was computed with
    };
    std::vector<ReadBlock> readBlocks_;
    std::size_t readInRuns_ = 0;
    std::vector<std::shared_ptr<Specimen>> uncomputed_; // whose colorimetry is still to be computed
    std::optional<CollectionViewing> viewingAsRead_;    // what blocks read in runs are computed under
    std::optional<int> viewingAsReadFor_;               // the illuminant_ it was made for

    // A piece read on its own knows nothing of the pieces before it: what it would have taken from them is
    // noted, so that its reading can be checked against them in file order.
    bool piece_ = false;
    bool pieceFieldCount_ = false, pieceFormat_ = false;
    unsigned pieceColumns_ = 0; // the columns its own format lines named (bits: ids 0-2, start, end, step)
    unsigned inheritedColumns_ = 0; // the columns its data block took from before it
    std::uint64_t pieceSets_ = 0; // its NUMBER_OF_SETS values added, at most kMaxImportedSpecimens + 1
    std::int64_t pieceBeyondSets_ = 0; // the most records read by the end of one of its blocks beyond its sets
    std::optional<std::string> pieceDescription_;
    bool pieceEndsWithBlock_ = false; // nothing read after its last data block's END_DATA
    bool pieceIrregular_ = false;
};

// What one piece of a file gave when read on its own.
struct PieceOutcome {
    bool regular = false; // read without refusal and without needing anything of the pieces before it
    bool computed = false; // its specimens' colorimetry computed
    std::vector<std::shared_ptr<Specimen>> specimens;
    std::uint64_t sets = 0;      // its NUMBER_OF_SETS values added
    std::int64_t beyondSets = 0; // the most records of its own read by the end of a block beyond its own sets
    std::optional<int> illuminant;
    std::optional<std::string> description;
    unsigned inheritedColumns = 0;
    unsigned columns = 0;
    std::array<std::size_t, 6> columnValues{};
};

// The next line, decoded (a line that is no valid UTF-8 is Windows-1252) and converted into line_ and its
// fields, in buffers that serve line after line. A plain line is ASCII and stands as it is.
bool ExchangeEngine::nextLine()
{
    std::string_view raw;
    if (!reader_.readRawLine(raw))
        return false;
    rawLine_ = raw;
    line_.clear();
    if (IsPlainTabLine(raw)) {
        line_.append(raw);
        if (line_.back() != '\t')
            line_.push_back('\t');
    } else {
        if (!IsValidUtf8(raw)) {
            decoded_ = Windows1252ToUtf8(raw);
            raw = decoded_;
        }
        AppendConvertedLine(raw, line_);
    }
    SplitTabFields(line_, fields_);
    return true;
}

TextImportResult ExchangeEngine::run()
{
    TextImportResult result;
    if (!HoldsMarkBeforeLastLine(bytes_, v5() ? "SPECTRAL_NM" : "SPECTRAL_START")) {
        result.message = std::string(kExchangeNoSpectralData);
        return result;
    }
    document_ = std::make_unique<CollectionDocument>();
    format_.v5 = v5();
    format_.drawWithSpecimenColor = settings_.drawWithSpecimenColor;
    CollectionViewing viewing = settings_.viewing;
    try {
        std::string first;
        reader_.readLine(first); // the version line, already recognised
        std::optional<std::string> structural;
        try {
            while (nextLine())
                header();
            endOfFile();
        } catch (const Refusal&) {
            structural = std::move(message_);
        }
        // The records gathered before a fault in the file's structure come earlier in it, so a refusal of
        // theirs is the one to show.
        readRecords();
        if (structural) {
            message_ = std::move(*structural);
            throw Refusal{};
        }
    } catch (const Refusal&) {
        result.message = std::move(message_);
        return result;
    } catch (const std::bad_alloc&) {
        result.message = std::string(kSpecimenStorageError);
        return result;
    }
    FinishViewing(viewing, illuminant_);
    document_->setViewing(std::move(viewing));
    if (computeColorimetry_)
        ComputeColorimetryOf(uncomputed_, document_->viewing());
    result.document = std::move(document_);
    return result;
}

void ExchangeEngine::header()
{
    if (!piece_)
        return headerLine();
    pieceEndsWithBlock_ = false;
    bool block = false;
    const std::string_view word = FieldAt(fields_, 1);
    if (EqualsIgnoreCase(word, "NUMBER_OF_FIELDS"))
        pieceFieldCount_ = true;
    else if (EqualsIgnoreCase(word, "BEGIN_DATA_FORMAT") && !pieceFieldCount_)
        pieceIrregular_ = true;
    else if (EqualsIgnoreCase(word, "BEGIN_DATA_FORMAT"))
        pieceFormat_ = true;
    else if (EqualsIgnoreCase(word, "BEGIN_DATA")) {
        if (!pieceFieldCount_ || !pieceFormat_)
            pieceIrregular_ = true;
        // A later block of the piece takes no more from before it than its first block does.
        inheritedColumns_ |= ~pieceColumns_ & 0x3Fu;
        block = true;
    } else if (EqualsIgnoreCase(word, "NUMBER_OF_SETS")) {
        const std::int64_t n = headerInteger("NUMBER_OF_SETS");
        if (n > 0)
            pieceSets_ = std::min<std::uint64_t>(pieceSets_ + static_cast<std::uint64_t>(n), kMaxImportedSpecimens + 1);
        return;
    } else if (EqualsIgnoreCase(word, "FILE_DESCRIPTOR")) {
        pieceDescription_ = GetQuotedString(line_);
    }
    if (pieceIrregular_)
        throw Refusal{};
    headerLine();
    if (block) {
        // Read whole, the file reads a block's records only as far as the sets announced before its end: the
        // piece's reading stands only when its records stay within them (see ReadInPieces).
        pieceBeyondSets_ = std::max(pieceBeyondSets_, static_cast<std::int64_t>(records_.size()) -
                                                          static_cast<std::int64_t>(pieceSets_));
        pieceEndsWithBlock_ = true;
    }
}

void ExchangeEngine::headerLine()
{
    const std::string_view word = FieldAt(fields_, 1);
    const KeywordRow* row = nullptr;
    for (const auto& r : kKeywords)
        if (r.word.size() == word.size() && EqualsIgnoreCase(word, r.word)) { // most lines are no keyword's
            row = &r;
            break;
        }
    if (!row)
        return; // blank lines, END_DATA_FORMAT, OBSERVER, RGB_SPACE, stray rows
    // Version 3 files carry no instrument serial number; their ILLUMINANT line is read as version 5's is.
    if (!v5() && row->key == Key::InstrumentSerial)
        return;
    switch (row->key) {
    case Key::Measurements:
        format_.measurements = headerInteger(row->word);
        return;
    case Key::Illuminant: {
        const std::string name = GetQuotedString(line_);
        for (std::size_t i = 0; i < kIlluminantWords.size(); ++i)
            if (EqualsIgnoreCase(name, kIlluminantWords[i]))
                illuminant_ = static_cast<int>(i);
        return;
    }
    case Key::SpectrumType:
        format_.kind = KindOf(GetQuotedString(line_));
        return;
    case Key::Descriptor:
        if (document_) // a piece notes its description itself
            document_->setDescription(GetQuotedString(line_));
        return;
    case Key::NumberOfFields:
        format_.fieldCount = headerInteger(row->word);
        return;
    case Key::NumberOfSets: {
        if (piece_)
            return; // noted by header()
        const std::int64_t n = headerInteger(row->word);
        if (n <= 0)
            return;
        if (static_cast<std::uint64_t>(n) > kMaxImportedSpecimens - announced_)
            refuseAtLine(kExchangeTooManySets);
        announced_ += static_cast<std::size_t>(n);
        return;
    }
    case Key::BeginDataFormat:
        formatBlock();
        return;
    case Key::BeginData:
        dataBlock();
        return;
    default:
        format_.header[static_cast<std::size_t>(row->key)] = GetQuotedString(line_);
        return;
    }
}

void ExchangeEngine::formatBlock()
{
    format_.spectralColumn = 0;
    std::string names;
    std::int64_t tokens = 0;
    do {
        if (!nextLine())
            break; // the file's end ends the format too
        tokens += static_cast<std::int64_t>(fields_.size());
        names += line_;
    } while (tokens < format_.fieldCount);
    std::vector<std::string_view> list;
    SplitTabFields(names, list);
    if (static_cast<std::int64_t>(list.size()) != format_.fieldCount) {
        message_ = std::string(kCgatsFieldCountMismatch);
        throw Refusal{};
    }
    const std::string_view spectralName = v5() ? "SPECTRAL_NM" : "SPECTRAL_VAL";
    for (std::size_t k = 1; k <= list.size(); ++k) {
        const std::string_view name = list[k - 1];
        if (EqualsIgnoreCase(name, "SAMPLE_ID1")) format_.idColumn[0] = k, pieceColumns_ |= 1u;
        else if (EqualsIgnoreCase(name, "SAMPLE_ID2")) format_.idColumn[1] = k, pieceColumns_ |= 2u;
        else if (EqualsIgnoreCase(name, "SAMPLE_ID3")) format_.idColumn[2] = k, pieceColumns_ |= 4u;
        else if (!v5() && EqualsIgnoreCase(name, "SPECTRAL_START")) format_.startColumn = k, pieceColumns_ |= 8u;
        else if (!v5() && EqualsIgnoreCase(name, "SPECTRAL_END")) format_.endColumn = k, pieceColumns_ |= 16u;
        else if (!v5() && EqualsIgnoreCase(name, "SPECTRAL_INC")) format_.incColumn = k, pieceColumns_ |= 32u;
        else if (format_.spectralColumn == 0 && EqualsIgnoreCase(name, spectralName)) format_.spectralColumn = k;
    }
    format_.names = std::move(names); // after the last look at list, which views it
    formatAwaitsData_ = true;
}

// A file that ends before what it has announced was cut short (a download or copy that stopped between two
// blocks), and would otherwise read as a whole file of fewer specimens. A block may hold fewer records than
// the sets still announced, as the writer ends one block where the next one's metadata differ.
void ExchangeEngine::endOfFile()
{
    if (gathered() < announced_)
        refuseAtLine(kExchangeCutSets);
    if (formatAwaitsData_)
        refuseAtLine(kExchangeCutHeader);
}

// Joins physical lines until they hold the declared number of fields. False at END_DATA, which ends the
// block; a record cut short by it, or a file that ends inside the block, refuses the file.
bool ExchangeEngine::gatherRow()
{
    row_.clear();
    rowLineFields_.clear();
    std::int64_t tokens = 0;
    do {
        if (!nextLine())
            refuseAtLine(tokens == 0 ? kExchangeCutBlock : kExchangeCutRecord);
        if (EqualsIgnoreCase(FieldAt(fields_, 1), "END_DATA")) {
            if (tokens != 0)
                refuseAtLine(kExchangeCutRecord);
            return false;
        }
        // A record starts on its first line that holds a field; a record of no fields (a format of none) is
        // the line it was read from, blank or not.
        if (tokens == 0)
            rowLine_ = reader_.lineNumber();
        if (fields_.empty())
            continue; // a blank line holds no part of a record
        tokens += static_cast<std::int64_t>(fields_.size());
        rowLineFields_.push_back(static_cast<std::uint32_t>(fields_.size()));
        row_ += line_;
    } while (tokens < format_.fieldCount);
    return true;
}

void ExchangeEngine::dataBlock()
{
    formatAwaitsData_ = false;
    // The records share a copy of the format, made for the first of them: a block of none copies nothing.
    std::shared_ptr<const BlockFormat> format;
    bool ended = readBlockInRuns(format_);
    while (!ended && gathered() < announced_) {
        if (!gatherRow()) {
            ended = true;
            break;
        }
        if (!format)
            format = std::make_shared<const BlockFormat>(format_);
        records_.push_back({format, std::move(row_), rowLine_, rowLineFields_});
    }
    // The announced records are followed by END_DATA (records beyond the announced count are not read); a
    // file that ends first was cut.
    while (!ended) {
        if (!nextLine())
            refuseAtLine(kExchangeCutBlock);
        ended = EqualsIgnoreCase(FieldAt(fields_, 1), "END_DATA");
    }
    format_.header = {};
    format_.measurements = 0;
    format_.kind.reset();
}

// The records gathered, read on every core, and the blocks read in runs among them in file order; the first
// refusal in file order refuses the file.
void ExchangeEngine::readRecords()
{
    ParallelControl control;
    control.workersAllocate = true;
    control.threads = settings_.readerThreads;
    auto results =
        ParallelMap<RecordResult>(records_.size(), [&](std::size_t i) { return ReadRecord(records_[i]); }, control);
    records_.clear();
    auto& specimens = document_->specimens();
    specimens.reserve(results->size() + readInRuns_);
    auto block = readBlocks_.begin();
    for (std::size_t i = 0; i <= results->size(); ++i) {
        for (; block != readBlocks_.end() && block->after == i; ++block) {
            if (!block->computedUnder || *block->computedUnder != illuminant_)
                uncomputed_.insert(uncomputed_.end(), block->specimens.begin(), block->specimens.end());
            specimens.insert(specimens.end(), std::make_move_iterator(block->specimens.begin()),
                             std::make_move_iterator(block->specimens.end()));
        }
        if (i == results->size())
            break;
        auto& r = (*results)[i];
        if (!r.specimen) {
            message_ = r.message;
            throw Refusal{};
        }
        uncomputed_.push_back(r.specimen);
        specimens.push_back(std::move(r.specimen));
    }
    readBlocks_.clear();
    readInRuns_ = 0;
}

PieceOutcome ExchangeEngine::readPiece(bool first, bool last, const CollectionViewing* computeUnder)
{
    PieceOutcome out;
    piece_ = true;
    announced_ = static_cast<std::size_t>(-1);
    format_.v5 = v5();
    format_.drawWithSpecimenColor = settings_.drawWithSpecimenColor;
    try {
        if (first) {
            std::string version;
            reader_.readLine(version);
        }
        while (nextLine())
            header();
    } catch (const Refusal&) {
        return out;
    } catch (const std::bad_alloc&) {
        return out;
    }
    // Every piece but the last ends with a data block's END_DATA: what follows it belongs to the next block (its
    // header values, say), which the next piece reads. The last holds what follows the last end found.
    if (pieceIrregular_ || (!last && !pieceEndsWithBlock_) || (last && formatAwaitsData_))
        return out;
    try {
        out.specimens.reserve(records_.size());
        for (const auto& record : records_) {
            RecordResult r = ReadRecord(record);
            if (!r.specimen)
                return out;
            out.specimens.push_back(std::move(r.specimen));
        }
    } catch (const std::bad_alloc&) {
        return out;
    }
    if (computeUnder) {
        try {
            for (const auto& s : out.specimens)
                ComputeAsRead(*s, *computeUnder);
            out.computed = true;
        } catch (const std::bad_alloc&) {
            // computed afterwards with the others, which tells of the shortage
        }
    }
    out.regular = true;
    out.sets = pieceSets_;
    out.beyondSets = pieceBeyondSets_;
    out.illuminant = illuminant_;
    out.description = std::move(pieceDescription_);
    out.inheritedColumns = inheritedColumns_;
    out.columns = pieceColumns_;
    out.columnValues = {format_.idColumn[0], format_.idColumn[1], format_.idColumn[2],
                        format_.startColumn, format_.endColumn,  format_.incColumn};
    return out;
}

// A large data block read in runs of its lines on every core (see ReadBlockInRuns); the engine goes on at the
// block's END_DATA line. False, with nothing read, when the block is read line by line instead.
bool ExchangeEngine::readBlockInRuns(const BlockFormat& format)
{
    // The search for the ends of blocks knows a block by its BEGIN_DATA line as written (see EndDataLines): the
    // end of a block opened otherwise may be left out, and the block is read line by line.
    if (piece_ || rawLine_.find("BEGIN_DATA") == std::string_view::npos)
        return false;
    const std::size_t begin = reader_.position();
    // The blocks come in file order: the search for each one's end goes on from the last one's.
    while (nextEnd_ < endDataLines_.size() && endDataLines_[nextEnd_].begin < begin)
        ++nextEnd_;
    if (nextEnd_ == endDataLines_.size())
        return false;
    const BlockEnd* end = &endDataLines_[nextEnd_];
    // The end found first may close a later block: this one then ends at a line left out of the list, which
    // keeps the ends of large blocks only, and is read line by line.
    if (end->opening >= begin)
        return false;
    // The colorimetry is computed as the records are read, under the viewing the collection gets unless a
    // later block names another illuminant (it is then computed again).
    // Made once for each illuminant, so that a file of many small blocks does not copy the viewing for each.
    if (computeColorimetry_ && (!viewingAsRead_ || viewingAsReadFor_ != illuminant_)) {
        BuildReferenceTables();
        CollectionViewing v = settings_.viewing;
        FinishViewing(v, illuminant_);
        viewingAsRead_ = DetachedViewing(v);
        viewingAsReadFor_ = illuminant_;
    }
    std::optional<BlockRecords> read = ReadBlockInRuns(bytes_.substr(begin, end->begin - begin), format,
                                                       settings_.readerThreads, leastRunBytes_,
                                                       viewingAsRead_ ? &*viewingAsRead_ : nullptr);
    // Records beyond the announced count are not read, and are not refused: the engine passes over them.
    if (!read || read->specimens.size() > announced_ - gathered())
        return false;
    readInRuns_ += read->specimens.size();
    readBlocks_.push_back({records_.size(), std::move(read->specimens), std::nullopt});
    if (read->computed)
        readBlocks_.back().computedUnder = illuminant_;
    reader_.skipTo(end->begin, read->lines);
    nextLine(); // the END_DATA line
    return true;
}

// The file cut into pieces of one or more whole data blocks, read on every core and put together in file order:
// a few pieces for each megabyte however many blocks it holds, so that what is kept of each piece stays small
// beside it. Nothing when the pieces cannot stand for the whole file (a refusal, a block that takes its format
// from an earlier piece): the file is then read line by line from its start, which finds the same refusal as
// ever. The pieces end after END_DATA lines that end a block (see EndDataLines); a line that looks so and ends
// none leaves a piece with something after its last block, which the piece then refuses to read on its own.
std::optional<TextImportResult> ReadInPieces(std::string_view bytes, ExchangeVersion version,
                                             const TextImportSettings& settings, bool computeColorimetry,
                                             const LineList& endDataLines)
{
    if (endDataLines.size() < 2)
        return std::nullopt;
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    for (std::size_t i = 0; i < endDataLines.size(); ++i)
        if (bytes.substr(endDataLines[i].next, 3) == kByteOrderMark)
            return std::nullopt; // read whole, such a line would not lose these bytes
    const std::size_t count = endDataLines.size() + 1;
    const auto pieceBegin = [&](std::size_t i) { return i == 0 ? std::size_t{0} : endDataLines[i - 1].next; };
    // The colorimetry is computed as each piece is read, under the viewing of the illuminant the last data
    // block names: the collection's, unless a block of no illuminant of its own comes last (it is then
    // computed again).
    std::optional<int> guess;
    std::optional<CollectionViewing> viewingGuessed;
    if (computeColorimetry) {
        BuildReferenceTables();
        guess = IlluminantNamedIn(bytes.substr(pieceBegin(count - 2)));
        CollectionViewing v = settings.viewing;
        FinishViewing(v, guess);
        viewingGuessed = DetachedViewing(v);
    }
    // The pieces are read in groups of neighbours, each group's in file order; every group stops at the first
    // piece found that cannot stand for its part of the file, as the whole file is then read line by line: a
    // file of many such pieces costs no more than reading it on one thread, and nothing is kept of pieces
    // that are not read.
    struct Group {
        bool regular = true;
        std::vector<PieceOutcome> pieces;
    };
    constexpr std::size_t kGroupsPerThread = 8;
    const std::size_t groups = std::min(count, ParallelThreadCount(settings.readerThreads) * kGroupsPerThread);
    std::atomic<bool> irregular{false};
    ParallelControl control;
    control.workersAllocate = true;
    control.threads = settings.readerThreads;
    auto read = ParallelMap<Group>(
        groups,
        [&](std::size_t g) {
            Group out;
            for (std::size_t i = count * g / groups; i < count * (g + 1) / groups; ++i) {
                if (irregular.load(std::memory_order_relaxed)) {
                    out.regular = false;
                    break;
                }
                const std::size_t begin = pieceBegin(i);
                const std::size_t end = i + 1 < count ? endDataLines[i].next : bytes.size();
                ExchangeEngine engine(bytes.substr(begin, end - begin), version, settings, false);
                PieceOutcome piece =
                    engine.readPiece(i == 0, i + 1 == count, viewingGuessed ? &*viewingGuessed : nullptr);
                if (!piece.regular) {
                    irregular.store(true, std::memory_order_relaxed);
                    out.regular = false;
                    break;
                }
                out.pieces.push_back(std::move(piece));
            }
            return out;
        },
        control);
    if (!read)
        return std::nullopt;
    auto document = std::make_unique<CollectionDocument>();
    std::size_t announced = 0;
    std::optional<int> illuminant;
    std::array<std::size_t, 6> columns{};
    std::size_t total = 0;
    bool computed = true;
    for (const Group& group : *read) {
        if (!group.regular)
            return std::nullopt;
        for (const auto& p : group.pieces) {
            total += p.specimens.size();
            computed = computed && p.computed;
        }
    }
    document->specimens().reserve(total);
    for (Group& group : *read)
        for (auto& p : group.pieces) {
            // Each block's records must lie within the sets announced by its end, as the file read whole takes them.
            if (static_cast<std::int64_t>(document->specimens().size()) + p.beyondSets >
                static_cast<std::int64_t>(announced))
                return std::nullopt;
            if (p.sets > kMaxImportedSpecimens - announced)
                return std::nullopt;
            announced += static_cast<std::size_t>(p.sets);
            for (std::size_t c = 0; c < columns.size(); ++c) {
                if ((p.inheritedColumns >> c & 1u) && columns[c] != 0)
                    return std::nullopt;
                if (p.columns >> c & 1u)
                    columns[c] = p.columnValues[c];
            }
            for (auto& s : p.specimens)
                document->specimens().push_back(std::move(s));
            if (p.illuminant)
                illuminant = p.illuminant;
            if (p.description)
                document->setDescription(*p.description);
        }
    // Fewer specimens than announced: the file was cut, as reading it line by line then says.
    if (document->specimens().size() < announced)
        return std::nullopt;
    TextImportResult result;
    CollectionViewing viewing = settings.viewing;
    FinishViewing(viewing, illuminant);
    document->setViewing(std::move(viewing));
    if (computeColorimetry && !(computed && illuminant == guess))
        ComputeImportedColorimetry(*document);
    result.document = std::move(document);
    return result;
}

} // namespace

namespace {

TextImportResult RunExchange(std::string_view bytes, const TextImportSettings& settings, bool computeColorimetry,
                             std::size_t leastRunBytes)
{
    TextLineReader reader(bytes);
    std::string first;
    reader.readLine(first);
    const std::string line = ConvertLine(first);
    std::vector<std::string_view> fields;
    SplitTabFields(line, fields);
    TextImportResult result;
    if (!EqualsIgnoreCase(FieldAt(fields, 1), "Kelvandrite")) {
        result.message = std::string(kExchangeUnknownVersion);
        return result;
    }
    const std::string_view version = FieldAt(fields, 2);
    if (StartsWithIgnoreCase(version, "1.0") || StartsWithIgnoreCase(version, "2.0")) {
        result.message = std::string(kExchangeOldVersion);
        return result;
    }
    if (!StartsWithIgnoreCase(version, "3.0") && !StartsWithIgnoreCase(version, "5.0")) {
        result.message = std::string(kExchangeUnknownVersion);
        return result;
    }
    const ExchangeVersion v = StartsWithIgnoreCase(version, "5.0") ? ExchangeVersion::V5 : ExchangeVersion::V3;
    if (!HoldsMarkBeforeLastLine(bytes, v == ExchangeVersion::V5 ? "SPECTRAL_NM" : "SPECTRAL_START")) {
        result.message = std::string(kExchangeNoSpectralData);
        return result;
    }
    // One thread reads line by line: pieces and runs would only add their joining.
    LineList endDataLines;
    try {
        if (settings.readerThreads != 1)
            endDataLines = EndDataLines(bytes, settings.readerThreads, leastRunBytes);
        if (auto read = ReadInPieces(bytes, v, settings, computeColorimetry, endDataLines))
            return std::move(*read);
    } catch (const std::bad_alloc&) {
        // read line by line below, which tells the user what could not be stored
    }
    return ExchangeEngine(bytes, v, settings, computeColorimetry, std::move(endDataLines), leastRunBytes).run();
}

} // namespace

TextImportResult ReadExchangeText(std::string_view bytes, const TextImportSettings& settings)
{
    return RunExchange(bytes, settings, true, 0);
}

TextImportResult ParseExchangeText(std::string_view bytes, const TextImportSettings& settings, std::size_t leastRunBytes)
{
    return RunExchange(bytes, settings, false, leastRunBytes);
}

} // namespace kv
