#pragma once
// The line helpers of the CGATS family of text files (CGATS.17 and its X-Rite, ColorBurst and SOCS
// flavours, and MeasureTool text). Pure functions on one line of UTF-8 text.
#include <string>
#include <string_view>
#include <vector>

namespace kv {

// Turns a line whose fields are separated by any mix of blanks and TABs into fields each closed by one
// TAB. Text between quote characters keeps its quotes and its blanks and stays one field (a TAB still
// separates there); blanks and TABs before the first field, control characters, DEL and U+00FF are
// dropped. Characters above U+00FF are plain text. A line with no field gives the empty text.
std::string ConvertLine(std::string_view line);

// The value written between quote characters on a line: a doubled quote inside stands for one quote,
// text before the first and after the last quote is ignored. Empty when the line holds fewer than two
// quotes or the value is empty.
std::string GetQuotedString(std::string_view line);

// The TAB-separated fields of a text, as views into it. A TAB that ends the text closes the last field
// and opens no empty one, so a converted line gives exactly its fields; the empty text gives none.
void SplitTabFields(std::string_view text, std::vector<std::string_view>& fields);

// Field p of a field list, counted from 1; position 0 and positions past the last give the empty text.
inline std::string_view FieldAt(const std::vector<std::string_view>& fields, std::size_t p)
{
    return p >= 1 && p <= fields.size() ? fields[p - 1] : std::string_view{};
}

} // namespace kv
