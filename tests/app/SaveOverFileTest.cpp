// Every save dialog of the program, answered in the real Qt dialog as a user answers it. The dialog asks
// nothing itself; the program completes the name typed with the type's extension and asks once, about the
// file that will be written, whether the user typed its name whole or not: a file of the name as typed that
// is not written is never asked about, a link that points nowhere is, and a folder is refused. No is the
// default (Return and Escape keep the file) and brings the dialog back on the name as it would be written.
#include "SampledSpecimen.h"
#include "StartedApplication.h"

#include "charts/WinDefineChartEmisMon.h"
#include "charts/WinDefineChartSheet.h"
#include "collection/FileDialogs.h"
#include "collection/SpecimenReport.h"
#include "collection/WinCollection.h"
#include "difference/WinDiffGraphChart.h"
#include "difference/WinDifference.h"
#include "exchange/WinExport.h"
#include "files/ChartFile.h"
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
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <utility>
#include <memory>
#include <string>
#include <vector>

namespace kv {
namespace {

std::shared_ptr<Specimen> Flat(const std::string& id, double level, SpectrumType type = SpectrumType::Reflective)
{
    return test::SampledSpecimen(id, type, [level](double) { return level; });
}

// How the user answers a question: Return or Escape typed in the box, or a click on Yes or No.
enum class Reply { Return, Escape, Yes, No };

// What the user met while saving: the text of every question to replace a file, in turn, whether its
// default and Escape buttons were No, every other message, and the name that each dialog after the first
// proposed.
struct SaveAnswered {
    int dialogs = 0;
    std::vector<std::string> questions;
    std::vector<bool> noByDefault;
    std::vector<std::string> messages;
    std::vector<std::string> proposedAgain;
};

// Runs `save`, answering what it shows as a user does: in its first file dialog, the proposed name selected
// (Ctrl+A), `typed` written over it and Return; each question to replace a file answered with the next of
// `replies` (Escape once they run out), any other message with Return; any dialog that comes back read and
// closed with Escape. Keys reach a box as the window system gives them, to the button with the keyboard.
SaveAnswered AnswerSave(const std::function<void()>& save, const QString& typed, std::vector<Reply> replies)
{
    SaveAnswered answered;
    std::size_t nextReply = 0;
    int returnsAgain = 0;
    // Return in the dialog's name is given from the event loop, not from the look: what it shows (a question
    // of the dialog's own) is then looked at and answered too.
    const auto accept = [](QLineEdit* name) {
        QTimer::singleShot(0, name, [name] { QTest::keyClick(name, Qt::Key_Return); });
    };
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (!box || !box->isVisible() || box->property("kvAnswered").toBool())
                continue;
            box->setProperty("kvAnswered", true);
            const auto press = [box](Qt::Key key) {
                ASSERT_NE(box->windowHandle(), nullptr);
                QTest::keyClick(box->windowHandle(), key);
            };
            if (!box->text().endsWith(QStringLiteral("Do you want to replace it?"))) {
                answered.messages.push_back(box->text().toStdString());
                press(Qt::Key_Return);
                return;
            }
            answered.questions.push_back(box->text().toStdString());
            answered.noByDefault.push_back(box->defaultButton() == box->button(QMessageBox::No) &&
                                           box->escapeButton() == box->button(QMessageBox::No));
            const Reply reply = nextReply < replies.size() ? replies[nextReply++] : Reply::Escape;
            if (reply == Reply::Return || reply == Reply::Escape) {
                press(reply == Reply::Return ? Qt::Key_Return : Qt::Key_Escape);
                return;
            }
            QAbstractButton* button = box->button(reply == Reply::Yes ? QMessageBox::Yes : QMessageBox::No);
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
            // The program's own dialog, never a desktop's, which may ask about the name as typed.
            EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
            if (++answered.dialogs == 1) {
                QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(name, typed);
                accept(name);
            } else {
                answered.proposedAgain.push_back(name->text().toStdString());
                QTest::keyClick(dialog, Qt::Key_Escape);
            }
        } else if (answered.dialogs == 1 && name->text() == typed && ++returnsAgain <= 3) {
            // The completer's list of names took the first Return.
            accept(name);
        } else if (returnsAgain > 3) {
            ADD_FAILURE() << "the dialog stays up";
            dialog->reject();
        }
    });
    poll.start();
    save();
    poll.stop();
    return answered;
}

