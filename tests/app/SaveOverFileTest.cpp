// Every save dialog of the program, answered in the real Qt dialog as a user answers it: a name typed without
// its extension beside a file that has it. The dialog checks the name it was given; the program then adds the
// extension, so the file that name will really write is asked about before anything is written, and No keeps
// both files as they were.
#include "SampledSpecimen.h"
#include "StartedApplication.h"

#include "charts/WinDefineChartSheet.h"
#include "collection/FileDialogs.h"
#include "collection/SpecimenReport.h"
#include "collection/WinCollection.h"
#include "difference/WinDifference.h"
#include "exchange/WinExport.h"
#include "graph2d/WinGraph2D.h"
#include "lighting/WinLighting.h"
#include "model/CollectionDocument.h"
#include "model/DifferenceExport.h"
#include "model/SpecimenClipboard.h"
#include "search/WinSearch.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <memory>
#include <vector>

namespace kv {
namespace {

std::shared_ptr<Specimen> Flat(const std::string& id, double level, SpectrumType type = SpectrumType::Reflective)
{
    return test::SampledSpecimen(id, type, [level](double) { return level; });
}

// What the user met while saving: the text of every question, in turn, and the name that each dialog after the
// first proposed.
struct SaveAnswered {
    int dialogs = 0;
    std::vector<QString> questions;
    std::vector<QString> proposedAgain;
};

// Runs `save`, answering what it shows as a user does: in its first file dialog, the proposed name selected
// (Ctrl+A), `typed` written over it and Return; each question answered with `answer`'s button; any dialog that
// comes back read and closed with Escape.
SaveAnswered AnswerSave(const std::function<void()>& save, const QString& typed, QMessageBox::StandardButton answer)
{
    SaveAnswered answered;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (!box || !box->isVisible())
                continue;
            answered.questions.push_back(box->text());
            QAbstractButton* button = box->button(answer);
            ASSERT_NE(button, nullptr) << box->text().toStdString();
            QTest::mouseClick(button, Qt::LeftButton);
            return;
        }
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        if (!dialog->property("kvAnswered").toBool()) {
            dialog->setProperty("kvAnswered", true);
            if (++answered.dialogs == 1) {
                QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(name, typed);
                QTest::keyClick(name, Qt::Key_Return);
            } else {
                answered.proposedAgain.push_back(name->text());
                QTest::keyClick(dialog, Qt::Key_Escape);
            }
        } else if (answered.dialogs == 1 && name->text() == typed) {
            // The completer's list of names took the first Return.
            QTest::keyClick(name, Qt::Key_Return);
        }
    });
    poll.start();
    save();
    poll.stop();
    return answered;
}

QByteArray Bytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

class SaveOverFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::EnsureStartedApplication();
        ForgetFileDialogFolder();
        ASSERT_TRUE(root.isValid());
        ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("collections")));
        ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("last")));
        collections = root.filePath(QStringLiteral("collections"));
        last = root.filePath(QStringLiteral("last"));

        window = std::make_unique<WinCollection>();
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->document()->setFileName(QDir(collections).filePath(QStringLiteral("Paints.kelvandrite")).toStdString());
        window->setDocumentTitle(QStringLiteral("Paints"));
        window->addSpecimen(Flat("Patch 1", 0.5));
        window->addSpecimen(Flat("Patch 2", 0.25));
        window->show();
        window->selectRows({0, 1});
    }
    void TearDown() override
    {
        ForgetFileDialogFolder();
        window->resetListModified();
    }

    // Writes `name` with bytes of its own in `folder`; returns its path.
    QString PlaceFile(const QString& folder, const QString& name)
    {
        const QString path = QDir(folder).filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("another user's file: " + name.toUtf8());
        return path;
    }

    QTemporaryDir root;
    QString collections;
    QString last;
    std::unique_ptr<WinCollection> window;
};

