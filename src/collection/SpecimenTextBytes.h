#pragma once
// The specimens' clipboard text (model/SpecimenClipboard.h) as the bytes that Edit > Copy puts on the clipboard
// and a drag hands to another program: UTF-8, written over the cores straight into the byte array handed on,
// so that the text of a million specimens stands in memory once and never as UTF-16. They are the bytes that
// Qt's conversion of the whole text would give: a text field holding bytes that are no UTF-8 (a name read
// from an old collection file) has each of them replaced as Qt replaces it, and a byte-order mark at the very
// start of the text is dropped.
//
// Writing the text is long work at every size: it holds input off from its start to its end (what is given
// meanwhile is dropped). A text that takes long to write shows the progress dialog too, with the message
// given, its "%1" the number of specimens; one written in a fraction of a second shows none, so that a
// copy of a few rows never flashes a dialog.
#include "model/Specimen.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QWidget;

namespace kv {

// A specimen left out of a copied text: its name (or "#" and its place among the specimens given), and
// whether it holds no spectral value at all, rather than a value the text cannot carry.
struct CopyLeftOut {
    std::string name;
    bool noSpectralValue = false;
};

// A specimen whose record the reader would refuse (SpecimenClipboardCarries) is left out of the text, and added
// to leftOut when given.
QByteArray SpecimenTextBytes(const std::vector<std::shared_ptr<Specimen>>& specimens, char decimalChar,
                             const QString& message, QWidget* over = nullptr,
                             std::vector<CopyLeftOut>* leftOut = nullptr);

inline constexpr std::string_view kCopyLeftOut =
    "These specimens were left out of the copied text, because it cannot carry a value of theirs: ";
inline constexpr std::string_view kCopyLeftOutWithoutValues =
    "These specimens were left out of the copied text, because they hold no spectral value: ";
// When every specimen is left out, the copy puts an empty text on the clipboard, in place of what it held.
inline constexpr std::string_view kCopyNothing =
    "Nothing was copied, and the clipboard is left empty: it no longer holds what was copied before.";
inline constexpr std::string_view kCopyNothingCarried = "The copied text cannot carry a value of these specimens: ";
inline constexpr std::string_view kCopyNothingWithoutValues = "These specimens hold no spectral value: ";

// The message that names the specimens left out, each under its reason; nothingCopied when no specimen was left.
std::string CopyLeftOutMessage(const std::vector<CopyLeftOut>& leftOut, bool nothingCopied);

// How many fields (each value one, each record's fixed fields 33) a text must hold to show the dialog: about half
// a second's writing on the machine the program was timed on (15 cores, quiet), where Ctrl+C on 500,000
// specimens of 41 values (37,000,000 fields) had the text on the clipboard in 0.28 s and on 1,000,000 in
// 0.50 s. Tests lower it, to see the dialog with a handful of specimens; 0 restores it.
inline constexpr std::size_t kLongSpecimenTextFields = 70'000'000;
void SetLongSpecimenTextFields(std::size_t fields);

// Called each time a text begins to be written, on the thread that asked for it, before the first byte is
// written: tests give input there, while the copy runs, which the copy must drop.
void SetSpecimenTextStartObserver(std::function<void()> observer);

} // namespace kv