std::string Question(const QString& name) { return name.toStdString() + " already exists.\nDo you want to replace it?"; }

QByteArray Bytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

// Everything in a folder, links that point nowhere included, in order of name.
std::vector<std::string> Listed(const QString& folder)
{
    std::vector<std::string> names;
    for (const QString& name :
         QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden))
        names.push_back(name.toStdString());
    std::sort(names.begin(), names.end());
    return names;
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

// What stands in the folder before a save.
enum class Entry { File, LinkToNowhere, Folder };

TEST_F(SaveOverFile, ASaveAsksOnceAboutTheFileWrittenAndNeverAboutTheNameAsTyped)
{
    WinExport::SetHooks({{}, {}, [this] { return window.get(); }});
    struct Placed {
        const char* name;
        Entry entry;
    };
    enum class Command { SaveAs, ExportText, SaveGraph };
    constexpr Command saveAs = Command::SaveAs, exportText = Command::ExportText, saveGraph = Command::SaveGraph;
    struct Case {
        const char* what;
        Command command;
        std::vector<Placed> placed;
        const char* typed;
        std::vector<Reply> replies;
        std::vector<const char*> askedAbout; // the file each question named
        const char* written;                 // nullptr: nothing written
        std::vector<const char*> proposedAgain;
        bool folderRefused = false;
    };
    const Case cases[] = {
        {"a bare name beside a file of that name", saveAs, {{"x", Entry::File}}, "x", {}, {}, "x.kelvandrite", {}},
        {"Export: a bare name beside a file of that name", exportText, {{"notes", Entry::File}}, "notes", {}, {},
         "notes.txt", {}},
        {"Export: beside both, one question, about the file written", exportText,
         {{"notes", Entry::File}, {"notes.txt", Entry::File}}, "notes", {Reply::Yes}, {"notes.txt"}, "notes.txt", {}},
        {"Export: a name typed whole that exists, Return keeps it", exportText, {{"notes.txt", Entry::File}}, "notes.txt",
         {Reply::Return}, {"notes.txt"}, nullptr, {"notes.txt"}},
        {"another type's extension is not asked about", saveAs, {{"x.txt", Entry::File}}, "x.txt", {}, {},
         "x.txt.kelvandrite", {}},
        {"Save Graph: another type's extension is not asked about", saveGraph, {{"x.txt", Entry::File}}, "x.txt", {},
         {}, "x.txt.png", {}},
        {"another type's extension, the completed name exists", saveAs,
         {{"x.txt", Entry::File}, {"x.txt.kelvandrite", Entry::File}}, "x.txt", {Reply::Escape},
         {"x.txt.kelvandrite"}, nullptr, {"x.txt.kelvandrite"}},
        {"the completed name exists, Return keeps it", saveAs, {{"other.kelvandrite", Entry::File}}, "other",
         {Reply::Return}, {"other.kelvandrite"}, nullptr, {"other.kelvandrite"}},
        {"a name typed whole that exists, answered Yes", saveAs, {{"other.kelvandrite", Entry::File}},
         "other.kelvandrite", {Reply::Yes}, {"other.kelvandrite"}, "other.kelvandrite", {}},
        {"a link to nowhere typed whole, Return keeps it", saveAs, {{"gone.kelvandrite", Entry::LinkToNowhere}},
         "gone.kelvandrite", {Reply::Return}, {"gone.kelvandrite"}, nullptr, {"gone.kelvandrite"}},
        {"completed to a link to nowhere, answered No", saveAs, {{"gone.kelvandrite", Entry::LinkToNowhere}}, "gone",
         {Reply::No}, {"gone.kelvandrite"}, nullptr, {"gone.kelvandrite"}},
        {"completed to a folder's name: refused, the dialog back on the name typed", saveAs,
         {{"notes.kelvandrite", Entry::Folder}}, "notes", {}, {}, nullptr, {"notes"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const std::string& name : Listed(collections)) {
            const QString path = QDir(collections).filePath(QString::fromStdString(name));
            const QFileInfo info(path);
            ASSERT_TRUE(info.isDir() && !info.isSymLink() ? QDir(path).removeRecursively() : QFile::remove(path));
        }
        const QString written = c.written ? QDir(collections).filePath(QString::fromUtf8(c.written)) : QString();
        std::vector<QByteArray> before;
        for (const Placed& placed : c.placed) {
            const QString name = QString::fromUtf8(placed.name);
            const QString path = QDir(collections).filePath(name);
            if (placed.entry == Entry::File)
                PlaceFile(collections, name);
            else if (placed.entry == Entry::Folder)
                ASSERT_TRUE(QDir(collections).mkdir(name));
            else
                ASSERT_TRUE(QFile::link(QDir(last).filePath(QStringLiteral("nowhere")), path));
            before.push_back(Bytes(path));
        }
        const std::vector<std::string> listed = Listed(collections);

        const SaveAnswered answered = AnswerSave(
            [&] {
                if (c.command == exportText) {
                    WinExportInstance()->showFor(window.get());
                    WinExportInstance()->exportNow();
                } else if (c.command == saveGraph) {
                    window->fileSaveGraph();
                } else {
                    window->saveAs();
                }
            },
            QString::fromUtf8(c.typed), c.replies);

        std::vector<std::string> questions;
        for (const char* name : c.askedAbout)
            questions.push_back(Question(QString::fromUtf8(name)));
        EXPECT_EQ(answered.questions, questions);
        for (bool noByDefault : answered.noByDefault)
            EXPECT_TRUE(noByDefault) << "No is the default button and Escape's";
        const std::vector<std::string> proposedAgain(c.proposedAgain.begin(), c.proposedAgain.end());
        EXPECT_EQ(answered.proposedAgain, proposedAgain);
        EXPECT_EQ(answered.dialogs, 1 + static_cast<int>(proposedAgain.size()));
        if (c.folderRefused) {
            ASSERT_EQ(answered.messages.size(), 1u);
            EXPECT_EQ(answered.messages[0],
                      "notes.kelvandrite is a folder, so no file can be saved under that name.\nChoose another name.");
        } else {
            EXPECT_EQ(answered.messages, std::vector<std::string>{});
        }

        // What was not written is as it was; what was written holds the save.
        for (std::size_t k = 0; k < c.placed.size(); ++k) {
            const QString path = QDir(collections).filePath(QString::fromUtf8(c.placed[k].name));
            const QFileInfo info(path);
            if (path == written)
                continue;
            EXPECT_EQ(Bytes(path), before[k]) << c.placed[k].name;
            if (c.placed[k].entry == Entry::LinkToNowhere) {
                EXPECT_TRUE(info.isSymLink());
                EXPECT_FALSE(info.exists()) << "a link left pointing nowhere";
            }
            if (c.placed[k].entry == Entry::Folder) {
                EXPECT_TRUE(info.isDir() && Listed(path).empty());
            }
        }
        std::vector<std::string> expectedListed = listed;
        if (!written.isEmpty()) {
            EXPECT_TRUE(QFileInfo(written).isFile());
            const QByteArray now = Bytes(written);
            EXPECT_NE(now, QByteArray("(missing)"));
            EXPECT_FALSE(now.startsWith("another user's file")) << "the file written holds the save";
            const std::string name = QFileInfo(written).fileName().toStdString();
            if (std::find(expectedListed.begin(), expectedListed.end(), name) == expectedListed.end()) {
                expectedListed.push_back(name);
                std::sort(expectedListed.begin(), expectedListed.end());
            }
        }
        EXPECT_EQ(Listed(collections), expectedListed) << "no other file written";
        EXPECT_FALSE(QFile::exists(QDir(last).filePath(QStringLiteral("nowhere"))));
    }
    WinExport::SetHooks({});
    delete WinExportInstance();
}

TEST_F(SaveOverFile, EverySaveDialogAsksOnceAboutTheFileItWritesAndNotAboutTheNameTyped)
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
    // The three chart editors, each with patches to save.
    WinDefineChartRefl reflectiveChart;
    WinDefineChartTrans transmissiveChart;
    WinDefineChartEmisMon monitorChart;
    for (ChartEditor* editor : std::initializer_list<ChartEditor*>{&reflectiveChart, &transmissiveChart, &monitorChart}) {
        editor->FldChartName->setText(QStringLiteral("Sheet"));
        editor->patchModel().append({{"A1", "matte", "0", "0", "1", "1", 10, 20, 30}});
        ASSERT_FALSE(editor->patches().empty());
    }
    WinDifference difference;
    difference.setWindowTitle(QStringLiteral("Press run"));
    difference.AddReference(*Flat("Ref", 0.5));
    difference.AddTest(*Flat("Test", 0.52));
    WinDiffGraphChart differenceMap;
    ASSERT_TRUE(differenceMap.loadChart(4, 2, {DiffMapPatch{0, 0, 1, 1, "A1", 0.5}}, nullptr));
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
        {"Reflective chart Save", [&] { reflectiveChart.chartSave(); }, false, "other.txt"},
        {"Transmissive chart Save", [&] { transmissiveChart.chartSave(); }, false, "other.txt"},
        {"Monitor chart Save", [&] { monitorChart.chartSave(); }, false, "other.txt"},
        {"Difference settings Save", [&] { difference.saveSettingsFile(); }, false, "other.txt"},
        {"Difference export", [&] { difference.exportDifferences(DiffExportOptions{}); }, false, "other.txt"},
        {"Difference graph", [&] { difference.fileSaveGraph(); }, false, "other.png"},
        {"Chart difference map picture", [&] { differenceMap.fileSaveGraph(); }, false, "other.png"},
        {"2-D graph Save Graph", [&] { graph.fileSaveGraph(); }, false, "other.png"},
    };
    for (const Dialog& d : dialogs) {
        SCOPED_TRACE(d.what);
        RememberFileDialogFolder(QDir(last).filePath(QStringLiteral("earlier.txt")));
        const QString folder = d.inCollectionFolder ? collections : last;
        const QString written = QString::fromUtf8(d.written);
        // The user's own file of the bare name, and one of the name the save completes it to.
        const QString bare = PlaceFile(folder, QStringLiteral("other"));
        const QString existing = PlaceFile(folder, written);
        const QByteArray bareBefore = Bytes(bare);
        const QByteArray before = Bytes(existing);
        const std::vector<std::string> listed = Listed(folder);

        const SaveAnswered answered = AnswerSave(d.save, QStringLiteral("other"), {Reply::Return});
        EXPECT_EQ(answered.questions, std::vector<std::string>{Question(written)});
        EXPECT_EQ(answered.noByDefault, std::vector<bool>{true}) << "No is the default button and Escape's";
        // Return keeps the file and brings the dialog back on the name it would write; Escape writes nothing.
        EXPECT_EQ(answered.dialogs, 2);
        EXPECT_EQ(answered.proposedAgain, std::vector<std::string>{written.toStdString()});
        EXPECT_EQ(answered.messages, std::vector<std::string>{});
        EXPECT_EQ(Bytes(existing), before);
        EXPECT_EQ(Bytes(bare), bareBefore);
        EXPECT_EQ(Listed(folder), listed) << "no file written beside them";
        EXPECT_TRUE(QFile::remove(existing));
        EXPECT_TRUE(QFile::remove(bare));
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
    SaveAnswered answered = AnswerSave([&] { window->saveAs(); }, QStringLiteral("other"), {Reply::Yes});
    ASSERT_EQ(answered.questions.size(), 1u);
    EXPECT_EQ(answered.dialogs, 1);
    EXPECT_NE(Bytes(other), before);
    EXPECT_EQ(window->document()->fileName(), other.toStdString());
    EXPECT_FALSE(QFile::exists(QDir(collections).filePath(QStringLiteral("other"))));

    // A name that names no file is saved under it with no question.
    answered = AnswerSave([&] { window->saveAs(); }, QStringLiteral("fresh"), {Reply::No});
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
