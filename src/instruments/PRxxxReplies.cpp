/*
 * Turns the instrument's raw reply text into counts, names, file lists and spectra, without
 * touching the port or keeping any state. Replies are cut into lines and comma-separated fields,
 * and a status of "00000" or 0 marks an accepted request. Spectrum replies are read in two passes:
 * the header gives status, accessory, step and last wavelength, then the rows are read against the
 * point count derived from these. Unusable text is reported through an empty optional, a validity
 * flag or a short row count, and it is for the caller to turn that into a message.
 */
#include "instruments/PRxxxReplies.h"

#include "base/NumberParse.h"
#include "instruments/ReplyFields.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace kv {

// Only the beginning has to match, so the answer counts as soon as these words have arrived,
// whatever follows them.
bool PRIsRemoteModeAnswer(std::string_view text)
{
    return StartsWithNoCase(Trimmed(text), "REMOTE MODE");
}

// Lines and fields are counted from 1.
std::string PRLine2Field2(std::string_view reply)
{
    return std::string(Piece(Piece(reply, "\r\n", 2), ",", 2));
}

// Fields are counted by commas over the whole reply, not within one line. Both counts must be
// readable and within 0 to kPRMaxListCount; otherwise neither is stored and `valid` stays false.
PRListCounts ParsePRListCounts(std::string_view reply)
{
    PRListCounts counts;
    const auto accessories = FieldWholeNumber(Piece(reply, ",", 2));
    const auto apertures = FieldWholeNumber(Piece(reply, ",", 3));
    const auto listable = [](const std::optional<std::int64_t>& n) { return n && *n >= 0 && *n <= kPRMaxListCount; };
    counts.valid = listable(accessories) && listable(apertures);
    if (counts.valid) {
        counts.accessories = *accessories;
        counts.apertures = *apertures;
    }
    return counts;
}

// Places each name at its code, whatever order the lines come in: "00000,1,A" followed by a line
// with code 0 and name B gives B, A for a count of 2. A code outside 0 to count - 1 is skipped, a
// repeated code keeps the later name, and a code that is not listed leaves an empty name. A line
// without a readable code refuses the whole list.
std::optional<std::vector<std::string>> ParsePRNamesByCode(std::string_view reply, std::int64_t count)
{
    // The count becomes a vector size on the next line, where a negative number would turn into a
    // huge one.
    count = std::clamp<std::int64_t>(count, 0, kPRMaxListCount);
    std::vector<std::string> names(static_cast<std::size_t>(count));
    const std::string_view cut = CutAt(reply, "00000,");
    for (std::int64_t i = 1; i <= count; ++i) {
        const std::string_view line = Piece(cut, "\n", static_cast<int>(i));
        const std::optional<std::int64_t> code = FieldWholeNumber(Piece(line, ",", 2));
        if (!code)
            return std::nullopt;
        if (*code >= 0 && *code < count)
            names[static_cast<std::size_t>(*code)] = std::string(Trimmed(Piece(line, ",", 3)));
    }
    return names;
}

namespace {

// The text after the first comma, trimmed; the whole text, trimmed, when it holds no comma.
std::string_view AfterFirstComma(std::string_view text)
{
    const std::size_t comma = text.find(',');
    return Trimmed(comma == std::string_view::npos ? text : text.substr(comma + 1));
}

// The number of a row's value field, which must hold one number and nothing else. The instrument writes
// plain exponent notation, which the correctly rounded library conversion takes in one pass; any other
// spelling goes through the program's general reader.
bool RowValue(std::string_view field, double& value)
{
    field = Trimmed(field);
    if (field.empty())
        return false;
    const char first = field.front();
    // from_chars accepts no leading '+', so such a field is left to the general reader below.
    if ((first >= '0' && first <= '9') || first == '-' || first == '.') {
        const char* end = field.data() + field.size();
        const auto [stop, error] = std::from_chars(field.data(), end, value);
        // The whole field must be consumed. A partial match may already have written `value`, so
        // callers may use it only when the result is true.
        if (error == std::errc() && stop == end)
            return true;
    }
    if (!FieldIsNumber(field))
        return false;
    value = FieldNumber(field);
    // A value past the double's range ("9.99e+999") is the instrument's overflow, not a measurement.
    return std::isfinite(value);
}

} // namespace

