// Every operation of the collection window over many rows, each at 10,000 and at 100,000 rows in the same
// run. The counter growth is the time at 100,000 over the time at 10,000: about 10 for work in proportion
// to the rows, about 12 for n log n, 100 for work that grows with the square of the rows (target: at most
// 12). Each operation is timed as the user waits for it: on a shown window, with the events it posts
// handled and both graphs painted; graph_paint_100k is the part the graphs' paints took and
// without_paint_100k the rest, the operation's own floor, split into handler_100k (the operation's call)
// and events_100k (the events it posted, the list's paint among them).
#include "BenchSpectra.h"
#include "BenchWindows.h"
#include "collection/SpecimenListModel.h"
#include "collection/WinCollection.h"
#include "colour/ReferenceTables.h"
#include "files/CollectionFile.h"
#include "model/Recalculate.h"
#include "model/SpecimenClipboard.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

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
    o.window->show();
    QApplication::processEvents();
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

// Times the operation on a fresh window of each size (prepare runs untimed first) and reports the growth;
// beside the whole figure, the part the two graphs' paints took (the rest is the operation itself).
void Growth(benchmark::State& state, const std::function<void(Opened&, std::size_t)>& prepare,
            const std::function<void(Opened&, std::size_t)>& operation)
{
    double small = 0.0, large = 0.0, paintLarge = 0.0, handlerLarge = 0.0;
    for (auto _ : state) {
        for (const std::size_t n : {kSmall, kLarge}) {
            Opened o = Window(n);
            if (prepare)
                prepare(o, n);
            QApplication::processEvents();
            o.spectrumPaint->seconds = o.abPaint->seconds = 0.0;
            double handler = 0.0;
            const double s = Seconds(o, [&] { operation(o, n); }, &handler);
            (n == kSmall ? small : large) = s;
            if (n == kLarge) {
                paintLarge = o.window ? o.GraphPaintSeconds() : 0.0;
                handlerLarge = handler;
            }
            if (!o.dialogs->messages.isEmpty())
                state.SkipWithError(o.dialogs->messages.front().toStdString().c_str());
        }
        state.SetIterationTime(large);
    }
    state.counters["seconds_10k"] = small;
    state.counters["seconds_100k"] = large;
    state.counters["graph_paint_100k"] = paintLarge;
    state.counters["without_paint_100k"] = large - paintLarge;
    // Of which the operation's own call (list, selection, inspector and the graphs given their data) and
    // what the events after it took besides the graphs' paints (the list's own paint among them).
    state.counters["handler_100k"] = handlerLarge;
    state.counters["events_100k"] = large - paintLarge - handlerLarge;
    state.counters["growth"] = small > 0.0 ? large / small : 0.0;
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
    Growth(state, {}, [](Opened& o, std::size_t) { o.list->selectAll(); });
}

void BM_SelectNone(benchmark::State& state)
{
    Growth(state, [](Opened& o, std::size_t) { o.list->selectAll(); },
           [](Opened& o, std::size_t) { o.window->deselectAll(); });
}

void BM_SelectEveryOtherRow(benchmark::State& state)
{
    Growth(state, {}, SelectEveryOther);
}

void BM_DeleteEveryOtherRow(benchmark::State& state)
{
    Growth(state, SelectEveryOther, [](Opened& o, std::size_t) { o.window->deleteSpecimens(); });
}

void ClickHeading(Opened& o, int column)
{
    QHeaderView* header = o.list->horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                             header->height() / 2));
}

// Clicks as the user sorts: a value column A to Z and then Z to A, the names A to Z, then Unsort.
void BM_SortAndUnsort(benchmark::State& state)
{
    Growth(state,
           [](Opened& o, std::size_t) {
               o.window->setValueColumnCount(3);
               o.list->selectAll();
               QTest::mouseClick(o.window->findChild<QPushButton*>("BvlList"), Qt::LeftButton);
           },
           [&state](Opened& o, std::size_t) {
               ClickHeading(o, 2);
               ClickHeading(o, 2);
               if (o.list->horizontalHeader()->sortIndicatorOrder() != Qt::DescendingOrder)
                   state.SkipWithError("the second click on a heading did not sort Z to A");
               ClickHeading(o, 1);
               QTest::mouseClick(o.window->findChild<QPushButton*>("BtnUnsort"), Qt::LeftButton);
           });
}

void BM_ValueColumns(benchmark::State& state)
{
    Growth(state, [](Opened& o, std::size_t) { o.list->selectAll(); },
           [](Opened& o, std::size_t) {
               o.window->setValueColumnCount(7);
               o.window->setValueColumnItem(0, 5);
               o.list->viewport()->grab();
           });
}

void BM_Transpose(benchmark::State& state)
{
    Growth(state,
           [](Opened& o, std::size_t n) {
               o.window->setListModified();
               o.window->findChild<QLineEdit*>("TxtCols")->setText(QString::number(100));
               o.window->findChild<QLineEdit*>("TxtRows")->setText(QString::number(n / 100));
               o.window->findChild<QComboBox*>("PopTransposeSelect")->setCurrentIndex(0);
           },
           [](Opened& o, std::size_t) { o.window->transposeRows(); });
}

// Every tenth row dragged to the top of its own list.
void BM_DragRowsWithinTheList(benchmark::State& state)
{
    Growth(state,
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
           });
}

// A tenth of the rows of another window dropped on this one: copied and computed.
void BM_DropFromAnotherWindow(benchmark::State& state)
{
    std::unique_ptr<Opened> source;
    Growth(state,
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
           });
}

// The clipboard text of a tenth of the rows pasted.
void BM_PasteSpecimens(benchmark::State& state)
{
    QString text;
    Growth(state,
           [&text](Opened&, std::size_t n) {
               const std::span<const std::shared_ptr<kv::Specimen>> some(Pool().data(), n / 10);
               text = QString::fromStdString(kv::SpecimenClipboardText(some));
           },
           [&text](Opened& o, std::size_t) { o.window->ProcessPasteString(text); });
}

void BM_CloseWindow(benchmark::State& state)
{
    Growth(state, [](Opened& o, std::size_t) { o.list->selectAll(); },
           [](Opened& o, std::size_t) {
               o.window->close();
               o.window.reset();
           });
}

void BM_OpenFileIntoWindow(benchmark::State& state)
{
    static QTemporaryDir dir;
    QString path;
    // The opened windows are closed after the timing: closing is an operation of its own.
    std::vector<std::unique_ptr<WinCollection>> opened;
    Growth(state,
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
