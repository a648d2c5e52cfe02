// File > Import with the program's own collection window: each of the CGATS family's formats reaches its
// reader by the file's first lines and fills the new window; the window stays bound to the imported file.
#include "ShellTestSupport.h"
#include "../files/CgatsFixtures.h"
#include "app/CollectionWindowFactory.h"
#include "app/Shell.h"
#include "collection/SpecimenListModel.h"
#include "collection/WinCollection.h"
#include "collection/WinProgress.h"
#include "files/CgatsReader.h"
#include "files/ExchangeText.h"
#include "files/VendorText.h"

#include <QApplication>
#include <QEvent>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QTableWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <sys/inotify.h>
#include <unistd.h>

namespace kv {
namespace {

using testing::Lines;

// The file the user chooses, as another program left it.
void WriteBytes(const QString& path, const std::string& text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(f.write(text.data(), static_cast<qint64>(text.size())), static_cast<qint64>(text.size()));
}

TEST(ShellImport, EachCgatsFormatFillsANewCollectionWindow)
{
    const struct {
        const char* file;
        std::string text;
        std::size_t count;
        std::string firstId;
        std::int64_t values;
    } cases[] = {
        {"generic.txt", testing::Cgats17Pairs36(), 2, "A1", 36},
        {"xrite.txt", testing::XRite41(), 2, "A1", 36},
        {"colorburst.txt", testing::ColorBurst37(), 1, "P1", 36},
        {"socs.txt", testing::Socs2(), 2, "cheek", 31},
        {"measuretool.txt", testing::MeasureTool36(), 2, "P1", 36}, // the quotes are no part of the name
    };

    QTemporaryDir dir;
    QStringList messages;
    Shell::Hooks hooks;
    hooks.showMessage = [&](const QString& text) { messages << text; };
    hooks.windowPositionsPath = dir.filePath(QStringLiteral("positions"));
    {
        Shell shell(MakeWinCollectionFactory(), hooks);
        shell.Start();
        for (const auto& c : cases) {
            const QString path = dir.filePath(QString::fromLatin1(c.file));
            WriteBytes(path, c.text);
            auto* window = qobject_cast<WinCollection*>(shell.ImportChosenFile(path));
            ASSERT_NE(window, nullptr) << c.file;
            EXPECT_TRUE(messages.isEmpty()) << c.file << ": " << messages.value(0).toStdString();
            ASSERT_EQ(window->document()->count(), c.count) << c.file;
            EXPECT_EQ(window->document()->specimen(0)->Id1, c.firstId) << c.file;
            EXPECT_EQ(window->document()->specimen(0)->NumData, c.values) << c.file;
            EXPECT_TRUE(window->listModified()) << c.file;
            EXPECT_TRUE(window->document()->modified()) << c.file;
            EXPECT_TRUE(window->enableSaveAs()) << c.file;
            EXPECT_TRUE(window->isImported()) << c.file;
            EXPECT_EQ(DisplayedWindowTitle(window), QString::fromLatin1(c.file));
            // Every row listed and counted, the first selected, its colorimetry computed.
            EXPECT_EQ(window->specimenModel().rowCount(), static_cast<int>(c.count)) << c.file;
            EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("TxtTotalSpecimens"))->text().toStdString(),
                      std::to_string(c.count) + (c.count == 1 ? " specimen" : " specimens"));
            EXPECT_EQ(window->selectedSpecimenIndices(), std::vector<std::size_t>{0}) << c.file;
            EXPECT_TRUE(window->document()->specimen(0)->ResultsAvailable) << c.file;
            if (c.text == testing::Cgats17Pairs36()) {
                EXPECT_EQ(window->document()->description(), "Paint chips");
            }
        }

