#pragma once
// Reading the files stored in a PR-xxx's memory into collections, without a window: one collection per
// file, one specimen per stored measurement. Records taken through an "MS" lens are of the type the user
// chooses once per file; records of a "CR" accessory are light sources. In a reflective or transmissive
// file the first such record is the file's own reference (divided by the white tile's reflectance when one
// is loaded) and every later one is stored as its ratio to it; the reference is not filed and nothing
// outside the file sees it.
#include "instruments/PRxxx.h"
#include "model/Specimen.h"

#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kv {

// A directory row the user selected: the stored file's name and its measurement count as listed.
struct PRImportFile {
    std::string name;
    std::string count;
};

struct PRImportedCollection {
    QString title;
    std::vector<std::shared_ptr<Specimen>> specimens;
};

struct PRImportHooks {
    // A window of that title is open (letter case aside): the file is not read again.
    std::function<bool(const QString& title)> titleInUse;
    // The spectrum type of an "MS" file: 1 emissive monitor, 3 reflective, 4 transmissive; given the type
    // chosen last (0 for none), it returns the new choice, or that one when the user chose nothing.
    std::function<int(int current)> chooseType;
    std::function<void(const QString& text)> message;
    // Progress: the n-th selected file begins; record i of count begins. The window serves its events here.
    std::function<void(int fileNumber, const QString& file)> fileStarted;
    std::function<void(std::int64_t record, std::int64_t count)> recordStarted;
    // True once the user asked the run to end (Disconnect, or closing the window).
    std::function<bool()> stopRequested;
    // A file was read: its collection is made with the specimens.
    std::function<void(PRImportedCollection&& collection)> fileImported;
};

// The collection's title: the file name before its first ".mea" (any case); the whole name without one.
QString PRImportTitle(const std::string& fileName);
// The instrument's "month-day-year time" as "year-month-day time" (month and day two digits); text of
// another shape is kept as it stands.
std::string PRImportDate(const std::string& text);

inline constexpr const char* kPRFileOpenMessage = "This file has already been opened.";

class PRxxxMemoryImport {
public:
    // tile: the white tile's reflectance (its 1-nm data), nullptr when none is loaded.
    PRxxxMemoryImport(PRxxx& device, PRImportHooks hooks, std::shared_ptr<const Specimen> tile = nullptr);

    // The type chosen last, kept from file to file (0: none yet).
    int spectrumType() const { return spectrumType_; }
    void setSpectrumType(int type) { spectrumType_ = type; }

    // Reads the files in order; returns the number of collections made. A stop request or an instrument
    // that no longer answers ends the run after the file being read, which is kept as far as it was read.
    int Run(const std::vector<PRImportFile>& files);

private:
    enum class FileEnd { Done, Stop };
    FileEnd ReadFile(const PRImportFile& file, PRImportedCollection& out);
    void Say(const QString& text) const;
    bool Stopping() const;

    PRxxx& device_;
    PRImportHooks hooks_;
    std::shared_ptr<const Specimen> tile_;
    int spectrumType_ = 0;
};

} // namespace kv
