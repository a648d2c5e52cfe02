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
    for (auto* v : {&first_, &sum_, &shiftedSum_, &shiftedSquares_, &min_, &max_})
        v->assign(n, 0.0);
    count_ = 0;
}

void ReadingSeries::Restart()
{
    count_ = 0;
    std::fill(sum_.begin(), sum_.end(), 0.0);
    std::fill(shiftedSum_.begin(), shiftedSum_.end(), 0.0);
    std::fill(shiftedSquares_.begin(), shiftedSquares_.end(), 0.0);
}

namespace {
// The arrays never overlap; saying so lets the compiler run the loop over whole vector registers. Where the
// processor has the wider registers, a copy of the loop uses them; without fused multiply-add, every
// copy gives the same bits.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_ADDRESS__)
__attribute__((target_clones("avx2", "default")))
#endif
void Accumulate(const double* __restrict x, const double* __restrict first, double* __restrict sum,
                double* __restrict s1, double* __restrict s2, double* __restrict lo, double* __restrict hi,
                std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i) {
        const double v = x[i];
        const double d = v - first[i];
        sum[i] += v;
        s1[i] += d;
        s2[i] += d * d;
        lo[i] = v < lo[i] ? v : lo[i];
        hi[i] = v > hi[i] ? v : hi[i];
    }
}
} // namespace

bool ReadingSeries::Add(std::span<const double> reading)
{
    const std::size_t n = sum_.size();
    if (reading.size() != n)
        return false;
    const double* x = reading.data();
    if (count_ == 0) {
        std::copy(x, x + n, first_.begin());
        std::copy(x, x + n, sum_.begin());
        std::copy(x, x + n, min_.begin());
        std::copy(x, x + n, max_.begin());
        // The distances from the first reading are zero for the first reading itself.
    } else {
        Accumulate(x, first_.data(), sum_.data(), shiftedSum_.data(), shiftedSquares_.data(), min_.data(),
                   max_.data(), n);
    }
    ++count_;
    return true;
}

bool ReadingSeries::Add(const std::vector<std::vector<double>>& perCondition)
{
    if (perCondition.size() != conditions_)
        return false;
    std::vector<double> flat;
    flat.reserve(conditions_ * bands_);
    for (const auto& c : perCondition) {
        if (c.size() != bands_)
            return false;
        flat.insert(flat.end(), c.begin(), c.end());
    }
    return Add(std::span<const double>(flat));
}

namespace {
std::vector<double> Slice(const std::vector<double>& v, std::size_t condition, std::size_t bands, std::size_t count)
{
    if (count == 0 || (condition + 1) * bands > v.size())
        return {};
    return {v.begin() + static_cast<std::ptrdiff_t>(condition * bands),
            v.begin() + static_cast<std::ptrdiff_t>((condition + 1) * bands)};
}
} // namespace

std::vector<double> ReadingSeries::Mean(std::size_t condition) const
{
    auto m = Slice(sum_, condition, bands_, count_);
    for (double& v : m)
        v /= static_cast<double>(count_);
    return m;
}

std::vector<double> ReadingSeries::Minimum(std::size_t condition) const { return Slice(min_, condition, bands_, count_); }

std::vector<double> ReadingSeries::Maximum(std::size_t condition) const { return Slice(max_, condition, bands_, count_); }

std::vector<double> ReadingSeries::StdDev(std::size_t condition) const
{
    if (count_ == 0 || condition >= conditions_)
        return {};
    std::vector<double> sd(bands_, 0.0);
    if (count_ < 2)
        return sd;
    const double n = static_cast<double>(count_);
    const std::size_t base = condition * bands_;
    for (std::size_t k = 0; k < bands_; ++k) {
        const double s1 = shiftedSum_[base + k];
        const double residue = (shiftedSquares_[base + k] - s1 * s1 / n) / (n - 1.0);
        sd[k] = residue > 0.0 ? std::sqrt(residue) : 0.0;
    }
    return sd;
}

} // namespace kv
