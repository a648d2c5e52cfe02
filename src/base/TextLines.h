#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

// Reads a text file's bytes line by line. A line is returned without its end; CR LF, LF and CR each
// end a line, and a final line end does not start a further, empty line. A UTF-8 byte-order mark at
// the start is skipped. Each line is decoded on its own: a line that is valid UTF-8 is returned as it
// stands, any other line is taken as Windows-1252 and converted to UTF-8. Deciding per line keeps a
// UTF-8 file with one damaged line readable everywhere else.
class TextLineReader {
public:
    // Views the caller's bytes, which must outlive the reader.
    explicit TextLineReader(std::string_view bytes);
    // Takes the bytes over.
    explicit TextLineReader(std::string&& bytes);

    TextLineReader(const TextLineReader&) = delete;
    TextLineReader& operator=(const TextLineReader&) = delete;

    // Next line into line; false (line emptied) when no line is left.
    bool readLine(std::string& line);
    // Next line's bytes as they stand in the file, not decoded; false when no line is left.
    bool readRawLine(std::string_view& line);
    bool atEnd() const { return pos_ >= view_.size(); }
    // Lines returned so far (the 1-based number of the last line read).
    std::size_t lineNumber() const { return lineNumber_; }
    // Where the next line begins, counted in the bytes given.
    std::size_t position() const { return pos_; }
    // Goes on from the line that begins at position, as though the lines lines before it, which another
    // reader went through, had been read here.
    void skipTo(std::size_t position, std::size_t lines);

private:
    void skipByteOrderMark();

    std::string owned_;
    std::string_view view_;
    std::size_t pos_ = 0;
    std::size_t lineNumber_ = 0;
    // No LF in [lfFrom_, lfAt_); lfAt_ holds one or is the end. Nothing is known before the first search.
    std::size_t lfFrom_ = static_cast<std::size_t>(-1), lfAt_ = 0;
};

// Cuts bytes into at most runs pieces of whole lines (as TextLineReader ends them) of about equal size, so that
// the pieces read one after another give the lines of the whole: the end of each piece in order, the last at
// bytes.size(); none for no bytes. No piece after the first begins with a UTF-8 byte-order mark, which a
// reader of that piece alone would skip.
std::vector<std::size_t> LineRunEnds(std::string_view bytes, std::size_t runs);

// Builds a UTF-8 text with CR LF line ends and fields separated by a separator (TAB by default).
// A field's TAB, CR and LF characters are replaced by spaces so a record never splits.
class TextLineWriter {
public:
    explicit TextLineWriter(char separator = '\t') : separator_(separator) {}

    // One field; the separator goes before every field but the first of a line.
    TextLineWriter& addField(std::string_view field);
    // Text appended as it stands to the current line (after the same TAB/CR/LF replacement), with no
    // separator: for lines that carry their own layout, such as a trailing separator.
    TextLineWriter& addRaw(std::string_view text);
    // Ends the current line with CR LF.
    TextLineWriter& endLine();
    // A whole line: addRaw(line) then endLine().
    TextLineWriter& writeLine(std::string_view line);

    const std::string& text() const { return text_; }
    std::string take();

private:
    std::string text_;
    char separator_;
    bool lineHasField_ = false;
};

// TAB, CR and LF replaced by a space each.
std::string FieldText(std::string_view field);

bool IsValidUtf8(std::string_view bytes);
std::string Windows1252ToUtf8(std::string_view bytes);
// bytes as they stand when valid UTF-8, else converted from Windows-1252.
std::string DecodeTextBytes(std::string_view bytes);

// Removes leading and trailing blanks, TABs and line-end characters (CR, LF).
std::string_view TrimBlanks(std::string_view text);

// ASCII case-insensitive comparisons for keys and names; other bytes compare exactly.
bool EqualsIgnoreCase(std::string_view a, std::string_view b);
bool StartsWithIgnoreCase(std::string_view text, std::string_view prefix);
bool EndsWithIgnoreCase(std::string_view text, std::string_view suffix);
bool ContainsIgnoreCase(std::string_view text, std::string_view needle);
// Position of needle in text at or after from, or std::string_view::npos. An empty needle is found at
// from when from <= text.size().
std::size_t FindIgnoreCase(std::string_view text, std::string_view needle, std::size_t from = 0);
// Whether a line other than the text's last holds the mark, letter case ignored: the look stops at the first
// line that holds it. The lines are TextLineReader's (its line ends, its byte-order mark). The mark is ASCII,
// so the lines are looked at as their bytes stand: a line of Windows-1252 holds it exactly where its
// conversion would (the conversion makes bytes above 127 only of bytes above 127), and a reader that decodes
// its lines gets the same answer.
bool HoldsMarkBeforeLastLine(std::string_view bytes, std::string_view mark);
std::string ToUpperAscii(std::string_view text);
std::string ToLowerAscii(std::string_view text);

}  // namespace kv
