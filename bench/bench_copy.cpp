// Edit > Copy of every row of the collection window as the user meets it: the program as it starts (its
// application and shell), a collection file of 10,000 and 100,000 reflective specimens of varied shapes on the
// 380-780 nm grid at 10 nm (KV_BENCH_SPECIMENS sets the larger count, the smaller is a tenth of it) opened into
// a shown window, every row selected with Ctrl+A, then Ctrl+C given through the window system to the list,
// timed until the clipboard holds the text (the clipboard's own signal), with the growth between the sizes;
// KV_BENCH_REPEATS repeats each size. Goal: 100,000 within 0.25 s, 1,000,000 within 2 s, in at most twice the
// text's size of extra memory. Beside it stand the time until the window is idle again (the progress dialog
// down, where it came up), the text made alone into a byte array as the copy makes it, on the same threads
// (the floor), and the memory: the peak of the heap's blocks, every one the program and Qt allocate, over what
// they were before the key ("peak_extra_MB"), against the text's size ("extra_over_text", goal at most 2), and
// what the heap holds more afterwards ("heap_after_MB"), which is the clipboard's text. After
// each run the clipboard must hold one record for every row, in the list's order, each byte for byte the
// record of that row's specimen; a run that copied less fails.
#include "BenchGoal.h"
#include "BenchMallocHeap.h"
#include "BenchProgram.h"
#include "BenchSpectra.h"
#include "BenchWindows.h"
#include "collection/SpecimenListModel.h"
#include "collection/WinCollection.h"
#include "collection/WinProgress.h"
#include "model/ParallelMap.h"
#include "model/SpecimenClipboard.h"
#include "settings/AppSettings.h"

#include <QApplication>
#include <QClipboard>
#include <QItemSelectionModel>
#include <QMimeData>
#include <QTableView>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

std::size_t Specimens() { return kv::bench::SpecimenCount("KV_BENCH_SPECIMENS", 100000); }
std::int64_t Larger() { return static_cast<std::int64_t>(Specimens()); }
std::int64_t Smaller() { return std::max<std::int64_t>(1, Larger() / 10); }

double Seconds(Clock::time_point from, Clock::time_point to) { return std::chrono::duration<double>(to - from).count(); }

double Megabytes(long long bytes) { return static_cast<double>(bytes) / (1024.0 * 1024.0); }

// The collection window on the file of n specimens, opened, shown and every row selected once per run.
kv::WinCollection& Window(std::size_t n)
{
    static std::map<std::size_t, kv::WinCollection*> windows;
    kv::WinCollection*& window = windows[n];
    if (!window) {
        window = &kv::bench::OpenedCollection(n);
        QTableView& list = *window->findChild<QTableView*>("LstId");
        kv::bench::ClickShownRow(list);
        kv::bench::KeyThroughWindowSystem(list, Qt::Key_A, Qt::ControlModifier);
        kv::bench::ProcessEventsUntilIdle();
    }
    return *window;
}

// The specimens of the rows in the list's order.
std::vector<std::shared_ptr<kv::Specimen>> RowSpecimens(kv::WinCollection& window)
{
    std::vector<std::shared_ptr<kv::Specimen>> rows;
    for (const std::size_t index : window.specimenModel().rowOrder())
        rows.push_back(window.document()->specimen(index));
    return rows;
}

// Fails the run unless the text holds one record for every row, in the list's order, each byte for byte the
// record that row's specimen gives alone. The records are compared over the cores.
void CheckCopied(benchmark::State& state, const QByteArray& text, const std::vector<std::shared_ptr<kv::Specimen>>& rows)
{
    std::vector<std::size_t> starts{0};
    for (const char* p = text.constData(), *end = p + text.size(); p != end;) {
        const void* feed = std::memchr(p, '\f', static_cast<std::size_t>(end - p));
        if (feed == nullptr)
            kv::bench::FailGuard(state, "bench_copy: the clipboard text ends inside a record");
        p = static_cast<const char*>(feed) + 1;
        starts.push_back(static_cast<std::size_t>(p - text.constData()));
    }
    if (starts.size() - 1 != rows.size())
        kv::bench::FailGuard(state, "bench_copy: the clipboard holds " + std::to_string(starts.size() - 1) +
                                        " records for " + std::to_string(rows.size()) + " rows");
    const char decimalChar = kv::AppInstance().DecimalChar;
    std::atomic<std::size_t> firstWrong{rows.size()};
    kv::ParallelFor(rows.size(), [&](std::size_t i) {
        const std::string record = kv::SpecimenClipboardRecord(*rows[i], decimalChar);
        if (std::string_view(text.constData() + starts[i], starts[i + 1] - starts[i]) != record) {
            std::size_t seen = firstWrong.load();
            while (i < seen && !firstWrong.compare_exchange_weak(seen, i)) {
            }
        }
    });
    if (firstWrong.load() != rows.size())
        kv::bench::FailGuard(state, "bench_copy: record " + std::to_string(firstWrong.load() + 1) +
                                        " of the clipboard is not the record of row " + std::to_string(firstWrong.load() + 1));
}

