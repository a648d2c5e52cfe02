// Every operation of the collection window over many rows, each at 10,000 and at 100,000 rows in the same
// run. The counter growth is the time at 100,000 over the time at 10,000: about 10 for work in proportion
// to the rows, about 12 for n log n, 100 for work that grows with the square of the rows (target: at most
// 12). Each operation is timed as the user waits for it: on a shown window, with the events it posts
// handled and both graphs painted; graph_paint_100k is the part the graphs' paints took and
// without_paint_100k the rest, the operation's own floor, split into handler_100k (the operation's call)
// and events_100k (the events it posted, the list's paint among them).
// KV_BENCH_REPEATS repeats both sizes (the medians are reported). After each run the benchmark checks that
// the operation did its work (rows selected, deleted, moved, added, the graphs given every selected curve);
// a run that did less fails. Goal: at 100,000 rows each operation within 0.5 s, growing at most 12 times.
#include "BenchGoal.h"
#include "BenchPixels.h"
#include "BenchSpectra.h"
#include "BenchWindows.h"
#include "collection/SpecimenListModel.h"
#include "collection/WinCollection.h"
#include "colour/ReferenceTables.h"
#include "graph/G2DGroup.h"
#include "graph/widgets/Graph2DView.h"
#include "files/CollectionFile.h"
#include "model/Recalculate.h"
#include "model/SpecimenClipboard.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <thread>

