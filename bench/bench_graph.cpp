// Rendering a spectral graph: 1,000 spectra of 401 points each (380 to 780 nm by 1 nm) into a
// 1000 x 700 picture, against the same polylines drawn straight onto a QImage with a bare QPainter.
#include "BenchPixels.h"
#include "BenchSpectra.h"
#include "graph/G2DGroup.h"
#include "graph/Graph2D.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

constexpr int kSpectra = 1000;
constexpr int kPoints = 401;

void EnsureGuiApp() {
    static int argc = 1;
    static char name[] = "bench_graph";
    static char* argv[] = {name, nullptr};
    if (QGuiApplication::instance()) return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(argc, argv);
}

// Reflectance in percent of the shared benchmark spectra, at 1 nm.
double Reflectance(int spectrum, int i) { return 100.0 * kv::bench::Factor(static_cast<std::size_t>(spectrum), 380.0 + i); }

void SetUpGraph(kv::Graph2D& g) {
    g.SetCanvasSize(1000, 700);
    g.SetDataRectangle(0.75, 0.7, 5.9, 3.8);
    g.SetDataRectSpacing(0.04);
    g.SetTitleSpacing(0.09);
    g.SetTitleFontSize(17);
    g.TitleText = QStringLiteral("Reflectance");
    g.ScaleLabelH = QStringLiteral("Wavelength (nm)");
    g.ScaleLabelV = QStringLiteral("Reflectance (%)");
    g.SetScaleLabelSpacingH(0.6);
    g.SetScaleLabelSpacingV(0.65);
    g.SetScaleLimitsH(380, 780);
    g.SetScaleLimitsV(0, 100);
    g.SetScaleH("linear", 380, 780, 100, 10);
    g.SetScaleV("linear", 0, 100, 10, 5);
    g.ShowGridH = g.ShowGridV = true;
    // 1000 / 7 pixels per inch over the 7-inch page gives the 1000 x 700 picture.
    g.SetPageResolution(1000.0 / 7.0 + 1e-9);
    g.Initialize();
    for (int s = 0; s < kSpectra; ++s) {
        kv::G2DGroup group;
        group.Connect = true;
        group.DrawWithGroupAttributes = true;
        // Spectra are drawn as lines only: markers without outline or fill.
        group.Size = 0.0;
        group.OutlineOpacity = 0.0;
        group.FillOpacity = 0.0;
        group.LineColor = kv::Colour32::fromRgb(s % 256, 80, 255 - s % 256);
        group.LineWidth = 0.5;
        group.Group.resize(kPoints);
        for (int i = 0; i < kPoints; ++i) {
            group.Group[static_cast<std::size_t>(i)].X = 380.0 + i;
            group.Group[static_cast<std::size_t>(i)].Y = Reflectance(s, i);
            group.Group[static_cast<std::size_t>(i)].Size = 0.0;
        }
        g.AddGroup(group);
    }
}

void BM_RenderSpectralGraph(benchmark::State& state) {
    EnsureGuiApp();
    kv::Graph2D g;
    SetUpGraph(g);
    if (g.OffscreenPicture.size() != QSize(1000, 700)) {
        state.SkipWithError("the graph's picture is not 1000 x 700");
        return;
    }
    for (auto _ : state) {
        g.NeedsRedrawing = true;
        benchmark::DoNotOptimize(g.RenderOffscreen());
        benchmark::DoNotOptimize(g.OffscreenPicture.constBits());
    }
    state.SetItemsProcessed(state.iterations() * kSpectra * kPoints);
    // The curves must show: against the same graph without them, most of the plot area has changed.
    const QImage drawn = g.OffscreenPicture.copy();
    const QRect area = g.DataRectPixels().toAlignedRect();
    g.DeleteAllGroups();
    g.NeedsRedrawing = true;
    g.RenderOffscreen();
    kv::bench::RequireDrawn(state, kv::bench::Coverage(kv::bench::ChangedPixels(g.OffscreenPicture, drawn, area), area),
                            0.2, "spectrum_graph");
}
BENCHMARK(BM_RenderSpectralGraph)->Unit(benchmark::kMillisecond);

// Baseline: the same 1,000 polylines, already in pixels, drawn onto a cleared 1000 x 700 QImage.
void BM_BaselineBarePolylines(benchmark::State& state) {
    EnsureGuiApp();
    QImage image(1000, 700, QImage::Format_RGB32);
    std::vector<std::vector<QPointF>> lines(kSpectra, std::vector<QPointF>(kPoints));
    for (int s = 0; s < kSpectra; ++s)
        for (int i = 0; i < kPoints; ++i)
            lines[static_cast<std::size_t>(s)][static_cast<std::size_t>(i)] =
                QPointF(100.0 + i * 2.0, 600.0 - Reflectance(s, i) * 5.0);
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing, true);
        for (int s = 0; s < kSpectra; ++s) {
            p.setPen(QPen(QColor(s % 256, 80, 255 - s % 256), 0.7));
            p.drawPolyline(lines[static_cast<std::size_t>(s)].data(), kPoints);
        }
        p.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetItemsProcessed(state.iterations() * kSpectra * kPoints);
}
BENCHMARK(BM_BaselineBarePolylines)->Unit(benchmark::kMillisecond);

}  // namespace
