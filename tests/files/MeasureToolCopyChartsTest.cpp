// Spreadsheet copies of charts keyed by their inks or colour names (MeasureToolCopyCharts.h), judged by what their
// generator wrote: read as written, or as a writer's table of the same bytes that moves no name and reads each row's
// spectrum on one scale (a twin), or refused; never read with a name moved into a colorant, and, where the written
// table is the only such writer's table, never read otherwise than as written. The charts this build reads wrongly
// are held at what it makes of them, so that a change to any of them fails the test until its entry goes.
#include "files/CgatsReader.h"

#include "MeasureToolCopyCharts.h"
#include "MeasureToolFamilyReport.h"
#include "colour/ReferenceTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace kv {
namespace {

using testing::RowRead;
using testing::TextRowOutcome;

class MeasureToolCopyCharts : public ::testing::Test {
protected:
    static void SetUpTestSuite() { BuildReferenceTables(); }
};

// The tables of a chart's bytes, less those that read some row's spectrum on two scales: such a table is no twin,
// whatever else it holds.
testing::WritersTables OneScaleTables(const testing::TextRowChart& c)
{
    testing::WritersTables w = testing::WritersTablesOf(c, true);
    std::erase_if(w.whole, [](const testing::WritersTables::Whole& t) { return testing::AnyRowOnTwoScales(t.read); });
    return w;
}

// What a build makes of a chart, in a line: the refusal's message after the reader's common words, or each row's
// name and its value at the first wavelength.
std::string Answer(const TextImportResult& r, const std::optional<std::vector<RowRead>>& read)
{
    if (!read) {
        std::string m = r.message;
        for (const std::string& prefix : {std::string(kMeasureToolConversionError) + "the data format. ",
                                          std::string(kCgatsNotANumber) + " "})
            if (m.starts_with(prefix))
                m = m.substr(prefix.size());
        return "refused: " + m;
    }
    std::string out;
    for (const RowRead& row : *read) {
        char value[24] = "";
        if (!row.values.empty())
            std::snprintf(value, sizeof value, " %g", row.values.front());
        out.append(out.empty() ? "" : " | ").append(row.name).append(value);
    }
    return out;
}

// The charts this build reads wrongly, each with its verdict and what it makes of it (Answer): a reading that
// changes fails the test until its entry goes, and a fault not here fails it.
struct KnownFault {
    const char* verdict;
    const char* answer;
};
const std::map<int, KnownFault>& KnownFaults()
{
    static const std::map<int, KnownFault> charts{
        {1, {"refused in doubt", R"(refused: Line 11. The row reads two ways: paper white as its name, or in RGB_R.)"}},
        {2, {"read otherwise", R"(Blue 35 | PAPER 0.91 | Orange 3)"}},
        {3, {"refused in doubt", R"(refused: Line 8.)"}},
        {7, {"refused in doubt", R"(refused: Line 10. The row reads two ways: paper white as its name, or in RGB_R.)"}},
        {12, {"refused in doubt",
             R"(refused: Line 10. The row reads two ways: Orange as its name, or as its SampleID.)"}},
        {13, {"a name moved",
             R"(Blue 34.8 | Orange 2.9 | Violet 42.4 | Grey 49.8 | Brown 54 | Pink 4.1 | Red 6.8 | Green 34.9 | )"
             R"(Blue 34.8 | Orange 2.9 | Violet 42.4 | Grey 49.8 | Paper 0)"}},
        {17, {"read otherwise", R"(Blue 35 | Substrate 0.9102)"}},
        {18, {"read otherwise", R"(Cyan 0 | Cyan 0 | Cyan 0 | Cyan 0 | Cyan 0 | Cyan 0)"}},
        {23, {"read otherwise", R"(Cyan 255 | Cyan 255 | Cyan 255 | Cyan 255 | Magenta 255 | Magenta 255)"}},
        {25, {"read otherwise", R"(Patch 1 0.81 | Patch 2 0.3 | 128 0.24 | Paper 0.91)"}},
        {30, {"read otherwise", R"(Red 7 | 103 0.59 | 104 0.45 | Orange 3 | Violet 43 | paper white 0.91)"}},
        {31, {"a name moved", R"(Black 230 | Black 204 | Black 179 | Black 153)"}},
        {36, {"refused in doubt", R"(refused: Line 8. The row reads two ways: Paper as its name, or in CMYK_C.)"}},
        {38, {"read otherwise", R"(Magenta 20 | PAPER 0.8562 | 40 0.8571)"}},
        {42, {"a name moved", R"(Black 50 | Black 100 | Cyan 0 | Cyan 0 | Magenta 0 | Magenta 0)"}},
        {43, {"a name moved", R"(Yellow 0 | Yellow 0 | Black 49.7 | Black 99.7 | Cyan 0 | Cyan 0)"}},
        {44, {"read otherwise", R"(Yellow 0 | Yellow 0 | Black 50)"}},
        {47, {"a name moved", R"(Paper 255 | Blue 166 | Orange 29)"}},
        {52, {"read otherwise", R"(50 0.5078 | 100 0.1074 | 50 0.9082 | 0.9063 0.9117 | White 0.9132)"}},
        {54, {"refused in doubt",
             R"(refused: Line 10. The row reads two ways: paper white as its name, or in CMYK_C.)"}},
        {55, {"refused in doubt",
             R"(refused: Line 8. The row reads two ways: Blue as its name, or as its sample number.)"}},
        {56, {"read otherwise", R"(Orange 3 | Violet 43 | 112 0.2428 | Paper 0.9122 | Brown 54 | Pink 4)"}},
        {61, {"a name moved", R"(Red 237 | Paper 255)"}},
        {67, {"read otherwise", R"(Yellow 128 | Yellow 0 | Black 128 | Black 0 | Cyan 255 | Cyan 255)"}},
        {68, {"read otherwise", R"(Magenta 255 | Magenta 255 | Magenta 255 | Magenta 255 | Magenta 255)"}},
        {73, {"refused in doubt", R"(refused: Line 8. The row reads two ways: Paper as its name, or in CMYK_C.)"}},
        {76, {"a name moved",
             R"(White 0.8552 | Black 10 | Black 20 | Black 30 | Black 40 | Black 50 | Black 60 | Black 70 | Blac)"
             R"(k 80 | Black 90 | Black 100 | Cyan 0 | Cyan 0 | Cyan 0 | Cyan 0 | Cyan 0 | Cyan 0 | Cyan 0 | Cya)"
             R"(n 0 | Cyan 0)"}},
        {77, {"read otherwise", R"(Orange 247 | 113 0.3044 | Paper 0.9112 | 115 0.2438 | 116 0.4019)"}},
        {82, {"refused in doubt",
             R"(refused: Line 10. The row reads two ways: paper white as its name, or in CMYK_C.)"}},
        {92, {"read otherwise", R"(Y25 0.9077 | 255 0.9107 | Y75 0.9067)"}},
        {97, {"a name moved", R"(Red 7 | Green 35 | Blue 35 | Orange 3 | 124 0.85 | 125 0.25)"}},
        {100, {"read otherwise",
             R"(Yellow 255 | 20 0.8105 | Yellow 255 | Yellow 255 | Yellow 255 | 60 0.723 | 70 0.7011 | 80 0.6793)"
             R"( | 90 0.6574 | Yellow 255 | 10 0.7888 | Black 204 | 30 0.6379 | 40 0.5625 | Black 128 | 60 0.411)"
             R"(6 | 70 0.3362 | Paper 0.8722)"}},
        {111, {"refused in doubt", R"(refused: Line 9, field nm400.)"}},
        {113, {"refused in doubt", R"(refused: Line 11. The row reads two ways: Paper as its name, or in RGB_R.)"}},
        {115, {"read otherwise",
             R"(B20 0.7023 | B40 0.5505 | B60 0.3986 | B80 0.2467 | B100 0.0949 | 0.8602 0.8574 | C40 0.8612 | 0)"
             R"(.8621 0.8593 | C80 0.8631 | 0.8641 0.8613 | 0.8651 0.8623 | M40 0.8661 | 0.8670 0.8639 | 0.8680 )"
             R"(0.8647 | 0.8689 0.8656 | Y20 0.8245 | Y40 0.7797)"}},
        {118, {"read otherwise", R"(Red 237 | Green 0 | PAPER 0.9112 | Blue 0)"}},
        {119, {"refused in doubt", R"(refused: Line 8.)"}},
        {120, {"read otherwise", R"(Orange 3 | Violet 42.5 | 3% 0.2428 | 4% 0.4009 | Substrate 0.9132)"}},
        {125, {"read otherwise",
             R"( 247 | Violet 146 | Grey 128 |  117 |  244 | Red 237 |  0 | Blue 0 |  247 | Violet 146 | Grey 12)"
             R"(8)"}},
        {126, {"read otherwise", R"(Patch 1 0.4457 | Patch 2 0.8142 | White 0.9112 | 146 0.343)"}},
        {127, {"refused in doubt",
             R"(refused: Line 10. The row reads two ways, and nothing in the file tells which.)"}},
        {128, {"refused in doubt",
             R"(refused: Line 9. The row reads two ways: paper white as its name, or in RGB_R.)"}},
        {129, {"read otherwise",
             R"(125 0.6024 | 126 0.5936 | Blue 166 | 128 0.8162 | Violet 143 | paper white 0.9142 | 131 0.2468 |)"
             R"( 132 0.4049 | - 0.2622 | Red 36 | Green 81)"}},
        {131, {"read otherwise", R"(Orange 3 | Violet 42.5 | Grey 49.5 | Brown 54.1)"}},
        {143, {"read otherwise",
             R"(Red 36 | Green 81 | Blue 166 | Orange 29 | Violet 143 | Grey 128 | Brown 36 | Pink 193 | Red 36 )"
             R"(| Green 81 | Blue 166 | Orange 29 | Violet 143 | Grey 128 | Brown 36 | Pink 193 | Red 36)"}},
        {150, {"refused in doubt",
             R"(refused: Line 17. The row reads two ways: Substrate as its name, or in CMYK_K.)"}},
        {153, {"refused in doubt",
             R"(refused: Line 9. The row reads two ways: Orange as its name, or as its sample number.)"}},
        {154, {"refused in doubt", R"(refused: Line 8.)"}},
        {155, {"a name moved",
             R"(White 255 | Orange 247 | Violet 146 | Grey 128 | Brown 117 | Pink 244 | Red 237 | Green 0 | Blue)"
             R"( 0 | Orange 247 | Violet 146 | Grey 128 | Brown 117 | Pink 244 | Red 237 | Green 0 | Blue 0 | Or)"
             R"(ange 247 | Violet 146 | Grey 128 | Brown 117 | Pink 244)"}},
        {161, {"read otherwise",
             R"(Red 36 | Green 81 | Blue 166 | Orange 29 | Violet 143 | Grey 128 | Brown 36 | Pink 193 | Red 36 )"
             R"(| Green 81 | Blue 166 | White 0.9202 | Orange 29 | Violet 143 | Grey 128 | Brown 36 | Pink 193 |)"
             R"( Red 36 | Green 81 | Blue 166 | Orange 29 | Violet 143)"}},
        {166, {"a name moved", R"(11% 0.7409 | Green 34.7 | White 0 | 14% 0.8493 | 15% 0.7222)"}},
        {168, {"a name moved", R"(Cyan 0 | 100 0.6746 | Magenta 0)"}},
        {169, {"refused in doubt", R"(refused: Line 8, field nm550.)"}},
        {175, {"read otherwise", R"(128 0.49 | 100 0.07 | 50 0.79 | 0 0.61 | Paper 0.91)"}},
        {176, {"read otherwise", R"(192 0.7016 | 50 0.4925)"}},
        {177, {"refused in doubt", R"(refused: Line 7. The row reads two ways, and nothing in the file tells which.)"}},
        {180, {"a name moved", R"(10 0.8323 | Yellow 0 | 30 0.7886 | 40 0.7667 | Yellow 0)"}},
        {184, {"refused in doubt", R"(refused: Line 8.)"}},
        {186, {"a name moved", R"(Paper 255 | Yellow 255 | Yellow 255 | Yellow 255)"}},
        {189, {"read otherwise", R"(Paper 0.91 | Red 6.9 | Green 34.6 | Blue 34.9)"}},
        {192, {"read otherwise", R"(Green 81 | Blue 166 | Orange 29 | Violet 143)"}},
        {194, {"refused in doubt",
             R"(refused: Line 8. The row reads two ways: paper white as its name, or in RGB_R.)"}},
        {195, {"refused in doubt",
             R"(refused: Line 10. The row reads two ways: Violet as its name, or as its Patch.)"}},
        {199, {"refused in doubt", R"(refused: Line 9. The row reads two ways: Violet as its name, or as its Patch.)"}},
        {203, {"read otherwise",
             R"(Paper 0.91 | 110 0.45 | 111 0.82 | - 0.31 | 113 0.24 | 114 0.4 | 115 0.26 | 116 0.61 | Green 34.)"
             R"(8 | Blue 34.7 | - 0.82 | Violet 42.7 | 121 0.25 | - 0.41 | 123 0.27)"}},
        {205, {"refused in doubt", R"(refused: Line 8. The row reads two ways: Green as its name, or as its Key.)"}},
        {206, {"refused in doubt", R"(refused: Line 9. The row reads two ways: Paper as its name, or in RGB_R.)"}},
        {207, {"read otherwise", R"(Red 7 | Green 35 | Blue 35 | Orange 3 | Violet 43)"}},
        {208, {"read otherwise", R"(Black 10 | Black 20 | Black 30)"}},
        {211, {"refused in doubt", R"(refused: Line 7. The row reads two ways, and nothing in the file tells which.)"}},
        {214, {"read otherwise", R"(Orange 3 | White 0.9102 | Violet 42.4)"}},
        {218, {"read otherwise", R"(Blue 0 | Orange 247 | Violet 146 | Grey 128 | Brown 117 | Substrate 0.9142)"}},
        {220, {"refused in doubt", R"(refused: Line 11. The row reads two ways: PAPER as its name, or in RGB_R.)"}},
        {223, {"read otherwise", R"(Orange 3 | PAPER 0.91)"}},
        {224, {"read otherwise",
             R"(Green 81 | Blue 166 | Orange 29 | Violet 143 | Grey 128 | Brown 36 | Pink 193 | Red 36 | Green 8)"
             R"(1 | Blue 166 | Orange 29 | Violet 143 | Grey 128 | Brown 36 | Pink 193 | Red 36 | Green 81 | Blu)"
             R"(e 166 | Orange 29 | Violet 143 | Grey 128 | Brown 36)"}},
        {226, {"refused in doubt",
             R"(refused: Line 10. The row reads two ways: paper white as its name, or in RGB_R.)"}},
        {232, {"a name moved", R"(White 255 | Red 237 | Green 0 | Blue 0)"}},
        {237, {"refused in doubt",
             R"(refused: Line 9. The row reads two ways: paper white as its name, or in RGB_R.)"}},
        {243, {"refused in doubt", R"(refused: Line 8.)"}},
        {249, {"a name moved", R"(Yellow 255 | Yellow 255 | Black 128 | Black 0)"}},
        {252, {"a name moved", R"(Cyan 255 | Cyan 255 | White 0.86)"}},
        {254, {"read otherwise", R"(Substrate 0.91 | 19% 0.81 | 20% 0.31 | 21% 0.24 | 22% 0.4 | Pink 4 | 24% 0.61)"}},
        {257, {"read otherwise",
             R"(20 0.908 | 40 0.9078 | Yellow 0 | 80 0.9075 | Yellow 0 | 20 0.7471 | 40 0.581 | 60 0.4149 | 80 0)"
             R"(.2488 | Black 99.7 | Cyan 0 | 40 0.826 | 60 0.7798 | 80 0.7337 | Cyan 0 | 20 0.7637 | 40 0.6041 )"
             R"(| Magenta 0 | 80 0.285 | 100 0.1254 | 20 0.928 | Yellow 0 | Yellow 0 | PAPER 0.9322)"}},
        {259, {"read otherwise", R"(Cyan 0 | Cyan 0 | Cyan 0 | Cyan 0)"}},
        {261, {"refused in doubt", R"(refused: Line 11. The row reads two ways: Paper as its name, or in CMYK_K.)"}},
        {262, {"read otherwise", R"(Orange 29 | Violet 143 | Grey 128 | Brown 36)"}},
        {265, {"read otherwise",
             R"(119 0.81 | 120 0.3 | 0.24 0.24 | 122 0.4 | 123 0.26 | 124 0.61 | 0.60 0.55 | 126 0.45 | 127 0.82)"
             R"( | 128 0.31 | 0.25 0.25 | 130 0.41 | 131 0.27)"}},
        {266, {"read otherwise", R"(Red 7 | Green 35 | Blue 35)"}},
        {267, {"read otherwise", R"(Paper 0.9092 | 0 0.4178 | 109 0.8152 | 110 0.3064 | 111 0.2448 | 112 0.4029)"}},
        {268, {"read otherwise", R"(Black 20 | Black 40 | Black 60 | paper white 0.9122 | Black 80 | Black 100)"}},
        {269, {"read otherwise", R"(Paper 0.9092 | Red 36 | Green 81)"}},
        {275, {"a name moved",
             R"(Red 36 | 130 0.5936 | 131 0.4477 | 132 0.8162 | 133 0.3074 | Grey 128 | 135 0.4039 | Pink 193 | )"
             R"(Red 36 | Green 81)"}},
        {289, {"read otherwise", R"(Red 36 | Green 81 | Blue 166 | Orange 29 | Violet 143 | Grey 128)"}},
        {290, {"read otherwise",
             R"(Paper 0.91 | Blue 35 | Orange 3 | Violet 43 | Grey 50 | Brown 54 | Pink 4 | Red 7 | Green 35 | B)"
             R"(lue 35 | Orange 3 | Violet 43 | Grey 50)"}},
        {291, {"read otherwise",
             R"(Orange 3 | Violet 43 | Grey 50 | Brown 54 | Pink 4 | Red 7 | Green 35 | Blue 35 | Orange 3 | Vio)"
             R"(let 43 | Grey 50 | Brown 54)"}},
        {293, {"a name moved", R"(Magenta 0 | Magenta 0 | Magenta 0)"}},
        {294, {"refused in doubt", R"(refused: Line 8, field nm400.)"}},
        {295, {"read otherwise", R"(Black 49.9 | Black 99.7 | Cyan 0 | Cyan 0 | Magenta 0 | PAPER 0.9142)"}},
        {300, {"a name moved", R"(Orange 3 | Violet 42.5 | Grey 49.5 | White 0 | Brown 54 | Pink 4.1)"}},
        {310, {"read otherwise",
             R"(Green 81 | Blue 166 | Orange 29 | Violet 143 | Grey 128 | Brown 36 | Pink 193 | Red 36 | Green 8)"
             R"(1 | Blue 166 | Orange 29)"}},
        {313, {"read otherwise", R"(Red 7 | Green 34.7 | Blue 34.6 | Orange 3.1 | Violet 42.6 | Grey 49.6)"}},
        {317, {"refused in doubt", R"(refused: Line 8. The row reads two ways: Blue as its name, or as its Key.)"}},
        {319, {"read otherwise", R"(Green 35 | Blue 35 | Orange 3 | Violet 43 | Grey 50)"}},
        {322, {"read otherwise", R"(Red 36 | Green 81 | Blue 166 | Orange 29 | Violet 143)"}},
        {325, {"read otherwise",
             R"(Cyan 255 | Cyan 255 | Cyan 255 | Cyan 255 | Cyan 255 | Magenta 255 | Magenta 255 | Magenta 255 |)"
             R"( Magenta 255 | Magenta 255 | Yellow 204 | Yellow 153 | Yellow 102 | Yellow 51 | Yellow 0 | Subst)"
             R"(rate 0.92)"}},
        {327, {"refused in doubt", R"(refused: Line 19. The row reads two ways: White as its name, or in RGB_R.)"}},
        {329, {"read otherwise",
             R"(Blue 166 | Orange 29 | Violet 143 | Grey 128 | Brown 36 | Pink 193 | Red 36 | Green 81 | Blue 16)"
             R"(6 | Orange 29 | Violet 143 | Grey 128 | Brown 36 | Pink 193 | Red 36 | Green 81 | Blue 166 | Ora)"
             R"(nge 29 | Violet 143 | Grey 128)"}},
        {335, {"a name moved", R"(Green 0 | Blue 0 | White 255 | Orange 247 | Violet 146)"}},
        {336, {"a name moved", R"(Red 36 | Green 81 | Blue 166 | Red 255 | Orange 29 | Violet 143)"}},
        {337, {"a name moved", R"(Magenta 0 | Magenta 0 | Magenta 0)"}},
        {338, {"a name moved",
             R"(Black 230 | Black 204 | Black 179 | Black 153 | Black 128 | 60% 0.4129 | Black 77 | 80% 0.2478 |)"
             R"( Black 26)"}},
        {339, {"read otherwise", R"(Orange 29 | Violet 143)"}},
        {343, {"read otherwise", R"(Red 7 | Paper 0.86 | Green 35)"}},
        {347, {"a name moved", R"(Orange 247 | Paper 255)"}},
        {348, {"read otherwise", R"(Blue 166 | Orange 29 | Substrate 0.86 | Violet 143 | Grey 128)"}},
        {349, {"read otherwise", R"(Blue 166 | Orange 29 | 115 0.8466 | 116 0.2467)"}},
        {358, {"read otherwise", R"(PAPER 0.91 | Cyan 0 | 50 0.79)"}},
        {362, {"refused in doubt", R"(refused: Line 7. The row reads two ways, and nothing in the file tells which.)"}},
        {363, {"read otherwise", R"(Yellow 255 | Yellow 255 | Yellow 255 | Yellow 255)"}},
        {364, {"read otherwise", R"(102 0.6024 | Substrate 0.9102 | Green 104)"}},
        {371, {"a name moved", R"(Yellow 255 | Yellow 255 | Paper 0.9112)"}},
        {376, {"read otherwise",
             R"(Yellow 0 | Yellow 0 | Yellow 0 | Yellow 0 | Black 25 | Black 50 | Black 75 | Black 100 | Cyan 0 )"
             R"(| Cyan 0 | Cyan 0 | Cyan 0 | Magenta 0 | Magenta 0 | Magenta 0 | Magenta 0 | Yellow 0 | Yellow 0)"
             R"( | Yellow 0 | Yellow 0 | Black 25 | Black 50 | Black 75)"}},
        {383, {"refused in doubt", R"(refused: Line 8.)"}},
        {385, {"read otherwise", R"(Green 81 | Blue 166 | Orange 29 | Violet 143 | Grey 128)"}},
        {386, {"a name moved",
             R"(Green 81 | Blue 166 | Orange 29 | Violet 143 | Grey 128 | Brown 36 | Pink 193 | Red 36 | Green 8)"
             R"(1 | Blue 166 | Orange 29 | White 255)"}},
        {391, {"read otherwise", R"(Patch 1 0.81 | 146 0.34 | Patch 3 0.24 | paper white 0.91)"}},
        {392, {"read otherwise", R"(Yellow 0 | 20 0.91 | 30 0.91 | White 0.91)"}},
        {394, {"refused in doubt", R"(refused: Line 15. The row reads two ways: White as its name, or in RGB_R.)"}},
        {395, {"a name moved", R"(Cyan 0 | Cyan 0 | Cyan 0 | Cyan 0 | Cyan 0 | Cyan 0)"}},
        {397, {"refused in doubt", R"(refused: Line 8. The row reads two ways, and nothing in the file tells which.)"}},
        {398, {"a name moved", R"(White 255 | Red 36 | Green 81 | Blue 166)"}},
        {410, {"read otherwise", R"(Red 36 | Green 81 | Blue 166 | Orange 29 | Violet 143 | Grey 128)"}},
        {412, {"refused in doubt",
             R"(refused: Line 8. The row reads two ways: Blue as its name, or as its sample number.)"}},
        {419, {"read otherwise",
             R"(Green 35 | Blue 35 | Orange 3 | Violet 43 | Grey 50 | Brown 54 | Pink 4 | Red 7 | Green 35 | Blu)"
             R"(e 35 | Orange 3 | Violet 43 | Grey 50 | Brown 54 | Pink 4 | Red 7 | Substrate 0.87)"}},
        {420, {"read otherwise",
             R"(Yellow 255 | Yellow 255 | Yellow 255 | Yellow 255 | Yellow 255 | Yellow 255 | Yellow 255 | Yello)"
             R"(w 255 | paper white 0.9172)"}},
        {427, {"read otherwise", R"(Blue 35 | Orange 3 | Violet 43 | Grey 50 | Brown 54)"}},
        {429, {"read otherwise",
             R"(Magenta 0 | Magenta 0 | Magenta 0 | Magenta 0 | Magenta 0 | Yellow 0 | Yellow 0 | Yellow 0 | Yel)"
             R"(low 0 | Yellow 0 | Black 19.7 | Black 40 | Black 59.9 | Black 79.8 | Black 99.7 | Cyan 0 | Cyan )"
             R"(0 | Cyan 0 | Cyan 0 | Cyan 0)"}},
        {431, {"read otherwise", R"(0 0.55 | Paper 0.91 | 0 0.42)"}},
        {432, {"a name moved", R"(Yellow 0 | Yellow 0 | Yellow 0 | Yellow 0 | Yellow 0)"}},
        {433, {"read otherwise", R"(Green 81 | Blue 166 | Orange 29 | Violet 143)"}},
        {434, {"refused in doubt", R"(refused: Line 8. The row reads two ways: Red as its name, or as its Patch.)"}},
        {442, {"refused in doubt", R"(refused: Line 8, field nm400.)"}},
        {444, {"refused in doubt", R"(refused: Line 8.)"}},
        {447, {"refused in doubt", R"(refused: Line 8. The row reads two ways: PAPER as its name, or in RGB_R.)"}},
        {448, {"refused in doubt", R"(refused: Line 9, field nm550.)"}},
        {451, {"refused in doubt", R"(refused: Line 8. The row reads two ways, and nothing in the file tells which.)"}},
        {452, {"refused in doubt", R"(refused: Line 8.)"}},
        {456, {"read otherwise", R"(Blue 115 | White 0.8562)"}},
        {457, {"a name moved", R"(10% 0.829 | Magenta 0 | Magenta 0)"}},
        {459, {"read otherwise", R"(Red 7 | Green 35 | Substrate 0.9112 | Blue 35 | Orange 3)"}},
        {462, {"refused in doubt",
             R"(refused: Line 8. The row reads two ways: Red as its name, or as its sample number.)"}},
        {463, {"refused in doubt", R"(refused: Line 10. The row reads two ways: Paper as its name, or in RGB_R.)"}},
        {473, {"read otherwise", R"(Cyan 0 | paper white 0.86)"}},
        {474, {"read otherwise",
             R"(Blue 34.8 | Orange 2.9 | Violet 42.4 | Grey 49.8 | Brown 54 | Pink 4.1 | Red 6.8 | Green 34.9 | )"
             R"(paper white 0.86 | Blue 34.7 | Orange 2.8 | Violet 42.7 | Grey 49.7 | Brown 53.9 | Pink 4 | Red )"
             R"(7.1 | Green 34.8)"}},
        {475, {"read otherwise", R"(Orange 3 | Violet 43 | Grey 50 | PAPER 0.9122)"}},
        {477, {"refused in doubt", R"(refused: Line 8. The row reads two ways: Paper as its name, or in CMYK_C.)"}},
        {487, {"read otherwise",
             R"(Red 36 | Green 81 | Blue 166 | Orange 29 | Violet 143 | Grey 128 | Brown 36 | Pink 193 | Paper 0)"
             R"(.9172 | Red 36 | Green 81 | Blue 166 | Orange 29 | Violet 143 | Grey 128 | Brown 36 | Pink 193)"}},
        {498, {"read otherwise", R"(Blue 166 | Orange 29)"}},
        {500, {"read otherwise",
             R"(Black 10 | Black 20 | Black 30 | Black 40 | Black 50 | Black 60 | Black 70 | Black 80 | Black 90)"
             R"( | Black 100 | Cyan 10 | Cyan 20 | Cyan 30 | Cyan 40 | Cyan 50 | Cyan 60 | Cyan 70 | Cyan 80 | p)"
             R"(aper white 0.93)"}},
        {505, {"refused in doubt", R"(refused: Line 8, field CMYK_K: paper white.)"}},
        {510, {"read otherwise",
             R"(Patch 1 0.4457 | Patch 2 0.8142 | Patch 3 0.3054 | 50 0.2443 | Patch 5 0.4019 | 4 0.3785 | Patch)"
             R"( 7 0.6084 | Patch 8 0.5996)"}},
        {511, {"a name moved", R"(Cyan 0 | Cyan 0 | Cyan 0)"}},
        {512, {"read otherwise", R"(Blue 35 | Orange 3)"}},
        {513, {"read otherwise", R"(117 0.45 | Orange 3 | paper white 0.91 | 120 0.31)"}},
        {515, {"read otherwise", R"(Yellow 0 | Yellow 0 | Black 49.7 | Black 99.7 | Cyan 0)"}},
        {517, {"refused in doubt", R"(refused: Line 8. The row reads two ways: Blue as its name, or as its Key.)"}},
        {521, {"refused in doubt", R"(refused: Line 20.)"}},
        {528, {"refused in doubt", R"(refused: Line 9. The row reads two ways: White as its name, or in CMYK_C.)"}},
        {535, {"read otherwise", R"(Orange 3 | Substrate 0.91)"}},
        {538, {"refused in doubt", R"(refused: Line 8. The row reads two ways: Paper as its name, or in CMYK_K.)"}},
        {540, {"read otherwise", R"(Magenta 255 | Magenta 255 | Yellow 128 | Yellow 0 | Black 128)"}},
        {545, {"a name moved", R"(Yellow 230 | 20% 0.909 | Yellow 179 | Yellow 153 | Yellow 128 | White 0.9142)"}},
        {549, {"refused in doubt", R"(refused: Line 11. The row reads two ways: White as its name, or in RGB_R.)"}},
        {556, {"refused in doubt", R"(refused: Line 18. The row reads two ways: 32% as its name, or in CMYK_K.)"}},
        {559, {"a name moved", R"(Cyan 0 | 40% 0.82)"}},
        {566, {"read otherwise",
             R"(Black 10 | Black 20 | Black 30 | Black 40 | Black 50 | Black 60 | Black 70 | Black 80 | Black 90)"
             R"( | Black 100 | Cyan 0 | Cyan 0 | Cyan 0 | Cyan 0 | Cyan 0 | Cyan 0 | Cyan 0 | Cyan 0 | Cyan 0 | )"
             R"(Cyan 0)"}},
        {567, {"read otherwise", R"(Red 237 | - 0.8554 | 113 0.8483)"}},
        {568, {"refused in doubt", R"(refused: Line 19.)"}},
        {569, {"read otherwise", R"(Green 35 | Blue 35)"}},
        {573, {"read otherwise",
             R"(PAPER 0.9092 | 0.7095 0.7335 | M50 0.5098 | 0.3101 0.3788 | M100 0.1104 | 0.9127 0.9152)"}},
        {574, {"refused in doubt", R"(refused: Line 9. The row reads two ways, and nothing in the file tells which.)"}},
        {577, {"refused in doubt",
             R"(refused: Line 12. The row reads two ways: Substrate as its name, or in CMYK_C.)"}},
        {579, {"read otherwise", R"(10 0.829 | 20 0.7497 | 30 0.6704 | 0.5911 0.6285 | Paper 0.9132)"}},
        {586, {"read otherwise",
             R"(Blue 0 | Orange 247 | Violet 146 | Grey 128 | Brown 117 | Pink 244 | Red 237 | Green 0 | Blue 0 )"
             R"(| Orange 247 | Violet 146 | Grey 128 | Brown 117 | Pink 244 | Red 237 | Green 0 | Blue 0 | Orang)"
             R"(e 247 | Violet 146 | Grey 128 | Brown 117 | Pink 244 | Red 237)"}},
        {591, {"refused in doubt", R"(refused: Line 8. The row reads two ways: 2 as its name, or as its Key.)"}},
        {594, {"read otherwise", R"(Orange 3 | Violet 43 | Grey 50 | Brown 54 | Pink 4)"}},
        {598, {"a name moved", R"(Orange 29 | White 255 | Violet 143)"}},
        {602, {"read otherwise", R"(Green 35 | Blue 35 | Orange 3 | Violet 43)"}},
        {605, {"read otherwise", R"(50 0.5078 | 100 0.1074 | 50 0.9082 | 0.0 0.9117 | paper white 0.9132)"}},
        {608, {"refused in doubt", R"(refused: Line 9. The row reads two ways: PAPER as its name, or in RGB_R.)"}},
        {609, {"read otherwise",
             R"(paper white 0.9092 | 108 0.4467 | 109 0.8152 | 110 0.3064 | 111 0.2448 | Brown 54)"}},
        {620, {"refused in doubt", R"(refused: Line 24. The row reads two ways: PAPER as its name, or in CMYK_C.)"}},
        {621, {"refused in doubt", R"(refused: Line 8. The row reads two ways: Red as its name, or as its Key.)"}},
        {622, {"refused in doubt", R"(refused: Line 7. The row reads two ways, and nothing in the file tells which.)"}},
        {625, {"a name moved", R"(Black 192 | Black 128 | Black 64)"}},
        {626, {"read otherwise", R"(Blue 34.8 | Orange 2.9 | Violet 42.4 | Grey 49.8 | Brown 54 | Pink 4.1)"}},
        {629, {"a name moved",
             R"(Blue 34.8 | Orange 2.9 | Violet 42.4 | Grey 49.8 | Brown 54 | White 0 | Pink 4 | Red 7.1 | Green)"
             R"( 34.8 | Blue 34.7 | Orange 2.8)"}},
        {631, {"a name moved", R"(Orange 3 | Violet 43 | Paper 0 | Grey 50 | Brown 54)"}},
        {632, {"a name moved", R"(Magenta 0 | 50 0.8561 | 100 0.8569 | 50 0.7439)"}},
        {633, {"read otherwise",
             R"(Green 81 | Blue 166 | Orange 29 | Violet 143 | Grey 128 | Brown 36 | Pink 193 | Red 36 | Green 8)"
             R"(1 | Blue 166 | Orange 29 | Violet 143 | Grey 128 | Brown 36 | Pink 193 | Red 36)"}},
        {635, {"read otherwise", R"(Orange 3 | Violet 43 | Grey 50 | Brown 54 | Pink 4 | Red 7)"}},
        {637, {"a name moved",
             R"(Red 36 | Green 81 | Blue 166 | Orange 29 | Violet 143 | Grey 128 | Brown 36 | Pink 193 | Red 36 )"
             R"(| Green 81 | Blue 166 | Orange 29 | Violet 143 | Grey 128 | Brown 36 | Pink 193 | Red 36 | Green)"
             R"( 81 | Blue 166 | Orange 29 | Violet 143 | Grey 128 | Brown 36 | Red 255)"}},
        {638, {"refused in doubt", R"(refused: Line 8. The row reads two ways: White as its name, or in CMYK_K.)"}},
        {659, {"read otherwise", R"(White 0.8552 | Cyan 0)"}},
        {660, {"read otherwise",
             R"(Substrate 0.9092 | Yellow 255 | Yellow 255 | Yellow 255 | Yellow 255 | Yellow 255 | Black 204 | )"
             R"(Black 153 | Black 102 | Black 51 | Black 0 | Cyan 204 | Cyan 153 | Cyan 102 | Cyan 51 | Cyan 0 |)"
             R"( Magenta 255 | Magenta 255 | Magenta 255 | Magenta 255 | Magenta 255 | Yellow 255 | Yellow 255)"}},
        {664, {"read otherwise", R"(Red 237 | PAPER 0.91)"}},
        {666, {"a name moved", R"(Black 25 | Black 50 | Black 75 | Black 100)"}},
        {669, {"refused in doubt", R"(refused: Line 10, field nm550.)"}},
        {670, {"refused in doubt",
             R"(refused: Line 8. The row reads two ways: Red as its name, or as its sample number.)"}},
        {673, {"refused in doubt", R"(refused: Line 11, field nm550.)"}},
        {675, {"read otherwise",
             R"(Red 7 | Green 35 | Blue 35 | Orange 3 | Violet 43 | Grey 50 | Brown 54 | Pink 4 | Red 7 | Green )"
             R"(35 | Blue 35 | Orange 3 | Violet 43 | Grey 50 | Brown 54 | Pink 4 | Red 7 | Green 35 | Blue 35 |)"
             R"( Orange 3 | Violet 43 | Grey 50 | Brown 54)"}},
        {679, {"a name moved",
             R"(Green 35 | Blue 35 | Orange 3 | Violet 43 | Grey 50 | Brown 54 | Pink 4 | White 0 | Red 7 | Gree)"
             R"(n 35 | Blue 35 | Orange 3 | Violet 43 | Grey 50 | Brown 54)"}},
        {680, {"read otherwise", R"(White 0.9092 | Black 50)"}},
        {683, {"read otherwise",
             R"(Orange 3 | Violet 42.5 | Grey 49.5 | Brown 54.1 | Pink 4.2 | Red 6.9 | Green 34.6 | Blue 34.9 | )"
             R"(Orange 3 | Violet 42.5 | Grey 49.5 | Brown 54.1 | Pink 4.2 | Red 6.9 | Green 34.6 | Blue 34.9 | )"
             R"(Orange 3 | Substrate 0.93)"}},
        {686, {"read otherwise",
             R"(Substrate 0.9092 | Red 7 | Green 35 | Blue 35 | Orange 3 | Violet 43 | Grey 50 | Brown 54 | Pink)"
             R"( 4 | Red 7 | Green 35 | Blue 35 | Orange 3 | Violet 43 | Grey 50 | Brown 54 | Pink 4 | Red 7 | G)"
             R"(reen 35 | Blue 35)"}},
        {688, {"refused in doubt",
             R"(refused: Line 10. The row reads two ways: paper white as its name, or in CMYK_K.)"}},
        {695, {"a name moved",
             R"(Green 34.8 | Blue 34.7 | 124 0.8152 | 125 0.3064 | Grey 49.7 | 127 0.4029 | 128 0.2602 | Red 7.1)"
             R"( | 130 0.6006 | Blue 34.7 | 132 0.8232 | 133 0.3144 | 134 0.2528 | Brown 53.9 | 136 0.2682 | 137)"
             R"( 0.6174 | Green 34.8 | 139 0.4627 | 140 0.8312 | Violet 42.7 | Grey 49.7 | Brown 53.9 | Pink 4 |)"
             R"( Red 7.1)"}},
        {696, {"a name moved", R"(Green 81 | Blue 166 | Paper 255 | Orange 29)"}},
        {703, {"read otherwise", R"(Substrate 0.9092 | Yellow 0)"}},
        {705, {"read otherwise", R"(Green 0 | Blue 0 | Orange 247 | Violet 146 | Grey 128 | Brown 117)"}},
        {708, {"a name moved",
             R"(Blue 0 | Orange 247 | Violet 146 | Grey 128 | Brown 117 | Pink 244 | Red 237 | Green 0 | Blue 0 )"
             R"(| Orange 247 | Violet 146 | White 255 | Grey 128 | Brown 117 | Pink 244 | Red 237 | Green 0 | Bl)"
             R"(ue 0 | Orange 247 | Violet 146 | Grey 128 | Brown 117)"}},
        {709, {"a name moved", R"(Paper 255 | Orange 29 | Violet 143 | Grey 128)"}},
        {711, {"read otherwise", R"(Green 81 | Blue 166 | White 0.9112)"}},
        {714, {"read otherwise", R"(Red 36 | Green 81 | Blue 166 | Orange 29)"}},
        {718, {"read otherwise", R"(Orange 3 | Violet 43)"}},
        {719, {"read otherwise", R"(Black 128 | Black 0)"}},
        {724, {"read otherwise", R"(102 0.8132 | Violet 42.5 | 104 0.2428 | 105 0.4009 | paper white 0.9132)"}},
        {729, {"read otherwise", R"(Paper 0.8552 | Cyan 255 | Cyan 255 | Cyan 255 | Cyan 255 | Cyan 255)"}},
        {731, {"read otherwise", R"(Magenta 25 | Paper 0.9102)"}},
        {732, {"refused in doubt", R"(refused: Line 7. The row reads two ways, and nothing in the file tells which.)"}},
        {737, {"read otherwise", R"(Green 35 | PAPER 0.91)"}},
        {738, {"read otherwise", R"(10 0.89 | 20 0.86 | 30 0.84 | Cyan 0)"}},
        {740, {"read otherwise", R"(Orange 126 | Violet 127 | Grey 128)"}},
        {753, {"read otherwise", R"(Black 50 | Black 100 | Cyan 50 | Cyan 100 | Magenta 50 | Magenta 100)"}},
        {754, {"read otherwise",
             R"(Orange 29 | Violet 143 | Grey 128 | Brown 36 | Pink 193 | Red 36 | Green 81 | Blue 166 | Orange )"
             R"(29 | Violet 143 | Grey 128 | Brown 36 | Pink 193 | Red 36 | Green 81 | Blue 166 | Orange 29 | Vi)"
             R"(olet 143 | Grey 128 | Brown 36 | Pink 193 | Red 36 | paper white 0.93)"}},
        {756, {"refused in doubt", R"(refused: Line 9, field nm550.)"}},
        {757, {"read otherwise", R"(White 0.86 | Cyan 0 | Cyan 0 | Cyan 0 | Cyan 0 | Cyan 0)"}},
        {758, {"refused in doubt",
             R"(refused: Line 16. The row reads two ways: Substrate as its name, or in CMYK_C.)"}},
        {761, {"refused in doubt", R"(refused: Line 17. The row reads two ways: PAPER as its name, or in RGB_R.)"}},
        {766, {"read otherwise", R"(128 0.74 | 129 0.86 | 130 0.85 | Orange 3 | 132 0.85 | Paper 0.86)"}},
        {767, {"refused in doubt",
             R"(refused: Line 8. The row reads two ways: paper white as its name, or in RGB_R.)"}},
        {768, {"a name moved", R"(Orange 3 | Violet 43 | Grey 50 | Brown 54 | Pink 4 | Paper 0)"}},
        {776, {"refused in doubt", R"(refused: Line 8. The row reads two ways, and nothing in the file tells which.)"}},
        {778, {"refused in doubt", R"(refused: Line 10. The row reads two ways: PAPER as its name, or in CMYK_K.)"}},
        {779, {"read otherwise",
             R"(Patch 1 0.59 | Patch 2 0.45 | Patch 3 0.82 | 146 0.34 | Patch 5 0.24 | Patch 6 0.4 | Patch 7 0.2)"
             R"(6 | Patch 8 0.61 | Patch 9 0.6 | Patch 10 0.45 | Patch 11 0.82 | 146 0.35 | Patch 13 0.25 | 117 )"
             R"(0.46 | Patch 15 0.27 | Patch 16 0.62 | Patch 17 0.61)"}},
        {785, {"read otherwise", R"(Cyan 255 | Cyan 255)"}},
        {788, {"refused in doubt", R"(refused: Line 9. The row reads two ways: White as its name, or in RGB_R.)"}},
        {791, {"refused in doubt", R"(refused: Line 10. The row reads two ways: PAPER as its name, or in CMYK_K.)"}},
        {798, {"a name moved",
             R"(White 0 | Black 10 | Black 20 | Black 30 | Black 40 | Black 50 | Black 60 | Black 70 | Black 80)"}},
        {799, {"read otherwise", R"(Green 0 | Blue 0 | Orange 247)"}},
        {802, {"read otherwise", R"(20 0.86 | 40 0.86 | 60 0.86 | Magenta 80 | 100 0.86 | Yellow 20)"}},
        {804, {"read otherwise", R"(Substrate 0.91 | Orange 247)"}},
        {806, {"read otherwise",
             R"(Yellow 0 | Yellow 0 | Black 50 | Black 100 | Cyan 0 | Cyan 0 | Magenta 0 | Magenta 0 | Yellow 0 )"
             R"(| Yellow 0 | Black 50 | Black 100 | Cyan 0 | Cyan 0 | Magenta 0 | Magenta 0)"}},
        {812, {"read otherwise", R"(Green 35 | Blue 35 | Orange 3 | Violet 43 | Grey 50)"}},
        {813, {"read otherwise", R"(Black 25 | Black 50 | Black 75 | Black 100 | Cyan 25 | Cyan 50)"}},
        {818, {"read otherwise", R"(paper white 0.86 | Green 81)"}},
        {819, {"a name moved",
             R"(Black 255 | Black 204 | Black 153 | Black 102 | Black 51 | Black 0 | Cyan 255 | Cyan 255 | Cyan )"
             R"(255 | Cyan 255 | Cyan 255 | Magenta 255 | Magenta 255 | Magenta 255 | Magenta 255 | Magenta 255 )"
             R"(| Yellow 204)"}},
        {822, {"a name moved", R"(20 0.8621 | Cyan 0 | 60 0.7698 | 80 0.7237 | Paper 0.9132)"}},
        {826, {"read otherwise", R"(Blue 34.8 | Orange 2.9 | Violet 42.4 | Grey 49.8 | Brown 54)"}},
        {827, {"refused in doubt", R"(refused: Line 8. The row reads two ways: Yellow as its name, or as its Key.)"}},
        {828, {"read otherwise", R"(paper white 0.91 | 0.81 0.85 | Violet 111 | Grey 112)"}},
        {832, {"read otherwise", R"(Red 7 | Green 35 | Blue 35)"}},
        {833, {"read otherwise", R"(Blue 34.8 | Orange 2.9)"}},
        {834, {"a name moved", R"(Paper 255 | Green 0 | Blue 0)"}},
        {837, {"a name moved", R"(Orange 29 | Violet 143 | White 255)"}},
        {838, {"read otherwise",
             R"(Magenta 50 | 100 0.1074 | 50 0.9082 | 100 0.9063 | 50 0.4955 | Black 100 | Cyan 50 | Cyan 100 | )"
             R"(Magenta 50 | Magenta 100 | Yellow 50 | Yellow 100 | Black 50 | Black 100 | Cyan 50 | Cyan 100 | )"
             R"(Magenta 50)"}},
        {841, {"refused in doubt", R"(refused: Line 8. The row reads two ways, and nothing in the file tells which.)"}},
        {849, {"refused in doubt", R"(refused: Line 9. The row reads two ways, and nothing in the file tells which.)"}},
        {858, {"read otherwise", R"(Orange 29 | Violet 143 | White 0.86 | Grey 128)"}},
        {860, {"refused in doubt", R"(refused: Line 9. The row reads two ways: Green as its name, or as its Key.)"}},
        {862, {"read otherwise",
             R"(Cyan 0 | Cyan 0 | Magenta 0 | Magenta 0 | Yellow 0 | Yellow 0 | 50 0.479 | Black 100 | Cyan 0 | )"
             R"(Cyan 0 | 50 0.8651 | Magenta 0 | Yellow 0)"}},
        {867, {"read otherwise", R"(Yellow 0 | 100 0.9 | Black 50 | Black 100 | Cyan 0)"}},
        {869, {"refused in doubt", R"(refused: Line 8. The row reads two ways, and nothing in the file tells which.)"}},
        {874, {"refused in doubt", R"(refused: Line 9. The row reads two ways: Paper as its name, or in RGB_R.)"}},
        {875, {"read otherwise",
             R"(107 0.6 | 108 0.59 | - 0.45 | - 0.82 | 111 0.31 | 112 0.25 | 113 0.4 | 114 0.26 | 115 0.61 | 116)"
             R"( 0.6 | 117 0.46 | 118 0.82 | 119 0.32 | - 0.25 | 121 0.41 | 122 0.27 | 0.62 0.66 | Paper 0.93)"}},
        {878, {"refused in doubt", R"(refused: Line 8. The row reads two ways, and nothing in the file tells which.)"}},
        {882, {"refused in doubt", R"(refused: Line 12. The row reads two ways: White as its name, or in RGB_R.)"}},
        {884, {"read otherwise", R"(116 0.6024 | Green 35 | 118 0.4477 | 119 0.8162)"}},
        {886, {"refused in doubt", R"(refused: Line 9. The row reads two ways: Substrate as its name, or in RGB_R.)"}},
        {887, {"read otherwise", R"(Patch 1 0.72 | 146 0.84 | Substrate 0.86 | Patch 4 0.25 | Patch 5 0.43)"}},
        {893, {"read otherwise",
             R"(0 0.55 | Patch 2 0.45 | Patch 3 0.82 | Patch 4 0.31 | Patch 5 0.24 | paper white 0.91)"}},
        {894, {"read otherwise", R"(50 0.4915 | Black 100 | Cyan 0 | 100 0.6766)"}},
        {896, {"refused in doubt", R"(refused: Line 8. The row reads two ways: Paper as its name, or in CMYK_C.)"}},
        {897, {"a name moved", R"(Red 7 | Green 35 | Blue 35 | Red 0)"}},
        {903, {"a name moved", R"(Yellow 0 | Yellow 0 | Yellow 0)"}},
        {904, {"a name moved", R"(Blue 166 | Orange 29 | Violet 143 | Grey 128 | White 255)"}},
        {911, {"refused in doubt",
             R"(refused: Line 8. The row reads two ways: Blue as its name, or as its sample number.)"}},
        {920, {"refused in doubt", R"(refused: Line 10.)"}},
        {921, {"refused in doubt", R"(refused: Line 8.)"}},
        {926, {"read otherwise", R"(Red 7 | Green 35 | Blue 35 | Orange 3)"}},
        {928, {"read otherwise", R"(103 0.6 | 104 0.59 | 105 0.45 | Orange 29 | Violet 143)"}},
        {929, {"read otherwise", R"(Magenta 255 | 100 0.8559 | 50 0.7429)"}},
        {931, {"refused in doubt", R"(refused: Line 9.)"}},
        {938, {"read otherwise", R"(Blue 166 | 122 0.72 | 123 0.85 | 124 0.25 | Paper 0.86)"}},
        {940, {"a name moved",
             R"(Magenta 0 | Magenta 0 | Yellow 0 | Yellow 0 | Black 50 | Black 100 | White 0.9152 | Cyan 0 | Cya)"
             R"(n 0 | Magenta 0 | Magenta 0 | Yellow 0)"}},
        {951, {"refused in doubt", R"(refused: Line 8. The row reads two ways: Paper as its name, or in RGB_R.)"}},
        {952, {"refused in doubt", R"(refused: Line 8. The row reads two ways: Substrate as its name, or in CMYK_C.)"}},
        {953, {"read otherwise", R"(paper white 0.9092 | 0 0.9107 | 100 0.9053)"}},
        {956, {"refused in doubt",
             R"(refused: Line 8. The row reads two ways: Green as its name, or as its sample number.)"}},
        {959, {"refused in doubt", R"(refused: Line 8.)"}},
        {963, {"refused in doubt",
             R"(refused: Line 8. The row reads two ways: Orange as its name, or as its sample number.)"}},
        {964, {"a name moved",
             R"(Black 230 | Black 204 | Black 179 | Black 153 | Black 128 | Black 102 | Black 77 | Black 51 | Bl)"
             R"(ack 26 | Black 0 | Cyan 255 | Cyan 255 | Cyan 255 | Cyan 255 | Cyan 255 | Cyan 255 | Cyan 255 | )"
             R"(Cyan 255 | Cyan 255 | Cyan 255 | Magenta 255 | Magenta 255 | Magenta 255 | Magenta 255)"}},
        {968, {"refused in doubt",
             R"(refused: Line 9. The row reads two ways: Blue as its name, or as its SampleID.)"}},
        {969, {"refused in doubt", R"(refused: Line 11, field nm400.)"}},
        {970, {"read otherwise", R"(Substrate 0.86 | 0.74 0.71 | Green 131 | Blue 132 | Orange 133)"}},
        {972, {"refused in doubt", R"(refused: Line 8. The row reads two ways: White as its name, or in RGB_R.)"}},
        {973, {"a name moved", R"(10 0.8323 | Paper 0)"}},
        {976, {"read otherwise", R"(Green 0 | Blue 0)"}},
        {979, {"read otherwise",
             R"(Green 81 | Blue 166 | Orange 29 | Violet 143 | Grey 128 | Brown 36 | Pink 193 | Red 36 | Green 8)"
             R"(1 | Blue 166 | Orange 29 | Violet 143 | Grey 128 | Brown 36 | Pink 193 | Red 36 | Green 81 | Blu)"
             R"(e 166 | Orange 29)"}},
        {989, {"read otherwise", R"(Black 10 | Substrate 0.9102 | Black 20)"}},
        {992, {"read otherwise", R"(Cyan 255 | Cyan 255 | Cyan 255 | Cyan 255 | Magenta 255)"}},
        {993, {"read otherwise",
             R"(112 0.4457 | 113 0.8142 | 114 0.3054 | 115 0.2438 | 116 0.4019 | Pink 4 | Red 7 | 119 0.5996 | 1)"
             R"(20 0.4537 | 121 0.8222 | White 0.9192 | Violet 43 | 124 0.2528 | Brown 54 | 126 0.2682 | 127 0.6)"
             R"(174 | 128 0.6086 | Blue 35 | Orange 3 | 131 0.3224)"}},
        {999, {"a name moved", R"(Black 19.9 | PAPER 0.9102 | Black 39.7)"}},
    };
    return charts;
}

// Whether a verdict is a fault the test may not leave unlisted.
bool Fault(TextRowOutcome o)
{
    return testing::TextRowFault(o);
}

// On a fixed seed (KV_MEASURETOOL_COPY_CHARTS and KV_MEASURETOOL_COPY_SEED for another run); the charts and what this
// build makes of them are written where MeasureToolFamilyReport.h says.
TEST_F(MeasureToolCopyCharts, CopiesKeyedByTheirInksOrColourNamesMoveNoNameAndReadAsWrittenWhereOnlyTheWrittenTableIs)
{
    const char* charts = std::getenv("KV_MEASURETOOL_COPY_CHARTS");
    const char* seedText = std::getenv("KV_MEASURETOOL_COPY_SEED");
    const std::uint64_t seed = seedText ? std::strtoull(seedText, nullptr, 10) : 20270104156;
    const int count = charts ? std::atoi(charts) : 1000;
    const bool listed = !charts && !seedText;
    const bool excuseOneFieldOver = std::getenv("KV_MEASURETOOL_EXCUSE_ONE_FIELD_OVER") != nullptr;
    testing::FamilyReport report("copy-charts");
    std::mt19937_64 random(seed);
    std::map<std::string, int> verdicts, shown;
    std::map<std::string, std::map<std::string, int>> byKind;
    int knownFaults = 0, copies = 0, deeper = 0, beyond = 0, unwritten = 0, faults = 0, twoScaleTables = 0,
        readOnTwoScales = 0, onlyWritten = 0;
    std::string unlisted;
    for (int i = 0; i < count; ++i) {
        const testing::CopyChart copy = testing::GenerateCopyChart(random);
        const testing::TextRowChart& c = copy.chart;
        copies += c.copy;
        deeper += copy.kind.find("deeper") != std::string::npos;
        beyond += copy.kind.find("beyond") != std::string::npos;
        const TextImportResult r = ReadMeasureToolText(c.text, {});
        std::optional<std::vector<RowRead>> read;
        if (r.document) {
            read = testing::RowsOf(*r.document);
            if (!testing::OnGrid(*r.document, c.start, c.step, c.columns.spectral))
                read->push_back({"(off the grid)", {}});
        }
        const testing::WritersTables all = testing::WritersTablesOf(c, true);
        const testing::WritersTables w = OneScaleTables(c);
        twoScaleTables += all.whole.size() != w.whole.size();
        // The generator's own check: where no TAB group stands in two layouts, the written table is a writer's
        // and reads the rows as written.
        if (!c.copy && !(w.writtenIsWriters &&
                         std::any_of(w.whole.begin(), w.whole.end(), [&](const auto& t) { return t.read == c.rows; })))
            ++unwritten;
        const TextRowOutcome o = testing::JudgeTextRow(c, w, read, excuseOneFieldOver);
        const std::string verdict = testing::TextRowVerdict(c, o, w, read);
        onlyWritten += testing::JudgeTextRow(c, w, std::nullopt) == TextRowOutcome::RefusedOnlyWritten;
        readOnTwoScales += read && *read != c.rows && testing::AnyRowOnTwoScales(*read);
        ++verdicts[verdict];
        ++byKind[copy.kind][verdict];
        const std::string answer = Answer(r, read);
        report.Add(i, copy.kind, verdict, read ? &*read : nullptr, r.message, c.text, c.rows);
        if (const auto known = KnownFaults().find(i); listed && known != KnownFaults().end()) {
            ++knownFaults;
            EXPECT_EQ(verdict, known->second.verdict) << "chart " << i << ", listed as a known fault: " << c.description
                                                      << "\n" << answer << "\n" << testing::ShownText(c.text);
            EXPECT_EQ(answer, known->second.answer) << "chart " << i << ", listed as a known fault: " << c.description;
            continue;
        }
        if (!Fault(o))
            continue;
        ++faults;
        if (listed)
            unlisted += "        {" + std::to_string(i) + ", {\"" + verdict + "\", R\"(" + answer + ")\"}},\n";
        if (shown[verdict]++ < 6) {
            std::string moved;
            for (std::size_t row = 0; read && row < read->size() && row < w.ways.rows.size() && moved.empty(); ++row)
                if (testing::WaysReading(w.ways, *read, row, &moved) == testing::RowReadBy::OnlyWaysMovingAName)
                    moved = "row " + std::to_string(row + 1) + " reads " + moved + "\n";
                else
                    moved.clear();
            ADD_FAILURE() << verdict << ": seed " << seed << ", chart " << i << ": " << c.description << "\n" << moved
                          << (read && testing::AnyRowOnTwoScales(*read) ? "a row's spectrum read on two scales\n" : "")
                          << answer << "\n" << testing::ShownText(c.text);
        }
    }
    for (const auto& [verdict, n] : verdicts)
        std::cout << verdict << ": " << n << "\n";
    std::cout << "read otherwise with a row on two scales: " << readOnTwoScales << "; charts with a table on two scales: "
              << twoScaleTables << "; the written table the only writer's: " << onlyWritten << "\n";
    if (std::getenv("KV_MEASURETOOL_COPY_KINDS")) {
        for (const auto& [kind, counts] : byKind) {
            std::cout << "  " << kind << ":";
            for (const auto& [verdict, n] : counts)
                std::cout << " " << verdict << " " << n << ";";
            std::cout << "\n";
        }
    }
    EXPECT_EQ(unwritten, 0) << "charts whose written table is no writer's or does not read them as written";
    EXPECT_EQ(faults, 0) << "seed " << seed << ": read with a name moved, or otherwise than as written where the written "
                            "table is the only writer's, or refused so, and not listed:\n" << unlisted;
    if (listed) {
        EXPECT_EQ(knownFaults, static_cast<int>(KnownFaults().size()));
    }
    // The draw reaches what the family is for: read as written, copies of two layouts in a TAB group, rows a TAB
    // deeper, values beyond, tables that read a spectrum on two scales, and charts that only the written table reads.
    if (count >= 1000) {
        EXPECT_GT(verdicts["as written"], count / 4);
        EXPECT_GT(copies, count / 50);
        EXPECT_GT(deeper, count / 4);
        EXPECT_GT(beyond, count / 2);
        EXPECT_GT(twoScaleTables, count / 10);
        EXPECT_GT(onlyWritten, count / 4);
    }
}

// The judge on charts worked out by hand, each under its format line with three spectral columns from 550 nm: a
// colorant's 99.7 or 189 read among reflectance factors leaves a reading no twin, so that only the written table is
// left and the reading is a fault, where without the scale it would pass as a twin; a name moved is a fault too.
TEST_F(MeasureToolCopyCharts, TheJudgeWeighsTheScaleOfARowsSpectrumAndFaultsANameMoved)
{
    struct Row {
        std::string line;
        std::size_t writtenTabs;
        std::string key, name;
        std::vector<double> values;
        bool beyond = false;
    };
    struct Case {
        const char* what;
        std::string format;
        bool nameless;
        std::vector<Row> rows;
        std::vector<RowRead> wrong; // a reading that a build gave
        const char* verdict;        // the judge's verdict of it
        const char* verdictByAnyScale; // the same by the tables of any scale
    };
    const std::string nm = "\tnm550\tnm560\tnm570";
    const std::vector<Case> cases{
        {"keyed by its inks, no value beyond: Paper read in CMYK_C", "\tKey\tSAMPLE_NAME\tCMYK_C\tCMYK_M\tCMYK_Y\tCMYK_K" + nm,
         false,
         {{"\tCyan\tPaper\t0\t0\t0\t0\t0.91\t0.92\t0.93", 1, "Cyan", "Paper", {0.91, 0.92, 0.93}},
          {"\tMagenta\t102\t7\t20\t33\t46\t0.08\t0.09\t0.10", 1, "Magenta", "102", {0.08, 0.09, 0.10}}},
         {{"Cyan", {0, 0.91, 0.92}}, {"Magenta", {46, 0.08, 0.09}}},
         "a name moved",
         "a name moved"},
        {"keyed by colour names, a value beyond: a CMYK_K of 99.7 and 48 read at 550 nm",
         "\tSampleID\tSAMPLE_NAME\tCMYK_C\tCMYK_M\tCMYK_Y\tCMYK_K" + nm, false,
         {{"\tCyan\t101\t46\t79\t20\t99.7\t0.27\t0.30\t0.68\t0.5", 1, "Cyan", "101", {0.27, 0.30, 0.68}, true},
          {"\tRed\t121\t42\t44\t64\t48\t0.66\t0.63\t0.25\t0.5", 1, "Red", "121", {0.66, 0.63, 0.25}, true}},
         {{"Cyan", {99.7, 0.27, 0.30}}, {"Red", {48, 0.66, 0.63}}},
         "read otherwise",
         "as a twin"},
        {"tints keyed by their ink a TAB deeper than SampleID, a value beyond: RGB_B's 230 and 189 read at 550 nm",
         "SampleID\tSAMPLE_NAME\tRGB_R\tRGB_G\tRGB_B" + nm, false,
         {{"\tBlack\t10\t230\t230\t230\t0.81\t0.82\t0.83\t0.5", 1, "Black", "10", {0.81, 0.82, 0.83}, true},
          {"\tBlack\t30\t119\t187\t189\t0.51\t0.52\t0.53\t0.5", 1, "Black", "30", {0.51, 0.52, 0.53}, true}},
         {{"Black", {230, 0.81, 0.82}}, {"Black", {189, 0.51, 0.52}}},
         "read otherwise",
         "as a twin"},
        {"the same named \"10\" and \"30\": a placeholder moved into RGB_R, the ink's name protecting it",
         "SampleID\tSAMPLE_NAME\tRGB_R\tRGB_G\tRGB_B" + nm, false,
         {{"\tBlack\t\"10\"\t230\t230\t230\t0.81\t0.82\t0.83\t0.5", 1, "Black", "\"10\"", {0.81, 0.82, 0.83}, true},
          {"\tBlack\t\"30\"\t119\t187\t189\t0.51\t0.52\t0.53\t0.5", 1, "Black", "\"30\"", {0.51, 0.52, 0.53}, true}},
         {{"Black", {230, 0.81, 0.82}}, {"Black", {189, 0.51, 0.52}}},
         "a name moved",
         "a name moved"},
    };
    for (const Case& k : cases) {
        testing::TextRowChart c;
        c.start = 550;
        c.columns.spectral = 3;
        c.columns.formatLine = k.format;
        const testing::TakenLine format = testing::TakeLine(k.format);
        c.columns.before.assign(format.fields.begin(), format.fields.end() - 3);
        c.namelessWritten = k.nameless;
        for (const Row& r : k.rows) {
            c.columns.rows.push_back(r.line);
            testing::WriteRow(c, r.writtenTabs, {}, {testing::RowName(r.name), r.values}, r.beyond, r.name, r.key);
        }
        SCOPED_TRACE(std::string(k.what) + "\n" + testing::ShownText(k.format + "\n" + c.columns.rows.back()));
        EXPECT_TRUE(testing::AnyRowOnTwoScales(k.wrong));
        EXPECT_FALSE(testing::AnyRowOnTwoScales(c.rows));
        const testing::WritersTables w = OneScaleTables(c);
        EXPECT_EQ(testing::JudgeTextRow(c, w, c.rows), TextRowOutcome::AsWritten);
        // Only the written table is left: a refusal is a fault, and so is the wrong reading.
        EXPECT_EQ(testing::JudgeTextRow(c, w, std::nullopt), TextRowOutcome::RefusedOnlyWritten);
        const TextRowOutcome o = testing::JudgeTextRow(c, w, k.wrong);
        EXPECT_TRUE(Fault(o)) << testing::TextRowOutcomeName(o);
        EXPECT_EQ(testing::TextRowVerdict(c, o, w, k.wrong), k.verdict);
        const testing::WritersTables any = testing::WritersTablesOf(c, true);
        EXPECT_EQ(testing::TextRowVerdict(c, testing::JudgeTextRow(c, any, k.wrong), any, k.wrong), k.verdictByAnyScale);
    }
}

} // namespace
} // namespace kv
