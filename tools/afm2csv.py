#!/usr/bin/env -S --block-signal=INT,TERM,HUP python3
"""Extracts the advance widths of the 14 standard PDF fonts, code by code, from the metric-compatible
AFM files of Debian's fonts-urw-base35 into data/reference/pdf_standard_font_widths.csv.

Run once by hand when the table needs to be rebuilt:
    tools/afm2csv.py /usr/share/fonts/type1/urw-base35 > data/reference/pdf_standard_font_widths.csv

The twelve text faces are read by glyph name at the code that WinAnsiEncoding gives the glyph; Symbol and
ZapfDingbats by the code of their built-in encoding. Widths stay as the AFM gives them (thousandths of
the em); the program applies its own rounding when it builds its table."""
import signal

# INT, TERM and HUP are held back (blocked) from the first instant, by env as the first line starts Python (and
# from here where Python was started by hand), so that one that comes while Python starts is not taken as
# KeyboardInterrupt; once each is at its default it is let through, and ends the tool by that signal, saying
# nothing. The tool starts no process and makes no file of its own: it needs no guard. SIGPIPE, which Python
# ignores, is at its default too: a reader that stops early (head) ends the tool as it ends any program.
HELD = [signal.SIGINT, signal.SIGTERM, signal.SIGHUP]
signal.pthread_sigmask(signal.SIG_BLOCK, HELD)
if signal.getsignal(signal.SIGINT) is signal.default_int_handler:
    signal.signal(signal.SIGINT, signal.SIG_DFL)
signal.signal(signal.SIGPIPE, signal.SIG_DFL)
signal.pthread_sigmask(signal.SIG_UNBLOCK, HELD)

import sys

WINANSI_HIGH = [
    "Euro", None, "quotesinglbase", "florin", "quotedblbase", "ellipsis", "dagger", "daggerdbl",
    "circumflex", "perthousand", "Scaron", "guilsinglleft", "OE", None, "Zcaron", None,
    None, "quoteleft", "quoteright", "quotedblleft", "quotedblright", "bullet", "endash", "emdash",
    "tilde", "trademark", "scaron", "guilsinglright", "oe", None, "zcaron", "Ydieresis",
    "space", "exclamdown", "cent", "sterling", "currency", "yen", "brokenbar", "section",
    "dieresis", "copyright", "ordfeminine", "guillemotleft", "logicalnot", "hyphen", "registered", "macron",
    "degree", "plusminus", "twosuperior", "threesuperior", "acute", "mu", "paragraph", "periodcentered",
    "cedilla", "onesuperior", "ordmasculine", "guillemotright", "onequarter", "onehalf", "threequarters",
    "questiondown",
    "Agrave", "Aacute", "Acircumflex", "Atilde", "Adieresis", "Aring", "AE", "Ccedilla",
    "Egrave", "Eacute", "Ecircumflex", "Edieresis", "Igrave", "Iacute", "Icircumflex", "Idieresis",
    "Eth", "Ntilde", "Ograve", "Oacute", "Ocircumflex", "Otilde", "Odieresis", "multiply",
    "Oslash", "Ugrave", "Uacute", "Ucircumflex", "Udieresis", "Yacute", "Thorn", "germandbls",
    "agrave", "aacute", "acircumflex", "atilde", "adieresis", "aring", "ae", "ccedilla",
    "egrave", "eacute", "ecircumflex", "edieresis", "igrave", "iacute", "icircumflex", "idieresis",
    "eth", "ntilde", "ograve", "oacute", "ocircumflex", "otilde", "odieresis", "divide",
    "oslash", "ugrave", "uacute", "ucircumflex", "udieresis", "yacute", "thorn", "ydieresis",
]
WINANSI_ASCII = (
    "space exclam quotedbl numbersign dollar percent ampersand quotesingle parenleft parenright asterisk "
    "plus comma hyphen period slash zero one two three four five six seven eight nine colon semicolon less "
    "equal greater question at A B C D E F G H I J K L M N O P Q R S T U V W X Y Z bracketleft backslash "
    "bracketright asciicircum underscore grave a b c d e f g h i j k l m n o p q r s t u v w x y z braceleft "
    "bar braceright asciitilde").split()
WINANSI = {32 + i: n for i, n in enumerate(WINANSI_ASCII)}
WINANSI.update({128 + i: n for i, n in enumerate(WINANSI_HIGH) if n})

FACES = [  # (column, AFM file, by code)
    ("Courier", "NimbusMonoPS-Regular", False), ("Courier_Bold", "NimbusMonoPS-Bold", False),
    ("Courier_Oblique", "NimbusMonoPS-Italic", False), ("Courier_BoldOblique", "NimbusMonoPS-BoldItalic", False),
    ("Helvetica", "NimbusSans-Regular", False), ("Helvetica_Bold", "NimbusSans-Bold", False),
    ("Helvetica_Oblique", "NimbusSans-Italic", False), ("Helvetica_BoldOblique", "NimbusSans-BoldItalic", False),
    ("Times_Roman", "NimbusRoman-Regular", False), ("Times_Bold", "NimbusRoman-Bold", False),
    ("Times_Italic", "NimbusRoman-Italic", False), ("Times_BoldItalic", "NimbusRoman-BoldItalic", False),
    ("Symbol", "StandardSymbolsPS", True), ("ZapfDingbats", "D050000L", True),
]


def read_afm(path):
    by_name, by_code = {}, {}
    with open(path, encoding="latin-1") as f:
        for line in f:
            if not line.startswith("C "):
                continue
            fields = dict(p.strip().split(" ", 1) for p in line.split(";") if p.strip())
            code, width, name = int(fields["C"]), int(fields["WX"]), fields.get("N", "")
            by_name[name] = width
            if code >= 0:
                by_code[code] = width
    return by_name, by_code


def main(folder):
    tables = [(read_afm(f"{folder}/{afm}.afm"), by_code) for _, afm, by_code in FACES]
    print("code," + ",".join(col for col, _, _ in FACES))
    for code in range(32, 256):
        row = []
        for (by_name, by_code_map), by_code in tables:
            w = by_code_map.get(code, 0) if by_code else by_name.get(WINANSI.get(code, ""), 0)
            row.append(str(w))
        print(f"{code}," + ",".join(row))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "/usr/share/fonts/type1/urw-base35")
