// The chart editors: arrays and their names, monitor levels, list editing, the modified mark, and the save
// and open paths with the prompt's answers.
#include "charts/ChartGeneration.h"
#include "charts/WinDefineChart.h"
#include "charts/WinDefineChartEmisMon.h"
#include "charts/WinDefineChartSheet.h"
#include "ChartEditorFixtures.h"
#include "files/SafeRead.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QKeyEvent>

#include <gtest/gtest.h>

#include <deque>

namespace kv {
namespace {

using namespace kv::test;

// The same 3 by 2 array is generated in both directions. Ids follow the order of generation, so
// they read A-01 to A-06 both times, and the positions at a given index show which direction was
// used.
TEST(ChartGeneration, ArrayByRowsAndByColumns)
{
    ChartNaming naming{"A", "-", 1, 2};
    ChartArray a;
    a.columns = 3;
    a.rows = 2;
    a.left = 1;
    a.top = 2;
    a.width = 1.5;
    a.height = 1;
    a.gapH = 0.5;
    a.gapV = 0.25;
    // The width is given as a number, which sets the pitch, and as text. Patches hold their
    // measures as text, so the check on index 5 compares with "1.5".
    a.widthText = "1.5";
    a.heightText = "1";
    const auto rows = GenerateArray(a, naming, "gloss");
    ASSERT_TRUE(rows);
    EXPECT_EQ(Ids(*rows), (std::vector<std::string>{"A-01", "A-02", "A-03", "A-04", "A-05", "A-06"}));
    // A-02 is right of A-01 (pitch 2 = width + gap), A-04 starts the second row (pitch 1.25).
    EXPECT_EQ((*rows)[1].left, "3");
    EXPECT_EQ((*rows)[1].top, "2");
    EXPECT_EQ((*rows)[3].left, "1");
    // The fourth patch wraps to the second row: top 2 + height 1 + gap 0.25 = 3.25, with the left
    // edge back at 1.
    EXPECT_EQ((*rows)[3].top, "3.25");
    EXPECT_EQ((*rows)[5].surface, "gloss");
    EXPECT_EQ((*rows)[5].width, "1.5");

    a.byRows = false;
    // The naming object is passed again unchanged and the ids start at 1 again, so the next number
    // is not remembered between calls.
    const auto columns = GenerateArray(a, naming, "");
    ASSERT_TRUE(columns);
    // Down the first column first: A-02 is below tops the second column.
    EXPECT_EQ((*columns)[1].left, "1");
    EXPECT_EQ((*columns)[1].top, "3.25");
    // With two rows to a column, index 2 opens the second column: left 1 + 1.5 + 0.5 = 3, and the
    // top goes back to 2.
    EXPECT_EQ((*columns)[2].left, "3");
    EXPECT_EQ((*columns)[2].top, "2");
    EXPECT_EQ((*columns)[5].id, "A-06");
}

// Starting from an array that is accepted, each case spoils one property, so a refusal can be
// traced to that property.
TEST(ChartGeneration, RefusedArrays)
{
    ChartArray good;
    good.columns = good.rows = 2;
    good.width = good.height = 1;
    // The array is copied before it is changed, so the cases do not add up. The result is true
    // when GenerateArray hands back no value.
    const auto refused = [&](auto change) {
        ChartArray a = good;
        change(a);
        return !GenerateArray(a, {}, "").has_value();
    };
    // The unchanged array has to pass. Otherwise the refusals below could all come from something
    // wrong in the starting values.
    EXPECT_FALSE(refused([](ChartArray&) {}));
    EXPECT_TRUE(refused([](ChartArray& a) { a.columns = 0; }));
    EXPECT_TRUE(refused([](ChartArray& a) { a.rows = -1; }));
    EXPECT_TRUE(refused([](ChartArray& a) { a.left = -0.1; }));
    EXPECT_TRUE(refused([](ChartArray& a) { a.width = 0; }));
    // NaN compares false with every number, so a plain test such as gap < 0 would let it through.
    EXPECT_TRUE(refused([](ChartArray& a) { a.gapV = std::nan(""); }));
    // 5,000,000 by 5,000,000 is 2.5e13 patches, more than a 32-bit count can hold, so the product
    // must not be formed in an int before it is checked.
    EXPECT_TRUE(refused([](ChartArray& a) { a.columns = a.rows = 5'000'000; })); // never allocated
}

TEST(ChartGeneration, NamesLevelsCubesAndRamps)
{
    EXPECT_EQ((ChartNaming{"Untitled", "-", 0, 1}.identifier()), "Untitled-0");
    // The last value is the least number of digits: 7 is padded to 007. With an empty separator
    // the number follows the root directly.
    EXPECT_EQ((ChartNaming{"P", "", 7, 3}.identifier()), "P007");
    // Six digits do not fit the five asked for, and the number is kept whole. Cutting it would
    // give two patches the same id.
    EXPECT_EQ((ChartNaming{"P", " ", 123456, 5}.identifier()), "P 123456");

    // Seven levels are 255 / 6 = 42.5 apart, and halves round up: 42.5 gives 43, 127.5 gives 128
    // and 212.5 gives 213.
    EXPECT_EQ(MonitorLevels(7), (std::vector<int>{0, 43, 85, 128, 170, 213, 255}));
    EXPECT_EQ(MonitorLevels(2), (std::vector<int>{0, 255}));
    // Counts just outside 2 to 17 give an empty list and are not moved to the nearest limit.
    EXPECT_TRUE(MonitorLevels(1).empty());
    EXPECT_TRUE(MonitorLevels(18).empty());
    EXPECT_EQ(MonitorLevels(17).size(), 17u);

    const auto cube = MonitorCube(2, false, {"U", "-", 10, 1}, "-", "-");
    ASSERT_EQ(cube.size(), 8u);
    // Red changes fastest, then green, then blue, so with two levels the index is red + 2 * green
    // + 4 * blue, counting levels from 0. Index 5 is 1 + 0 + 4: red and blue full, green off.
    const std::vector<std::array<std::int64_t, 3>> order{{0, 0, 0},     {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
                                                         {0, 0, 255},   {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
    for (std::size_t k = 0; k < 8; ++k)
        EXPECT_EQ((std::array<std::int64_t, 3>{cube[k].red, cube[k].green, cube[k].blue}), order[k]) << k;
    EXPECT_EQ(cube[0].id, "U-10");
    EXPECT_EQ(cube[7].id, "U-17");
    // The levels are 0, 128 and 255, and index 5 is 2 + 3 * 1 + 9 * 0: third red level, second
    // green, first blue. RGB names pad each channel to three digits.
    EXPECT_EQ(MonitorCube(3, true, {}, "-", "-")[5].id, "R255-G128-B000");
    const auto ramp = MonitorRamp(3, RampColour::Cyan, "", "");
    ASSERT_EQ(ramp.size(), 3u);
    // A cyan ramp keeps red at 0 and raises green and blue together, so the middle of three steps
    // has both at 128.
    EXPECT_EQ(ramp[1].id, "R000G128B128");
}

TEST_F(ChartEditorTest, AddButtonFollowsTheSheetSizeAndArraysGoOnNumbering)
{
    WinDefineChartRefl* w = NewRefl();
    EXPECT_FALSE(w->BtnAddPatches->isEnabled());
    EXPECT_FALSE(w->isChartModified());
    // The helper emits editingFinished itself because setText does not. A width alone leaves the
    // button off, since both sizes have to be above zero.
    TypeSize(w->FldChartSizeH, QStringLiteral("21"));
    EXPECT_FALSE(w->BtnAddPatches->isEnabled());
    // A comma is taken as a decimal mark, so this height counts as 29.7.
    TypeSize(w->FldChartSizeV, QStringLiteral("29,7"));
    EXPECT_TRUE(w->BtnAddPatches->isEnabled());
    TypeSize(w->FldChartSizeV, QStringLiteral("0"));
    EXPECT_FALSE(w->BtnAddPatches->isEnabled());

    // This also puts the height back to 29.7 after the 0 typed above.
    FillArray(w, 3, 2);
    w->FldIdRoot->setText(QStringLiteral("A"));
    w->FldIdNum->setText(QStringLiteral("1"));
    w->PopNumDigits->setCurrentIndex(1);
    EXPECT_EQ(w->TxtExampleId->text(), QStringLiteral("A-01"));
    w->CmbSurface->setCurrentText(QStringLiteral("semigloss"));
    w->addPatches();
    ASSERT_EQ(w->patches().size(), 6u);
    EXPECT_EQ(w->patches()[5].id, "A-06");
    EXPECT_EQ(w->patches()[5].surface, "semigloss");
    EXPECT_TRUE(w->isChartModified());
    EXPECT_TRUE(w->isWindowModified());
    // A second array goes on at the next number instead of repeating A-06.
    w->addPatches();
    ASSERT_EQ(w->patches().size(), 12u);
    EXPECT_EQ(w->patches()[6].id, "A-07");

    // An array refused by its fields adds nothing.
    w->FldRectSizeW->setText(QStringLiteral("abc"));
    w->addPatches();
    EXPECT_EQ(w->patches().size(), 12u);

    // One patch from the Arbitrary page, as typed.
    w->TabLayout->setCurrentIndex(1);
    // addPatches works from the page in front, so the "abc" still standing in the array's width
    // field does not stop this patch.
    w->FldId->setText(QStringLiteral("white"));
    w->FldArbLocX->setText(QStringLiteral("10"));
    w->addPatches();
    ASSERT_EQ(w->patches().size(), 13u);
    EXPECT_EQ(w->patches().back().id, "white");
    EXPECT_EQ(w->patches().back().left, "10");
}

TEST_F(ChartEditorTest, ListEditingAndHeaderEditsMarkTheChart)
{
    WinDefineChartRefl* w = NewRefl();
    FillArray(w, 2, 2);
    w->addPatches();
    QTemporaryDir d;
    // Saving clears the modified mark, so a mark found afterwards comes from the edit that
    // followed. The path must be queued before chartSave, because the scripted dialog answers an
    // empty queue with an empty path, which counts as cancelled.
    const auto saved = [&] {
        dialogs->saves.push_back(d.filePath(QStringLiteral("c.txt")));
        ASSERT_TRUE(w->chartSave());
        ASSERT_FALSE(w->isChartModified());
    };
    saved();
    // Column 2 of the model is the left position. The edit goes through setData, the call an item
    // view's editor makes.
    w->patchModel().setData(w->patchModel().index(0, 2), QStringLiteral("4.5"), Qt::EditRole);
    EXPECT_EQ(w->patches()[0].left, "4.5");
    EXPECT_TRUE(w->isChartModified());

    for (QLineEdit* f : {w->FldChartName, w->FldChartSizeH, w->FldManufacturer, w->FldMaterial}) {
        // Without a save at the start of each round, the mark left by the field before would make
        // the check pass on its own.
        saved();
        if (f == w->FldChartSizeH)
            TypeDigit(f); // the size takes only numbers
        else
            TypeX(f);
        EXPECT_TRUE(w->isChartModified()) << f->objectName().toStdString();
    }
    saved();
    TypeX(w->FldDescribe[2]);
    EXPECT_EQ(w->FldDescribe[2]->toPlainText(), QStringLiteral("x"));
    EXPECT_TRUE(w->isChartModified());
    saved();
    w->PopUnits->setCurrentIndex(1);
    // A combo box emits activated only for a choice made by the user, not for setCurrentIndex, so
    // the test emits it.
    emit w->PopUnits->activated(1);
    EXPECT_TRUE(w->isChartModified());

    saved();
    // Rows 1 and 3 are chosen with a gap between them. Once row 1 is removed, the old row 3 stands
    // at 2, so deletion has to allow for the shift. Rows 0 and 2 remain, and the second of them is
    // still Untitled-2.
    w->LstPatches->selectionModel()->select(w->patchModel().index(1, 0),
                                            QItemSelectionModel::Select | QItemSelectionModel::Rows);
    w->LstPatches->selectionModel()->select(w->patchModel().index(3, 0),
                                            QItemSelectionModel::Select | QItemSelectionModel::Rows);
    w->deleteSelectedPatches();
    ASSERT_EQ(w->patches().size(), 2u);
    EXPECT_EQ(w->patches()[1].id, "Untitled-2");
    EXPECT_TRUE(w->isChartModified());
    w->eraseChart();
    EXPECT_TRUE(w->patches().empty());
}

TEST_F(ChartEditorTest, SaveWritesTheChartAndReopensWhole)
{
    WinDefineChartRefl* w = NewRefl();
    FillArray(w, 4, 6);
    w->FldChartName->setText(QStringLiteral("Demo"));
    // The double quotes here and the line break below do not come back as typed: after reopening
    // they are single quotes and a space.
    w->FldManufacturer->setText(QStringLiteral("Acme \"best\""));
    w->FldDescribe[0]->setPlainText(QStringLiteral("two\nlines"));
    w->PopUnits->setCurrentIndex(1);
    w->addPatches();
    ASSERT_EQ(w->patches().size(), 24u);

    // Nothing to write: no dialog.
    WinDefineChartRefl* empty = NewRefl();
    EXPECT_FALSE(empty->chartSave());
    // The scripted dialogs record the proposed name whenever a save dialog is asked for. It is
    // still empty because this check comes before the first real save.
    EXPECT_TRUE(dialogs->proposed.isEmpty());

    const QString path = dir.filePath(QStringLiteral("demo.txt"));
    dialogs->saves = {QString(), path};
    EXPECT_FALSE(w->chartSave()); // cancelled
    // The proposal is the chart name plus .txt, and it is recorded even though this dialog was
    // cancelled.
    EXPECT_EQ(dialogs->proposed, QStringLiteral("Demo.txt"));
    EXPECT_TRUE(w->isChartModified());
    ASSERT_TRUE(w->chartSave());
    EXPECT_FALSE(w->isChartModified());

    WinDefineChartRefl* other = NewRefl();
    other->FldMaterial->setText(QStringLiteral("kept?"));
    dialogs->opens = {path};
    // No confirm answer is scripted, and the scripted confirm then says no. That the file loads
    // shows that this editor, which has no patches yet, was not asked.
    other->chartOpen();
    EXPECT_TRUE(dialogs->messages.isEmpty());
    EXPECT_EQ(other->patches().size(), 24u);
    EXPECT_EQ(other->patches()[23].id, w->patches()[23].id);
    EXPECT_EQ(other->FldChartName->text(), QStringLiteral("Demo"));
    EXPECT_EQ(other->FldManufacturer->text(), QStringLiteral("Acme 'best'"));
    EXPECT_EQ(other->FldDescribe[0]->toPlainText(), QStringLiteral("two lines"));
    EXPECT_EQ(other->FldMaterial->text(), QString()); // the file names an empty material
    EXPECT_EQ(other->PopUnits->currentIndex(), 1);
    EXPECT_EQ(other->FldChartSizeV->text(), QStringLiteral("29.7"));
    EXPECT_EQ(other->FldRectSizeW->text(), QStringLiteral("1"));
    // No editingFinished is emitted here, so opening a file must itself bring the button up to
    // date with the sizes it loaded.
    EXPECT_TRUE(other->BtnAddPatches->isEnabled());
    // An opened chart counts as changed, unlike one just saved.
    EXPECT_TRUE(other->isChartModified());

    // A transmissive editor refuses the reflective file and keeps its chart.
    auto* trans = new WinDefineChartTrans;
    // This editor is made without New, so it has to be listed here for TearDown to delete it, and
    // it needs its dialogs set before chartOpen.
    windows.push_back(trans);
    trans->setDialogs(dialogs);
    dialogs->opens = {path};
    trans->chartOpen();
    EXPECT_EQ(dialogs->messages.back(), QStringLiteral("Error, not a transmissive chart file"));
    EXPECT_TRUE(trans->patches().empty());
}

TEST_F(ChartEditorTest, OpenAsksBeforeReplacingAndARefusedFileChangesNothing)
{
    WinDefineChartRefl* w = NewRefl();
    FillArray(w, 2, 1);
    w->addPatches();
    const QString good = dir.filePath(QStringLiteral("good.txt"));
    ChartDefinition c;
    c.name = "from file";
    c.patches = {{"F1", "matte", "1", "1", "1", "1"}};
    // WriteChartFile gives back something that tests true on failure, so false means the file was
    // written.
    ASSERT_FALSE(WriteChartFile(good, c));
    const QString bad = dir.filePath(QStringLiteral("bad.txt"));
    {
        QFile f(bad);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Kelvandrite 5 Chart\r\nCHART_TYPE\t\"Reflective\"\r\nNUMBER_OF_SETS\t0\r\nBEGIN_DATA\r\nEND_DATA\r\n");
    }

    dialogs->opens = {QString()}; // cancelled: nothing said or asked
    w->chartOpen();
    EXPECT_TRUE(dialogs->questions.isEmpty());
    EXPECT_TRUE(dialogs->messages.isEmpty());

    dialogs->opens = {good};
    dialogs->confirms = {false}; // declined: the chart stays
    w->chartOpen();
    EXPECT_EQ(dialogs->questions.size(), 1);
    EXPECT_EQ(w->patches().size(), 2u);

    for (const QString& path : {bad, dir.filePath(QStringLiteral("missing.txt"))}) {
        dialogs->opens = {path};
        // Assigning replaces the queue, so an answer left unused by the round before cannot carry
        // over. Even with a yes waiting, a file that cannot be used must leave both the patches
        // and the name alone.
        dialogs->confirms = {true};
        w->chartOpen();
        EXPECT_EQ(w->patches().size(), 2u);
        EXPECT_EQ(w->FldChartName->text(), QStringLiteral("Untitled"));
    }
    // A file that is not there says nothing: the file dialog offered it, and it has gone.
    EXPECT_EQ(dialogs->messages, (QStringList{"Error, the chart file holds no patches."}));

    dialogs->opens = {good};
    dialogs->confirms = {true};
    w->chartOpen();
    ASSERT_EQ(w->patches().size(), 1u);
    EXPECT_EQ(w->FldChartName->text(), QStringLiteral("from file"));
}

TEST_F(ChartEditorTest, ClosePromptSaveKeepsTheWindowWhenNothingWasWritten)
{
    using Choice = CollectionDialogs::SaveChoice;
    WinDefineChartRefl* w = NewRefl();
    // The same window is closed and shown again several times below, so closing must not delete
    // it.
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    EXPECT_TRUE(w->close()); // nothing changed: no question
    EXPECT_TRUE(dialogs->questions.isEmpty());

    w->show();
    FillArray(w, 2, 1);
    w->addPatches();
    dialogs->answers = {Choice::Save};
    dialogs->saves = {QString()}; // "Save..." and then the file dialog cancelled
    EXPECT_FALSE(w->close());
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->isChartModified());

    // Cancel at the question ends the close at once, with no save path taken.
    dialogs->answers = {Choice::Cancel};
    EXPECT_FALSE(w->close());
    EXPECT_TRUE(w->isVisible());

    // Done names the chart; a written file closes the window.
    w->FldChartName->setText(QStringLiteral("Demo"));
    dialogs->answers = {Choice::Save};
    dialogs->saves = {dir.filePath(QStringLiteral("done.txt"))};
    // done goes through the same question as close: it takes the Save answer, then the path, and
    // hides the window once the file is written.
    w->done();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(dialogs->questions.last(), QStringLiteral("Do you want to save the changes you made in the chart \"Demo\"?"));
    EXPECT_TRUE(ReadRegularFile(dir.filePath(QStringLiteral("done.txt")), kMaxChartFileBytes).ok());

    // An empty chart with changes: "Save..." writes nothing and keeps the window open.
    w->show();
    // Erasing marks the chart as changed but leaves no patches, and chartSave returns false for
    // such a chart. The Save answer therefore cannot let the window close, and no path is
    // scripted.
    w->eraseChart();
    dialogs->answers = {Choice::Save};
    EXPECT_FALSE(w->close());
    EXPECT_TRUE(w->isVisible());
    dialogs->answers = {Choice::DontSave};
    EXPECT_TRUE(w->close());
    // Discarding also clears the mark.
    EXPECT_FALSE(w->isChartModified());
}

TEST_F(ChartEditorTest, MonitorEditorChecksSamplesAndRoundTrips)
{
    auto* m = new WinDefineChartEmisMon;
    windows.push_back(m);
    m->setDialogs(dialogs);
    // The first two lie just outside the range and the last is no number. The text is set without
    // leaving the field, so it is addPatches that has to check it.
    for (const char* wrong : {"1", "18", "0", "x"}) {
        m->FldSamples->setText(QString::fromLatin1(wrong));
        m->addPatches();
        EXPECT_TRUE(m->patches().empty()) << wrong;
    }
    EXPECT_EQ(dialogs->messages.size(), 4);
    EXPECT_EQ(dialogs->messages.back(), QStringLiteral("Value must be between 2 and 17, inclusive"));

    m->FldSamples->setText(QStringLiteral("3"));
    m->addPatches();
    ASSERT_EQ(m->patches().size(), 27u);
    // Three levels give 27 patches. Red runs fastest, so index 1 has the middle red level, 128.
    EXPECT_EQ(m->patches()[1].red, 128);
    EXPECT_EQ(m->patches()[0].id, "Untitled-0");
    m->Bvl1DChart->setChecked(true);
    m->PopColor->setCurrentIndex(2); // green
    m->FldSamples->setText(QStringLiteral("7"));
    m->addPatches();
    ASSERT_EQ(m->patches().size(), 34u);
    // The ramp is appended after the cube's 27 patches, so index 30 is its fourth step of seven: 3
    // * 42.5 = 127.5, rounded to 128, in green alone.
    EXPECT_EQ(m->patches()[30].green, 128);
    EXPECT_EQ(m->patches()[30].red, 0);

    const QString path = dir.filePath(QStringLiteral("monitor.txt"));
    dialogs->saves = {path};
    ASSERT_TRUE(m->chartSave());
    EXPECT_EQ(dialogs->proposed, QStringLiteral("Untitled.txt"));
    auto* again = new WinDefineChartEmisMon;
    windows.push_back(again);
    again->setDialogs(dialogs);
    dialogs->opens = {path};
    again->chartOpen();
    ASSERT_EQ(again->patches().size(), 34u);
    EXPECT_EQ(again->patches()[30].id, m->patches()[30].id);
    // Index 26 is the last patch of the cube, with all three channels at 255.
    EXPECT_EQ(again->patches()[26].blue, 255);
}

TEST_F(ChartEditorTest, ChooserOpensTheChosenEditor)
{
    WinDefineChart* chooser = WinDefineChartInstance();
    EXPECT_TRUE(chooser->RdoEmissiveMonitor->isChecked());
    chooser->RdoReflective->setChecked(true);
    QWidget* editor = chooser->done();
    // The editor came from the chooser and not from New, so it is listed here for TearDown to
    // delete.
    windows.push_back(editor);
    EXPECT_EQ(editor, WinDefineChartReflInstance());
    EXPECT_TRUE(editor->isVisible());
    EXPECT_FALSE(chooser->isVisible());
    EXPECT_TRUE(WinDefineChartInstance()->RdoReflective->isChecked()); // kept for the next opening
    chooser->RdoTransmissive->setChecked(true);
    QWidget* trans = chooser->done();
    windows.push_back(trans);
    EXPECT_EQ(trans->objectName(), QStringLiteral("WinDefineChartTrans"));
    // The chooser is not in the list that TearDown deletes, so it goes here, after its last use.
    delete chooser;
}

} // namespace
} // namespace kv
