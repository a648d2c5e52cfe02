// The memory a paste into a shown collection window takes, in bytes per byte of the clipboard text, and its
// time, on texts that hold next to nothing: 10,000,000 and 40,000,000 form feeds (records of no field, refused
// at the first), one record whose form feed comes after 80,000,000 TABs (empty fields behind its values, read),
// and 100,000 specimens followed by a record of no field (refused at the last). Every allocation of the process
// is counted, on every thread, and the peak taken during the paste beyond what was held before it, the
// clipboard text among it. Goal, and guard: at most 20 bytes per byte of the text, whether refused or read.
#include "BenchGoal.h"
#include "BenchHeap.h"
#include "BenchSpectra.h"
#include "BenchWindows.h"
#include "collection/CollectionDialogs.h"
#include "collection/WinCollection.h"
#include "model/SpecimenClipboard.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

namespace {

constexpr double kMostBytesPerByte = 20.0;

// Takes the message a refused paste shows, which would otherwise wait for a click.
class SilentDialogs : public kv::QtCollectionDialogs {
public:
    void showMessage(QWidget*, const QString& message) override { messages.push_back(message); }
    QStringList messages;
};

// A record of a reflective specimen of 31 values as the program copies it, without its form feed.
std::string OpenRecord()
{
    const auto specimen = kv::bench::MakeSpecimen(0, kv::bench::k400To700);
    std::string record = kv::SpecimenClipboardRecord(*specimen);
    record.pop_back();
    return record;
}

// refusedAt: the record the paste is refused at, or 0 when it adds its one specimen.
void Measure(benchmark::State& state, const std::string& bytes, std::size_t refusedAt)
{
    const bool pasteRead = refusedAt == 0;
    const QString refusal = QString("Nothing was pasted: record %1 ").arg(refusedAt);
    kv::bench::StartedApplication();
    const QString text = QString::fromStdString(bytes);
    auto document = std::make_shared<kv::CollectionDocument>();
    document->setViewing(kv::CollectionViewing::Defaults());
    kv::WinCollection window(document);
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    const auto dialogs = std::make_shared<SilentDialogs>();
    window.setDialogs(dialogs);
    window.show();
    QApplication::processEvents();
    double perByte = 0.0, seconds = 0.0;
    for (auto _ : state) {
        const std::size_t count = document->count();
        dialogs->messages.clear();
        const long long before = kv::bench::RestartHeapPeak();
        const auto start = std::chrono::steady_clock::now();
        window.ProcessPasteString(text);
        seconds = kv::bench::SecondsSince(start);
        perByte = static_cast<double>(kv::bench::HeapPeak() - before) / static_cast<double>(bytes.size());
        if (pasteRead && (document->count() != count + 1 || !dialogs->messages.isEmpty()))
            kv::bench::FailGuard(state, "the record was not pasted: " +
                                            (dialogs->messages.isEmpty() ? std::string("no message")
                                                                         : dialogs->messages.front().toStdString()));
        if (!pasteRead && (document->count() != count || dialogs->messages.size() != 1 ||
                           !dialogs->messages.front().startsWith(refusal)))
            kv::bench::FailGuard(state, "the text was not refused at its record " + std::to_string(refusedAt));
    }
    state.counters["bytes_per_input_byte"] = perByte;
    state.counters["input_MB"] = static_cast<double>(bytes.size()) / 1e6;
    state.counters["paste_s"] = seconds;
    char figure[80];
    std::snprintf(figure, sizeof figure, "%.2f bytes per byte in %s", perByte, kv::bench::SecondsText(seconds).c_str());
    kv::bench::ReportGoal(state, pasteRead ? "Paste of a record of millions of fields" : "Refusal of a paste",
                          "at most 20 bytes per byte of the text", figure, perByte <= kMostBytesPerByte);
    if (perByte > kMostBytesPerByte)
        kv::bench::FailGuard(state, "the paste takes more than 20 bytes of memory per byte of the text: " +
                                        std::string(figure));
}

void BM_ClipboardMemoryFormFeeds(benchmark::State& state)
{
    const std::string text(static_cast<std::size_t>(state.range(0)), '\f');
    Measure(state, text, 1);
}
BENCHMARK(BM_ClipboardMemoryFormFeeds)->Arg(10'000'000)->Arg(40'000'000)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_ClipboardMemoryRecordOfManyFields(benchmark::State& state)
{
    static const std::string text = OpenRecord() + std::string(80'000'000, '\t') + '\f';
    Measure(state, text, 0);
}
BENCHMARK(BM_ClipboardMemoryRecordOfManyFields)->Unit(benchmark::kMillisecond)->Iterations(2);

// 100,000 specimens as the program copies them, and behind them a record of no field: the specimens of the
// records read are all the paste holds beside the text until the last record refuses it.
void BM_ClipboardMemoryRefusedAtTheEnd(benchmark::State& state)
{
    static const std::string text =
        kv::SpecimenClipboardText(kv::bench::MakeSpecimens(100'000, kv::bench::k400To700)) + '\f';
    Measure(state, text, 100'001);
}
BENCHMARK(BM_ClipboardMemoryRefusedAtTheEnd)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
