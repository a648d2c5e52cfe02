#include "model/ReadingSeries.h"

#include <algorithm>
#include <cmath>

namespace kv {

ReadingSeries::ReadingSeries(std::size_t conditions, std::size_t bands) { Reshape(conditions, bands); }

void ReadingSeries::Reshape(std::size_t conditions, std::size_t bands)
{
    conditions_ = std::max<std::size_t>(conditions, 1);
    bands_ = std::clamp<std::size_t>(bands, 1, kMaxReadingBands);
    blocks_.assign((conditions_ * bands_ + kLanes - 1) / kLanes, Block{});
    count_ = 0;
}

void ReadingSeries::Restart()
{
    // The first reading sets every quantity of every value it covers.
    count_ = 0;
}

namespace {
constexpr std::size_t kLanes = 8;
// Where each quantity sits in a block (see ReadingSeries::Block).
constexpr std::size_t kFirst = 0, kSum = kLanes, kShifted = 2 * kLanes, kSquares = 3 * kLanes, kMin = 4 * kLanes,
                      kMax = 5 * kLanes, kBlock = 6 * kLanes;

// One value: the same operations in the same order as the block loop below, so a value gives the same bits
// whichever of the two takes it.
inline void AccumulateOne(double v, double* b, std::size_t lane)
{
    const double d = v - b[kFirst + lane];
    b[kSum + lane] += v;
    b[kShifted + lane] += d;
    b[kSquares + lane] += d * d;
    b[kMin + lane] = v < b[kMin + lane] ? v : b[kMin + lane];
    b[kMax + lane] = v > b[kMax + lane] ? v : b[kMax + lane];
}

// Whole blocks. The reading and the blocks never overlap; saying so lets the compiler run the lanes of a
// block over whole vector registers. Where the processor has the wider registers, a copy of the loop uses
// them; without fused multiply-add, every copy gives the same bits.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_ADDRESS__)
__attribute__((target_clones("avx2", "default")))
#endif
void AccumulateBlocks(const double* __restrict x, double* __restrict b, std::size_t blocks)
{
    for (std::size_t k = 0; k < blocks; ++k, x += kLanes, b += kBlock) {
        for (std::size_t j = 0; j < kLanes; ++j) {
            const double v = x[j];
            const double d = v - b[kFirst + j];
            b[kSum + j] += v;
            b[kShifted + j] += d;
            b[kSquares + j] += d * d;
            b[kMin + j] = v < b[kMin + j] ? v : b[kMin + j];
            b[kMax + j] = v > b[kMax + j] ? v : b[kMax + j];
        }
    }
}
} // namespace

void ReadingSeries::Take(const double* x, std::size_t begin, std::size_t n)
{
    static_assert(ReadingSeries::kLanes == kLanes && sizeof(Block) == kBlock * sizeof(double));
    double* const base = &blocks_.front().first[0];
    if (count_ == 0) {
        for (std::size_t i = 0; i < n; ++i) {
            Block& b = blocks_[(begin + i) / kLanes];
            const std::size_t lane = (begin + i) % kLanes;
            b.first[lane] = b.sum[lane] = b.min[lane] = b.max[lane] = x[i];
            // The distances from the first reading are zero for the first reading itself.
            b.shiftedSum[lane] = b.shiftedSquares[lane] = 0.0;
        }
        return;
    }
    // A part-block at either end goes value by value; the whole blocks between go in one run.
    std::size_t i = 0;
    for (; i < n && (begin + i) % kLanes != 0; ++i)
        AccumulateOne(x[i], base + (begin + i) / kLanes * kBlock, (begin + i) % kLanes);
    const std::size_t whole = (n - i) / kLanes;
    AccumulateBlocks(x + i, base + (begin + i) / kLanes * kBlock, whole);
    for (i += whole * kLanes; i < n; ++i)
        AccumulateOne(x[i], base + (begin + i) / kLanes * kBlock, (begin + i) % kLanes);
}

bool ReadingSeries::Add(std::span<const double> reading)
{
    if (reading.size() != conditions_ * bands_)
        return false;
    Take(reading.data(), 0, reading.size());
    ++count_;
    return true;
}

bool ReadingSeries::Add(const std::vector<std::vector<double>>& perCondition)
{
    if (perCondition.size() != conditions_)
        return false;
    for (const auto& c : perCondition)
        if (c.size() != bands_)
            return false;
    for (std::size_t c = 0; c < conditions_; ++c)
        Take(perCondition[c].data(), c * bands_, bands_);
    ++count_;
    return true;
}

std::vector<double> ReadingSeries::Gather(Lanes Block::*field, std::size_t condition) const
{
    if (count_ == 0 || condition >= conditions_)
        return {};
    std::vector<double> out(bands_);
    for (std::size_t k = 0, i = condition * bands_; k < bands_; ++k, ++i)
        out[k] = (blocks_[i / kLanes].*field)[i % kLanes];
    return out;
}

std::vector<double> ReadingSeries::Mean(std::size_t condition) const
{
    auto m = Gather(&Block::sum, condition);
    for (double& v : m)
        v /= static_cast<double>(count_);
    return m;
}

std::vector<double> ReadingSeries::Minimum(std::size_t condition) const { return Gather(&Block::min, condition); }

std::vector<double> ReadingSeries::Maximum(std::size_t condition) const { return Gather(&Block::max, condition); }

std::vector<double> ReadingSeries::StdDev(std::size_t condition) const
{
    if (count_ == 0 || condition >= conditions_)
        return {};
    std::vector<double> sd(bands_, 0.0);
    if (count_ < 2)
        return sd;
    const double n = static_cast<double>(count_);
    for (std::size_t k = 0, i = condition * bands_; k < bands_; ++k, ++i) {
        const Block& b = blocks_[i / kLanes];
        const double s1 = b.shiftedSum[i % kLanes];
        const double residue = (b.shiftedSquares[i % kLanes] - s1 * s1 / n) / (n - 1.0);
        sd[k] = residue > 0.0 ? std::sqrt(residue) : 0.0;
    }
    return sd;
}

} // namespace kv
