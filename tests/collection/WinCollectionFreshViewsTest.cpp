// What the collection window shows of its selection after a change to the list, its order or the viewing:
// the same as a window opened afresh on the same collection with the same rows selected.
#include "CollectionTestSupport.h"

#include "collection/SpecimenListModel.h"
#include "collection/WinCollection.h"
#include "graph/G2DGroup.h"
#include "graph/Graph2D.h"
#include "graph/widgets/Graph2DView.h"
#include "model/Recalculate.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QHeaderView>
#include <QTableView>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace kv {
namespace {

using test::FlatSpecimen;

struct Views {
    std::vector<std::string> curves;  // name and first value of each curve, in drawing order
    std::vector<std::string> points;  // the diagram's points
    std::vector<std::string> inspector;
    QString title;
};

Views ViewsOf(WinCollection& w)
{
    Views v;
    for (const G2DGroup& g : w.spectrumGraph().graph().DataGroups)
        v.curves.push_back(g.Name + " " + std::to_string(g.CompactSize() == 0 ? 0.0 : g.CompactPoints()[20].Y) + " " +
                           std::to_string(g.LineColor.value));
    for (const G2DGroup& g : w.chromaticityGraph().graph().DataGroups)
        for (const G2DPoint& p : g.Group)
            v.points.push_back(std::to_string(p.X) + "," + std::to_string(p.Y));
    auto* list = w.findChild<QTableWidget*>(QStringLiteral("LstColorimetry"));
    for (int r = 0; r < list->rowCount(); ++r)
        for (int c = 0; c < list->columnCount(); ++c)
            if (const QTableWidgetItem* item = list->item(r, c))
                v.inspector.push_back(item->text().toStdString());
    v.title = w.spectrumGraph().graph().TitleText;
    return v;
}

class WinCollectionFreshViews : public ::testing::Test {
protected:
    void SetUp() override { test::EnsureApplication(); }

    std::unique_ptr<WinCollection> Open(std::shared_ptr<CollectionDocument> document)
    {
        auto w = std::make_unique<WinCollection>(std::move(document));
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->setDialogs(std::make_shared<test::ScriptedDialogs>());
        return w;
    }

