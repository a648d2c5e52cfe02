#pragma once
// The records of the data blocks of exchange text: how a block's format reads a record's fields, and how a
// large block is read on every core in runs of its lines. Used by the exchange reader only.
#include "files/CgatsLine.h"
#include "model/CollectionDocument.h"
#include "model/Specimen.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kv::exchange {

enum class Key {
    None,
    AcquireNote,
    Created,
    Instrumentation,
    InstrumentSerial, // version 5 only
    Manufacturer,
    Material,
    Model,
    Aperture,
    Filter,
    Geometry,
    Source,
    Note,
    Originator,
    ProdDate,
    Backing,
    Serial,
    SpectrumType,
    Surface,
    Count,
    // not kept among the block's values
    Measurements,
    Illuminant, // version 5 only
    Descriptor,
    NumberOfFields,
    NumberOfSets,
    BeginDataFormat,
    BeginData,
};

struct KeywordRow {
    std::string_view word;
    Key key;
    std::string Specimen::*property; // where a block's value goes; null for the others
};

inline constexpr std::array kKeywords{
    KeywordRow{"ACQUIRE_NOTE", Key::AcquireNote, &Specimen::AcquireNote},
    KeywordRow{"CREATED", Key::Created, &Specimen::AcquireDate},
    KeywordRow{"INSTRUMENTATION", Key::Instrumentation, &Specimen::Instrument},
    KeywordRow{"INSTRUMENT_SERIAL_NUMBER", Key::InstrumentSerial, &Specimen::InstrSerNum},
    KeywordRow{"MANUFACTURER", Key::Manufacturer, &Specimen::Manufacturer},
    KeywordRow{"MATERIAL", Key::Material, &Specimen::Material},
    KeywordRow{"MODEL", Key::Model, &Specimen::Model},
    KeywordRow{"MEASUREMENT_APERTURE", Key::Aperture, &Specimen::Aperture},
    KeywordRow{"MEASUREMENT_FILTER", Key::Filter, &Specimen::Filter},
    KeywordRow{"MEASUREMENT_GEOMETRY", Key::Geometry, &Specimen::Geometry},
    KeywordRow{"MEASUREMENT_SOURCE", Key::Source, &Specimen::InstrIlluminant},
    KeywordRow{"NOTE", Key::Note, &Specimen::Note},
    KeywordRow{"ORIGINATOR", Key::Originator, &Specimen::Originator},
    KeywordRow{"PROD_DATE", Key::ProdDate, &Specimen::ProductionDate},
    KeywordRow{"SAMPLE_BACKING", Key::Backing, &Specimen::Backing},
    KeywordRow{"SERIAL", Key::Serial, &Specimen::SerialNumber},
    KeywordRow{"SPECTRUM_TYPE", Key::SpectrumType, nullptr},
    KeywordRow{"SURFACE", Key::Surface, &Specimen::Surface},
    KeywordRow{"NSAMPLES", Key::Measurements, nullptr},
    KeywordRow{"NMEASUREMENTS", Key::Measurements, nullptr},
    KeywordRow{"ILLUMINANT", Key::Illuminant, nullptr},
    KeywordRow{"FILE_DESCRIPTOR", Key::Descriptor, nullptr},
    KeywordRow{"NUMBER_OF_FIELDS", Key::NumberOfFields, nullptr},
    KeywordRow{"NUMBER_OF_SETS", Key::NumberOfSets, nullptr},
    KeywordRow{"BEGIN_DATA_FORMAT", Key::BeginDataFormat, nullptr},
    KeywordRow{"BEGIN_DATA", Key::BeginData, nullptr},
};

// Writers of either version may have used "." or ","; both are read. A field that must hold a number and
// does not refuses the file.
std::optional<double> FileNumber(std::string_view text);
inline std::optional<std::int64_t> FileInteger(std::string_view text) { return CgatsStrictInteger(text); }

