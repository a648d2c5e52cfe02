#include "model/SpecimenGroup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace kv {
namespace {

std::shared_ptr<Specimen> Named(const std::string& id)
{
    auto s = std::make_shared<Specimen>();
    s->Id1 = id;
    return s;
}

TEST(SpecimenGroupTest, KeepsIndependentCopies)
{
    Specimen source;
    source.Id1 = "Cyan 100";
    source.Type = SpectrumType::Reflective;
    ASSERT_TRUE(source.ResizeSampledData(3));
    source.DataOriginal = {0.1, 0.2, 0.3};
    source.Lstar = 55.0;

    SpecimenGroup group;
    group.Name = "Proof";
    ASSERT_TRUE(group.SpecimenAdd(&source));
    ASSERT_TRUE(group.SpecimenAdd(&source));
    ASSERT_EQ(group.Specimens.size(), 2u);
    EXPECT_NE(group.Specimens[0], group.Specimens[1]); // two distinct copies
    EXPECT_EQ(group.Specimens[1]->Id1, "Cyan 100");
    EXPECT_EQ(group.Specimens[1]->Lstar, 55.0);
    EXPECT_EQ(group.Name, "Proof");

    source.Id1 = "changed";
    source.DataOriginal[1] = 9.0;
    EXPECT_EQ(group.Specimens[0]->Id1, "Cyan 100");
    EXPECT_EQ(group.Specimens[0]->DataOriginal[1], 0.2);
    group.Specimens[0]->Lstar = 1.0;
    EXPECT_EQ(source.Lstar, 55.0);
}

TEST(SpecimenGroupTest, AddingNothingLeavesTheGroupAsItWas)
{
    SpecimenGroup group;
    Specimen one;
    ASSERT_TRUE(group.SpecimenAdd(&one));
    EXPECT_FALSE(group.SpecimenAdd(nullptr));
    EXPECT_EQ(group.Specimens.size(), 1u);
    EXPECT_STREQ(kSpecimenStorageMessage, "** Error ** Unable to allocate specimen storage.");
}

std::vector<std::string> Names(const SearchResultGroup& g)
{
    return g.CollectionName;
}

TEST(SearchResultGroupTest, SortsByMetricKeepingEntriesTogether)
{
    SearchResultGroup g;
    auto a = Named("a"), b = Named("b"), c = Named("c");
    ASSERT_TRUE(g.SpecimenAdd(a, "A", 0.3));
    ASSERT_TRUE(g.SpecimenAdd(b, "B", 0.1));
    ASSERT_TRUE(g.SpecimenAdd(c, "C", 0.2));
    g.Sort();
    EXPECT_EQ(g.Metric1, (std::vector<double>{0.1, 0.2, 0.3}));
    EXPECT_EQ(Names(g), (std::vector<std::string>{"B", "C", "A"}));
    EXPECT_EQ(g.Specimens[0], b);
    EXPECT_EQ(g.Specimens[1], c);
    EXPECT_EQ(g.Specimens[2], a);

    // The group holds the caller's objects: later changes are seen through it.
    b->Id1 = "renamed";
    EXPECT_EQ(g.Specimens[0]->Id1, "renamed");

    // An entry added after a sort is placed by the next one.
    ASSERT_TRUE(g.SpecimenAdd(Named("d"), "D", 0.15));
    g.Sort();
    EXPECT_EQ(Names(g), (std::vector<std::string>{"B", "D", "C", "A"}));
}

TEST(SearchResultGroupTest, SortCases)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        std::vector<double> metrics;
        std::vector<std::string> expected; // names are the order of addition, "0", "1", ...
    };
    const Case cases[] = {
        {"empty", {}, {}},
        {"one", {0.5}, {"0"}},
        {"equal metrics keep their order", {0.2, 0.1, 0.2, 0.1}, {"1", "3", "0", "2"}},
        {"ascending unchanged", {1, 2, 3}, {"0", "1", "2"}},
        {"descending reversed", {3, 2, 1}, {"2", "1", "0"}},
        {"a NaN stays and nothing passes it", {0.5, nan, 0.1, 0.3}, {"0", "1", "2", "3"}},
        {"a NaN splits the sort", {0.9, 0.4, nan, 0.7, 0.2}, {"1", "0", "2", "4", "3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SearchResultGroup g;
        for (std::size_t i = 0; i < c.metrics.size(); ++i)
            ASSERT_TRUE(g.SpecimenAdd(Named(std::to_string(i)), std::to_string(i), c.metrics[i]));
        g.Sort();
        EXPECT_EQ(Names(g), c.expected);
        ASSERT_EQ(g.Specimens.size(), c.expected.size());
        for (std::size_t i = 0; i < g.Specimens.size(); ++i)
            EXPECT_EQ(g.Specimens[i]->Id1, g.CollectionName[i]); // specimen and name stay together
    }
}

} // namespace
} // namespace kv
