// The 2-D graph window driven without a screen: start-up from the program's defaults, groups from drops
// and pastes, axis changes, the locus, deletion, the menus, printing, and the rendered graph.
#include "graph2d/WinGraph2D.h"
#include "HeldInput.h"

#include "collection/CollectionDialogs.h"
#include "collection/CollectionWidgets.h"
#include "collection/MenuBar.h"
#include "collection/SpecimenMime.h"
#include "colour/RGBSpaces.h"
#include "colour/ReferenceTables.h"
#include "files/SpecimenSwatch.h"
#include "graph/Graph2D.h"
#include "graph/widgets/ColorSelector.h"
#include "graph2d/Graph2DAxes.h"
#include "model/AxisQuantities.h"
#include "model/SpecimenClipboard.h"
#include "settings/AppSettings.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QPageLayout>
#include <QPageSize>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <QWindow>

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kv {

namespace {

class Dialogs : public CollectionDialogs {
public:
    std::deque<bool> confirmAnswers;
    std::vector<QString> confirmations;
    std::vector<QString> messages;
    std::deque<std::optional<QPageLayout>> pageSetupAnswers;
    std::vector<G2DPrintSetup*> printedWith;

    std::optional<SaveTarget> chooseSaveFile(QWidget*, const QString&, const std::vector<CollectionFileKind>&) override
    {
        return std::nullopt;
    }
    SaveChoice askSaveChanges(QWidget*, const QString&, const QString&) override { return SaveChoice::Cancel; }
    using CollectionDialogs::confirm;
    bool confirm(QWidget*, const QString& message, const QString&, const ConfirmButtons& buttons) override
    {
        confirmations.push_back(message + " [" + buttons.accept + "/" + buttons.reject + "]");
        if (confirmAnswers.empty()) return false;
        const bool answer = confirmAnswers.front();
        confirmAnswers.pop_front();
        return answer;
    }
    void showMessage(QWidget*, const QString& message) override { messages.push_back(message); }
    std::optional<GraphPictureTarget> chooseGraphPictureFile(QWidget*, const QString&) override { return std::nullopt; }
    std::optional<QPageLayout> pageSetup(QWidget*) override
    {
        if (pageSetupAnswers.empty()) return std::nullopt;
        auto answer = pageSetupAnswers.front();
        pageSetupAnswers.pop_front();
        return answer;
    }
    void printGraph(QWidget*, Graph2DView& graph) override { printedWith.push_back(&graph.printSetup()); }
};

// A collection window as a drag source: its specimens by index.
class Source : public SpecimenSource {
public:
    std::vector<std::shared_ptr<Specimen>> specimens;
    std::uint64_t id = RegisterSpecimenSource(this);
    ~Source() override { UnregisterSpecimenSource(id); }
    std::shared_ptr<Specimen> draggedSpecimen(std::size_t index) const override
    {
        return index < specimens.size() ? specimens[index] : nullptr;
    }
};

std::shared_ptr<Specimen> Reflective(const std::string& id, double peak)
{
    auto s = std::make_shared<Specimen>();
    s->Id1 = id;
    s->Type = SpectrumType::Reflective;
    s->DataStart = 380;
    s->DataEnd = 780;
    s->DataInc = 10;
    EXPECT_TRUE(s->ResizeSampledData(41));
    for (int k = 0; k < 41; ++k) {
        const double w = 380.0 + 10.0 * k;
        s->DataOriginal[static_cast<std::size_t>(k)] = 0.05 + 0.85 * std::exp(-std::pow((w - peak) / 35.0, 2));
    }
    RGBMatrix srgb{};
    const auto inv = RGBWorkingSpace("sRGB", 0, 0, 0, 0, 0, 0, 0, 0, 0, srgb);
    EXPECT_TRUE(s->ComputeColorimetry(0, gIlluminantSPD[4], false, nullptr, false, nullptr, 64.0, 0.69, 1.0, 1.0,
                                      srgb, *inv, kCompandingSRGB));
    return s;
}

std::unique_ptr<QMimeData> Drag(const Source& source, std::vector<std::size_t> indices)
{
    return std::unique_ptr<QMimeData>(MakeSpecimenMimeData(source.id, indices, {}));
}

class WinGraph2DTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { BuildReferenceTables(); }

    // The program's 2-D graph defaults, as a first run without preferences has them.
    static void UseGraph2DDefaults()
    {
        App& app = AppInstance();
        app.ApplyStartupValues('.');
        const auto fresh = std::make_unique<App>();
        app.Graph2DHAxis = fresh->Graph2DHAxis;
        app.Graph2DVAxis = fresh->Graph2DVAxis;
        app.Graph2DMarkerSize = fresh->Graph2DMarkerSize;
        app.Graph2DShowAxes = fresh->Graph2DShowAxes;
        app.Graph2DShowLocus = fresh->Graph2DShowLocus;
        app.Graph2DLocusType = fresh->Graph2DLocusType;
        app.Graph2DConnectPoints = fresh->Graph2DConnectPoints;
        app.Graph2DShowGridH = fresh->Graph2DShowGridH;
        app.Graph2DShowGridV = fresh->Graph2DShowGridV;
    }

    void SetUp() override
    {
        UseGraph2DDefaults();
        dialogs_ = std::make_shared<Dialogs>();
        window_ = std::make_unique<WinGraph2D>(dialogs_);
        window_->setAttribute(Qt::WA_DeleteOnClose, false);
        a_.specimens = {Reflective("red", 640), Reflective("green", 530), Reflective("blue", 450)};
        b_.specimens = {Reflective("cyan", 490), Reflective("yellow", 575)};
    }
    void TearDown() override
    {
        window_.reset();
        test::LetGoOfKeys();
        UseGraph2DDefaults(); // what a test set in the preferences is no later test's start
    }

    void DropAll(const Source& s)
    {
        std::vector<std::size_t> all;
        for (std::size_t i = 0; i < s.specimens.size(); ++i) all.push_back(i);
        ASSERT_TRUE(window_->dropSpecimens(Drag(s, all).get()));
    }

    // Where a value pair lies on the rendered offscreen picture.
    QPoint Pixel(double x, double y)
    {
        double px = 0.0, py = 0.0;
        window_->graph().TransformCoordinates(1, x, y, px, py);
        return {static_cast<int>(std::lround(px)), static_cast<int>(std::lround(py))};
    }
    QImage Render()
    {
        Graph2D& g = window_->graph();
        g.NeedsRedrawing = true;
        EXPECT_TRUE(g.RenderOffscreen());
        return g.OffscreenPicture;
    }
    // Whether any pixel within r of p has exactly the colour c.
    static bool ColourNear(const QImage& image, QPoint p, int r, QRgb c)
    {
        for (int dy = -r; dy <= r; ++dy)
            for (int dx = -r; dx <= r; ++dx) {
                const QPoint q = p + QPoint(dx, dy);
                if (image.rect().contains(q) && (image.pixel(q) & 0xFFFFFF) == (c & 0xFFFFFF)) return true;
            }
        return false;
    }

    std::shared_ptr<Dialogs> dialogs_;
    std::unique_ptr<WinGraph2D> window_;
    Source a_, b_;
};

// A window taken down while one of its fields is being edited: the field's edit ends as the window goes,
// and none of the window's handlers runs on what is left of it (the sanitizers report one that does).
TEST_F(WinGraph2DTest, TakenDownWhileAFieldIsEditedItRunsNothingOfItsOwn)
{
    window_->show();
    window_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    auto* title = window_->findChild<QLineEdit*>(QStringLiteral("FldTitle"));
    ASSERT_NE(title, nullptr);
    title->setFocus();
    QTest::keyClicks(title, QStringLiteral("Edited"));
    ASSERT_TRUE(title->hasFocus());
    int edits = 0;
    QObject::connect(title, &QLineEdit::editingFinished, [&edits] { ++edits; });
    window_.reset();
    EXPECT_EQ(edits, 1) << "the field's edit did not end as the window went";
}

TEST_F(WinGraph2DTest, OpensOnThePreferencesDefaults)
{
    EXPECT_EQ(window_->windowTitle(), QStringLiteral("Graph 2D"));
    EXPECT_EQ(window_->PopHAxis->currentText(), QStringLiteral("a*"));
    EXPECT_EQ(window_->PopVAxis->currentText(), QStringLiteral("b*"));
    EXPECT_EQ(window_->PopHAxis->count(), 49);
    const Graph2D& g = window_->graph();
    EXPECT_EQ(g.ScaleMinH, -200.0);
    EXPECT_EQ(g.ScaleMaxH, 200.0);
    EXPECT_EQ(g.ScaleLabelV, QStringLiteral("b*"));
    EXPECT_EQ(g.TickMarkLabelFormatH, "-##0.0");
    EXPECT_EQ(g.TickLabelH(0.0), "0.0");
    EXPECT_EQ(g.MagnificationIndex, kGraph2DMagDefault);
    EXPECT_TRUE(g.Regions.empty());
    EXPECT_EQ(window_->Pnl2DProperties->currentIndex(), 0);
    EXPECT_TRUE(window_->BvlGraph2D->isChecked());
    const NewGroupLook first = window_->newGroupLook();
    EXPECT_EQ(first.markerSize, 7.0);
    EXPECT_EQ(first.arrowLength, 6.0);
    EXPECT_EQ(first.arrowWidth, 6.0);
    EXPECT_EQ(first.lineWidth, 1.0);
    EXPECT_TRUE(g.ShowAxes);

    // Another opening takes what the preferences hold now.
    App& app = AppInstance();
    app.Graph2DHAxis = kAxisX;
    app.Graph2DVAxis = kAxisY;
    app.Graph2DShowLocus = true;
    app.Graph2DLocusType = 1;
    app.Graph2DMarkerSize = 12;
    app.Graph2DConnectPoints = true;
    app.Graph2DShowGridH = true;
    WinGraph2D other(dialogs_);
    EXPECT_EQ(other.PopHAxis->currentIndex(), kAxisX);
    EXPECT_EQ(other.graph().ScaleLabelH, QStringLiteral("x"));
    ASSERT_EQ(other.graph().Regions.size(), 1u);
    EXPECT_EQ(other.graph().Regions[0].Group.size(), 401u);
    EXPECT_EQ(other.locusType(), 1);
    EXPECT_TRUE(other.ChkShowGrid->isChecked());
    EXPECT_TRUE(other.graph().ShowGridH);
    const NewGroupLook look = other.newGroupLook();
    EXPECT_EQ(look.markerSize, 12.0);
    EXPECT_TRUE(look.connect);
}

TEST_F(WinGraph2DTest, PageButtonsShowOnePageAtATime)
{
    for (QToolButton* button : {window_->BvlGroup2D, window_->BvlLocus2D, window_->BvlLocus2D, window_->BvlGraph2D}) {
        button->click();
        const int page = button == window_->BvlGraph2D ? 0 : button == window_->BvlGroup2D ? 1 : 2;
        EXPECT_EQ(window_->Pnl2DProperties->currentIndex(), page);
        EXPECT_EQ(window_->BvlGraph2D->isChecked() + window_->BvlGroup2D->isChecked() + window_->BvlLocus2D->isChecked(),
                  1);
        EXPECT_TRUE(button->isChecked());
    }
}

TEST_F(WinGraph2DTest, DropFromEitherOfTwoCollectionsMakesOneSelectedGroup)
{
    ASSERT_TRUE(window_->dropSpecimens(Drag(b_, {1, 0}).get()));
    ASSERT_EQ(window_->groups().count(), 1u);
    const DataGroup& g = window_->groups().at(0);
    EXPECT_EQ(g.set.Name, "Untitled-0");
    ASSERT_EQ(g.set.Specimens.size(), 2u);
    EXPECT_EQ(g.set.Specimens[0]->Id1, "yellow"); // drag order
    EXPECT_NE(g.set.Specimens[0].get(), b_.specimens[1].get());
    EXPECT_EQ(g.plot.Group[0].X, b_.specimens[1]->astar);
    EXPECT_EQ(g.plot.Group[0].Y, b_.specimens[1]->bstar);
    EXPECT_EQ(g.plot.Group[0].FillColor, b_.specimens[1]->SpecColor);
    EXPECT_EQ(g.plot.Size, 7.0);
    EXPECT_EQ(window_->selectedGroup(), 0);
    EXPECT_EQ(window_->points().group(), 0);
    EXPECT_EQ(window_->PopPairGroup->count(), 1);

    ASSERT_TRUE(window_->dropSpecimens(Drag(a_, {2}).get()));
    EXPECT_EQ(window_->groups().at(1).set.Specimens[0]->Id1, "blue");
    EXPECT_EQ(window_->groups().at(1).set.Name, "Untitled-1");
    EXPECT_EQ(window_->selectedGroup(), 1);
    EXPECT_EQ(window_->graph().DataGroups.size(), 2u);
    EXPECT_TRUE(dialogs_->messages.empty());
}

TEST_F(WinGraph2DTest, DropsThatNameNoSpecimenAddNothing)
{
    auto gone = std::make_unique<Source>();
    gone->specimens = {Reflective("old", 600)};
    std::unique_ptr<QMimeData> stale = Drag(*gone, {0});
    gone.reset(); // the collection closed while the drag was on its way
    std::vector<std::pair<const char*, std::unique_ptr<QMimeData>>> cases;
    cases.emplace_back("closed collection", std::move(stale));
    cases.emplace_back("index past the end", Drag(a_, {0, 7}));
    cases.emplace_back("no index", Drag(a_, {}));
    for (auto& [what, mime] : cases) {
        SCOPED_TRACE(what);
        EXPECT_FALSE(window_->dropSpecimens(mime.get()));
        EXPECT_EQ(window_->groups().count(), 0u);
        EXPECT_EQ(window_->LstGraphSets->model()->rowCount(), 0);
    }
    EXPECT_EQ(dialogs_->messages.size(), 2u); // the two that named something missing say so
}

TEST_F(WinGraph2DTest, PastedRecordsAreComputedUnderTheirOwnSettings)
{
    auto tenDegree = Reflective("ten", 600);
    tenDegree->observer = 1;
    tenDegree->IlluminantIndex = 0; // A
    tenDegree->CIECAM02Nc = 1.0;
    tenDegree->CIECAM02F = 0.9;
    a_.specimens[0]->IlluminantIndex = 4; // D65, as it was computed
    const std::vector<std::shared_ptr<Specimen>> records{a_.specimens[0], tenDegree};
    window_->ProcessPasteString(QString::fromStdString(SpecimenClipboardText(records)));
    ASSERT_EQ(window_->groups().count(), 1u);
    const DataGroup& g = window_->groups().at(0);
    ASSERT_EQ(g.set.Specimens.size(), 2u);
    const Specimen& pasted = *g.set.Specimens[1];
    EXPECT_EQ(pasted.observer, 1);
    // The same record computed here under illuminant A and the 10 degree observer.
    Specimen expected;
    CopySpecimen(*tenDegree, expected);
    const App& app = AppInstance();
    expected.Data1nmAvailable = false;
    ASSERT_TRUE(expected.ComputeColorimetry(1, gIlluminantSPD[0], false, nullptr, false, nullptr, tenDegree->CIECAM02La,
                                            tenDegree->CIECAM02ccoef, 1.0, 0.9, app.MonXYZtoRGB, app.MonInvGamma,
                                            static_cast<int>(app.MonCompand)));
    EXPECT_NEAR(g.plot.Group[1].X, expected.astar, 1e-4);
    EXPECT_NEAR(g.plot.Group[1].Y, expected.bstar, 1e-4);
    EXPECT_NEAR(g.plot.Group[0].X, a_.specimens[0]->astar, 1e-4);
    EXPECT_EQ(g.plot.Group[1].Name, "ten");
}

TEST_F(WinGraph2DTest, PasteRefusalsAddNothing)
{
    const std::string good = SpecimenClipboardRecord(*a_.specimens[0]);
    // The same record with field 6, the illuminant index, past the program's table.
    std::string badIlluminant;
    int field = 1;
    for (const char ch : good) {
        if (field == 6 && ch != '\t') continue;
        if (ch == '\t' && ++field == 6) {
            badIlluminant += "\t999";
            continue;
        }
        badIlluminant += ch;
    }
    ASSERT_NE(badIlluminant.find("\t999\t"), std::string::npos);
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"empty text", ""},
        {"text without a record", "hello\tworld"},
        {"a record without its form feed", good.substr(0, good.size() - 1)},
        {"a refused record among good ones", good + badIlluminant + good},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dialogs_->messages.clear();
        window_->ProcessPasteString(QString::fromStdString(c.text));
        EXPECT_EQ(window_->groups().count(), 0u);
        EXPECT_EQ(window_->graph().DataGroups.size(), 0u);
        EXPECT_EQ(dialogs_->messages.size(), 1u);
    }
}

