#pragma once
// Recognising an import file's format from its first lines, as File > Import > File does before it hands
// the file to the collection window's reader. Pure functions on the file's bytes: no window, no file.
#include <string>
#include <string_view>

namespace kv {

enum class ImportFormat {
    CGATS17,           // generic CGATS.17 ASCII text
    XRiteCGATS17,      // X-Rite flavour of CGATS.17 (SPECTRAL_NM fields that name their wavelengths)
    ColorBurstCGATS17, // ColorBurst flavour of CGATS.17
    MeasureTool,
    SOCS,
    Kelvandrite1or2,   // the program's own exchange text, versions 1.0 and 2.0
    Kelvandrite3,
    Kelvandrite5,
    MurakamiExcel,
    ColorMunki,
    StellarNet,
    SolarLaserSDH,
    Spectro1,
    SekonicC7000,
    SpreadsheetH,      // comma-separated spreadsheet text, one specimen a row
    Unknown,           // not recognised: "Unknown import file format"
};

// A short English name of the format, for messages.
std::string_view ImportFormatName(ImportFormat format);

// The format of a file from its bytes (CR LF, LF or CR line ends; a UTF-8 byte-order mark is skipped).
// Tests the first line in a fixed order, the blanks and TABs before its first word passed over and each TAB
// in it taken for a blank. A CGATS.17 file is X-Rite when a line after the first holds "SPECTRAL_NM380" or a
// field name of its data format is SPECTRAL_NM followed by a digit (the wavelength, as in SPECTRAL_NM400 or
// SPECTRAL_NM0400), else ColorBurst when any line holds "ColorBurst", letter case ignored; comma-separated
// files are told apart by their second line. An empty file is Unknown. A CGATS.17 file is gone through
// once, line by line as it stands, and no further than the answer: a line's fields are looked at, as the
// readers read them, only where a data format's names or a block's opening or end may stand, and no more of
// a line is kept than a field's first bytes, so that recognising a large file costs a small part of reading
// it, and nothing but the file's own bytes grows with it.
ImportFormat ClassifyImportFile(std::string_view bytes);

} // namespace kv
