// Sprague's fifth-order interpolation onto the 1-nm grid (Sprague 1880; CIE 167:2005).
#include "colour/Sprague.h"

#include "colour/SpragueWeights.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace kv {
namespace {

using sprague::Stencil;
using sprague::WeightTable;

// The largest source any member accepts: 309 StellarNet samples (the 2-nm member takes at most 201).
constexpr std::size_t kMaxSource = sprague::kMaxSamples1_3nm;
constexpr std::int64_t kMinSource = 6; // the end extrapolation needs six values

double ApplyStencil(const Stencil& w, const double* p)
{
    return w[0] * p[0] + w[1] * p[1] + w[2] * p[2] + w[3] * p[3] + w[4] * p[4] + w[5] * p[5];
}

// Clips undershoot to zero; also turns -0.0 into 0.0 so that no "-0" ever reaches a display.
double NonNegative(double v)
{
    return v > 0.0 ? v : 0.0;
}

// Interpolates count (6 ... kMaxSource) values of r. The value k sub-positions into interval m goes to
// out[Positions * m + k] for the intervals [mFrom, mTo); the last value, unclipped, to
// out[Positions * (count - 1)]. Nothing else of out is touched. Each value depends on its own interval's
// nodes alone, so part of the intervals gives the same values there as all of them.
template <std::size_t Positions>
void Interpolate(const double* r, std::size_t count, const WeightTable<Positions>& table, double* out,
                 std::size_t mFrom, std::size_t mTo)
{
    // padded[j] is the node P(j - 2): two extrapolated nodes on each side of the data.
    std::array<double, kMaxSource + 4> padded{};
    const double* tail = r + count - 6;
    padded[0] = ApplyStencil(sprague::kBoundaryBefore[0], r) / sprague::kBoundaryDivisor;
    padded[1] = ApplyStencil(sprague::kBoundaryBefore[1], r) / sprague::kBoundaryDivisor;
    std::copy(r, r + count, padded.begin() + 2);
    padded[count + 2] = ApplyStencil(sprague::kBoundaryAfter[0], tail) / sprague::kBoundaryDivisor;
    padded[count + 3] = ApplyStencil(sprague::kBoundaryAfter[1], tail) / sprague::kBoundaryDivisor;

    const double denominator = table.denominator;
    // At the node itself the weights are (0, 0, D, 0, 0, 0): take the value as it stands.
    for (std::size_t m = mFrom; m < mTo; ++m)
        out[Positions * m] = NonNegative(r[m]);
    // One sub-position at a time across every interval: neighbouring intervals' values do not depend on
    // each other, so they are worked out side by side, each in the stencil's own order.
    std::array<double, kMaxSource> values;
    for (std::size_t k = 1; k < Positions; ++k) {
        const Stencil& w = table.rows[k];
        for (std::size_t m = mFrom; m < mTo; ++m) {
            const double* p = padded.data() + m; // P(m - 2) ... P(m + 3)
            values[m] = NonNegative(ApplyStencil(w, p) / denominator);
        }
        for (std::size_t m = mFrom; m < mTo; ++m)
            out[Positions * m + k] = values[m];
    }
    out[Positions * (count - 1)] = r[count - 1];
}

bool SourceHolds(std::span<const double> data, std::int64_t numData)
{
    return numData >= kMinSource && static_cast<std::uint64_t>(numData) <= data.size();
}

// A source sampled every `step` nm from start to end, all within the grid and self-consistent.
bool ValidRequest(std::span<const double> data, std::int64_t start, std::int64_t end, std::int64_t inc,
                  std::int64_t numData, std::int64_t step)
{
    if (inc != step || !SourceHolds(data, numData))
        return false;
    if (start < kGridStart || start > kGridEnd || end < kGridStart || end > kGridEnd)
        return false;
    if (numData - 1 > (kGridEnd - kGridStart) / step)
        return false;
    return end == start + (numData - 1) * step;
}

// Grid positions [from, to) of the interpolation (all of them by default), written interval by interval;
// data1nm beyond those intervals is left as it was, but for the last sample's own position.
template <std::size_t Step>
bool SpragueOnGrid(const WeightTable<Step>& table, std::span<const double> data, std::int64_t start,
                   std::int64_t end, std::int64_t inc, std::int64_t numData, Spectrum401& data1nm,
                   std::size_t from = 0, std::size_t to = kGridSize)
{
    std::fill(data1nm.begin() + static_cast<std::ptrdiff_t>(from), data1nm.begin() + static_cast<std::ptrdiff_t>(to), 0.0);
    if (!ValidRequest(data, start, end, inc, numData, static_cast<std::int64_t>(Step)))
        return false;
    // The intervals that reach into [from, to): interval m covers positions offset + Step m ... + Step - 1.
    const auto offset = static_cast<std::size_t>(start - kGridStart);
    const auto intervals = static_cast<std::size_t>(numData - 1);
    const std::size_t mFrom = from > offset ? (from - offset) / Step : 0;
    const std::size_t mTo = to > offset ? std::min(intervals, (to - 1 - offset) / Step + 1) : 0;
    Interpolate(data.data(), static_cast<std::size_t>(numData), table, data1nm.data() + offset, mFrom,
                std::max(mFrom, mTo));
    return true;
}

} // namespace

