// The standard observers on the 1-nm grid, the spectral loci of both observers and Robertson's
// isotemperature lines.
#include "colour/ReferenceBuilders.h"
#include "colour/ReferenceTables.h"

#include <cmath>
#include <stdexcept>
#include <string>

namespace kv {

namespace {

Spectrum401 Column(const refdata::CsvTable& table, int col)
{
    Spectrum401 out;
    for (int i = 0; i < kGridSize; ++i)
        out[i] = table.at(i, col);
    return out;
}

// Chromaticity coordinate of one colour-matching value, to the nearest 0.00001 as the locus tables
// are published (CIE 15: x = X / (X + Y + Z)).
double LocusCoordinate(double part, double sum) { return std::round(part / sum * 1e5) / 1e5; }

} // namespace

void BuildCMFTables()
{
    const refdata::CsvTable& cmf1931 = refdata::cie1931_2deg_cmf_1nm_10dp;
    const refdata::CsvTable& cmf1964 = refdata::cie1964_10deg_cmf_1nm;
    const refdata::CsvTable& locus1931 = refdata::cie1931_2deg_chromaticity_1nm;
    const refdata::CsvTable& robertson = refdata::robertson1968_isotemperature_lines;
    RequireTable(cmf1931, kGridSize, 3, 1);
    RequireTable(cmf1964, kGridSize, 3, 1);
    RequireTable(locus1931, kGridSize, 3, 1);
    if (robertson.rows != kRobertsonRows || robertson.cols != kRobertsonCols)
        throw std::logic_error(std::string("reference table of unexpected shape: ") + robertson.fileName);

    ReferenceTableStorage& s = WritableReferenceTables();

    // The 2-degree locus is CIE's own five-decimal table, which differs from the rounded chromaticities
    // of the CMFs by one unit of the last decimal at 55 wavelengths; it is copied, not computed.
    s.locus1931x = Column(locus1931, 1);
    s.locus1931y = Column(locus1931, 2);

    // The 10-degree locus is formed from the 10-degree CMFs (ISO/CIE 11664-3 chromaticity), rounded
    // to five decimals like the 2-degree table.
    Spectrum401 x10, y10;
    for (int i = 0; i < kGridSize; ++i) {
        const double xb = cmf1964.at(i, 1), yb = cmf1964.at(i, 2), zb = cmf1964.at(i, 3);
        const double sum = xb + yb + zb;
        x10[i] = LocusCoordinate(xb, sum);
        y10[i] = LocusCoordinate(yb, sum);
    }
    s.locus1964x = x10;
    s.locus1964y = y10;

    // ISO/CIE 11664-1 colour-matching functions, rows 380-780 nm of the 1-nm tables.
    s.cie1931xBar = Column(cmf1931, 1);
    s.cie1931yBar = Column(cmf1931, 2);
    s.cie1931zBar = Column(cmf1931, 3);
    s.cie1964xBar = Column(cmf1964, 1);
    s.cie1964yBar = Column(cmf1964, 2);
    s.cie1964zBar = Column(cmf1964, 3);

    // Robertson (1968) isotemperature lines as printed in Wyszecki & Stiles: reciprocal megakelvin,
    // u and v of the Planckian point (CIE 1960 UCS), slope of the line.
    RobertsonTable lines{};
    for (int r = 0; r < kRobertsonRows; ++r)
        for (int c = 0; c < kRobertsonCols; ++c)
            lines[r][c] = robertson.at(r, c);
    s.robertson = lines;
}

} // namespace kv
