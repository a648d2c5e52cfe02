// The export dialog and the difference window's export: the dialog's choices, Select All and Deselect
// All, Cancel and Done, and what the written file holds against what the window shows.
#include "ReturnKey.h"
#include "TestApplication.h"
#include "difference/WinDiffExport.h"
#include "difference/WinDifference.h"
#include "collection/MenuBar.h"

#include "colour/ReferenceTables.h"
#include "settings/AppSettings.h"
#include "SampledSpecimen.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

#include <sys/resource.h>

#include <deque>
#include <string>

namespace kv {
namespace {

using test::ReturnKey;

class ExportDialogs : public DifferenceDialogs {
public:
    std::vector<QString> messages;
    std::deque<QString> files;
    std::vector<QString> proposed;
    void showMessage(QWidget*, const QString& message) override { messages.push_back(message); }
    QString chooseExportFileToSave(QWidget*, const QString& proposedPath) override
    {
        proposed.push_back(proposedPath);
        if (files.empty())
            return {};
        QString f = files.front();
        files.pop_front();
        return f;
    }
};

std::shared_ptr<Specimen> Flat(const std::string& id, double level, SpectrumType type = SpectrumType::Reflective)
{
    return test::SampledSpecimen(id, type, [level](double nm) { return level + 0.004 * (nm - 380.0) / 10.0; }, 730);
}

QByteArray Read(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class WinDiffExportTest : public testing::Test {
protected:
    void SetUp() override
    {
        test::EnsureApplication();
        window = WinDifferenceInstance();
        dialogs = std::make_shared<ExportDialogs>();
        window->setDialogs(dialogs);
    }
    void TearDown() override
    {
        if (WinDiffExport* d = dialog())
            delete d;
        delete ExistingWinDifference();
        QCoreApplication::processEvents();
    }
    static WinDiffExport* dialog() { return findDialog(); }
    static WinDiffExport* findDialog()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<WinDiffExport*>(w))
                return d;
        return nullptr;
    }
    QCheckBox* box(WinDiffExport* d, const char* name) { return d->findChild<QCheckBox*>(QString::fromLatin1(name)); }
    void fill()
    {
        window->addReferences({Flat("Ref", 0.40)});
        window->addTests({Flat("A", 0.42), Flat("B", 0.60), Flat("Filter", 0.5, SpectrumType::Transmissive),
                          Flat("C", 0.41)});
    }

