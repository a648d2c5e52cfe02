// The collection's chromaticity diagram: which selected specimens it plots and where, in the a*, b* plane
// and in the x, y plane with the spectral locus, checked on the graph's state and on rendered pixels.
#include "CollectionTestSupport.h"
#include "InspectionPictures.h"
#include "collection/ChromaticityDiagram.h"
#include "colour/ReferenceTables.h"
#include "graph/G2DGroup.h"
#include "graph/G2DPoint.h"
#include "graph/Graph2D.h"
#include "model/CollectionDocument.h"
#include "model/Specimen.h"

#include <QApplication>
#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kv {
namespace {

using SpecimenPtr = std::shared_ptr<Specimen>;

SpecimenPtr At(SpectrumType type, double a, double b, const std::string& id, Colour32 colour = {})
{
    auto s = std::make_shared<Specimen>();
    s->Type = type;
    s->ResultsAvailable = true; // values as a computation left them
    s->astar = a;
    s->bstar = b;
    s->Id1 = id;
    s->SpecColor = colour;
    return s;
}

// A reflectance sampled every 10 nm from 380 nm to 780 nm, computed under D65 and the 2 degree observer.
SpecimenPtr Measured(const std::string& id, const std::function<double(double)>& reflectance,
                     SpectrumType type = SpectrumType::Reflective)
{
    BuildReferenceTables();
    auto s = test::Sampled10nm(id, type, reflectance);
    EXPECT_TRUE(ComputeAsRead(*s, CollectionViewing::Defaults())) << id;
    return s;
}

using test::AllSelected;

struct DiagramFixture : ::testing::Test {
    Graph2D graph;

