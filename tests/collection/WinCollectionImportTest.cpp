// Attaching an imported text file to a new collection window: the rows, the count, the modified mark and
// the first row shown; a refused file leaves the window as it was.
#include "CollectionTestSupport.h"

#include "../files/CgatsFixtures.h"
#include "collection/MenuBar.h"
#include "collection/SpecimenListModel.h"
#include "collection/WinCollection.h"
#include "files/CgatsReader.h"
#include "files/ExchangeText.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QTableWidget>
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

    // A file that announces no specimen under a format that names a spectrum is no failure, and changes
    // nothing either.
    const std::string none = testing::Lines({"CGATS.17", "NUMBER_OF_FIELDS\t3", "BEGIN_DATA_FORMAT",
                                             "SAMPLE_ID\tSPECTRAL_NM\tSPECTRAL_PCT", "END_DATA_FORMAT",
                                             "NUMBER_OF_SETS\t0", "BEGIN_DATA", "END_DATA"});
    EXPECT_TRUE(window->importText(write("none.txt", none), Generic));
    EXPECT_EQ(dialogs->messages.size(), 1u);
    EXPECT_FALSE(window->listModified());
    EXPECT_EQ(window->document()->count(), 0u);
}

// An exchange text names the light its values were computed under: the window takes it, and the heading above
// the colorimetry names it with the observer the window already had, as do the values below it.
TEST_F(WinCollectionImport, ExchangeTextsIlluminantIsNamedByTheHeadingAndTheValues)
{
    auto* heading = window->findChild<QLabel*>("LblViewCon");
    ASSERT_NE(heading, nullptr);
    ASSERT_EQ(heading->text().toStdString(), "2\u00B0/D65 Abs.");

    // One flat 50 % reflector, laid out as the program's own export writes it.
    const std::string names =
        "SAMPLE_ID1\tSAMPLE_ID2\tSAMPLE_ID3\t" + testing::Joined(41, [](int) { return std::string("SPECTRAL_NM\tSPECTRAL_VAL"); });
    const std::string record = "\"grey\"\t\"\"\t\"\"\t" + testing::Joined(41, [](int i) {
                                   return std::to_string(380 + 10 * i) + "\t0.500000";
                               });
    const std::string text = testing::Lines(
        {"Kelvandrite\t5.0", "FILE_DESCRIPTOR\t\"Greys under tungsten\"", "NUMBER_OF_SETS\t1", "ORIGINATOR\t\"lab\"",
         "CREATED\t\"2024-03-07\"", "SPECTRUM_TYPE\t\"Reflective\"", "INSTRUMENTATION\t\"i1\"",
         "INSTRUMENT_SERIAL_NUMBER\t\"42\"", "MEASUREMENT_GEOMETRY\t\"45/0\"", "MEASUREMENT_SOURCE\t\"A\"",
         "MEASUREMENT_APERTURE\t\"\"", "MEASUREMENT_FILTER\t\"\"", "SAMPLE_BACKING\t\"white\"", "NMEASUREMENTS\t1",
         "OBSERVER\t\"2 degree\"", "ILLUMINANT\t\"A\"", "RGB_SPACE\t\"sRGB\"", "NUMBER_OF_FIELDS\t85",
         "BEGIN_DATA_FORMAT", names, "END_DATA_FORMAT", "BEGIN_DATA", record, "END_DATA"});
    ASSERT_TRUE(window->importText(write("greys.txt", text), ReadExchangeText));
    ASSERT_TRUE(dialogs->messages.empty()) << dialogs->messages[0].toStdString();
    ASSERT_EQ(window->document()->count(), 1u);

    EXPECT_EQ(window->findChild<QComboBox*>("PopIlluminant")->currentText().toStdString(), "A");
    EXPECT_EQ(heading->text().toStdString(), "2\u00B0/A Abs.");

    // The first row is shown: a flat 50 % reflector has half the white point of illuminant A for the CIE 1931
    // observer (109.85, 100, 35.58); under D65 its Z would be 54.44.
    auto* values = window->findChild<QTableWidget*>("LstColorimetry");
    int xyz = -1;
    for (int r = 0; r < values->rowCount(); ++r)
        if (values->item(r, 0) != nullptr && values->item(r, 0)->text() == QStringLiteral("XYZ"))
            xyz = r;
    ASSERT_GE(xyz, 0);
    EXPECT_NEAR(values->item(xyz, 2)->text().toDouble(), 54.92, 0.1);
    EXPECT_NEAR(values->item(xyz, 4)->text().toDouble(), 50.00, 0.01);
    EXPECT_NEAR(values->item(xyz, 6)->text().toDouble(), 17.79, 0.1);
}

} // namespace
} // namespace kv
