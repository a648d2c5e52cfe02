#pragma once
// The running statistics of a series of readings: every measurement window feeds one reading at a time
// (one spectrum per condition, e.g. M0/M1/M2 or SCI/SCE) and at the N-th reading asks for the mean,
// extremes and sample standard deviation of each band. Nothing here knows instruments or windows.
#include <cstddef>
#include <span>
#include <vector>

namespace kv {

inline constexpr std::size_t kMaxReadingBands = 3001;

class ReadingSeries {
public:
    // conditions >= 1, 1 <= bands <= kMaxReadingBands (larger values are cut to the bounds).
    ReadingSeries(std::size_t conditions = 1, std::size_t bands = 1);

    std::size_t conditions() const { return conditions_; }
    std::size_t bands() const { return bands_; }
    std::size_t count() const { return count_; }

    // Forgets every reading; the shape stays.
    void Restart();
    // Changes the shape and restarts.
    void Reshape(std::size_t conditions, std::size_t bands);

    // One reading: conditions x bands values, condition after condition. A reading of any other length is
    // not taken (returns false) so that a short reply never counts as a reading.
    bool Add(std::span<const double> reading);
    // The same with one vector per condition, each of `bands` values.
    bool Add(const std::vector<std::vector<double>>& perCondition);

    // The statistics of one condition over the readings so far; empty vectors before the first reading.
    std::vector<double> Mean(std::size_t condition) const;
    std::vector<double> Minimum(std::size_t condition) const;
    std::vector<double> Maximum(std::size_t condition) const;
    // Sample standard deviation (divisor N - 1). One reading has 0, as has a residue that rounding made
    // negative.
    std::vector<double> StdDev(std::size_t condition) const;

private:
    std::size_t conditions_ = 1;
    std::size_t bands_ = 1;
    std::size_t count_ = 0;
    // Per value: the plain sum (for the mean, so it is the one a user would compute by hand), and the sums
    // of the distances from the first reading and of their squares, which keep the spread exact for equal
    // readings and free of the cancellation of the raw sum of squares.
    //
    // Six arrays of a few thousand values do not fit the first-level cache together, so every reading would
    // carry them all in from the next level and back. Two things keep that traffic down. The values are kept
    // in blocks of kLanes consecutive values, each block holding all six quantities side by side, so a pass
    // walks one region front to back. And after the first reading, readings are held back until kHeld of
    // them are in; one pass then applies them to each value in turn, in reading order, so every value sees
    // the same operations in the same order as when each reading is applied on arrival, at a quarter of the
    // traffic. The statistics apply the held readings on the fly.
    static constexpr std::size_t kLanes = 8;
    static constexpr std::size_t kHeld = 4;
    struct alignas(64) Block {
        double first[kLanes];
        double sum[kLanes];
        double shiftedSum[kLanes];
        double shiftedSquares[kLanes];
        double min[kLanes];
        double max[kLanes];
    };
    struct Quantities {
        double sum, shiftedSum, shiftedSquares, min, max;
    };
    // Keeps the first reading, or holds back a later one; `last` is where the reading that completes a set of
    // kHeld is read from (the caller's buffer or a held row).
    void Pass(const double* last);
    Quantities At(std::size_t value) const;
    std::vector<Block> blocks_;
    std::vector<double> held_; // up to kHeld rows of conditions x bands values
    std::size_t heldCount_ = 0;
};

} // namespace kv
