// File > Import with the program's own collection window: each of the CGATS family's formats reaches its
// reader by the file's first lines and fills the new window; the window stays bound to the imported file.
#include "ShellTestSupport.h"
#include "../files/CgatsFixtures.h"
#include "app/CollectionWindowFactory.h"
#include "app/Shell.h"
#include "collection/WinCollection.h"
#include "collection/WinProgress.h"
#include "files/ExchangeText.h"
#include "files/VendorText.h"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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
    // (A refused file is shown by the window's own dialogs, tested with the collection window.)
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
            EXPECT_TRUE(window->isImported()) << c.file;
            EXPECT_EQ(DisplayedWindowTitle(window), QString::fromLatin1(c.file));
        }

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

// A large file takes long to read from disk and to recognise, as it takes long to read: the progress window
// stands from the start of the command, also for a file whose kind is not recognised or whose reader refuses
// it, and says which file is being imported.
TEST(ShellImport, TheProgressWindowStandsFromTheFilesReadOn)
{
    struct ShownMessages : QObject {
        QStringList shown;
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::Show)
                shown << static_cast<WinProgress*>(watched)->message();
            return false;
        }
    } progress;
    WinProgressInstance()->installEventFilter(&progress);

    QTemporaryDir dir;
    QStringList messages;
    Shell::Hooks hooks;
    hooks.showMessage = [&](const QString& text) { messages << text; };
    hooks.windowPositionsPath = dir.filePath(QStringLiteral("positions"));
    const struct {
        const char* file;
        std::string text;
        bool opens;
    } cases[] = {
        {"unknown.txt", Lines({"no format of ours", "1 2 3"}), false},
        {"no spectrum.txt", Lines({"CGATS.17", "BEGIN_DATA_FORMAT", "SAMPLE_ID LAB_L LAB_A LAB_B", "END_DATA_FORMAT",
                                   "NUMBER_OF_SETS 1", "BEGIN_DATA", "1 50 0 0", "END_DATA"}),
         false},
        {"generic.txt", testing::Cgats17Pairs36(), true},
    };
    {
        Shell shell(MakeWinCollectionFactory(), hooks);
        shell.Start();
        for (const auto& c : cases) {
            const QString path = dir.filePath(QString::fromLatin1(c.file));
            WriteBytes(path, c.text);
            progress.shown.clear();
            messages.clear();
            EXPECT_EQ(shell.ImportChosenFile(path) != nullptr, c.opens) << c.file;
            EXPECT_EQ(messages.isEmpty(), c.opens) << c.file << ": " << messages.value(0).toStdString();
            ASSERT_FALSE(progress.shown.isEmpty()) << c.file;
            EXPECT_EQ(progress.shown.front(), QStringLiteral("Importing: ") + QString::fromLatin1(c.file));
        }
    }
    WinProgressInstance()->removeEventFilter(&progress);
    test::DeleteTopLevelWindows();
}

} // namespace
} // namespace kv