        // A file that announces no specimen under a format that names a spectrum is no failure: its window
        // comes up empty, with nothing to save.
        const QString none = dir.filePath(QStringLiteral("none.txt"));
        WriteBytes(none, Lines({"CGATS.17", "NUMBER_OF_FIELDS\t3", "BEGIN_DATA_FORMAT", "SAMPLE_ID\tSPECTRAL_NM\tSPECTRAL_PCT",
                                "END_DATA_FORMAT", "NUMBER_OF_SETS\t0", "BEGIN_DATA", "END_DATA"}));
        auto* empty = qobject_cast<WinCollection*>(shell.ImportChosenFile(none));
        ASSERT_NE(empty, nullptr) << messages.value(0).toStdString();
        EXPECT_TRUE(messages.isEmpty()) << messages.value(0).toStdString();
        EXPECT_EQ(empty->document()->count(), 0u);
        EXPECT_EQ(empty->specimenModel().rowCount(), 0);
        EXPECT_FALSE(empty->listModified());

        // A refused file leaves no window, and the message names it and what is wrong.
        const QWidgetList before = QApplication::topLevelWidgets();
        const QString bad = dir.filePath(QStringLiteral("bad.txt"));
        WriteBytes(bad, Lines({"CGATS.17", "NUMBER_OF_FIELDS\t2", "BEGIN_DATA_FORMAT", "SAMPLE_ID\tSPECTRAL_NM\tSPECTRAL_PCT",
                               "END_DATA_FORMAT"}));
        EXPECT_EQ(shell.ImportChosenFile(bad), nullptr);
        EXPECT_EQ(messages.join(QLatin1Char('\n')).toStdString(), "bad.txt: " + std::string(kCgatsFieldCountMismatch));
        EXPECT_EQ(QApplication::topLevelWidgets().size(), before.size());

    }
    test::DeleteTopLevelWindows();
}

// Exchange files of both versions open in a window under the illuminant they name; the retired versions
// and a damaged file give a message and no window.
TEST(ShellImport, ExchangeFilesOpenWholeOrNotAtAll)
{
    const std::string pairs = "SPECTRAL_NM\tSPECTRAL_VAL\tSPECTRAL_NM\tSPECTRAL_VAL\tSPECTRAL_NM\tSPECTRAL_VAL";
    const std::string v5 = Lines({"Kelvandrite\t5.0", "NUMBER_OF_SETS\t2", "SPECTRUM_TYPE\t\"Reflective\"",
                                  "ILLUMINANT\t\"D50\"", "NUMBER_OF_FIELDS\t7", "BEGIN_DATA_FORMAT",
                                  "SAMPLE_ID1\t" + pairs, "END_DATA_FORMAT", "BEGIN_DATA",
                                  "\"a\"\t400\t0.5\t500\t0.6\t600\t0.7", "\"b\"\t400\t0.1\t500\t0.2\t600\t0.3",
                                  "END_DATA"});
    const std::string v3 = Lines({"Kelvandrite\t3.0", "NUMBER_OF_SETS\t1", "NUMBER_OF_FIELDS\t6", "BEGIN_DATA_FORMAT",
                                  "SAMPLE_ID1\tSPECTRAL_START\tSPECTRAL_END\tSPECTRAL_INC\tSPECTRAL_VAL\tSPECTRAL_VAL",
                                  "END_DATA_FORMAT", "BEGIN_DATA", "\"c\"\t380\t780\t400\t0.5\t0.5", "END_DATA"});
    std::string damaged = v5;
    damaged.replace(damaged.find("0.1\t500"), 7, "0.1\t400"); // the second row's step becomes 0

    QTemporaryDir dir;
    QStringList messages;
    Shell::Hooks hooks;
    hooks.showMessage = [&](const QString& text) { messages << text; };
    hooks.windowPositionsPath = dir.filePath(QStringLiteral("positions"));
    {
        Shell shell(MakeWinCollectionFactory(), hooks);
        shell.Start();
        const auto import = [&](const char* name, const std::string& text) {
            const QString path = dir.filePath(QString::fromLatin1(name));
            WriteBytes(path, text);
            messages.clear();
            return qobject_cast<WinCollection*>(shell.ImportChosenFile(path));
        };
        auto* window = import("v5.txt", v5);
        ASSERT_NE(window, nullptr) << messages.value(0).toStdString();
        ASSERT_EQ(window->document()->count(), 2u);
        EXPECT_EQ(window->document()->specimen(1)->Id1, "b");
        EXPECT_EQ(window->document()->viewing().illuminant, 2);
        EXPECT_EQ(window->document()->specimen(1)->IlluminantIndex, 2);
        window = import("v3.txt", v3);
        ASSERT_NE(window, nullptr) << messages.value(0).toStdString();
        EXPECT_EQ(window->document()->specimen(0)->NumData, 2);

        const QWidgetList before = QApplication::topLevelWidgets();
        EXPECT_EQ(import("v2.txt", Lines({"Kelvandrite\t2.0", "SPECTRAL_NM", "x"})), nullptr);
        EXPECT_EQ(messages, QStringList{QStringLiteral("v2.txt: ") + QString::fromUtf8(kExchangeOldVersion.data())});
        EXPECT_EQ(import("damaged.txt", damaged), nullptr);
        EXPECT_EQ(messages, QStringList{QStringLiteral("damaged.txt: ") + QString::fromUtf8(kExchangeBadStep.data()) +
                                        QStringLiteral("11")});

        EXPECT_EQ(QApplication::topLevelWidgets().size(), before.size());
        // Vendor files go the same way: whole, or a message and no window.
        std::string munki = "Patch 1,50,1,2";
        for (int i = 0; i < 36; ++i) {
            munki += ',';
            munki += std::to_string(0.4 + 0.01 * i);
        }
        window = import("munki.csv", Lines({"Name,L*,a*,b*,380 nm,390 nm", munki}));
        ASSERT_NE(window, nullptr) << messages.value(0).toStdString();
        EXPECT_EQ(window->document()->specimen(0)->Instrument, "ColorMunki");
        EXPECT_EQ(import("sheet.csv", Lines({"ID,400,400,400", "A,1,2,3"})), nullptr);
        EXPECT_EQ(messages, QStringList{QStringLiteral("sheet.csv: ") + QString::fromUtf8(kVendorBadGrid.data())});
    }
    test::DeleteTopLevelWindows();
}

