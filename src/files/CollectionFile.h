#pragma once
// The program's binary collection file: a big-endian header (Int16 version code, Int32 specimen count and,
// from version 3 on, the description) followed by one record per specimen. Version 50 is written on every
// ordinary save, versions 32 and 2 on request; versions 1, 2, 3, 31, 32, 5, 50 and 51 are read.
//
// Nothing computed is stored: a reader computes every specimen's colorimetry again under the viewing
// settings it is given. A reader never hands out a partly read collection: it reads into a fresh document
// and gives it to the caller only when every record has been read and checked.
#include "model/CollectionDocument.h"

#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

// Version codes of the generations.
inline constexpr std::int16_t kCollectionVersion1 = 1;
inline constexpr std::int16_t kCollectionVersion2 = 2;
inline constexpr std::int16_t kCollectionVersion3 = 3;
inline constexpr std::int16_t kCollectionVersion31 = 31;
inline constexpr std::int16_t kCollectionVersion32 = 32;
inline constexpr std::int16_t kCollectionVersion5 = 5;
inline constexpr std::int16_t kCollectionVersion50 = 50;
inline constexpr std::int16_t kCollectionVersion51 = 51;

bool IsReadableCollectionVersion(int code);
bool IsWritableCollectionVersion(int code); // 50, 32 and 2

// Messages shown to the user.
inline constexpr std::string_view kCollectionReadError = "An error was encountered reading the file";
inline constexpr std::string_view kSpecimenStorageError = "** Error ** Unable to allocate specimen storage.";
inline constexpr std::string_view kNotEnoughMemoryError = "** Error ** Not enough memory";
inline constexpr std::string_view kSpectralFileMissing = "The spectral file does not exist";

// ---- Writing ----

struct CollectionEncoding {
    std::string bytes;        // the whole file; empty when the collection could not be encoded
    std::string error;        // "** Error ** ..." when it could not
    std::size_t textsCut = 0; // texts longer than 255 bytes, stored cut at a UTF-8 character boundary
    bool ok() const { return error.empty(); }
};

// The file content of a collection in version 50, 32 or 2. rowOrder gives, for each list row, the index
// of the specimen shown there (records follow the rows as the user sees them); empty means document order.
// Refused, with a message, for another version, a row order that does not name every specimen once, or a
// specimen whose integer fields do not fit the file's 16-bit fields or that holds more than 3001 values.
CollectionEncoding EncodeCollection(const CollectionDocument& document, std::int16_t version,
                                    std::span<const std::size_t> rowOrder = {});

struct CollectionSaveResult {
    bool written = false;     // the file now holds the collection
    std::string message;      // "** Error ** ..." after a failure; empty otherwise
    std::size_t textsCut = 0;
};

// Writes the document to its own file in the given version (a document without a file writes nothing
// and reports nothing). The file is replaced only once it has been written whole: a failed save leaves
// the old file as it was. On success the title follows the file's name and the modified mark is cleared;
// on failure nothing of the document changes.
CollectionSaveResult SaveCollection(CollectionDocument& document, std::int16_t version,
                                    std::span<const std::size_t> rowOrder = {});

// Save As: writes version 32 for a name ending ".kv3", version 2 for ".kvc" and version 50 for any other
// name. On success the name becomes the document's file (and sets its kind and title) and the modified mark
// is cleared; on failure the document keeps its former file.
CollectionSaveResult SaveCollectionAs(CollectionDocument& document, const std::string& fileName,
                                      std::span<const std::size_t> rowOrder = {});

// The version code Save As writes for a file name.
std::int16_t VersionForSaveAs(std::string_view fileName);

// ---- Reading ----

// What the collection window shows while a file is read. The reader calls openingStarted once the header
// has been accepted; recordStarted(index) as the reading advances (from the calling thread, between chunks
// of records read and computed over the cores; indices grow, and the last is the last record's);
// specimenCompleted for every specimen in file order once all have been read and computed (the window may
// prepare its row and swatch there, to show once the document is handed over); and openingFinished exactly
// once after openingStarted, whatever the outcome.
class CollectionReadObserver {
public:
    virtual ~CollectionReadObserver() = default;
    // message is "Opening collection: " and the file's name; the progress bar runs from 0 to maximum.
    virtual void openingStarted(const std::string& message, std::int64_t maximum) = 0;
    virtual void recordStarted(std::int64_t index) = 0;
    virtual void specimenCompleted(std::int64_t index, const Specimen& specimen) = 0;
    virtual void openingFinished() = 0;
};

// Keeps what a window would have shown; for tools without a window and for tests.
class HeadlessReadObserver : public CollectionReadObserver {
public:
    void openingStarted(const std::string& message, std::int64_t maximum) override;
    void recordStarted(std::int64_t index) override;
    void specimenCompleted(std::int64_t index, const Specimen& specimen) override;
    void openingFinished() override;

    std::string message;
    std::int64_t maximum = 0;
    bool started = false;
    bool finished = false;
    std::vector<std::int64_t> progress;  // every value the bar took
    std::vector<std::int64_t> completed; // indices of completed specimens
};

// How a file's specimens are evaluated: the viewing settings of the window being opened and the
// application's choice of drawing spectra in the specimen's own colour.
struct CollectionReadSettings {
    CollectionViewing viewing = CollectionViewing::Defaults();
    bool drawWithSpecimenColor = false;
    // The memory, in bytes, that reading may take: the file's bytes and the document's specimens together.
    // 0 stands for the machine's physical memory. A file that would need more is refused before its
    // records are read.
    std::uint64_t memoryLimit = 0;
    unsigned threads = 0; // threads that read and compute the specimens; 0 takes one per core
};

// The least memory, in bytes, that reading a collection takes: its bytes, and for each record the
// specimen itself and its sampled values as doubles. Zero for bytes that hold no readable header.
std::uint64_t CollectionMemoryEstimate(std::string_view bytes);

struct CollectionReadResult {
    std::unique_ptr<CollectionDocument> document; // null unless the whole file was read
    std::vector<std::string> messages;            // to show, in order, when document is null
    std::int16_t version = 0;                     // the file's version code, once read
};

// Reads a collection from the bytes of a file. The document gets the settings' viewing conditions, each
// specimen is computed under them, and the document is not marked modified. progressName is the file name
// shown in the progress message.
CollectionReadResult ReadCollection(std::string_view bytes, const CollectionReadSettings& settings,
                                    CollectionReadObserver* observer = nullptr,
                                    std::string_view progressName = {});

// Opens a collection file: enters it at the front of recent (when given) first, so that a file that then
// fails to open is listed all the same, then reads it. The document's file is the path given.
CollectionReadResult OpenCollectionFile(const QString& path, const CollectionReadSettings& settings,
                                        QStringList* recent = nullptr,
                                        CollectionReadObserver* observer = nullptr);

// The most recently opened collection files, newest first, at most this many.
inline constexpr qsizetype kMaxRecentCollections = 20;

// Puts file at the front of the list and drops the oldest entries beyond kMaxRecentCollections. A file
// already listed is listed again.
void AddToRecentList(QStringList& recent, const QString& file);

} // namespace kv
