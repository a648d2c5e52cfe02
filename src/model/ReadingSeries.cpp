#include "model/ReadingSeries.h"

#include <algorithm>
#include <cmath>

namespace kv {

ReadingSeries::ReadingSeries(std::size_t conditions, std::size_t bands) { Reshape(conditions, bands); }

void ReadingSeries::Reshape(std::size_t conditions, std::size_t bands)
{
    conditions_ = std::max<std::size_t>(conditions, 1);
    bands_ = std::clamp<std::size_t>(bands, 1, kMaxReadingBands);
    const std::size_t n = conditions_ * bands_;
    blocks_.assign((n + kLanes - 1) / kLanes, Block{});
    held_.assign(kHeld * n, 0.0);
    Restart();
}

void ReadingSeries::Restart()
{
    // The first reading sets every quantity of every value.
    count_ = 0;
    heldCount_ = 0;
}

namespace {
constexpr std::size_t kLanes = 8;
// Where each quantity sits in a block (see ReadingSeries::Block).
constexpr std::size_t kFirst = 0, kSum = kLanes, kShifted = 2 * kLanes, kSquares = 3 * kLanes, kMin = 4 * kLanes,
                      kMax = 5 * kLanes, kBlock = 6 * kLanes;

// One reading's value v taken into a value's running quantities. Every path below goes through this, so
// every value gives the same bits whichever path takes it.
struct Running {
    double sum, shiftedSum, shiftedSquares, min, max;
};
inline void Step(Running& q, double first, double v)
{
    const double d = v - first;
    q.sum += v;
    q.shiftedSum += d;
    q.shiftedSquares += d * d;
    q.min = v < q.min ? v : q.min;
    q.max = v > q.max ? v : q.max;
}

inline Running Load(const double* b, std::size_t lane)
{
    return {b[kSum + lane], b[kShifted + lane], b[kSquares + lane], b[kMin + lane], b[kMax + lane]};
}

inline void Store(const Running& q, double* b, std::size_t lane)
{
    b[kSum + lane] = q.sum;
    b[kShifted + lane] = q.shiftedSum;
    b[kSquares + lane] = q.shiftedSquares;
    b[kMin + lane] = q.min;
    b[kMax + lane] = q.max;
}

// Four readings, in this order, into whole blocks. The readings and the blocks never overlap; saying so lets
// the compiler run the lanes of a block over whole vector registers. Where the processor has the wider
// registers, a copy of the loop uses them; without fused multiply-add, every copy gives the same bits.
// A sanitizer's runtime is not ready when the copy is chosen, before main: sanitized builds keep one loop.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_ADDRESS__) &&           \
    !defined(__SANITIZE_THREAD__)
__attribute__((target_clones("avx2", "default")))
#endif
void AccumulateBlocks(const double* __restrict x0, const double* __restrict x1, const double* __restrict x2,
                      const double* __restrict x3, double* __restrict b, std::size_t blocks)
{
    for (std::size_t k = 0; k < blocks; ++k, b += kBlock) {
        const std::size_t o = k * kLanes;
        for (std::size_t j = 0; j < kLanes; ++j) {
            Running q = Load(b, j);
            const double first = b[kFirst + j];
            Step(q, first, x0[o + j]);
            Step(q, first, x1[o + j]);
            Step(q, first, x2[o + j]);
            Step(q, first, x3[o + j]);
            Store(q, b, j);
        }
    }
}
} // namespace

void ReadingSeries::Pass(const double* last)
{
    static_assert(ReadingSeries::kLanes == kLanes && sizeof(Block) == kBlock * sizeof(double));
    static_assert(kHeld == 4, "AccumulateBlocks takes four readings");
    const std::size_t n = conditions_ * bands_;
    if (count_ == 0) {
        for (std::size_t i = 0; i < n; ++i) {
            Block& b = blocks_[i / kLanes];
            const std::size_t lane = i % kLanes;
            b.first[lane] = b.sum[lane] = b.min[lane] = b.max[lane] = last[i];
            // The distances from the first reading are zero for the first reading itself.
            b.shiftedSum[lane] = b.shiftedSquares[lane] = 0.0;
        }
        return;
    }
    double* const row = held_.data() + heldCount_ * n;
    if (heldCount_ + 1 < kHeld) {
        if (last != row)
            std::copy(last, last + n, row);
        ++heldCount_;
        return;
    }
    const double* rows[kHeld] = {held_.data(), held_.data() + n, held_.data() + 2 * n, last};
    double* const base = &blocks_.front().first[0];
    const std::size_t whole = n / kLanes;
    AccumulateBlocks(rows[0], rows[1], rows[2], rows[3], base, whole);
    for (std::size_t i = whole * kLanes; i < n; ++i) {
        double* b = base + whole * kBlock;
        const std::size_t lane = i % kLanes;
        Running q = Load(b, lane);
        for (const double* x : rows)
            Step(q, b[kFirst + lane], x[i]);
        Store(q, b, lane);
    }
    heldCount_ = 0;
}

bool ReadingSeries::Add(std::span<const double> reading)
{
    if (reading.size() != conditions_ * bands_)
        return false;
    Pass(reading.data());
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
    // Gathered into the row it would be held in anyway.
    double* row = held_.data() + heldCount_ * conditions_ * bands_;
    for (const auto& c : perCondition)
        row = std::copy(c.begin(), c.end(), row);
    Pass(held_.data() + heldCount_ * conditions_ * bands_);
    ++count_;
    return true;
}

ReadingSeries::Quantities ReadingSeries::At(std::size_t value) const
{
    const double* b = &blocks_[value / kLanes].first[0];
    const std::size_t lane = value % kLanes;
    Running q = Load(b, lane);
    for (std::size_t h = 0; h < heldCount_; ++h)
        Step(q, b[kFirst + lane], held_[h * conditions_ * bands_ + value]);
    return {q.sum, q.shiftedSum, q.shiftedSquares, q.min, q.max};
}

std::vector<double> ReadingSeries::Mean(std::size_t condition) const
{
    if (count_ == 0 || condition >= conditions_)
        return {};
    std::vector<double> m(bands_);
    for (std::size_t k = 0; k < bands_; ++k)
        m[k] = At(condition * bands_ + k).sum / static_cast<double>(count_);
    return m;
}

std::vector<double> ReadingSeries::Minimum(std::size_t condition) const
{
    if (count_ == 0 || condition >= conditions_)
        return {};
    std::vector<double> m(bands_);
    for (std::size_t k = 0; k < bands_; ++k)
        m[k] = At(condition * bands_ + k).min;
    return m;
}

std::vector<double> ReadingSeries::Maximum(std::size_t condition) const
{
    if (count_ == 0 || condition >= conditions_)
        return {};
    std::vector<double> m(bands_);
    for (std::size_t k = 0; k < bands_; ++k)
        m[k] = At(condition * bands_ + k).max;
    return m;
}

std::vector<double> ReadingSeries::StdDev(std::size_t condition) const
{
    if (count_ == 0 || condition >= conditions_)
        return {};
    std::vector<double> sd(bands_, 0.0);
    if (count_ < 2)
        return sd;
    const double n = static_cast<double>(count_);
    for (std::size_t k = 0; k < bands_; ++k) {
        const Quantities q = At(condition * bands_ + k);
        const double s1 = q.shiftedSum;
        const double residue = (q.shiftedSquares - s1 * s1 / n) / (n - 1.0);
        sd[k] = residue > 0.0 ? std::sqrt(residue) : 0.0;
    }
    return sd;
}

} // namespace kv
