#pragma once
// The line helpers of the CGATS family of text files (CGATS.17 and its X-Rite, ColorBurst and SOCS
// flavours, and MeasureTool text). Pure functions on one line of UTF-8 text.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

// Turns a line whose fields are separated by any mix of blanks and TABs into fields each closed by one
// TAB. Text between quote characters keeps its quotes and its blanks and stays one field (a TAB still
// separates there); a quote left open holds the rest of the line, its blanks included, and the line's end
// closes that field as any other, so that lines joined give the fields of each in turn. Blanks and TABs
// before the first field, control characters, DEL and U+00FF are dropped. Characters above U+00FF are plain
// text. A line with no field gives the empty text.
std::string ConvertLine(std::string_view line);

// ConvertLine(line) appended to out, which keeps its capacity from line to line.
void AppendConvertedLine(std::string_view line, std::string& out);

// What ConvertLine would make of a line, found without making it: the number of its fields, and its first
// field when that is no longer than firstCapacity bytes (firstLength always gives the full length).
struct ConvertedLineShape {
    static constexpr std::size_t firstCapacity = 16;
    std::size_t fields = 0;
    std::size_t firstLength = 0;
    char first[firstCapacity] = {};
    // The first field, or the empty text when it is longer than firstCapacity.
    std::string_view firstField() const
    {
        return firstLength <= firstCapacity ? std::string_view(first, firstLength) : std::string_view{};
    }
};
ConvertedLineShape ShapeOfConvertedLine(std::string_view line);

// The fields of a line as the CGATS readers read it, decoded as DecodeTextBytes decodes it and then converted
// (SplitTabFields of ConvertLine), looked at in one pass over the line as it stands, with nothing of it kept
// but the first bytes of the field being read: however long the line and however many its fields, the look
// costs no memory. Each field in turn is handed to look with its first bytes (head, up to FieldHeadCapacity of
// them) and its length in bytes; look returns false to end the look there. A character above U+007F stands as
// one or more bytes above 127, its own in the line, so head equals an ASCII text, or begins with one, exactly
// when the field does, and a field of ASCII text has the length it has in ConvertLine's text.
inline constexpr std::size_t FieldHeadCapacity = 32;
using FieldHeadLook = std::function<bool(std::string_view head, std::size_t length)>;
void LookAtFieldHeads(std::string_view line, const FieldHeadLook& look);

// The line that starts a text and ends at its first CR or LF (or the text's end), measured in one pass:
// where it ends, whether it is ASCII, and, when it is, ShapeOfConvertedLine of it. A line with a byte above
// 127 gets no shape here: its text is decoded before it is shaped.
struct AsciiLineShape {
    std::size_t length = 0; // bytes before the line end
    bool ascii = true;
    ConvertedLineShape shape; // when ascii
};
AsciiLineShape ShapeOfAsciiLine(std::string_view text);

// The value written between quote characters on a line: a doubled quote inside stands for one quote,
// text before the first and after the last quote is ignored. Empty when the line holds fewer than two
// quotes or the value is empty.
std::string GetQuotedString(std::string_view line);

// A name field's text: for a field that begins with a quote, the value between its quotes (which are no part
// of the name); any other field as it stands, a quote inside it kept (an inch mark: Tile 12", 5" tile).
std::string NameField(std::string_view field);

// The TAB-separated fields of a text, as views into it. A TAB that ends the text closes the last field
// and opens no empty one, so a converted line gives exactly its fields; the empty text gives none.
void SplitTabFields(std::string_view text, std::vector<std::string_view>& fields);

// The fields of a line, as SplitTabFields gives them from ConvertLine(line), appended to fields as views
// into the line itself, without converting it. The line ends at its first CR or LF, if any. False when
// the converted text of a field is no piece of the line as it stands: the line holds a byte above 127, a
// control character or DEL, or a TAB right after a blank between quotes (the conversion drops it); fields
// may then hold some of its fields, and the line is converted instead.
bool AppendFieldsInPlace(std::string_view line, std::vector<std::string_view>& fields);

// Field p of a field list, counted from 1; position 0 and positions past the last give the empty text.
inline std::string_view FieldAt(const std::vector<std::string_view>& fields, std::size_t p)
{
    return p >= 1 && p <= fields.size() ? fields[p - 1] : std::string_view{};
}

// A number of a data field, as ParseNumber(text, ',') reads it, to the last bit: "." and "," both separate
// the decimals. Plain decimals, the bulk of any file, are read without the general parser's detours.
double CgatsNumber(std::string_view text);

// CgatsNumber of a field that must hold a number: nothing when the field is empty, holds anything besides
// one number, or gives a value beyond what a collection file's Single holds (infinity, and any number
// larger in size than the largest Single). A file's field never becomes 0 by being unreadable.
std::optional<double> CgatsStrictNumber(std::string_view text);

// A field that must hold a whole number, as ParseWholeNumber(text, ',') reads it: exact within 64 bits;
// nothing when the field holds no number, a number beyond 64 bits, or a fraction however small. A whole
// number written with decimals or a power of ten (400.0, 400,0, 4.0E+02) is read.
std::optional<std::int64_t> CgatsStrictInteger(std::string_view text);

} // namespace kv
