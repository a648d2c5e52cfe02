#pragma once
// The standard PDF fonts as the writer uses them: names and numbers of the 14 faces, their advance widths,
// and the conversion of Unicode text into the single-byte codes those fonts show.
#include <QString>

#include <cstdint>
#include <string>
#include <string_view>

namespace kv::pdf {

// Standard font numbers: 1 Courier ... 4 Courier-BoldOblique, 5 Helvetica ... 8 Helvetica-BoldOblique,
// 9 Times-Roman ... 12 Times-BoldItalic, 13 Symbol, 14 ZapfDingbats. The number n is the page resource /Fn.
inline constexpr int kHelvetica = 5;
inline constexpr int kSymbol = 13;
inline constexpr int kZapfDingbats = 14;

// Maps any font name a caller uses ("Arial", "Times New Roman", "Helvetica-Bold") with the bold and italic
// flags onto one of the 14 standard fonts. Returns its number and, through baseName, its PDF base font name.
int StandardFont(std::string_view name, bool bold, bool italic, std::string* baseName = nullptr);
const char* BaseFontName(int standardFont);
// Symbol and ZapfDingbats carry their own encoding; every other font is declared WinAnsiEncoding.
bool IsSymbolFont(std::string_view baseName);

// Advance width of code 0..255 in the standard font, as a fraction of the text size. Built once from the
// metrics of the URW base 35 faces (data/reference), rounded through a 2048-unit em.
double GlyphWidth(int standardFont, unsigned char code);
// The width of single-byte text in points.
double TextWidth(int standardFont, double size, std::string_view codes);

// Turns Unicode text into the single-byte codes of the font: WinAnsiEncoding for the text fonts (code
// points U+00A0..U+00FF as themselves, the WinAnsi characters of 128..159 as their codes, "&name;" entity
// names decoded, "&amp;" as "&"), the built-in codes for Symbol and ZapfDingbats (Greek letters,
// mathematical signs, dingbats). A character the font cannot show becomes "?".
std::string EncodeText(const QString& text, int standardFont);
// The character that a code shows in the font: the inverse of EncodeText for one code.
QString DecodeCode(unsigned char code, int standardFont);

} // namespace kv::pdf