// An exchange text names the light its values were computed under: the new window takes it, and the heading
// above the colorimetry names it with the observer the window starts with, as do the values below it.
TEST(ShellImport, AnExchangeTextsIlluminantIsNamedByTheHeadingAndTheValues)
{
    // One flat 50 % reflector, laid out as the program's own export writes it.
    const std::string names =
        "SAMPLE_ID1\tSAMPLE_ID2\tSAMPLE_ID3\t" + testing::Joined(41, [](int) { return std::string("SPECTRAL_NM\tSPECTRAL_VAL"); });
    const std::string record = "\"grey\"\t\"\"\t\"\"\t" + testing::Joined(41, [](int i) {
                                   return std::to_string(380 + 10 * i) + "\t0.500000";
                               });
    const std::string text = Lines(
        {"Kelvandrite\t5.0", "FILE_DESCRIPTOR\t\"Greys under tungsten\"", "NUMBER_OF_SETS\t1", "ORIGINATOR\t\"lab\"",
         "CREATED\t\"2024-03-07\"", "SPECTRUM_TYPE\t\"Reflective\"", "INSTRUMENTATION\t\"i1\"",
         "INSTRUMENT_SERIAL_NUMBER\t\"42\"", "MEASUREMENT_GEOMETRY\t\"45/0\"", "MEASUREMENT_SOURCE\t\"A\"",
         "MEASUREMENT_APERTURE\t\"\"", "MEASUREMENT_FILTER\t\"\"", "SAMPLE_BACKING\t\"white\"", "NMEASUREMENTS\t1",
         "OBSERVER\t\"2 degree\"", "ILLUMINANT\t\"A\"", "RGB_SPACE\t\"sRGB\"", "NUMBER_OF_FIELDS\t85",
         "BEGIN_DATA_FORMAT", names, "END_DATA_FORMAT", "BEGIN_DATA", record, "END_DATA"});

    QTemporaryDir dir;
    QStringList messages;
    Shell::Hooks hooks;
    hooks.showMessage = [&](const QString& text) { messages << text; };
    hooks.windowPositionsPath = dir.filePath(QStringLiteral("positions"));
    {
        Shell shell(MakeWinCollectionFactory(), hooks);
        shell.Start();
        // A new window of its own starts under D65.
        CollectionWindowHandle* untitled = shell.NewUntitledCollection();
        ASSERT_NE(untitled, nullptr);
        auto* own = untitled->window()->findChild<QLabel*>(QStringLiteral("LblViewCon"));
        ASSERT_NE(own, nullptr);
        EXPECT_EQ(own->text().toStdString(), "2\u00B0/D65 Abs.");

        const QString path = dir.filePath(QStringLiteral("greys.txt"));
        WriteBytes(path, text);
        auto* window = qobject_cast<WinCollection*>(shell.ImportChosenFile(path));
        ASSERT_NE(window, nullptr) << messages.value(0).toStdString();
        ASSERT_EQ(window->document()->count(), 1u);
        EXPECT_EQ(window->findChild<QComboBox*>(QStringLiteral("PopIlluminant"))->currentText().toStdString(), "A");
        EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("LblViewCon"))->text().toStdString(), "2\u00B0/A Abs.");

        // The first row is shown: a flat 50 % reflector has half the white point of illuminant A for the CIE
        // 1931 observer (109.85, 100, 35.58); under D65 its Z would be 54.44.
        auto* values = window->findChild<QTableWidget*>(QStringLiteral("LstColorimetry"));
        ASSERT_NE(values, nullptr);
        int xyz = -1;
        for (int r = 0; r < values->rowCount(); ++r)
            if (values->item(r, 0) != nullptr && values->item(r, 0)->text() == QStringLiteral("XYZ"))
                xyz = r;
        ASSERT_GE(xyz, 0);
        EXPECT_NEAR(values->item(xyz, 2)->text().toDouble(), 54.92, 0.1);
        EXPECT_NEAR(values->item(xyz, 4)->text().toDouble(), 50.00, 0.01);
        EXPECT_NEAR(values->item(xyz, 6)->text().toDouble(), 17.79, 0.1);
    }
    test::DeleteTopLevelWindows();
}

