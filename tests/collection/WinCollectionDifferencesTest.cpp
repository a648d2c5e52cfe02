// A selection of several specimens in a collection: the differences of two, the means of more, and the
// average specimen the window appends.
#include "CollectionTestSupport.h"

#include "collection/SpecimenListModel.h"
#include "collection/WinCollection.h"
#include "files/CollectionFileFixtures.h"
#include "files/SpecimenSwatch.h"
#include "graph/widgets/ColorPatch.h"
#include "model/CollectionDocument.h"
#include "model/DifferenceEngine.h"
#include "model/SpecimenColumns.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QFile>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kv {
namespace {

// Drives a real WinCollection through widgets found by object name and checks what its labels,
// inspector table, list swatches and colour patch show. Expected values come from calling the
// underlying functions directly (DifferencesOf, ColumnCellText, MakeColorBoxPicture) or from
// arithmetic on flat spectra. SetUp gives each test a new window, so row numbers follow the order
// of that test's addSpecimen calls. A test adds specimens, calls select(), then reads the result
// through label() and row(), which look the widgets up again and so see the current selection.
class WinCollectionDifferences : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Must come before the window is built: Qt cannot construct a QWidget without a
        // QApplication.
        test::EnsureApplication();
        window = std::make_unique<WinCollection>();
    }

    void select(std::initializer_list<int> rows)
    {
        auto* view = window->findChild<QAbstractItemView*>(QStringLiteral("LstId"));
        view->clearSelection();
        // Each call adds to the selection, since the flags hold no Clear; that is why the old
        // selection is dropped first. Rows extends the index in column 0 to the whole row.
        for (int r : rows)
            view->selectionModel()->select(view->model()->index(r, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    // The name must be that of an existing QLabel, because the result of findChild is dereferenced
    // unchecked.
    QString label(const char* name) { return window->findChild<QLabel*>(QString::fromLatin1(name))->text(); }

    // The inspector row with this title, its cells in order.
    QStringList row(const QString& title)
    {
        auto* list = window->findChild<QTableWidget*>(QStringLiteral("LstColorimetry"));
        for (int r = 0; r < list->rowCount(); ++r) {
            if (list->item(r, 0) && list->item(r, 0)->text() == title) {
                QStringList cells;
                // A cell without an item becomes an empty string, so positions in the returned
                // list stay equal to table columns.
                for (int c = 0; c < list->columnCount(); ++c)
                    cells << (list->item(r, c) ? list->item(r, c)->text() : QString());
                return cells;
            }
        }
        // An empty list means no row has this title; a row that is found yields at least its title
        // cell. Tests rely on this to tell a missing row from one with blank values.
        return {};
    }

    std::unique_ptr<WinCollection> window;
};

// Builds a bell-shaped spectrum on a floor of 0.1: 0.8 at the centre, and about 0.36 at 60 nm to
// either side (0.1 + 0.7/e).
std::shared_ptr<Specimen> Hump(const std::string& id, double centre, SpectrumType type = SpectrumType::Reflective)
{
    return test::Sampled10nm(id, type, [centre](double nm) { return 0.1 + 0.7 * std::exp(-std::pow((nm - centre) / 60, 2)); });
}

TEST_F(WinCollectionDifferences, TwoSpecimensShowThePairFunctionsDifferences)
{
    auto red = Hump("red", 640), green = Hump("green", 530), grey = test::FlatSpecimen("grey", 0.4);
    // "between" takes row 1, so red is row 0 and green is row 2, and the pair selected below is
    // not adjacent.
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
    // After the title at 0, cells alternate caption and value, so 2, 4 and 6 are the values and 6
    // is the third, the hue difference. The assertion above guards this index, which must not be
    // used on an empty list; value(n) on a missing row just gives an empty string.
    EXPECT_EQ(lch[6], QString::number(d.dhab, 'f', 2));
    EXPECT_GT(d.dhab, 0.0) << "green lies anticlockwise of red";
    EXPECT_EQ(row("CAM02 JCH").value(6), QString::number(d.dhCIE, 'f', 2));

    // A change of viewing settings keeps the view current.
    window->findChild<QComboBox*>(QStringLiteral("PopIlluminant"))->setCurrentText(QStringLiteral("A"));
    const PairDifferences underA = DifferencesOf(*red, *green, {});
    // Guards the next check: if the illuminant made no difference to dEab, a label that was never
    // refreshed would pass too.
    EXPECT_NE(underA.dEab, d.dEab);
    EXPECT_EQ(label("LbldEab"), QString::number(underA.dEab, 'f', 2));

    // Different kinds are not compared.
    window->addSpecimen(test::FlatSpecimen("filter", 0.5, SpectrumType::Transmissive));
    // Row 3 is the reflective grey and row 4 the transmissive filter just added.
    select({3, 4});
    EXPECT_EQ(label("LbldEab"), QString());
    EXPECT_EQ(row("Mismatched types").value(0), "Mismatched types");
    EXPECT_TRUE(row("L*a*b*").isEmpty());

    select({3});
    EXPECT_TRUE(window->findChild<QGroupBox*>(QStringLiteral("GrpDifferences"))->isHidden());
}

TEST_F(WinCollectionDifferences, ASpecimenWithoutResultsShowsNoColourInItsRowAndPatchNeverBlack)
{
    auto grey20 = test::FlatSpecimen("Grey 20 nm", 0.5);
    grey20->DataInc = 20;
    // 21 values at 20 nm cover the same 400 nm as 41 values at 10 nm. The step is set first, and
    // the specimen is added only when both agree.
    grey20->ResizeSampledData(21);
    window->addSpecimen(test::FlatSpecimen("Grey 4", 0.4));
    window->addSpecimen(grey20);
    // The rest of the test depends on this: row 1 must have no computed results.
    ASSERT_FALSE(window->document()->specimen(1)->ResultsAvailable);

    const QAbstractItemModel* list = window->findChild<QAbstractItemView*>(QStringLiteral("LstId"))->model();
    const QImage computed = list->index(0, 0).data(Qt::DecorationRole).value<QImage>();
    EXPECT_EQ(computed, MakeColorBoxPicture(*window->document()->specimen(0), MonitorFromAppSettings()));
    // The comparison above would also hold if both pictures were black, so this checks that the
    // swatch is actually light.
    EXPECT_GT(computed.pixelColor(4, 3).lightness(), 100);
    EXPECT_EQ(list->index(1, 0).data(Qt::DecorationRole).value<QImage>(), SwatchPicture(kNoSwatchColour));

    // The pair: the computed grey around an empty frame where the other's colour would be.
    select({0, 1});
    auto* patch = window->findChild<ColorPatch*>(QStringLiteral("ColorPatch1"));
    QImage img(patch->size(), QImage::Format_ARGB32);
    // The image starts transparent and the render flags leave out DrawWindowBackground, so a pixel
    // that nothing paints stays transparent and cannot pass for the window colour.
    img.fill(Qt::transparent);
    patch->render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
    const auto grey = ColorPatch::DisplayColour(*window->document()->specimen(0), ColorPatch::CurrentDisplayModel());
    ASSERT_TRUE(grey.has_value());
    EXPECT_EQ(img.pixelColor(10, patch->height() / 2), QColor(grey->red, grey->green, grey->blue));
    // A quarter of the way across lies inside the frame of the specimen without results, while x =
    // 10 above lies in the grey around it.
    EXPECT_EQ(img.pixelColor(patch->width() / 4, patch->height() / 2), patch->palette().color(QPalette::Window));
}

// A collection file of an older build could hold an infinity among a spectrum's values (the reader still takes
// it): such a specimen has no tristimulus values, so its appearance, dominant wavelength and RGB cells stay
// empty and its swatch and patch show no colour, never the zeros and the black the conversions leave.
TEST_F(WinCollectionDifferences, ASpecimenHoldingAnInfinityFromAnOlderFileShowsNoColourAndNoZeros)
{
    constexpr float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* id;
        int type;
        int at; // index of the infinite value, -1 for all of them
        float value;
    };
    const Case cases[] = {{"one inf", 3, 17, inf}, {"minus inf", 3, 5, -inf}, {"all inf", 3, -1, inf},
                          {"lamp inf", 0, 17, inf}};
    testing::Bytes file;
    // The count covers the "good" record plus one per case, here 1 + 4 = 5, and so follows the
    // table when a case is added.
    file.i16(50).i32(1 + static_cast<int>(std::size(cases))).str("hand-made");
    const auto record = [&file](const char* id, int type, int at, float value) {
        // The chain writes the fields in file order, so calls cannot be swapped. The last four
        // numbers must agree with each other and with the loop below: (780 - 380) / 10 + 1 = 41
        // values. Index 17, for example, is the value at 550 nm.
        file.str(id).empties(13).i16(type).empties(6).i16(1).empties(1).i16(380).i16(780).i16(10).i16(41);
        for (int j = 0; j < 41; ++j)
            file.f32(at < 0 || j == at ? value : 0.5f);
    };
    // Replaces 0.5 with 0.5, which leaves a flat, finite spectrum as the control at row 0.
    record("good", 3, 0, 0.5f);
    for (const Case& c : cases)
        record(c.id, c.type, c.at, c.value);
    QTemporaryDir dir;
    QFile out(dir.filePath(QStringLiteral("old.kelvandrite")));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    ASSERT_EQ(out.write(file.b.data(), static_cast<qint64>(file.b.size())), static_cast<qint64>(file.b.size()));
    // Closing flushes the buffered bytes, so openFile reads the complete file.
    out.close();
    ASSERT_TRUE(window->openFile(out.fileName()));
    ASSERT_EQ(window->document()->count(), 1u + std::size(cases));

    const QAbstractItemModel* list = window->findChild<QAbstractItemView*>(QStringLiteral("LstId"))->model();
    auto* patch = window->findChild<ColorPatch*>(QStringLiteral("ColorPatch1"));
    // Renders anew at each call, so the pixel belongs to the selection current at that moment.
    const auto patchPixel = [patch] {
        QImage img(patch->size(), QImage::Format_ARGB32);
        img.fill(Qt::transparent);
        patch->render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
        return img.pixelColor(patch->width() / 2, patch->height() / 2);
    };
    // The values of a row: the cells after each caption.
    const auto values = [this](const char* title) {
        const QStringList cells = row(QString::fromLatin1(title));
        QStringList v;
        for (int c = 2; c < cells.size(); c += 2)
            v << cells[c];
        return v;
    };

    select({0});
    EXPECT_NE(list->index(0, 0).data(Qt::DecorationRole).value<QImage>(), SwatchPicture(kNoSwatchColour));
    EXPECT_EQ(values("CAM02 JCh").value(0).isEmpty(), false) << "the finite specimen shows its values";
    // The sRGB curve takes a linear 0.5 to 1.055 * 0.5^(1/2.4) - 0.055 = 0.735, and 0.735 * 255
    // rounds to 188.
    EXPECT_EQ(values("sRGB").value(0), QStringLiteral("188"));

    for (int i = 1; i <= static_cast<int>(std::size(cases)); ++i) {
        const Case& c = cases[i - 1];
        SCOPED_TRACE(c.id);
        const Specimen& s = *window->document()->specimen(static_cast<std::size_t>(i));
        // Row 0 is the control, so row i belongs to cases[i - 1]; this stops the test if the two
        // ever fall out of step.
        ASSERT_EQ(s.Id1, c.id);
        EXPECT_EQ(list->index(i, 0).data(Qt::DecorationRole).value<QImage>(), SwatchPicture(kNoSwatchColour));
        for (const char* channel : {"R", "G", "B"})
            EXPECT_EQ(ColumnCellText(channel, s, ColumnContext{}), std::string()) << channel;
        select({i});
        const bool surface = c.type == 3;
        for (const char* title : {"CAM02 JCh", "CAM02 Jab", "Dom. wl.", "sRGB"}) {
            // Comparing five characters matches both CAM02 titles, so the lamp is checked on "Dom.
            // wl." and "sRGB" only.
            if (!surface && qstrncmp(title, "CAM02", 5) == 0)
                continue; // a light shows no appearance without a reference
            const QStringList v = values(title);
            // Without this a missing row would pass, as the loop below would have no cells to
            // check.
            ASSERT_FALSE(v.isEmpty()) << title << " is shown";
            for (const QString& cell : v)
                EXPECT_TRUE(cell.isEmpty()) << title << ": " << cell.toStdString();
        }
        EXPECT_EQ(patchPixel(), patch->palette().color(QPalette::Window)) << "no colour, not black";
    }
}

TEST_F(WinCollectionDifferences, SeveralSpecimensShowTheirMeansAndAppendTheirAverage)
{
    // The names become "Patch 2", "Patch 4" and "Patch 9".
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
    // The two spaces are right: the beginning shared by the three names, "Patch " with its space,
    // is followed by " average".
    EXPECT_EQ(avg->Id1, "Patch  average");
    EXPECT_EQ(avg->NMeasurements, 3);
    // (0.2 + 0.4 + 0.9) / 3 = 0.5.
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
    // From 380 to 730 in steps of 10 there are 36 values. This specimen can be averaged, but has a
    // shorter range than "Grey 4".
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
    // Only rows 0 and 2 count. The average stops at 730, where the shorter one ends, and its level
    // is (0.4 + 0.2) / 2 = 0.3; counting the left-out grey as zeros would give 0.2.
    EXPECT_EQ(avg->NMeasurements, 2);
    EXPECT_EQ(avg->DataEnd, 730);
    EXPECT_NEAR(avg->DataOriginal[0], 0.3, 1e-9);
    ASSERT_EQ(dialogs->messages.size(), 1u);
    EXPECT_EQ(dialogs->messages[0], "1 specimen has no data on the 1-nm grid (a sampling step it cannot take) and "
                                    "was left out of the average.");

    // Nothing left to average: nothing is added, and the window says why.
    auto six = test::FlatSpecimen("Grey 6 nm", 0.5);
    six->DataInc = 6;
    // Steps of 6 from 380 do not land on 780; the last one before it is 776, which makes 396 / 6 +
    // 1 = 67 values.
    six->DataEnd = 776;
    six->ResizeSampledData(67);
    window->addSpecimen(six);
    // The appended average took row 3, so the 6 nm specimen is row 4; neither selected row can
    // contribute.
    select({1, 4});
    window->findChild<QPushButton*>(QStringLiteral("BtnAppendAverage"))->click();
    EXPECT_EQ(window->document()->count(), 5u);
    // The list of messages accumulates over the test, so the second click's message is at index 1.
    ASSERT_EQ(dialogs->messages.size(), 2u);
    EXPECT_TRUE(dialogs->messages[1].startsWith("No average was added: none of the selected specimens"));
}

} // namespace
} // namespace kv
