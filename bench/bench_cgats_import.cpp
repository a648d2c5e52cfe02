// File > Import of a CGATS.17 file as the user meets it: the file chosen in the file dialog, read from disk, its kind recognised,
// read by the reader that recognition chooses under the progress window, and the new collection window shown
// and painted, all through the shell's own command. Two layouts that users import by the hundred thousand:
// - pairs: a name and 36 bands written as SPECTRAL_NM and SPECTRAL_DEC pairs, as the program exports them
//   (plain CGATS.17: recognition reads the whole file to know it is no X-Rite file), 48 MB at 100,000;
// - xrite: other tools' X-Rite layout from 400 nm, with CMYK and L*a*b* before 31 numbered SPECTRAL_NM fields.
// Each at 100,000 and 1,000,000 specimens (KV_BENCH_REPEATS repeats each), with the larger's growth over the
// smaller. Beside the command, in the same run and on the same bytes: the recognition alone (recognition_s)
// and the reader alone under the window's viewing settings (reader_s). Goals: recognition within a quarter of
// the reader, and the whole command within 1.5 times the reader. Beside them, the command on a file of 100
// specimens (small_file_command_s): the part of every import that does not grow with the file.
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

enum Layout { kPairs = 0, kXRite = 1 };

double Checked(std::size_t i, double nm)
{
    const double v = kv::bench::Factor(i, nm);
    if (!(v >= 0.0 && v <= 1.0)) {
        std::fprintf(stderr, "benchmark data out of range: specimen %zu at %g nm = %g\n", i, nm, v);
        std::exit(2);
    }
    return v;
}

// A CGATS.17 file of a name and 36 pairs of wavelength and value for each specimen.
std::string PairsFile(int specimens)
{
    std::string text = "CGATS.17\r\nORIGINATOR\t\"bench\"\r\nCREATED\t\"2026-12-17\"\r\n"
                       "INSTRUMENTATION\t\"i1Pro\"\r\nNUMBER_OF_FIELDS\t73\r\nBEGIN_DATA_FORMAT\r\nSAMPLE_ID\t";
    for (int j = 0; j < 36; ++j)
        text += "SPECTRAL_NM\tSPECTRAL_DEC\t";
    text += "\r\nEND_DATA_FORMAT\r\nNUMBER_OF_SETS\t" + std::to_string(specimens) + "\r\nBEGIN_DATA\r\n";
    text.reserve(static_cast<std::size_t>(specimens) * 520);
    char buffer[64];
    for (int i = 0; i < specimens; ++i) {
        text += "\"Patch " + std::to_string(i) + "\"\t";
        for (int j = 0; j < 36; ++j) {
            std::snprintf(buffer, sizeof buffer, "%d\t%.6f\t", 380 + 10 * j,
                          Checked(static_cast<std::size_t>(i), 380.0 + 10.0 * j));
            text += buffer;
        }
        text += "\r\n";
    }
    text += "END_DATA\r\n";
    return text;
}

// An X-Rite file as profiling tools write it: identifier, name, CMYK, L*a*b*, then 400 to 700 nm at 10 nm.
std::string XRiteFile(int specimens)
{
    std::string text = "CGATS.17\r\nORIGINATOR\t\"Press Profiler 3.2\"\r\nDESCRIPTOR\t\"Proof target\"\r\n"
                       "CREATED\t\"2023-11-02T10:14:07\"\r\nINSTRUMENTATION\t\"i1Pro 2\"\r\n"
                       "MEASUREMENT_SOURCE\t\"Illumination=D50\tObserverAngle=2\tWhiteBase=Abs\tFilter=No\"\r\n"
                       "KEYWORD\t\"SAMPLE_ID\"\r\nNUMBER_OF_FIELDS\t40\r\nBEGIN_DATA_FORMAT\r\n"
                       "SAMPLE_ID\tSAMPLE_NAME\tCMYK_C\tCMYK_M\tCMYK_Y\tCMYK_K\tLAB_L\tLAB_A\tLAB_B";
    for (int nm = 400; nm <= 700; nm += 10)
        text += "\tSPECTRAL_NM" + std::to_string(nm);
    text += "\r\nEND_DATA_FORMAT\r\nNUMBER_OF_SETS\t" + std::to_string(specimens) + "\r\nBEGIN_DATA\r\n";
    text.reserve(static_cast<std::size_t>(specimens) * 260);
    char buffer[96];
    for (int i = 0; i < specimens; ++i) {
        std::snprintf(buffer, sizeof buffer, "%d\tA%d\t%d\t%d\t%d\t%d\t66.13\t-3.20\t3.20", i + 1, i + 1, i % 101,
                      (i / 101) % 101, (i / 10201) % 101, i % 7 * 10);
        text += buffer;
        for (int nm = 400; nm <= 700; nm += 10) {
            std::snprintf(buffer, sizeof buffer, "\t%.4f", Checked(static_cast<std::size_t>(i), nm));
            text += buffer;
        }
        text += "\r\n";
    }
    text += "END_DATA\r\n";
    return text;
}

std::string MakeFile(Layout layout, int specimens)
{
    return layout == kPairs ? PairsFile(specimens) : XRiteFile(specimens);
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
        // The two steps under the command, each alone on the same bytes in this run, the faster of two.
        kv::TextImportSettings settings;
        settings.viewing = kv::ViewingFromAppSettings();
        settings.drawWithSpecimenColor = kv::AppInstance().CollSpecDrawWithSpecimenColor;
        for (int k = 0; k < 2; ++k) {
            kv::ImportFormat format = kv::ImportFormat::Unknown;
            const double r = TimeOf([&] { format = kv::ClassifyImportFile(file); });
            if (format != expected)
                kv::bench::FailGuard(state, std::string("the file was not recognised as ") +
                                                std::string(kv::ImportFormatName(expected)));
            recognition = k == 0 ? r : std::min(recognition, r);
            kv::TextImportResult read;
            const double t = TimeOf([&] { read = kv::ReadCGATSText(file, flavour, settings); });
            if (!read.document || read.document->count() != static_cast<std::size_t>(n))
                kv::bench::FailGuard(state, "the reader did not read the file whole");
            read.document.reset();
            reader = k == 0 ? t : std::min(reader, t);
        }
    }
    malloc_trim(0);
    for (auto _ : state) {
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
