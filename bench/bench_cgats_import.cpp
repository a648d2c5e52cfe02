// File > Import of a CGATS.17 file as the user meets it: the file chosen in the file dialog, read from disk,
// its kind recognised, read by the reader that recognition chooses under the progress window, and the new
// collection window shown and painted, all through the shell's own command. The two layouts of
// BenchCgatsFiles.h (pairs: plain CGATS.17, which recognition reads whole to know it is no X-Rite file, 48 MB
// at 100,000; xrite), each at 100,000 and 1,000,000 specimens (KV_BENCH_REPEATS repeats each), with the
// larger's growth over the smaller. In each run, beside the command and timed as it is (once, on the same
// bytes, into memory given back to the system just before): the recognition alone (recognition_s) and the
// reader alone under the window's viewing settings (reader_s). Goals: recognition within a quarter of the
// reader, and the whole command within 1.5 times the reader. Beside them, the command on a file of 100
// specimens (small_file_command_s): the part of every import that does not grow with the file.
// Run on X under a window manager (scripts/test gives one, and so does ProgramShell where the environment
// names no platform), each window the import shows is mapped through the manager, as on a user's screen;
// tools/time-import.sh times the program itself the same way on the same files.
#include "BenchCgatsFiles.h"
#include "BenchGoal.h"
#include "BenchProgram.h"
#include "BenchSpectra.h"
#include "BenchText.h"
#include "BenchWindows.h"
#include "app/ImportClassifier.h"
#include "app/Shell.h"
#include "collection/WinCollection.h"
#include "files/CgatsReader.h"
#include "settings/AppSettings.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <chrono>
#include <malloc.h>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <utility>

namespace {

using kv::bench::kPairs;
using kv::bench::kXRite;
using kv::bench::Layout;
using kv::bench::MakeFile;
using kv::bench::PairsFile;

// The file's bytes as the reader alone is given them.
std::string ReadBack(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "the file %s could not be read back\n", qPrintable(path));
        std::exit(2);
    }
    const QByteArray bytes = f.readAll();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

template <class F>
double TimeOf(F&& f)
{
    const auto start = std::chrono::steady_clock::now();
    f();
    return kv::bench::Seconds(std::chrono::steady_clock::now() - start);
}

// File > Import > File... as the user gives it: the shell's command opens the file dialog, the path is put
// into its name field, and the time runs from the dialog accepting it (its close included) to the
// new window shown and idle. The window goes afterwards (deleted, not closed: an imported collection is
// unsaved, and closing would ask about it), and the memory it held is given back to the system, so that the
// next import meets fresh memory as a user's import beside other windows does.
std::pair<double, std::size_t> ImportCommand(const QString& path)
{
    kv::Shell& shell = kv::bench::ProgramShell();
    std::chrono::steady_clock::time_point start{};
    bool typed = false;
    // A message would wait for a click that never comes: it is said, and the benchmark ends.
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            std::fprintf(stderr, "File > Import said: %s\n", qPrintable(box->text()));
            std::exit(1);
        }
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (typed || !dialog || !dialog->isVisible())
            return;
        // The dialog's name field (Qt names it so), else the field the keyboard is in.
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!name)
            name = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        if (!name || name->window() != dialog)
            return;
        typed = true;
        // The path as typed there; a key sent to a window that the window system has not activated may not
        // arrive, so the text is set and the dialog accepted as the Return in that field accepts it.
        name->setText(path);
        QCoreApplication::processEvents(); // the dialog's completer settles before the time starts
        start = std::chrono::steady_clock::now();
        QMetaObject::invokeMethod(dialog, "accept", Qt::DirectConnection);
    });
    user.start(20);
    shell.ImportFile();
    const auto end = kv::bench::ProcessEventsUntilIdle();
    user.stop();
    if (!typed) {
        std::fprintf(stderr, "File > Import showed no file dialog to type the path into\n");
        std::exit(1);
    }
    const double seconds = kv::bench::Seconds(end - start);
    QWidget* window = shell.GetFrontDocWindow();
    std::size_t specimens = 0;
    if (auto* collection = qobject_cast<kv::WinCollection*>(window))
        specimens = collection->document()->count();
    delete window;
    kv::bench::ProcessEventsUntilIdle();
    malloc_trim(0);
    return {seconds, specimens};
}

