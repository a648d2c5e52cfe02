/*
 * Builds the text of chart files in memory, so that tests can read, cut and damage them without
 * files on disk. ChartLines joins the lines, and the whole charts and the files with one bad row
 * are made through it; the junk file is put together byte by byte. For the bad rows, MalformedRows
 * supplies the cases and WithBadRow sets each below a good row of the same chart type, where
 * TypeLine and GoodRow choose the matching text. Each call returns a new string or list, so a
 * caller may alter its copy freely.
 */
#pragma once
// Small chart files of each type, as the program writes them.
#include "files/ChartFile.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace kv::testing {

// Every line gets CR LF, the last one included, so a text built here always ends in a line break.
inline std::string ChartLines(std::initializer_list<std::string> lines)
{
    std::string text;
    for (const auto& l : lines) {
        text += l;
        text += "\r\n";
    }
    return text;
}

// Three reflective patches, chart "Demo" in centimetres: the 23 lines the reflective editor writes.
inline std::string ReflectiveDemo()
{
    // The patches are 2 wide with gaps of 0.5, so their left edges lie at 1, 3.5 and 6. Three rows
    // must match the number of sets given above them.
    return ChartLines({"Kelvandrite 5 Chart", "CHART_TYPE\t\"Reflective\"", "CHART_NAME\t\"Demo\"",
                       "CHART_UNITS\t\"CM\"", "CHART_WIDTH\t21", "CHART_HEIGHT\t29.7", "UL_DESCRIPTION\t\"top left\"",
                       "UR_DESCRIPTION\t\"\"", "LL_DESCRIPTION\t\"\"", "LR_DESCRIPTION\t\"\"",
                       "MANUFACTURER\t\"Acme\"", "MATERIAL\t\"\"", "#", "BEGIN_DATA_FORMAT",
                       "ID\tSURFACE\tPATCH_LEFT\tPATCH_TOP\tPATCH_WIDTH\tPATCH_HEIGHT", "END_DATA_FORMAT", "#",
                       "NUMBER_OF_SETS\t3", "BEGIN_DATA", "\"A-01\"\t\"matte\"\t1\t1\t2\t2",
                       "\"A-02\"\t\"matte\"\t3.5\t1\t2\t2", "\"A-03\"\t\"gloss\"\t6\t1\t2\t2", "END_DATA"});
}

inline std::string TransmissiveTwo()
{
    // A transmissive row has no surface, so it holds five fields where a reflective one holds six.
    return ChartLines({"Kelvandrite 5 Chart", "CHART_TYPE\t\"transmissive\"", "CHART_NAME\t\"Film\"",
                       "CHART_UNITS\t\"in\"", "CHART_WIDTH\t4", "CHART_HEIGHT\t5", "UL_DESCRIPTION\t\"\"",
                       "UR_DESCRIPTION\t\"\"", "LL_DESCRIPTION\t\"\"", "LR_DESCRIPTION\t\"\"", "MANUFACTURER\t\"\"",
                       "MATERIAL\t\"film\"", "#", "BEGIN_DATA_FORMAT",
                       "ID\tPATCH_LEFT\tPATCH_TOP\tPATCH_WIDTH\tPATCH_HEIGHT", "END_DATA_FORMAT", "#",
                       "NUMBER_OF_SETS\t2", "BEGIN_DATA", "\"T1\"\t0.5\t0.5\t1\t1", "\"T2\"\t2\t0.5\t1\t1",
                       "END_DATA"});
}

// Two monitor patches, black and white, of a new chart: the 13 lines the monitor editor writes.
inline std::string MonitorTwo()
{
    // A monitor chart has no size, units or descriptions, and its rows hold an identifier and
    // three colour values.
    return ChartLines({"Kelvandrite 5 Chart", "CHART_TYPE\t\"Emissive_monitor\"", "CHART_NAME\t\"Untitled\"", "#",
                       "BEGIN_DATA_FORMAT", "ID\tRGB_R\tRGB_G\tRGB_B", "END_DATA_FORMAT", "#", "NUMBER_OF_SETS\t2",
                       "BEGIN_DATA", "\"Untitled-0\"\t0\t0\t0", "\"Untitled-1\"\t255\t255\t255", "END_DATA"});
}

// A valid reflective header and data start, then 200 KB of pseudo-random bytes (a fixed seed, so every
// run sees the same junk), as a damaged or foreign file may look.
inline std::string JunkAfterHeader()
{
    std::string text = "Kelvandrite 5 Chart\r\nCHART_TYPE\t\"Reflective\"\r\nBEGIN_DATA\r\n";
    // The state must not be zero: the shifts and exclusive ors below would then give zero for
    // ever. Being unsigned and 32 bits wide, it drops the high bits in the same way on every
    // platform.
    std::uint32_t state = 2463534242u;
    for (int k = 0; k < 200 * 1024; ++k) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // The low byte may be any value, zero and line breaks among them, so the text must be
        // handled by its length and not as a C string.
        text.push_back(static_cast<char>(state & 0xFF));
    }
    return text;
}