TEST_F(SaveOverFile, EverySaveDialogAsksBeforeTheExtensionItAddsNamesAnExistingFile)
{
    WinCollection::SetReportCommand(RunSpecimenReport);
    WinExport::SetHooks({{}, {}, [this] { return window.get(); }});
    WinSearch* search = WinSearchInstance();
    search->ProcessPasteString(QString::fromStdString(SpecimenClipboardRecord(*Flat("Reference", 0.5))));
    search->BtnSearch_Action();
    struct AnsweringLighting : QtLightingDialogs {
        PatchAnswer askPatchValues(QWidget*) override { return PatchAnswer::No; }
    };
    WinLighting lighting(std::make_shared<AnsweringLighting>());
    lighting.AddSources({Flat("Lamp D", 1.0, SpectrumType::EmissiveLight)});
    lighting.selectRow(0);
    WinDefineChartRefl chartEditor;
    chartEditor.FldChartName->setText(QStringLiteral("Sheet"));
    for (auto [field, size] : {std::pair{chartEditor.FldChartSizeH, "21"}, std::pair{chartEditor.FldChartSizeV, "29.7"}}) {
        field->setText(QString::fromUtf8(size));
        emit field->editingFinished();
    }
    chartEditor.FldRectNumH->setText(QStringLiteral("2"));
    chartEditor.FldRectNumV->setText(QStringLiteral("2"));
    chartEditor.FldRectSizeW->setText(QStringLiteral("1"));
    chartEditor.FldRectSizeH->setText(QStringLiteral("1"));
    chartEditor.FldRectSpaceH->setText(QStringLiteral("0.5"));
    chartEditor.addPatches();
    ASSERT_FALSE(chartEditor.patches().empty());
    WinDifference difference;
    difference.setWindowTitle(QStringLiteral("Press run"));
    difference.AddReference(*Flat("Ref", 0.5));
    difference.AddTest(*Flat("Test", 0.52));
    WinGraph2D graph;

    struct Dialog {
        const char* what;
        std::function<void()> save;
        bool inCollectionFolder;
        const char* written; // what "other" is saved as
    };
    const Dialog dialogs[] = {
        {"Save As", [&] { window->saveAs(); }, true, "other.kelvandrite"},
        {"Save Graph", [&] { window->fileSaveGraph(); }, true, "other.png"},
        {"Create Report", [&] { window->fileCreateReport(); }, true, "other.pdf"},
        {"Export", [&] { WinExportInstance()->showFor(window.get()); WinExportInstance()->exportNow(); }, true,
         "other.txt"},
        {"Search export", [&] { search->ExportSearchResults(); }, false, "other.txt"},
        {"CRI export", [&] { lighting.fileExport(); }, false, "other.txt"},
        {"TM-30 report", [&] { lighting.fileCreateReport(); }, false, "other.pdf"},
        {"Chart Save", [&] { chartEditor.chartSave(); }, false, "other.txt"},
        {"Difference settings Save", [&] { difference.saveSettingsFile(); }, false, "other.txt"},
        {"Difference export", [&] { difference.exportDifferences(DiffExportOptions{}); }, false, "other.txt"},
        {"Difference graph", [&] { difference.fileSaveGraph(); }, false, "other.png"},
        {"2-D graph Save Graph", [&] { graph.fileSaveGraph(); }, false, "other.png"},
    };
    for (const Dialog& d : dialogs) {
        SCOPED_TRACE(d.what);
        RememberFileDialogFolder(QDir(last).filePath(QStringLiteral("earlier.txt")));
        const QString folder = d.inCollectionFolder ? collections : last;
        const QString written = QString::fromUtf8(d.written);
        const QString existing = PlaceFile(folder, written);
        const QByteArray before = Bytes(existing);
        const QStringList listed = QDir(folder).entryList(QDir::Files);

        const SaveAnswered answered = AnswerSave(d.save, QStringLiteral("other"), QMessageBox::No);
        ASSERT_EQ(answered.questions.size(), 1u);
        EXPECT_EQ(answered.questions[0], written + QStringLiteral(" already exists.\nDo you want to replace it?"));
        // No brings the dialog back on the name it would write; its Escape writes nothing.
        ASSERT_EQ(answered.dialogs, 2);
        ASSERT_EQ(answered.proposedAgain.size(), 1u);
        EXPECT_EQ(answered.proposedAgain[0], written);
        EXPECT_EQ(Bytes(existing), before);
        EXPECT_EQ(QDir(folder).entryList(QDir::Files), listed) << "no file written beside it";
        ASSERT_TRUE(QFile::remove(existing));
    }

    WinCollection::SetReportCommand({});
    WinExport::SetHooks({});
    delete WinExportInstance();
    delete search;
}

TEST_F(SaveOverFile, SaveAsAnsweredYesReplacesTheFileItNamedAndANewNameIsNotAsked)
{
    const QString other = PlaceFile(collections, QStringLiteral("other.kelvandrite"));
    const QByteArray before = Bytes(other);
    SaveAnswered answered = AnswerSave([&] { window->saveAs(); }, QStringLiteral("other"), QMessageBox::Yes);
    ASSERT_EQ(answered.questions.size(), 1u);
    EXPECT_EQ(answered.dialogs, 1);
    EXPECT_NE(Bytes(other), before);
    EXPECT_EQ(window->document()->fileName(), other.toStdString());
    EXPECT_FALSE(QFile::exists(QDir(collections).filePath(QStringLiteral("other"))));

    // A name that names no file is saved under it with no question.
    answered = AnswerSave([&] { window->saveAs(); }, QStringLiteral("fresh"), QMessageBox::No);
    EXPECT_TRUE(answered.questions.empty());
    EXPECT_EQ(answered.dialogs, 1);
    EXPECT_TRUE(QFile::exists(QDir(collections).filePath(QStringLiteral("fresh.kelvandrite"))));
    EXPECT_EQ(Bytes(other), Bytes(QDir(collections).filePath(QStringLiteral("fresh.kelvandrite"))));
}

TEST(SaveNameCompletion, ANameWithNoExtensionGetsItsTypesFirst)
{
    struct Case {
        const char* chosen;
        const char* filter;
        const char* written;
    } cases[] = {
        {"/d/notes", "Text files (*.txt)", "/d/notes.txt"},
        {"/d/notes", "JPEG picture (*.jpg *.jpeg *.jfif *.jpe)", "/d/notes.jpg"},
        {"/d/notes.dat", "Text files (*.txt)", "/d/notes.dat"}, // an extension of the user's own
        {"/d/notes", "All files (*)", "/d/notes"},
        {"/d/.profile", "Text files (*.txt)", "/d/.profile.txt"},
        {"/d.x/notes", "PDF (*.pdf)", "/d.x/notes.pdf"}, // a dot in the folder is none of the name's
        {"/d/notes", "", "/d/notes"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WithFilterExtension(QString::fromUtf8(c.chosen), QString::fromUtf8(c.filter)),
                  QString::fromUtf8(c.written))
            << c.chosen << " " << c.filter;
}

} // namespace
} // namespace kv
