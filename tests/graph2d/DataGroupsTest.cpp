// The 2-D graph window's data groups: a group's specimens, points, row and Show flag stay one entry
// through adding, showing, renaming and deleting, and pair references follow their groups.
#include "graph2d/DataGroups.h"

#include "graph/Graph2D.h"
#include "model/AxisQuantities.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace kv {
namespace {

std::shared_ptr<Specimen> MadeSpecimen(const std::string& id, double a, double b)
{
    auto s = std::make_shared<Specimen>();
    s->Id1 = id;
    s->astar = a;
    s->bstar = b;
    s->ResultsAvailable = true;
    s->SpecColor = Colour32::fromRgb(10, 20, 30);
    return s;
}

// A group named name with n specimens whose a* is base + j.
DataGroup Group(const std::string& name, int n, double base)
{
    std::vector<std::shared_ptr<Specimen>> specimens;
    for (int j = 0; j < n; ++j) specimens.push_back(MadeSpecimen(name + "-" + std::to_string(j), base + j, -base));
    auto g = MakeDataGroup(name, specimens, NewGroupLook{}, kAxisAStar, kAxisBStar);
    EXPECT_TRUE(g);
    return std::move(*g);
}

// Every group pairs its specimen copies with its points, in order.
void ExpectInStep(const DataGroupList& list)
{
    for (std::size_t i = 0; i < list.count(); ++i) {
        const DataGroup& g = list.at(i);
        ASSERT_EQ(g.set.Specimens.size(), g.plot.Group.size());
        for (std::size_t j = 0; j < g.plot.Group.size(); ++j) EXPECT_EQ(g.plot.Group[j].Name, g.set.Specimens[j]->Id1);
    }
}

TEST(DataGroupsTest, NewGroupCopiesItsSpecimensAndPlacesThemOnBothAxes)
{
    auto original = MadeSpecimen("one", 12.5, -3.0);
    NewGroupLook look;
    look.markerSize = 9.0;
    look.outlineColour = Colour32::fromRgb(1, 2, 3);
    look.pair = true;
    const std::vector<std::shared_ptr<Specimen>> specimens{original, nullptr, MadeSpecimen("two", 1.0, 2.0)};
    auto g = MakeDataGroup("Untitled-0", specimens, look, kAxisAStar, kAxisSpecimenPosition);
    ASSERT_TRUE(g);
    ASSERT_EQ(g->plot.Group.size(), 2u); // the null entry names nothing
    EXPECT_NE(g->set.Specimens[0].get(), original.get());
    original->astar = 99.0; // the collection's specimen changes later: the group keeps its copy
    EXPECT_EQ(g->set.Specimens[0]->astar, 12.5);
    const G2DPoint& p = g->plot.Group[1];
    EXPECT_EQ(p.X, 1.0);
    EXPECT_EQ(p.Y, 1.0); // position in the group
    EXPECT_EQ(p.Size, 9.0);
    EXPECT_EQ(p.OutlineColor, look.outlineColour);
    EXPECT_EQ(p.FillColor, Colour32::fromRgb(10, 20, 30));
    EXPECT_TRUE(p.ShowName);
    EXPECT_TRUE(g->plot.Pair);
    EXPECT_EQ(g->plot.PairGroup, -1);
    EXPECT_EQ(g->plot.Name, "Untitled-0");
}

TEST(DataGroupsTest, DeletingAGroupKeepsPairsOnTheSameGroups)
{
    DataGroupList list;
    list.Append(Group("A", 2, 0));
    list.Append(Group("B", 3, 10));
    list.Append(Group("C", 4, 20));
    list.plot(1).Pair = true;
    list.plot(1).PairGroup = 2; // B to C
    list.plot(2).PairGroup = 0; // C to A
    list.plot(0).PairGroup = 1; // A to B

    list.Remove({0});
    ASSERT_EQ(list.count(), 2u);
    EXPECT_EQ(list.at(0).set.Name, "B");
    EXPECT_EQ(list.at(0).plot.PairGroup, 1); // still C
    EXPECT_EQ(list.at(1).set.Name, "C");
    EXPECT_EQ(list.at(1).plot.PairGroup, -1); // A is gone
    ExpectInStep(list);

    Graph2D graph;
    list.Publish(graph);
    ASSERT_EQ(graph.DataGroups.size(), 2u);
    EXPECT_EQ(graph.DataGroups[0].Name, "B");
    EXPECT_EQ(graph.DataGroups[0].PairGroup, 1);
    EXPECT_EQ(graph.DataGroups[1].Group.size(), 4u);
}

TEST(DataGroupsTest, RemovingSeveralRowsRenumbersEveryPair)
{
    DataGroupList list;
    for (const char* n : {"A", "B", "C", "D", "E"}) list.Append(Group(n, 1, 0));
    list.plot(4).PairGroup = 3; // E to D
    list.plot(3).PairGroup = 1; // D to B (removed)
    list.plot(0).PairGroup = 4; // A to E
    list.Remove({2, 1, 1, 17, -3}); // B and C; repeats and rows that do not exist are ignored
    ASSERT_EQ(list.Names(), (QStringList{"A", "D", "E"}));
    EXPECT_EQ(list.at(0).plot.PairGroup, 2);
    EXPECT_EQ(list.at(1).plot.PairGroup, -1);
    EXPECT_EQ(list.at(2).plot.PairGroup, 1);
}

TEST(DataGroupsTest, ShowRenameAndAxisChangeActOnTheWholeEntry)
{
    DataGroupList list;
    int names = 0;
    QObject::connect(&list, &DataGroupList::namesChanged, [&names] { ++names; });
    list.Append(Group("A", 3, 0));
    list.Append(Group("B", 5, 10));
    EXPECT_EQ(names, 2);

    // The view's check box hands the state over as a plain number.
    EXPECT_TRUE(list.setData(list.index(1, 0), static_cast<int>(Qt::Unchecked), Qt::CheckStateRole));
    EXPECT_FALSE(list.at(1).plot.Visible);
    EXPECT_EQ(list.data(list.index(1, 0), Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Unchecked);

    EXPECT_TRUE(list.setData(list.index(0, 1), QStringLiteral("Renamed"), Qt::EditRole));
    EXPECT_EQ(list.at(0).set.Name, "Renamed");
    EXPECT_EQ(list.at(0).plot.Name, "Renamed");
    EXPECT_EQ(names, 3);

    list.PlaceOnAxis(true, kAxisSpecimenPosition);
    list.PlaceOnAxis(false, kAxisAStar);
    EXPECT_EQ(list.at(1).plot.Group[4].X, 4.0); // hidden groups move too
    EXPECT_EQ(list.at(1).plot.Group[4].Y, 14.0);
    EXPECT_EQ(list.LongestGroup(), 5u);

    DataGroup broken = Group("C", 2, 0);
    broken.plot.Group.pop_back();
    EXPECT_FALSE(list.Append(std::move(broken))); // points that do not pair with specimens are refused
    EXPECT_EQ(list.count(), 2u);
    ExpectInStep(list);
}

TEST(DataGroupsTest, PointListFollowsItsGroupAndEmptiesWhenItGoes)
{
    DataGroupList list;
    list.Append(Group("A", 2, 0));
    list.Append(Group("B", 3, 10));
    list.Append(Group("C", 4, 20));
    PointListModel points(&list, [](const Specimen&) { return QImage(); });
    points.SetGroup(2);
    EXPECT_EQ(points.rowCount(), 4);

    list.Remove({0});
    EXPECT_EQ(points.group(), 1); // C moved up one row
    EXPECT_EQ(points.data(points.index(3, 2), Qt::DisplayRole).toString(), QStringLiteral("C-3"));

    EXPECT_TRUE(points.setData(points.index(3, 1), Qt::Unchecked, Qt::CheckStateRole));
    EXPECT_FALSE(list.at(1).plot.Group[3].Visible);
    EXPECT_TRUE(list.at(0).plot.Group[2].Visible); // no other group's point

    list.Remove({1});
    EXPECT_EQ(points.group(), -1);
    EXPECT_EQ(points.rowCount(), 0);
    EXPECT_FALSE(points.setData(points.index(0, 1), Qt::Unchecked, Qt::CheckStateRole));
}

} // namespace
} // namespace kv