bool SpragueTo1nmFrom10nm(std::span<const double> data, std::int64_t dataStart, std::int64_t dataEnd,
                          std::int64_t dataInc, std::int64_t numData, Spectrum401& data1nm)
{
    return SpragueOnGrid(sprague::kWeights10nm, data, dataStart, dataEnd, dataInc, numData, data1nm);
}

bool SpragueTo1nmFrom5nm(std::span<const double> data, std::int64_t dataStart, std::int64_t dataEnd,
                         std::int64_t dataInc, std::int64_t numData, Spectrum401& data1nm)
{
    return SpragueOnGrid(sprague::kWeights5nm, data, dataStart, dataEnd, dataInc, numData, data1nm);
}

bool SpragueTo1nmFrom4nm(std::span<const double> data, std::int64_t dataStart, std::int64_t dataEnd,
                         std::int64_t dataInc, std::int64_t numData, Spectrum401& data1nm)
{
    return SpragueOnGrid(sprague::kWeights4nm, data, dataStart, dataEnd, dataInc, numData, data1nm);
}

bool SpragueTo1nmFrom3nm(std::span<const double> data, std::int64_t dataStart, std::int64_t dataEnd,
                         std::int64_t dataInc, std::int64_t numData, Spectrum401& data1nm)
{
    return SpragueOnGrid(sprague::kWeights3nm, data, dataStart, dataEnd, dataInc, numData, data1nm);
}

bool SpragueTo1nmFrom2nm(std::span<const double> data, std::int64_t dataStart, std::int64_t dataEnd,
                         std::int64_t dataInc, std::int64_t numData, Spectrum401& data1nm)
{
    return SpragueOnGrid(sprague::kWeights2nm, data, dataStart, dataEnd, dataInc, numData, data1nm);
}

bool SpragueTo1nmPart(std::span<const double> data, std::int64_t dataStart, std::int64_t dataEnd,
                      std::int64_t dataInc, std::int64_t numData, Spectrum401& data1nm, std::size_t from,
                      std::size_t to)
{
    to = std::min<std::size_t>(to, kGridSize);
    from = std::min(from, to);
    switch (dataInc) {
    case 2:
        return SpragueOnGrid(sprague::kWeights2nm, data, dataStart, dataEnd, dataInc, numData, data1nm, from, to);
    case 3:
        return SpragueOnGrid(sprague::kWeights3nm, data, dataStart, dataEnd, dataInc, numData, data1nm, from, to);
    case 4:
        return SpragueOnGrid(sprague::kWeights4nm, data, dataStart, dataEnd, dataInc, numData, data1nm, from, to);
    case 5:
        return SpragueOnGrid(sprague::kWeights5nm, data, dataStart, dataEnd, dataInc, numData, data1nm, from, to);
    case 10:
        return SpragueOnGrid(sprague::kWeights10nm, data, dataStart, dataEnd, dataInc, numData, data1nm, from, to);
    default:
        std::fill(data1nm.begin() + static_cast<std::ptrdiff_t>(from), data1nm.begin() + static_cast<std::ptrdiff_t>(to), 0.0);
        return false;
    }
}

bool SpragueTo1nmFrom1_3nm(std::span<const double> data, double /*dataStart*/, double /*dataEnd*/,
                           double /*dataInc*/, std::int64_t numData, Spectrum401& data1nm)
{
    data1nm.fill(0.0);
    if (!SourceHolds(data, numData) || numData > sprague::kMaxSamples1_3nm)
        return false;
    // Sample j lies at 380 + 1.3 j nm; the interpolant is laid out on a 0.1-nm working grid from
    // 380.0 nm, of which every tenth point is a whole nanometre.
    std::array<double, sprague::kWorkingGridSize1_3nm> grid{};
    Interpolate(data.data(), static_cast<std::size_t>(numData), sprague::kWeights1_3nm, grid.data(), 0,
                static_cast<std::size_t>(numData) - 1);
    for (std::size_t w = 0; w < data1nm.size(); ++w)
        data1nm[w] = grid[10 * w];
    return true;
}

} // namespace kv
