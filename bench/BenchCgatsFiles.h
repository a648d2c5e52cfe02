#pragma once
// The CGATS.17 files that File > Import's benchmark imports, in two layouts that users import by the hundred
// thousand, made by one generator for the benchmark and for tools/time-import.sh (through
// write_bench_cgats), so that the program driven through the window system reads the same bytes:
// - pairs: a name and 36 bands written as SPECTRAL_NM and SPECTRAL_DEC pairs, as the program exports them;
// - xrite: other tools' X-Rite layout from 400 nm, with CMYK and L*a*b* before 31 numbered SPECTRAL_NM fields.
#include "BenchSpectra.h"

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace kv::bench {

enum Layout { kPairs = 0, kXRite = 1 };

inline double Checked(std::size_t i, double nm)
{
    const double v = Factor(i, nm);
    if (!(v >= 0.0 && v <= 1.0)) {
        std::fprintf(stderr, "benchmark data out of range: specimen %zu at %g nm = %g\n", i, nm, v);
        std::exit(2);
    }
    return v;
}

// A CGATS.17 file of a name and 36 pairs of wavelength and value for each specimen.
inline std::string PairsFile(int specimens)
{
    std::string text = "CGATS.17\r\nORIGINATOR\t\"bench\"\r\nCREATED\t\"2026-12-17\"\r\n"
                       "INSTRUMENTATION\t\"i1Pro\"\r\nNUMBER_OF_FIELDS\t73\r\nBEGIN_DATA_FORMAT\r\nSAMPLE_ID\t";
    for (int j = 0; j < 36; ++j)
        text += "SPECTRAL_NM\tSPECTRAL_DEC\t";
    text += "\r\nEND_DATA_FORMAT\r\nNUMBER_OF_SETS\t" + std::to_string(specimens) + "\r\nBEGIN_DATA\r\n";
    text.reserve(static_cast<std::size_t>(specimens) * 520);
    char buffer[64];
    for (int i = 0; i < specimens; ++i) {
        text += "\"Patch " + std::to_string(i) + "\"\t";
        for (int j = 0; j < 36; ++j) {
            std::snprintf(buffer, sizeof buffer, "%d\t%.6f\t", 380 + 10 * j,
                          Checked(static_cast<std::size_t>(i), 380.0 + 10.0 * j));
            text += buffer;
        }
        text += "\r\n";
    }
    text += "END_DATA\r\n";
    return text;
}

// An X-Rite file as profiling tools write it: identifier, name, CMYK, L*a*b*, then 400 to 700 nm at 10 nm.
inline std::string XRiteFile(int specimens)
{
    std::string text = "CGATS.17\r\nORIGINATOR\t\"Press Profiler 3.2\"\r\nDESCRIPTOR\t\"Proof target\"\r\n"
                       "CREATED\t\"2023-11-02T10:14:07\"\r\nINSTRUMENTATION\t\"i1Pro 2\"\r\n"
                       "MEASUREMENT_SOURCE\t\"Illumination=D50\tObserverAngle=2\tWhiteBase=Abs\tFilter=No\"\r\n"
                       "KEYWORD\t\"SAMPLE_ID\"\r\nNUMBER_OF_FIELDS\t40\r\nBEGIN_DATA_FORMAT\r\n"
                       "SAMPLE_ID\tSAMPLE_NAME\tCMYK_C\tCMYK_M\tCMYK_Y\tCMYK_K\tLAB_L\tLAB_A\tLAB_B";
    for (int nm = 400; nm <= 700; nm += 10)
        text += "\tSPECTRAL_NM" + std::to_string(nm);
    text += "\r\nEND_DATA_FORMAT\r\nNUMBER_OF_SETS\t" + std::to_string(specimens) + "\r\nBEGIN_DATA\r\n";
    text.reserve(static_cast<std::size_t>(specimens) * 260);
    char buffer[96];
    for (int i = 0; i < specimens; ++i) {
        std::snprintf(buffer, sizeof buffer, "%d\tA%d\t%d\t%d\t%d\t%d\t66.13\t-3.20\t3.20", i + 1, i + 1, i % 101,
                      (i / 101) % 101, (i / 10201) % 101, i % 7 * 10);
        text += buffer;
        for (int nm = 400; nm <= 700; nm += 10) {
            std::snprintf(buffer, sizeof buffer, "\t%.4f", Checked(static_cast<std::size_t>(i), nm));
            text += buffer;
        }
        text += "\r\n";
    }
    text += "END_DATA\r\n";
    return text;
}

inline std::string MakeFile(Layout layout, int specimens)
{
    return layout == kPairs ? PairsFile(specimens) : XRiteFile(specimens);
}

} // namespace kv::bench