// What the system did with a file, as it did it: the kernel notes each open, read and close of a watched file
// the moment it is made, so that a look at the notes from inside the program tells what came before it.
class FileAccesses {
public:
    FileAccesses() : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) { EXPECT_GE(fd_, 0) << "no inotify"; }
    ~FileAccesses()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FileAccesses(const FileAccesses&) = delete;
    FileAccesses& operator=(const FileAccesses&) = delete;

    void watch(const QString& path)
    {
        if (watch_ >= 0)
            inotify_rm_watch(fd_, watch_);
        note(); // what the writing of the file left is no part of what follows
        watch_ = inotify_add_watch(fd_, QFile::encodeName(path).constData(), IN_OPEN | IN_ACCESS | IN_CLOSE_NOWRITE);
        ASSERT_GE(watch_, 0) << path.toStdString();
        log.clear();
    }
    // Appends to the log what was done to the file since the last look.
    void note()
    {
        alignas(inotify_event) char buffer[4096];
        for (;;) {
            const ssize_t n = ::read(fd_, buffer, sizeof buffer);
            if (n <= 0)
                return;
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                const char* what = nullptr; // none for the end of a watch
                if (event->mask & IN_OPEN)
                    what = "open";
                else if (event->mask & IN_ACCESS)
                    what = "read";
                else if (event->mask & IN_CLOSE_NOWRITE)
                    what = "close";
                if (event->wd == watch_ && what && (log.empty() || log.back() != what))
                    log.emplace_back(what);
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
    }
    // Notes what was done to the file so far, then the program's step.
    void step(const std::string& what)
    {
        note();
        log.push_back(what);
    }

    std::vector<std::string> log;

private:
    int fd_ = -1;
    int watch_ = -1;
};