std::optional<std::vector<PRStoredFile>> ParsePRDirectory(std::string_view reply)
{
    const std::string_view cut = CutAt(reply, "00000");
    // Splitting at the line feed leaves the carriage return on each line, which the trimming takes
    // off before the comparison.
    if (Trimmed(Piece(cut, "\n", 1)) != "00000")
        return std::nullopt;
    const std::size_t lf = cut.find('\n');
    std::string_view rest = lf == std::string_view::npos ? std::string_view{} : cut.substr(lf + 1);
    // Without this the prompt would be taken for one more file line, fail the number test and
    // refuse the directory.
    if (!rest.empty() && rest.back() == '>')
        rest.remove_suffix(1);
    std::vector<PRStoredFile> files;
    for (const std::string_view piece : Pieces(rest, "\n")) {
        if (Trimmed(piece).empty())
            continue;
        // The count is read again, as it stands, when the file is imported: the whole text must be the number.
        const std::string_view count = AfterFirstComma(piece);
        // One bad count refuses the whole directory. A line without a comma is tested whole, as
        // AfterFirstComma() then returns all of it.
        if (const WholeNumberRead n = ParseWholeNumber(count); !n.ok() || n.value < 0)
            return std::nullopt;
        files.push_back({std::string(Trimmed(Piece(piece, ",", 1))), std::string(count)});
    }
    return files;
}

// The status must stand alone on the second line; the first is not examined, and the rows start at
// the third. `count` is only an upper limit: with a count of 2, three rows give the first two,
// while a listing with fewer rows is returned as it is.
std::optional<std::vector<PRStoredMeasurement>> ParsePRFileListing(std::string_view reply, std::int64_t count)
{
    std::string_view text = reply;
    if (!text.empty() && text.back() == '>')
        text.remove_suffix(1);
    if (Trimmed(Piece(text, "\n", 2)) != "00000")
        return std::nullopt;
    count = std::clamp<std::int64_t>(count, 0, kPRMaxFileMeasurements);
    std::vector<PRStoredMeasurement> measurements;
    const auto lines = Pieces(text, "\n");
    for (std::size_t i = 2; i < lines.size() && static_cast<std::int64_t>(measurements.size()) < count; ++i) {
        if (Trimmed(lines[i]).empty())
            continue;
        // The number goes back to the instrument as it listed it, a leading blank included.
        std::string_view number = Piece(lines[i], ",", 1);
        // Only the end is stripped, so " 7\r" becomes " 7"; Trimmed() would take the leading blank
        // as well.
        while (!number.empty() && (number.back() == '\r' || number.back() == ' '))
            number.remove_suffix(1);
        measurements.push_back({std::string(number), std::string(AfterFirstComma(lines[i]))});
    }
    return measurements;
}

// The comparison settles whether the marker was found at all, wherever in the reply it stands.
bool PRApertureAccepted(std::string_view reply) { return CutAt(reply, "00000").substr(0, 5) == "00000"; }

std::string ParsePRCurrentSetup(std::string_view reply)
{
    return std::string(Piece(CutAt(reply, "00000"), ",", 2));
}

// Reads the fields without judging them. An unreadable status or accessory leaves 0 in its value,
// which for the status would look like success, so the validity flags must be tested first.
PRSpectrumHeader ParsePRSpectrumHeader(std::string_view reply)
{
    PRSpectrumHeader header;
    const std::string_view line2 = Piece(reply, "\r\n", 2);
    const std::optional<std::int64_t> status = FieldWholeNumber(Piece(line2, ",", 1));
    header.statusValid = status.has_value();
    header.status = status.value_or(0);
    const std::optional<std::int64_t> accessory = FieldWholeNumber(Piece(line2, ",", 2));
    header.accessoryValid = accessory.has_value();
    header.accessoryCode = accessory.value_or(0);

    // A second wavelength that is no whole number gives step 0, a step below 1: no spectrum.
    const std::optional<std::int64_t> second = FieldWholeNumber(Piece(Piece(reply, "\r\n", 4), ",", 1));
    // The fourth line holds the second row, so its distance from 380 is the step: 384 gives 4. The
    // clamp keeps the subtraction within range for absurd numbers.
    header.step = second ? std::clamp<std::int64_t>(*second, -1'000'000'000, 1'000'000'000) - 380 : 0;

    std::string_view body = reply;
    if (!body.empty() && body.back() == '>')
        body.remove_suffix(1);
    // Each row begins with a blank before its wavelength, so the text after the last blank is the
    // last row: " 780,1.234e-03" yields 780.
    const std::size_t blank = body.rfind(' ');
    const std::string_view last = blank == std::string_view::npos ? body : body.substr(blank + 1);
    const std::optional<std::int64_t> lastWavelength = FieldWholeNumber(Piece(last, ",", 1));
    // Not-a-number marks an unreadable last wavelength; PRPointCountToLast() turns it into 0
    // points.
    header.lastWavelength = lastWavelength ? static_cast<double>(*lastWavelength) : std::nan("");
    return header;
}

