#include "model/ListCalculation.h"

#include "model/FlatSpectrum.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kv {
namespace {

using Op = ListOperation;

// A specimen whose 1-nm spectrum is `level` everywhere, except band 180 (560 nm) when given.
std::shared_ptr<const Specimen> S(const std::string& id, double level, SpectrumType type = SpectrumType::Reflective,
                                  std::optional<double> at560 = std::nullopt)
{
    auto s = std::make_shared<Specimen>();
    s->Id1 = id;
    s->Type = type;
    s->Edit1nm().fill(level);
    if (at560)
        s->Edit1nm()[180] = *at560;
    s->DataVStart = 380;
    s->DataVEnd = 780;
    s->Data1nmAvailable = true;
    return s;
}

CalculationRequest Request(Op op, std::vector<std::vector<std::shared_ptr<const Specimen>>> lists,
                           Op op2 = Op::None, Op op3 = Op::None)
{
    CalculationRequest r;
    for (std::size_t i = 0; i < lists.size(); ++i)
        r.lists[i] = std::move(lists[i]);
    r.operation = op;
    r.operation2 = op2;
    r.operation3 = op3;
    r.runDate = "2026-12-17 21:30:05";
    return r;
}

std::vector<std::string> Ids(const CalculationResult& result)
{
    std::vector<std::string> ids;
    for (const auto& s : result.specimens)
        ids.push_back(s->Id1);
    return ids;
}

TEST(ListCalculationTest, RowAveragesAreSeriesOfReadings)
{
    struct Case {
        Op op;
        std::vector<double> values;
        double mean, sd;
    } cases[] = {
        {Op::RowAverage2, {10, 20}, 15, std::sqrt(50.0)},
        {Op::RowAverage3, {10, 20, 30}, 20, 10},
        {Op::RowAverage4, {10, 20, 30, 40}, 25, std::sqrt(500.0 / 3.0)},
        {Op::RowAverage4, {0.1, 0.1, 0.1, 0.1}, 0.1, 0},
        {Op::RowAverage3, {0.1, 0.1, 0.1}, 0.1, 0}, // rounding leaves the radicand below 0: 0, never NaN
    };
    for (const Case& c : cases) {
        std::vector<std::vector<std::shared_ptr<const Specimen>>> lists;
        for (std::size_t k = 0; k < c.values.size(); ++k)
            lists.push_back({S(std::string("L").append(std::to_string(k + 1)), c.values[k])});
        const CalculationResult out = RunCalculation(Request(c.op, lists));
        ASSERT_TRUE(out.ok()) << out.refusal;
        ASSERT_EQ(out.specimens.size(), 1u);
        const Specimen& s = *out.specimens[0];
        EXPECT_EQ(s.Id1, "L1 averaged");
        EXPECT_EQ(s.NMeasurements, static_cast<std::int64_t>(c.values.size()));
        EXPECT_DOUBLE_EQ(s.DataOriginal[7], c.mean);
        EXPECT_EQ(s.DataMin[7], *std::min_element(c.values.begin(), c.values.end()));
        EXPECT_EQ(s.DataMax[7], *std::max_element(c.values.begin(), c.values.end()));
        EXPECT_EQ(s.DataStdDev[7], c.sd) << c.values.size();
    }
    // The worked values, to the digits the user sees.
    const auto two = RunCalculation(Request(Op::RowAverage2, {{S("a", 10)}, {S("b", 20)}}));
    EXPECT_EQ(std::round(two.specimens[0]->DataStdDev[0] * 1e4) / 1e4, 7.0711);
}

TEST(ListCalculationTest, RowAveragesPairTheShortestRunOfRows)
{
    const auto out = RunCalculation(Request(Op::RowAverage3, {{S("a", 1), S("b", 1), S("c", 1), S("d", 1)},
                                                              {S("e", 2), S("f", 2), S("g", 2), S("h", 2), S("i", 2), S("j", 2)},
                                                              {S("k", 3), S("l", 3)}}));
    EXPECT_EQ(Ids(out), (std::vector<std::string>{"a averaged", "b averaged"}));
}

TEST(ListCalculationTest, AverageOfList1)
{
    const auto one = RunCalculation(Request(Op::Average, {{S("Only", 0.4)}}));
    ASSERT_TRUE(one.ok());
    const Specimen& s = *one.specimens[0];
    EXPECT_EQ(s.Id1, "List1 Average");
    EXPECT_EQ(s.NMeasurements, 1);
    EXPECT_EQ(s.DataOriginal[0], 0.4);
    EXPECT_EQ(s.DataStdDev[0], 0.0); // a single reading has no spread, as in a measurement series

    const auto two = RunCalculation(Request(Op::Average, {{S("a", 10), S("b", 20)}}));
    EXPECT_EQ(two.specimens[0]->DataOriginal[400], 15.0);
    EXPECT_EQ(two.specimens[0]->DataStdDev[400], std::sqrt(50.0));
    EXPECT_EQ(two.specimens[0]->NMeasurements, 2);
}

TEST(ListCalculationTest, ArithmeticAppliesEachOperatorWhereItStandsLeftToRight)
{
    struct Case {
        Op op1, op2, op3;
        std::vector<double> values;
        double expected;
        std::string id;
    } cases[] = {
        {Op::Add, Op::Add, Op::None, {0.1, 0.2, 0.3}, 0.6000000000000001, "A+B+C"},
        {Op::Subtract, Op::Subtract, Op::None, {10, 1, 2}, 7, "A-B-C"},
        {Op::Divide, Op::Divide, Op::None, {6, 3, 2}, 1, "A/B/C"},
        {Op::Divide, Op::Divide, Op::None, {10, 3, 7}, 0.4761904761904762, "A/B/C"},
        {Op::Add, Op::Multiply, Op::None, {1, 2, 3}, 9, "A+B*C"},
        {Op::Multiply, Op::Subtract, Op::Divide, {2, 3, 4, 4}, 0.5, "A*B-C/D"},
        {Op::Subtract, Op::None, Op::None, {0.5, 0.2}, 0.3, "A-B"},
    };
    for (const Case& c : cases) {
        std::vector<std::vector<std::shared_ptr<const Specimen>>> lists;
        for (std::size_t k = 0; k < c.values.size(); ++k)
            lists.push_back({S(std::string("ABCD").substr(k, 1), c.values[k])});
        const auto out = RunCalculation(Request(c.op1, lists, c.op2, c.op3));
        ASSERT_TRUE(out.ok()) << out.refusal;
        ASSERT_EQ(out.specimens.size(), 1u);
        EXPECT_EQ(out.specimens[0]->DataOriginal[3], c.expected) << c.id;
        EXPECT_EQ(out.specimens[0]->Copy1nm()[3], c.expected) << c.id;
        EXPECT_EQ(out.specimens[0]->Id1, c.id);
    }
    const auto empty = RunCalculation(Request(Op::Add, {{S("A", 1)}, {S("", 1)}, {S("C", 1)}}, Op::Add));
    EXPECT_EQ(Ids(empty), (std::vector<std::string>{"A++C"}));
}

TEST(ListCalculationTest, EveryCombinationListOneSlowest)
{
    const auto out = RunCalculation(Request(Op::Add, {{S("A1", 1), S("A2", 1)}, {S("B1", 1), S("B2", 1)},
                                                      {S("C1", 1), S("C2", 1)}},
                                            Op::Add));
    EXPECT_EQ(Ids(out), (std::vector<std::string>{"A1+B1+C1", "A1+B1+C2", "A1+B2+C1", "A1+B2+C2", "A2+B1+C1",
                                                  "A2+B1+C2", "A2+B2+C1", "A2+B2+C2"}));
    std::vector<std::shared_ptr<const Specimen>> l1(2, S("a", 1)), l2(3, S("b", 1)), l3(4, S("c", 1));
    std::int64_t lastDone = 0, total = 0;
    const auto many = RunCalculation(Request(Op::Multiply, {l1, l2, l3}, Op::Multiply),
                                     [&](std::int64_t d, std::int64_t t) { lastDone = d, total = t; });
    EXPECT_EQ(many.specimens.size(), 24u);
    EXPECT_EQ(lastDone, 24);
    EXPECT_EQ(total, 24);
    EXPECT_EQ(PlanCalculation(Request(Op::Multiply, {l1, l2, l3}, Op::Multiply)).results, 24);
}

TEST(ListCalculationTest, ManyResultsComeInTheirOrderWhateverThreadMadeThem)
{
    std::vector<std::shared_ptr<const Specimen>> l1, l2;
    for (int i = 0; i < 300; ++i)
        l1.push_back(S(std::string("A").append(std::to_string(i)), i));
    for (int j = 0; j < 10; ++j)
        l2.push_back(S(std::string("B").append(std::to_string(j)), j + 1));
    const auto out = RunCalculation(Request(Op::Divide, {l1, l2}));
    ASSERT_EQ(out.specimens.size(), 3000u);
    for (std::size_t n = 0; n < out.specimens.size(); n += 7) {
        const std::size_t i = n / 10, j = n % 10;
        EXPECT_EQ(out.specimens[n]->Id1, std::string("A").append(std::to_string(i)).append("/B").append(std::to_string(j)));
        EXPECT_EQ(out.specimens[n]->DataOriginal[50], static_cast<double>(i) / static_cast<double>(j + 1));
    }
    // A refusal met anywhere refuses the whole press, naming the first refused result in order.
    l1[250] = S("Late", std::numeric_limits<double>::infinity());
    l1[280] = S("Later", std::numeric_limits<double>::infinity());
    const auto refused = RunCalculation(Request(Op::Divide, {l1, l2}));
    EXPECT_TRUE(refused.specimens.empty());
    EXPECT_EQ(refused.refusal, "The result \"Late/B0\" holds values that are infinite, not a number or beyond what "
                               "a collection file holds; nothing was added.");
}

TEST(ListCalculationTest, DivisionFloorsTheDivisorKeepingItsSign)
{
    struct Case {
        double x, y, expected;
    } cases[] = {
        {0.5, 0.0, 5.0e7},   {0.5, -0.0, 5.0e7}, {0.5, -0.2, -2.5},  {0.5, -5e-9, -5.0e7},
        {0.5, 5e-9, 5.0e7},  {0.5, 2e-8, 2.5e7}, {0.5, 1e-8, 5.0e7}, {0.0, 0.0, 0.0},
    };
    for (const Case& c : cases) {
        const auto out = RunCalculation(Request(Op::Divide, {{S("x", c.x)}, {S("y", c.y)}}));
        ASSERT_TRUE(out.ok()) << out.refusal;
        EXPECT_EQ(out.specimens[0]->DataOriginal[0], c.expected) << c.x << " / " << c.y;
    }
}

TEST(ListCalculationTest, EachResultTakesItsOwnFirstOperandsTypeAndTheRunsFields)
{
    const auto out = RunCalculation(
        Request(Op::Add, {{S("R", 1, SpectrumType::Reflective), S("T", 1, SpectrumType::Transmissive)}, {S("X", 1)}}));
    ASSERT_EQ(out.specimens.size(), 2u);
    EXPECT_EQ(out.specimens[0]->Type, SpectrumType::Reflective);
    EXPECT_EQ(out.specimens[1]->Type, SpectrumType::Transmissive);
    for (const auto& s : out.specimens) {
        EXPECT_EQ(s->DataStart, 380);
        EXPECT_EQ(s->DataEnd, 780);
        EXPECT_EQ(s->DataInc, 1);
        EXPECT_EQ(s->NumData, 401);
        EXPECT_EQ(s->NMeasurements, 1);
        EXPECT_EQ(s->AcquireDate, "2026-12-17 21:30:05");
        EXPECT_TRUE(s->Data1nmAvailable);
        EXPECT_EQ(s->DataOriginal.size(), 401u);
    }
}

TEST(ListCalculationTest, NormalizeAndScaleEachSpecimenOfList1)
{
    auto r = Request(Op::ScaleBy, {{S("Tile 4", 0.3), S("Tile 5", 0.2, SpectrumType::Transmissive)}});
    r.valueText = "2";
    auto out = RunCalculation(r);
    EXPECT_EQ(Ids(out), (std::vector<std::string>{"Tile 4 scaled by 2", "Tile 5 scaled by 2"}));
    EXPECT_EQ(out.specimens[0]->DataOriginal[9], 0.6);
    EXPECT_EQ(out.specimens[1]->Type, SpectrumType::Transmissive);

    r = Request(Op::Normalize, {{S("P", 0.4, SpectrumType::Reflective, 0.8)}});
    r.normalizeBy = NormalizeBy::Maximum;
    out = RunCalculation(r);
    EXPECT_EQ(out.specimens[0]->Id1, "P norm. by max.");
    EXPECT_EQ(out.specimens[0]->DataOriginal[180], 1.0);
    EXPECT_EQ(out.specimens[0]->DataOriginal[0], 0.5);
    r.normalizeBy = NormalizeBy::At560;
    EXPECT_EQ(RunCalculation(r).specimens[0]->Id1, "P norm. by 560");
    r.normalizeBy = NormalizeBy::Wavelength;
    r.valueText = "560.9"; // the fraction is dropped: band 180
    out = RunCalculation(r);
    EXPECT_EQ(out.specimens[0]->Id1, "P norm. by 560.9");
    EXPECT_EQ(out.specimens[0]->DataOriginal[180], 1.0);
    for (const char* edge : {"380", "780"}) {
        r.valueText = edge;
        EXPECT_TRUE(RunCalculation(r).ok()) << edge;
    }
}

TEST(ListCalculationTest, RefusalsAddNothingAndSayWhy)
{
    auto refusal = [](CalculationRequest r) {
        const auto out = RunCalculation(r);
        EXPECT_TRUE(out.specimens.empty());
        return out.refusal;
    };
    auto scale = [](std::string text) {
        auto r = Request(Op::ScaleBy, {{S("a", 1)}});
        r.valueText = std::move(text);
        return r;
    };
    auto wave = [](std::string text) {
        auto r = Request(Op::Normalize, {{S("a", 1)}});
        r.normalizeBy = NormalizeBy::Wavelength;
        r.valueText = std::move(text);
        return r;
    };
    auto norm560 = Request(Op::Normalize, {{S("ok", 1), S("Dark", 1, SpectrumType::Reflective, 0.0)}});
    norm560.normalizeBy = NormalizeBy::At560;
    auto noNorm = Request(Op::Normalize, {{S("a", 1)}});
    const double huge = std::numeric_limits<double>::max();

    EXPECT_EQ(refusal(Request(Op::None, {{S("a", 1)}, {S("b", 1)}})), kNoOperationMessage);
    EXPECT_EQ(refusal(Request(Op::Add, {{}, {S("b", 1)}})), kEmptyList1Message);
    EXPECT_EQ(refusal(Request(Op::Add, {{S("a", 1)}})),
              "List 2 holds no specimens: add, subtract, multiply and divide combine two to four lists.");
    EXPECT_EQ(refusal(Request(Op::Add, {{S("a", 1)}, {}, {S("c", 1)}}, Op::Add)),
              "List 2 holds no specimens while List 3 does: fill the lists from the left, without a gap.");
    EXPECT_EQ(refusal(Request(Op::Add, {{S("a", 1)}, {S("b", 1)}, {S("c", 1)}})), "Choose Operation 2 to combine List 3.");
    EXPECT_EQ(refusal(Request(Op::Add, {{S("a", 1)}, {S("b", 1)}, {S("c", 1)}, {S("d", 1)}}, Op::Add)),
              "Choose Operation 3 to combine List 4.");
    for (const char* text : {"0", "-1", "", "abc", "-inf", "-1e999"})
        EXPECT_EQ(refusal(scale(text)), kScaleFactorMessage) << text;
    // A factor that is no finite number is told as what it is, not as one at or below zero.
    for (const char* text : {"inf", " +Inf ", "infinity", "1e999"})
        EXPECT_EQ(refusal(scale(text)), kScaleFactorInfiniteMessage) << text;
    for (const char* text : {"nan", "NaN", "-nan"})
        EXPECT_EQ(refusal(scale(text)), kScaleFactorNotANumberMessage) << text;
    EXPECT_TRUE(RunCalculation(scale("0.001")).ok());
    for (const char* text : {"379.9", "780.1", ""})
        EXPECT_EQ(refusal(wave(text)), kWavelengthRangeMessage) << text;
    EXPECT_EQ(refusal(noNorm), kNoNormalizationMessage);
    EXPECT_EQ(refusal(Request(Op::Average, {{S("a", 1), S("b", 1), S("Film", 1, SpectrumType::Transmissive), S("c", 1)}})),
              "The specimens of List 1 must all be of one spectrum type to be averaged: \"Film\" (row 3) is of "
              "another type than the first; nothing was added.");
    EXPECT_EQ(refusal(Request(Op::RowAverage4, {{S("a", 1), S("b", 1)}, {S("c", 1), S("d", 1)}, {S("e", 1), S("f", 1)},
                                                {S("g", 1), S("h", 1, SpectrumType::Transmissive)}})),
              "Processing stopped due to a type mismatch at row 1; nothing was added.");
    EXPECT_EQ(refusal(Request(Op::RowAverage2, {{S("a", 1)}, {}})), "List 2 holds no specimens to average with.");
    EXPECT_EQ(refusal(norm560), "\"Dark\" cannot be normalized: its value at 560 nm is 0; nothing was added.");
    // A product a double holds but a collection file's Single does not.
    EXPECT_EQ(refusal(Request(Op::Multiply, {{S("Large", 1e30)}, {S("b", 1e10)}})),
              "The result \"Large*b\" holds values that are infinite, not a number or beyond what a collection "
              "file holds; nothing was added.");
    EXPECT_TRUE(RunCalculation(Request(Op::Multiply, {{S("Large", 1e30)}, {S("b", 3.4e8)}})).ok());
    EXPECT_EQ(refusal(Request(Op::Multiply, {{S("a", 1), S("Big", huge)}, {S("b", 2)}})),
              "The result \"Big*b\" holds values that are infinite, not a number or beyond what a collection "
              "file holds; nothing was added.");
    std::vector<std::shared_ptr<const Specimen>> l(400, S("x", 1));
    EXPECT_EQ(refusal(Request(Op::Add, {l, l}, Op::None)),
              "The calculation would make more than 100000 specimens; calculate with shorter lists.");
}

// A flat spectrum as a calculator list holds it.
std::shared_ptr<const Specimen> Sampled(const std::string& id, std::int64_t start, std::int64_t end, std::int64_t inc,
                                        double level)
{
    return test::FlatSpectrum(id, start, end, inc, level);
}

TEST(ListCalculationTest, ASpecimenWithoutOneNmDataIsRefusedByName)
{
    const auto a = Sampled("A", 380, 780, 10, 0.29);
    const auto grey20 = Sampled("Grey 20", 380, 780, 20, 0.5);
    // A / B where B was sampled every 20 nm: never A divided by zeros (2.9e7).
    const CalculationResult divided = RunCalculation(Request(Op::Divide, {{a}, {grey20}}));
    EXPECT_TRUE(divided.specimens.empty());
    EXPECT_EQ(divided.refusal, "\"Grey 20\" (List 2, row 1) has no 1-nm data (sampled every 20 nm, a step the 1-nm "
                               "grid cannot take); nothing was added.");
    EXPECT_EQ(PlanCalculation(Request(Op::Divide, {{a}, {grey20}})).refusal, divided.refusal)
        << "refused before any work";
    const auto six = Sampled("Six", 380, 776, 6, 0.5);
    auto scaled = Request(Op::ScaleBy, {{six}});
    scaled.valueText = "2";
    EXPECT_NE(RunCalculation(scaled).refusal.find("\"Six\" (List 1, row 1) has no 1-nm data (sampled every 6 nm"),
              std::string::npos);
    EXPECT_NE(RunCalculation(Request(Op::RowAverage2, {{a, a}, {a, grey20}})).refusal.find("(List 2, row 2)"),
              std::string::npos);
    // With a partner on the grid the same division is what it should be.
    const CalculationResult sound = RunCalculation(Request(Op::Divide, {{a}, {Sampled("B", 380, 780, 5, 0.5)}}));
    ASSERT_TRUE(sound.ok()) << sound.refusal;
    EXPECT_NEAR(sound.specimens[0]->DataOriginal[100], 0.58, 1e-12);
}

TEST(ListCalculationTest, ResultsKeepTheRangeTheirOperandsShare)
{
    const auto full = Sampled("Full", 380, 780, 10, 0.4);
    const auto shortRed = Sampled("Short", 380, 730, 10, 0.2);
    const auto late = Sampled("Late", 400, 780, 5, 0.6);
    struct Case {
        CalculationRequest request;
        std::int64_t start, end;
        double value;
    } cases[] = {
        {Request(Op::Add, {{full}, {shortRed}}), 380, 730, 0.6},
        {Request(Op::Add, {{full}, {shortRed}, {late}}, Op::Add), 400, 730, 1.2},
        {Request(Op::Average, {{full, shortRed, late}}), 400, 730, 0.4},
        {Request(Op::RowAverage2, {{shortRed}, {late}}), 400, 730, 0.4},
        {Request(Op::ScaleBy, {{shortRed}}), 380, 730, 0.4},
    };
    cases[4].request.valueText = "2";
    for (const Case& c : cases) {
        const CalculationResult out = RunCalculation(c.request);
        ASSERT_TRUE(out.ok()) << out.refusal;
        const Specimen& s = *out.specimens[0];
        EXPECT_EQ(s.DataStart, c.start) << s.Id1;
        EXPECT_EQ(s.DataEnd, c.end) << s.Id1;
        EXPECT_EQ(s.DataInc, 1);
        ASSERT_EQ(s.NumData, c.end - c.start + 1) << s.Id1;
        EXPECT_NEAR(s.DataOriginal.front(), c.value, 1e-12) << s.Id1;
        EXPECT_NEAR(s.DataOriginal.back(), c.value, 1e-12) << s.Id1 << ": no fall to zero at the end";
        EXPECT_TRUE(s.Data1nmAvailable);
    }

    // Nothing shared, or a normalization where nothing was measured: refused, naming them.
    const auto blue = Sampled("Blue", 380, 500, 10, 0.5);
    const auto red = Sampled("Red", 600, 780, 10, 0.5);
    EXPECT_EQ(RunCalculation(Request(Op::Multiply, {{blue}, {red}})).refusal,
              "\"Blue\" and \"Red\" share no measured wavelength; nothing was added.");
    EXPECT_EQ(RunCalculation(Request(Op::Average, {{blue, red, full}})).refusal,
              "\"Blue\", \"Red\" and \"Full\" share no measured wavelength; nothing was added.");
    auto at560 = Request(Op::Normalize, {{blue}});
    at560.normalizeBy = NormalizeBy::At560;
    EXPECT_EQ(RunCalculation(at560).refusal,
              "\"Blue\" cannot be normalized: it was not measured at 560 nm; nothing was added.");
    auto byMax = Request(Op::Normalize, {{shortRed}});
    byMax.normalizeBy = NormalizeBy::Maximum;
    const CalculationResult normalized = RunCalculation(byMax);
    ASSERT_TRUE(normalized.ok()) << normalized.refusal;
    EXPECT_EQ(normalized.specimens[0]->DataEnd, 730);
    EXPECT_NEAR(normalized.specimens[0]->DataOriginal.back(), 1.0, 1e-12);
}

TEST(ListCalculationTest, TheListsAreOnlyRead)
{
    auto a = std::make_shared<Specimen>(*S("a", 0.25));
    auto b = std::make_shared<Specimen>(*S("b", 0.5));
    const Specimen before = *a;
    const auto out = RunCalculation(Request(Op::Divide, {{a}, {b}}));
    ASSERT_TRUE(out.ok());
    EXPECT_EQ(a->Copy1nm(), before.Copy1nm());
    EXPECT_EQ(a->Id1, "a");
    EXPECT_NE(out.specimens[0].get(), a.get());
    EXPECT_EQ(out.specimens[0]->DataOriginal[100], 0.5);
}

} // namespace
} // namespace kv
