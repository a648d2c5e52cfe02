#pragma once
// Steps shared by the reference-table builders: checking the shape of a generated CSV table, and
// bringing the columns of a 5-nm table onto the 1-nm grid. For the builders only: it includes the
// generated tables.
#include "colour/Grid.h"
#include "colour/Sprague.h"

#include "ReferenceData.h"

#include <array>
#include <cstddef>
#include <span>
#include <stdexcept>
#include <string>

namespace kv {

inline constexpr int k5nmCount = 81;  // 380, 385, ..., 780 nm
inline constexpr int k10nmCount = 41; // 380, 390, ..., 780 nm

// The generated tables come from files that anyone may edit: refuse a table whose shape is not the
// one the builder indexes, before anything is written. Column 0 holds the wavelengths 380, 380 + step,
// ... nm, followed by `series` columns of values.
inline void RequireTable(const refdata::CsvTable& table, int rows, int series, int step)
{
    bool ok = table.rows == rows && table.cols == series + 1;
    for (int r = 0; ok && r < rows; ++r)
        ok = table.at(r, 0) == kGridStart + step * r;
    if (!ok)
        throw std::logic_error(std::string("reference table of unexpected shape: ") + table.fileName);
}

// Row r of `rows` from column r + 1 of a 5-nm table (380-780 nm) by Sprague interpolation
// (CIE 167:2005). The table's shape must have been checked.
inline void SpragueRowsFrom5nm(const refdata::CsvTable& table, std::span<Spectrum401> rows,
                               const char* failure)
{
    std::array<double, k5nmCount> samples;
    Spectrum401 work;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        for (int i = 0; i < k5nmCount; ++i)
            samples[i] = table.at(i, static_cast<int>(r) + 1);
        if (!SpragueTo1nmFrom5nm(samples, kGridStart, kGridEnd, 5, k5nmCount, work))
            throw std::logic_error(failure);
        rows[r] = work;
    }
}

} // namespace kv
