#pragma once
// Small chart files of each type, as the program writes them.
#include "files/ChartFile.h"

#include <initializer_list>
#include <string>

namespace kv::testing {

inline std::string ChartLines(std::initializer_list<std::string> lines)
{
    std::string text;
    for (const auto& l : lines)
        text += l + "\r\n";
    return text;
}

// Three reflective patches, chart "Demo" in centimetres: the 23 lines the reflective editor writes.
inline std::string ReflectiveDemo()
{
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
    return ChartLines({"Kelvandrite 5 Chart", "CHART_TYPE\t\"Emissive_monitor\"", "CHART_NAME\t\"Untitled\"", "#",
                       "BEGIN_DATA_FORMAT", "ID\tRGB_R\tRGB_G\tRGB_B", "END_DATA_FORMAT", "#", "NUMBER_OF_SETS\t2",
                       "BEGIN_DATA", "\"Untitled-0\"\t0\t0\t0", "\"Untitled-1\"\t255\t255\t255", "END_DATA"});
}

} // namespace kv::testing