TEST(Graph2DTickMask, EveryMaskShowsAUnitsDigit)
{
    const std::pair<const char*, const char*> cases[] = {
        {"#.00", "0.00"}, {"-#.00", "-0.00"}, {"###.0", "##0.0"}, {"-###.0", "-##0.0"}, {"###", "##0"},
        {"##0.0", "##0.0"}, {"#0.0", "#0.0"}, {"-#0.0", "-#0.0"}, {"", ""}, {"0%", "0%"}};
    for (const auto& [mask, shown] : cases)
        EXPECT_EQ(TickMaskWithUnits(mask), shown) << mask;
}

TEST_F(WinGraph2DTest, AxisChangeAppliesWithoutASelectedGroup)
{
    DropAll(a_);
    DropAll(b_);
    window_->selectGroup(-1);
    window_->PopHAxis->setCurrentIndex(kAxisX);
    window_->PopVAxis->setCurrentIndex(kAxisY);
    const Graph2D& g = window_->graph();
    EXPECT_EQ(g.ScaleLabelH, QStringLiteral("x"));
    EXPECT_EQ(g.ScaleMaxH, 1.0);
    EXPECT_EQ(g.ScaleDivMajorV, 0.1);
    EXPECT_EQ(g.TickMarkLabelFormatV, "0.00");
    EXPECT_EQ(g.TickLabelV(0.0), "0.00") << "zero reads as a number";
    EXPECT_EQ(window_->groups().at(1).plot.Group[1].X, b_.specimens[1]->xc);
    EXPECT_EQ(window_->groups().at(0).plot.Group[2].Y, a_.specimens[2]->yc);

    // The position axis reaches the last position of the longest group, not of the first.
    window_->PopHAxis->setCurrentIndex(kAxisSpecimenPosition);
    EXPECT_EQ(g.ScaleTypeH, "dot");
    EXPECT_EQ(g.ScaleLimitMaxH, 2.0);
    EXPECT_FALSE(g.ShowScaleLabelH);
    EXPECT_EQ(window_->groups().at(1).plot.Group[1].X, 1.0);
    // A longer group dropped later widens it.
    Source c;
    for (const char* id : {"c0", "c1", "c2", "c3", "c4"})
        c.specimens.push_back(Reflective(id, 500 + 10 * static_cast<int>(c.specimens.size())));
    DropAll(c);
    EXPECT_EQ(g.ScaleLimitMaxH, 4.0);
    EXPECT_EQ(window_->groups().at(2).plot.Group[4].X, 4.0);
    // The popups of the graph type change no axis.
    window_->PopGraphType->setCurrentIndex(0);
    EXPECT_EQ(window_->PopHAxis->currentIndex(), kAxisSpecimenPosition);
}

