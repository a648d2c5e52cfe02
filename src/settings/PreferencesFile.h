#pragma once
// The preferences file: one setting a line, key, TAB, value, in UTF-8 with CR LF line ends, in the
// user's preferences folder. Texts and words stand in double quotes, numbers and colours bare. Every key
// is one row of PreferenceRows(); the writer, the reader and the tests all walk that one table.
#include "base/Colour32.h"

#include <QString>

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace kv {

class App;

// How a row's value stands in the file.
enum class PrefForm : std::uint8_t {
    QuotedText,       // "text"; a double quote inside is written twice
    BoolWord,         // "TRUE" / "FALSE"
    Number,           // a double through the row's mask
    Integer,          // an integer through the row's mask, read back truncated toward zero
    PlainInteger,     // an integer as plain decimal digits
    Colour,           // red, green, blue as three fields, each through "###"
    CodeWord,         // a code written as one of the row's words
    IlluminantName,   // an illuminant index written as its name
    AxisLabel,        // a 2-D graph axis code written as its label
    LogScaleMin,      // a number; 0 or below reads as that power of ten
    ZoneValue,        // a number into one element of the difference chart's zone limits
    WorkingSpace,     // "name" of the RGB working space; reading derives its model
    MonitorName,      // "name" of the monitor space; reading sets its companding curve
    MonitorGamma,     // the monitor gamma; reading sets the inverse too
    MonitorPrimaries, // eight chromaticities; reading derives the monitor white and model
    RefId,            // the white reference's first identifier
    RefStart,         // first, last wavelength and step of the white reference, nm
    RefEnd,
    RefInc,
    RefCount,         // number of sampled values of the white reference
    RefData,          // the sampled values, each followed by a TAB
    LogoFile,         // native path of the report logo picture; reading loads the picture
};

// The words of a code that the file writes as a word.
struct CodeWords {
    std::array<std::string_view, 3> words; // by code, from 0
    int count;
    int readFallback;           // the code a word that matches none reads as
    bool writeOtherAsLastWord;  // a code outside the words writes the last word (else no line)
};

// A pointer to the App property behind a row; monostate for rows that work on several properties.
using PrefProperty = std::variant<std::monostate, bool App::*, std::int64_t App::*, double App::*,
                                  std::string App::*, Colour32 App::*>;

// The value a setting holds after start-up when no preferences file exists.
using PrefValue = std::variant<std::monostate, bool, std::int64_t, double, std::string_view, Colour32>;

struct PreferenceRow {
    std::string_view key;
    std::string_view legacyKey; // an older name, accepted when reading, never written
    PrefForm form;
    PrefProperty property;
    std::string_view mask;      // format mask of the numbers the row writes
    PrefValue startValue;
    bool App::* mirror = nullptr;          // a second flag that reading sets with the first
    const CodeWords* words = nullptr;      // for CodeWord
    int element = 0;                       // for ZoneValue
};

// Every key, in the order the writer writes them.
std::span<const PreferenceRow> PreferenceRows();

// The row whose key or older key equals key, ignoring letter case; nullptr for none.
const PreferenceRow* FindPreferenceRow(std::string_view key);

// The labels under which the 2-D graph's axis codes 0 to 48 are stored.
std::span<const std::string_view> Graph2DAxisFileLabels();

namespace PreferencesFile {
inline constexpr std::string_view kFileName = "Kelvandrite 5 Preferences";
// Files larger than this are not preferences files; they are left unread.
inline constexpr std::int64_t kMaxFileBytes = 4 * 1024 * 1024;

// The user's preferences folder, and the file in it; empty when the platform gives no folder.
QString DefaultFolder();
QString DefaultPath();
} // namespace PreferencesFile

enum class PreferencesReadStatus {
    Read,       // the file was read; each line that could be understood was applied
    NoFile,     // there is no file: every setting keeps its value
    Unreadable, // the file could not be opened or read, or is far too large: nothing was applied
};

// The whole file text for the current settings, numbers written with app.DecimalChar.
std::string PreferencesText(const App& app);

// Applies each line of a file's bytes to the settings it names. A line with a key that no row knows, or
// a value that cannot stand for its setting, changes nothing.
void ApplyPreferencesText(App& app, std::string_view bytes);

// Reads the file at path into app. Never throws; start-up goes on whatever the result.
PreferencesReadStatus ReadPreferences(App& app, const QString& path);

// Writes the file at path through a temporary file that replaces the old one only once it is complete, so
// a failed write leaves the old settings in place. False on failure, with a message for the user that names
// the file and the file system's reason.
bool WritePreferences(const App& app, const QString& path, std::string* errorMessage = nullptr);

} // namespace kv
