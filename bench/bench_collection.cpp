// Opening a large collection file into a collection window and showing it, against the plain read of the
// same file (no window) as the baseline: most of the time is the colorimetry of every specimen.
#include "collection/WinCollection.h"
#include "collection/SpecimenListModel.h"
#include "files/CollectionFile.h"

#include <QApplication>
#include <QFile>
#include <QTableView>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

QApplication& Application()
{
    static int argc = 1;
    static char name[] = "bench_collection";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// A collection file of n reflective specimens, 31 samples each, written once per run.
const QString& CollectionFile(int n)
{
    static QTemporaryDir dir;
    static QString path;
    if (!path.isEmpty())
        return path;
    kv::CollectionDocument doc;
    doc.specimens().reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        auto s = std::make_shared<kv::Specimen>();
        s->Id1 = "Patch " + std::to_string(i);
        s->Type = kv::SpectrumType::Reflective;
        s->DataStart = 400;
        s->DataEnd = 700;
        s->DataInc = 10;
        s->NumData = 31;
        for (int k = 0; k < 31; ++k)
            s->DataOriginal.push_back(20.0 + 60.0 * (0.5 + 0.5 * std::sin(0.1 * k + i * 0.37)));
        doc.specimens().push_back(std::move(s));
    }
    const kv::CollectionEncoding encoded = kv::EncodeCollection(doc, kv::kCollectionVersion50);
    path = dir.filePath("large.kelvandrite");
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(encoded.bytes.data(), static_cast<qint64>(encoded.bytes.size()));
    return path;
}

void BM_ReadCollectionOnly(benchmark::State& state)
{
    Application();
    const QString& path = CollectionFile(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        kv::CollectionReadResult read = kv::OpenCollectionFile(path, kv::CollectionReadSettings{});
        benchmark::DoNotOptimize(read.document);
        if (!read.document)
            state.SkipWithError("the collection could not be read");
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_OpenCollectionIntoWindow(benchmark::State& state)
{
    Application();
    const QString& path = CollectionFile(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto window = std::make_unique<kv::WinCollection>();
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        if (!window->openFile(path))
            state.SkipWithError("the collection could not be opened");
        window->show();
        QApplication::processEvents();
        // Scroll to the end and select the last row, as a user would.
        auto* list = window->findChild<QTableView*>("LstId");
        list->scrollToBottom();
        list->selectRow(list->model()->rowCount() - 1);
        QApplication::processEvents();
        window->hide();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

BENCHMARK(BM_ReadCollectionOnly)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_OpenCollectionIntoWindow)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);