TEST_F(WinGraph2DTest, LocusOnChromaticityPairsOnly)
{
    window_->ChkShowLocus->setChecked(true);
    const Graph2D& g = window_->graph();
    ASSERT_EQ(g.Regions.size(), 1u);
    EXPECT_TRUE(g.Regions[0].Group.empty()); // a*, b* carry none
    const struct {
        int h, v;
        std::size_t points;
    } pairs[] = {{kAxisX, kAxisY, 401}, {kAxisVPrime, kAxisUPrime, 401}, {0, 1, 0}, {kAxisSpecimenPosition, 1, 0}};
    for (const auto& p : pairs) {
        window_->PopHAxis->setCurrentIndex(p.h);
        window_->PopVAxis->setCurrentIndex(p.v);
        ASSERT_EQ(g.Regions.size(), 1u);
        EXPECT_EQ(g.Regions[0].Group.size(), p.points) << p.h << " " << p.v;
    }
    window_->PopHAxis->setCurrentIndex(kAxisUPrime);
    window_->PopVAxis->setCurrentIndex(kAxisVPrime);
    window_->PopLocus->setCurrentIndex(1);
    const auto uv = SpectralLocusPoints(1, kAxisUPrime, kAxisVPrime);
    EXPECT_EQ(g.Regions[0].Group[140].X, uv[140].h);
    window_->FldLocusLineWidth->setText(QStringLiteral("9"));
    emit window_->ArwLocusLineWidth->up();
    EXPECT_EQ(window_->FldLocusLineWidth->text(), QStringLiteral("9"));
    EXPECT_EQ(g.Regions[0].LineWidth, 9.0);
    window_->ChkShowLocus->setChecked(false);
    EXPECT_TRUE(g.Regions.empty());
}

