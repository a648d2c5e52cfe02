// Attaching an imported text file to a new collection window: the rows, the count, the modified mark and
// the first row shown; a refused file leaves the window as it was.
#include "CollectionTestSupport.h"

#include "../files/CgatsFixtures.h"
#include "collection/MenuBar.h"
#include "collection/SpecimenListModel.h"
#include "collection/WinCollection.h"
#include "files/CgatsReader.h"

#include <QFile>
#include <QLabel>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kv {
namespace {

class WinCollectionImport : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::EnsureApplication();
        ASSERT_TRUE(dir.isValid());
        dialogs = std::make_shared<test::ScriptedDialogs>();
        window = std::make_unique<WinCollection>();
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->setDialogs(dialogs);
        window->installMenuBar(BuildMenuBar());
        window->setDocumentTitle(QStringLiteral("chips.txt"));
    }

    QString write(const QString& name, const std::string& text)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.data(), static_cast<qint64>(text.size()));
        return path;
    }

    static TextImportResult Generic(std::string_view bytes, const TextImportSettings& settings)
    {
        return ReadCGATSText(bytes, CgatsFlavour::CGATS17, settings);
    }

    QString countText() const { return window->findChild<QLabel*>("TxtTotalSpecimens")->text(); }

    QTemporaryDir dir;
    std::shared_ptr<test::ScriptedDialogs> dialogs;
    std::unique_ptr<WinCollection> window;
};

TEST_F(WinCollectionImport, AttachesRowsCountModifiedMarkAndFirstRow)
{
    ASSERT_TRUE(window->importText(write("chips.txt", testing::Cgats17Pairs36()), Generic));
    EXPECT_TRUE(dialogs->messages.empty());
    ASSERT_EQ(window->document()->count(), 2u);
    EXPECT_EQ(window->specimenModel().rowCount(), 2);
    EXPECT_TRUE(window->listModified());
    EXPECT_TRUE(window->document()->modified());
    EXPECT_TRUE(window->enableSaveAs());
    EXPECT_EQ(window->selectedSpecimenIndices(), std::vector<std::size_t>{0});
    EXPECT_EQ(countText().toStdString(), "2 specimens");
    EXPECT_EQ(window->documentTitle(), "chips.txt");
    EXPECT_EQ(window->document()->description(), "Paint chips");
    EXPECT_TRUE(window->document()->specimen(0)->ResultsAvailable);
}

TEST_F(WinCollectionImport, ARefusedFileLeavesTheWindowEmptyAndUnchanged)
{
    const std::string refused = testing::Lines({"CGATS.17", "NUMBER_OF_FIELDS\t2", "BEGIN_DATA_FORMAT",
                                                "SAMPLE_ID\tSPECTRAL_NM\tSPECTRAL_PCT", "END_DATA_FORMAT"});
    EXPECT_FALSE(window->importText(write("bad.txt", refused), Generic));
    ASSERT_EQ(dialogs->messages.size(), 1u);
    EXPECT_EQ(dialogs->messages[0].toStdString(), "bad.txt: " + std::string(kCgatsFieldCountMismatch));
    EXPECT_EQ(window->document()->count(), 0u);
    EXPECT_EQ(window->specimenModel().rowCount(), 0);
    EXPECT_FALSE(window->listModified());

    // A file that announces no specimen is no failure, and changes nothing either.
    EXPECT_TRUE(window->importText(write("none.txt", testing::Lines({"CGATS.17", "SPECTRAL_NM", "END_DATA"})), Generic));
    EXPECT_EQ(dialogs->messages.size(), 1u);
    EXPECT_FALSE(window->listModified());
    EXPECT_EQ(window->document()->count(), 0u);
}

} // namespace
} // namespace kv
