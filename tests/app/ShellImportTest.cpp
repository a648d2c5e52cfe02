// File > Import with the program's own collection window: each of the CGATS family's formats reaches its
// reader by the file's first lines and fills the new window; the window stays bound to the imported file.
#include "../files/CgatsFixtures.h"
#include "app/CollectionWindowFactory.h"
#include "app/Shell.h"
#include "collection/WinCollection.h"

#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kv {
namespace {

using testing::Joined;
using testing::Lines;

TEST(ShellImport, EachCgatsFormatFillsANewCollectionWindow)
{
    // (A refused file is shown by the window's own dialogs, tested with the collection window.)
    // An X-Rite export that starts above 380 nm has no SPECTRAL_NM380 field.
    const std::string xrite400 =
        Lines({"CGATS.17", "NUMBER_OF_FIELDS\t33", "BEGIN_DATA_FORMAT",
               "SAMPLE_ID\tSAMPLE_NAME\t" + Joined(31, [](int i) { return "SPECTRAL_NM" + std::to_string(400 + 10 * i); }),
               "END_DATA_FORMAT", "NUMBER_OF_SETS\t1", "BEGIN_DATA",
               "1\tpatch\t" + Joined(31, [](int) { return std::string("0.5"); }), "END_DATA"});
    const struct {
        const char* file;
        std::string text;
        std::size_t count;
        std::string firstId;
        std::int64_t values;
    } cases[] = {
        {"generic.txt", testing::Cgats17Pairs36(), 2, "A1", 36},
        {"xrite.txt", testing::XRite41(), 2, "A1", 36},
        {"xrite400.txt", xrite400, 1, "patch", 31},
        {"colorburst.txt", testing::ColorBurst37(), 1, "P1", 36},
        {"socs.txt", testing::Socs2(), 2, "cheek", 31},
        {"measuretool.txt", testing::MeasureTool36(), 2, "\"P1\"", 36},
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
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.text.data(), static_cast<qint64>(c.text.size()));
            f.close();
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
    QList<QPointer<QWidget>> windows;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (!w->parentWidget()) windows << w;
    for (const QPointer<QWidget>& w : windows) delete w.data();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace
} // namespace kv