// A chart file of the type whose data block holds one good row and then one bad row on line 5.
struct MalformedRow {
    const char* what;
    ChartType type;
    std::string row;   // the bad row, line 5 of the file
    // Text expected within the refusal. It may say more than the field, as for the fraction 1.7,
    // or name none, as "more than 4 fields" does.
    std::string field; // the field the refusal names, as "field 3 (PATCH_LEFT)"
};

inline std::string TypeLine(ChartType type)
{
    // There is no default case, so a compiler can warn when a chart type is added without its line
    // here; a value outside the enumeration gives an empty string.
    switch (type) {
    case ChartType::Reflective: return "CHART_TYPE\t\"Reflective\"";
    case ChartType::Transmissive: return "CHART_TYPE\t\"transmissive\"";
    case ChartType::EmissiveMonitor: return "CHART_TYPE\t\"Emissive_monitor\"";
    }
    return {};
}

inline std::string GoodRow(ChartType type)
{
    switch (type) {
    case ChartType::Reflective: return "\"A1\"\t\"matte\"\t1\t1\t2\t2";
    case ChartType::Transmissive: return "\"A1\"\t1\t1\t2\t2";
    case ChartType::EmissiveMonitor: return "\"A1\"\t10\t20\t30";
    }
    return {};
}

inline std::string WithBadRow(const MalformedRow& m)
{
    return ChartLines({"Kelvandrite 5 Chart", TypeLine(m.type), "BEGIN_DATA", GoodRow(m.type), m.row, "END_DATA"});
}

inline std::vector<MalformedRow> MalformedRows()
{
    using T = ChartType;
    // Fields are separated by tabs and counted from 1, so the empty text between 10 and 30 is
    // field 3. Some cases can be told only from the text, not from the converted number:
    // 254.99999999999999 becomes exactly 255 as a double and 1e-400 becomes 0, both whole numbers
    // in range, while 1e999 exceeds the largest double.
    return {
        {"identifier without quotes", T::Transmissive, "A2\t1\t1\t2\t2", "field 1 (ID)"},
        {"identifier with one quote", T::Transmissive, "\"A2\t1\t1\t2\t2", "field 1 (ID)"},
        {"text after the identifier's quotes", T::Transmissive, "\"A2\"x\t1\t1\t2\t2", "field 1 (ID)"},
        {"surface without quotes", T::Reflective, "\"A2\"\tmatte\t1\t1\t2\t2", "field 2 (SURFACE)"},
        {"a word for a position", T::Reflective, "\"A2\"\t\"matte\"\tleft\t1\t2\t2", "field 3 (PATCH_LEFT)"},
        {"a number with a unit", T::Transmissive, "\"A2\"\t1\t1cm\t2\t2", "field 3 (PATCH_TOP)"},
        {"an empty colour", T::EmissiveMonitor, "\"A2\"\t10\t\t30", "field 3 (RGB_G)"},
        {"a row cut short", T::Reflective, "\"A2\"\t\"matte\"\t1\t1\t2", "field 6 (PATCH_HEIGHT)"},
        {"an identifier alone", T::EmissiveMonitor, "\"A2\"", "field 2 (RGB_R)"},
        {"a word for a colour", T::EmissiveMonitor, "\"A2\"\t10\tred\t30", "field 3 (RGB_G)"},
        {"a number beyond any range", T::Transmissive, "\"A2\"\t1e999\t1\t2\t2", "field 2 (PATCH_LEFT)"},
        {"two separators", T::EmissiveMonitor, "\"A2\"\t1.2.3\t0\t0", "field 2 (RGB_R)"},
        {"fields past the type's own", T::EmissiveMonitor, "\"A2\"\t1\t2\t3\t4", "more than 4 fields"},
        {"a fraction for a colour", T::EmissiveMonitor, "\"A2\"\t1.7\t0\t0", "field 2 (RGB_R) must hold a whole number from 0 to 255"},
        {"a colour past 8 bits", T::EmissiveMonitor, "\"A2\"\t0\t300\t0", "field 3 (RGB_G)"},
        {"a negative colour", T::EmissiveMonitor, "\"A2\"\t0\t0\t-5", "field 4 (RGB_B)"},
        {"a colour past 64 bits", T::EmissiveMonitor, "\"A2\"\t1000000000000000000000\t0\t0", "field 2 (RGB_R)"},
        {"a fraction a double holds as 255", T::EmissiveMonitor, "\"A2\"\t254.99999999999999\t0\t0", "field 2 (RGB_R)"},
        {"a fraction a double holds as 0", T::EmissiveMonitor, "\"A2\"\t0\t0\t1e-400", "field 4 (RGB_B)"},
        {"bytes that are no text", T::Transmissive, std::string("\"A2\"\t\x01\xff\t1\t2\t2"), "field 2 (PATCH_LEFT)"},
    };
}

} // namespace kv::testing
