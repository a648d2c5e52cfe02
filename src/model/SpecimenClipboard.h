#pragma once
// The text form in which whole specimens travel through the clipboard between the program's windows:
// metadata, spectrum type, observer, illuminant index, CIECAM02 viewing conditions and the spectral data
// as sampled (never the 1-nm data derived from them).
//
// One record per specimen, no header. Every field is followed by a TAB, the record's last field by a form
// feed instead, so a text of n records holds n form feeds and ends with one. Fields, by position:
//    1-3 Id1, Id2, Id3            4 type word            5 observer word        6 IlluminantIndex
//    7-10 CIECAM02 La, c, Nc, F   11-27 Material, Manufacturer, Model, SerialNumber, ProductionDate,
//    Surface, Originator, AcquireDate, Note, Instrument, InstrSerNum, Filter, Geometry, Aperture,
//    Reference, InstrIlluminant, Backing          28 NMeasurements       29 AcquireNote
//    30 DataStart  31 DataEnd  32 DataInc  33 NumData      34 .. 33 + NumData  the sampled values
// Integers are plain decimal digits, written and read exactly; reals are written "0.000000E-00" (seven significant digits) with
// the locale's decimal separator, and read with either that separator or a point.
#include "model/ParallelMap.h"
#include "model/Specimen.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

inline constexpr char kClipboardFieldSeparator = '\t';
inline constexpr char kClipboardRecordSeparator = '\f';
inline constexpr std::size_t kClipboardFixedFields = 33;

// The record of one specimen, form feed included. A text field holding a TAB or a form feed has them
// replaced by blanks, so that it can neither shift the fields behind it nor start a record.
std::string SpecimenClipboardRecord(const Specimen& specimen, char decimalChar = '.');

// Whether the specimen's record is read back as written (ReadSpecimenClipboardText's checks on it): a count
// of 1 to 3001 values on a step above 0 (none for one value), an end that agrees with them, an illuminant
// of the program's, finite viewing factors, and each spectral value, as printed, one a collection file holds.
// A copy leaves out by name a specimen that it does not carry.
bool SpecimenClipboardCarries(const Specimen& specimen);
// Whether the specimen's record would hold a spectral value at all: a specimen of none is never carried.
bool SpecimenClipboardHoldsValues(const Specimen& specimen);

// The records of the specimens in the order given; the empty text for none. Null entries are skipped.
std::string SpecimenClipboardText(std::span<const std::shared_ptr<Specimen>> specimens, char decimalChar = '.');

// Where WriteSpecimenClipboardText puts the text: room for `size` bytes, keeping the bytes already there
// (as a byte array's resize does). Called on the calling thread, first with room enough for the text, then,
// when the text took less, with the text's own size; never for an empty text. The window layer gives its own
// byte array, so that the text is never copied again.
using ClipboardTextStorage = std::function<char*(std::size_t size)>;
// Work on the text of a run of consecutive records, by the thread that wrote it, before the run goes to the
// storage; it may rewrite the run. A run begins with a record and ends with its form feed.
using ClipboardRunWork = std::function<void(std::string& run)>;

// SpecimenClipboardText's bytes, written over the cores straight into the storage: the records in runs of
// consecutive ones, each run by one thread, so that beside the text itself only a few runs stand in memory.
// The bytes are the same whatever the number of threads. The progress counts the records written (null
// entries included) against all; a stop requested while the records are written ends the writing and gives
// false, and so does a storage that gives no room. The work on each run, when given, may touch nothing but
// the run; a run it makes longer costs a copy of the whole text.
bool WriteSpecimenClipboardText(std::span<const std::shared_ptr<Specimen>> specimens, char decimalChar,
                                const ClipboardTextStorage& storage, const ParallelControl& control = {},
                                const ClipboardRunWork& runWork = {});

// What a reader got from a clipboard text: the specimens of every record, or, when a record is refused,
// no specimen at all and the message that says why.
struct ClipboardReadResult {
    std::vector<std::shared_ptr<Specimen>> specimens;
    // Per specimen: whether its record's type word is one of the program's type words. A word it does not
    // know (or none) reads as type 0 like "Emissive-light", and a reader that takes only light sources
    // must tell the two apart.
    std::vector<bool> typeWordKnown;
    std::string error;
    bool ok() const { return error.empty(); }
};

// Reads every record of a clipboard text: the runs of text before each form feed. Blanks and line breaks
// behind the last form feed (another program may append them) are no record, and a text without any form
// feed holds none; any other text there is a record whose form feed was cut off, which refuses the text.
// Each record is checked before anything is handed over: between 1 and 3001 values, a step above 0 (or 0
// for a spectrum of one value, which has none), an end that lies exactly (count - 1) steps after the start,
// and an illuminant index of the program's table.
// A record that ends before its last value or holds anything behind it, a number field that holds no
// number (letters, nothing, a value beyond a double), a whole-number field that holds anything but digits
// and a sign, or an observer word other than the two refuses the whole text with a message naming the
// record and the field; only an integer field may be empty, and then reads 0. A type word that is not
// recognised leaves type 0. The specimens carry their sampled data only; the holder computes them.
ClipboardReadResult ReadSpecimenClipboardText(std::string_view text, char decimalChar = '.');

// Work on each specimen as it is read, by the thread that read it while other threads read the records
// around it: given the specimen and whether its record's type word is one of the program's. The work is
// done before the text is known to be readable as a whole; when a record is refused, the specimens are
// dropped with the work done on them. It may touch nothing but the specimen it is given and read-only
// values it holds; an exception it throws ends the reading and reaches the caller.
using ClipboardRecordWork = std::function<void(Specimen& specimen, bool typeWordKnown)>;
// ReadSpecimenClipboardText, each specimen handed over with the work done on it.
ClipboardReadResult ReadSpecimenClipboardText(std::string_view text, char decimalChar, const ClipboardRecordWork& work);
// How far the reading has come, told on the calling thread while it goes on, for a progress display: the
// records read (with the work done on them) so far, growing, never more than the text's form feeds.
using ClipboardReadProgress = std::function<void(std::size_t recordsRead)>;
ClipboardReadResult ReadSpecimenClipboardText(std::string_view text, char decimalChar, const ClipboardRecordWork& work,
                                              const ClipboardReadProgress& progress);

// Reads the first record of a text only: up to its first form feed, or the whole text when it holds
// none. The same checks apply; the result holds one specimen or an error.
ClipboardReadResult ReadFirstSpecimenClipboardRecord(std::string_view text, char decimalChar = '.');

// The two one-specimen fields of a collection's viewing settings.
enum class ViewingSpecimenField {
    CustomIlluminant = 0,
    RelativeReference = 1,
};

// Why a specimen cannot serve in a field, or the empty text when it can: a custom illuminant must be an
// emissive light source; a relative reference may be anything but an observer. A pasted reference and a
// dropped one are refused with different words.
std::string ViewingSpecimenRefusal(const Specimen& specimen, ViewingSpecimenField field, bool pasted);

// A specimen pasted into one of the two fields: the text's first record, checked as above and refused for
// the field's type, with its 1-nm data derived, which is what a custom illuminant or a reference
// contributes to the collection's computation. A record whose spectrum cannot be brought onto the 1-nm
// grid is refused too, since it would contribute nothing but zeros.
ClipboardReadResult ReadViewingSpecimen(std::string_view text, ViewingSpecimenField field, char decimalChar = '.');

} // namespace kv