    WinDifference* window = nullptr;
    std::shared_ptr<ExportDialogs> dialogs;
    QTemporaryDir dir;
};

TEST_F(WinDiffExportTest, SelectAllDeselectAllAndTheDesignChoices)
{
    fill();
    WinDiffExport* d = WinDiffExportInstance();
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(d->options(), DiffExportOptions{}); // "All", "∆E1976" and "∆L*a*b*"
    EXPECT_FALSE(d->ChkSpectrum->isVisibleTo(d));
    d->RdoSelected->click();
    EXPECT_FALSE(d->RdoAll->isChecked());

    box(d, "ChkLab")->setChecked(true);
    box(d, "ChkJab")->setChecked(true);
    d->BtnAll->click();
    DiffExportOptions all = DiffExportOptions::SelectAll();
    all.allTests = false;
    EXPECT_EQ(d->options(), all);
    int ticked = 0;
    for (QCheckBox* b : d->findChildren<QCheckBox*>())
        ticked += b->isChecked();
    EXPECT_EQ(ticked, 20);

    d->BtnReset->click();
    ticked = 0;
    for (QCheckBox* b : d->findChildren<QCheckBox*>())
        ticked += b->isChecked() && b->isVisibleTo(d);
    EXPECT_EQ(ticked, 0);
    EXPECT_TRUE(d->ChkSpectrum->isChecked());
    EXPECT_TRUE(d->RdoSelected->isChecked());
}

TEST_F(WinDiffExportTest, CancelKeepsChoicesAndDoneDoneWritesTheWindowsResults)
{
    fill();
    WinDiffExport* d = WinDiffExportInstance();
    box(d, "ChkXYZ")->setChecked(true);
    d->BtnCancel->click();
    EXPECT_FALSE(d->isVisible());
    window->showExportDialog();
    EXPECT_EQ(WinDiffExportInstance(), d);
    EXPECT_TRUE(box(d, "ChkXYZ")->isChecked());
    EXPECT_TRUE(d->BtnDone->isEnabled()); // Cancel does not take Done away

    const QString path = dir.filePath(QStringLiteral("out.txt"));
    dialogs->files.push_back(path);
    QPointer<WinDiffExport> guard(d);
    d->BtnDone->click();
    QCoreApplication::processEvents();
    EXPECT_TRUE(guard.isNull() || !guard->isVisible());
    ASSERT_EQ(dialogs->proposed.size(), 1u);
    EXPECT_TRUE(dialogs->proposed[0].endsWith(QStringLiteral("Difference_Diff.txt")));

    const QString text = QString::fromUtf8(Read(path));
    // Reflective first: the filter, of another kind, is left out, and the user is told.
    EXPECT_TRUE(text.contains(QStringLiteral("NUMBER_OF_SETS\t3\r\n"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Filter")));
    ASSERT_EQ(dialogs->messages.size(), 1u);
    EXPECT_TRUE(dialogs->messages[0].startsWith(QStringLiteral("1 test was left out")));
    // The statistics are the window's own.
    const auto label = [&](const char* name) { return window->findChild<QLabel*>(QString::fromLatin1(name))->text(); };
    EXPECT_TRUE(text.contains(QStringLiteral("ALL_MEAN\t") + label("LblMean") + QStringLiteral("\r\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("ALL_MAXIMUM\t") + label("LblMaximum") + QStringLiteral("\r\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("ALL_STD_DEV\t") + label("LblStdDev") + QStringLiteral("\r\n")));
    EXPECT_FALSE(label("LblMean").isEmpty());
    // Each row's verdict on dE*ab is the window's verdict.
    const auto& tests = window->engine().tests();
    for (const TestEntry& t : tests) {
        if (t.specimen->Type != SpectrumType::Reflective)
            continue;
        const QString start = QString::fromStdString(t.specimen->Id1) + QStringLiteral("\t");
        const int at = text.indexOf(QStringLiteral("\r\n") + start);
        ASSERT_GE(at, 0);
        const QStringList fields = text.mid(at + 2, text.indexOf(QStringLiteral("\r\n"), at + 2) - at - 2).split('\t');
        EXPECT_EQ(fields[2], t.pass ? QStringLiteral("Pass") : QStringLiteral("Fail"));
    }

    // The next opening comes with the design choices again.
    WinDiffExport* fresh = WinDiffExportInstance();
    EXPECT_FALSE(box(fresh, "ChkXYZ")->isChecked());
}

// Done is disabled while the difference window holds no tests: Return and keypad Enter then press nothing.
// With tests they press it from the radio buttons and the check boxes, as a click does: the file is asked
// for (the choice cancelled here) and the dialog goes.
TEST_F(WinDiffExportTest, ReturnPressesDoneWhileItIsEnabled)
{
    WinDiffExport* d = WinDiffExportInstance();
    ASSERT_FALSE(d->BtnDone->isEnabled());
    for (QWidget* control : std::initializer_list<QWidget*>{d->RdoAll, box(d, "ChkXYZ")})
        for (test::ReturnKey key : {test::ReturnKey::Return, test::ReturnKey::KeypadEnter})
            ASSERT_TRUE(test::PressIn(control, key));
    EXPECT_TRUE(dialogs->proposed.empty());
    EXPECT_TRUE(d->isVisible());

    fill();
    std::size_t asked = 0;
    for (const char* name : {"RdoAll", "RdoSelected", "ChkXYZ", "ChkdE2000", "ChkSpectralSum"}) {
        for (test::ReturnKey key : {test::ReturnKey::Return, test::ReturnKey::KeypadEnter}) {
            SCOPED_TRACE(std::string(name) + ", " + test::NameOf(key));
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the dialog that went before
            QPointer<WinDiffExport> shown(WinDiffExportInstance());
            ASSERT_TRUE(shown->BtnDone->isEnabled());
            ASSERT_TRUE(test::PressIn(shown->findChild<QWidget*>(QString::fromLatin1(name)), key));
            ASSERT_EQ(dialogs->proposed.size(), ++asked);
            EXPECT_TRUE(shown.isNull() || !shown->isVisible());
        }
    }
    EXPECT_TRUE(dialogs->messages.empty());
}

// With the keyboard on Select All, Deselect All or Cancel, Return and keypad Enter press that button and not
// Done: the boxes are set or the dialog put away, and no file is asked for.
TEST_F(WinDiffExportTest, ReturnOnAnotherButtonPressesThatButtonNotDone)
{
    fill();
    for (test::ReturnKey key : {test::ReturnKey::Return, test::ReturnKey::KeypadEnter}) {
        SCOPED_TRACE(test::NameOf(key));
        QPointer<WinDiffExport> d(WinDiffExportInstance());
        ASSERT_TRUE(d->BtnDone->isEnabled());
        box(d, "ChkXYZ")->setChecked(false);
        ASSERT_TRUE(test::PressIn(d->BtnAll, key));
        ASSERT_FALSE(d.isNull()) << "Done pressed: the dialog went";
        EXPECT_TRUE(box(d, "ChkXYZ")->isChecked());
        EXPECT_TRUE(d->isVisible());
        ASSERT_TRUE(test::PressIn(d->BtnReset, key));
        ASSERT_FALSE(d.isNull()) << "Done pressed: the dialog went";
        EXPECT_FALSE(box(d, "ChkXYZ")->isChecked());
        EXPECT_TRUE(d->isVisible());
        ASSERT_TRUE(test::PressIn(d->BtnCancel, key));
        ASSERT_FALSE(d.isNull()) << "Done pressed: the dialog went";
        EXPECT_FALSE(d->isVisible());
    }
    EXPECT_TRUE(dialogs->proposed.empty());
    EXPECT_TRUE(dialogs->messages.empty());

    // A click on Select All or Deselect All sets the boxes and leaves the keyboard where it was: the next
    // Return or keypad Enter presses Done, once.
    std::size_t asked = 0;
    for (const char* name : {"BtnAll", "BtnReset"}) {
        for (test::ReturnKey key : {test::ReturnKey::Return, test::ReturnKey::KeypadEnter}) {
            SCOPED_TRACE(std::string(name) + ", " + test::NameOf(key));
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the dialog that went before
            QPointer<WinDiffExport> d(WinDiffExportInstance());
            auto* clicked = d->findChild<QPushButton*>(QString::fromLatin1(name));
            const bool all = clicked == d->BtnAll;
            box(d, "ChkXYZ")->setChecked(!all);
            ASSERT_TRUE(test::KeyboardIn(d->RdoAll));
            QTest::mouseClick(clicked, Qt::LeftButton);
            EXPECT_EQ(box(d, "ChkXYZ")->isChecked(), all);
            EXPECT_EQ(QApplication::focusWidget(), d->RdoAll);
            test::Press(d, key);
            EXPECT_EQ(dialogs->proposed.size(), ++asked);
            EXPECT_TRUE(d.isNull() || !d->isVisible());
        }
    }
    EXPECT_TRUE(dialogs->messages.empty());
}

// The export window as File > Export Differences... of the difference window opens it: the menu opened by a
// click on its title, then a click on the item.
WinDiffExport* OpenFromTheMenu(WinDifference* window)
{
    test::InFront(window);
    QMenuBar* bar = window->findChild<QMenuBar*>();
    if (bar == nullptr) {
        bar = BuildMenuBar(window);
        window->installMenuBar(bar);
    }
    QMenu* menu = FindMenu(bar, QStringLiteral("FileMenu"));
    QAction* item = FindMenuItem(bar, QStringLiteral("FileExport"));
    if (menu == nullptr || item == nullptr)
        return nullptr;
    const QPoint title = bar->actionGeometry(menu->menuAction()).center();
    QTest::mouseMove(bar, title);
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, title);
    if (!menu->isVisible() || !item->isEnabled())
        return nullptr;
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(item).center());
    QApplication::processEvents();
    WinDiffExport* shown = WinDiffExportInstance();
    return shown->isVisible() && QTest::qWaitForWindowActive(shown) ? shown : nullptr;
}

// The window opens with the keyboard on Cancel, its first control, and Done drawn as the default: Return and
// keypad Enter given at once press Done, once (the file is asked for, the choice cancelled here, and the
// window goes), never Cancel (which would put the window away unseen). With Cancel reached by Tab, Return
// presses Cancel; opened again, the keyboard on Cancel leaves Return to Done once more.
TEST_F(WinDiffExportTest, ReturnInTheFreshlyOpenedWindowPressesDone)
{
    fill();
    std::size_t asked = 0;
    for (ReturnKey key : {ReturnKey::Return, ReturnKey::KeypadEnter}) {
        SCOPED_TRACE(test::NameOf(key));
        QPointer<WinDiffExport> d(OpenFromTheMenu(window));
        ASSERT_FALSE(d.isNull());
        ASSERT_EQ(QApplication::focusWidget(), d->BtnCancel) << "the window's first control";
        EXPECT_TRUE(d->BtnDone->isDefault());
        EXPECT_FALSE(d->BtnCancel->isDefault());
        test::Press(d, key);
        EXPECT_EQ(dialogs->proposed.size(), ++asked) << "Done's export asked once";
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(d.isNull()) << "Cancel pressed: the window was put away, not closed by Done";

        d = OpenFromTheMenu(window);
        ASSERT_FALSE(d.isNull());
        // Tab goes round the window's controls back to Cancel.
        for (int tabs = 0; tabs == 0 || (QApplication::focusWidget() != d->BtnCancel && tabs < 60); ++tabs)
            QTest::keyClick(d->windowHandle(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), d->BtnCancel);
        EXPECT_TRUE(d->BtnCancel->isDefault());
        EXPECT_FALSE(d->BtnDone->isDefault());
        test::Press(d, key);
        ASSERT_FALSE(d.isNull());
        EXPECT_FALSE(d->isVisible()) << "Cancel puts the window away";
        EXPECT_EQ(dialogs->proposed.size(), asked) << "no file asked for";

        ASSERT_EQ(OpenFromTheMenu(window), d.data()) << "the same window, shown again";
        ASSERT_EQ(QApplication::focusWidget(), d->BtnCancel);
        EXPECT_FALSE(d->BtnCancel->isDefault());
        test::Press(d, key);
        EXPECT_EQ(dialogs->proposed.size(), ++asked) << "Done's export asked once";
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(d.isNull());
    }
    EXPECT_TRUE(dialogs->messages.empty());
}

TEST_F(WinDiffExportTest, ATestWithoutColorimetryIsWrittenNotComputedAndTheWindowSaysSo)
{
    auto grey20 = Flat("Grey 20 nm", 0.5);
    grey20->DataEnd = 780;
    grey20->DataInc = 20;
    grey20->ResizeSampledData(21);
    window->addReferences({Flat("Ref", 0.5)});
    window->addTests({Flat("Near", 0.51), grey20});
    const QString path = dir.filePath(QStringLiteral("nc.txt"));
    dialogs->files.push_back(path);
    DiffExportOptions o = DiffExportOptions::DeselectAll();
    o.dE1976 = true;
    EXPECT_EQ(window->exportDifferences(o), WinDifference::ExportOutcome::Written);
    const QString text = QString::fromUtf8(Read(path));
    EXPECT_TRUE(text.contains(QStringLiteral("NUMBER_OF_SETS\t2\r\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("\r\nGrey 20 nm\t\tNot computed\r\n"))) << text.toStdString();
    ASSERT_EQ(dialogs->messages.size(), 1u);
    EXPECT_TRUE(dialogs->messages[0].startsWith(QStringLiteral("Tests written as \"Not computed\", without values: 1.")));
}

TEST_F(WinDiffExportTest, SelectedTestsOnly)
{
    fill();
    window->LstTest->clearSelection();
    window->LstTest->selectionModel()->select(window->LstTest->model()->index(3, 0),
                                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
    window->LstTest->selectionModel()->select(window->LstTest->model()->index(1, 0),
                                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
    DiffExportOptions o;
    o.allTests = false;
    const QString path = dir.filePath(QStringLiteral("sel.txt"));
    dialogs->files.push_back(path);
    EXPECT_EQ(window->exportDifferences(o), WinDifference::ExportOutcome::Written);
    const QString text = QString::fromUtf8(Read(path));
    EXPECT_TRUE(text.contains(QStringLiteral("NUMBER_OF_SETS\t2\r\n")));
    const int b = text.indexOf(QStringLiteral("\r\nB\t")), c = text.indexOf(QStringLiteral("\r\nC\t"));
    EXPECT_GT(b, 0);
    EXPECT_GT(c, b); // list order
    EXPECT_FALSE(text.contains(QStringLiteral("\r\nA\t")));
    EXPECT_TRUE(dialogs->messages.empty());
}

TEST_F(WinDiffExportTest, AFailedWriteIsReportedAndKeepsTheDialog)
{
    fill();
    WinDiffExport* d = WinDiffExportInstance();
    // A folder that is not there: reported, nothing created, the dialog stays for another try.
    dialogs->files.push_back(dir.filePath(QStringLiteral("missing/new.txt")));
    d->BtnDone->click();
    ASSERT_EQ(dialogs->messages.size(), 1u);
    EXPECT_EQ(dialogs->messages.back(), QStringLiteral("Error writing to the difference export file."));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("missing/new.txt"))));
    EXPECT_TRUE(d->isVisible());
}

TEST_F(WinDiffExportTest, AFailedWriteKeepsTheOldFile)
{
    fill();
    const QString path = dir.filePath(QStringLiteral("old.txt"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old contents");
    }
    dialogs->files.push_back(path);
    // A file-size limit cuts the write as a full disk would; it holds for privileged users too.
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 16;
    setrlimit(RLIMIT_FSIZE, &small);
    const auto outcome = window->exportDifferences(DiffExportOptions{});
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_EQ(outcome, WinDifference::ExportOutcome::Failed);
    EXPECT_EQ(Read(path), QByteArray("old contents"));
    ASSERT_FALSE(dialogs->messages.empty());
    EXPECT_EQ(dialogs->messages.back(), QStringLiteral("Error writing to the difference export file."));
}

TEST_F(WinDiffExportTest, NoResultsMeansNoDoneAndNoNewWindow)
{
    WinDiffExport* d = WinDiffExportInstance();
    EXPECT_FALSE(d->BtnDone->isEnabled()); // an empty difference window
    fill();
    EXPECT_TRUE(d->BtnDone->isEnabled());
    delete ExistingWinDifference();
    QCoreApplication::processEvents();
    EXPECT_FALSE(d->BtnDone->isEnabled());
    d->BtnDone_Action();
    EXPECT_EQ(ExistingWinDifference(), nullptr);
    EXPECT_TRUE(dialogs->proposed.empty());
}

} // namespace
} // namespace kv
