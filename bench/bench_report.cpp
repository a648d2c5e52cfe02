// File > Create Report of a shown collection window with every specimen selected, one page each, as the
// user runs it: the report command asks for the file, draws each page (the specimen's spectrum through the
// window's own graph, swatch, metadata and computed colorimetry) under the progress window, and writes the
// PDF file to disk. Beside it, the floor: the same pages drawn by the page engine into memory, the pictures
// drawn on the window's own graph with the window's settings (the 1-nm curves it shows by default); and the
// pictures alone (the spectrum graph rendered and encoded as JPEG for each page, one after the other), the
// part no report can skip.
//
// Runs at 10 and 100 pages with the growth between them; KV_BENCH_REPORT_PAGES=1000 makes the sizes 100
// and 1,000 (the target: 1,000 pages under 15 s). KV_BENCH_REPEATS repeats each size (the median is
// reported). The run stops when the report's pictures show no curves, and when the PDF file the command
// wrote is not whole: qpdf must find no fault in it, it must have one page per specimen, and each page its
// spectrum picture (pdfimages). Goal: 67 pages a second at least (1,000 pages under 15 s).
//
// Counters: engine_s (the floor), ratio_to_engine, graph_jpeg_s, pages_per_s, file_MB, growth, and
// progress_paints_per_s: how often the progress dialog's bar was painted while the pages were drawn.
#include "BenchGoal.h"
#include "BenchPixels.h"
#include "BenchSpectra.h"
#include "BenchWindows.h"
#include "collection/SpecimenReport.h"
#include "collection/WinCollection.h"
#include "collection/WinProgress.h"
#include "model/CollectionDocument.h"
#include "collection/SpectrumGraph.h"
#include "graph/Graph2D.h"
#include "colour/ReferenceTables.h"
#include "model/Recalculate.h"
#include "model/Specimen.h"
#include "pdf/gPDF.h"
#include "settings/AppSettings.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImageWriter>
#include <QProcess>
#include <QRegularExpression>
#include <set>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <numeric>
#include <optional>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// The larger of the two sizes.
std::int64_t LargerSize()
{
    return static_cast<std::int64_t>(kv::bench::SpecimenCount("KV_BENCH_REPORT_PAGES", 100));
}

class SilentDialogs : public kv::QtCollectionDialogs {
public:
    int messages = 0;
    void showMessage(QWidget*, const QString&) override { ++messages; }
};

// What a program printed, or nothing with exitCode -1 when it could not run.
struct ToolRun {
    int exitCode = -1;
    QString out;
};
ToolRun Run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit) return {};
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError())};
}

// Empty when the PDF file at path is sound (qpdf --check), has `pages` pages, and each page an image;
// otherwise what is wrong.
std::string CheckReportFile(const QString& path, int pages)
{
    const ToolRun check = Run(QStringLiteral("qpdf"), {QStringLiteral("--check"), path});
    if (check.exitCode != 0) return "qpdf --check finds the report file faulty: " + check.out.left(400).toStdString();
    const int counted = Run(QStringLiteral("qpdf"), {QStringLiteral("--show-npages"), path}).out.trimmed().toInt();
    if (counted != pages)
        return "the report file has " + std::to_string(counted) + " pages, " + std::to_string(pages) + " expected";
    // pdfimages -list: two header lines, then one line per image beginning with its page number.
    const ToolRun images = Run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), path});
    if (images.exitCode != 0) return "pdfimages cannot list the report's pictures";
    std::set<int> withImage;
    for (const QString& line : images.out.split(QLatin1Char('\n')).mid(2))
        if (const QStringList cells = line.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
            !cells.isEmpty() && cells.front().toInt() > 0)
            withImage.insert(cells.front().toInt());
    if (static_cast<int>(withImage.size()) != pages)
        return std::to_string(withImage.size()) + " of " + std::to_string(pages) + " report pages carry a picture";
    return {};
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