namespace {

using kv::WinCollection;

constexpr std::size_t kSmall = 10000;
constexpr std::size_t kLarge = 100000;

// Answers every question without a dialog: a benchmark must never wait for a click.
class SilentDialogs : public kv::CollectionDialogs {
public:
    std::optional<SaveTarget> chooseSaveFile(QWidget*, const QString&, const std::vector<kv::CollectionFileKind>&) override
    {
        return std::nullopt;
    }
    SaveChoice askSaveChanges(QWidget*, const QString&, const QString&) override { return SaveChoice::DontSave; }
    using CollectionDialogs::confirm;
    bool confirm(QWidget*, const QString&, const QString&, const ConfirmButtons&) override { return true; }
    void showMessage(QWidget*, const QString& message) override { messages.push_back(message); }
    std::optional<GraphPictureTarget> chooseGraphPictureFile(QWidget*, const QString&) override { return std::nullopt; }
    std::optional<QPageLayout> pageSetup(QWidget*) override { return std::nullopt; }
    void printGraph(QWidget*, kv::Graph2DView&) override {}
    QStringList messages;
};

// Reflective specimens of 31 samples, computed once and shared by the windows (read only).
const std::vector<std::shared_ptr<kv::Specimen>>& Pool()
{
    static const std::vector<std::shared_ptr<kv::Specimen>> pool = [] {
        kv::BuildReferenceTables();
        std::vector<std::shared_ptr<kv::Specimen>> list;
        for (std::size_t i = 0; i < kLarge; ++i) {
            list.push_back(kv::bench::MakeSpecimen(i, kv::bench::k400To700));
        }
        const auto viewing = kv::CollectionViewing::Defaults();
        kv::ComputeSpecimens(list, [&viewing](kv::Specimen& s) { return kv::ComputeAsAdded(s, viewing); });
        return list;
    }();
    return pool;
}

struct Opened {
    std::unique_ptr<WinCollection> window;
    QTableView* list = nullptr;
    std::shared_ptr<SilentDialogs> dialogs = std::make_shared<SilentDialogs>();
    std::unique_ptr<kv::bench::PaintTimer> spectrumPaint, abPaint;
    double GraphPaintSeconds() const { return spectrumPaint->seconds + abPaint->seconds; }
};

Opened Window(std::size_t n)
{
    kv::bench::WindowApplication();
    auto document = std::make_shared<kv::CollectionDocument>();
    document->setViewing(kv::CollectionViewing::Defaults());
    document->specimens().assign(Pool().begin(), Pool().begin() + static_cast<std::ptrdiff_t>(n));
    Opened o;
    o.window = std::make_unique<WinCollection>(document);
    o.window->setAttribute(Qt::WA_DeleteOnClose, false);
    o.window->setDialogs(o.dialogs);
    o.list = o.window->findChild<QTableView*>("LstId");
    o.window->selectRows({0});
    o.spectrumPaint = std::make_unique<kv::bench::PaintTimer>(o.window->spectrumGraph());
    o.abPaint = std::make_unique<kv::bench::PaintTimer>(o.window->chromaticityGraph());
    kv::bench::ShowActive(*o.window);
    return o;
}

// The operation with the events it posts handled and both graphs painted, as the user waits for them;
// handlerSeconds is the part the operation's own call took, before the events, besides the graphs' paints.
template <class F>
double Seconds(Opened& o, F&& operation, double* handlerSeconds = nullptr)
{
    const auto start = std::chrono::steady_clock::now();
    operation();
    if (handlerSeconds != nullptr) {
        *handlerSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // A graph painted within the call (under a progress window) counts as paint, not twice.
        if (o.spectrumPaint && o.abPaint)
            *handlerSeconds -= o.GraphPaintSeconds();
    }
    QApplication::processEvents();
    if (o.window) {
        o.window->spectrumGraph().CanGraph()->repaint();
        o.window->chromaticityGraph().CanGraph()->repaint();
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// What an operation must have done, checked after it ran on n rows: empty, or what is missing.
using Check = std::function<std::string(Opened&, std::size_t)>;

// Rows with a selected cell, counted from the selection's ranges (selectedRows() takes minutes over the
// 50,000 ranges of every other row).
std::size_t SelectedRows(const Opened& o)
{
    std::vector<char> selected(static_cast<std::size_t>(o.window->specimenModel().rowCount()), 0);
    for (const QItemSelectionRange& range : o.list->selectionModel()->selection())
        for (int row = range.top(); row <= range.bottom(); ++row)
            selected[static_cast<std::size_t>(row)] = 1;
    return static_cast<std::size_t>(std::count(selected.begin(), selected.end(), 1));
}
std::size_t Rows(const Opened& o) { return static_cast<std::size_t>(o.window->specimenModel().rowCount()); }
std::size_t Curves(const Opened& o) { return o.window->spectrumGraph().graph().DataGroups.size(); }

// Empty when the window shows `rows` rows of which `selected` are selected, with a curve for each.
std::string Shows(const Opened& o, std::size_t rows, std::size_t selected)
{
    if (Rows(o) != rows || o.window->document()->count() != rows)
        return "the list holds " + std::to_string(Rows(o)) + " rows, " + std::to_string(rows) + " expected";
    if (SelectedRows(o) != selected)
        return std::to_string(SelectedRows(o)) + " rows selected, " + std::to_string(selected) + " expected";
    if (Curves(o) != selected)
        return "the spectrum graph holds " + std::to_string(Curves(o)) + " curves, " + std::to_string(selected) + " expected";
    return {};
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

// Times the operation on a fresh window of each size (prepare runs untimed first) and reports the growth;
// beside the whole figure, the part the two graphs' paints took (the rest is the operation itself). Each
// run is checked; a run that did not do its work stops the benchmark.
void Growth(benchmark::State& state, const std::string& what, const std::function<void(Opened&, std::size_t)>& prepare,
            const std::function<void(Opened&, std::size_t)>& operation, const Check& check)
{
    std::vector<double> small, large, paintLarge, handlerLarge;
    const std::size_t repeats = kv::bench::SpecimenCount("KV_BENCH_REPEATS", 1);
    for (auto _ : state) {
        for (std::size_t r = 0; r < repeats; ++r)
            for (const std::size_t n : {kSmall, kLarge}) {
                Opened o = Window(n);
                if (prepare)
                    prepare(o, n);
                QApplication::processEvents();
                o.spectrumPaint->seconds = o.abPaint->seconds = 0.0;
                double handler = 0.0;
                const double s = Seconds(o, [&] { operation(o, n); }, &handler);
                (n == kSmall ? small : large).push_back(s);
                if (n == kLarge) {
                    paintLarge.push_back(o.window ? o.GraphPaintSeconds() : 0.0);
                    handlerLarge.push_back(handler);
                }
                if (!o.dialogs->messages.isEmpty())
                    kv::bench::FailGuard(state, what + ": " + o.dialogs->messages.front().toStdString());
                if (const std::string fault = check(o, n); !fault.empty())
                    kv::bench::FailGuard(state, what + " at " + std::to_string(n) + " rows: " + fault);
            }
        state.SetIterationTime(Median(large));
    }
    const double s = Median(small), l = Median(large), paint = Median(paintLarge), handler = Median(handlerLarge);
    state.counters["seconds_10k"] = s;
    state.counters["seconds_100k"] = l;
    state.counters["graph_paint_100k"] = paint;
    state.counters["without_paint_100k"] = l - paint;
    // Of which the operation's own call (list, selection, inspector and the graphs given their data) and
    // what the events after it took besides the graphs' paints (the list's own paint among them).
    state.counters["handler_100k"] = handler;
    state.counters["events_100k"] = l - paint - handler;
    const double growth = s > 0.0 ? l / s : 0.0;
    state.counters["growth"] = growth;
    kv::bench::ReportGoal(state, what, "at 100,000 rows within 0.5 s, growing at most 12 times from 10,000",
                          kv::bench::SecondsText(l) + ", growth " + kv::bench::RatioText(growth),
                          l <= 0.5 && growth <= 12.0);
}

void SelectEveryOther(Opened& o, std::size_t n)
{
    std::vector<int> rows;
    for (std::size_t r = 0; r < n; r += 2)
        rows.push_back(static_cast<int>(r));
    o.window->selectRows(rows);
}

void BM_SelectAll(benchmark::State& state)
{
    Growth(state, "Select All", {}, [](Opened& o, std::size_t) { o.list->selectAll(); },
           [](Opened& o, std::size_t n) { return Shows(o, n, n); });
}

void BM_SelectNone(benchmark::State& state)
{
    Growth(state, "Select None", [](Opened& o, std::size_t) { o.list->selectAll(); },
           [](Opened& o, std::size_t) { o.window->deselectAll(); },
           // The current row may stay selected.
           [](Opened& o, std::size_t n) { return Shows(o, n, std::min<std::size_t>(SelectedRows(o), 1)); });
}

void BM_SelectEveryOtherRow(benchmark::State& state)
{
    Growth(state, "Select every other row", {}, SelectEveryOther,
           [](Opened& o, std::size_t n) { return Shows(o, n, (n + 1) / 2); });
}

void BM_DeleteEveryOtherRow(benchmark::State& state)
{
    Growth(state, "Delete every other row", SelectEveryOther, [](Opened& o, std::size_t) { o.window->deleteSpecimens(); },
           [](Opened& o, std::size_t n) {
               // The odd rows stay, in their order.
               const std::string shown = Shows(o, n / 2, SelectedRows(o));
               if (!shown.empty() || Rows(o) < 2)
                   return shown;
               const auto& specimens = o.window->document()->specimens();
               return specimens[o.window->specimenModel().specimenIndex(1)] == Pool()[3] ? std::string()
                                                                                          : std::string("the wrong rows were deleted");
           });
}

void ClickButton(QPushButton& button)
{
    kv::bench::ClickThroughWindowSystem(button, button.rect().center());
}

void ClickHeading(Opened& o, int column)
{
    QHeaderView* header = o.list->horizontalHeader();
    kv::bench::ClickThroughWindowSystem(*header->viewport(),
                                        QPoint(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                                               header->height() / 2));
}

// Clicks as the user sorts: a value column A to Z and then Z to A, the names A to Z, then Unsort.
void BM_SortAndUnsort(benchmark::State& state)
{
    Growth(state, "Sort and unsort",
           [](Opened& o, std::size_t) {
               o.window->setValueColumnCount(3);
               o.list->selectAll();
               ClickButton(*o.window->findChild<QPushButton*>("BvlList"));
           },
           [&state](Opened& o, std::size_t) {
               ClickHeading(o, 2);
               ClickHeading(o, 2);
               if (o.list->horizontalHeader()->sortIndicatorOrder() != Qt::DescendingOrder)
                   kv::bench::FailGuard(state, "the second click on a heading did not sort Z to A");
               ClickHeading(o, 1);
               ClickButton(*o.window->findChild<QPushButton*>("BtnUnsort"));
           },
           [](Opened& o, std::size_t n) {
               const auto& order = o.window->specimenModel().rowOrder();
               for (std::size_t r = 0; r < order.size(); ++r)
                   if (order[r] != r)
                       return std::string("the rows are not back in their order");
               return Shows(o, n, n);
           });
}

void BM_ValueColumns(benchmark::State& state)
{
    Growth(state, "Value columns", [](Opened& o, std::size_t) { o.list->selectAll(); },
           [](Opened& o, std::size_t) {
               o.window->setValueColumnCount(7);
               o.window->setValueColumnItem(0, 5);
               o.list->viewport()->grab();
           },
           [](Opened& o, std::size_t n) {
               // The identifier columns and seven value columns.
               if (o.window->specimenModel().columnCount() < 8)
                   return "the list shows " + std::to_string(o.window->specimenModel().columnCount()) + " columns";
               return Shows(o, n, n);
           });
}

void BM_Transpose(benchmark::State& state)
{
    Growth(state, "Transpose",
           [](Opened& o, std::size_t n) {
               o.window->setListModified();
               o.window->findChild<QLineEdit*>("TxtCols")->setText(QString::number(100));
               o.window->findChild<QLineEdit*>("TxtRows")->setText(QString::number(n / 100));
               o.window->findChild<QComboBox*>("PopTransposeSelect")->setCurrentIndex(0);
           },
           [](Opened& o, std::size_t) { o.window->transposeRows(); },
           [](Opened& o, std::size_t n) {
               // 100 columns of n / 100 rows read the other way: the second row is the first of the second column.
               const auto& order = o.window->specimenModel().rowOrder();
               if (order.size() != n || order[1] == 1)
                   return std::string("the rows were not transposed");
               return std::string();
           });
}

// Every tenth row dragged to the top of its own list.
void BM_DragRowsWithinTheList(benchmark::State& state)
{
    Growth(state, "Drag rows within the list",
           [](Opened& o, std::size_t n) {
               std::vector<int> rows;
               for (std::size_t r = 0; r < n; r += 10)
                   rows.push_back(static_cast<int>(r));
               o.window->selectRows(rows);
           },
           [](Opened& o, std::size_t) {
               const std::unique_ptr<QMimeData> mime(
                   o.window->specimenModel().mimeData(o.list->selectionModel()->selectedIndexes()));
               o.window->dropOnList(mime.get(), 0);
           },
           [](Opened& o, std::size_t n) {
               // Rows 0, 10, 20, ... stand first, in their order; nothing added or lost.
               const auto& order = o.window->specimenModel().rowOrder();
               if (order.size() != n || order[1] != 10 || order[n / 10 - 1] != n - 10 || order[n / 10] != 1)
                   return std::string("the dragged rows do not stand at the top");
               return std::string();
           });
}

// A tenth of the rows of another window dropped on this one: copied and computed.
void BM_DropFromAnotherWindow(benchmark::State& state)
{
    std::unique_ptr<Opened> source;
    Growth(state, "Drop from another window",
           [&source](Opened&, std::size_t n) {
               source = std::make_unique<Opened>(Window(n));
               std::vector<int> rows;
               for (std::size_t r = 0; r < n / 10; ++r)
                   rows.push_back(static_cast<int>(r));
               source->window->selectRows(rows);
           },
           [&source](Opened& o, std::size_t) {
               const std::unique_ptr<QMimeData> mime(
                   source->window->specimenModel().mimeData(source->list->selectionModel()->selectedIndexes()));
               o.window->dropOnList(mime.get(), 0);
           },
           [](Opened& o, std::size_t n) {
               return Rows(o) == n + n / 10 ? std::string() : "the list holds " + std::to_string(Rows(o)) + " rows";
           });
}

// The clipboard text of a tenth of the rows pasted.
void BM_PasteSpecimens(benchmark::State& state)
{
    QString text;
    Growth(state, "Paste",
           [&text](Opened&, std::size_t n) {
               const std::span<const std::shared_ptr<kv::Specimen>> some(Pool().data(), n / 10);
               text = QString::fromStdString(kv::SpecimenClipboardText(some));
           },
           [&text](Opened& o, std::size_t) { o.window->ProcessPasteString(text); },
           [](Opened& o, std::size_t n) {
               return Rows(o) == n + n / 10 ? std::string() : "the list holds " + std::to_string(Rows(o)) + " rows";
           });
}

void BM_CloseWindow(benchmark::State& state)
{
    bool closed = false;
    Growth(state, "Close", [](Opened& o, std::size_t) { o.list->selectAll(); },
           [&closed](Opened& o, std::size_t) {
               closed = o.window->close();
               o.window.reset();
           },
           [&closed](Opened&, std::size_t) { return closed ? std::string() : std::string("the window did not close"); });
}

void BM_OpenFileIntoWindow(benchmark::State& state)
{
    static QTemporaryDir dir;
    QString path;
    // The opened windows are closed after the timing: closing is an operation of its own.
    std::vector<std::unique_ptr<WinCollection>> opened;
    Growth(state, "File > Open",
           [&path](Opened&, std::size_t n) {
               kv::CollectionDocument document;
               document.specimens().assign(Pool().begin(), Pool().begin() + static_cast<std::ptrdiff_t>(n));
               path = dir.filePath(QStringLiteral("open%1.kelvandrite").arg(n));
               document.setFileName(path.toStdString());
               kv::SaveCollection(document, kv::kCollectionVersion50);
           },
           [&path, &opened](Opened& o, std::size_t) {
               auto window = std::make_unique<WinCollection>();
               window->setAttribute(Qt::WA_DeleteOnClose, false);
               window->setDialogs(o.dialogs);
               window->openFile(path);
               window->show();
               QApplication::processEvents();
               window->findChild<QTableView*>("LstId")->scrollToBottom();
               window->spectrumGraph().CanGraph()->repaint();
               window->chromaticityGraph().CanGraph()->repaint();
               opened.push_back(std::move(window));
           },
           [&opened](Opened&, std::size_t n) {
               const std::size_t count = opened.back()->document()->count();
               return count == n ? std::string() : "the opened window holds " + std::to_string(count) + " specimens";
           });
    for (const auto& window : opened)
        window->hide();
}

} // namespace

#define KV_GROWTH(name) BENCHMARK(name)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)
KV_GROWTH(BM_SelectAll);
KV_GROWTH(BM_SelectNone);
KV_GROWTH(BM_SelectEveryOtherRow);
KV_GROWTH(BM_DeleteEveryOtherRow);
KV_GROWTH(BM_SortAndUnsort);
KV_GROWTH(BM_ValueColumns);
KV_GROWTH(BM_Transpose);
KV_GROWTH(BM_DragRowsWithinTheList);
KV_GROWTH(BM_DropFromAnotherWindow);
KV_GROWTH(BM_PasteSpecimens);
KV_GROWTH(BM_CloseWindow);
KV_GROWTH(BM_OpenFileIntoWindow);