    // A fresh window on the same collection with the same specimens selected in the same list order.
    void ExpectAsFresh(WinCollection& w, const char* when)
    {
        auto fresh = Open(w.document());
        std::vector<int> rows;
        const std::vector<std::size_t>& order = w.specimenModel().rowOrder();
        ASSERT_TRUE(fresh->specimenModel().setRowOrder(order));
        for (std::size_t index : w.selectedSpecimenIndices())
            rows.push_back(fresh->specimenModel().rowOfSpecimen(index));
        fresh->selectRows(rows);
        const Views shown = ViewsOf(w), expected = ViewsOf(*fresh);
        EXPECT_EQ(shown.curves, expected.curves) << when;
        EXPECT_EQ(shown.points, expected.points) << when;
        EXPECT_EQ(shown.inspector, expected.inspector) << when;
        EXPECT_EQ(shown.title, expected.title) << when;
    }
};

// A new order of the list puts the selected specimens in another order: the curves are drawn in list order and
// of two the first is the reference of the differences.
TEST_F(WinCollectionFreshViews, ANewListOrderShowsTheSelectionInItsNewOrder)
{
    auto document = std::make_shared<CollectionDocument>();
    for (const auto& [id, level] : {std::pair{"c", 30.0}, {"a", 10.0}, {"d", 40.0}, {"b", 20.0}}) {
        auto s = FlatSpecimen(id, level);
        ComputeUnderViewing(*s, CollectionViewing::Defaults());
        document->specimens().push_back(s);
    }
    auto w = Open(document);
    auto* header = w->findChild<QTableView*>(QStringLiteral("LstId"))->horizontalHeader();
    struct Case {
        const char* name;
        std::vector<int> rows;
        std::function<void()> reorder;
    };
    const Case cases[] = {
        {"two, sorted by name", {0, 1}, [&] { w->specimenModel().sort(1, Qt::AscendingOrder); }},
        {"two, unsorted", {0, 1}, [&] { w->specimenModel().unsort(); }},
        {"three, heading clicked", {0, 1, 3}, [&] { emit header->sectionClicked(1); }},
        {"three, heading clicked again", {0, 1, 3}, [&] { emit header->sectionClicked(1); }},
        {"one, sorted", {2}, [&] { w->specimenModel().unsort(); }},
    };
    for (const Case& c : cases) {
        w->selectRows(c.rows);
        ExpectAsFresh(*w, "before");
        c.reorder();
        ExpectAsFresh(*w, c.name);
    }
}

// Curves in their specimen's own colour and in a line colour, under a new observer and illuminant; new value
// columns and units, which leave the graphs as they are.
TEST_F(WinCollectionFreshViews, ViewingColumnsAndUnitsChangesShowWhatAFreshWindowShows)
{
    auto document = std::make_shared<CollectionDocument>();
    for (int i = 0; i < 4; ++i) {
        auto s = test::Sampled10nm(std::to_string(i), SpectrumType::Reflective,
                                   [i](double nm) { return 0.1 + 0.2 * i + (nm - 380.0) / 800.0; });
        s->DrawWithSpecColor = i % 2 == 0;
        ComputeUnderViewing(*s, CollectionViewing::Defaults());
        document->specimens().push_back(s);
    }
    auto w = Open(document);
    w->selectRows({0, 1, 2});
    ExpectAsFresh(*w, "opened");
    w->findChild<QComboBox*>(QStringLiteral("PopObserver"))->setCurrentIndex(1);
    ExpectAsFresh(*w, "observer");
    w->findChild<QComboBox*>(QStringLiteral("PopIlluminant"))->setCurrentIndex(3);
    ExpectAsFresh(*w, "illuminant");
    w->setValueColumnCount(2);
    ExpectAsFresh(*w, "columns");
    w->selectRows({1});
    w->findChild<QComboBox*>(QStringLiteral("PopLightUnits"))->setCurrentIndex(1);
    ExpectAsFresh(*w, "units");
}

// A name edited (before and after new value columns), rows deleted and added, rows dragged to a new place.
TEST_F(WinCollectionFreshViews, EditsOfTheListShowWhatAFreshWindowShows)
{
    auto document = std::make_shared<CollectionDocument>();
    for (int i = 0; i < 6; ++i) {
        auto s = FlatSpecimen("Specimen " + std::to_string(i), 10.0 + 10 * i);
        ComputeUnderViewing(*s, CollectionViewing::Defaults());
        document->specimens().push_back(s);
    }
    auto w = Open(document);
    w->selectRows({1});
    w->findChild<QPushButton*>(QStringLiteral("BtnEdit"))->click();
    auto* id = w->findChild<QLineEdit*>(QStringLiteral("FldIdentifier1"));
    id->setText("renamed");
    w->applyInformationField(id);
    ExpectAsFresh(*w, "renamed one");
    w->setValueColumnCount(2);
    id->setText("renamed again");
    w->applyInformationField(id);
    ExpectAsFresh(*w, "columns then renamed");
    w->selectRows({1, 2, 3});
    w->deleteSpecimens();
    ExpectAsFresh(*w, "deleted three");
    w->addSpecimen(FlatSpecimen("new", 70));
    ExpectAsFresh(*w, "added");
    w->selectRows({0, 2});
    std::unique_ptr<QMimeData> mime(
        w->specimenModel().mimeData({w->specimenModel().index(0, 1), w->specimenModel().index(2, 1)}));
    w->dropOnList(mime.get(), 4);
    ExpectAsFresh(*w, "dragged down");
    w->selectRows({1});
    w->setValueColumnCount(1);
    w->setValueColumnItem(0, 16);
    w->specimenModel().sort(2, Qt::DescendingOrder);
    ExpectAsFresh(*w, "sorted by Y");
}

} // namespace
} // namespace kv