// Notes when the clipboard changes and whether the progress dialog came up meanwhile.
class ClipboardWatch : public QObject {
public:
    ClipboardWatch()
    {
        connect(QApplication::clipboard(), &QClipboard::dataChanged, this, [this] {
            if (!changed)
                changed = Clock::now();
        });
        kv::WinProgressInstance()->installEventFilter(this);
    }
    std::optional<Clock::time_point> changed;
    bool progressShown = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        progressShown = progressShown || event->type() == QEvent::Show;
        return false;
    }
};

void BM_CopyEveryRow(benchmark::State& state)
{
    kv::bench::ProgramShell();
    const auto n = static_cast<std::size_t>(state.range(0));
    kv::WinCollection& window = Window(n);
    QTableView& list = *window.findChild<QTableView*>("LstId");
    if (window.selectedSpecimenIndices().size() != n)
        kv::bench::FailGuard(state, "bench_copy: Ctrl+A did not select every row");
    const std::vector<std::shared_ptr<kv::Specimen>> rows = RowSpecimens(window);
    double copy = 0.0, idle = 0.0, alone = 0.0, peakExtra = 0.0, heapAfter = 0.0;
    std::size_t textBytes = 0;
    bool progressShown = false;
    for (auto _ : state) {
        // The clipboard emptied first, so that the text of the run before is not counted.
        QApplication::clipboard()->clear();
        kv::bench::ProcessEventsUntilIdle(0.05);
        ClipboardWatch watch;
        const long long heapBefore = kv::bench::RestartMallocPeak();
        const Clock::time_point t0 = Clock::now();
        kv::bench::KeyThroughWindowSystem(list, Qt::Key_C, Qt::ControlModifier);
        const Clock::time_point t1 = kv::bench::ProcessEventsUntilIdle();
        if (!watch.changed)
            kv::bench::FailGuard(state, "bench_copy: Ctrl+C put nothing on the clipboard");
        copy = Seconds(t0, *watch.changed);
        idle = Seconds(t0, std::max(t1, *watch.changed));
        state.SetIterationTime(copy);
        peakExtra = Megabytes(kv::bench::MallocPeak() - heapBefore);
        heapAfter = Megabytes(kv::bench::MallocLive() - heapBefore);
        progressShown = watch.progressShown;
        const QMimeData* mime = QApplication::clipboard()->mimeData();
        const QByteArray text = mime ? mime->data(QStringLiteral("text/plain")) : QByteArray();
        textBytes = static_cast<std::size_t>(text.size());

        // The floor: the same text made alone, into a byte array as the copy makes it, on the same threads.
        const Clock::time_point a0 = Clock::now();
        QByteArray made;
        kv::WriteSpecimenClipboardText(rows, kv::AppInstance().DecimalChar, [&made](std::size_t size) {
            if (made.isEmpty())
                made = QByteArray(static_cast<qsizetype>(size), Qt::Uninitialized);
            else
                made.resize(static_cast<qsizetype>(size));
            return made.data();
        });
        alone = Seconds(a0, Clock::now());
        state.PauseTiming();
        CheckCopied(state, text, rows);
        state.ResumeTiming();
    }
    const double textMb = static_cast<double>(textBytes) / (1024.0 * 1024.0);
    kv::bench::ReportGrowth(state, "copy", copy, Smaller(), Larger());
    if (state.range(0) == Larger()) {
        const bool million = n > 100000;
        const std::string words = std::string(million ? "1,000,000 specimens within 2 s" : "100,000 specimens within 0.25 s") +
                                  ", at most twice the text's size in extra memory";
        const double limit = million ? 2.0 : 0.25;
        const double ratio = peakExtra / std::max(textMb, 1e-9);
        kv::bench::ReportGoal(state, "Edit > Copy of every row", words,
                              kv::bench::SecondsText(copy) + ", extra memory " + kv::bench::RatioText(ratio) + " the text",
                              copy <= limit && ratio <= 2.0);
    }
    state.counters["until_idle_s"] = idle;
    state.counters["text_alone_s"] = alone;
    state.counters["text_MB"] = textMb;
    state.counters["peak_extra_MB"] = peakExtra;
    state.counters["extra_over_text"] = peakExtra / std::max(textMb, 1e-9);
    state.counters["heap_after_MB"] = heapAfter;
    state.counters["progress_shown"] = progressShown ? 1.0 : 0.0;
    state.counters["threads"] = static_cast<double>(kv::ParallelThreadCount());
}

} // namespace

BENCHMARK(BM_CopyEveryRow)->Apply([](benchmark::internal::Benchmark* b) {
    kv::bench::AtTwoSizes(b, Smaller(), Larger());
});
