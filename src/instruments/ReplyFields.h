#pragma once
// Field access shared by the serial reply parsers. Replies are ASCII; lines, fields and characters are
// counted from 1 and a piece beyond the last is empty text, so a parser states what it needs and tests
// that it got it.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace kv {

// The n-th piece of text split at sep (n from 1); empty beyond the last piece.
std::string_view Piece(std::string_view text, std::string_view sep, int n);
// Number of pieces of text split at sep (an empty text is one empty piece).
int PieceCount(std::string_view text, std::string_view sep);
// Every piece of text split at sep, in order.
std::vector<std::string_view> Pieces(std::string_view text, std::string_view sep);
// The text from the first occurrence of marker on; the whole text when the marker is absent.
std::string_view CutAt(std::string_view text, std::string_view marker);
// Text without blanks, TABs and line ends at either end.
std::string_view Trimmed(std::string_view text);
bool EqualsNoCase(std::string_view a, std::string_view b);
bool StartsWithNoCase(std::string_view text, std::string_view prefix);
// A field read as a number: the leading decimal number, 0 when there is none.
double FieldNumber(std::string_view field);
// A field that must hold a whole number, read on its digits (ParseWholeNumber): blanks around it and
// anything from the end of its line on (the prompt after a reply's last field) aside, it must be one
// number, without a fraction and within 64 bits ("12", "012", "+12", "12.0" read as 12). Nothing when
// it is not: the reply is garbled, never a truncated or a zero value.
std::optional<std::int64_t> FieldWholeNumber(std::string_view field);
// True when the field (blanks around it aside) is one number and nothing else.
bool FieldIsNumber(std::string_view field);

} // namespace kv
