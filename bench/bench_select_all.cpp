// Select All in the collection window as the user meets it: the window shown at its default size (1020 x 779)
// with both graphs (the spectrum graph and the a*b* diagram), 10,000 and 100,000 reflective specimens of
// varied shapes on the 380-780 nm grid at 10 nm (KV_BENCH_SPECIMENS sets the larger count, the smaller is a
// tenth of it), opened from a file, with the growth between the sizes; KV_BENCH_REPEATS repeats each size.
// Goal: 100,000 within 0.25 s, 1,000,000 within 1.5 s. As the user gives it: a click on a row of the list,
// then Ctrl+A, both through the window system, timed until the window has handled every event that follows
// and painted (the same file and steps tools/time-window.sh times in the program itself, to its last
// processor time). The run reports apart the key's own handling (the selection and its signals) and the
// events after it, each graph's paint, how many renderings each graph made, the processor seconds of every
// thread ("processor_s"), and the first Select All after the file opened ("first_s"), which costs more than
// the later ones. It then checks that
// the curves and points were drawn: the pixels of each plot area that changed against the picture with
// nothing selected, the points that fall inside the a*b* diagram, and each graph's picture against the
// curves and markers its data give (every one on top must show, BenchPixels.h); a run that drew less than
// its data must cover fails. Beside it, as the floor, the two graphs render the same selection without the window
// (their offscreen pass alone), and Shift+PageDown extends a selection of 200 rows.
// Each run reports the growth of the peak resident memory over the measured step ("peak_rss_growth_MB";
// memory the opening freed is reused) and what stays ("rss_retained_MB"), and what the heap holds more
// afterwards ("heap_growth_MB"), which counts the graphs' storage however the heap reuses memory.
#include "BenchGoal.h"
#include "BenchPixels.h"
#include "BenchProgram.h"
#include "BenchSpectra.h"
#include "BenchWindows.h"
#include "collection/WinCollection.h"
#include "files/CollectionFile.h"
#include "graph/G2DGroup.h"
#include "graph/widgets/Graph2DView.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QTableView>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <malloc.h>
#include <map>
#include <utility>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

std::size_t Specimens() { return kv::bench::SpecimenCount("KV_BENCH_SPECIMENS", 100000); }
std::int64_t Larger() { return static_cast<std::int64_t>(Specimens()); }
std::int64_t Smaller() { return std::max<std::int64_t>(1, Larger() / 10); }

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

// Megabytes the heap has handed out and not taken back: from its arenas and, for large blocks, straight from
// the system (which blocks go which way follows the heap's history, not the program's needs).
double HeapInUseMb()
{
    const struct mallinfo2 m = mallinfo2();
    return static_cast<double>(m.uordblks + m.hblkhd) / (1024.0 * 1024.0);
}

double PeakGrowthMb(double rssBeforeKb) { return (StatusKb("VmHWM") - rssBeforeKb) / 1024.0; }