// The program's own collection window, with a look at the moment recognition has chosen the file's kind (the
// reader is asked for only then).
class RecognitionSeen final : public CollectionWindowFactory {
public:
    explicit RecognitionSeen(std::function<void()> seen) : seen_(std::move(seen)) {}
    std::unique_ptr<CollectionWindowHandle> create() override { return real_->create(); }
    QStringList readCollection(const QString& path, std::shared_ptr<CollectionDocument>& document) override
    {
        return real_->readCollection(path, document);
    }
    bool canImport(ImportFormat format) const override
    {
        seen_();
        return real_->canImport(format);
    }
    QString readImport(const QByteArray& bytes, ImportFormat format, const QString& displayName,
                       std::shared_ptr<CollectionDocument>& document) override
    {
        return real_->readImport(bytes, format, displayName, document);
    }

private:
    std::function<void()> seen_;
    std::unique_ptr<CollectionWindowFactory> real_ = MakeWinCollectionFactory();
};

std::string Joined(const std::vector<std::string>& log)
{
    std::string text;
    for (const std::string& s : log)
        text += (text.empty() ? "" : ", ") + s;
    return text;
}

// A large file takes long to read from disk and to recognise, as it takes long to read: the progress window
// stands from the start of the command, before the file's first byte is read, and stays through its read and
// its recognition, also for a file whose kind is not recognised or whose reader refuses it, and says which
// file is being imported.
TEST(ShellImport, TheProgressWindowStandsFromTheFilesReadOn)
{
    FileAccesses file;
    struct ShownMessages : QObject {
        explicit ShownMessages(FileAccesses& file) : file(file) {}
        FileAccesses& file;
        QStringList shown;
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::Show) {
                shown << static_cast<WinProgress*>(watched)->message();
                file.step("shown");
            } else if (event->type() == QEvent::Hide) {
                file.step("hidden");
            }
            return false;
        }
    } progress(file);
    WinProgressInstance()->installEventFilter(&progress);

    QTemporaryDir dir;
    QStringList messages;
    Shell::Hooks hooks;
    hooks.showMessage = [&](const QString& text) { messages << text; };
    hooks.windowPositionsPath = dir.filePath(QStringLiteral("positions"));
    const struct {
        const char* file;
        std::string text;
        bool recognised;
        bool opens;
    } cases[] = {
        {"unknown.txt", Lines({"no format of ours", "1 2 3"}), false, false},
        {"no spectrum.txt", Lines({"CGATS.17", "BEGIN_DATA_FORMAT", "SAMPLE_ID LAB_L LAB_A LAB_B", "END_DATA_FORMAT",
                                   "NUMBER_OF_SETS 1", "BEGIN_DATA", "1 50 0 0", "END_DATA"}),
         true, false},
        {"generic.txt", testing::Cgats17Pairs36(), true, true},
    };
    {
        Shell shell(std::make_unique<RecognitionSeen>([&] {
                        file.step(WinProgressInstance()->isVisible() ? "recognised" : "recognised with no window");
                    }),
                    hooks);
        shell.Start();
        for (const auto& c : cases) {
            SCOPED_TRACE(c.file);
            const QString path = dir.filePath(QString::fromLatin1(c.file));
            WriteBytes(path, c.text);
            file.watch(path);
            progress.shown.clear();
            messages.clear();
            EXPECT_EQ(shell.ImportChosenFile(path) != nullptr, c.opens);
            EXPECT_EQ(messages.isEmpty(), c.opens) << messages.value(0).toStdString();
            ASSERT_FALSE(progress.shown.isEmpty());
            EXPECT_EQ(progress.shown.front(), QStringLiteral("Importing: ") + QString::fromLatin1(c.file));

            // shown, then the file's open, read and close, then its kind recognised, all before the window goes.
            file.note();
            const std::vector<std::string>& log = file.log;
            const std::string order = Joined(log);
            EXPECT_EQ(log.front(), "shown") << "the file was touched before the progress window stood: " << order;
            const auto at = [&log](const char* step) {
                return static_cast<std::size_t>(std::find(log.begin(), log.end(), step) - log.begin());
            };
            const std::size_t hidden = at("hidden");
            ASSERT_LT(at("close"), log.size()) << "the file was never read whole: " << order;
            EXPECT_LT(at("read"), at("close")) << order;
            EXPECT_LT(at("close"), hidden) << "the progress window went before the file's read ended: " << order;
            if (c.recognised) {
                EXPECT_LT(at("recognised"), hidden) << "recognition ran once the progress window had gone: " << order;
                EXPECT_GT(at("recognised"), at("close")) << order;
            }
        }
    }
    WinProgressInstance()->removeEventFilter(&progress);
    test::DeleteTopLevelWindows();
}

