#pragma once
// Parsers of the PR-xxx spectroradiometer's replies. Each takes the text collected up to and including
// the prompt ">" and touches no port, so every layout case is tested on plain text.
//
// A reply's lines end with CR LF. Replies that carry a status hold it as the first comma field of
// line 2, "00000" standing for success.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

inline constexpr const char* kPRNoDataMessage = "The instrument is not returning any data.";

// The most spectral values a reply can carry: 380 to 780 nm at 1 nm.
inline constexpr std::int64_t kPRMaxPoints = 401;
// The accessory and aperture lists are indexed by code; the instrument's lists are short, and a count
// beyond this bound is taken as a garbled reply.
inline constexpr std::int64_t kPRMaxListCount = 256;

// True when the answer to the remote-mode handshake, trimmed, begins with "REMOTE MODE" (any case).
bool PRIsRemoteModeAnswer(std::string_view text);

// Comma field 2 of CR LF line 2: the serial number ("D110") and the instrument name ("D111").
std::string PRLine2Field2(std::string_view reply);

struct PRListCounts {
    std::int64_t accessories = 0;
    std::int64_t apertures = 0;
    bool valid = false; // both counts within 0 .. kPRMaxListCount
};
// "D112": accessory count = comma field 2, aperture count = comma field 3 of the whole reply.
PRListCounts ParsePRListCounts(std::string_view reply);

// "D116" and "D117": LF lines 1 to count of the reply cut at "00000,"; field 2 the code, field 3 the
// name. Codes outside 0 .. count-1 are left out: the names stay without one. A later line with the same
// code replaces the earlier name. A line whose code is no whole number (a reply shorter than its count
// among them) refuses the reply: nothing.
std::optional<std::vector<std::string>> ParsePRNamesByCode(std::string_view reply, std::int64_t count);

struct PRStoredFile {
    std::string name;
    std::string count; // the number of measurements as the instrument lists it
};
// "D411": the stored files, or nothing when the status line is not exactly "00000" or a file's count is no
// whole number of measurements. Blank lines (the line end before the prompt) give no file.
std::optional<std::vector<PRStoredFile>> ParsePRDirectory(std::string_view reply);

struct PRStoredMeasurement {
    std::string number;
    std::string date;
};
// The most measurements of one stored file the program reads; the rest of a longer file is left out.
inline constexpr std::int64_t kPRMaxFileMeasurements = 10000;
// "D412,": up to `count` (at most kPRMaxFileMeasurements) stored measurements of one file, or nothing when
// the line after the first LF is not "00000".
std::optional<std::vector<PRStoredMeasurement>> ParsePRFileListing(std::string_view reply, std::int64_t count);

// "SF": True when the reply cut at "00000" begins with "00000".
bool PRApertureAccepted(std::string_view reply);
// "D602": comma field 2 of the reply cut at "00000".
std::string ParsePRCurrentSetup(std::string_view reply);

// The header of a spectrum reply ("M5", "R5,").
struct PRSpectrumHeader {
    bool statusValid = false;     // line 2 begins with a whole number
    std::int64_t status = 0;      // that number; 0 is success, negative codes have texts
    bool accessoryValid = false;  // comma field 2 of line 2 is a whole number
    std::int64_t accessoryCode = 0;
    std::int64_t step = 0;        // nm: the second wavelength (line 4, field 1) - 380; 0 when it is no whole number
    double lastWavelength = 0.0;  // the wavelength of the last row; NaN when it is no whole number
};
PRSpectrumHeader ParsePRSpectrumHeader(std::string_view reply);

// Values per reading in the calibrations and the import: 400 / step + 1, truncated; 0 for a step below 1.
std::int64_t PRPointCount(std::int64_t step);
// Values per reading in the measurement readers: (last - 380) / step + 1, truncated, within 0 .. kPRMaxPoints.
std::int64_t PRPointCountToLast(double lastWavelength, std::int64_t step);

// The values of a spectrum reply: rows begin at the "380," that follows the first " 380," (at the start of
// the reply when there is none) and end at CR; each row's value is the number in its last 9 characters.
// Fills values[0 .. n-1] for n = min(count, values.size()) and returns how many rows in a row were read
// as numbers: fewer than asked means a short or garbled reply.
std::int64_t ParsePRSpectrumRows(std::string_view reply, std::int64_t count, std::span<double> values);

// A measurement as the measurement windows take it from an "M5" reply: the status must be 0, and the
// values run from 380 nm to the last row's wavelength. A reply with an error status gives the
// instrument's message; one without a usable spectrum, or with fewer rows than it announces, gives
// kPRNoDataMessage.
struct PRMeasurement {
    bool ok = false;
    std::string message;
    std::int64_t accessoryCode = 0;
    std::int64_t step = 0;
    std::vector<double> values; // value i at 380 + i x step nm
};
PRMeasurement ParsePRMeasurement(std::string_view reply);

// The instrument's error texts by status code, and the message a window shows ("Error: " and the text).
std::string_view PRErrorText(std::int64_t code);
std::string PRErrorMessage(std::int64_t code);

} // namespace kv