// Points from 380 up to 780 nm at most. A step of 3 gives 400 / 3 + 1 = 134.3, cut to 134, the
// last point being 779 nm.
std::int64_t PRPointCount(std::int64_t step)
{
    if (step < 1)
        return 0;
    return static_cast<std::int64_t>(std::trunc(400.0 / static_cast<double>(step) + 1.0));
}

std::int64_t PRPointCountToLast(double lastWavelength, std::int64_t step)
{
    if (step < 1 || !std::isfinite(lastWavelength))
        return 0;
    const double n = std::trunc((lastWavelength - 380.0) / static_cast<double>(step) + 1.0);
    // The clamp works on the double, before the conversion, because converting a number beyond the
    // integer's range is undefined. A last wavelength below 380 ends as 0 points, and kPRMaxPoints
    // bounds the memory a garbled reply can claim.
    return static_cast<std::int64_t>(std::clamp(n, 0.0, static_cast<double>(kPRMaxPoints)));
}

// Fills `values` from the front and returns how many rows were read; a result below `count` means
// a short or garbled spectrum. Reading stops at the first bad row, and entries beyond it keep what
// they held.
std::int64_t ParsePRSpectrumRows(std::string_view reply, std::int64_t count, std::span<double> values)
{
    const std::int64_t n = std::min<std::int64_t>(count, static_cast<std::int64_t>(values.size()));
    const std::size_t start = reply.find(" 380,");
    std::string_view rows = start == std::string_view::npos ? reply : reply.substr(start + 1);
    std::int64_t read = 0;
    while (read < n) {
        const std::size_t cr = rows.find('\r');
        if (cr == std::string_view::npos)
            break; // the last piece is the prompt, not a row
        std::string_view row = rows.substr(0, cr);
        rows.remove_prefix(cr + 1);
        // The value is the last nine characters: "380,1.234e-03" gives "1.234e-03". Counting from
        // the end also passes over the line feed that stays at the head of each later row, since
        // only the carriage return is removed.
        const std::string_view field = row.size() > 9 ? row.substr(row.size() - 9) : row;
        double value = 0.0;
        if (!RowValue(field, value))
            break;
        values[static_cast<std::size_t>(read)] = value;
        ++read;
    }
    return read;
}

// Accessory code and step are filled in even when the reply is refused, while `values` holds data
// only when `ok` is true. Unlike a calibration, the point count follows the last wavelength
// received and not a fixed 780 nm.
PRMeasurement ParsePRMeasurement(std::string_view reply)
{
    PRMeasurement measurement;
    const PRSpectrumHeader header = ParsePRSpectrumHeader(reply);
    measurement.accessoryCode = header.accessoryCode;
    measurement.step = header.step;
    if (!header.statusValid) {
        measurement.message = kPRNoDataMessage;
        return measurement;
    }
    if (header.status != 0) {
        measurement.message = PRErrorMessage(header.status);
        return measurement;
    }
    if (!header.accessoryValid) {
        measurement.message = kPRNoDataMessage;
        return measurement;
    }
    const std::int64_t n = PRPointCountToLast(header.lastWavelength, header.step);
    measurement.values.assign(static_cast<std::size_t>(n), 0.0);
    if (n < 1 || ParsePRSpectrumRows(reply, n, measurement.values) < n) {
        measurement.values.clear();
        measurement.message = kPRNoDataMessage;
        return measurement;
    }
    measurement.ok = true;
    return measurement;
}

// The views point to string literals and so stay valid for the whole run. An unlisted code gives
// empty text, which PRErrorMessage() turns into a bare "Error: ".
std::string_view PRErrorText(std::int64_t code)
{
    switch (code) {
    case -1: return "Light source not constant.";
    case -2: return "Light overload \u2013 signal too intense.";
    case -3: return "Cannot sync to light source.";
    case -4: return "adaptive mode error.";
    case -8: return "Weak light \u2013 insufficient signal.";
    case -9: return "Sync error.";
    case -10: return "Cannot auto sync to light source.";
    case -12: return "Adaptive mode time out. Light source not constant.";
    default: return {};
    }
}

std::string PRErrorMessage(std::int64_t code) { return "Error: " + std::string(PRErrorText(code)); }

} // namespace kv
