// Selecting all of a 100,000-specimen collection with the spectrum graph and the chromaticity diagram
// on screen, and extending a selection of 200 rows by Shift+PageDown; beside them the baseline of
// drawing the same curves once into a QImage with a bare QPainter. The window draws the 1-nm data (the
// program's default): 301 points a curve from 400 to 700 nm. Each run reports the growth of the peak
// resident memory over the measured step ("peak_rss_growth_MB"; memory the opening freed is reused)
// and what stays ("rss_retained_MB"), and what the heap holds more afterwards ("heap_growth_MB"), which
// counts the graphs' storage however the heap reuses memory.
#include "collection/WinCollection.h"
#include "files/CollectionFile.h"
#include "graph/G2DGroup.h"
#include "graph/widgets/Graph2DView.h"

#include <QApplication>
#include <QFile>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QPainter>
#include <QTableView>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <malloc.h>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kSpecimens = 100000;
constexpr int kSamples = 31;       // 400-700 nm every 10 nm
constexpr int kCurvePoints = 301;  // the same on the 1-nm grid

QApplication& Application()
{
    static int argc = 1;
    static char name[] = "bench_select_all";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

double Sample(int specimen, int k) { return 20.0 + 60.0 * (0.5 + 0.5 * std::sin(0.1 * k + specimen * 0.37)); }

// Kilobytes of a line of /proc/self/status ("VmRSS", "VmHWM").
double StatusKb(const std::string& key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(key + ":", 0) == 0)
            return std::stod(line.substr(key.size() + 1));
    return 0.0;
}

// Starts a new peak: the peak resident memory is brought down to the present one.
void ResetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

// Megabytes the heap has handed out and not taken back.
double HeapInUseMb() { return static_cast<double>(mallinfo2().uordblks) / (1024.0 * 1024.0); }

double PeakGrowthMb(double rssBeforeKb) { return (StatusKb("VmHWM") - rssBeforeKb) / 1024.0; }

// The collection window on a file of reflective specimens, opened and shown once per run.
kv::WinCollection& Window()
{
    // Kept to the end of the process, like the application: destroying a window after the benchmarks, during
    // the destruction of statics, would run Qt's clean-up after its own globals are gone.
    static kv::WinCollection* window = nullptr;
    if (window)
        return *window;
    static QTemporaryDir dir;
    kv::CollectionDocument doc;
    doc.specimens().reserve(kSpecimens);
    for (int i = 0; i < kSpecimens; ++i) {
        auto s = std::make_shared<kv::Specimen>();
        s->Id1 = "Patch " + std::to_string(i);
        s->Type = kv::SpectrumType::Reflective;
        s->DataStart = 400;
        s->DataEnd = 700;
        s->DataInc = 10;
        s->NumData = kSamples;
        for (int k = 0; k < kSamples; ++k)
            s->DataOriginal.push_back(Sample(i, k));
        doc.specimens().push_back(std::move(s));
    }
    const kv::CollectionEncoding encoded = kv::EncodeCollection(doc, kv::kCollectionVersion50);
    const QString path = dir.filePath("large.kelvandrite");
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(encoded.bytes.data(), static_cast<qint64>(encoded.bytes.size()));
    f.close();
    window = new kv::WinCollection();
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->openFile(path);
    window->show();
    QApplication::processEvents();
    return *window;
}

QTableView& List(kv::WinCollection& window) { return *window.findChild<QTableView*>("LstId"); }

// Paints both graphs now, as the screen would after the events.
void ShowGraphs(kv::WinCollection& window)
{
    QApplication::processEvents();
    window.spectrumGraph().CanGraph()->repaint();
    window.chromaticityGraph().CanGraph()->repaint();
}

void BM_SelectAllWithGraphs(benchmark::State& state)
{
    Application();
    kv::WinCollection& window = Window();
    QTableView& list = List(window);
    std::uint64_t renderings = 0;
    double growth = 0.0, retained = 0.0, heap = 0.0, points = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        list.clearSelection();
        ShowGraphs(window);
        const std::uint64_t before = window.spectrumGraph().graph().Renderings;
        const double rss = StatusKb("VmRSS");
        const double heapBefore = HeapInUseMb();
        ResetPeak();
        state.ResumeTiming();
        list.selectAll();
        ShowGraphs(window);
        // Paints without a change of data cost nothing: the picture is not rendered again.
        window.spectrumGraph().CanGraph()->repaint();
        state.PauseTiming();
        growth = PeakGrowthMb(rss);
        retained = (StatusKb("VmRSS") - rss) / 1024.0;
        heap = HeapInUseMb() - heapBefore;
        renderings = window.spectrumGraph().graph().Renderings - before;
        points = 0.0;
        for (const kv::G2DGroup& curve : window.spectrumGraph().graph().DataGroups)
            points += static_cast<double>(curve.Coordinates.size());
        if (window.spectrumGraph().graph().DataGroups.size() != static_cast<std::size_t>(kSpecimens))
            state.SkipWithError("the graph does not hold every selected curve");
        state.ResumeTiming();
    }
    state.counters["peak_rss_growth_MB"] = growth;
    state.counters["rss_retained_MB"] = retained;
    state.counters["heap_growth_MB"] = heap;
    state.counters["renderings"] = static_cast<double>(renderings);
    state.counters["curve_points"] = points;
}

void BM_ShiftPageDownOver200Rows(benchmark::State& state)
{
    Application();
    kv::WinCollection& window = Window();
    QTableView& list = List(window);
    list.setFocus();
    // 200 rows selected, the current row at the last of them.
    auto* model = list.model();
    list.clearSelection();
    list.setCurrentIndex(model->index(0, 0));
    list.selectionModel()->select(QItemSelection(model->index(0, 0), model->index(199, 0)),
                                  QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    list.selectionModel()->setCurrentIndex(model->index(199, 0), QItemSelectionModel::NoUpdate);
    ShowGraphs(window);
    for (auto _ : state) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_PageDown, Qt::ShiftModifier);
        QApplication::sendEvent(&list, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_PageDown, Qt::ShiftModifier);
        QApplication::sendEvent(&list, &release);
        ShowGraphs(window);
    }
    state.counters["selected_at_end"] = static_cast<double>(list.selectionModel()->selectedRows().size());
}

// The baseline: curves of as many points, once, into a picture of the graph's canvas size with a bare
// painter (antialiased two-pixel lines, as the graph draws a few curves).
void BM_BarePainterSameCurves(benchmark::State& state)
{
    Application();
    std::vector<QPointF> points(kCurvePoints);
    double growth = 0.0;
    for (auto _ : state) {
        const double rss = StatusKb("VmRSS");
        ResetPeak();
        QImage picture(480, 220, QImage::Format_RGB32);
        picture.fill(Qt::white);
        QPainter p(&picture);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(QPen(QColor(200, 0, 0), 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        for (int i = 0; i < kSpecimens; ++i) {
            for (int k = 0; k < kCurvePoints; ++k)
                points[static_cast<std::size_t>(k)] =
                    QPointF(20.0 + k * 440.0 / (kCurvePoints - 1), 210.0 - 2.0 * Sample(i, k / 10));
            p.drawPolyline(points.data(), kCurvePoints);
        }
        p.end();
        benchmark::DoNotOptimize(picture.constBits());
        growth = PeakGrowthMb(rss);
    }
    state.counters["peak_rss_growth_MB"] = growth;
}

} // namespace

BENCHMARK(BM_SelectAllWithGraphs)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ShiftPageDownOver200Rows)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_BarePainterSameCurves)->Unit(benchmark::kMillisecond)->Iterations(1);