TEST_F(WinGraph2DTest, DeletingAsksAndKeepsPairsOnTheirGroups)
{
    DropAll(a_);
    DropAll(b_);
    DropAll(a_);
    // Group 2 (row 1) paired with group 3 (row 2), through the group page.
    window_->selectGroup(1);
    window_->ChkPair->setChecked(true);
    window_->PopPairGroup->setCurrentIndex(2);
    EXPECT_EQ(window_->groups().at(1).plot.PairGroup, 2);
    EXPECT_TRUE(window_->groups().at(1).plot.Pair);

    window_->selectGroup(0);
    QKeyEvent backspace(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
    dialogs_->confirmAnswers = {false};
    QApplication::sendEvent(window_->LstGraphSets, &backspace);
    EXPECT_EQ(window_->groups().count(), 3u); // cancelled
    ASSERT_EQ(dialogs_->confirmations.size(), 1u);
    EXPECT_EQ(dialogs_->confirmations[0],
              QStringLiteral("Do you want to delete the selected group from the graph [Delete/Cancel]"));

    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    dialogs_->confirmAnswers = {true};
    QApplication::sendEvent(window_->LstGraphSets, &del);
    ASSERT_EQ(window_->groups().count(), 2u);
    EXPECT_EQ(window_->groups().at(0).set.Specimens.size(), 2u); // the former second group
    EXPECT_EQ(window_->groups().at(0).plot.PairGroup, 1);        // still the former third
    EXPECT_EQ(window_->graph().DataGroups[0].PairGroup, 1);
    EXPECT_EQ(window_->PopPairGroup->count(), 2);
    // No row is left selected, the point list is empty, and the group page edits no remaining group.
    EXPECT_EQ(window_->selectedGroup(), -1);
    EXPECT_EQ(window_->points().rowCount(), 0);
    const bool connected0 = window_->groups().at(0).plot.Connect, connected1 = window_->groups().at(1).plot.Connect;
    const double size0 = window_->groups().at(0).plot.Size, size1 = window_->groups().at(1).plot.Size;
    window_->ChkConnect->setChecked(!window_->ChkConnect->isChecked());
    emit window_->ArwMarkerSize->up();
    EXPECT_EQ(window_->groups().at(0).plot.Connect, connected0);
    EXPECT_EQ(window_->groups().at(1).plot.Connect, connected1);
    EXPECT_EQ(window_->groups().at(0).plot.Size, size0);
    EXPECT_EQ(window_->groups().at(1).plot.Size, size1);

    // A rename shows in the pair popup and changes no pair.
    window_->selectGroup(0);
    window_->groups().setData(window_->groups().index(1, 1), QStringLiteral("Targets"), Qt::EditRole);
    EXPECT_EQ(window_->PopPairGroup->itemText(1), QStringLiteral("Targets"));
    EXPECT_EQ(window_->PopPairGroup->currentIndex(), 1);
    EXPECT_EQ(window_->groups().at(0).plot.PairGroup, 1);

    // "u" is a letter like any other.
    window_->selectGroup(0);
    QKeyEvent u(QEvent::KeyPress, Qt::Key_U, Qt::NoModifier, QStringLiteral("u"));
    QApplication::sendEvent(window_->LstGraphSets, &u);
    EXPECT_EQ(dialogs_->confirmations.size(), 2u);
    EXPECT_EQ(window_->groups().count(), 2u);
}

TEST_F(WinGraph2DTest, GroupPageAndPointListFollowTheSelectedGroup)
{
    DropAll(a_);
    DropAll(b_);
    window_->selectGroup(0);
    EXPECT_EQ(window_->points().group(), 0);
    emit window_->ArwMarkerSize->up();
    EXPECT_EQ(window_->FldMarkerSize->text(), QStringLiteral("8"));
    EXPECT_EQ(window_->groups().at(0).plot.Size, 8.0);
    EXPECT_EQ(window_->groups().at(0).plot.Group[2].Size, 8.0);
    EXPECT_EQ(window_->groups().at(1).plot.Size, 7.0);

    // Selecting the other group loads its values without writing them back anywhere.
    window_->selectGroup(1);
    EXPECT_EQ(window_->FldMarkerSize->text(), QStringLiteral("7"));
    EXPECT_EQ(window_->groups().at(0).plot.Size, 8.0);
    EXPECT_EQ(window_->points().group(), 1);
    // A point's Show box acts on the group the point list shows.
    window_->points().setData(window_->points().index(1, 1), Qt::Unchecked, Qt::CheckStateRole);
    EXPECT_FALSE(window_->groups().at(1).plot.Group[1].Visible);
    EXPECT_TRUE(window_->groups().at(0).plot.Group[1].Visible);

    // No group selected: the arrows step the field only; the next group takes the value.
    window_->selectGroup(-1);
    window_->FldArrowLength->setText(QStringLiteral("99"));
    emit window_->ArwArrowLength->up();
    EXPECT_EQ(window_->FldArrowLength->text(), QStringLiteral("99"));
    window_->FldArrowWidth->setText(QString());
    emit window_->ArwArrowWidth->down();
    EXPECT_EQ(window_->FldArrowWidth->text(), QStringLiteral("1"));
    EXPECT_EQ(window_->groups().at(1).plot.ArrowWidth, 6.0);
    DropAll(a_);
    EXPECT_EQ(window_->groups().at(2).plot.ArrowLength, 99.0);
    EXPECT_EQ(window_->groups().at(2).plot.ArrowWidth, 1.0);
}

TEST_F(WinGraph2DTest, MenusPrintAndPageSetupBelongToThisWindow)
{
    QMenuBar* bar = BuildMenuBar(nullptr);
    window_->installMenuBar(bar);
    QApplication::clipboard()->setText(QStringLiteral("something"));
    RunMenuEnabling(bar);
    EXPECT_FALSE(FindMenuItem(bar, QStringLiteral("EditCopy"))->isEnabled());
    EXPECT_TRUE(FindMenuItem(bar, QStringLiteral("EditPaste"))->isEnabled());
    EXPECT_TRUE(FindMenuItem(bar, QStringLiteral("FileSaveGraph"))->isEnabled());
    EXPECT_TRUE(FindMenuItem(bar, QStringLiteral("FilePrint"))->isEnabled());
    EXPECT_EQ(FindMenuItem(bar, QStringLiteral("FilePrint"))->text(), QStringLiteral("Print Graph..."));

    const QPageLayout a4(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(10, 10, 10, 10));
    dialogs_->pageSetupAnswers = {a4};
    FindMenuItem(bar, QStringLiteral("FilePageSetup"))->trigger();
    ASSERT_TRUE(window_->printSetup().PageLayout().has_value());
    EXPECT_EQ(window_->printSetup().PageLayout()->orientation(), QPageLayout::Landscape);
    FindMenuItem(bar, QStringLiteral("FilePrint"))->trigger(); // no collection window open
    ASSERT_EQ(dialogs_->printedWith.size(), 1u);
    EXPECT_EQ(dialogs_->printedWith[0], &window_->printSetup());
}

// Page Setup and Print from their keys in a window just shown, whose bar was brought up to date before the
// window bound its commands (as the program's bar factory does), with no menu opened.
TEST_F(WinGraph2DTest, PageSetupAndPrintKeysReachAWindowJustShown)
{
    QMenuBar* bar = BuildMenuBar(window_.get());
    RunMenuEnabling(bar);
    window_->installMenuBar(bar);
    window_->show();
    window_->windowHandle()->requestActivate();
    ASSERT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == window_.get(); }));
    QTest::mouseClick(window_->LstGraphSets->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    ASSERT_EQ(QApplication::focusWidget(), window_->LstGraphSets);

    const QPageLayout a4(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(10, 10, 10, 10));
    dialogs_->pageSetupAnswers = {a4};
    QTest::keyClick(window_->LstGraphSets, Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(dialogs_->pageSetupAnswers.empty()) << "Page Setup was not asked";
    ASSERT_TRUE(window_->printSetup().PageLayout().has_value());
    QTest::keyClick(window_->LstGraphSets, Qt::Key_P, Qt::ControlModifier);
    ASSERT_EQ(dialogs_->printedWith.size(), 1u);
    EXPECT_EQ(dialogs_->printedWith[0], &window_->printSetup());
}

// The graph as drawn: markers at their values, pair lines with arrowheads, the locus on x-y only.
TEST_F(WinGraph2DTest, RenderedGraphShowsMarkersPairLinesAndTheLocus)
{
    window_->ClrGraph->resize(527, 527);
    window_->ClrGraph->Initialize();
    DropAll(a_);
    DropAll(b_);
    const G2DPoint first = window_->groups().at(0).plot.Group[0];
    window_->selectGroup(0);
    window_->RdoMarker->setChecked(true); // every marker in the group's colour
    window_->ChkPair->setChecked(true);
    window_->PopPairGroup->setCurrentIndex(1);
    window_->ChkArrowHeads->setChecked(true);
    const auto pick = [](QColor c) {
        ColorSelector::SetPicker([c](const QColor&, const QString&, QWidget*) { return std::optional<QColor>(c); });
    };
    pick(QColor(255, 0, 255));
    emit window_->CSelMarker->pressed();
    pick(QColor(0, 160, 0));
    emit window_->CSelPair->pressed();
    ColorSelector::SetPicker({});
    emit window_->ArwPairLineWidth->up();
    EXPECT_EQ(window_->groups().at(0).plot.PairLineWidth, 2.0);
    const QImage image = Render();
    EXPECT_TRUE(ColourNear(image, Pixel(first.X, first.Y), 1, qRgb(255, 0, 255)));
    // Pair line from group 0's first point to group 1's first point, arrowhead near the end.
    const G2DPoint to = window_->groups().at(1).plot.Group[0];
    EXPECT_TRUE(ColourNear(image, Pixel((first.X + to.X) / 2, (first.Y + to.Y) / 2), 2, qRgb(0, 160, 0)));
    const QPoint end = Pixel(to.X, to.Y), start = Pixel(first.X, first.Y);
    const double length = std::hypot(end.x() - start.x(), end.y() - start.y());
    ASSERT_GT(length, 100.0);
    // The head is wider than the line: beside the line near its end, not near its middle.
    const double ux = (end.x() - start.x()) / length, uy = (end.y() - start.y()) / length;
    const double inset = first.Size * window_->graph().OnePoint / 2.0 + 5.0 * window_->graph().OnePoint;
    const QPoint besideHead(static_cast<int>(end.x() - ux * inset - uy * 8), static_cast<int>(end.y() - uy * inset + ux * 8));
    const QPoint besideMiddle(static_cast<int>((start.x() + end.x()) / 2 - uy * 8),
                              static_cast<int>((start.y() + end.y()) / 2 + ux * 8));
    EXPECT_TRUE(ColourNear(image, besideHead, 2, qRgb(0, 160, 0)));
    EXPECT_FALSE(ColourNear(image, besideMiddle, 2, qRgb(0, 160, 0)));

    // No locus on a*-b*; on x-y the spectrum colours at 380 and 520 nm carry the locus colour.
    ColorSelector::SetPicker([](const QColor&, const QString&, QWidget*) { return std::optional<QColor>(QColor(200, 0, 0)); });
    emit window_->CSelLocus->pressed();
    ColorSelector::SetPicker({});
    EXPECT_EQ(window_->locusColour(), Colour32::fromRgb(200, 0, 0));
    window_->ChkShowLocus->setChecked(true);
    const QImage ab = Render();
    int red = 0;
    for (int y = 0; y < ab.height(); y += 2)
        for (int x = 0; x < ab.width(); x += 2) red += (ab.pixel(x, y) & 0xFFFFFF) == 0xC80000;
    const auto xy = SpectralLocusPoints(0, kAxisX, kAxisY);
    window_->PopHAxis->setCurrentIndex(kAxisX);
    window_->PopVAxis->setCurrentIndex(kAxisY);
    const QImage withLocus = Render();
    EXPECT_TRUE(ColourNear(withLocus, Pixel(xy[140].h, xy[140].v), 2, qRgb(200, 0, 0)));
    EXPECT_TRUE(ColourNear(withLocus, Pixel(xy[0].h, xy[0].v), 2, qRgb(200, 0, 0)));
    EXPECT_FALSE(ColourNear(withLocus, Pixel(0.6, 0.6), 3, qRgb(200, 0, 0))); // outside the locus
    EXPECT_EQ(red, 0);
}

TEST_F(WinGraph2DTest, ASpecimenWithoutResultsIsNoPointAndShowsNoColourInThePointList)
{
    window_->ClrGraph->resize(527, 527);
    window_->ClrGraph->Initialize();
    auto grey20 = std::make_shared<Specimen>(); // sampled every 20 nm: no results, every value zero
    grey20->Id1 = "grey 20 nm";
    grey20->DataStart = 380, grey20->DataEnd = 780, grey20->DataInc = 20;
    ASSERT_TRUE(grey20->ResizeSampledData(21));
    Source c;
    c.specimens = {Reflective("red", 640), grey20};
    DropAll(c);
    const G2DGroup& plot = window_->groups().at(0).plot;
    ASSERT_EQ(plot.Group.size(), 2u);
    EXPECT_TRUE(std::isnan(plot.Group[1].X) && std::isnan(plot.Group[1].Y));
    window_->PopHAxis->setCurrentIndex(kAxisSpecimenPosition);
    EXPECT_EQ(plot.Group[1].X, 1.0) << "its place in the group is known";
    EXPECT_TRUE(std::isnan(plot.Group[1].Y));
    window_->PopHAxis->setCurrentIndex(kAxisAStar);

    window_->selectGroup(0);
    window_->RdoMarker->setChecked(true);
    ColorSelector::SetPicker([](const QColor&, const QString&, QWidget*) { return std::optional<QColor>(QColor(255, 0, 255)); });
    emit window_->CSelMarker->pressed();
    ColorSelector::SetPicker({});
    const QImage image = Render();
    EXPECT_TRUE(ColourNear(image, Pixel(plot.Group[0].X, plot.Group[0].Y), 1, qRgb(255, 0, 255)));
    EXPECT_FALSE(ColourNear(image, Pixel(0, 0), 6, qRgb(255, 0, 255))) << "no marker where its zeros would put it";

    PointListModel& points = window_->points();
    ASSERT_EQ(points.rowCount(), 2);
    EXPECT_EQ(points.index(1, 0).data(Qt::DecorationRole).value<QImage>(), SwatchPicture(kNoSwatchColour));
    const QImage red = points.index(0, 0).data(Qt::DecorationRole).value<QImage>();
    EXPECT_GT(red.pixelColor(4, 3).red(), red.pixelColor(4, 3).blue());
}

TEST(KeepAspectTest, HeightFollowsWidthAndNeverBelowTheMinimum)
{
    const double ratio = 560.0 / 960.0;
    const QSize minimum(942, 563);
    const struct {
        QSize wanted, kept;
    } cases[] = {
        {{1200, 600}, {1200, 700}},
        {{1000, 1000}, {1000, 583}}, // square: the height follows
        {{900, 1400}, {2400, 1400}}, // taller than wide: the width follows
        {{942, 500}, {965, 563}},    // the minimum height holds, the width follows it
        {{500, 300}, {965, 563}},
    };
    for (const auto& c : cases) EXPECT_EQ(KeepAspect(c.wanted, ratio, minimum), c.kept) << c.wanted.width();
}

} // namespace
} // namespace kv