    void SetUp() override
    {
        test::EnsureApplication();
        graph.SetCanvasSize(256, 256);
    }
    QRgb PixelAt(double x, double y) const
    {
        return test::PixelAt(graph, x, y);
    }
};

TEST_F(DiagramFixture, OpensAsTheAStarBStarPlane)
{
    QImage plane(255, 255, QImage::Format_RGB32);
    plane.fill(Qt::gray);
    SetUpChromaticityDiagram(graph, ChromaticityPlane::AStarBStar, plane, 1920);
    EXPECT_EQ(graph.ScaleLimitMinH, -128.0);
    EXPECT_EQ(graph.ScaleLimitMaxH, 127.0);
    EXPECT_EQ(graph.ScaleLimitMinV, -128.0);
    EXPECT_EQ(graph.ScaleLimitMaxV, 127.0);
    EXPECT_EQ(graph.ScaleMinH, -128.0);
    EXPECT_EQ(graph.ScaleMaxV, 127.0);
    EXPECT_EQ(graph.ScaleDivMajorH, 50.0); // labels every 50, readable on the small diagram
    EXPECT_EQ(graph.ScaleDivMinorH, 25.0);
    EXPECT_EQ(graph.ScaleDivMinorV, 25.0);
    EXPECT_EQ(graph.ScaleLabelH, "a*");
    EXPECT_EQ(graph.ScaleLabelV, "b*");
    EXPECT_TRUE(graph.ShowAxes);
    EXPECT_TRUE(graph.ShowBackgroundImage);
    EXPECT_EQ(graph.BackgroundImage, plane);
    EXPECT_EQ(graph.TickMarkLabelFormatH, "-0");
    EXPECT_EQ(graph.PickToleranceH, 3.0);
    EXPECT_FALSE(graph.OffscreenPicture.isNull());

    SetUpChromaticityDiagram(graph, ChromaticityPlane::AStarBStar, plane, 2560);
    EXPECT_EQ(graph.PickToleranceV, 6.0);
}

TEST_F(DiagramFixture, PlotsSurfacesAlwaysAndOtherKindsOnlyInRelativeMode)
{
    SetUpChromaticityDiagram(graph, ChromaticityPlane::AStarBStar, QImage(), 1920);
    const std::vector<SpecimenPtr> specimens = {
        At(SpectrumType::EmissiveLight, 1, 1, "light"),   At(SpectrumType::Reflective, 2, 2, "reflective"),
        At(SpectrumType::EmissiveMonitor, 3, 3, "monitor"), At(SpectrumType::Observer, 4, 4, "observer"),
        At(SpectrumType::Transmissive, 5, 5, "transmissive"),
    };
    auto names = [&] {
        std::vector<std::string> out;
        for (const G2DPoint& p : graph.DataGroups.at(0).Group)
            out.push_back(p.Name);
        return out;
    };
    ChromaticityInput input{AllSelected(specimens)};
    UpdateChromaticityGraph(graph, input);
    ASSERT_EQ(graph.DataGroups.size(), 1u);
    EXPECT_EQ(names(), (std::vector<std::string>{"reflective", "transmissive"}));

    input.RelCalculate = true;
    UpdateChromaticityGraph(graph, input);
    ASSERT_EQ(graph.DataGroups.size(), 1u); // the previous group is replaced, not added to
    EXPECT_EQ(names(), (std::vector<std::string>{"light", "reflective", "monitor", "observer", "transmissive"}));

    // Unselected rows are left out.
    input.rows[1].selected = false;
    UpdateChromaticityGraph(graph, input);
    EXPECT_EQ(names(), (std::vector<std::string>{"light", "monitor", "observer", "transmissive"}));
}

TEST_F(DiagramFixture, ASpecimenThatIsNotComputedIsNoPointInEitherPlane)
{
    // As the data editor makes one at 6 nm: its step cannot reach the 1-nm grid, so it has no colour.
    auto sixNm = std::make_shared<Specimen>();
    sixNm->Id1 = "six";
    sixNm->Type = SpectrumType::Reflective;
    sixNm->DataStart = 380, sixNm->DataEnd = 776, sixNm->DataInc = 6;
    sixNm->ResizeSampledData(67);
    std::fill(sixNm->DataOriginal.begin(), sixNm->DataOriginal.end(), 0.5);
    BuildReferenceTables();
    ASSERT_FALSE(ComputeAsRead(*sixNm, CollectionViewing::Defaults()));
    const std::vector<SpecimenPtr> specimens = {sixNm, Measured("grey", [](double) { return 0.5; })};
    for (ChromaticityPlane plane : {ChromaticityPlane::AStarBStar, ChromaticityPlane::xy}) {
        SetUpChromaticityDiagram(graph, plane, QImage(), 1920);
        ChromaticityInput input{AllSelected(specimens)};
        input.plane = plane;
        UpdateChromaticityGraph(graph, input);
        const auto& points = graph.DataGroups.back().Group;
        ASSERT_EQ(points.size(), 1u) << "no point at a* = b* = 0 (or x = y = 0) for the 6-nm specimen";
        EXPECT_EQ(points[0].Name, "grey");
    }
}

// Blank points made beforehand (as the window makes them for a large new selection on another thread)
// give the points placed without them, as many as there are points or not, whatever the diagram held.
TEST_F(DiagramFixture, PointsPlacedInBlankMadeBeforehandAreThosePlacedWithout)
{
    std::vector<SpecimenPtr> specimens;
    for (int i = 0; i < 3000; ++i)
        specimens.push_back(At(SpectrumType::Reflective, i % 200 - 100.0, i % 170 - 85.0, "row " + std::to_string(i),
                               Colour32::fromRgb(i % 256, 40, 200)));
    specimens[5]->Type = SpectrumType::EmissiveLight; // not plotted in the a*, b* plane
    Graph2D fresh;
    SetUpChromaticityDiagram(fresh, ChromaticityPlane::AStarBStar, QImage(), 1920);
    UpdateChromaticityGraph(fresh, ChromaticityInput{AllSelected(specimens)});
    const std::vector<G2DPoint>& expected = fresh.DataGroups.back().Group;
    ASSERT_EQ(expected.size(), 2999u);
    struct Case {
        std::size_t before; // points the diagram held
        std::size_t blank;
    };
    for (const Case& k : {Case{1, 2999}, Case{1, 3000}, Case{1, 2998}, Case{0, 2999}, Case{2999, 2999}, Case{1, 0}}) {
        SCOPED_TRACE(std::to_string(k.before) + " before, blank " + std::to_string(k.blank));
        SetUpChromaticityDiagram(graph, ChromaticityPlane::AStarBStar, QImage(), 1920);
        const std::vector<SpecimenPtr> held(specimens.begin() + 1, specimens.begin() + 1 + static_cast<std::ptrdiff_t>(k.before));
        UpdateChromaticityGraph(graph, ChromaticityInput{AllSelected(held)});
        UpdateChromaticityGraph(graph, ChromaticityInput{AllSelected(specimens)}, std::vector<G2DPoint>(k.blank));
        ASSERT_EQ(graph.DataGroups.size(), 1u);
        EXPECT_TRUE(graph.DataGroups.back().Group == expected);
    }
}

TEST_F(DiagramFixture, EachPointCarriesTheSpecimensValuesInListOrder)
{
    SetUpChromaticityDiagram(graph, ChromaticityPlane::AStarBStar, QImage(), 1920);
    const Colour32 green = Colour32::fromRgb(40, 160, 60);
    const Colour32 rose = Colour32::fromRgb(230, 120, 140);
    // Two specimens at one place give two points there.
    const std::vector<SpecimenPtr> specimens = {
        At(SpectrumType::Reflective, -35.5, 20.25, "second row", green),
        At(SpectrumType::Reflective, -35.5, 20.25, "first row", rose),
    };
    UpdateChromaticityGraph(graph, ChromaticityInput{AllSelected(specimens)});
    ASSERT_EQ(graph.DataGroups.size(), 1u);
    const G2DGroup& group = graph.DataGroups[0];
    EXPECT_FALSE(group.Connect);
    EXPECT_FALSE(group.DrawWithGroupAttributes);
    ASSERT_EQ(group.Group.size(), 2u);
    const G2DPoint& p = group.Group[0];
    EXPECT_EQ(p.X, -35.5);
    EXPECT_EQ(p.Y, 20.25);
    EXPECT_EQ(p.FillColor, green);
    EXPECT_EQ(p.Name, "second row");
    EXPECT_FALSE(p.ShowName);
    EXPECT_EQ(p.Size, 10.0);
    EXPECT_EQ(p.OutlineColor, Colour32::fromRgb(0, 0, 0));
    EXPECT_EQ(p.OutlineWidth, 1.0);
    EXPECT_EQ(p.OutlineOpacity, 100.0);
    EXPECT_EQ(p.FillOpacity, 100.0);
    EXPECT_TRUE(p.Visible);
    EXPECT_EQ(group.Group[1].FillColor, rose);
    EXPECT_TRUE(graph.NeedsRedrawing);

    // No selection: one empty group.
    UpdateChromaticityGraph(graph, ChromaticityInput{});
    ASSERT_EQ(graph.DataGroups.size(), 1u);
    EXPECT_TRUE(graph.DataGroups[0].Group.empty());
    EXPECT_TRUE(graph.Regions.empty());
}

TEST_F(DiagramFixture, ALargeSelectionKeepsListOrderNamesAndItsGaps)
{
    // Enough rows to be read on several threads; long and short names, unselected rows and specimens
    // without results among them, shown after other selections.
    SetUpChromaticityDiagram(graph, ChromaticityPlane::AStarBStar, QImage(), 1920);
    std::vector<ListedSpecimen> rows;
    std::vector<SpecimenPtr> expected;
    for (int i = 0; i < 5000; ++i) {
        auto s = At(SpectrumType::Reflective, i * 0.01, -i * 0.01,
                    (i % 2 == 0 ? "a name longer than a string holds in itself " : "p") + std::to_string(i),
                    Colour32::fromRgb(i % 256, 0, 0));
        s->ResultsAvailable = i % 7 != 0;
        const bool selected = i % 5 != 0;
        if (selected && s->ResultsAvailable)
            expected.push_back(s);
        rows.push_back({s, selected});
    }
    // The points of a larger selection shown before, which the new ones overwrite in place, and the
    // same rows in reverse order before that.
    std::vector<ListedSpecimen> before = rows;
    std::reverse(before.begin(), before.end());
    UpdateChromaticityGraph(graph, ChromaticityInput{before});
    for (ListedSpecimen& row : before)
        row.selected = true;
    UpdateChromaticityGraph(graph, ChromaticityInput{before});
    UpdateChromaticityGraph(graph, ChromaticityInput{rows});
    ASSERT_EQ(graph.DataGroups.size(), 1u);
    const std::vector<G2DPoint>& points = graph.DataGroups[0].Group;
    ASSERT_EQ(points.size(), expected.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        ASSERT_EQ(points[i].Name, expected[i]->Id1) << i;
        ASSERT_EQ(points[i].X, expected[i]->astar) << i;
        ASSERT_EQ(points[i].Y, expected[i]->bstar) << i;
        ASSERT_EQ(points[i].FillColor, expected[i]->SpecColor) << i;
    }
}

TEST_F(DiagramFixture, MarkerIsDrawnAtTheSpecimensAStarBStar)
{
    SetUpChromaticityDiagram(graph, ChromaticityPlane::AStarBStar, QImage(), 1920);
    const auto orange = Measured("Orange", [](double nm) { return 0.05 + 0.8 / (1 + std::exp(-(nm - 570) / 12)); });
    EXPECT_GT(orange->astar, 20.0);
    EXPECT_GT(orange->bstar, 40.0);
    UpdateChromaticityGraph(graph, ChromaticityInput{AllSelected({orange})});
    ASSERT_TRUE(graph.RenderOffscreen());
    const QRgb fill = ToQColor(orange->SpecColor).rgb();
    EXPECT_EQ(PixelAt(orange->astar, orange->bstar), fill);
    // Four marker radii away there is no marker.
    EXPECT_NE(PixelAt(orange->astar + 20.0, orange->bstar), fill);
}

TEST(SpectralLocus, HoldsThePublishedChromaticities)
{
    BuildReferenceTables();
    const G2DGroup locus = SpectralLocus(0, Colour32::fromRgb(0, 0, 0), 1.0);
    ASSERT_EQ(locus.Group.size(), 401u);
    EXPECT_TRUE(locus.Connect);
    EXPECT_TRUE(locus.JoinEnds); // the purple line
    // CIE 15, CIE 1931 2 degree spectral locus.
    EXPECT_DOUBLE_EQ(locus.Group[140].X, 0.07430); // 520 nm
    EXPECT_DOUBLE_EQ(locus.Group[140].Y, 0.83380);
    EXPECT_DOUBLE_EQ(locus.Group[320].X, 0.73469); // 700 nm
    EXPECT_DOUBLE_EQ(locus.Group[320].Y, 0.26531);
    EXPECT_EQ(locus.Group[140].Name, "520 nm");

    const G2DGroup tenDegree = SpectralLocus(1, Colour32::fromRgb(0, 0, 0), 1.0);
    ASSERT_EQ(tenDegree.Group.size(), 401u);
    EXPECT_EQ(tenDegree.Group[140].X, gLocus1964x[140]);
    EXPECT_EQ(tenDegree.Group[140].Y, gLocus1964y[140]);
    EXPECT_NE(tenDegree.Group[140].X, locus.Group[140].X);
}

TEST_F(DiagramFixture, XYPlaneShowsTheLocusAndTheSpecimensChromaticities)
{
    SetUpChromaticityDiagram(graph, ChromaticityPlane::xy, QImage(), 1920);
    EXPECT_EQ(graph.ScaleLabelH, "x");
    EXPECT_EQ(graph.ScaleLabelV, "y");
    EXPECT_EQ(graph.ScaleMaxH, 0.8);
    EXPECT_EQ(graph.ScaleMaxV, 0.9);
    EXPECT_FALSE(graph.ShowBackgroundImage);

    const auto white = Measured("White", [](double) { return 0.9; });
    // The chromaticity of a spectrally flat surface under D65 is D65's own (CIE 15: 0.31272, 0.32903).
    EXPECT_NEAR(white->xc, 0.31272, 5e-5);
    EXPECT_NEAR(white->yc, 0.32903, 5e-5);
    const auto lamp = Measured("Lamp", [](double nm) { return nm / 780.0; }, SpectrumType::EmissiveLight);
    const auto eye = Measured("Eye", [](double) { return 1.0; }, SpectrumType::Observer);

    ChromaticityInput input{AllSelected({white, lamp, eye})};
    input.plane = ChromaticityPlane::xy;
    input.locusColour = Colour32::fromRgb(30, 30, 200);
    input.locusLineWidth = 2.0;
    UpdateChromaticityGraph(graph, input);
    ASSERT_EQ(graph.Regions.size(), 1u);
    EXPECT_EQ(graph.Regions[0].Group.size(), 401u);
    ASSERT_EQ(graph.DataGroups.size(), 1u);
    ASSERT_EQ(graph.DataGroups[0].Group.size(), 2u); // the observer response has no chromaticity to show
    EXPECT_EQ(graph.DataGroups[0].Group[0].X, white->xc);
    EXPECT_EQ(graph.DataGroups[0].Group[1].Name, "Lamp");

    ASSERT_TRUE(graph.RenderOffscreen());
    EXPECT_EQ(PixelAt(white->xc, white->yc), ToQColor(white->SpecColor).rgb());
    EXPECT_EQ(PixelAt(0.07430, 0.83380), qRgb(30, 30, 200)); // the locus at 520 nm
    EXPECT_EQ(PixelAt(0.17411, 0.00496), qRgb(30, 30, 200)); // the locus at 380 nm, where the purple line starts
    EXPECT_NE(PixelAt(0.05, 0.5), qRgb(30, 30, 200));        // outside the locus, away from it

    // Back to the a*, b* plane: the locus goes.
    input.plane = ChromaticityPlane::AStarBStar;
    UpdateChromaticityGraph(graph, input);
    EXPECT_TRUE(graph.Regions.empty());
}

// A set of surface colours in both planes, saved for a look by eye.
TEST_F(DiagramFixture, SurfaceColoursInBothPlanesForInspection)
{
    auto sigmoid = [](double nm, double c, double w) { return 1.0 / (1.0 + std::exp(-(nm - c) / w)); };
    auto bell = [](double nm, double c, double w) { return std::exp(-0.5 * (nm - c) * (nm - c) / (w * w)); };
    const std::vector<SpecimenPtr> specimens = {
        Measured("Red", [&](double nm) { return 0.05 + 0.80 * sigmoid(nm, 600, 12); }),
        Measured("Orange", [&](double nm) { return 0.05 + 0.82 * sigmoid(nm, 570, 12); }),
        Measured("Yellow", [&](double nm) { return 0.06 + 0.80 * sigmoid(nm, 505, 12); }),
        Measured("Green", [&](double nm) { return 0.05 + 0.45 * bell(nm, 530, 35); }),
        Measured("Cyan", [&](double nm) { return 0.06 + 0.60 * bell(nm, 490, 45); }),
        Measured("Blue", [&](double nm) { return 0.05 + 0.45 * bell(nm, 450, 30) + 0.10 * sigmoid(nm, 700, 15); }),
        Measured("Violet", [&](double nm) { return 0.06 + 0.35 * bell(nm, 420, 30) + 0.45 * sigmoid(nm, 640, 18); }),
        Measured("Grey", [](double) { return 0.2; }),
    };
    // Hues go round the a*, b* plane in order: red has positive a*, green negative a*, yellow positive b*,
    // blue negative b*.
    EXPECT_GT(specimens[0]->astar, 30.0);
    EXPECT_LT(specimens[3]->astar, -20.0);
    EXPECT_GT(specimens[2]->bstar, 50.0);
    EXPECT_LT(specimens[5]->bstar, -20.0);
    EXPECT_NEAR(specimens[7]->astar, 0.0, 0.01);
    EXPECT_NEAR(specimens[7]->bstar, 0.0, 0.01);

    graph.SetCanvasSize(512, 512);
    SetUpChromaticityDiagram(graph, ChromaticityPlane::AStarBStar, QImage(), 1920);
    UpdateChromaticityGraph(graph, ChromaticityInput{AllSelected(specimens)});
    ASSERT_TRUE(graph.RenderOffscreen());
    const test::InspectionPictures pictures;
    EXPECT_TRUE(graph.OffscreenPicture.save(pictures.path(QStringLiteral("kv_collection_ab.png"))));
    for (const auto& s : specimens)
        EXPECT_EQ(PixelAt(s->astar, s->bstar), ToQColor(s->SpecColor).rgb()) << s->Id1;

    SetUpChromaticityDiagram(graph, ChromaticityPlane::xy, QImage(), 1920);
    ChromaticityInput xy{AllSelected(specimens)};
    xy.plane = ChromaticityPlane::xy;
    xy.locusLineWidth = 1.5;
    UpdateChromaticityGraph(graph, xy);
    ASSERT_TRUE(graph.RenderOffscreen());
    EXPECT_TRUE(graph.OffscreenPicture.save(pictures.path(QStringLiteral("kv_collection_xy.png"))));
}

} // namespace
} // namespace kv
