#include "model/SpectralSearch.h"

#include "colour/Whiteness.h"
#include "model/FlatSpectrum.h"
#include "model/MeasuredRange.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace kv {
namespace {

// A specimen whose 1-nm spectrum is flat at `level`, with one band raised by `bump` to tell shapes apart.
std::shared_ptr<Specimen> Flat(const std::string& id, double level, double bump = 0.0)
{
    auto s = std::make_shared<Specimen>();
    s->Id1 = id;
    s->Type = SpectrumType::Reflective;
    s->Edit1nm().fill(level);
    s->Edit1nm()[200] += bump;
    s->DataVStart = 380;
    s->DataVEnd = 780;
    s->Data1nmAvailable = true;
    return s;
}

std::vector<std::string> Ids(const SearchResultGroup& g)
{
    std::vector<std::string> ids;
    for (const auto& s : g.Specimens)
        ids.push_back(s->Id1);
    return ids;
}

double Rms(const Specimen& a, const Specimen& b) { return SpectralRMSDifference(a.Copy1nm(), b.Copy1nm()); }

TEST(SpectralSearchTest, AMatchMustLieStrictlyBelowTheTolerance)
{
    auto ref = Flat("Ref", 0.5);
    auto at = Flat("At", 0.5, 0.3);
    const double m = Rms(*ref, *at);
    SearchSource paints{"Paints", {at}};

    EXPECT_TRUE(SearchSpectralMatches({ref}, {paints}, m).groups[0].Specimens.empty());
    const SearchOutcome just = SearchSpectralMatches({ref}, {paints}, std::nextafter(m, 1.0));
    ASSERT_EQ(just.groups[0].Specimens.size(), 1u);
    EXPECT_EQ(just.groups[0].Metric1[0], m);
    EXPECT_EQ(just.groups[0].CollectionName[0], "Paints");
    EXPECT_EQ(just.groups[0].Specimens[0], at); // the collection's own object, not a copy
}

TEST(SpectralSearchTest, TheSameId1WhateverItsCaseIsNeverAMatch)
{
    struct Case {
        std::string reference, candidate;
        bool match;
    } cases[] = {
        {"Tile 4", "Tile 4", false}, {"Tile 4", "TILE 4", false}, {"", "", false},
        {"Tile 4", "Tile 40", true},  {"", "Tile 4", true},
    };
    for (const Case& c : cases) {
        auto ref = Flat(c.reference, 0.4);
        auto cand = Flat(c.candidate, 0.41);
        const SearchOutcome out = SearchSpectralMatches({ref}, {{"C", {cand}}}, 0.05);
        EXPECT_EQ(out.groups[0].Specimens.size(), c.match ? 1u : 0u) << c.reference << " / " << c.candidate;
    }
}

// A flat spectrum sampled from start to end, brought onto the 1-nm grid where its step allows.
std::shared_ptr<Specimen> Measured(const std::string& id, std::int64_t start, std::int64_t end, std::int64_t inc,
                                   double level)
{
    auto s = test::FlatSpectrum(id, start, end, inc, level);
    s->Init1nmData();
    return s;
}

TEST(SpectralSearchTest, SpectraAreComparedOnlyWhereBothWereMeasured)
{
    // A 20-nm grey has no 1-nm data: it is compared at its own samples, never as a spectrum of zeros that
    // would match a near-black specimen and miss the grey.
    const auto grey20 = Measured("Grey 20 nm", 380, 780, 20, 0.5);
    ASSERT_FALSE(grey20->Data1nmAvailable);
    const auto nearBlack = Measured("Near black", 380, 780, 10, 0.01);
    const auto grey = Measured("Grey", 380, 780, 10, 0.5);
    const auto shortGrey = Measured("Short grey", 380, 730, 10, 0.5); // ends at 730 nm, not in zeros
    const auto sixNm = Measured("Grey 6 nm", 380, 776, 6, 0.5);       // shares every 60 nm with it
    const auto elsewhere = Measured("Elsewhere", 390, 770, 20, 0.5);   // no wavelength in common with it
    const SearchSource paints{"Paints", {nearBlack, grey, shortGrey, sixNm, elsewhere}};

    const SearchOutcome out = SearchSpectralMatches({grey20, grey}, {paints}, 0.05);
    EXPECT_EQ(Ids(out.groups[0]), (std::vector<std::string>{"Grey", "Short grey", "Grey 6 nm"}));
    for (double m : out.groups[0].Metric1)
        EXPECT_EQ(m, 0.0);
    // The 1-nm reference finds the shorter measurement over the range both hold, and the 20-nm one at its samples.
    EXPECT_EQ(Ids(out.groups[1]), (std::vector<std::string>{"Short grey", "Grey 6 nm", "Elsewhere"}));
    EXPECT_EQ(out.groups[1].Metric1[0], 0.0);

    EXPECT_TRUE(std::isnan(SharedSpectralRMSDifference(*grey20, *elsewhere)));
    EXPECT_NEAR(SharedSpectralRMSDifference(*grey20, *nearBlack), 0.49, 1e-12);
}

TEST(SpectralSearchTest, MatchesAreSortedStablyAcrossSourcesAndRows)
{
    auto ref = Flat("Ref", 0.5);
    // Equal differences keep the order: sources first to last, then rows as listed.
    auto a = Flat("a", 0.52), b = Flat("b", 0.51), c = Flat("c", 0.52), d = Flat("d", 0.51), far = Flat("far", 0.9);
    auto noGrid = Flat("noGrid", 0.5);
    noGrid->Data1nmAvailable = false; // nothing to compare: passed over
    const std::vector<SearchSource> sources{{"One", {a, b, far, noGrid}}, {"Two", {c, d}}};
    std::int64_t lastDone = 0, lastTotal = 0;
    const SearchOutcome out = SearchSpectralMatches({ref, Flat("Lonely", 5.0)}, sources, 0.05,
                                                    [&](std::int64_t done, std::int64_t total) {
                                                        EXPECT_GE(done, lastDone);
                                                        lastDone = done;
                                                        lastTotal = total;
                                                    });
    EXPECT_EQ(Ids(out.groups[0]), (std::vector<std::string>{"b", "d", "a", "c"}));
    EXPECT_EQ(out.groups[0].CollectionName, (std::vector<std::string>{"One", "Two", "One", "Two"}));
    EXPECT_TRUE(out.groups[1].Specimens.empty());
    EXPECT_EQ(lastDone, 12);
    EXPECT_EQ(lastTotal, 12);
    EXPECT_EQ(out.tolerance, 0.05);
    ASSERT_EQ(out.references.size(), 2u);
    EXPECT_EQ(out.references[0], ref);
}

TEST(SpectralSearchTest, ALargeSourceGivesTheOrderOfOneThread)
{
    auto ref = Flat("Ref", 0.5);
    SearchSource big{"Big", {}};
    std::vector<std::string> expected;
    for (int i = 0; i < 20000; ++i) {
        // Every 97th candidate lies within the tolerance, at one of three differences.
        const bool near = i % 97 == 0;
        big.specimens.push_back(Flat(std::string("c").append(std::to_string(i)), near ? 0.5 + 0.01 * (i % 3 + 1) : 0.9));
    }
    for (int level = 1; level <= 3; ++level)
        for (int i = 0; i < 20000; i += 97)
            if (i % 3 + 1 == level)
                expected.push_back(std::string("c").append(std::to_string(i)));
    const SearchOutcome out = SearchSpectralMatches({ref}, {big}, 0.05);
    EXPECT_EQ(Ids(out.groups[0]), expected);
}

TEST(SpectralSearchTest, SearchingChangesNoSpecimen)
{
    auto ref = Flat("Ref", 0.5);
    auto cand = Flat("Cand", 0.51);
    const Specimen before = *cand;
    SearchSpectralMatches({ref}, {{"C", {cand, cand}}}, 0.05);
    EXPECT_EQ(cand->Id1, before.Id1);
    EXPECT_EQ(cand->Copy1nm(), before.Copy1nm());
    EXPECT_EQ(ref->Copy1nm()[0], 0.5);
}

TEST(SpectralSearchTest, ExportWritesTheStandingSearchByteForByte)
{
    auto m1 = Flat("M1", 0), m2 = Flat("M2", 0);
    SearchOutcome out;
    out.tolerance = 0.07;
    out.references = {Flat("Ref A", 0), Flat("Ref B", 0)};
    out.groups.resize(2);
    out.groups[0].SpecimenAdd(m1, "Paints", 0.0123);
    out.groups[0].SpecimenAdd(m2, "Paints", 0.045);
    EXPECT_EQ(SearchResultsText(out),
              "Kelvandrite 5 Search Results\r\n"
              "\r\n"
              "Search Tolerance\t0.07\r\n"
              "\r\n"
              "Ref A\r\n"
              "\tM1\tPaints\t0.0123\r\n"
              "\tM2\tPaints\t0.045\r\n"
              "\r\n"
              "\r\n"
              "Ref B\r\n"
              "\tNo matches found\r\n");
    // A name holding a TAB or a line break cannot split its record.
    out.references = {Flat("A\tB\r\nC", 0)};
    out.groups.resize(1);
    EXPECT_EQ(SearchResultsText(out, ','),
              "Kelvandrite 5 Search Results\r\n\r\nSearch Tolerance\t0,07\r\n\r\nA B  C\r\n"
              "\tM1\tPaints\t0,0123\r\n\tM2\tPaints\t0,045\r\n\r\n");
}

TEST(SpectralSearchTest, NumbersReadBackExactly)
{
    EXPECT_EQ(SearchNumberText(0.05), "0.05");
    EXPECT_EQ(SearchNumberText(0.1 + 0.2), "0.30000000000000004");
    EXPECT_EQ(SearchNumberText(1e-05), "1e-05");
    EXPECT_EQ(SearchNumberText(std::numeric_limits<double>::quiet_NaN()), "");
    EXPECT_EQ(SearchNumberText(0.019785466797545633, ',', 7), "0,01978547");
    EXPECT_EQ(SearchNumberText(0.05, '.', 7), "0.05");
}

// Sources of several hundred candidates, compared block by block with every reference at once: each group
// holds exactly the candidates within the tolerance of its own reference, each at its own difference, in
// source and then candidate order among equal differences, and a missing reference or candidate is passed
// over without disturbing the others.
TEST(SpectralSearchTest, ManyCandidatesMatchTheirOwnReferenceAcrossSources)
{
    std::vector<SearchSource> sources{{"First", {}}, {"Second", {}}};
    for (int k = 0; k < 300; ++k) {
        std::string id = "C";
        id += std::to_string(k);
        sources[static_cast<std::size_t>(k % 2)].specimens.push_back(Flat(id, 0.2 + 0.002 * (k % 150), 0.01 * (k % 7)));
    }
    sources[1].specimens.insert(sources[1].specimens.begin() + 70, nullptr);
    const std::vector<std::shared_ptr<const Specimen>> refs{Flat("R0", 0.25), nullptr, Flat("R2", 0.4, 0.05),
                                                            Flat("R3", 0.45)};
    const double tolerance = 0.03;
    const SearchOutcome out = SearchSpectralMatches(refs, sources, tolerance);
    ASSERT_EQ(out.groups.size(), refs.size());
    EXPECT_TRUE(out.groups[1].Specimens.empty());
    for (std::size_t i : {0u, 2u, 3u}) {
        SCOPED_TRACE(i);
        std::vector<std::pair<double, std::string>> expected;
        for (const SearchSource& source : sources)
            for (const auto& c : source.specimens)
                if (c && Rms(*refs[i], *c) < tolerance)
                    expected.emplace_back(Rms(*refs[i], *c), c->Id1);
        std::stable_sort(expected.begin(), expected.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        ASSERT_FALSE(expected.empty());
        const SearchResultGroup& g = out.groups[i];
        ASSERT_EQ(g.Specimens.size(), expected.size());
        for (std::size_t k = 0; k < expected.size(); ++k) {
            EXPECT_EQ(g.Metric1[k], expected[k].first) << k;
            EXPECT_EQ(g.Specimens[k]->Id1, expected[k].second) << k;
        }
    }
}

// A source so large that the references take turns over it: every reference still gets its own matches, and
// the progress runs on to the whole once. The empty places cost no comparison.
TEST(SpectralSearchTest, ReferencesTakingTurnsOverALargeSourceEachGetTheirMatches)
{
    SearchSource big{"Big", std::vector<std::shared_ptr<Specimen>>((std::size_t{1} << 22) + 3)};
    big.specimens[0] = Flat("Low", 0.25);
    big.specimens[big.specimens.size() / 2] = Flat("Mid", 0.41);
    big.specimens.back() = Flat("High", 0.6);
    const std::vector<std::shared_ptr<const Specimen>> refs{Flat("R0", 0.6), nullptr, Flat("R2", 0.4),
                                                            Flat("R3", 0.26)};
    std::vector<std::int64_t> reported;
    const SearchOutcome out = SearchSpectralMatches(
        refs, {big}, 0.02, [&](std::int64_t done, std::int64_t total) {
            EXPECT_EQ(total, static_cast<std::int64_t>(big.specimens.size() * refs.size()));
            reported.push_back(done);
        });
    ASSERT_EQ(out.groups.size(), refs.size());
    EXPECT_EQ(Ids(out.groups[0]), std::vector<std::string>{"High"});
    EXPECT_TRUE(out.groups[1].Specimens.empty());
    EXPECT_EQ(Ids(out.groups[2]), std::vector<std::string>{"Mid"});
    EXPECT_EQ(Ids(out.groups[3]), std::vector<std::string>{"Low"});
    ASSERT_FALSE(reported.empty());
    EXPECT_TRUE(std::is_sorted(reported.begin(), reported.end()));
    EXPECT_EQ(reported.back(), static_cast<std::int64_t>(big.specimens.size() * refs.size()));
}

} // namespace
// Candidates whose 1-nm data are made from their samples while the search runs, block by block over the
// cores: every match carries the distance the pair gives on its own, whatever block it came in.
TEST(SpectralSearchTest, SpectraMadeFromSamplesMatchAsEachPairCompares)
{
    const auto sampled = [](const std::string& id, std::int64_t start, std::int64_t step, std::int64_t count, int seed) {
        auto s = std::make_shared<Specimen>();
        s->Id1 = id;
        s->Type = SpectrumType::Reflective;
        s->DataStart = start;
        s->DataInc = step;
        s->DataEnd = start + (count - 1) * step;
        s->ResizeSampledData(count);
        for (std::int64_t k = 0; k < count; ++k)
            s->DataOriginal[static_cast<std::size_t>(k)] = 0.4 + 0.1 * std::sin(0.3 * static_cast<double>(k + seed));
        s->Init1nmData(); // a step of 7 nm stays sampled
        return s;
    };
    SearchSource source{"Made", {}};
    for (int k = 0; k < 400; ++k) {
        std::string id = "C";
        id += std::to_string(k);
        if (k % 50 == 13)
            source.specimens.push_back(nullptr);
        else if (k % 3 == 0)
            source.specimens.push_back(sampled(id, 400, 5, 61, k % 11)); // 400-700 nm
        else if (k % 41 == 0)
            source.specimens.push_back(sampled(id, 380, 7, 58, k % 11));
        else
            source.specimens.push_back(sampled(id, 380, 10, 41, k % 11));
    }
    const std::vector<std::shared_ptr<const Specimen>> refs{sampled("R0", 380, 10, 41, 2), sampled("R1", 390, 5, 70, 5)};
    const double tolerance = 0.06;
    const SearchOutcome out = SearchSpectralMatches(refs, {source}, tolerance);
    for (std::size_t i = 0; i < refs.size(); ++i) {
        SCOPED_TRACE(i);
        std::vector<std::pair<double, std::string>> expected;
        for (const auto& c : source.specimens)
            if (c && SharedSpectralRMSDifference(*refs[i], *c) < tolerance)
                expected.emplace_back(SharedSpectralRMSDifference(*refs[i], *c), c->Id1);
        std::stable_sort(expected.begin(), expected.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        ASSERT_GT(expected.size(), 20u);
        ASSERT_LT(expected.size(), 380u);
        const SearchResultGroup& g = out.groups[i];
        ASSERT_EQ(g.Specimens.size(), expected.size());
        for (std::size_t k = 0; k < expected.size(); ++k) {
            EXPECT_EQ(g.Metric1[k], expected[k].first) << k;
            EXPECT_EQ(g.Specimens[k]->Id1, expected[k].second) << k;
        }
    }
}

} // namespace kv
