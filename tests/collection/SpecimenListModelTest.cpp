#include "collection/SpecimenListModel.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>

namespace kv {
namespace {

// The rows a sort must give: one stable sort, on one thread, of the cells the rows show now.
std::vector<std::size_t> Expected(const SpecimenListModel& model, int column, bool descending)
{
    const auto& rows = model.rowOrder();
    std::vector<CellSortKey> keys;
    for (int r = 0; r < model.rowCount(); ++r) {
        const std::string cell = model.data(model.index(r, column), Qt::DisplayRole).toString().toStdString();
        keys.push_back(MakeCellSortKey(cell, column >= 2, model.columnContext().decimalChar));
    }
    std::vector<std::size_t> positions(rows.size());
    std::iota(positions.begin(), positions.end(), std::size_t{0});
    std::stable_sort(positions.begin(), positions.end(), [&](std::size_t a, std::size_t b) {
        return descending ? CellSortLess(keys[b], keys[a]) : CellSortLess(keys[a], keys[b]);
    });
    std::vector<std::size_t> expected;
    for (std::size_t p : positions)
        expected.push_back(rows[p]);
    return expected;
}

// A list long enough to be sorted over the cores, of names and values that tie, differ only in letter case,
// read as numbers or have no value, sorted one column after another so that each sort starts from the
// order the last one left: every order is the one a single stable sort gives.
TEST(SpecimenListModelTest, SortsOfALongListGiveTheOrderOfOneStableSort)
{
    auto document = std::make_shared<CollectionDocument>();
    const char* names[] = {"Patch 10", "patch 9", "PATCH 1", "", "b", "B", "a", "10", "9", "\xC3\x84pfel"};
    const double levels[] = {5.0, 5.004, 4.996, 10.0, 9.0, 100.0, -0.0};
    std::mt19937 random(5);
    for (int i = 0; i < 30001; ++i) {
        auto s = std::make_shared<Specimen>();
        s->Id1 = names[random() % std::size(names)];
        s->Yt = levels[random() % std::size(levels)];
        s->ResultsAvailable = random() % 9 != 0; // the rest show an empty cell
        document->specimens().push_back(std::move(s));
    }
    SpecimenListModel model(document);
    model.setValueHeadings({QStringLiteral("Y")});

    const std::pair<int, Qt::SortOrder> sorts[] = {{2, Qt::AscendingOrder}, {1, Qt::DescendingOrder},
                                                   {2, Qt::DescendingOrder}, {1, Qt::AscendingOrder}};
    for (const auto& [column, order] : sorts) {
        SCOPED_TRACE("column " + std::to_string(column) + (order == Qt::AscendingOrder ? " A to Z" : " Z to A"));
        const std::vector<std::size_t> expected = Expected(model, column, order == Qt::DescendingOrder);
        ASSERT_NE(expected, model.rowOrder()) << "each sort changes the order";
        model.sort(column, order);
        EXPECT_EQ(model.rowOrder(), expected);
        for (int r : {0, 12345, 30000})
            EXPECT_EQ(model.rowOfSpecimen(model.specimenIndex(r)), r);
    }
    model.unsort();
    std::vector<std::size_t> documentOrder(document->count());
    std::iota(documentOrder.begin(), documentOrder.end(), std::size_t{0});
    EXPECT_EQ(model.rowOrder(), documentOrder);
}

// A sort that leaves every row where it is tells the views nothing; one that moves rows moves the
// views' indexes with their specimens.
TEST(SpecimenListModelTest, ASortThatMovesNoRowChangesNoLayout)
{
    auto document = std::make_shared<CollectionDocument>();
    for (const char* id : {"a", "B", "b", "c"}) {
        auto s = std::make_shared<Specimen>();
        s->Id1 = id;
        document->specimens().push_back(std::move(s));
    }
    SpecimenListModel model(document);
    QSignalSpy layouts(&model, &QAbstractItemModel::layoutChanged);
    model.sort(1, Qt::AscendingOrder);
    EXPECT_EQ(layouts.count(), 0);
    const QPersistentModelIndex last(model.index(3, 1));
    model.sort(1, Qt::DescendingOrder);
    EXPECT_EQ(layouts.count(), 1);
    EXPECT_EQ(model.rowOrder(), (std::vector<std::size_t>{3, 1, 2, 0}));
    EXPECT_EQ(last.row(), 0) << "the index follows its specimen";
}

} // namespace
} // namespace kv
