// Every file dialog the program opens, walked with the real windows and their own dialog code: each starts
// in the collection's folder, else the folder last used, else Documents, never the working folder, and
// proposes a name with one extension.
#include "SampledSpecimen.h"
#include "StartedApplication.h"

#include "app/Shell.h"
#include "charts/WinDefineChartSheet.h"
#include "collection/FileDialogs.h"
#include "collection/SpecimenReport.h"
#include "collection/WinCollection.h"
#include "difference/WinDiffGraphChart.h"
#include "difference/WinDifference.h"
#include "exchange/WinExport.h"
#include "graph2d/WinGraph2D.h"
#include "lighting/WinLighting.h"
#include "measure/WinMeasChartRefl.h"
#include "model/CollectionDocument.h"
#include "model/DifferenceExport.h"
#include "model/SpecimenClipboard.h"
#include "prefs/WinPreferences.h"
#include "search/WinSearch.h"
#include "settings/AppSettings.h"

#include <QCheckBox>
#include <QDir>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace kv {
namespace {

std::shared_ptr<Specimen> Flat(const std::string& id, double level, SpectrumType type = SpectrumType::Reflective)
{
    return test::SampledSpecimen(id, type, [level](double) { return level; });
}

// Records what each dialog would have asked, and cancels it (or answers with `answer` once).
struct DialogRecorder {
    std::vector<FileDialogRequest> asked;
    QString answer;
    DialogRecorder()
    {
        SetFileDialogHook([this](const FileDialogRequest& request, QString*) {
            asked.push_back(request);
            return std::exchange(answer, QString());
        });
    }
    ~DialogRecorder() { SetFileDialogHook({}); }
};

class FileDialogWalk : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::EnsureStartedApplication();
        ForgetFileDialogFolder();
        started = QDir::currentPath();
        // The working folder is one no dialog may start in.
        ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("cwd")));
        ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("collections")));
        ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("last")));
        ASSERT_TRUE(QDir::setCurrent(root.filePath(QStringLiteral("cwd"))));
        documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        if (documents.isEmpty() || !QDir(documents).exists())
            documents = QDir::homePath();
    }
    void TearDown() override
    {
        QDir::setCurrent(started);
        ForgetFileDialogFolder();
    }

    QTemporaryDir root;
    QString started;
    QString documents;
};