void BM_CgatsFileImportCommand(benchmark::State& state)
{
    kv::bench::ProgramShell();
    static QTemporaryDir dir;
    // The process's first window costs more than any later one (fonts, styles, the progress window made).
    // What any import costs beside its file (the new window made, shown and painted) is the command's time on a
    // file of 100 specimens, after that first one: small_file_command_s.
    static const double smallFile = [] {
        const QString path = dir.filePath(QStringLiteral("first.txt"));
        if (!kv::bench::WriteFile(path, PairsFile(100)) || ImportCommand(path).second != 100)
            return -1.0;
        const auto [seconds, specimens] = ImportCommand(path);
        return specimens == 100 ? seconds : -1.0;
    }();
    if (smallFile < 0.0)
        kv::bench::FailGuard(state, "the import of a small file did not open its window");

    const auto layout = static_cast<Layout>(state.range(0));
    const auto n = static_cast<int>(state.range(1));
    const char* name = layout == kPairs ? "pairs" : "xrite";
    const kv::ImportFormat expected = layout == kPairs ? kv::ImportFormat::CGATS17 : kv::ImportFormat::XRiteCGATS17;
    const kv::CgatsFlavour flavour = layout == kPairs ? kv::CgatsFlavour::CGATS17 : kv::CgatsFlavour::XRite;
    const QString path = dir.filePath(QStringLiteral("%1-%2.txt").arg(QString::fromLatin1(name)).arg(n));
    double recognition = 0.0, reader = 0.0, command = 0.0, megabytes = 0.0;
    {
        const std::string file = MakeFile(layout, n);
        megabytes = static_cast<double>(file.size()) / 1e6;
        if (!kv::bench::WriteFile(path, file))
            kv::bench::FailGuard(state, "the file could not be written");
    }
    kv::TextImportSettings settings;
    settings.viewing = kv::ViewingFromAppSettings();
    settings.drawWithSpecimenColor = kv::AppInstance().CollSpecDrawWithSpecimenColor;
    for (auto _ : state) {
        // The two steps under the command, each alone on the same bytes, timed as the command is: once in
        // each run, into memory given back to the system just before, as the command meets it.
        {
            const std::string file = ReadBack(path);
            malloc_trim(0);
            kv::ImportFormat format = kv::ImportFormat::Unknown;
            recognition = TimeOf([&] { format = kv::ClassifyImportFile(file); });
            if (format != expected)
                kv::bench::FailGuard(state, std::string("the file was not recognised as ") +
                                                std::string(kv::ImportFormatName(expected)));
            kv::TextImportResult read;
            reader = TimeOf([&] { read = kv::ReadCGATSText(file, flavour, settings); });
            if (!read.document || read.document->count() != static_cast<std::size_t>(n))
                kv::bench::FailGuard(state, "the reader did not read the file whole");
        }
        malloc_trim(0);
        const auto [seconds, specimens] = ImportCommand(path);
        if (specimens != static_cast<std::size_t>(n))
            kv::bench::FailGuard(state, "the command did not open a window of the whole file");
        state.SetIterationTime(seconds);
        command = seconds;
    }
    QFile::remove(path);

    state.counters["MB"] = megabytes;
    state.counters["recognition_s"] = recognition;
    state.counters["reader_s"] = reader;
    state.counters["x_reader"] = command / reader;
    state.counters["recognition_x_reader"] = recognition / reader;
    state.counters["small_file_command_s"] = smallFile;
    static std::map<std::pair<int, int>, double> last;
    last[{layout, n}] = command;
    if (n == 1000000 && last.count({layout, 100000}) != 0)
        state.counters["growth"] = command / last[{layout, 100000}];
    const bool met = recognition <= 0.25 * reader && command <= 1.5 * reader;
    kv::bench::ReportGoal(state, std::string("File > Import, ") + name,
                          "recognition within x0.25 the reader, the command within x1.5",
                          "recognition " + kv::bench::RatioText(recognition / reader) + ", command " +
                              kv::bench::SecondsText(command) + " " + kv::bench::RatioText(command / reader),
                          met);
}
BENCHMARK(BM_CgatsFileImportCommand)
    ->ArgsProduct({{kPairs, kXRite}, {100000, 1000000}})
    ->Iterations(1)
    ->Repetitions(static_cast<int>(kv::bench::SpecimenCount("KV_BENCH_REPEATS", 1)))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