namespace kv {
namespace {

TEST_F(WinGraph2DTest, SpecimensDraggedOntoTheGroupListBecomeAGroup)
{
    window_->show();
    QWidget* target = window_->LstGraphSets->viewport();
    const std::unique_ptr<QMimeData> mime = Drag(a_, {0, 1});
    const QPoint at(20, 20);
    QDragEnterEvent enter(at, Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(at), Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    EXPECT_TRUE(drop.isAccepted());
    ASSERT_EQ(window_->groups().count(), 1u);
    EXPECT_EQ(window_->groups().at(0).set.Specimens.size(), 2u);

    QMimeData nothing;
    QDragEnterEvent refused(at, Qt::CopyAction, &nothing, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &refused);
    EXPECT_FALSE(refused.isAccepted());
}

TEST_F(WinGraph2DTest, ResizingKeepsTheProportionsOfTheOpenedWindow)
{
    window_->show();
    const double ratio = static_cast<double>(window_->height()) / window_->width();
    window_->resize(1400, 600);
    EXPECT_NEAR(window_->height(), 1400 * ratio, 1.0);
    window_->resize(800, 300); // below the minimum
    EXPECT_GE(window_->width(), WinGraph2D::kMinimumWidth);
    EXPECT_GE(window_->centralWidget()->height(), WinGraph2D::kMinimumHeight);
    EXPECT_EQ(window_->ClrGraph->geometry(), QRect(20, 13, 527, 527)); // the controls stay where they are
}

TEST(WinGraph2DInstanceTest, OneWindowUntilItIsClosed)
{
    WinGraph2D* first = WinGraph2DInstance();
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(first->groups().Append(DataGroup{}));
    EXPECT_EQ(WinGraph2DInstance(), first);
    EXPECT_EQ(first->groups().count(), 1u); // the same window, its group kept
    EXPECT_TRUE(first->isVisible());
    first->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(WinGraph2DIfOpen(), nullptr);
    WinGraph2D* second = WinGraph2DInstance();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->groups().count(), 0u);
    EXPECT_FALSE(second->showLocus());
    second->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace
} // namespace kv

namespace kv {
namespace {

TEST_F(WinGraph2DTest, ShowBoxOfAGroupRowHidesItsPoints)
{
    window_->show();
    DropAll(a_);
    DropAll(b_);
    QWidget* viewport = window_->LstGraphSets->viewport();
    const QRect cell = window_->LstGraphSets->visualRect(window_->groups().index(0, 0));
    // The box sits at the cell's left, as the style draws it.
    QStyleOptionViewItem option;
    option.initFrom(window_->LstGraphSets);
    option.rect = cell;
    option.features = QStyleOptionViewItem::HasCheckIndicator;
    const QRect box = window_->LstGraphSets->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option,
                                                                    window_->LstGraphSets);
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent click(type, QPointF(box.center()), viewport->mapToGlobal(QPointF(box.center())), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &click);
    }
    EXPECT_FALSE(window_->groups().at(0).plot.Visible);
    EXPECT_TRUE(window_->groups().at(1).plot.Visible);
    EXPECT_FALSE(window_->graph().DataGroups[0].Visible);
}

} // namespace
} // namespace kv