TEST(FileDialogNames, AProposedNameKeepsOneExtension)
{
    struct Case {
        const char* given;
        const char* proposed;
    } cases[] = {
        {"five-patches.cgats.txt", "five-patches.txt"},
        {"name.txt.txt", "name.txt"},
        {"Paints.kv3.kelvandrite", "Paints.kelvandrite"},
        {"scan.csv.tsv.pdf", "scan.pdf"},
        {"Paints.kelvandrite", "Paints.kelvandrite"},
        {"Sample 1.5.txt", "Sample 1.5.txt"}, // a number in the name is no extension
        {"Untitled Graph", "Untitled Graph"},
        {"D65 v2.0", "D65 v2.0"},
        {"/some/folder/Report.PDF.pdf", "Report.pdf"},
        {".txt", ".txt"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProposedFileName(QString::fromUtf8(c.given)), QString::fromUtf8(c.proposed)) << c.given;
}

TEST_F(FileDialogWalk, TheFolderRuleNeverFallsToTheWorkingFolder)
{
    const QString collections = root.filePath(QStringLiteral("collections"));
    const QString last = root.filePath(QStringLiteral("last"));
    EXPECT_EQ(FileDialogFolder(), documents);
    EXPECT_EQ(FileDialogFolder(QStringLiteral("relative.kelvandrite")), documents);
    RememberFileDialogFolder(QStringLiteral("relative.txt")); // says nothing about where the user works
    EXPECT_EQ(FileDialogFolder(), documents);
    RememberFileDialogFolder(QDir(last).filePath(QStringLiteral("a.txt")));
    EXPECT_EQ(FileDialogFolder(), last);
    EXPECT_EQ(FileDialogFolder(QDir(collections).filePath(QStringLiteral("Paints.kelvandrite"))), collections);
    // A collection whose folder has gone falls back to the last folder.
    EXPECT_EQ(FileDialogFolder(root.filePath(QStringLiteral("gone/Paints.kelvandrite"))), last);
    QDir(last).removeRecursively();
    EXPECT_EQ(FileDialogFolder(), documents);

    DialogRecorder dialogs;
    const QString chosen = QDir(collections).filePath(QStringLiteral("chosen.txt"));
    dialogs.answer = chosen;
    EXPECT_EQ(ChooseFileToOpen(nullptr, QStringLiteral("Open"), QString()), chosen);
    EXPECT_EQ(FileDialogFolder(), collections) << "a chosen file's folder is the next dialog's";
    // A folder dialog starts at the folder in force when it exists.
    ChooseFolder(nullptr, QStringLiteral("Folder"), root.filePath(QStringLiteral("cwd")));
    EXPECT_EQ(dialogs.asked.back().folder, root.filePath(QStringLiteral("cwd")));
    ChooseFolder(nullptr, QStringLiteral("Folder"), root.filePath(QStringLiteral("gone")));
    EXPECT_EQ(dialogs.asked.back().folder, collections);
}

TEST_F(FileDialogWalk, EveryDialogStartsByTheRuleAndProposesOneExtension)
{
    const QString collections = root.filePath(QStringLiteral("collections"));
    const QString last = root.filePath(QStringLiteral("last"));
    DialogRecorder dialogs;

    // A collection imported from "five-patches.cgats" in the collections folder.
    auto window = std::make_unique<WinCollection>();
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->document()->setFileName(QDir(collections).filePath(QStringLiteral("five-patches.cgats")).toStdString());
    window->setDocumentTitle(QStringLiteral("five-patches.cgats"));
    window->addSpecimen(Flat("Patch 1", 0.5));
    window->addSpecimen(Flat("Patch 2", 0.5));
    window->show();
    window->selectRows({0, 1});
    WinCollection::SetReportCommand(RunSpecimenReport);
    WinExport::SetHooks({{}, {}, [&window] { return window.get(); }});

    // The windows without a collection of their own.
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
    WinMeasChartRefl chartWindow;
    WinDiffGraphChart differenceMap;
    WinDifference difference;
    difference.setWindowTitle(QStringLiteral("Press run"));
    difference.AddReference(*Flat("Ref", 0.5));
    difference.AddTest(*Flat("Test", 0.52));
    WinGraph2D graph;
    App& app = AppInstance();
    WinPreferences::Hooks prefsHooks;
    prefsHooks.preferencesPath = root.filePath(QStringLiteral("prefs.txt"));
    prefsHooks.showMessage = [](const QString&) {};
    WinPreferences preferences(app, prefsHooks);
    preferences.findChild<QCheckBox*>(QStringLiteral("ChkPDFReportLogoImage"))->setChecked(true);

    enum class Start { Collection, Last };
    struct Dialog {
        const char* what;
        std::function<void()> open;
        Start start;
        const char* proposed; // nullptr for an open dialog
    };
    const Dialog walk[] = {
        {"Save As", [&] { window->saveAs(); }, Start::Collection, "five-patches.kelvandrite"},
        {"Save Graph", [&] { window->fileSaveGraph(); }, Start::Collection, nullptr},
        {"Create Report", [&] { window->fileCreateReport(); }, Start::Collection, "five-patches.pdf"},
        {"Export", [&] { WinExportInstance()->showFor(window.get()); WinExportInstance()->exportNow(); },
         Start::Collection, "five-patches.txt"},
        {"Search export", [&] { search->ExportSearchResults(); }, Start::Last, "Untitled.txt"},
        {"CRI export", [&] { lighting.fileExport(); }, Start::Last, "Untitled.txt"},
        {"TM-30 report", [&] { lighting.fileCreateReport(); }, Start::Last, "Lamp D.pdf"},
        {"Chart editor Open", [&] { chartEditor.chartOpen(); }, Start::Last, nullptr},
        {"Chart editor Save", [&] { ChartEditorDialogs().chooseChartToSave(&chartEditor, QStringLiteral("Sheet.txt")); },
         Start::Last, "Sheet.txt"},
        {"Chart window Open", [&] { chartWindow.openChart(); }, Start::Last, nullptr},
        {"Chart difference map Open", [&] { differenceMap.chartOpen(); }, Start::Last, nullptr},
        {"Difference settings Save", [&] { difference.saveSettingsFile(); }, Start::Last, "Untitled.txt"},
        {"Difference settings Open", [&] { difference.openSettingsFile(); }, Start::Last, nullptr},
        {"Difference export", [&] { difference.exportDifferences(DiffExportOptions{}); }, Start::Last,
         "Press run_Diff.txt"},
        {"2-D graph Save Graph", [&] { graph.fileSaveGraph(); }, Start::Last, "Untitled Graph"},
        {"Report logo", [&] { preferences.findChild<QPushButton*>(QStringLiteral("BtnOpenLogoFile"))->click(); },
         Start::Last, nullptr},
        {"White reference", [&] { preferences.findChild<QPushButton*>(QStringLiteral("BtnOpenPRxxxRef"))->click(); },
         Start::Last, nullptr},
    };
    for (const Dialog& d : walk) {
        RememberFileDialogFolder(QDir(last).filePath(QStringLiteral("earlier.txt")));
        dialogs.asked.clear();
        d.open();
        ASSERT_EQ(dialogs.asked.size(), 1u) << d.what;
        const FileDialogRequest& asked = dialogs.asked.front();
        EXPECT_EQ(asked.folder.toStdString(), (d.start == Start::Collection ? collections : last).toStdString())
            << d.what << " proposing " << asked.proposedName.toStdString();
        if (d.proposed) {
            EXPECT_EQ(asked.kind, FileDialogRequest::Kind::Save) << d.what;
            EXPECT_EQ(asked.proposedName.toStdString(), d.proposed) << d.what;
        } else if (asked.kind == FileDialogRequest::Kind::Save) {
            EXPECT_FALSE(asked.proposedName.isEmpty()) << d.what;
        } else {
            EXPECT_EQ(asked.kind, FileDialogRequest::Kind::Open) << d.what;
        }
    }

    // The libraries' folder starts at the folder in force, else by the rule.
    app.InstrumentLibraryFolder.clear();
    dialogs.asked.clear();
    preferences.findChild<QPushButton*>(QStringLiteral("BtnChooseLibraryFolder"))->click();
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked.front().kind, FileDialogRequest::Kind::Folder);
    EXPECT_EQ(dialogs.asked.front().folder, last);

    // With nothing remembered and no collection file, a dialog starts in Documents, not the working folder.
    ForgetFileDialogFolder();
    dialogs.asked.clear();
    search->ExportSearchResults();
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked.front().folder, documents);
    EXPECT_NE(dialogs.asked.front().folder, QDir::currentPath());

    WinCollection::SetReportCommand({});
    WinExport::SetHooks({});
    delete WinExportInstance();
    delete search;
}

} // namespace
} // namespace kv