// The collection window on the file of n reflective specimens, opened and shown once per run.
kv::WinCollection& Window(std::size_t n)
{
    static std::map<std::size_t, kv::WinCollection*> windows;
    kv::WinCollection*& window = windows[n];
    if (!window) {
        window = &kv::bench::OpenedCollection(n);
        // Line colours are not kept in the file: each curve gets its own here, as the user sets them, so
        // that the picture shows which curves were drawn.
        kv::bench::ColourEachSpecimen(window->document()->specimens());
        kv::bench::ProcessEventsUntilIdle();
    }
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

double Seconds(Clock::time_point from, Clock::time_point to) { return std::chrono::duration<double>(to - from).count(); }

// Selected a*b* points that lie inside the diagram's data window.
std::size_t PointsInside(const kv::Graph2D& g)
{
    std::size_t inside = 0;
    for (const kv::G2DGroup& set : g.DataGroups) {
        for (const kv::G2DXY& p : set.Coordinates)
            inside += kv::Graph2D::ClipPoint2D(p.X, p.Y, g.WindowMinH[1], g.WindowMaxH[1], g.WindowMinV[1],
                                               g.WindowMaxV[1]) ? 1 : 0;
        for (const kv::G2DPoint& p : set.Group)
            inside += p.Visible && kv::Graph2D::ClipPoint2D(p.X, p.Y, g.WindowMinH[1], g.WindowMaxH[1],
                                                            g.WindowMinV[1], g.WindowMaxV[1]) ? 1 : 0;
    }
    return inside;
}

// The pixels of a graph's plot area that its data drew: the picture on screen against the same graph
// rendered without its data sets (so that axes, grid and titles count for nothing).
double DataCoverage(kv::Graph2D& g)
{
    const QImage drawn = g.ScreenPicture.copy();
    const QRect area = kv::bench::ScreenPlotArea(g);
    g.DeleteAllGroups();
    g.RenderScreenPicture(drawn.size(), 1.0);
    return kv::bench::Coverage(kv::bench::ChangedPixels(g.ScreenPicture, drawn, area), area);
}

// Fails the run when the graphs drew less than the selection must cover: the curves of 100,000 spectra of
// varied shapes cover most of the spectrum graph's plot area, and their points a good part of the
// diagram's; a thousand specimens already cover a fifth and a tenth of them. Every specimen has an a*b*
// point inside the diagram. The graphs lose their data here: the window is left with nothing selected.
void CheckDrawn(benchmark::State& state, kv::WinCollection& window, std::size_t n)
{
    kv::Graph2D& spectrum = window.spectrumGraph().graph();
    kv::Graph2D& ab = window.chromaticityGraph().graph();
    const std::size_t curves = spectrum.DataGroups.size();
    const std::size_t inside = PointsInside(ab);
    // Each curve and each point as its specimen's data place them, in the order of the rows.
    std::vector<const kv::Specimen*> order;
    std::vector<kv::bench::DiagramPoint> points;
    for (const auto& s : window.document()->specimens()) {
        order.push_back(s.get());
        if (s->ResultsAvailable)
            points.push_back({s->astar, s->bstar, s->SpecColor.value});
    }
    if (curves != order.size())
        kv::bench::FailGuard(state, "bench_select_all: the spectrum graph does not hold every selected curve");
    const bool oneNm = window.findChild<QCheckBox*>(QStringLiteral("ChkDataDisplay"))->isChecked();
    kv::bench::RequireCurvesAsReference(state, spectrum, order, oneNm, spectrum.WindowMaxV[1] > 2.0 ? 100.0 : 1.0,
                                        spectrum.DataGroups.front().LineWidth);
    if (ab.DataGroups.empty() || ab.DataGroups.front().Group.empty())
        kv::bench::FailGuard(state, "bench_select_all: the a*b* diagram holds no points");
    const kv::G2DPoint& marker = ab.DataGroups.front().Group.front();
    kv::bench::RequirePointsAsDrawn(state, ab, points, marker.Size, marker.OutlineWidth, marker.OutlineColor.value);
    const double spectrumCover = DataCoverage(spectrum);
    const double abCover = DataCoverage(ab);
    List(window).clearSelection();
    ShowGraphs(window);
    state.counters["spectrum_plot_covered"] = spectrumCover;
    state.counters["ab_plot_covered"] = abCover;
    state.counters["ab_points_inside"] = static_cast<double>(inside);
    const bool many = n >= 1000;
    std::string fault;
    if (curves != n)
        fault = "the spectrum graph does not hold every selected curve";
    else if (spectrumCover < (many ? 0.2 : 0.01))
        fault = "the spectrum graph drew too little: " + std::to_string(spectrumCover * 100.0) + " % of its plot area";
    else if (inside < n)
        fault = "a*b* points fall outside the diagram: " + std::to_string(n - inside);
    else if (abCover < (many ? 0.1 : 0.001))
        fault = "the a*b* diagram drew too little: " + std::to_string(abCover * 100.0) + " % of its plot area";
    if (fault.empty())
        return;
    kv::bench::FailGuard(state, "bench_select_all: " + fault);
}

void BM_SelectAllWithGraphs(benchmark::State& state)
{
    kv::bench::ProgramShell();
    const auto n = static_cast<std::size_t>(state.range(0));
    kv::WinCollection& window = Window(n);
    QTableView& list = List(window);
    kv::Graph2D& spectrum = window.spectrumGraph().graph();
    kv::Graph2D& ab = window.chromaticityGraph().graph();
    double growth = 0.0, retained = 0.0, heap = 0.0;
    double select = 0.0, events = 0.0, processor = 0.0;
    // The timers stay with their window, which stays to the end of the process.
    static std::map<std::size_t, std::pair<kv::bench::PaintTimer*, kv::bench::PaintTimer*>> timers;
    if (timers.count(n) == 0)
        timers[n] = {new kv::bench::PaintTimer(window.spectrumGraph()), new kv::bench::PaintTimer(window.chromaticityGraph())};
    kv::bench::PaintTimer& spectrumTimer = *timers[n].first;
    kv::bench::PaintTimer& abTimer = *timers[n].second;
    double total = 0.0;
    std::uint64_t spectrumRenderings = 0, abRenderings = 0;
    for (auto _ : state) {
        kv::bench::ClickShownRow(list);
        const std::uint64_t spectrumBeforeCount = spectrum.Renderings, abBeforeCount = ab.Renderings;
        const double rss = StatusKb("VmRSS");
        const double heapBefore = HeapInUseMb();
        ResetPeak();
        spectrumTimer.seconds = abTimer.seconds = 0.0;
        // Ctrl+A as the keyboard gives it, to the end of the window's handling and painting: the list's own
        // Select All, the selection's signals to the graphs and the inspector, the paints of the window.
        const double processorBefore = kv::bench::ProcessorSeconds();
        const Clock::time_point t0 = Clock::now();
        kv::bench::KeyThroughWindowSystem(list, Qt::Key_A, Qt::ControlModifier);
        const Clock::time_point t1 = Clock::now();
        const Clock::time_point t2 = kv::bench::ProcessEventsUntilIdle();
        processor = kv::bench::ProcessorSeconds() - processorBefore;
        total = Seconds(t0, t2);
        state.SetIterationTime(total);
        select = Seconds(t0, t1);
        events = Seconds(t1, t2); // with the paints of both graphs
        growth = PeakGrowthMb(rss);
        retained = (StatusKb("VmRSS") - rss) / 1024.0;
        heap = HeapInUseMb() - heapBefore;
        spectrumRenderings = spectrum.Renderings - spectrumBeforeCount;
        abRenderings = ab.Renderings - abBeforeCount;
    }
    qsizetype selectedRows = 0;
    for (const QItemSelectionRange& range : list.selectionModel()->selection())
        selectedRows += range.height();
    if (selectedRows != static_cast<qsizetype>(n))
        kv::bench::FailGuard(state, "bench_select_all: Ctrl+A did not select every row");
    CheckDrawn(state, window, n);
    static std::map<std::size_t, double> first;
    first.emplace(n, total);
    state.counters["first_s"] = first[n];
    kv::bench::ReportGrowth(state, "select all", total, Smaller(), Larger());
    if (state.range(0) == Larger()) {
        // At a million specimens the selection may add at most 1.5 GB to the open collection.
        const auto goal = kv::bench::WindowGoalFor(n);
        const bool million = n > 100000;
        kv::bench::ReportGoal(state, "Select All",
                              goal.words + " with both graphs" + (million ? ", adding at most 1.5 GB" : ""),
                              kv::bench::SecondsText(total) + (million ? ", +" + std::to_string(static_cast<long>(heap)) + " MB" : ""),
                              total <= goal.seconds && (!million || heap <= 1536.0));
    }
    state.counters["select_s"] = select;
    state.counters["events_s"] = events;
    state.counters["processor_s"] = processor;
    state.counters["spectrum_paint_s"] = spectrumTimer.seconds;
    state.counters["ab_paint_s"] = abTimer.seconds;
    state.counters["spectrum_renderings"] = static_cast<double>(spectrumRenderings);
    state.counters["ab_renderings"] = static_cast<double>(abRenderings);
    state.counters["peak_rss_growth_MB"] = growth;
    state.counters["rss_retained_MB"] = retained;
    state.counters["heap_growth_MB"] = heap;
}

void BM_ShiftPageDownOver200Rows(benchmark::State& state)
{
    kv::bench::ProgramShell();
    kv::WinCollection& window = Window(Specimens());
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

// The floor: both graphs render the whole selection for their canvases, without the window's events and
// paints; on one thread (argument 1) and on as many as the drawing takes (argument 0).
void BM_RenderBothGraphsAlone(benchmark::State& state)
{
    kv::bench::ProgramShell();
    kv::WinCollection& window = Window(Specimens());
    List(window).selectAll();
    ShowGraphs(window);
    kv::Graph2D& spectrum = window.spectrumGraph().graph();
    kv::Graph2D& ab = window.chromaticityGraph().graph();
    spectrum.DrawingThreads = ab.DrawingThreads = static_cast<int>(state.range(0));
    double spectrumSeconds = 0.0, abSeconds = 0.0;
    for (auto _ : state) {
        const Clock::time_point t0 = Clock::now();
        spectrum.RenderScreenPicture(spectrum.ScreenPicture.size(), 1.0);
        const Clock::time_point t1 = Clock::now();
        ab.RenderScreenPicture(ab.ScreenPicture.size(), 1.0);
        const Clock::time_point t2 = Clock::now();
        spectrumSeconds = Seconds(t0, t1);
        abSeconds = Seconds(t1, t2);
    }
    state.counters["spectrum_render_s"] = spectrumSeconds;
    state.counters["ab_render_s"] = abSeconds;
    spectrum.DrawingThreads = ab.DrawingThreads = 0;
}

} // namespace

BENCHMARK(BM_SelectAllWithGraphs)->Apply([](benchmark::internal::Benchmark* b) {
    kv::bench::AtTwoSizes(b, Smaller(), Larger());
});
BENCHMARK(BM_ShiftPageDownOver200Rows)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_RenderBothGraphsAlone)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(1);