// The largest file an import reads is 512 MiB: one byte more is refused as too large, said so, and is never
// read; a file of a few hundred kilobytes, as a chart of a few thousand patches is, is read whole.
TEST(ShellImport, AFileOverTheLimitIsRefusedAsTooLargeAndOneWellUnderItImports)
{
    QTemporaryDir dir;
    QStringList messages;
    Shell::Hooks hooks;
    hooks.showMessage = [&](const QString& text) { messages << text; };
    hooks.windowPositionsPath = dir.filePath(QStringLiteral("positions"));

    // Sparse beyond its first lines: it takes no room on the disk and no time to make.
    const QString huge = dir.filePath(QStringLiteral("huge.txt"));
    WriteBytes(huge, testing::Cgats17Pairs36());
    {
        QFile f(huge);
        ASSERT_TRUE(f.resize(qint64{512} * 1024 * 1024 + 1));
    }

    constexpr int kPatches = 2000;
    const std::string names = "SAMPLE_ID\t" + testing::Joined(36, [](int) { return std::string("SPECTRAL_NM\tSPECTRAL_PCT"); });
    std::string chart = Lines({"CGATS.17", "ORIGINATOR\t\"lab\"", "NUMBER_OF_FIELDS\t73", "BEGIN_DATA_FORMAT", names,
                               "END_DATA_FORMAT", "NUMBER_OF_SETS\t" + std::to_string(kPatches), "BEGIN_DATA"});
    for (int p = 0; p < kPatches; ++p)
        chart += "\"P" + std::to_string(p + 1) + "\"\t" + testing::Joined(36, [p](int i) {
                     return std::to_string(380 + 10 * i) + "\t" + std::to_string(5.0 + (p * 7 + i * 3) % 90);
                 }) + "\r\n";
    chart += "END_DATA\r\n";
    ASSERT_GT(chart.size(), 500'000u);
    const QString large = dir.filePath(QStringLiteral("chart.txt"));
    WriteBytes(large, chart);
    {
        Shell shell(MakeWinCollectionFactory(), hooks);
        shell.Start();
        EXPECT_EQ(shell.ImportChosenFile(huge), nullptr);
        EXPECT_EQ(messages.join(QLatin1Char('\n')).toStdString(), "Unable to process the file huge.txt because it is too large.");

        messages.clear();
        auto* window = qobject_cast<WinCollection*>(shell.ImportChosenFile(large));
        ASSERT_NE(window, nullptr) << messages.value(0).toStdString();
        EXPECT_TRUE(messages.isEmpty()) << messages.value(0).toStdString();
        ASSERT_EQ(window->document()->count(), static_cast<std::size_t>(kPatches));
        EXPECT_EQ(window->document()->specimen(kPatches - 1)->Id1, "P" + std::to_string(kPatches));
    }
    test::DeleteTopLevelWindows();
}

} // namespace
} // namespace kv
