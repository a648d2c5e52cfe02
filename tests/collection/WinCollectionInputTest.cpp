// The collection window's list driven as a user drives it: clicks on the column headings and on a row, on a
// shown window, through the window system's input path.
#include "CollectionTestSupport.h"

#include "collection/SpecimenListModel.h"
#include "collection/WinCollection.h"

#include <QApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace kv {
namespace {

using test::FlatSpecimen;

class WinCollectionInput : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::EnsureApplication();
        dialogs = std::make_shared<test::ScriptedDialogs>();
        window = std::make_unique<WinCollection>();
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->setDialogs(dialogs);
    }

    void Show()
    {
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    QTableView* List() const { return window->findChild<QTableView*>("LstId"); }

    void ClickHeading(int column)
    {
        QHeaderView* header = List()->horizontalHeader();
        const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    }

    std::vector<std::string> Ids() const
    {
        std::vector<std::string> ids;
        SpecimenListModel& model = window->specimenModel();
        for (int r = 0; r < model.rowCount(); ++r)
            ids.push_back(model.data(model.index(r, 1), Qt::DisplayRole).toString().toStdString());
        return ids;
    }

    std::shared_ptr<test::ScriptedDialogs> dialogs;
    std::unique_ptr<WinCollection> window;
};

TEST_F(WinCollectionInput, HeadingClicksSortAToZThenZToA)
{
    for (const auto& [id, level] : {std::pair{"b", 30.0}, {"C", 10.0}, {"a", 40.0}, {"d", 20.0}})
        window->addSpecimen(FlatSpecimen(id, level));
    window->setValueColumnCount(1);
    window->setValueColumnItem(0, 16); // Y
    Show();
    QHeaderView* header = List()->horizontalHeader();
    using Ids_ = std::vector<std::string>;
    const Ids_ byName = {"a", "b", "C", "d"};
    const Ids_ byNameDown = {"d", "C", "b", "a"};
    const Ids_ byY = {"C", "d", "b", "a"};
    const Ids_ byYDown = {"a", "b", "d", "C"};
    const struct {
        int column;
        Ids_ rows;
        Qt::SortOrder indicator;
        int indicatorColumn;
    } clicks[] = {
        {1, byName, Qt::AscendingOrder, 1},     // the first click: A to Z
        {1, byNameDown, Qt::DescendingOrder, 1}, // the second on the same heading: Z to A
        {1, byName, Qt::AscendingOrder, 1},     // and back
        {0, byName, Qt::AscendingOrder, 1},     // the swatch column does not sort, nor move the indicator
        {1, byNameDown, Qt::DescendingOrder, 1},
        {2, byY, Qt::AscendingOrder, 2},        // another heading starts from the smallest value
        {2, byYDown, Qt::DescendingOrder, 2},
    };
    for (std::size_t k = 0; k < std::size(clicks); ++k) {
        ClickHeading(clicks[k].column);
        EXPECT_EQ(Ids(), clicks[k].rows) << "click " << k;
        EXPECT_TRUE(header->isSortIndicatorShown()) << "click " << k;
        EXPECT_EQ(header->sortIndicatorSection(), clicks[k].indicatorColumn) << "click " << k;
        EXPECT_EQ(header->sortIndicatorOrder(), clicks[k].indicator) << "click " << k;
    }
    EXPECT_TRUE(window->listModified());

    // Unsorted, the next click on the heading last sorted A to Z sorts A to Z again.
    ClickHeading(1);
    ASSERT_EQ(Ids(), byName);
    QTest::mouseClick(window->findChild<QPushButton*>("BvlList"), Qt::LeftButton);
    auto* unsort = window->findChild<QPushButton*>("BtnUnsort");
    ASSERT_TRUE(unsort->isVisible());
    QTest::mouseClick(unsort, Qt::LeftButton);
    EXPECT_EQ(Ids(), (Ids_{"b", "C", "a", "d"}));
    EXPECT_FALSE(header->isSortIndicatorShown());
    ClickHeading(1);
    EXPECT_EQ(Ids(), byName);
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);
}

TEST_F(WinCollectionInput, SelectedRowKeepsItsSwatchColour)
{
    // A warm, light specimen: its swatch is far from both white and the selection's colour.
    window->addSpecimen(test::Sampled10nm("warm", SpectrumType::Reflective,
                                          [](double nm) { return nm < 560 ? 35.0 : 85.0; }));
    window->addSpecimen(FlatSpecimen("grey", 50));
    Show();
    QTableView* list = List();
    list->clearSelection();
    QApplication::processEvents();
    const QPoint swatch = list->visualRect(window->specimenModel().index(0, 0)).center();
    const QPoint name = list->visualRect(window->specimenModel().index(0, 1)).center() + QPoint(20, 0);
    const QImage before = list->viewport()->grab().toImage();
    const QColor colour = before.pixelColor(swatch);
    ASSERT_GT(colour.red() - colour.blue(), 40) << "the swatch shows the specimen's warm colour";

    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, name);
    ASSERT_EQ(window->selectedSpecimenIndices(), (std::vector<std::size_t>{0}));
    const QImage after = list->viewport()->grab().toImage();
    EXPECT_NE(after.pixelColor(name), before.pixelColor(name)) << "the row is shown selected";
    EXPECT_EQ(after.pixelColor(swatch), colour) << "the selected row's swatch keeps the specimen's colour";
}

} // namespace
} // namespace kv
