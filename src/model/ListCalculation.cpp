#include "model/ListCalculation.h"

#include "base/NumberParse.h"
#include "base/TextLines.h"
#include "model/MeasuredRange.h"
#include "model/ParallelMap.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>

namespace kv {

namespace {

// The words a typed value may give for a number that is not finite, blanks around them aside.
bool IsInfinityWord(std::string_view text)
{
    text = TrimBlanks(text);
    return EqualsIgnoreCase(text, "inf") || EqualsIgnoreCase(text, "+inf") || EqualsIgnoreCase(text, "infinity") ||
           EqualsIgnoreCase(text, "+infinity");
}

bool IsNotANumberWord(std::string_view text)
{
    text = TrimBlanks(text);
    return EqualsIgnoreCase(text, "nan") || EqualsIgnoreCase(text, "+nan") || EqualsIgnoreCase(text, "-nan");
}

// The operands of a press on the 1-nm grid, list by list and row by row, made once: nothing where a
// specimen's samples cannot be brought onto the grid.
using Operands = std::array<std::vector<std::optional<GridSpectrum>>, kCalculatorLists>;

Operands OperandsOf(const CalculationRequest& request)
{
    // Each operand is made from its own specimen alone, over the cores for long lists: a specimen's 1-nm
    // spectrum is interpolated from its samples where it is read.
    Operands operands;
    for (std::size_t m = 0; m < operands.size(); ++m) {
        const auto& list = request.lists[m];
        operands[m] = std::move(*ParallelMap<std::optional<GridSpectrum>>(list.size(), [&list](std::size_t i) {
            return list[i] ? GridSpectrumOf(*list[i]) : std::nullopt;
        }));
    }
    return operands;
}

bool IsArithmetic(ListOperation op)
{
    return op == ListOperation::Add || op == ListOperation::Subtract || op == ListOperation::Multiply ||
           op == ListOperation::Divide;
}

int RowAverageLists(ListOperation op)
{
    switch (op) {
    case ListOperation::RowAverage2: return 2;
    case ListOperation::RowAverage3: return 3;
    case ListOperation::RowAverage4: return 4;
    default: return 0;
    }
}

const char* Sign(ListOperation op)
{
    switch (op) {
    case ListOperation::Add: return "+";
    case ListOperation::Subtract: return "-";
    case ListOperation::Multiply: return "*";
    default: return "/";
    }
}

double Apply(ListOperation op, double x, double y)
{
    switch (op) {
    case ListOperation::Add: return x + y;
    case ListOperation::Subtract: return x - y;
    case ListOperation::Multiply: return x * y;
    default: return x / GuardedDivisor(y);
    }
}

std::string ListText(int list) { return "List " + std::to_string(list); }

ListOperation OperatorBefore(const CalculationRequest& request, int list)
{
    // The operator that stands before list m (2..4).
    switch (list) {
    case 2: return request.operation;
    case 3: return request.operation2;
    default: return request.operation3;
    }
}

// A new result at 1 nm over the given range, with or without the spread of a series.
std::shared_ptr<Specimen> NewResult(const CalculationRequest& request, bool withSpread, const WavelengthRange& range)
{
    auto s = std::make_shared<Specimen>();
    s->ResizeSampledData(range.end - range.start + 1, withSpread);
    s->DataStart = range.start;
    s->DataEnd = range.end;
    s->DataInc = 1;
    s->NMeasurements = 1;
    s->AcquireDate = request.runDate;
    return s;
}

// The last step of every result: its 1-nm form, and the refusal when a value is not a finite number or lies
// beyond what a collection file holds.
std::string Finish(Specimen& s)
{
    // A collection file holds each value as a Single: a result beyond its range would be saved as infinity.
    if (!AllWithinSingleRange(s.DataOriginal) || !AllWithinSingleRange(s.DataMin) ||
        !AllWithinSingleRange(s.DataMax) || !AllWithinSingleRange(s.DataStdDev))
        return "The result \"" + s.Id1 +
               "\" holds values that are infinite, not a number or beyond what a collection file holds; nothing was "
               "added.";
    s.Init1nmData();
    return {};
}

std::string OtherKindMessage(const Specimen& s, std::size_t row)
{
    return "The specimens of List 1 must all be of one spectrum type to be averaged: \"" + s.Id1 + "\" (row " +
           std::to_string(row + 1) + ") is of another type than the first; nothing was added.";
}

std::string TypeMismatchMessage(std::size_t row)
{
    return "Processing stopped due to a type mismatch at row " + std::to_string(row) + "; nothing was added.";
}

std::size_t RowsOfAll(const CalculationRequest& request, int lists)
{
    std::size_t n = request.lists[0].size();
    for (int k = 1; k < lists; ++k)
        n = std::min(n, request.lists[static_cast<std::size_t>(k)].size());
    return n;
}

// Why a specimen has no 1-nm data.
std::string NoGridReason(const Specimen& s)
{
    const std::int64_t step = s.DataInc;
    if (step == 1 || step == 2 || step == 3 || step == 4 || step == 5 || step == 10)
        return "too few samples within 380-780 nm";
    return "sampled every " + std::to_string(step) + " nm, a step the 1-nm grid cannot take";
}

// The range every spectrum of the series covers; empty when they share none.
WavelengthRange SharedRange(const std::vector<const GridSpectrum*>& series)
{
    WavelengthRange shared{kGridStart, kGridEnd};
    for (const GridSpectrum* g : series)
        shared = Overlap(shared, g->range);
    return shared;
}

std::string NoSharedRangeMessage(const std::vector<const Specimen*>& specimens)
{
    std::string names;
    for (std::size_t i = 0; i < specimens.size(); ++i)
        names += (i == 0 ? "\"" : i + 1 == specimens.size() ? " and \"" : ", \"") + specimens[i]->Id1 + "\"";
    return names + " share no measured wavelength; nothing was added.";
}

// Averages a series of spectra band by band, over the range the result holds, into one result: mean,
// extremes and sample SD. The sums are taken in the order given, one pass, as a reading series does.
void AverageSeries(const std::vector<const GridSpectrum*>& series, Specimen& result)
{
    const auto n = static_cast<std::int64_t>(series.size());
    for (std::int64_t nm = result.DataStart; nm <= result.DataEnd; ++nm) {
        const auto b = static_cast<std::size_t>(nm - result.DataStart);
        double sum = 0.0, sumSq = 0.0;
        double lo = series.front()->at(nm), hi = lo;
        for (const GridSpectrum* g : series) {
            const double x = g->at(nm);
            sum += x;
            sumSq += x * x;
            lo = std::min(lo, x);
            hi = std::max(hi, x);
        }
        result.DataOriginal[b] = sum / static_cast<double>(n);
        result.DataMin[b] = lo;
        result.DataMax[b] = hi;
        result.DataStdDev[b] = SeriesStdDev(sum, sumSq, n);
    }
    result.NMeasurements = n;
}

} // namespace

double GuardedDivisor(double y)
{
    if (std::fabs(y) < kDivisorFloor)
        return y < 0.0 ? -kDivisorFloor : kDivisorFloor;
    return y;
}

double SeriesStdDev(double sum, double sumOfSquares, std::int64_t n)
{
    if (n < 2)
        return 0.0;
    const double radicand = (sumOfSquares - sum * sum / static_cast<double>(n)) / static_cast<double>(n - 1);
    return radicand > 0.0 ? std::sqrt(radicand) : 0.0;
}

namespace {

// What a press will do, from the lists' lengths, types and the controls alone.
CalculationPlan PlanShape(const CalculationRequest& request)
{
    CalculationPlan plan;
    const auto& lists = request.lists;
    if (request.operation == ListOperation::None) {
        plan.refusal = kNoOperationMessage;
        return plan;
    }
    if (lists[0].empty()) {
        plan.refusal = kEmptyList1Message;
        return plan;
    }
    for (const auto& list : lists)
        for (const auto& s : list)
            if (!s) {
                plan.refusal = "A list holds an entry without a specimen; clear it and fill it again.";
                return plan;
            }

    const double value = ParseNumber(request.valueText, request.decimalChar);
    switch (request.operation) {
    case ListOperation::Average:
        for (std::size_t i = 1; i < lists[0].size(); ++i)
            if (lists[0][i]->Type != lists[0][0]->Type) {
                plan.refusal = OtherKindMessage(*lists[0][i], i);
                return plan;
            }
        plan.lists = 1;
        plan.results = 1;
        return plan;
    case ListOperation::Normalize:
        if (request.normalizeBy == NormalizeBy::None) {
            plan.refusal = kNoNormalizationMessage;
            return plan;
        }
        if (request.normalizeBy == NormalizeBy::Wavelength && !(value >= 380.0 && value <= 780.0)) {
            plan.refusal = kWavelengthRangeMessage;
            return plan;
        }
        plan.lists = 1;
        plan.results = static_cast<std::int64_t>(lists[0].size());
        return plan;
    case ListOperation::ScaleBy:
        // Text that holds no number reads as 0, as the field asks, but the words of a value that is not
        // finite say what they are: "-inf" is below zero, "inf" and "nan" are no factor of any size.
        if (IsNotANumberWord(request.valueText)) {
            plan.refusal = kScaleFactorNotANumberMessage;
            return plan;
        }
        if (IsInfinityWord(request.valueText) || (value > 0.0 && !std::isfinite(value))) {
            plan.refusal = kScaleFactorInfiniteMessage;
            return plan;
        }
        if (!(value > 0.0)) {
            plan.refusal = kScaleFactorMessage;
            return plan;
        }
        plan.lists = 1;
        plan.results = static_cast<std::int64_t>(lists[0].size());
        return plan;
    default:
        break;
    }

    if (const int k = RowAverageLists(request.operation); k > 0) {
        for (int m = 1; m < k; ++m)
            if (lists[static_cast<std::size_t>(m)].empty()) {
                plan.refusal = ListText(m + 1) + " holds no specimens to average with.";
                return plan;
            }
        const std::size_t n = RowsOfAll(request, k);
        const SpectrumType type = lists[0][0]->Type;
        for (std::size_t r = 0; r < n; ++r)
            for (int m = 0; m < k; ++m)
                if (lists[static_cast<std::size_t>(m)][r]->Type != type) {
                    plan.refusal = TypeMismatchMessage(r);
                    return plan;
                }
        plan.lists = k;
        plan.results = static_cast<std::int64_t>(n);
        return plan;
    }

    if (!IsArithmetic(request.operation)) {
        plan.refusal = kNoOperationMessage;
        return plan;
    }
    // The highest list that holds specimens decides how many take part; every list before it must hold
    // some too, and every operator between them must be chosen.
    int k = 1;
    for (int m = 2; m <= kCalculatorLists; ++m)
        if (!lists[static_cast<std::size_t>(m - 1)].empty())
            k = m;
    if (k == 1) {
        plan.refusal = "List 2 holds no specimens: add, subtract, multiply and divide combine two to four lists.";
        return plan;
    }
    for (int m = 2; m < k; ++m)
        if (lists[static_cast<std::size_t>(m - 1)].empty()) {
            plan.refusal = ListText(m) + " holds no specimens while " + ListText(k) +
                           " does: fill the lists from the left, without a gap.";
            return plan;
        }
    for (int m = 3; m <= k; ++m)
        if (!IsArithmetic(OperatorBefore(request, m))) {
            plan.refusal = "Choose Operation " + std::to_string(m - 1) + " to combine " + ListText(m) + ".";
            return plan;
        }
    std::int64_t count = 1;
    for (int m = 0; m < k; ++m) {
        count *= static_cast<std::int64_t>(lists[static_cast<std::size_t>(m)].size());
        if (count > kMaxCalculationResults) {
            plan.refusal = "The calculation would make more than " + std::to_string(kMaxCalculationResults) +
                           " specimens; calculate with shorter lists.";
            return plan;
        }
    }
    plan.lists = k;
    plan.results = count;
    return plan;
}

// The shape of the press, then its operands: every specimen that takes part must have values on the
// 1-nm grid, since a spectrum of zeros standing in for one would give a plausible, wrong result.
CalculationPlan PlanWith(const CalculationRequest& request, const Operands& operands)
{
    CalculationPlan plan = PlanShape(request);
    if (!plan.ok())
        return plan;
    const bool rows = RowAverageLists(request.operation) > 0;
    for (int m = 0; m < plan.lists; ++m) {
        const auto list = static_cast<std::size_t>(m);
        const std::size_t n = rows ? static_cast<std::size_t>(plan.results) : request.lists[list].size();
        for (std::size_t r = 0; r < n; ++r) {
            if (operands[list][r])
                continue;
            const Specimen& s = *request.lists[list][r];
            plan.refusal = "\"" + s.Id1 + "\" (" + ListText(m + 1) + ", row " + std::to_string(r + 1) +
                           ") has no 1-nm data (" + NoGridReason(s) + "); nothing was added.";
            return plan;
        }
    }
    if (request.operation == ListOperation::Average) {
        std::vector<const GridSpectrum*> series;
        for (const auto& g : operands[0])
            series.push_back(&*g);
        if (SharedRange(series).empty()) {
            std::vector<const Specimen*> names;
            for (const auto& s : request.lists[0])
                names.push_back(s.get());
            plan.refusal = NoSharedRangeMessage(names);
        }
    }
    return plan;
}

} // namespace

CalculationPlan PlanCalculation(const CalculationRequest& request)
{
    return PlanWith(request, OperandsOf(request));
}

CalculationPlan PlanCalculationShape(const CalculationRequest& request)
{
    return PlanShape(request);
}

namespace {

// One result of a press, or the refusal that it meets.
struct Made {
    std::shared_ptr<Specimen> specimen;
    std::string refusal;
};

// Result `index` of the press, from the lists and their operands alone: what every result needs is read
// from them, so that results can be made in any order, on any thread, and come out the same. A result
// holds the wavelengths its operands share, never values beyond a measured range.
Made MakeResult(const CalculationRequest& request, const Operands& operands, const CalculationPlan& plan,
                std::size_t index, double value)
{
    const auto& lists = request.lists;
    const auto& list1 = lists[0];
    Made made;
    auto finish = [&made](std::shared_ptr<Specimen> s) {
        made.refusal = Finish(*s);
        if (made.refusal.empty())
            made.specimen = std::move(s);
        return made;
    };
    const auto grid = [&operands](int m, std::size_t row) -> const GridSpectrum& {
        return *operands[static_cast<std::size_t>(m)][row];
    };
    // Fills the result's values, one per nanometre of its range.
    const auto fill = [](Specimen& s, auto valueAt) {
        for (std::int64_t nm = s.DataStart; nm <= s.DataEnd; ++nm)
            s.DataOriginal[static_cast<std::size_t>(nm - s.DataStart)] = valueAt(nm);
    };

    switch (request.operation) {
    case ListOperation::Average: {
        std::vector<const GridSpectrum*> series;
        for (std::size_t r = 0; r < list1.size(); ++r)
            series.push_back(&grid(0, r));
        auto s = NewResult(request, true, SharedRange(series));
        AverageSeries(series, *s);
        s->Id1 = "List1 Average";
        s->Type = list1[0]->Type;
        return finish(std::move(s));
    }
    case ListOperation::ScaleBy: {
        const auto& source = list1[index];
        const GridSpectrum& g = grid(0, index);
        auto s = NewResult(request, false, g.range);
        fill(*s, [&](std::int64_t nm) { return g.at(nm) * value; });
        s->Id1 = source->Id1 + " scaled by " + request.valueText;
        s->Type = source->Type;
        return finish(std::move(s));
    }
    case ListOperation::Normalize: {
        const auto& source = list1[index];
        const GridSpectrum& g = grid(0, index);
        double divisor = 0.0;
        std::string suffix, where;
        std::int64_t at = 0; // the wavelength divided by, when one is chosen
        switch (request.normalizeBy) {
        case NormalizeBy::Maximum:
            divisor = -999999.0;
            for (std::int64_t nm = g.range.start; nm <= g.range.end; ++nm)
                divisor = std::max(divisor, g.at(nm));
            suffix = " norm. by max.";
            where = "its maximum";
            break;
        case NormalizeBy::At560:
            at = 560;
            suffix = " norm. by 560";
            break;
        default:
            at = kGridStart + static_cast<std::int64_t>(std::trunc(value - 380.0));
            suffix = " norm. by " + request.valueText;
            break;
        }
        if (request.normalizeBy != NormalizeBy::Maximum) {
            if (at < g.range.start || at > g.range.end) {
                made.refusal = "\"" + source->Id1 + "\" cannot be normalized: it was not measured at " +
                               std::to_string(at) + " nm; nothing was added.";
                return made;
            }
            divisor = g.at(at);
            where = "its value at " + std::to_string(at) + " nm";
        }
        if (divisor == 0.0) {
            made.refusal = "\"" + source->Id1 + "\" cannot be normalized: " + where + " is 0; nothing was added.";
            return made;
        }
        divisor = GuardedDivisor(divisor);
        auto s = NewResult(request, false, g.range);
        fill(*s, [&](std::int64_t nm) { return g.at(nm) / divisor; });
        s->Id1 = source->Id1 + suffix;
        s->Type = source->Type;
        return finish(std::move(s));
    }
    default:
        break;
    }

    const int k = plan.lists;
    if (RowAverageLists(request.operation) > 0) {
        std::vector<const GridSpectrum*> series;
        std::vector<const Specimen*> specimens;
        for (int m = 0; m < k; ++m) {
            series.push_back(&grid(m, index));
            specimens.push_back(lists[static_cast<std::size_t>(m)][index].get());
        }
        const WavelengthRange range = SharedRange(series);
        if (range.empty()) {
            made.refusal = NoSharedRangeMessage(specimens);
            return made;
        }
        auto s = NewResult(request, true, range);
        AverageSeries(series, *s);
        s->Id1 = list1[index]->Id1 + " averaged";
        s->Type = list1[0]->Type;
        return finish(std::move(s));
    }

    // Arithmetic: result `index` is the combination whose digits, in the mixed radix of the list lengths,
    // are its rows: the last list turns fastest and list 1 slowest.
    std::array<std::size_t, kCalculatorLists> at{};
    std::size_t rest = index;
    for (int m = k - 1; m >= 0; --m) {
        const std::size_t length = lists[static_cast<std::size_t>(m)].size();
        at[static_cast<std::size_t>(m)] = rest % length;
        rest /= length;
    }
    std::array<ListOperation, kCalculatorLists> ops{};
    for (int m = 2; m <= k; ++m)
        ops[static_cast<std::size_t>(m - 1)] = OperatorBefore(request, m);
    const auto operand = [&](int m) -> const std::shared_ptr<const Specimen>& {
        return lists[static_cast<std::size_t>(m)][at[static_cast<std::size_t>(m)]];
    };
    std::vector<const GridSpectrum*> series;
    std::vector<const Specimen*> specimens;
    for (int m = 0; m < k; ++m) {
        series.push_back(&grid(m, at[static_cast<std::size_t>(m)]));
        specimens.push_back(operand(m).get());
    }
    const WavelengthRange range = SharedRange(series);
    if (range.empty()) {
        made.refusal = NoSharedRangeMessage(specimens);
        return made;
    }
    auto s = NewResult(request, false, range);
    fill(*s, [&](std::int64_t nm) {
        double v = series[0]->at(nm);
        for (int m = 1; m < k; ++m)
            v = Apply(ops[static_cast<std::size_t>(m)], v, series[static_cast<std::size_t>(m)]->at(nm));
        return v;
    });
    std::string id = operand(0)->Id1;
    for (int m = 1; m < k; ++m) {
        id += Sign(ops[static_cast<std::size_t>(m)]);
        id += operand(m)->Id1;
    }
    s->Id1 = std::move(id);
    s->Type = operand(0)->Type;
    return finish(std::move(s));
}

} // namespace

CalculationResult RunCalculation(const CalculationRequest& request, const CalculationProgress& progress)
{
    CalculationResult out;
    const Operands operands = OperandsOf(request);
    const CalculationPlan plan = PlanWith(request, operands);
    if (!plan.ok()) {
        out.refusal = plan.refusal;
        return out;
    }
    const double value = ParseNumber(request.valueText, request.decimalChar);
    const auto count = static_cast<std::size_t>(plan.results);
    ParallelControl control;
    control.workersAllocate = true;
    if (progress)
        control.progress = [&progress](std::size_t done, std::size_t total) {
            progress(static_cast<std::int64_t>(done), static_cast<std::int64_t>(total));
        };
    std::optional<std::vector<Made>> made =
        ParallelMap<Made>(count, [&](std::size_t i) { return MakeResult(request, operands, plan, i, value); }, control);
    if (!made)
        return out; // cannot happen: nothing asks the run to stop
    // The first refusal in the order of the results decides, whichever thread met it first.
    for (const Made& m : *made)
        if (!m.refusal.empty()) {
            out.refusal = m.refusal;
            return out;
        }
    out.specimens.reserve(count);
    for (Made& m : *made)
        out.specimens.push_back(std::move(m.specimen));
    return out;
}

} // namespace kv
