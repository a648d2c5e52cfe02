// Saving and opening a collection of 100,000 reflective specimens, against reading the same file's bytes.
#include "colour/ReferenceTables.h"
#include "files/CollectionFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

constexpr int kSpecimens = 100000;

struct BigCollection {
    QTemporaryDir dir;
    QString path;
    BigCollection()
    {
        kv::BuildReferenceTables();
        kv::CollectionDocument doc;
        doc.setDescription("benchmark");
        for (int i = 0; i < kSpecimens; ++i) {
            auto s = std::make_shared<kv::Specimen>();
            s->Id1 = "Patch " + std::to_string(i);
            s->Instrument = "i1Pro";
            s->Type = kv::SpectrumType::Reflective;
            s->DataStart = 380;
            s->DataEnd = 730;
            s->DataInc = 10;
            s->ResizeSampledData(36);
            for (int j = 0; j < 36; ++j)
                s->DataOriginal[j] = 0.05 + 0.9 * ((i * 7 + j * 13) % 97) / 97.0;
            doc.specimens().push_back(s);
        }
        path = dir.filePath("big.kelvandrite");
        doc.setFileName(path.toStdString());
        kv::SaveCollection(doc, 50);
    }
};

BigCollection& Collection()
{
    static BigCollection collection;
    return collection;
}

void BM_ReadFileBytesBaseline(benchmark::State& state)
{
    const QString path = Collection().path;
    for (auto _ : state) {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        benchmark::DoNotOptimize(file.readAll());
    }
}
BENCHMARK(BM_ReadFileBytesBaseline)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_OpenCollection100k(benchmark::State& state)
{
    const QString path = Collection().path;
    std::size_t count = 0;
    for (auto _ : state) {
        auto result = kv::OpenCollectionFile(path, kv::CollectionReadSettings{});
        count = result.document ? result.document->count() : 0;
    }
    state.counters["specimens"] = static_cast<double>(count);
    if (count != kSpecimens)
        state.SkipWithError("the collection did not open whole");
}
BENCHMARK(BM_OpenCollection100k)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_SaveCollection100k(benchmark::State& state)
{
    auto opened = kv::OpenCollectionFile(Collection().path, kv::CollectionReadSettings{});
    if (!opened.document) {
        state.SkipWithError("the collection did not open");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(kv::SaveCollection(*opened.document, 50));
}
BENCHMARK(BM_SaveCollection100k)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