// The spectrum graph settings the window draws with (its own curves: the 1-nm data unless it shows the
// data as sampled, its line width and background).
kv::SpectrumGraphSettings WindowGraphSettings(const kv::WinCollection& window)
{
    kv::SpectrumGraphSettings settings;
    settings.YAxisScaling = window.yAxisScaling();
    settings.ScaleEmissiveLight = window.scaleEmissiveLight();
    settings.DrawWithOriginalData = window.drawWithOriginalData();
    settings.DrawWithSpectralBackground = kv::AppInstance().CollSpecDrawWithSpectralBackground;
    settings.SpectrumLineWidth = window.spectrumLineWidth();
    const QColor background = window.spectrumBackgroundColor();
    settings.SpectrumBackgroundColor = kv::Colour32::fromRgb(background.red(), background.green(), background.blue());
    settings.mags = kv::SpectrumGraphMagnifications();
    return settings;
}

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
    kv::bench::StartedApplication();
    const int n = static_cast<int>(state.range(0));
    const auto specimens = Specimens(n);

    // The shown window holding the same specimens, all selected, and the file the report command is given.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Report.pdf"));
    auto document = std::make_shared<kv::CollectionDocument>();
    document->setViewing(kv::CollectionViewing::Defaults());
    for (const auto& s : specimens) document->specimens().push_back(std::make_shared<kv::Specimen>(*s));
    auto dialogs = std::make_shared<SilentDialogs>();
    kv::WinCollection collection(document);
    collection.setAttribute(Qt::WA_DeleteOnClose, false);
    collection.setDialogs(dialogs);
    collection.show();
    std::vector<int> all(static_cast<std::size_t>(n));
    std::iota(all.begin(), all.end(), 0);
    collection.selectRows(all);
    QApplication::processEvents();
    kv::WinCollection::SetReportCommand(kv::RunSpecimenReport);
    kv::SetReportFileChooser([&path](QWidget*, const QString&) { return path; });

    // The floor draws its pictures on the window's own graph with the window's settings, as the command
    // does, taking the graph over only while it runs.
    const kv::SpectrumGraphSettings graphSettings = WindowGraphSettings(collection);
    std::optional<kv::ReportSpectrumPictures> pictures;
    const auto takeGraph = [&] {
        pictures.emplace(collection.spectrumGraph().graph(), graphSettings,
                         kv::SpectrumAxisSettingsFrom(kv::AppInstance()), QImage());
    };
    kv::SpecimenReportSettings settings;
    settings.version = QStringLiteral("6.2.13");
    settings.obsIllum = QStringLiteral("2\u00b0/D65");
    settings.groups = [](int type) { return kv::AppInstance().ShownResultGroups(type); };
    settings.spectrumPicture = [&](const std::shared_ptr<const kv::Specimen>& s) { return (*pictures)(s); };

    takeGraph();
    {
        // One page of each first, so that fonts, the JPEG encoder and the graph's picture are ready for both.
        kv::gPDF warm;
        kv::DrawSpecimenReport(warm, {specimens.front()}, settings);
        benchmark::DoNotOptimize(warm.OutputBytes());
        benchmark::DoNotOptimize(Jpeg((*pictures)(specimens.front())));
    }
    {
        // The pictures must show their curves: a smooth bump and a near-white differ along both curves
        // inside the plot (the middle of the picture, away from the titles).
        const QImage bump = (*pictures)(specimens.front());
        const QImage white = (*pictures)(specimens[std::min<std::size_t>(4, specimens.size() - 1)]);
        const QRect middle = bump.rect().adjusted(bump.width() / 5, bump.height() / 5, -bump.width() / 5,
                                                  -bump.height() / 5);
        kv::bench::RequireDrawn(state, kv::bench::Coverage(kv::bench::ChangedPixels(bump, white, middle), middle),
                                specimens.size() > 4 ? 0.005 : 0.0, "spectrum_picture");
    }
    pictures.reset();
    double commandSeconds = 0, reportSeconds = 0, baselineSeconds = 0;
    int pages = 0, progressPaints = 0;
    for (auto _ : state) {
        QFile::remove(path);
        QElapsedTimer timer;
        timer.start();
        collection.fileCreateReport();
        QApplication::processEvents();
        const double command = static_cast<double>(timer.nsecsElapsed()) * 1e-9;
        commandSeconds += command;
        state.SetIterationTime(command);
        if (const std::string fault = CheckReportFile(path, n); !fault.empty()) kv::bench::FailGuard(state, fault);
        pages = n;
        progressPaints += kv::WinProgressInstance()->barRepaints();

        takeGraph();
        timer.restart();
        std::size_t jpegBytes = 0;
        for (const auto& s : specimens) jpegBytes += static_cast<std::size_t>(Jpeg((*pictures)(s)).size());
        baselineSeconds += static_cast<double>(timer.nsecsElapsed()) * 1e-9;
        benchmark::DoNotOptimize(jpegBytes);

        timer.restart();
        kv::gPDF pdf;
        kv::DrawSpecimenReport(pdf, specimens, settings);
        const std::string file = pdf.OutputBytes();
        reportSeconds += static_cast<double>(timer.nsecsElapsed()) * 1e-9;
        benchmark::DoNotOptimize(file.data());
        if (pdf.PageCount() != n) pages = -1;
        pictures.reset();
    }
    if (pages != n || dialogs->messages != 0) kv::bench::FailGuard(state, "the report engine drew the wrong number of pages");
    const double iterations = static_cast<double>(state.iterations());
    state.counters["pages_per_s"] = n * iterations / commandSeconds;
    state.counters["engine_s"] = reportSeconds / iterations;
    state.counters["ratio_to_engine"] = commandSeconds / reportSeconds;
    state.counters["graph_jpeg_s"] = baselineSeconds / iterations;
    state.counters["progress_paints_per_s"] = progressPaints / commandSeconds;
    state.counters["file_MB"] = static_cast<double>(QFile(path).size()) / 1e6;
    kv::bench::ReportGrowth(state, "report", commandSeconds / iterations, LargerSize() / 10, LargerSize());
    if (n == LargerSize()) {
        const double rate = n * iterations / commandSeconds;
        kv::bench::ReportGoal(state, "Create Report", "67 pages a second at least (1,000 pages under 15 s)",
                              std::to_string(static_cast<int>(rate)) + " pages a second", rate >= 1000.0 / 15.0);
    }
}
BENCHMARK(BM_SpecimenReport)->Apply([](benchmark::internal::Benchmark* b) {
    kv::bench::AtTwoSizes(b, LargerSize() / 10, LargerSize());
});

} // namespace
