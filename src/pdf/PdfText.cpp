/*
 * Maps font names onto the 14 standard faces, converts Unicode text to the single-byte codes of a
 * face and back, and measures such codes. StandardFont gives the number that encoding and
 * measuring take; EncodeText then yields the codes that TextWidth sums through GlyphWidth, so a
 * text must be encoded for the font it is measured in. The character maps and the width table are
 * local statics, built on first use and constant afterwards. An unknown font name falls back to
 * Helvetica instead of failing, and a character without a code becomes a question mark.
 */
#include "pdf/PdfText.h"

#include "ReferenceData.h"

#include <QChar>

#include <array>
#include <cmath>
#include <cstring>
#include <unordered_map>

namespace kv::pdf {

namespace {

// Indexed by font number minus one. Each of the first three families runs regular, bold, italic,
// bold italic; StandardFont computes its number from that order, and the columns of the width
// table have to follow it too.
const char* const kBaseNames[14] = {
    "Courier",   "Courier-Bold",   "Courier-Oblique",   "Courier-BoldOblique",
    "Helvetica", "Helvetica-Bold", "Helvetica-Oblique", "Helvetica-BoldOblique",
    "Times-Roman", "Times-Bold",   "Times-Italic",      "Times-BoldItalic",
    "Symbol",    "ZapfDingbats"};

// Folds ASCII letters only and ignores the locale, so bytes of 128 and above pass unchanged.
std::string Upper(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

bool ContainsNoCase(std::string_view hay, std::string_view needle)
{
    return Upper(hay).find(Upper(needle)) != std::string::npos;
}

// One WinAnsi code with the entity name a caller may write for it and the Unicode character it shows.
struct WinAnsiChar {
    // Serves as the byte written by EncodeText and as an index into toChar, so it must stay within
    // 0..255.
    int code;
    const char* entity;
    char32_t codePoint; // 0 for the four ASCII characters that have an entity name only
};

// EncodeText scans this table from the top for an ampersand that does not begin "&amp;". Every
// name starts with "&" and ends with ";", so none is the beginning of another and the order of the
// rows does not decide a match.
const WinAnsiChar kWinAnsi[] = {
{34, "&quot;", 0x0000},
{39, "&pos;", 0x0000},
{62, "&gt;", 0x0000},
{60, "&lt;", 0x0000},
{128, "&euro;", 0x20AC},
{130, "&sbquo;", 0x201A},
{131, "&fnof;", 0x0192},
{132, "&bdquo;", 0x201E},
{133, "&hellip;", 0x2026},
{134, "&dagger;", 0x2020},
{135, "&Dagger;", 0x2021},
{136, "&circ;", 0x02C6},
{137, "&permil;", 0x2030},
{138, "&Scaron;", 0x0160},
{139, "&lsaquo;", 0x2039},
{140, "&OElig;", 0x0152},
{142, "&#8E;", 0x017D},
{145, "&lsquo;", 0x2018},
{146, "&rsquo;", 0x2019},
{147, "&ldquo;", 0x201C},
{148, "&rdquo;", 0x201D},
{149, "&bull;", 0x2022},
{150, "&ndash;", 0x2013},
{151, "&mdash;", 0x2014},
{152, "&tilde;", 0x02DC},
{153, "&trade;", 0x2122},
{154, "&scaron;", 0x0161},
{155, "&rsaquo;", 0x203A},
{156, "&oelig;", 0x0153},
{158, "&#9E;", 0x017E},
{159, "&Yuml;", 0x0178},
{160, "&nbsp;", 0x00A0},
{161, "&iexcl;", 0x00A1},
{162, "&cent;", 0x00A2},
{163, "&pound;", 0x00A3},
{164, "&curren;", 0x00A4},
{165, "&yen;", 0x00A5},
{166, "&brvbar;", 0x00A6},
{167, "&sect;", 0x00A7},
{168, "&uml;", 0x00A8},
{169, "&copy;", 0x00A9},
{170, "&ordf;", 0x00AA},
{171, "&laquo;", 0x00AB},
{172, "&not;", 0x00AC},
{173, "&shy;", 0x00AD},
{174, "&reg;", 0x00AE},
{175, "&macr;", 0x00AF},
{176, "&deg;", 0x00B0},
{177, "&plusmn;", 0x00B1},
{178, "&sup2;", 0x00B2},
{179, "&sup3;", 0x00B3},
{180, "&acute;", 0x00B4},
{181, "&micro;", 0x00B5},
{182, "&para;", 0x00B6},
{183, "&middot;", 0x00B7},
{184, "&cedil;", 0x00B8},
{185, "&sup1;", 0x00B9},
{186, "&ordm;", 0x00BA},
{187, "&raquo;", 0x00BB},
{188, "&frac14;", 0x00BC},
{189, "&frac12;", 0x00BD},
{190, "&frac34;", 0x00BE},
{191, "&iquest;", 0x00BF},
{192, "&Agrave;", 0x00C0},
{193, "&Aacute;", 0x00C1},
{194, "&Acirc;", 0x00C2},
{195, "&Atilde;", 0x00C3},
{196, "&Auml;", 0x00C4},
{197, "&Aring;", 0x00C5},
{198, "&AElig;", 0x00C6},
{199, "&Ccedil;", 0x00C7},
{200, "&Egrave;", 0x00C8},
{201, "&Eacute;", 0x00C9},
{202, "&Ecirc;", 0x00CA},
{203, "&Euml;", 0x00CB},
{204, "&Igrave;", 0x00CC},
{205, "&Iacute;", 0x00CD},
{206, "&Icirc;", 0x00CE},
{207, "&Iuml;", 0x00CF},
{208, "&ETH;", 0x00D0},
{209, "&Ntilde;", 0x00D1},
{210, "&Ograve;", 0x00D2},
{211, "&Oacute;", 0x00D3},
{212, "&Ocirc;", 0x00D4},
{213, "&Otilde;", 0x00D5},
{214, "&Ouml;", 0x00D6},
{215, "&times;", 0x00D7},
{216, "&Oslash;", 0x00D8},
{217, "&Ugrave;", 0x00D9},
{218, "&Uacute;", 0x00DA},
{219, "&Ucirc;", 0x00DB},
{220, "&Uuml;", 0x00DC},
{221, "&Yacute;", 0x00DD},
{222, "&THORN;", 0x00DE},
{223, "&szlig;", 0x00DF},
{224, "&agrave;", 0x00E0},
{225, "&aacute;", 0x00E1},
{226, "&acirc;", 0x00E2},
{227, "&atilde;", 0x00E3},
{228, "&auml;", 0x00E4},
{229, "&aring;", 0x00E5},
{230, "&aelig;", 0x00E6},
{231, "&ccedil;", 0x00E7},
{232, "&egrave;", 0x00E8},
{233, "&eacute;", 0x00E9},
{234, "&ecirc;", 0x00EA},
{235, "&euml;", 0x00EB},
{236, "&igrave;", 0x00EC},
{237, "&iacute;", 0x00ED},
{238, "&icirc;", 0x00EE},
{239, "&iuml;", 0x00EF},
{240, "&eth;", 0x00F0},
{241, "&ntilde;", 0x00F1},
{242, "&ograve;", 0x00F2},
{243, "&oacute;", 0x00F3},
{244, "&ocirc;", 0x00F4},
{245, "&#F5;", 0x00F5},
{246, "&ouml;", 0x00F6},
{247, "&divide;", 0x00F7},
{248, "&oslash;", 0x00F8},
{249, "&ugrave;", 0x00F9},
{250, "&uacute;", 0x00FA},
{251, "&ucirc;", 0x00FB},
{252, "&uuml;", 0x00FC},
{253, "&yacute;", 0x00FD},
{254, "&thorn;", 0x00FE},
{255, "&yuml;", 0x00FF}};

// The code each Unicode character has in WinAnsiEncoding, and each code's character back.
struct WinAnsiMaps {
    // Holds only characters from the table. ASCII is absent, since EncodeText deals with it before
    // it looks here.
    std::unordered_map<char32_t, unsigned char> toCode;
    std::array<char32_t, 256> toChar{};
    WinAnsiMaps()
    {
        for (int c = 0; c < 128; ++c) toChar[c] = static_cast<char32_t>(c);
        for (int c = 128; c < 256; ++c) toChar[c] = U' '; // codes without a character show nothing
        for (const WinAnsiChar& w : kWinAnsi) {
            // The ASCII loop has already set the characters of these rows; storing their 0 would
            // wipe them out.
            if (w.codePoint == 0) continue;
            toCode[w.codePoint] = static_cast<unsigned char>(w.code);
            toChar[w.code] = w.codePoint;
        }
    }
};

// Built on the first call. C++ lets one thread build a local static while others wait for it, and
// nothing writes to it later.
const WinAnsiMaps& WinAnsi()
{
    static const WinAnsiMaps maps;
    return maps;
}

// The Unicode characters that Symbol and ZapfDingbats show at each code of their built-in encodings.
struct SymbolMaps {
    // A space marks a code that shows nothing, and the lookups back from the character leave such
    // codes out.
    std::array<char32_t, 256> symbol{};
    std::array<char32_t, 256> dingbats{};
    std::unordered_map<char32_t, unsigned char> symbolCode;
    std::unordered_map<char32_t, unsigned char> dingbatsCode;

    SymbolMaps()
    {
        symbol.fill(U' ');
        dingbats.fill(U' ');
        // The dingbats run parallel to their Unicode block at a constant distance: 33 + 0x26E0 is
        // U+2701. The signs in dingOwn lie elsewhere in Unicode and have to be written after these
        // ranges, which would otherwise overwrite them.
        for (int c = 33; c <= 126; ++c) dingbats[c] = 0x26E0 + c;
        const std::pair<int, char32_t> dingOwn[] = {{37, 0x260E}, {42, 0x261B}, {43, 0x261E}, {72, 0x2605},
            {108, 0x25CF}, {110, 0x25A0}, {115, 0x25B2}, {116, 0x25BC}, {117, 0x25C6}, {119, 0x25D7},
            {168, 0x2663}, {169, 0x2666}, {170, 0x2665}, {171, 0x2660}, {213, 0x2192}, {214, 0x2194},
            {215, 0x2195}};
        // The upper half has a distance of its own: 161 + 0x26C0 is U+2761. Code 240 has no sign
        // and keeps its space.
        for (int c = 161; c <= 254; ++c)
            if (c != 240) dingbats[c] = 0x26C0 + c;
        // The circled numbers 1 to 10 stand outside that run, so 172 becomes U+2460 and 181
        // becomes U+2469.
        for (int c = 172; c <= 181; ++c) dingbats[c] = 0x2460 + (c - 172);
        for (auto [c, u] : dingOwn) dingbats[c] = u;

        // Codes at which Symbol shows the ASCII or Latin-1 character of the same value.
        for (int c : {33, 35, 37, 38, 40, 41, 43, 44, 91, 93, 95, 123, 124, 125, 176, 177})
            symbol[c] = static_cast<char32_t>(c);
        for (int c = 46; c <= 63; ++c) symbol[c] = static_cast<char32_t>(c);
        const std::pair<int, char32_t> symOwn[] = {{34, 0x2200}, {36, 0x2203}, {39, 0x220D}, {42, 0x2217},
            {45, 0x2212}, {64, 0x2245}, {92, 0x2234}, {94, 0x22A5}, {96, 0xF8E5}, {126, 0x223C}};
        for (auto [c, u] : symOwn) symbol[c] = u;
        // Ordered by the Latin letters A to Z, not by the Greek alphabet: the third entry, at the
        // code of C, is Chi.
        const char32_t upper[] = {0x0391, 0x0392, 0x03A7, 0x0394, 0x0395, 0x03A6, 0x0393, 0x0397, 0x0399,
            0x03D1, 0x039A, 0x039B, 0x039C, 0x039D, 0x039F, 0x03A0, 0x0398, 0x03A1, 0x03A3, 0x03A4, 0x03A5,
            0x03C2, 0x03A9, 0x039E, 0x03A8, 0x0396};
        const char32_t lower[] = {0x03B1, 0x03B2, 0x03C7, 0x03B4, 0x03B5, 0x03C6, 0x03B3, 0x03B7, 0x03B9,
            0x03D5, 0x03BA, 0x03BB, 0x03BC, 0x03BD, 0x03BF, 0x03C0, 0x03B8, 0x03C1, 0x03C3, 0x03C4, 0x03C5,
            0x03D6, 0x03C9, 0x03BE, 0x03C8, 0x03B6};
        for (int i = 0; i < 26; ++i) {
            symbol[65 + i] = upper[i];
            symbol[97 + i] = lower[i];
        }
        const char32_t high[] = {
            // 160..175
            0x20AC, 0x03D2, 0x2032, 0x2264, 0x2044, 0x221E, 0x0192, 0x2663, 0x2666, 0x2665, 0x2660, 0x2194,
            0x2190, 0x2191, 0x2192, 0x2193,
            // 176, 177 are ° and ±
            0x00B0, 0x00B1,
            // 178..191
            0x2033, 0x2265, 0x00D7, 0x221D, 0x2202, 0x2022, 0x00F7, 0x2260, 0x2261, 0x2248, 0x2026, 0x23D0,
            0x23AF, 0x21B5,
            // 192..207
            0x2135, 0x2111, 0x211C, 0x2118, 0x2297, 0x2295, 0x2205, 0x2229, 0x222A, 0x2283, 0x2287, 0x2284,
            0x2282, 0x2286, 0x2208, 0x2209,
            // 208..223
            0x2220, 0x2207, 0x00AE, 0x00A9, 0x2122, 0x220F, 0x221A, 0x22C5, 0x00AC, 0x2227, 0x2228, 0x21D4,
            0x21D0, 0x21D1, 0x21D2, 0x21D3,
            // 224..239
            0x25CA, 0x3008, 0x00AE, 0x00A9, 0x2122, 0x2211, 0x239B, 0x239C, 0x239D, 0x23A1, 0x23A2, 0x23A3,
            0x23A7, 0x23A8, 0x23A9, 0x23AA,
            // 240..254
            0xF8FF, 0x3009, 0x222B, 0x2320, 0x23AE, 0x2321, 0x239E, 0x239F, 0x23A0, 0x23A4, 0x23A5, 0x23A6,
            0x23AB, 0x23AC, 0x23AD};
        // Fills 160 to 254, so the list must hold exactly 95 entries in code order; one missing or
        // extra entry would shift every sign after it.
        for (int i = 0; i < 95; ++i) symbol[160 + i] = high[i];
        // Lookups back from the character; the first code wins where two codes show the same sign, and
        // the serif forms of the signs (U+2211 at 229 rather than 210..212) come first in code order.
        for (int c = 255; c >= 33; --c) {
            // Counting down lets a lower code overwrite a higher one: U+00AE stands at 210 and
            // 226, and 210 remains.
            if (symbol[c] != U' ') symbolCode[symbol[c]] = static_cast<unsigned char>(c);
            if (dingbats[c] != U' ') dingbatsCode[dingbats[c]] = static_cast<unsigned char>(c);
        }
        // Greek small mu is the sign a colour scientist types for micro.
        symbolCode[0x00B5] = 109;
    }
};

const SymbolMaps& Symbols()
{
    static const SymbolMaps maps;
    return maps;
}

// Rounds a published width (thousandths of the em) through a 2048-unit em to two decimals, halves up, as
// the widths of the standard fonts are held: 278 becomes 277.83, 556 becomes 556.15.
double Through2048(double afmWidth)
{
    // For 278 the product is 569.34, so the glyph is 569 units wide, and 569 / 2.048 leads back to
    // 277.83.
    const double units = std::round(afmWidth * 2.048);
    // The tiny addend keeps a value that ends in a half from rounding down when its binary form
    // falls just short of it.
    return std::floor(units / 2.048 * 100.0 + 0.5 + 1e-9) / 100.0;
}

// Advance widths as fractions of the text size, by font number minus one and code. Entries start
// at zero and codes below 32 are skipped, so control codes have no width. The loop that clears 127
// starts after the four Courier faces, whose entry stays as loaded.
struct WidthTable {
    double w[14][256] = {};
    WidthTable()
    {
        const refdata::CsvTable& t = refdata::pdf_standard_font_widths;
        for (int r = 0; r < t.rows; ++r) {
            // Column 0 holds the code, columns 1 to 14 the faces in the order of kBaseNames.
            const int code = static_cast<int>(t.at(r, 0));
            if (code < 32 || code > 255) continue;
            for (int f = 0; f < 14; ++f) {
                double afm = t.at(r, f + 1);
                // Only the twelve text faces borrow the space's width; in Symbol and ZapfDingbats
                // an empty code keeps zero. The space is read from row 0, so the table has to
                // begin with code 32.
                const bool textFace = f < 12;
                // Codes a text face has no glyph for (129, 141, 143, 144, 157) and the no-break space
                // advance like the face's space.
                if (textFace && (afm == 0 || code == 160)) afm = t.at(0, f + 1);
                w[f][code] = Through2048(afm) / 1000.0;
            }
        }
        // No face shows a glyph at 127. Every other code keeps the width of the glyph a reader draws there
        // (the euro, degree, micro and plus-minus signs too), so that text measured here ends where it ends
        // on the page.
        for (int f = 4; f < 14; ++f) w[f][127] = 0.0;
    }
};

const WidthTable& Widths()
{
    static const WidthTable table;
    return table;
}

} // namespace

// A style inside the name can only switch bold or italic on: "Helvetica-Bold" with both flags
// false gives 6. A name that matches no family, such as "Arial", keeps the Helvetica default.
int StandardFont(std::string_view name, bool bold, bool italic, std::string* baseName)
{
    std::string n(name);
    std::size_t p = n.find('-');
    // A dot separates the style only where the name has no hyphen.
    if (p == std::string::npos) p = n.find('.');
    if (p != std::string::npos) {
        const std::string style = n.substr(p + 1);
        n.resize(p);
        if (ContainsNoCase(style, "Bold")) bold = true;
        if (ContainsNoCase(style, "italic") || ContainsNoCase(style, "oblique")) italic = true;
    }
    std::string compact;
    // Without spaces "Times New Roman" and "TimesNewRoman" meet in one comparison.
    for (char c : n)
        if (c != ' ') compact += c;
    std::string u = Upper(compact);
    if (u.rfind("HEL", 0) == 0) u = "HELVETICA";
    int family = 5;
    if (u == "COURIER" || u == "COURIERNEW")
        family = 1;
    else if (u == "TIMES" || u == "TIMESNEWROMAN" || u == "TIMESROMAN")
        family = 9;
    else if (u == "SYMBOL" || u == "SYMBOLS")
        family = kSymbol;
    else if (u == "ZAPFDINGBATS" || u == "DINGBATS" || u == "ZAPFDINGBAT" || u == "DINGBAT")
        family = kZapfDingbats;
    int number = family;
    // Bold adds 1 and italic 2, so Times with both is 9 + 3 = 12. The two symbol faces have no
    // styles; adding to 13 or 14 would name the wrong face or run past the end of kBaseNames.
    if (family < kSymbol) number += (bold ? 1 : 0) + (italic ? 2 : 0);
    if (baseName != nullptr) *baseName = kBaseNames[number - 1];
    return number;
}

// Does not return null, and the pointer refers to a string literal, so it stays valid for the
// whole run.
const char* BaseFontName(int standardFont)
{
    return (standardFont >= 1 && standardFont <= 14) ? kBaseNames[standardFont - 1] : kBaseNames[kHelvetica - 1];
}

bool IsSymbolFont(std::string_view baseName)
{
    const std::string u = Upper(baseName);
    return u == "SYMBOL" || u == "ZAPFDINGBATS";
}

double GlyphWidth(int standardFont, unsigned char code)
{
    // The same fallback as in BaseFontName, so that a bad number is measured as the face it is
    // named as.
    if (standardFont < 1 || standardFont > 14) standardFont = kHelvetica;
    return Widths().w[standardFont - 1][code];
}

// Adds plain advances without kerning, so the width of a text is the sum of the widths of its
// parts. The running total in gPDF::layoutText relies on this.
double TextWidth(int standardFont, double size, std::string_view codes)
{
    double sum = 0.0;
    for (char c : codes) sum += GlyphWidth(standardFont, static_cast<unsigned char>(c)) * size;
    return sum;
}

// Each pass of the loop writes exactly one byte, whether it consumed one character or a whole
// entity name, so the result never has more bytes than the text has code points.
std::string EncodeText(const QString& text, int standardFont)
{
    const WinAnsiMaps& ansi = WinAnsi();
    const bool symbol = standardFont == kSymbol;
    const bool dingbats = standardFont == kZapfDingbats;
    // In UTF-32 a character beyond the basic plane is a single element and becomes one "?", not
    // two.
    const std::u32string cps = text.toStdU32String();
    std::string out;
    out.reserve(cps.size());
    for (std::size_t i = 0; i < cps.size(); ++i) {
        const char32_t c = cps[i];
        if (c == U'&') {
            // "&amp;" keeps an entity name as plain text; a known entity name stands for its character.
            auto matches = [&](std::string_view word, bool anyCase) {
                // Too little text is left for the word; this also keeps the loop below from
                // reading past the end.
                if (i + word.size() > cps.size()) return false;
                for (std::size_t k = 0; k < word.size(); ++k) {
                    char32_t a = cps[i + k], b = static_cast<unsigned char>(word[k]);
                    if (anyCase && a < 128) a = static_cast<char32_t>(QChar::toUpper(static_cast<char16_t>(a)));
                    if (anyCase && b < 128) b = static_cast<char32_t>(QChar::toUpper(static_cast<char16_t>(b)));
                    if (a != b) return false;
                }
                return true;
            };
            // Tested before the table, and the "&" it writes is not looked at again: "&amp;lt;"
            // comes out as the plain text "&lt;". Adding 4 suffices for five characters because
            // the loop adds one more.
            if (matches("&amp;", true)) {
                out += '&';
                i += 4;
                continue;
            }
            bool decoded = false;
            for (const WinAnsiChar& w : kWinAnsi) {
                // Case counts here, since "&Agrave;" and "&agrave;" are different characters. An
                // ampersand that begins no known name falls through and is written as itself.
                if (matches(w.entity, false)) {
                    out += w.code == 160 ? ' ' : static_cast<char>(w.code);
                    i += std::strlen(w.entity) - 1;
                    decoded = true;
                    break;
                }
            }
            if (decoded) continue;
        }
        // ASCII passes through in the symbol fonts as well: "a" stays code 97, which Symbol shows
        // as alpha.
        if (c < 128) {
            out += static_cast<char>(c);
        } else if (symbol || dingbats) {
            const auto& map = symbol ? Symbols().symbolCode : Symbols().dingbatsCode;
            const auto it = map.find(c);
            out += it != map.end() ? static_cast<char>(it->second) : '?';
        } else if (c == 0xA0) {
            out += ' ';
        } else if (c > 0xA0 && c <= 0xFF) {
            // From 161 to 255 WinAnsi and Latin-1 agree, so the value is already the code.
            out += static_cast<char>(c);
        } else if (c < 0xA0) {
            // A C1 control stands for the WinAnsi code of the same value (text that arrived as WinAnsi
            // bytes); codes without a character become "?".
            out += ansi.toChar[c] != U' ' ? static_cast<char>(c) : '?';
        } else {
            // The WinAnsi characters of 128..159 have code points far from their codes: U+20AC is
            // found here at 128.
            const auto it = ansi.toCode.find(c);
            out += it != ansi.toCode.end() ? static_cast<char>(it->second) : '?';
        }
    }
    return out;
}

// A code that shows nothing comes back as a space, not as an empty string.
QString DecodeCode(unsigned char code, int standardFont)
{
    char32_t c;
    if (standardFont == kSymbol)
        c = Symbols().symbol[code];
    else if (standardFont == kZapfDingbats)
        c = Symbols().dingbats[code];
    else
        c = WinAnsi().toChar[code];
    // The length is passed because c is a single value with no terminator behind it.
    return QString::fromUcs4(&c, 1);
}

} // namespace kv::pdf
