// A selection of several specimens in a collection: the differences of two, the means of more, and the
// average specimen the window appends.
#include "CollectionTestSupport.h"

#include "collection/WinCollection.h"
#include "model/CollectionDocument.h"
#include "model/DifferenceEngine.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <cmath>

namespace kv {
namespace {

class WinCollectionDifferences : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::EnsureApplication();
        window = std::make_unique<WinCollection>();
    }

    void select(std::initializer_list<int> rows)
    {
        auto* view = window->findChild<QAbstractItemView*>(QStringLiteral("LstId"));
        view->clearSelection();
        for (int r : rows)
            view->selectionModel()->select(view->model()->index(r, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    QString label(const char* name) { return window->findChild<QLabel*>(QString::fromLatin1(name))->text(); }

    // The inspector row with this title, its cells in order.
    QStringList row(const QString& title)
    {
        auto* list = window->findChild<QTableWidget*>(QStringLiteral("LstColorimetry"));
        for (int r = 0; r < list->rowCount(); ++r) {
            if (list->item(r, 0) && list->item(r, 0)->text() == title) {
                QStringList cells;
                for (int c = 0; c < list->columnCount(); ++c)
                    cells << (list->item(r, c) ? list->item(r, c)->text() : QString());
                return cells;
            }
        }
        return {};
    }

    std::unique_ptr<WinCollection> window;
};

std::shared_ptr<Specimen> Hump(const std::string& id, double centre, SpectrumType type = SpectrumType::Reflective)
{
    return test::Sampled10nm(id, type, [centre](double nm) { return 0.1 + 0.7 * std::exp(-std::pow((nm - centre) / 60, 2)); });
}

TEST_F(WinCollectionDifferences, TwoSpecimensShowThePairFunctionsDifferences)
{
    auto red = Hump("red", 640), green = Hump("green", 530), grey = test::FlatSpecimen("grey", 0.4);
    for (auto s : {red, test::FlatSpecimen("between", 0.5), green, grey})
        window->addSpecimen(s);
    select({2, 0}); // selection order does not matter: the upper row is the reference
    const PairDifferences d = DifferencesOf(*red, *green, {});

    EXPECT_FALSE(window->findChild<QGroupBox*>(QStringLiteral("GrpDifferences"))->isHidden());
    EXPECT_EQ(label("LbldEab"), QString::number(d.dEab, 'f', 2));
    EXPECT_EQ(label("LbldE2000"), QString::number(d.dE2000, 'f', 2));
    EXPECT_EQ(label("LblRMSE"), QString::number(d.dRMS, 'f', 3));
    EXPECT_EQ(row("Differences").value(1), window->obsIllum());
    const QStringList lch = row("L*C*H*(ab)");
    ASSERT_FALSE(lch.isEmpty());
    EXPECT_EQ(lch[6], QString::number(d.dhab, 'f', 2));
    EXPECT_GT(d.dhab, 0.0) << "green lies anticlockwise of red";
    EXPECT_EQ(row("CAM02 JCH").value(6), QString::number(d.dhCIE, 'f', 2));

    // A change of viewing settings keeps the view current.
    window->findChild<QComboBox*>(QStringLiteral("PopIlluminant"))->setCurrentText(QStringLiteral("A"));
    const PairDifferences underA = DifferencesOf(*red, *green, {});
    EXPECT_NE(underA.dEab, d.dEab);
    EXPECT_EQ(label("LbldEab"), QString::number(underA.dEab, 'f', 2));

    // Different kinds are not compared.
    window->addSpecimen(test::FlatSpecimen("filter", 0.5, SpectrumType::Transmissive));
    select({3, 4});
    EXPECT_EQ(label("LbldEab"), QString());
    EXPECT_EQ(row("Mismatched types").value(0), "Mismatched types");
    EXPECT_TRUE(row("L*a*b*").isEmpty());

    select({3});
    EXPECT_TRUE(window->findChild<QGroupBox*>(QStringLiteral("GrpDifferences"))->isHidden());
}

TEST_F(WinCollectionDifferences, SeveralSpecimensShowTheirMeansAndAppendTheirAverage)
{
    for (double level : {0.2, 0.4, 0.9})
        window->addSpecimen(test::FlatSpecimen("Patch " + std::to_string(static_cast<int>(level * 10)), level));
    select({0, 1, 2});
    auto* append = window->findChild<QPushButton*>(QStringLiteral("BtnAppendAverage"));
    EXPECT_FALSE(append->isHidden());
    EXPECT_TRUE(window->findChild<QGroupBox*>(QStringLiteral("GrpDifferences"))->isHidden());
    EXPECT_EQ(row("Averages").value(1), window->obsIllum());
    double meanY = 0;
    for (std::size_t i = 0; i < 3; ++i)
        meanY += window->document()->specimen(i)->Yt / 3;
    EXPECT_EQ(row("XYZ").value(4), QString::number(meanY, 'f', 2));

    append->click();
    ASSERT_EQ(window->document()->count(), 4u);
    const auto avg = window->document()->specimen(3);
    EXPECT_EQ(avg->Id1, "Patch  average");
    EXPECT_EQ(avg->NMeasurements, 3);
    EXPECT_NEAR(avg->DataOriginal[0], 0.5, 1e-12);
    EXPECT_TRUE(avg->ResultsAvailable) << "computed under the collection's settings";
    EXPECT_NEAR(avg->Yt, meanY, 1e-6) << "flat spectra: Y is linear in the level";
    EXPECT_TRUE(window->listModified());
}

TEST_F(WinCollectionDifferences, AnAverageLeavesOutSpecimensWithoutGridDataAndSaysHowMany)
{
    auto dialogs = std::make_shared<test::ScriptedDialogs>();
    window->setDialogs(dialogs);
    auto grey20 = test::FlatSpecimen("Grey 20 nm", 0.5);
    grey20->DataInc = 20;
    grey20->ResizeSampledData(21);
    auto shortGrey = test::FlatSpecimen("Grey short", 0.2);
    shortGrey->DataEnd = 730;
    shortGrey->ResizeSampledData(36);
    window->addSpecimen(test::FlatSpecimen("Grey 4", 0.4));
    window->addSpecimen(grey20);
    window->addSpecimen(shortGrey);
    ASSERT_FALSE(window->document()->specimen(1)->ResultsAvailable);

    // Two: the pair has no differences, not a difference from zeros.
    select({0, 1});
    EXPECT_FALSE(row("Not computed").isEmpty());
    EXPECT_EQ(label("LbldEab"), "");

    select({0, 1, 2});
    EXPECT_FALSE(row("Not computed, left out: 1").isEmpty());
    window->findChild<QPushButton*>(QStringLiteral("BtnAppendAverage"))->click();
    ASSERT_EQ(window->document()->count(), 4u);
    const auto avg = window->document()->specimen(3);
    EXPECT_EQ(avg->NMeasurements, 2);
    EXPECT_EQ(avg->DataEnd, 730);
    EXPECT_NEAR(avg->DataOriginal[0], 0.3, 1e-9);
    ASSERT_EQ(dialogs->messages.size(), 1u);
    EXPECT_EQ(dialogs->messages[0], "1 specimen has no data on the 1-nm grid (a sampling step it cannot take) and "
                                    "was left out of the average.");

    // Nothing left to average: nothing is added, and the window says why.
    auto six = test::FlatSpecimen("Grey 6 nm", 0.5);
    six->DataInc = 6;
    six->DataEnd = 776;
    six->ResizeSampledData(67);
    window->addSpecimen(six);
    select({1, 4});
    window->findChild<QPushButton*>(QStringLiteral("BtnAppendAverage"))->click();
    EXPECT_EQ(window->document()->count(), 5u);
    ASSERT_EQ(dialogs->messages.size(), 2u);
    EXPECT_TRUE(dialogs->messages[1].startsWith("No average was added: none of the selected specimens"));
}

} // namespace
} // namespace kv
