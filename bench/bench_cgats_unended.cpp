// File > Import of a CGATS.17 file whose data format never ends: thousands of lines of field names after
// BEGIN_DATA_FORMAT and no END_DATA_FORMAT, at 0.5, 2 and 8 MB. The command's own path is timed (the file
// read from disk, recognised, and read by the reader File > Import chooses, under the progress window) up
// to its refusal. The refusal grows in proportion to the file: within 5 times the time for each 4 times
// the size, measured in this run, and the 8 MB file is refused within a second.
#include "BenchGoal.h"
#include "BenchText.h"
#include "BenchWindows.h"
#include "app/CollectionWindowFactory.h"
#include "app/ImportClassifier.h"
#include "files/CgatsReader.h"
#include "files/SafeRead.h"
#include "model/CollectionDocument.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace {

// A data format of field-name lines that runs to the end of the file, of about kib KiB.
std::string UnendedFormat(std::int64_t kib)
{
    const std::size_t bytes = static_cast<std::size_t>(kib) * 1024;
    std::string text = "CGATS.17\nORIGINATOR\t\"bench\"\nNUMBER_OF_FIELDS\t2\nBEGIN_DATA_FORMAT\n";
    text.reserve(bytes + 64);
    while (text.size() < bytes)
        text += "SPECTRAL_NM\tSPECTRAL_DEC\n";
    return text;
}

void BM_CgatsUnendedFormatImportRefused(benchmark::State& state)
{
    kv::bench::StartedApplication();
    static QTemporaryDir dir;
    static std::map<std::int64_t, double> seconds; // each size's best time in this run
    const std::int64_t kib = state.range(0);
    const QString path = dir.filePath(QStringLiteral("unended%1.txt").arg(kib));
    if (!kv::bench::WriteFile(path, UnendedFormat(kib)))
        kv::bench::FailGuard(state, "the file could not be written");
    const auto factory = kv::MakeWinCollectionFactory();
    double best = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // As File > Import reads a file: whole from disk, recognised, then read by the format's reader.
        const kv::FileReadResult file = kv::ReadRegularFile(path, kv::kMaxImportFileBytes);
        const kv::ImportFormat format = kv::ClassifyImportFile(
            std::string_view(file.bytes.constData(), static_cast<std::size_t>(file.bytes.size())));
        std::shared_ptr<kv::CollectionDocument> document;
        const QString refusal = factory->readImport(file.bytes, format, QStringLiteral("unended.txt"), document);
        const double elapsed = kv::bench::Seconds(std::chrono::steady_clock::now() - start);
        state.SetIterationTime(elapsed);
        best = best == 0.0 ? elapsed : std::min(best, elapsed);
        if (!file.ok() || format != kv::ImportFormat::CGATS17)
            kv::bench::FailGuard(state, "the file was not read as CGATS.17");
        if (document || !refusal.contains(QString::fromLatin1(kv::kCgatsCutFormat.data(),
                                                               static_cast<qsizetype>(kv::kCgatsCutFormat.size()))))
            kv::bench::FailGuard(state, "the file was not refused as a data format cut short: " +
                                            refusal.toStdString());
    }
    seconds[kib] = best;
    state.counters["MB"] = static_cast<double>(kib) / 1024.0;
    if (seconds.count(kib / 4) != 0 && seconds[kib / 4] > 0.0)
        state.counters["growth_from_quarter"] = best / seconds[kib / 4];
    if (kib == 8192 && seconds.count(2048) != 0 && seconds.count(512) != 0) {
        const double first = seconds[2048] / seconds[512];
        const double second = seconds[8192] / seconds[2048];
        const bool met = best < 1.0 && first <= 5.0 && second <= 5.0;
        kv::bench::ReportGoal(state, "File > Import refusing a data format without its end",
                              "8 MB within 1 s, at most x5 for each 4 times the size",
                              kv::bench::SecondsText(best) + ", 0.5 to 2 MB " + kv::bench::RatioText(first) +
                                  ", 2 to 8 MB " + kv::bench::RatioText(second),
                              met);
    }
}
BENCHMARK(BM_CgatsUnendedFormatImportRefused)
    ->Arg(512)
    ->Arg(2048)
    ->Arg(8192)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
