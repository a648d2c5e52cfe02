// Text a graph paints stays readable on a small canvas: never under the least screen size, never off the
// picture, never over other text, however little room the page's own spacings leave.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "GraphTexts.h"
#include "TestApplication.h"
#include "graph/G2DGroup.h"
#include "graph/Graph2D.h"

namespace kv {
namespace {

// A hue-bin-like graph whose page spacings were laid out for a printed page: long tick labels, long axis
// titles close to the frame, a legend of long names and small notes.
void SetUpCrowdedGraph(Graph2D& g, const QString& verticalTitle) {
    g.SetDataRectangle(1.4, 0.8, 5.4, 1.1);
    g.SetDataRectSpacing(0.04);
    g.SetScaleLabelSpacingH(0.2);  // closer than the tick labels reach
    g.SetScaleLabelSpacingV(0.3);
    g.SetScaleLabelFontSize(10);
    g.SetTickMarkLabelFontSize(6);
    g.SetScaleLimitsH(380, 780);
    g.SetScaleLimitsV(0, 0.003);
    g.SetScaleH("linear", 380, 780, 100, 10);
    g.SetScaleV("linear", 0, 0.003, 0.0015, 0.0003);
    g.TickMarkLabelFormatH = std::string(1, '0');  // a temporary: GCC 12 warns falsely on a short literal
    g.TickMarkLabelFormatV = std::string("0.0000");
    g.ScaleLabelH = QStringLiteral("Wavelength (nm)");
    g.ScaleLabelV = verticalTitle;
    g.ShowLegend = true;
    g.Initialize();
    for (const char* name : {"Daylight simulator, booth 1", "Warm white LED panel", "Cool fluorescent", "Tungsten"}) {
        G2DGroup curve;
        curve.Name = name;
        curve.Connect = true;
        curve.LineWidth = 1;
        curve.LegendMarkerSize = 6;
        for (int k = 0; k <= 10; ++k) curve.AddCoordinates(380 + 40 * k, 0.001);
        g.AddGroup(std::move(curve));
    }
    G2DGroup note;
    G2DPoint value;
    value.X = 580;
    value.Y = 0.002;
    value.TextString = "12%";
    value.Size = 5.0;  // a size only a printed page can show
    note.AddPoint(value);
    g.AddNote(note);
}

TEST(Graph2DTextLayout, SmallCanvasKeepsEveryTextReadableAndApart) {
    test::EnsureApplication();
    struct Case {
        QSize canvas;
        const char* title;
    };
    for (const Case& c : {Case{{324, 114}, "Local Chroma Shift (Rcs)"}, Case{{484, 224}, "Emission, W/(m^2 sr)"},
                          Case{{968, 448}, "Emission, W/(m^2 sr)"}}) {
        Graph2D g;
        g.SetCanvasSize(c.canvas.width(), c.canvas.height());
        SetUpCrowdedGraph(g, QString::fromLatin1(c.title));
        const QString where = QStringLiteral("%1 x %2").arg(c.canvas.width()).arg(c.canvas.height());
        std::vector<G2DTextBox> texts;
        Graph2D::RecordTexts(&texts);
        ASSERT_TRUE(g.RenderScreenPicture(c.canvas, 1.0));
        Graph2D::RecordTexts(nullptr);
        const QStringList faults = test::UnreadableTexts(texts, QSizeF(c.canvas), true, where);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
        // Every text was painted, the vertical title whole (on two lines where one would run off).
        const auto painted = [&](const QString& text) {
            return std::any_of(texts.begin(), texts.end(), [&](const G2DTextBox& t) { return t.text == text; });
        };
        EXPECT_TRUE(painted(QStringLiteral("12%"))) << where.toStdString();
        EXPECT_TRUE(painted(QStringLiteral("Wavelength (nm)"))) << where.toStdString();
        EXPECT_TRUE(painted(QStringLiteral("0.0030"))) << where.toStdString();
        QString title;
        for (const G2DTextBox& t : texts)
            if (QString::fromLatin1(c.title).contains(t.text) && t.text.size() > 3)
                title += (title.isEmpty() ? QString() : QStringLiteral(" ")) + t.text;
        EXPECT_EQ(title, QString::fromLatin1(c.title)) << where.toStdString();
    }
}

TEST(Graph2DTextLayout, SymbolTitlesStandUprightAndLargerThanTheTickLabels) {
    test::EnsureApplication();
    Graph2D g;
    g.SetCanvasSize(240, 240);
    g.SetDataRectangle(1.2, 0.95, 5.6, 5.7);
    g.SetScaleLabelSpacingH(0.6);
    g.SetScaleLabelSpacingV(0.65);
    g.SetScaleLabelFontSize(15);
    g.SetTickMarkLabelFontSize(14);
    g.SetScaleLimitsH(-128, 127);
    g.SetScaleLimitsV(-128, 127);
    g.SetScaleH("linear", -128, 127, 50, 25);
    g.SetScaleV("linear", -128, 127, 50, 25);
    g.TickMarkLabelFormatH = g.TickMarkLabelFormatV = std::string("-0", 2);
    g.ScaleLabelH = QStringLiteral("a*");
    g.ScaleLabelV = QStringLiteral("b*");
    g.Initialize();
    std::vector<G2DTextBox> texts;
    Graph2D::RecordTexts(&texts);
    ASSERT_TRUE(g.RenderScreenPicture(QSize(240, 240), 1.0));
    Graph2D::RecordTexts(nullptr);
    const QStringList faults = test::UnreadableTexts(texts, QSizeF(240, 240), true, QStringLiteral("a*b*"));
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    const auto find = [&](const char* text) -> const G2DTextBox* {
        const auto it =
            std::find_if(texts.begin(), texts.end(), [&](const G2DTextBox& t) { return t.text == QLatin1String(text); });
        return it == texts.end() ? nullptr : &*it;
    };
    const G2DTextBox *a = find("a*"), *b = find("b*"), *zero = find("0");
    ASSERT_TRUE(a && b && zero) << "a title or the tick label 0 was not painted";
    const QRectF box = b->corners.boundingRect();
    EXPECT_GT(box.width(), box.height() * 0.8) << "upright, not turned a quarter";
    EXPECT_GT(b->pixelSize, zero->pixelSize) << "larger than the tick labels";
    EXPECT_GT(a->pixelSize, zero->pixelSize);
}

TEST(Graph2DZoom, NoScrollBarComesAtTheFactorOne) {
    test::EnsureApplication();
    Graph2D g;
    g.SetCanvasSize(484, 224);
    g.SetScaleLimitsH(380, 780);
    g.SetScaleLimitsV(0, 4);  // room above the shown scale, as the spectrum graph keeps for bright lamps
    g.SetScaleH("linear", 380, 780, 100, 10);
    g.SetScaleV("linear", 0, 1, 0.5, 0.1);
    g.SetMagnifications({0.5, 1, 2}, 1);
    g.MagEnabledV = true;
    g.Initialize();
    g.HasFocus = true;
    // A key released on the focused graph (a click gives it the focus) recomputes the view at the same factor.
    g.KeyUp(u'a', false);
    ASSERT_TRUE(g.RenderOffscreen());
    EXPECT_FALSE(g.ScrV.Visible);
    EXPECT_FALSE(g.ScrH.Visible);
    g.KeyUp(u'+', true);
    ASSERT_TRUE(g.RenderOffscreen());
    EXPECT_TRUE(g.ScrV.Visible) << "zoomed in, the view can scroll";
}

}  // namespace
}  // namespace kv
