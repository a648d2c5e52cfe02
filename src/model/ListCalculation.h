#pragma once
// The spectral calculator's one engine: every operation on up to four lists of specimens, from the lists,
// the chosen operations and the typed value to the new specimens, at 1 nm over the range the operands of
// each result share (never beyond a measured range).
//
//   Average             list 1 into one specimen: band-by-band mean, minimum, maximum, sample SD
//   Normalize           each specimen of list 1 divided by its maximum, its 560-nm value or a chosen band
//   Scale by            each specimen of list 1 times a factor
//   Average by rows     row r of lists 1..K (K = 2, 3, 4) into one specimen, as a series of K readings
//   Add .. Divide       every combination of one specimen from each of lists 1..K (K = 2, 3, 4), list 1
//                       varying slowest; the operator between lists m and m + 1 applies where it stands,
//                       left to right: ((a1 op1 a2) op2 a3) op3 a4
//
// Nothing is half done: a request is checked whole before any work, and a run either gives every result
// or none, with the message that says why. A specimen whose samples cannot be brought onto the 1-nm grid
// (a step of 6, 7, 8, 20 nm ...) is refused by name, as are operands that share no measured wavelength
// and a normalization at a wavelength its specimen was not measured at. No result holds a value that is infinite or not a number.
// The engine reads the specimens of the lists and never changes them.
#include "model/Specimen.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kv {

// The items of the operation popups, by index ("Add" .. "Average by rows Lists 1, 2, 3, 4").
enum class ListOperation : int {
    None = -1,
    Add = 0,
    Subtract = 1,
    Multiply = 2,
    Divide = 3,
    Average = 4,
    Normalize = 5,
    ScaleBy = 6,
    RowAverage2 = 7,
    RowAverage3 = 8,
    RowAverage4 = 9,
};

enum class NormalizeBy : int { None = -1, Maximum = 0, At560 = 1, Wavelength = 2 };

inline constexpr int kCalculatorLists = 4;
// A divisor nearer to zero than this is replaced by it, keeping its sign (zero counts as positive).
inline constexpr double kDivisorFloor = 1e-08;
// More results than this in one press are refused before any work.
inline constexpr std::int64_t kMaxCalculationResults = 100'000;

// Refusals, word for word.
inline constexpr const char* kWavelengthRangeMessage = "The wavelength must be between 380 and 780 nm, inclusive.";
inline constexpr const char* kScaleFactorMessage = "The scale factor must be greater than zero.";
inline constexpr const char* kScaleFactorNotANumberMessage =
    "The scale factor is not a number: it must be a finite number greater than zero.";
inline constexpr const char* kScaleFactorInfiniteMessage =
    "The scale factor is infinite or too large to calculate with: it must be a finite number greater than zero.";
inline constexpr const char* kNoOperationMessage = "Choose an operation before calculating.";
inline constexpr const char* kNoNormalizationMessage = "Choose what to normalize by before calculating.";
inline constexpr const char* kEmptyList1Message = "List 1 holds no specimens to calculate with.";
inline constexpr const char* kNoCollectionMessage =
    "There is no open collection to receive the results: open or create one, then calculate again.";

struct CalculationRequest {
    std::array<std::vector<std::shared_ptr<const Specimen>>, kCalculatorLists> lists;
    ListOperation operation = ListOperation::None;  // between lists 1 and 2, or on list 1 alone
    ListOperation operation2 = ListOperation::None; // between lists 2 and 3
    ListOperation operation3 = ListOperation::None; // between lists 3 and 4
    NormalizeBy normalizeBy = NormalizeBy::None;
    std::string valueText;  // the wavelength or factor as typed
    char decimalChar = '.';
    std::string runDate;    // "YYYY-MM-DD hh:mm:ss", the AcquireDate of every result of the press
};

// What a press will do, counted afresh from the request: how many lists take part and how many results it
// makes, or the refusal.
struct CalculationPlan {
    std::string refusal;
    int lists = 0;
    std::int64_t results = 0;
    bool ok() const { return refusal.empty(); }
};

CalculationPlan PlanCalculation(const CalculationRequest& request);
// The plan as far as the lists' lengths and types and the controls decide it, without reading a
// spectrum: cheap enough to be asked before a progress display comes up. RunCalculation makes the rest of
// PlanCalculation's checks itself before it makes any result.
CalculationPlan PlanCalculationShape(const CalculationRequest& request);

struct CalculationResult {
    std::vector<std::shared_ptr<Specimen>> specimens; // in the order they are to be added
    std::string refusal;
    bool ok() const { return refusal.empty(); }
};

// (results made so far, results in all), after each result.
using CalculationProgress = std::function<void(std::int64_t done, std::int64_t total)>;

CalculationResult RunCalculation(const CalculationRequest& request, const CalculationProgress& progress = {});

// The divisor that division uses in place of y.
double GuardedDivisor(double y);

// The sample standard deviation of n values from their sum and sum of squares, as a series of readings
// takes it: 0 for a single value, and 0 where rounding leaves the radicand just below zero.
double SeriesStdDev(double sum, double sumOfSquares, std::int64_t n);

} // namespace kv
