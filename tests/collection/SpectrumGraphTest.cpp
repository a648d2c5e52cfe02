// The collection's spectrum graph: scaling by kind of spectrum, the vertical axis, the redraw and the graph
// page's controls, checked on the graph's state and on pixels of a rendered graph.
#include "settings/AppSettings.h"
#include "InspectionPictures.h"
#include "CollectionTestSupport.h"
#include "collection/SpectrumGraph.h"
#include "colour/ReferenceTables.h"
#include "colour/Sprague.h"
#include "files/CgatsReader.h"
#include "graph/G2DGroup.h"
#include "graph/Graph2D.h"
#include "model/CollectionDocument.h"
#include "model/ListCalculation.h"
#include "model/Specimen.h"

#include <QApplication>
#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kv {
namespace {

using SpecimenPtr = std::shared_ptr<Specimen>;

// A spectrum of one value at every wavelength, sampled every 10 nm from 380 nm to 780 nm, with its 1-nm
// data and both maxima in place.
SpecimenPtr Flat(SpectrumType type, double value, const std::string& id = "S")
{
    auto s = test::Sampled10nm(id, type, [value](double) { return value; });
    s->MaxVal = value;
    s->Edit1nm().fill(value);
    s->Data1nmAvailable = true;
    s->MaxVal1nm = value;
    return s;
}

using test::AllSelected;

std::vector<const Specimen*> Pointers(const std::vector<SpecimenPtr>& specimens)
{
    std::vector<const Specimen*> out;
    for (const SpecimenPtr& s : specimens)
        out.push_back(s.get());
    return out;
}

SpectrumAxisSettings Percent() { return {false, 100.0, 0.01}; }
SpectrumAxisSettings Factor() { return {true, 1.0, 0.01}; }

// A graph set up as a newly opened collection window sets it, 500 x 240 on screen.
struct SpectrumGraphFixture : ::testing::Test {
    Graph2D graph;
    SpectrumGraphSettings settings;
    App app;

