#pragma once
// The spectra every benchmark works on, as real files hold them: factors 0-1 (a perfect white is 1.0) on the
// grids instruments and exchange files use, each specimen of its own shape. Five families take turns: smooth
// bumps (paints and inks), edges (yellows, reds and cut-off filters), greys, near-blacks and near-whites, each
// with its own position, width and level drawn from the specimen's index, so no two neighbours are alike and
// curves spread over the whole graph and points over the a*b* plane. Emissive specimens are relative spectral
// distributions normalised to a peak of at most 1.
//
// Every value is checked before a benchmark uses it: a value outside 0-1 (or not finite) stops the program
// with a message naming the specimen, so no figure is ever measured on data no instrument could give.
#include "model/Specimen.h"

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace kv::bench {

struct Grid {
    int start;  // nm
    int end;    // nm
    int step;   // nm
    int Count() const { return (end - start) / step + 1; }
};

inline constexpr Grid k380To730{380, 730, 10};  // most reflectance spectrophotometers
inline constexpr Grid k380To780{380, 780, 10};  // the full visible range of exchange files
inline constexpr Grid k400To700{400, 700, 10};  // hand-held instruments
inline constexpr Grid k380To780At1{380, 780, 1}; // 1-nm data of spectroradiometers

// A fraction in [0, 1) of the index, different for each of a few parameters of one specimen.
inline double Fraction(std::size_t i, unsigned parameter)
{
    const double golden = 0.6180339887498949;
    const double v = static_cast<double>(i / 5 + 1) * golden * (1.0 + 0.37 * parameter) + 0.211 * parameter;
    return v - std::floor(v);
}

// The factor of specimen i at nm.
inline double Factor(std::size_t i, double nm)
{
    const double a = Fraction(i, 0), b = Fraction(i, 1), c = Fraction(i, 2);
    switch (i % 5) {
    case 0: {  // a smooth bump: a paint's or an ink's reflectance
        const double peak = 400.0 + 300.0 * a, width = 25.0 + 90.0 * b, floor = 0.02 + 0.15 * c;
        const double t = (nm - peak) / width;
        return floor + (0.92 - floor) * std::exp(-t * t);
    }
    case 1: {  // an edge: rising (yellow, orange, red) or falling (blue), gently enough for real instruments
        const double edge = 430.0 + 240.0 * a, slope = 8.0 + 22.0 * b;
        const double low = 0.03 + 0.1 * c, high = 0.75 + 0.2 * b;
        const double rising = 1.0 / (1.0 + std::exp(-(nm - edge) / slope));
        return low + (high - low) * (c < 0.75 ? rising : 1.0 - rising);
    }
    case 2: {  // a grey, slightly tilted
        const double level = 0.08 + 0.8 * a;
        return level * (1.0 + 0.06 * (b - 0.5) * (nm - 580.0) / 200.0);
    }
    case 3: {  // a near-black
        const double level = 0.003 + 0.03 * a;
        return level * (1.0 + 0.3 * std::sin(nm / (30.0 + 40.0 * b) + 6.0 * c));
    }
    default: {  // a near-white, with the dip of an optical brightener's absence in the blue
        const double level = 0.88 + 0.1 * a;
        const double t = (nm - 420.0) / (30.0 + 30.0 * b);
        return level * (1.0 - (0.05 + 0.1 * c) * std::exp(-t * t));
    }
    }
}

// Stops the program when a value lies outside the physical range.
inline void RequireInRange(const Specimen& s, const std::vector<double>& values, const char* what)
{
    for (std::size_t k = 0; k < values.size(); ++k) {
        const double v = values[k];
        if (!(v >= 0.0 && v <= 1.0)) {
            std::fprintf(stderr,
                         "benchmark data out of range: specimen \"%s\" %s[%zu] = %g (factors lie in 0-1); "
                         "the benchmark stops here\n",
                         s.Id1.c_str(), what, k, v);
            std::exit(2);
        }
    }
}

// One specimen of the given type on the grid, values checked.
inline std::shared_ptr<Specimen> MakeSpecimen(std::size_t i, Grid grid, SpectrumType type = SpectrumType::Reflective)
{
    auto s = std::make_shared<Specimen>();
    s->Id1 = "Patch " + std::to_string(i);
    s->Type = type;
    s->DataStart = grid.start;
    s->DataEnd = grid.end;
    s->DataInc = grid.step;
    s->ResizeSampledData(grid.Count());
    for (int k = 0; k < grid.Count(); ++k)
        s->DataOriginal[static_cast<std::size_t>(k)] = Factor(i, grid.start + k * grid.step);
    RequireInRange(*s, s->DataOriginal, "DataOriginal");
    return s;
}

inline std::vector<std::shared_ptr<Specimen>> MakeSpecimens(std::size_t n, Grid grid,
                                                            SpectrumType type = SpectrumType::Reflective)
{
    std::vector<std::shared_ptr<Specimen>> list;
    list.reserve(n);
    for (std::size_t i = 0; i < n; ++i)
        list.push_back(MakeSpecimen(i, grid, type));
    return list;
}

// The number of specimens a benchmark runs at: the environment variable's value when it is a positive
// number, else the given size.
inline std::size_t SpecimenCount(const char* variable, std::size_t size)
{
    if (const char* text = std::getenv(variable))
        if (const long long n = std::atoll(text); n > 0)
            return static_cast<std::size_t>(n);
    return size;
}

} // namespace kv::bench
