// The specimen report of reflective specimens, one page each, against its unavoidable core measured in the
// same run: rendering the same spectrum graph pictures and encoding them as JPEG, nothing else.
//
// The report of 1,000 specimens is the target (at most 1.3 times the baseline, under 15 s); the CI run
// makes a smaller one. KV_BENCH_REPORT_SPECIMENS sets the number (1000 for the full size).
#include "BenchPixels.h"
#include "BenchSpectra.h"
#include "collection/SpecimenReport.h"
#include "collection/SpectrumGraph.h"
#include "graph/Graph2D.h"
#include "colour/ReferenceTables.h"
#include "model/Recalculate.h"
#include "model/Specimen.h"
#include "pdf/gPDF.h"
#include "settings/AppSettings.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImageWriter>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

void EnsureGuiApp()
{
    static int argc = 1;
    static char name[] = "bench_report";
    static char* argv[] = {name, nullptr};
    if (QGuiApplication::instance()) return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(argc, argv);
}

int SpecimenCount()
{
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("KV_BENCH_REPORT_SPECIMENS", &ok);
    return ok && n > 0 ? n : 40;
}

std::vector<std::shared_ptr<const kv::Specimen>> Specimens(int n)
{
    kv::BuildReferenceTables();
    std::vector<std::shared_ptr<const kv::Specimen>> out;
    for (int i = 0; i < n; ++i) {
        auto s = kv::bench::MakeSpecimen(static_cast<std::size_t>(i), kv::bench::k380To780);
        s->Id2 = "Batch 7";
        s->Instrument = "Spectrophotometer";
        s->AcquireNote = "Measured on the white backing after a warm-up of thirty minutes, three readings averaged.";
        s->Note = "Gloss finish, second production run.";
        // Computed as a collection holds its specimens, so the pages carry real colorimetry.
        kv::ComputeAsAdded(*s, kv::CollectionViewing::Defaults());
        out.push_back(std::move(s));
    }
    return out;
}

// The window's spectrum graph, as a collection window sets it up.
struct SpectrumGraph {
    kv::Graph2D graph;
    kv::SpectrumGraphSettings settings;
    SpectrumGraph()
    {
        settings.mags = kv::SpectrumGraphMagnifications();
        kv::SetUpSpectrumGraph(graph, settings, kv::SpectrumAxisSettingsFrom(kv::AppInstance()), kv::AppInstance(),
                               kv::Colour32::fromRgb(200, 200, 200), QImage(), 1600);
        graph.SetCanvasSize(700, 300);
    }
};

QByteArray Jpeg(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(90);
    writer.write(image.convertToFormat(QImage::Format_RGB32));
    return bytes;
}

void BM_SpecimenReport(benchmark::State& state)
{
    EnsureGuiApp();
    const int n = SpecimenCount();
    const auto specimens = Specimens(n);
    SpectrumGraph window;
    kv::ReportSpectrumPictures pictures(window.graph, window.settings, kv::SpectrumAxisSettingsFrom(kv::AppInstance()),
                                        QImage());
    kv::SpecimenReportSettings settings;
    settings.version = QStringLiteral("6.2.13");
    settings.obsIllum = QStringLiteral("2\u00b0/D65");
    settings.groups = [](int type) { return kv::AppInstance().ShownResultGroups(type); };
    settings.spectrumPicture = [&](const std::shared_ptr<const kv::Specimen>& s) { return pictures(s); };

    {
        // One page of each first, so that fonts, the JPEG encoder and the graph's picture are ready for both.
        kv::gPDF warm;
        kv::DrawSpecimenReport(warm, {specimens.front()}, settings);
        benchmark::DoNotOptimize(warm.OutputBytes());
        benchmark::DoNotOptimize(Jpeg(pictures(specimens.front())));
    }
    {
        // The pictures must show their curves: a smooth bump and a near-white differ along both curves
        // inside the plot (the middle of the picture, away from the titles).
        const QImage bump = pictures(specimens.front());
        const QImage white = pictures(specimens[std::min<std::size_t>(4, specimens.size() - 1)]);
        const QRect middle = bump.rect().adjusted(bump.width() / 5, bump.height() / 5, -bump.width() / 5,
                                                  -bump.height() / 5);
        kv::bench::RequireDrawn(state, kv::bench::Coverage(kv::bench::ChangedPixels(bump, white, middle), middle),
                                specimens.size() > 4 ? 0.005 : 0.0, "spectrum_picture");
    }
    double reportSeconds = 0, baselineSeconds = 0;
    std::size_t bytes = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        std::size_t jpegBytes = 0;
        for (const auto& s : specimens) jpegBytes += static_cast<std::size_t>(Jpeg(pictures(s)).size());
        baselineSeconds += static_cast<double>(timer.nsecsElapsed()) * 1e-9;
        benchmark::DoNotOptimize(jpegBytes);

        timer.restart();
        kv::gPDF pdf;
        kv::DrawSpecimenReport(pdf, specimens, settings);
        const std::string file = pdf.OutputBytes();
        reportSeconds += static_cast<double>(timer.nsecsElapsed()) * 1e-9;
        bytes = file.size();
        benchmark::DoNotOptimize(file.data());
        if (pdf.PageCount() != n) state.SkipWithError("the report has the wrong number of pages");
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["specimens"] = n;
    state.counters["pages_per_s"] = n * iterations / reportSeconds;
    state.counters["report_s"] = reportSeconds / iterations;
    state.counters["graph_jpeg_s"] = baselineSeconds / iterations;
    state.counters["ratio"] = reportSeconds / baselineSeconds;
    state.counters["file_MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_SpecimenReport)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