    void SetUp() override
    {
        test::EnsureApplication();
        settings.mags = SpectrumGraphMagnifications();
        graph.SetCanvasSize(500, 240);
    }
    void Open(const SpectrumAxisSettings& axis)
    {
        SetUpSpectrumGraph(graph, settings, axis, app, Colour32::fromRgb(240, 240, 240), QImage(), 1920);
    }
    void Draw(const std::vector<ListedSpecimen>& rows, const SpectrumAxisSettings& axis)
    {
        UpdateSpectrumGraph(graph, SpectrumGraphInput{rows, settings, axis, QImage()});
    }
    // The device pixel of a data value, after rendering.
    QRgb PixelAt(double x, double y) const
    {
        return test::PixelAt(graph, x, y);
    }
    // The graph's picture on a 500 x 240 canvas.
    static QImage Rendered(Graph2D& g)
    {
        EXPECT_TRUE(g.RenderScreenPicture(QSize(500, 240), 1.0));
        return g.ScreenPicture.copy();
    }
    // The picture of a graph opened afresh on the same settings and given these rows.
    QImage RenderedAnew(const std::vector<ListedSpecimen>& rows)
    {
        Graph2D fresh;
        fresh.SetCanvasSize(500, 240);
        SetUpSpectrumGraph(fresh, settings, Percent(), app, Colour32::fromRgb(240, 240, 240), QImage(), 1920);
        UpdateSpectrumGraph(fresh, SpectrumGraphInput{rows, settings, Percent(), QImage()});
        return Rendered(fresh);
    }
};

// Reflectances enough to be drawn straight into the picture, of varied shapes and line colours.
std::vector<SpecimenPtr> VariedSpecimens(int count)
{
    std::vector<SpecimenPtr> out;
    for (int i = 0; i < count; ++i) {
        auto s = test::Sampled10nm(std::to_string(i), SpectrumType::Reflective,
                                   [i](double nm) { return 0.1 + 0.4 * (1.0 + std::sin(nm / (20.0 + i % 17) + i)); });
        s->SpotColor = Colour32::fromRgb(i * 37 % 256, i * 91 % 256, i * 53 % 256);
        out.push_back(s);
    }
    return out;
}

// ---- Vertical axis without a selection -----------------------------------------------------------------

TEST_F(SpectrumGraphFixture, VerticalAxisFollowsScalingAndReflectanceScale)
{
    struct Case {
        int scaling;
        SpectrumAxisSettings axis;
        double limMin, limMax, min, max, major, minor;
        const char* title;
    };
    const Case cases[] = {
        {0, Factor(), 0, 4, 0, 1, 0.5, 0.1, "Reflectance factor"},
        {0, Percent(), 0, 400, 0, 100, 50, 10, "Reflectance, %"},
        {1, Factor(), -2, 0.60206, -2, 0, -0.30103, -0.30103, "Log Reflectance factor"},
        {1, Percent(), -2, 2.60206, -2, 2, 1.69897, 1.69897, "Log Reflectance, %"},
        {-1, Percent(), -2, 2.60206, -2, 2, 1.69897, 1.69897, "Log Reflectance, %"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title + std::to_string(c.scaling));
        graph.TickMarkLabelFormatV = "-0";
        SetSpectrumGraphVAxis(graph, c.scaling, c.axis);
        EXPECT_NEAR(graph.ScaleLimitMinV, c.limMin, 5e-6);
        EXPECT_NEAR(graph.ScaleLimitMaxV, c.limMax, 5e-6);
        EXPECT_EQ(graph.ScaleTypeV, c.scaling == 0 ? "linear" : "log");
        EXPECT_NEAR(graph.ScaleMinV, c.min, 5e-6);
        EXPECT_NEAR(graph.ScaleMaxV, c.max, 5e-6);
        EXPECT_NEAR(graph.ScaleDivMajorV, c.major, 5e-6);
        EXPECT_NEAR(graph.ScaleDivMinorV, c.minor, 5e-6);
        EXPECT_EQ(graph.ScaleLabelV.toStdString(), c.title);
        EXPECT_EQ(graph.TickMarkLabelFormatV, c.scaling == 0 ? "-0" : "-0.0###");
    }
    // The decades are exact: the logarithm of 0.01 is -2 to the last bit, so the axis starts on a decade.
    SetSpectrumGraphVAxis(graph, 1, Percent());
    EXPECT_EQ(graph.ScaleMinV, -2.0);
    // Back to linear: the logarithmic tick mask stays.
    SetSpectrumGraphVAxis(graph, 0, Percent());
    EXPECT_EQ(graph.TickMarkLabelFormatV, "-0.0###");
    EXPECT_EQ(graph.ScaleLabelV, "Reflectance, %");
}

TEST(SpectrumAxisSettings, ComeFromTheProgramSettings)
{
    App app;
    app.CollSpecRTScaleFactor = 1.0;
    app.CollSpecRTScale = "0-1";
    EXPECT_TRUE(SpectrumAxisSettingsFrom(app).factorTitles);
    EXPECT_EQ(SpectrumAxisSettingsFrom(app).fullScale, 1.0);
    for (const char* other : {"0-100%", "0-100", ""}) {
        app.CollSpecRTScale = other;
        EXPECT_FALSE(SpectrumAxisSettingsFrom(app).factorTitles) << other;
    }
    app.CollSpecLogScaleMin = 0.001;
    EXPECT_EQ(SpectrumAxisSettingsFrom(app).logScaleMin, 0.001);
    // No logarithm exists for these; the axis falls back to the default smallest value.
    for (double bad : {0.0, -1.0, std::nan("")}) {
        app.CollSpecLogScaleMin = bad;
        EXPECT_EQ(SpectrumAxisSettingsFrom(app).logScaleMin, 0.01);
    }
}

// ---- Scaling by kind of spectrum -----------------------------------------------------------------------

// The vertical axis's scale, title and tick mask.
void ExpectVerticalAxis(const Graph2D& graph, double min, double max, double major, double minor, const char* title,
                        const char* mask)
{
    EXPECT_NEAR(graph.ScaleMinV, min, 1e-12);
    EXPECT_NEAR(graph.ScaleMaxV, max, 1e-12);
    EXPECT_NEAR(graph.ScaleDivMajorV, major, 1e-12);
    EXPECT_NEAR(graph.ScaleDivMinorV, minor, 1e-12);
    EXPECT_EQ(graph.ScaleLabelV.toStdString(), title);
    EXPECT_EQ(graph.TickMarkLabelFormatV, mask);
}

struct ScalingCase {
    const char* name;
    std::vector<std::pair<SpectrumType, double>> specimens; // kind and flat value, in list order
    int yAxisScaling;
    int emissive;
    SpectrumAxisSettings axis;
    double min, max, major, minor;
    const char* title;
    const char* mask;                 // "(kept)": unchanged from before the redraw
    std::vector<double> plotted;      // the first plotted Y of each curve, as stored by the graph
};

TEST_F(SpectrumGraphFixture, EachKindGetsItsScaleTitleAndMask)
{
    using T = SpectrumType;
    const double lg = std::log10(85.0);
    const ScalingCase cases[] = {
        {"reflectance 0.85 in percent", {{T::Reflective, 0.85}}, 0, 0, Percent(), 0, 100, 50, 10, "Reflectance, %",
         "0", {85.0}},
        {"reflectance 1.23 in percent", {{T::Reflective, 1.23}}, 0, 0, Percent(), 0, 130, 50, 10, "Reflectance, %",
         "0", {123.0}},
        {"reflectance 1.23 as factor", {{T::Reflective, 1.23}}, 0, 0, Factor(), 0, 1.3, 0.5, 0.1,
         "Reflectance factor", "0.0", {1.23}},
        {"reflectance exactly 1", {{T::Reflective, 1.0}}, 0, 0, Percent(), 0, 100, 50, 10, "Reflectance, %", "0",
         {100.0}},
        {"reflectance 1.01", {{T::Reflective, 1.01}}, 0, 0, Percent(), 0, 110, 50, 10, "Reflectance, %", "0",
         {101.0}},
        {"reflectance logarithmic", {{T::Reflective, 0.85}}, 1, 0, Percent(), -2, 2, 0.5, 0.5, "Log Reflectance, %",
         "-0.0###", {lg}},
        {"transmittance 1.2 ends at full scale", {{T::Transmissive, 1.2}}, 0, 0, Percent(), 0, 100, 50, 10,
         "Transmittance, %", "0.0", {120.0}},
        {"transmittance logarithmic", {{T::Transmissive, 0.5}}, 1, 0, Factor(), -2, 0, 0.5, 0.5,
         "Log Transmittance factor", "-0.0###", {std::log10(0.5)}},
        {"light source maximum of all", {{T::EmissiveLight, 0.0123}}, 0, 1, Percent(), 0, 0.0123, 0.00615, 0.00123,
         "Emission, W/m^2", "0.00000", {0.0123}},
        {"two light sources maximum of each", {{T::EmissiveLight, 2.0}, {T::EmissiveLight, 0.5}}, 0, 0, Percent(), 0,
         1, 0.5, 0.1, "Relative emission", "0.0", {1.0, 1.0}},
        // One source under "Maximum of each" stands in watts on an axis that ends at its maximum, so
        // that the axis reads what the inspector says.
        {"one light source maximum of each", {{T::EmissiveLight, 1.4055}}, 0, 0, Percent(), 0, 1.4055, 0.70275,
         0.14055, "Emission, W/m^2", "0.000", {1.4055}},
        {"two light sources maximum of all", {{T::EmissiveLight, 2.0}, {T::EmissiveLight, 0.5}}, 0, 1, Percent(), 0,
         2, 1, 0.2, "Emission, W/m^2", "0", {2.0, 0.5}},
        {"light source at 560 nm", {{T::EmissiveLight, 4.0}}, 0, 2, Percent(), 0, 1, 0.5, 0.1,
         "Emission relative to 560 nm", "0.0", {1.0}},
        {"light source beyond the linear limit", {{T::EmissiveLight, 1500.0}}, 0, 1, Percent(), 0, 400, 750, 150,
         "Emission, W/m^2", "0", {1500.0}},
        {"display colours 0.8 then 1.5", {{T::EmissiveMonitor, 0.8}, {T::EmissiveMonitor, 1.5}}, 0, 0, Percent(), 0,
         1.5, 0.75, 0.15, "Emission, W/(m^2 sr)", "0.00", {0.8, 1.5}},
        {"display colours 1.5 then 0.8", {{T::EmissiveMonitor, 1.5}, {T::EmissiveMonitor, 0.8}}, 0, 0, Percent(), 0,
         0.8, 0.4, 0.08, "Emission, W/(m^2 sr)", "0.0", {1.5, 0.8}},
        {"observer alone", {{T::Observer, 0.6}}, 0, 0, Percent(), 0, 100, 50, 10, "Relative Response, %", "(kept)",
         {60.0}},
        {"mixed reflectance then light", {{T::Reflective, 0.5}, {T::EmissiveLight, 8.0}}, 0, 0, Percent(), 0, 1, 0.5,
         0.1, "Relative scale", "0.0", {0.5, 1.0}},
        {"mixed light then reflectance", {{T::EmissiveLight, 8.0}, {T::Reflective, 0.5}}, 0, 0, Percent(), 0, 1, 0.5,
         0.5, "Relative Response, %", "0.0", {1.0, 0.5}},
        {"mixed display colour then transmittance", {{T::EmissiveMonitor, 4.0}, {T::Transmissive, 0.25}}, 0, 0,
         Percent(), 0, 1, 0.5, 0.1, "", "0.0", {1.0, 0.25}},
        // The other order ends on the display colour: the axis still reads from 0 to 1 with a title.
        {"mixed transmittance then display colour", {{T::Transmissive, 0.25}, {T::EmissiveMonitor, 4.0}}, 0, 0,
         Percent(), 0, 1, 0.5, 0.1, "Relative scale", "0.0", {0.25, 1.0}},
    };
    for (const ScalingCase& c : cases) {
        SCOPED_TRACE(c.name);
        settings.YAxisScaling = c.yAxisScaling;
        settings.ScaleEmissiveLight = c.emissive;
        Open(c.axis);
        graph.TickMarkLabelFormatV = "(kept)";
        std::vector<SpecimenPtr> specimens;
        for (const auto& [type, value] : c.specimens)
            specimens.push_back(Flat(type, value));
        Draw(AllSelected(specimens), c.axis);

        ExpectVerticalAxis(graph, c.min, c.max, c.major, c.minor, c.title, c.mask);
        ASSERT_EQ(graph.DataGroups.size(), c.plotted.size());
        for (std::size_t i = 0; i < c.plotted.size(); ++i) {
            ASSERT_FALSE(graph.DataGroups[i].CompactPoints().empty());
            EXPECT_FLOAT_EQ(graph.DataGroups[i].CompactPoints().front().Y, static_cast<float>(c.plotted[i])) << "curve " << i;
        }
    }
}

// A hundred curves of one or more kinds take the axis the last specimen's kind gives, and each curve its
// own scale (a light source among surfaces divided by its own maximum, display colours as they stand).
TEST_F(SpectrumGraphFixture, HundredCurvesTakeTheAxisAndScalesOfTheirKinds)
{
    using T = SpectrumType;
    using Pattern = std::function<std::pair<SpectrumType, double>(int)>;
    struct Case {
        const char* name;
        Pattern specimen;  // kind and flat value of row i
        int emissive;
        double min, max, major, minor;
        const char* title;
        const char* mask;
        std::function<double(int)> plotted;
    };
    const auto value = [](int i) { return 0.3 + 0.05 * (i % 13); };
    const Case cases[] = {
        {"reflectances", [&](int i) { return std::pair{T::Reflective, value(i)}; }, 0, 0, 100, 50, 10,
         "Reflectance, %", "0", [&](int i) { return 100.0 * value(i); }},
        {"display colours ending at 1.5",
         [&](int i) { return std::pair{T::EmissiveMonitor, i == 99 ? 1.5 : 4.0 * value(i)}; }, 0, 0, 1.5, 0.75, 0.15,
         "Emission, W/(m^2 sr)", "0.00", [&](int i) { return i == 99 ? 1.5 : 4.0 * value(i); }},
        {"light sources and surfaces in turn",
         [&](int i) { return i % 2 ? std::pair{T::Reflective, 0.5} : std::pair{T::EmissiveLight, 10.0 * value(i)}; },
         0, 0, 1, 0.5, 0.5, "Relative Response, %", "0.0", [](int i) { return i % 2 ? 0.5 : 1.0; }},
        {"light sources maximum of each", [&](int i) { return std::pair{T::EmissiveLight, 3.0 * value(i)}; }, 0, 0, 1,
         0.5, 0.1, "Relative emission", "0.0", [](int) { return 1.0; }},
        {"light sources maximum of all",
         [&](int i) { return std::pair{T::EmissiveLight, i == 40 ? 2.0 : value(i)}; }, 1, 0, 2, 1, 0.2,
         "Emission, W/m^2", "0", [&](int i) { return i == 40 ? 2.0 : value(i); }},
        {"reflectances then an observer",
         [&](int i) { return i == 99 ? std::pair{T::Observer, 0.6} : std::pair{T::Reflective, value(i)}; }, 0, 0, 100,
         50, 10, "Relative Response, %", "0", [&](int i) { return i == 99 ? 60.0 : 100.0 * value(i); }},
        {"observers and transmittances in turn",
         [&](int i) { return std::pair{i % 2 ? T::Transmissive : T::Observer, value(i)}; }, 0, 0, 100, 50, 10,
         "Transmittance, %", "0.0", [&](int i) { return 100.0 * value(i); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settings.ScaleEmissiveLight = c.emissive;
        Open(Percent());
        std::vector<SpecimenPtr> specimens;
        for (int i = 0; i < 100; ++i)
            specimens.push_back(Flat(c.specimen(i).first, c.specimen(i).second));
        Draw(AllSelected(specimens), Percent());

        ExpectVerticalAxis(graph, c.min, c.max, c.major, c.minor, c.title, c.mask);
        EXPECT_FALSE(graph.ShowLegend);
        EXPECT_TRUE(graph.TitleText.isEmpty());
        ASSERT_EQ(graph.DataGroups.size(), 100u);
        for (int i = 0; i < 100; ++i) {
            const auto points = graph.DataGroups[static_cast<std::size_t>(i)].CompactPoints();
            ASSERT_FALSE(points.empty());
            EXPECT_FLOAT_EQ(points.front().Y, static_cast<float>(c.plotted(i))) << "curve " << i;
            EXPECT_FLOAT_EQ(points.back().Y, static_cast<float>(c.plotted(i))) << "curve " << i;
        }
    }
}

TEST_F(SpectrumGraphFixture, LightSourceAt560nmUsesTheOneNanometreValue)
{
    settings.ScaleEmissiveLight = 2;
    settings.DrawWithOriginalData = true; // the divisor is the 1-nm value all the same
    Open(Percent());
    auto s = Flat(SpectrumType::EmissiveLight, 3.0);
    s->Edit1nm()[180] = 1.5;
    Draw(AllSelected({s}), Percent());
    EXPECT_DOUBLE_EQ(graph.DataGroups[0].CompactPoints().front().Y, 2.0);

    // Nothing at 560 nm: the values stand as they are.
    s->Edit1nm()[180] = 0.0;
    Draw(AllSelected({s}), Percent());
    EXPECT_DOUBLE_EQ(graph.DataGroups[0].CompactPoints().front().Y, 3.0);
    EXPECT_DOUBLE_EQ(graph.ScaleMaxV, 1.0);
}

TEST_F(SpectrumGraphFixture, LogarithmicLimitsBoundALinearEmissionAxis)
{
    // After a logarithmic axis the limits are -2 to 2.60206; a linear emission axis ends at the upper one.
    settings.YAxisScaling = 1;
    settings.ScaleEmissiveLight = 1;
    Open(Percent());
    Draw(AllSelected({Flat(SpectrumType::EmissiveLight, 10.0)}), Percent());
    EXPECT_EQ(graph.ScaleTypeV, "linear");
    EXPECT_EQ(graph.ScaleMinV, 0.0);
    EXPECT_NEAR(graph.ScaleMaxV, 2.60206, 5e-6);
}

TEST_F(SpectrumGraphFixture, ObserverAloneLeavesScaleAndMaskAsTheyWere)
{
    Open(Percent());
    graph.SetScaleV("linear", 0, 2, 1, 0.5);
    graph.TickMarkLabelFormatV = "0.00";
    Draw(AllSelected({Flat(SpectrumType::Observer, 0.6)}), Percent());
    EXPECT_EQ(graph.ScaleMaxV, 2.0);
    EXPECT_EQ(graph.ScaleDivMajorV, 1.0);
    EXPECT_EQ(graph.TickMarkLabelFormatV, "0.00");
}

TEST_F(SpectrumGraphFixture, ZeroSpectraAndUnknownKindsPlotFiniteValues)
{
    settings.ScaleEmissiveLight = 0;
    Open(Percent());
    // A dark light source (maximum 0) under "Maximum of each", and a display colour of maximum 0 mixed
    // with a reflectance: neither may be divided by 0.
    Draw(AllSelected({Flat(SpectrumType::EmissiveLight, 0.0)}), Percent());
    for (const G2DXY& p : graph.DataGroups[0].CompactPoints())
        EXPECT_TRUE(std::isfinite(p.Y));
    Draw(AllSelected({Flat(SpectrumType::Reflective, 0.4), Flat(SpectrumType::EmissiveMonitor, 0.0)}), Percent());
    for (const G2DXY& p : graph.DataGroups[1].CompactPoints())
        EXPECT_TRUE(std::isfinite(p.Y));

    // A kind the graph does not know keeps the scale of the specimen before it.
    Draw(AllSelected({Flat(SpectrumType::Reflective, 0.4), Flat(SpectrumType::Unknown, 0.3)}), Percent());
    EXPECT_DOUBLE_EQ(graph.DataGroups[1].CompactPoints().front().Y, 30.0);
}

// ---- The survey of the selection ----------------------------------------------------------------------

TEST(SpectrumSelectionSurvey, MixesOnlyEmissionWithTheOtherKinds)
{
    using T = SpectrumType;
    struct Case {
        T first, second;
        bool mixed;
    };
    const Case cases[] = {
        {T::EmissiveLight, T::Reflective, true},   {T::Reflective, T::EmissiveLight, true},
        {T::EmissiveMonitor, T::Observer, true},    {T::Transmissive, T::EmissiveMonitor, true},
        {T::EmissiveLight, T::EmissiveMonitor, false}, {T::Observer, T::Reflective, false},
        {T::Reflective, T::Transmissive, false},
    };
    for (const Case& c : cases) {
        const auto survey = SurveySelection(AllSelected({Flat(c.first, 1.0), Flat(c.second, 1.0)}));
        EXPECT_EQ(survey.mixed, c.mixed) << static_cast<int>(c.first) << " " << static_cast<int>(c.second);
        EXPECT_EQ(survey.firstKind, static_cast<int>(c.first));
    }
    // Unselected rows take no part.
    std::vector<ListedSpecimen> rows = AllSelected({Flat(T::Reflective, 0.5), Flat(T::EmissiveLight, 9.0)});
    rows[1].selected = false;
    const auto survey = SurveySelection(rows);
    EXPECT_FALSE(survey.mixed);
    EXPECT_EQ(survey.selectedCount, 1);
    EXPECT_EQ(survey.maxSampled, 0.5);
}

// ---- The redraw ---------------------------------------------------------------------------------------

TEST_F(SpectrumGraphFixture, HorizontalRangeFollowsTheSampledData)
{
    Open(Percent());
    auto a = Flat(SpectrumType::Reflective, 0.5, "A");
    a->DataStart = 360;
    a->DataEnd = 750;
    a->ResizeSampledData(40);
    auto b = Flat(SpectrumType::Reflective, 0.5, "B");
    b->DataStart = 400;
    b->DataEnd = 700;
    b->ResizeSampledData(31);

    settings.DrawWithOriginalData = true;
    Draw(AllSelected({a, b}), Percent());
    EXPECT_EQ(graph.ScaleLimitMinH, 360.0);
    EXPECT_EQ(graph.ScaleLimitMaxH, 750.0);
    EXPECT_EQ(graph.ScaleMinH, 360.0);
    EXPECT_EQ(graph.ScaleMaxH, 750.0);
    EXPECT_EQ(graph.ScaleDivMajorH, 100.0);
    EXPECT_EQ(graph.ScaleDivMinorH, 10.0);

    settings.DrawWithOriginalData = false;
    Draw(AllSelected({a, b}), Percent());
    EXPECT_EQ(graph.ScaleMinH, 380.0);
    EXPECT_EQ(graph.ScaleMaxH, 780.0);
}

TEST_F(SpectrumGraphFixture, NoSelectionEmptiesTheGraphAndKeepsTheRest)
{
    Open(Percent());
    settings.DrawWithOriginalData = true;
    auto s = Flat(SpectrumType::Reflective, 0.5, "Kept title");
    s->DataStart = 400;
    s->DataEnd = 700;
    Draw(AllSelected({s}), Percent());
    const double vMax = graph.ScaleMaxV;

    std::vector<ListedSpecimen> rows = AllSelected({s});
    rows[0].selected = false;
    Draw(rows, Percent());
    EXPECT_TRUE(graph.DataGroups.empty());
    EXPECT_EQ(graph.ScaleMinH, 380.0);
    EXPECT_EQ(graph.ScaleMaxH, 780.0);
    EXPECT_EQ(graph.ScaleDivMajorH, 100.0);
    EXPECT_EQ(graph.ScaleDivMinorH, 10.0);
    EXPECT_EQ(graph.ScaleMaxV, vMax);
    EXPECT_EQ(graph.TitleText, "Kept title");
    EXPECT_TRUE(graph.NeedsRedrawing);
}

TEST_F(SpectrumGraphFixture, PointsFollowTheSamplingOrTheOneNanometreGrid)
{
    Open(Percent());
    struct Case {
        std::int64_t start, end, inc, held;
        bool sampled;
        std::size_t points;
        double firstX, lastX;
    };
    const Case cases[] = {
        {380, 780, 10, 41, true, 41, 380, 780},
        {380, 785, 10, 41, true, 41, 380, 780},  // 40.5 steps truncate to 40
        {400, 700, 5, 61, false, 301, 400, 700}, // 1-nm data over the measured range
        {380, 780, 10, 20, true, 20, 380, 570},  // fewer values held than the range promises
        {380, 780, 0, 41, true, 0, 0, 0},        // no step: an empty curve
        {780, 380, 10, 41, true, 0, 0, 0},       // an end before the start
        {780, 380, -10, 41, true, 41, 780, 380},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + "-" + std::to_string(c.end) + "/" + std::to_string(c.inc));
        auto s = Flat(SpectrumType::Reflective, 0.5);
        s->DataStart = c.start;
        s->DataEnd = c.end;
        s->DataInc = c.inc;
        s->ResizeSampledData(c.held);
        settings.DrawWithOriginalData = c.sampled;
        Draw(AllSelected({s}), Percent());
        ASSERT_EQ(graph.DataGroups.size(), 1u);
        const auto points = graph.DataGroups[0].CompactPoints();
        ASSERT_EQ(points.size(), c.points);
        EXPECT_EQ(graph.DataGroups[0].Name, "S");
        if (!points.empty()) {
            EXPECT_EQ(points.front().X, c.firstX);
            EXPECT_EQ(points.back().X, c.lastX);
        }
    }
}

TEST_F(SpectrumGraphFixture, LegendAndTitleFollowTheNumberOfCurves)
{
    Open(Percent());
    for (int n : {1, 2, 4, 5}) {
        std::vector<SpecimenPtr> specimens;
        for (int i = 0; i < n; ++i)
            specimens.push_back(Flat(SpectrumType::Reflective, 0.1 * (i + 1), "Patch " + std::to_string(i + 1)));
        Draw(AllSelected(specimens), Percent());
        EXPECT_EQ(graph.ShowLegend, n >= 2 && n <= 4) << n;
        EXPECT_EQ(graph.TitleText, n == 1 ? QStringLiteral("Patch 1") : QString()) << n;
        ASSERT_EQ(graph.DataGroups.size(), static_cast<std::size_t>(n));
        EXPECT_EQ(graph.DataGroups.back().Name, "Patch " + std::to_string(n)); // list order
    }
}

TEST_F(SpectrumGraphFixture, EveryCurveOfALargeSelectionIsNamedInListOrder)
{
    // Long and short names, in a selection large enough to be built on several threads.
    Open(Percent());
    std::vector<SpecimenPtr> specimens;
    for (int i = 0; i < 5000; ++i)
        specimens.push_back(Flat(SpectrumType::Reflective, 0.5, (i % 3 == 0 ? "A specimen with a long name " : "P") + std::to_string(i)));
    Draw(AllSelected(specimens), Percent());
    ASSERT_EQ(graph.DataGroups.size(), specimens.size());
    for (std::size_t i = 0; i < specimens.size(); ++i)
        ASSERT_EQ(graph.DataGroups[i].Name, specimens[i]->Id1) << i;
    EXPECT_EQ(graph.DataGroups[4998].CompactSize(), 41u); // the samples, 380-780 nm every 10 nm
}

TEST_F(SpectrumGraphFixture, RedrawKeepsTheZoomStep)
{
    Open(Percent());
    EXPECT_EQ(graph.MagnificationIndex, kSpectrumGraphDefaultMagnification);
    graph.MagnificationIndex = 7;
    Draw(AllSelected({Flat(SpectrumType::Reflective, 0.5)}), Percent());
    EXPECT_EQ(graph.MagnificationIndex, 7);
    EXPECT_EQ(graph.Magnifications.size(), 14u);
}

TEST_F(SpectrumGraphFixture, CurveTakesItsColourWidthAndBackground)
{
    Open(Percent());
    settings.SpectrumLineWidth = 3;
    settings.SpectrumBackgroundColor = Colour32::fromRgb(250, 250, 200);
    auto own = Flat(SpectrumType::Reflective, 0.5, "own");
    own->SpecColor = Colour32::fromRgb(10, 120, 30);
    own->SpotColor = Colour32::fromRgb(200, 0, 0);
    own->DrawWithSpecColor = true;
    auto spot = Flat(SpectrumType::Reflective, 0.5, "spot");
    spot->SpecColor = Colour32::fromRgb(10, 120, 30);
    spot->SpotColor = Colour32::fromRgb(0, 0, 200);
    Draw(AllSelected({own, spot}), Percent());

    ASSERT_EQ(graph.DataGroups.size(), 2u);
    const G2DGroup& a = graph.DataGroups[0];
    EXPECT_EQ(a.LineColor, own->SpecColor);
    EXPECT_EQ(a.FillColor, own->SpecColor);
    EXPECT_EQ(graph.DataGroups[1].LineColor, spot->SpotColor);
    EXPECT_EQ(graph.DataGroups[1].FillColor, spot->SpotColor);
    EXPECT_EQ(a.LineWidth, 3.0);
    EXPECT_EQ(a.Size, 3.0);
    EXPECT_TRUE(a.Connect);
    EXPECT_TRUE(a.DrawWithGroupAttributes);
    EXPECT_EQ(a.LegendMarkerSize, 10.0);
    EXPECT_EQ(a.OutlineOpacity, 0.0);
    EXPECT_EQ(graph.ScaleLineRectFillColor, settings.SpectrumBackgroundColor);
    EXPECT_FALSE(graph.ShowBackgroundImage);

    QImage spectrum(40, 2, QImage::Format_RGB32);
    spectrum.fill(Qt::magenta);
    settings.DrawWithSpectralBackground = true;
    UpdateSpectrumGraph(graph, SpectrumGraphInput{AllSelected({own}), settings, Percent(), spectrum});
    EXPECT_TRUE(graph.ShowBackgroundImage);
    EXPECT_EQ(graph.BackgroundImage, spectrum);
}

TEST_F(SpectrumGraphFixture, RenderedCurvePassesThroughItsValue)
{
    Open(Percent());
    settings.DrawWithOriginalData = false;
    settings.SpectrumLineWidth = 2;
    auto s = Flat(SpectrumType::Reflective, 0.0);
    // A ramp from 0.2 at 380 nm to 0.6 at 780 nm: 0.37 at 550 nm.
    for (int i = 0; i < 401; ++i)
        s->Edit1nm()[static_cast<std::size_t>(i)] = 0.2 + 0.001 * i;
    s->MaxVal1nm = 0.6;
    s->SpotColor = Colour32::fromRgb(220, 20, 60);
    Draw(AllSelected({s}), Percent());
    ASSERT_TRUE(graph.RenderOffscreen());

    const QRgb red = qRgb(220, 20, 60);
    EXPECT_EQ(PixelAt(550, 37.0), red);
    EXPECT_EQ(PixelAt(400, 22.0), red);
    // Well away from the curve the plotting area shows its background.
    EXPECT_NE(PixelAt(550, 80.0), red);
    EXPECT_NE(PixelAt(550, 10.0), red);

    // The same curve on a logarithmic axis passes through log10(37).
    settings.YAxisScaling = 1;
    SetSpectrumGraphVAxis(graph, 1, Percent());
    Draw(AllSelected({s}), Percent());
    ASSERT_TRUE(graph.RenderOffscreen());
    EXPECT_EQ(PixelAt(550, std::log10(37.0)), red);
    EXPECT_NE(PixelAt(550, std::log10(70.0)), red);
}

// A measurement that ends inside the visible range is drawn over what was measured: a 380-730 nm
// reflectance on the 1-nm grid ends at 730 nm at its own level, with no fall to zero beyond.
TEST_F(SpectrumGraphFixture, OneNanometreCurveEndsWhereTheMeasurementEnds)
{
    Open(Percent());
    settings.DrawWithOriginalData = false;
    auto s = std::make_shared<Specimen>();
    s->Id1 = "short";
    s->Type = SpectrumType::Reflective;
    s->DataStart = 380;
    s->DataEnd = 730;
    s->DataInc = 10;
    s->ResizeSampledData(36);
    for (double& v : s->DataOriginal)
        v = 0.5;
    ASSERT_TRUE(s->Init1nmData());
    s->SpotColor = Colour32::fromRgb(220, 20, 60);
    Draw(AllSelected({s}), Percent());
    ASSERT_EQ(graph.DataGroups.size(), 1u);
    const auto points = graph.DataGroups[0].CompactPoints();
    ASSERT_EQ(points.size(), 351u);
    EXPECT_EQ(points.front().X, 380.0f);
    EXPECT_EQ(points.back().X, 730.0f);
    for (const G2DXY& p : points)
        ASSERT_NEAR(p.Y, 50.0, 1e-4) << p.X;

    ASSERT_TRUE(graph.RenderOffscreen());
    const QRgb red = qRgb(220, 20, 60);
    EXPECT_EQ(PixelAt(700, 50.0), red);
    for (double value : {0.0, 10.0, 25.0})
        EXPECT_NE(PixelAt(760, value), red) << "no line down to zero beyond 730 nm";
    EXPECT_NE(PixelAt(760, 50.0), red);
}

// A step the 1-nm grid cannot take (20 nm) leaves the specimen without 1-nm data; it is still drawn,
// from its own samples, and scaled by their maximum.
TEST_F(SpectrumGraphFixture, SpecimenWithoutOneNanometreDataIsDrawnFromItsSamples)
{
    settings.DrawWithOriginalData = false;
    settings.ScaleEmissiveLight = 0;
    Open(Percent());
    auto s = std::make_shared<Specimen>();
    s->Id1 = "coarse";
    s->Type = SpectrumType::EmissiveLight;
    s->DataStart = 380;
    s->DataEnd = 780;
    s->DataInc = 20;
    s->ResizeSampledData(21);
    for (std::size_t j = 0; j < 21; ++j)
        s->DataOriginal[j] = 2.0 + static_cast<double>(j % 3);
    s->MaxVal = 4.0;
    ASSERT_FALSE(s->Init1nmData());
    Draw(AllSelected({s}), Percent());
    ASSERT_EQ(graph.DataGroups.size(), 1u);
    const auto points = graph.DataGroups[0].CompactPoints();
    ASSERT_EQ(points.size(), 21u);
    EXPECT_EQ(points[1].X, 400.0f);
    EXPECT_DOUBLE_EQ(graph.ScaleMaxV, 4.0); // the axis ends at the samples' maximum
    EXPECT_FLOAT_EQ(points[2].Y, 4.0f);
    EXPECT_FLOAT_EQ(points[0].Y, 2.0f);
}

// The labels take the program's decimal separator with the axis settings of every redraw.
TEST_F(SpectrumGraphFixture, LabelsTakeTheProgramsDecimalSeparator)
{
    app.DecimalChar = ',';
    Open(SpectrumAxisSettingsFrom(app));
    EXPECT_EQ(graph.DecimalChar, ',');
    settings.ScaleEmissiveLight = 2;
    Draw(AllSelected({Flat(SpectrumType::EmissiveLight, 2.0)}), SpectrumAxisSettingsFrom(app));
    EXPECT_EQ(graph.TickLabelV(0.5), "0,5");
    SpectrumAxisSettings point = SpectrumAxisSettingsFrom(app);
    point.decimalChar = '.';
    Draw(AllSelected({Flat(SpectrumType::EmissiveLight, 2.0)}), point);
    EXPECT_EQ(graph.TickLabelV(0.5), "0.5");
}

// A dozen surface colours as a spectrophotometer reports them, drawn in their own colours: the picture
// is saved for a look by eye, and each curve is checked at 550 nm.
TEST_F(SpectrumGraphFixture, DozenSurfaceColoursRenderInTheirOwnColours)
{
    BuildReferenceTables();
    auto sigmoid = [](double nm, double centre, double width) { return 1.0 / (1.0 + std::exp(-(nm - centre) / width)); };
    auto bell = [](double nm, double centre, double width) {
        return std::exp(-0.5 * (nm - centre) * (nm - centre) / (width * width));
    };
    struct Colour {
        const char* name;
        std::function<double(double)> reflectance;
    };
    const std::vector<Colour> colours = {
        {"Red", [&](double nm) { return 0.05 + 0.80 * sigmoid(nm, 600, 12); }},
        {"Orange", [&](double nm) { return 0.05 + 0.82 * sigmoid(nm, 570, 12); }},
        {"Yellow", [&](double nm) { return 0.06 + 0.80 * sigmoid(nm, 505, 12); }},
        {"Green", [&](double nm) { return 0.05 + 0.45 * bell(nm, 530, 35); }},
        {"Cyan", [&](double nm) { return 0.06 + 0.60 * bell(nm, 490, 45); }},
        {"Blue", [&](double nm) { return 0.05 + 0.45 * bell(nm, 450, 30) + 0.10 * sigmoid(nm, 700, 15); }},
        {"Violet", [&](double nm) { return 0.06 + 0.35 * bell(nm, 420, 30) + 0.45 * sigmoid(nm, 640, 18); }},
        {"Pink", [&](double nm) { return 0.45 + 0.45 * sigmoid(nm, 590, 15) - 0.1 * bell(nm, 540, 30); }},
        {"Brown", [&](double nm) { return 0.04 + 0.25 * sigmoid(nm, 590, 25); }},
        {"White", [&](double nm) { return 0.86 + 0.04 * sigmoid(nm, 450, 20); }},
        {"Grey", [&](double) { return 0.20; }},
        {"Black", [&](double) { return 0.03; }},
    };
    const CollectionViewing viewing = CollectionViewing::Defaults();
    std::vector<SpecimenPtr> specimens;
    for (const Colour& c : colours) {
        auto s = std::make_shared<Specimen>();
        s->Id1 = c.name;
        s->Type = SpectrumType::Reflective;
        s->DataStart = 380;
        s->DataEnd = 730;
        s->DataInc = 10;
        ASSERT_TRUE(s->ResizeSampledData(36));
        for (std::size_t j = 0; j < 36; ++j)
            s->DataOriginal[j] = c.reflectance(380.0 + 10.0 * static_cast<double>(j));
        ASSERT_TRUE(ComputeAsRead(*s, viewing)) << c.name;
        s->DrawWithSpecColor = true;
        specimens.push_back(s);
    }

    graph.SetCanvasSize(1000, 480);
    app.CollSpecShowGridH = true;
    app.CollSpecShowGridV = true;
    Open(Percent());
    settings.DrawWithOriginalData = true;
    settings.SpectrumLineWidth = 2;
    Draw(AllSelected(specimens), Percent());
    EXPECT_EQ(graph.ScaleMinH, 380.0);
    EXPECT_EQ(graph.ScaleMaxH, 730.0);
    ASSERT_TRUE(graph.RenderOffscreen());
    const test::InspectionPictures pictures;
    EXPECT_TRUE(graph.OffscreenPicture.save(pictures.path(QStringLiteral("kv_collection_spectra.png"))));

    // 550 nm is a sample of every curve, so the curve crosses its own value there; where curves cross,
    // the later one is on top.
    for (std::size_t i = 0; i < specimens.size(); ++i) {
        const Specimen& s = *specimens[i];
        const double y = 100.0 * s.DataOriginal[17];
        bool coveredLater = false;
        for (std::size_t k = i + 1; k < specimens.size(); ++k)
            coveredLater = coveredLater || std::abs(100.0 * specimens[k]->DataOriginal[17] - y) < 3.0;
        if (coveredLater)
            continue;
        const QColor c = ToQColor(s.SpecColor);
        EXPECT_EQ(PixelAt(550, y), c.rgb()) << s.Id1;
    }
}

// Values whose percentage no float holds (a fraction above about 3.4E+36, up to the largest value the
// program takes) stand at the plot's edge like values above the scale, never left out with their neighbours
// joined over them: a spike read from a CGATS.17 file, a spectrum that stays that high from 560 nm, and the
// calculator's result of scaling by 3.4028236e38. Each picture is saved for a look by eye.
TEST_F(SpectrumGraphFixture, ValuesBeyondAFloatStandAtThePlotsEdge)
{
    BuildReferenceTables();
    const CollectionViewing viewing = CollectionViewing::Defaults();
    const auto shape = [](double nm) { return 0.3 + 0.1 * std::sin((nm - 380.0) / 30.0); };

    // 380-780 nm by 10 nm, 3.4028235E+38 at 550 nm.
    std::string names = "SAMPLE_ID", record = "\"spike\"";
    for (int nm = 380; nm <= 780; nm += 10) {
        names += "\tSPECTRAL_NM\tSPECTRAL_DEC";
        char value[32];
        std::snprintf(value, sizeof value, "%.4f", shape(nm));
        record.append("\t").append(std::to_string(nm)).append("\t").append(nm == 550 ? "3.4028235E+38" : value);
    }
    const std::string cgats = "CGATS.17\r\nNUMBER_OF_FIELDS\t83\r\nBEGIN_DATA_FORMAT\r\n" + names +
                              "\r\nEND_DATA_FORMAT\r\nNUMBER_OF_SETS\t1\r\nBEGIN_DATA\r\n" + record + "\r\nEND_DATA\r\n";
    const TextImportResult read = ReadCGATSText(cgats, CgatsFlavour::CGATS17, {});
    ASSERT_TRUE(read.document) << read.message;
    ASSERT_EQ(read.document->count(), 1u);
    const SpecimenPtr spike = read.document->specimen(0);
    ASSERT_EQ(spike->DataOriginal[17], 3.4028235E+38);

    // 380-780 nm by 4 nm, 3.2E+38 from 560 nm on.
    auto high = std::make_shared<Specimen>();
    high->Id1 = "high from 560";
    high->Type = SpectrumType::Reflective;
    high->DataStart = 380;
    high->DataEnd = 780;
    high->DataInc = 4;
    ASSERT_TRUE(high->ResizeSampledData(101));
    for (std::size_t j = 0; j < 101; ++j) {
        const double nm = 380.0 + 4.0 * static_cast<double>(j);
        high->DataOriginal[j] = nm >= 560.0 ? 3.2E+38 : shape(nm);
    }
    ASSERT_TRUE(ComputeAsRead(*high, viewing));

    // The calculator's Scale by 3.4028236e38 of an ordinary reflectance: every value within range.
    auto source = test::Sampled10nm("tile", SpectrumType::Reflective, shape);
    ASSERT_TRUE(ComputeAsRead(*source, viewing));
    CalculationRequest request;
    request.lists[0] = {source};
    request.operation = ListOperation::ScaleBy;
    request.valueText = "3.4028236e38";
    const CalculationResult scaled = RunCalculation(request);
    ASSERT_TRUE(scaled.ok()) << scaled.refusal;
    ASSERT_EQ(scaled.specimens.size(), 1u);
    const SpecimenPtr huge = scaled.specimens[0];
    ASSERT_TRUE(ComputeAsRead(*huge, viewing));
    ASSERT_GT(*std::min_element(huge->DataOriginal.begin(), huge->DataOriginal.end()), 3.4e36);

    graph.SetCanvasSize(1000, 480);
    Open(Percent());
    settings.SpectrumLineWidth = 2;
    const QRgb red = qRgb(220, 20, 60);
    const test::InspectionPictures pictures;
    // Draws one specimen as sampled and tells how it lies against the plot's top edge.
    const auto drawn = [&](const SpecimenPtr& s, const char* picture) {
        s->SpotColor = Colour32::fromRgb(220, 20, 60);
        s->DrawWithSpecColor = false;
        Draw(AllSelected({s}), Percent());
        EXPECT_TRUE(graph.RenderOffscreen());
        EXPECT_TRUE(graph.OffscreenPicture.save(pictures.path(QString::fromLatin1(picture))));
    };
    const auto top = [&] { return graph.WindowMaxV[1]; };
    // Curve pixels in the device column of a wavelength between two values, counted from above.
    const auto curveRows = [&](double nm, double from, double to) {
        double px = 0, upper = 0, lower = 0;
        graph.TransformCoordinates(1, nm, to, px, upper);
        graph.TransformCoordinates(1, nm, from, px, lower);
        int n = 0;
        for (int y = static_cast<int>(std::lround(upper)); y <= static_cast<int>(std::lround(lower)); ++y)
            n += graph.OffscreenPicture.pixel(static_cast<int>(std::lround(px)), y) == red ? 1 : 0;
        return n;
    };

    drawn(spike, "kv_beyond_float_cgats_spike.png");
    EXPECT_EQ(graph.WindowMaxV[1], 400.0);
    // The curve climbs from 540 nm to the top edge at 550 nm and comes down to 560 nm; nothing flat at 38-40 %.
    EXPECT_EQ(PixelAt(550, top()), red) << "the spike reaches the plot's top edge";
    EXPECT_EQ(PixelAt(545, 0.5 * (100.0 * shape(540) + top())), red);
    EXPECT_EQ(PixelAt(555, 0.5 * (100.0 * shape(560) + top())), red);
    EXPECT_EQ(curveRows(550, 30.0, 50.0), 0) << "joined over at 38-40 %";

    drawn(high, "kv_beyond_float_4nm_from_560.png");
    for (int nm = 564; nm <= 776; nm += 4)
        EXPECT_EQ(PixelAt(nm, top()), red) << nm << " nm: the curve runs along the top edge";
    EXPECT_EQ(PixelAt(500, 100.0 * shape(500)), red);

    // As many such curves as are drawn straight into the picture, in stripes on several threads.
    std::vector<SpecimenPtr> many(600, high);
    Draw(AllSelected(many), Percent());
    ASSERT_TRUE(graph.RenderOffscreen());
    for (int nm = 564; nm <= 776; nm += 4)
        EXPECT_EQ(PixelAt(nm, top()), red) << nm << " nm, drawn straight into the picture";
    EXPECT_EQ(PixelAt(500, 100.0 * shape(500)), red);

    drawn(huge, "kv_beyond_float_scaled.png");
    for (int nm = 380; nm <= 780; nm += 20)
        EXPECT_EQ(PixelAt(nm, top()), red) << nm << " nm: the curve runs along the top edge";
    for (int nm = 390; nm <= 770; nm += 20)
        EXPECT_EQ(curveRows(nm, 0.0, top() - 10.0), 0) << nm << " nm: nothing below the top edge";
}

// ---- The graph page's controls ----------------------------------------------------------------------------

TEST(SpectrumGraphControls, LineWidthIsBoundedToOneToNine)
{
    struct Case {
        const char* text;
        char decimal;
        int width;
    };
    const Case cases[] = {
        {"5", '.', 5}, {"0", '.', 1}, {"-3", '.', 1}, {"", '.', 1}, {"wide", '.', 1}, {"12", '.', 9},
        {"2.7", '.', 2}, {"2,7", ',', 2}, {"99999999999999999999999", '.', 9}, {"-99999999999999999999999", '.', 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LineWidthFromText(c.text, c.decimal), c.width) << c.text;
}

TEST(SpectrumGraphControls, ArrowsStepTheWidthText)
{
    struct Case {
        const char* text;
        const char* up;
        const char* down;
    };
    const Case cases[] = {
        {"9", "9", "8"},   {"1", "2", "1"},   {"wide", "1", "1"}, {"-5", "-4", "1"}, {"0", "1", "1"},
        {"20", "9", "19"}, {"99999999999999999999999", "9", "9223372036854775806"},
        {"-99999999999999999999999", "-9223372036854775807", "1"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LineWidthArrowUp(c.text, '.'), c.up) << c.text;
        EXPECT_EQ(LineWidthArrowDown(c.text, '.'), c.down) << c.text;
    }
    // The field's text then sets the width: minus 4 draws 1 wide.
    EXPECT_EQ(LineWidthFromText(LineWidthArrowUp("-5", '.'), '.'), 1);
}

TEST(SpectrumGraphControls, EmissiveScalingRowTexts)
{
    EXPECT_EQ(EmissiveScalingFromText("Maximum of each", 2), 0);
    EXPECT_EQ(EmissiveScalingFromText("Maximum of all", 0), 1);
    EXPECT_EQ(EmissiveScalingFromText("560 nm", 0), 2);
    // The chromaticity popup shares the handler; none of its rows changes the setting.
    for (const char* row : {"xy", "a*b*", "u*v*", "u'v'", "ac,bc", ""})
        EXPECT_EQ(EmissiveScalingFromText(row, 1), 1) << row;
}

TEST(SpectrumGraphControls, LineColouringTouchesOnlyTheSelectedSpecimens)
{
    std::vector<SpecimenPtr> all;
    for (int i = 0; i < 5; ++i)
        all.push_back(Flat(SpectrumType::Reflective, 0.5));
    const std::vector<SpecimenPtr> selected = {all[0], all[2], all[4]};
    const Colour32 teal = Colour32::fromRgb(0, 128, 128);
    const Colour32 olive = Colour32::fromRgb(128, 128, 0);

    DrawWithSpecimenColour(selected);
    for (std::size_t i = 0; i < all.size(); ++i)
        EXPECT_EQ(all[i]->DrawWithSpecColor, i % 2 == 0) << i;

    // A new line colour while they are drawn in their own colour: stored, not yet shown.
    SetLineColour(selected, teal);
    EXPECT_EQ(all[2]->SpotColor, teal);
    EXPECT_TRUE(all[2]->DrawWithSpecColor);
    EXPECT_EQ(CurveColour(*all[2]), all[2]->SpecColor);
    EXPECT_EQ(all[1]->SpotColor, Colour32{});

    DrawWithLineColour(selected, olive);
    EXPECT_EQ(all[4]->SpotColor, olive);
    EXPECT_FALSE(all[4]->DrawWithSpecColor);
    EXPECT_EQ(CurveColour(*all[4]), olive);
    EXPECT_EQ(all[3]->SpotColor, Colour32{});
}

TEST_F(SpectrumGraphFixture, GridSwitchesTogetherAndRecoloursWithoutARebuild)
{
    Open(Percent());
    Draw(AllSelected({Flat(SpectrumType::Reflective, 0.5)}), Percent());
    ShowSpectrumGrid(graph, false);
    EXPECT_FALSE(graph.ShowGridH);
    EXPECT_FALSE(graph.ShowGridV);
    ShowSpectrumGrid(graph, true);
    EXPECT_TRUE(graph.ShowGridH);
    EXPECT_TRUE(graph.ShowGridV);

    const auto groups = graph.DataGroups;
    graph.NeedsRedrawing = false;
    SetSpectrumGridColour(graph, Colour32::fromRgb(255, 0, 255));
    EXPECT_EQ(graph.GridLineColor, Colour32::fromRgb(255, 0, 255));
    EXPECT_TRUE(graph.NeedsRedrawing);
    EXPECT_EQ(graph.DataGroups, groups);
    // The grid is drawn in the new colour: the grid line at 500 nm, between the curve and the top.
    ASSERT_TRUE(graph.RenderOffscreen());
    EXPECT_EQ(PixelAt(500, 75.0), qRgb(255, 0, 255));
}

TEST_F(SpectrumGraphFixture, GridOverALargeSelectionLooksAsDrawnAnew)
{
    const std::vector<SpecimenPtr> specimens = VariedSpecimens(2000);
    const auto rendered = [](Graph2D& g) { return Rendered(g); };
    app.CollSpecShowGridH = app.CollSpecShowGridV = false;
    Open(Percent());
    Draw(AllSelected(specimens), Percent());
    const QImage bare = rendered(graph);
    // Grid on, as its check box does: the curves are laid out again, unchanged, and drawn over the grid.
    ShowSpectrumGrid(graph, true);
    Draw(AllSelected(specimens), Percent());
    const QImage gridded = rendered(graph);
    EXPECT_FALSE(gridded == bare);

    app.CollSpecShowGridH = app.CollSpecShowGridV = true;
    EXPECT_TRUE(gridded == RenderedAnew(AllSelected(specimens)));
    // And off again: the first picture.
    ShowSpectrumGrid(graph, false);
    Draw(AllSelected(specimens), Percent());
    EXPECT_TRUE(rendered(graph) == bare);
}

// Blank curves made beforehand (as the window makes them for a large new selection on another thread)
// give the curves built without them; as many as there are curves or not.
TEST_F(SpectrumGraphFixture, CurvesBuiltInBlankMadeBeforehandAreThoseBuiltWithout)
{
    const std::vector<SpecimenPtr> specimens = VariedSpecimens(300);
    // A graph of its own for each: one row drawn first, as a click leaves the graph, then every row.
    const auto drawn = [&](std::optional<std::size_t> blank) {
        Graph2D g;
        g.SetCanvasSize(500, 240);
        SetUpSpectrumGraph(g, settings, Percent(), app, Colour32::fromRgb(240, 240, 240), QImage(), 1920);
        UpdateSpectrumGraph(g, SpectrumGraphInput{AllSelected({specimens[7]}), settings, Percent(), QImage()});
        const SpectrumGraphInput all{AllSelected(specimens), settings, Percent(), QImage()};
        if (blank)
            UpdateSpectrumGraph(g, all, std::vector<G2DGroup>(*blank));
        else
            UpdateSpectrumGraph(g, all);
        EXPECT_EQ(g.DataGroups.size(), specimens.size());
        EXPECT_EQ(g.DataGroups.back().Name, specimens.back()->Id1);
        return Rendered(g);
    };
    // The first drawing of a look leaves its markers to QPainter (the sprites are kept for later ones): a
    // drawing beforehand makes every drawing compared here a later one.
    drawn(std::nullopt);
    const QImage without = drawn(std::nullopt);
    for (const std::size_t blank : {std::size_t{300}, std::size_t{299}, std::size_t{301}}) {
        SCOPED_TRACE(blank);
        EXPECT_TRUE(drawn(blank) == without);
    }
}

// A large selection redrawn after each change the user can make looks as the same selection drawn by a
// graph of its own: nothing of the earlier drawing (curves kept, lines kept) shows through.
TEST_F(SpectrumGraphFixture, LargeSelectionRedrawnAfterAChangeLooksAsDrawnAnew)
{
    const auto specimens = [] {
        std::vector<SpecimenPtr> out;
        for (int i = 0; i < 2000; ++i) {
            auto s = test::Sampled10nm(std::to_string(i), SpectrumType::Reflective, [i](double nm) {
                return 0.1 + 0.4 * (1.0 + std::sin(nm / (20.0 + i % 17) + i));
            });
            s->SpotColor = Colour32::fromRgb(i * 37 % 256, i * 91 % 256, i * 53 % 256);
            out.push_back(s);
        }
        return out;
    };
    const auto rendered = [](Graph2D& g) {
        EXPECT_TRUE(g.RenderScreenPicture(QSize(500, 240), 1.0));
        return g.ScreenPicture.copy();
    };
    struct Change {
        const char* what;
        std::function<void(std::vector<SpecimenPtr>&, SpectrumGraphSettings&, Graph2D&)> apply;
    };
    const Change changes[] = {
        {"values of one specimen changed in place",
         [](std::vector<SpecimenPtr>& s, SpectrumGraphSettings&, Graph2D&) {
             for (double& v : s[1500]->DataOriginal) v = 0.9 - v;
         }},
        {"colour of one specimen",
         [](std::vector<SpecimenPtr>& s, SpectrumGraphSettings&, Graph2D&) { s[1999]->SpotColor = Colour32::fromRgb(255, 0, 0); }},
        {"one specimen replaced by another of the same shape",
         [](std::vector<SpecimenPtr>& s, SpectrumGraphSettings&, Graph2D&) {
             s[700] = test::Sampled10nm("new", SpectrumType::Reflective, [](double nm) { return nm / 800.0; });
         }},
        {"two rows swapped", [](std::vector<SpecimenPtr>& s, SpectrumGraphSettings&, Graph2D&) { std::swap(s[3], s[1998]); }},
        {"the last row left out", [](std::vector<SpecimenPtr>& s, SpectrumGraphSettings&, Graph2D&) { s.pop_back(); }},
        {"line width",
         [](std::vector<SpecimenPtr>&, SpectrumGraphSettings& g, Graph2D&) { g.SpectrumLineWidth = 3.0; }},
        {"logarithmic axis, as its popup sets it",
         [](std::vector<SpecimenPtr>&, SpectrumGraphSettings& g, Graph2D& graph) {
             g.YAxisScaling = 1;
             SetSpectrumGraphVAxis(graph, 1, Percent());
         }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        std::vector<SpecimenPtr> shown = specimens();
        settings = SpectrumGraphSettings{};
        settings.mags = SpectrumGraphMagnifications();
        Open(Percent());
        Draw(AllSelected(shown), Percent());
        const QImage before = rendered(graph);
        change.apply(shown, settings, graph);
        Draw(AllSelected(shown), Percent());
        const QImage after = rendered(graph);

        Graph2D fresh;
        fresh.SetCanvasSize(500, 240);
        SetUpSpectrumGraph(fresh, settings, Percent(), app, Colour32::fromRgb(240, 240, 240), QImage(), 1920);
        UpdateSpectrumGraph(fresh, SpectrumGraphInput{AllSelected(shown), settings, Percent(), QImage()});
        EXPECT_FALSE(after == before);
        EXPECT_TRUE(after == rendered(fresh));
    }
}

// Every specimen of a large selection in another colour (its own, under another light): the curves are
// recoloured where they stand and look as drawn anew; rows that are not those the curves were built from
// leave the graph as it was.
TEST_F(SpectrumGraphFixture, RecolouredCurvesLookAsDrawnAnewAndOnlyForTheirOwnRows)
{
    std::vector<SpecimenPtr> shown = VariedSpecimens(2500);
    for (int i = 0; i < 2500; ++i) {
        shown[i]->SpecColor = Colour32::fromRgb(i * 11 % 256, 255 - i % 256, i * 7 % 256);
        shown[i]->DrawWithSpecColor = i % 3 != 0;
    }
    // A sampled specimen a 1-nm curve cannot be made of has no points and keeps no run.
    shown[10]->DataInc = 0;
    const auto colours = [this] {
        std::vector<std::uint32_t> out;
        for (const G2DGroup& g : graph.DataGroups) {
            out.push_back(g.LineColor.value);
            out.push_back(g.FillColor.value);
        }
        return out;
    };
    Open(Percent());
    Draw(AllSelected(shown), Percent());
    const QImage before = Rendered(graph);
    for (const SpecimenPtr& s : shown)
        s->SpecColor = Colour32::fromRgb(s->SpecColor.red() / 2, 90, 255 - s->SpecColor.blue());

    struct Refusal {
        const char* what;
        std::function<void(std::vector<SpecimenPtr>&)> rows;
    };
    const Refusal refusals[] = {
        {"one row fewer", [](std::vector<SpecimenPtr>& r) { r.pop_back(); }},
        {"two rows swapped", [](std::vector<SpecimenPtr>& r) { std::swap(r[3], r[2400]); }},
        {"another specimen", [](std::vector<SpecimenPtr>& r) { r[5] = test::FlatSpecimen("other", 0.5); }},
        {"another specimen last", [](std::vector<SpecimenPtr>& r) { r.back() = test::FlatSpecimen("other", 0.5); }},
    };
    const std::vector<std::uint32_t> kept = colours();
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.what);
        std::vector<SpecimenPtr> rows = shown;
        refusal.rows(rows);
        EXPECT_FALSE(RecolourSpectrumGraph(graph, Pointers(rows)));
        EXPECT_EQ(colours(), kept);
    }
    Graph2D empty;
    EXPECT_FALSE(RecolourSpectrumGraph(empty, Pointers(shown))) << "no curves built from these rows";

    ASSERT_TRUE(RecolourSpectrumGraph(graph, Pointers(shown)));
    const QImage after = Rendered(graph);
    EXPECT_FALSE(after == before);
    EXPECT_TRUE(after == RenderedAnew(AllSelected(shown)));
}

// Specimens changed in place after their curves were drawn: the next drawing shows them as they stand,
// whether a curve is made from the visible-range samples or holds its 1-nm data whole.
TEST_F(SpectrumGraphFixture, CurvesChangedInPlaceAreDrawnAsTheyStand)
{
    const CollectionViewing viewing = CollectionViewing::Defaults();
    std::vector<SpecimenPtr> shown;
    for (int i = 0; i < 300; ++i) {
        auto s = test::Sampled10nm(std::to_string(i), SpectrumType::Reflective,
                                   [i](double nm) { return 0.3 + 0.2 * std::sin(nm / (25.0 + i % 13) + i); });
        ASSERT_TRUE(ComputeAsRead(*s, viewing));
        shown.push_back(s);
    }
    shown.back()->Edit1nm(); // held whole from here on
    settings.DrawWithOriginalData = false;
    Open(Percent());
    Draw(AllSelected(shown), Percent());
    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    const Change changes[] = {
        {"visible-range samples", [&] { std::fill_n(shown[298]->DataVOriginal.begin() + 5, 10, 0.95); }},
        {"1-nm data held whole", [&] { std::fill_n(shown[299]->Edit1nm().begin() + 200, 100, 0.02); }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        const QImage before = Rendered(graph);
        change.apply();
        const QImage after = Rendered(graph);
        EXPECT_FALSE(after == before);
        EXPECT_TRUE(after == RenderedAnew(AllSelected(shown)));
    }
}

// The 1-nm data of a curve are made from its specimen's samples as the graph draws, into a buffer each
// drawing thread reuses curve after curve: the picture must be the one of the same data held whole.
TEST_F(SpectrumGraphFixture, CurvesMadeFromSamplesLookAsTheSameDataHeldWhole)
{
    std::vector<SpecimenPtr> made, held;
    for (int i = 0; i < 1500; ++i) {
        auto s = test::Sampled10nm(std::to_string(i), SpectrumType::Reflective, [i](double nm) {
            return 0.1 + 0.4 * (1.0 + std::sin(nm / (15.0 + i % 23) + i));
        });
        s->SpotColor = Colour32::fromRgb(i * 37 % 256, i * 91 % 256, i * 53 % 256);
        ASSERT_TRUE(s->Init1nmData());
        auto twin = std::make_shared<Specimen>(*s);
        ASSERT_TRUE(SpragueTo1nmFrom10nm(s->DataOriginal, 380, 780, 10, 41, twin->Edit1nm()));
        made.push_back(s);
        held.push_back(twin);
    }
    settings.DrawWithOriginalData = false;
    const auto rendered = [this](const std::vector<SpecimenPtr>& shown) {
        Graph2D g;
        g.SetCanvasSize(500, 240);
        g.DrawingThreads = 4;
        SetUpSpectrumGraph(g, settings, Percent(), app, Colour32::fromRgb(240, 240, 240), QImage(), 1920);
        UpdateSpectrumGraph(g, SpectrumGraphInput{AllSelected(shown), settings, Percent(), QImage()});
        EXPECT_TRUE(g.RenderScreenPicture(QSize(500, 240), 1.0));
        return g.ScreenPicture.copy();
    };
    const QImage fromSamples = rendered(made);
    EXPECT_TRUE(fromSamples == rendered(held));
    EXPECT_FALSE(fromSamples == rendered({}));
    // One curve alone, drawn by the single-curve path.
    EXPECT_TRUE(rendered({made[7]}) == rendered({held[7]}));
}

TEST_F(SpectrumGraphFixture, EachCurveTakesTheScaleInForceWhenItsTurnCame)
{
    // A logarithmic axis asked for after a linear one: observers drawn before the first reflectance are
    // added while the scale is still linear; every curve after it holds logarithms.
    Open(Percent());
    settings.YAxisScaling = 1;
    std::vector<SpecimenPtr> specimens;
    for (int i = 0; i < 5; ++i)
        specimens.push_back(Flat(SpectrumType::Observer, 0.6));
    for (int i = 0; i < 3000; ++i)
        specimens.push_back(Flat(i % 2 ? SpectrumType::Observer : SpectrumType::Reflective, i % 2 ? 0.6 : 0.5));
    Draw(AllSelected(specimens), Percent());
    ASSERT_EQ(graph.DataGroups.size(), specimens.size());
    for (std::size_t i = 0; i < specimens.size(); ++i) {
        const double expected = i < 5 ? 60.0 : std::log10(i % 2 ? 50.0 : 60.0);
        ASSERT_FLOAT_EQ(graph.DataGroups[i].CompactPoints().front().Y, static_cast<float>(expected)) << i;
        ASSERT_FLOAT_EQ(graph.DataGroups[i].CompactPoints().back().Y, static_cast<float>(expected)) << i;
    }
}

TEST_F(SpectrumGraphFixture, OpeningSetsTheGraphUpForAnEmptyCollection)
{
    app.CollSpecShowGridH = true;
    app.CollSpecShowGridV = false;
    app.CollSpecDrawWithSpectralBackground = true;
    settings.YAxisScaling = 0;
    Open(Percent());
    EXPECT_EQ(graph.ScaleLimitMinH, 380.0);
    EXPECT_EQ(graph.ScaleLimitMaxH, 780.0);
    EXPECT_EQ(graph.ScaleMinH, 380.0);
    EXPECT_EQ(graph.ScaleMaxH, 780.0);
    EXPECT_EQ(graph.ScaleLimitMaxV, 400.0);
    EXPECT_EQ(graph.ScaleMaxV, 100.0);
    EXPECT_EQ(graph.ScaleLabelV, "Reflectance, %");
    EXPECT_EQ(graph.TickMarkLabelFormatH, "0");
    EXPECT_EQ(graph.TickMarkLabelFormatV, "-0");
    EXPECT_TRUE(graph.ShowGridH);
    EXPECT_FALSE(graph.ShowGridV);
    EXPECT_EQ(graph.GridLineColor, Colour32::fromRgb(240, 240, 240));
    EXPECT_TRUE(graph.ShowBackgroundImage);
    EXPECT_FALSE(graph.MagEnabledH);
    EXPECT_TRUE(graph.MagEnabledV);
    EXPECT_EQ(graph.MagnificationIndex, 4);
    EXPECT_EQ(graph.PickToleranceH, 5.0);
    EXPECT_FALSE(graph.OffscreenPicture.isNull());
}

} // namespace
} // namespace kv