// What a data block's records are read by: the format and header values in force when the block began.
// Nothing in a block changes them, so every record of it can be read on its own.
struct BlockFormat {
    bool v5 = true;
    bool drawWithSpecimenColor = false;
    std::int64_t fieldCount = 0;
    std::string names; // the format's field names, each closed by a TAB, to say which one a refusal concerns
    std::size_t idColumn[3] = {0, 0, 0};
    std::size_t startColumn = 0, endColumn = 0, incColumn = 0; // version 3
    std::size_t spectralColumn = 0;                            // 0: none named
    std::array<std::string, static_cast<std::size_t>(Key::Count)> header;
    std::int64_t measurements = 0;
    std::optional<SpectrumType> kind;
};

// A field of a record that does not hold the number it must: its position among the record's fields.
struct FieldFault {
    std::size_t p;
};

using FillOutcome = std::variant<std::monostate, std::string_view, FieldFault>;

// A record's fields into a specimen, by its block's format; the format must name a spectral column.
FillOutcome FillSpecimen(const BlockFormat& f, const std::vector<std::string_view>& fields, Specimen& s);

// A line ConvertLine would give back as it stands, closed by a TAB: printable ASCII without blanks or quotes,
// its fields separated by single TABs. Most lines of a record are such lines.
bool IsPlainTabLine(std::string_view line);

// A line of the file: [begin, end) without its line end; next is where the following line begins.
struct LineSpan {
    std::size_t begin, end, next;
};

// A line that ends a data block, and where an opening of the block was found: the first word BEGIN_DATA (anywhere
// in a line, BEGIN_DATA_FORMAT too) since the END_DATA line before this one, looked for in the piece of the file
// this line was found in (see EndDataLines), and in the pieces before only when that piece holds none before this
// line. So of two such words in two pieces it is the later one; when that one stands among the block's records
// (in a name), the reader takes this line for a later block's end and reads the block line by line.
struct BlockEnd : LineSpan {
    std::size_t opening = 0;
};

// Lines of a file in file order, kept in the pieces they were found in: a copy into one list would take as much
// memory again.
class LineList {
public:
    LineList() = default;
    explicit LineList(std::vector<std::vector<BlockEnd>> pieces);
    std::size_t size() const { return size_; }
    const BlockEnd& operator[](std::size_t i) const;

private:
    std::vector<std::vector<BlockEnd>> pieces_; // none empty
    std::vector<std::size_t> firsts_;           // the index of each piece's first line
    std::size_t size_ = 0;
};

// Lines of bytes that end a data block, found on the given threads (0 one per core): those whose first field is
// END_DATA as the file writes it and that follow a BEGIN_DATA since the END_DATA line before them. A line spelt
// otherwise is not among them, nor a stray END_DATA line, which ends no block: a file of millions of them is read
// as one thread reads it, not cut at each. Of lines closer together than leastRunBytes (0 the usual size, see
// ReadBlockInRuns) only the first is kept, so that the list stays small beside the file however many blocks it
// holds: the end of every block large enough to be read in runs is among them, and the file cut after them
// gives pieces of whole blocks. The file is searched in pieces of searchBytes (0 the usual size), and a line
// across many pieces is looked at a few times in all, however long it is.
LineList EndDataLines(std::string_view bytes, unsigned threads, std::size_t leastRunBytes = 0,
                      std::size_t searchBytes = 0);

// The records of a data block read in runs of its lines on the given threads (0 one per core).
struct BlockRecords {
    std::vector<std::shared_ptr<Specimen>> specimens;
    std::size_t lines = 0;  // the block's lines
    bool computed = false; // the specimens' colorimetry computed as they were read
};

// The records of a data block (its lines after BEGIN_DATA, up to its END_DATA line) read as the engine reads
// them line by line, when the block is large enough to gain by it: runs of at least leastRunBytes (0 the
// usual size). Nothing when the block is small, or when anything in it would make the engine do other than
// read each record (a refusal, END_DATA, a record too long or cut): the engine then reads the block itself,
// which tells what is wrong and where.
// With computeUnder, each specimen's colorimetry is computed under it (as ComputeAsRead does) while the
// specimen is fresh in the cache; the reference tables must have been built.
std::optional<BlockRecords> ReadBlockInRuns(std::string_view block, const BlockFormat& format, unsigned threads,
                                            std::size_t leastRunBytes = 0,
                                            const CollectionViewing* computeUnder = nullptr);

} // namespace kv::exchange
