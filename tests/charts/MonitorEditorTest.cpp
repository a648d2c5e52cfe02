// The monitor chart editor: its naming (numbered and RGB names, separators, digit counts fitted to the
// samples, auto naming of the manual patch), colour entry, the samples field and its layout.
#include "ChartEditorFixtures.h"
#include "collection/MenuBar.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QSlider>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QWindow>

namespace kv {
namespace {

using namespace kv::test;

// Gives each test a shown monitor editor with scripted dialogs. The base fixture keeps the editor
// in its window list and deletes it in TearDown, so tests only borrow the pointer.
class MonitorEditor : public ChartEditorTest {
public:
    WinDefineChartEmisMon* m = nullptr;
    void SetUp() override
    {
        // The base has to run first: it creates the application, without which Qt allows no
        // widget, and the dialogs that New hands to the editor.
        ChartEditorTest::SetUp();
        m = New<WinDefineChartEmisMon>();
    }
    static QStringList DigitChoices(const QComboBox* box)
    {
        QStringList items;
        for (int k = 0; k < box->count(); ++k)
            items << box->itemText(k);
        return items;
    }
    // Types the samples and leaves the field.
    void EnterSamples(const QString& text)
    {
        m->FldSamples->setText(text);
        // setText does not emit editingFinished, and the field's text is checked when the field is
        // left, so the signal is sent by hand.
        emit m->FldSamples->editingFinished();
    }
};

TEST_F(MonitorEditor, OpensAsAnUntitledCubeNamedAutomatically)
{
    // The [*] is Qt's place for the modified mark. windowTitle returns it as set, whether or not
    // the mark is showing.
    EXPECT_EQ(m->windowTitle(), QStringLiteral("Define Emissive-Monitor Chart[*]"));
    EXPECT_EQ(m->GrpNaming->title(), QStringLiteral("Auto Naming"));
    EXPECT_EQ(m->TxtExampleId->text(), QStringLiteral("Untitled-0"));
    EXPECT_EQ(m->FldId->text(), QStringLiteral("Untitled-0"));
    EXPECT_TRUE(m->ChkAutoNaming->isChecked());
    // On the automatic page the box is both checked and locked. It can be changed only on the
    // manual page.
    EXPECT_FALSE(m->ChkAutoNaming->isEnabled());
    EXPECT_TRUE(m->Bvl3DChart->isChecked());
    // isVisibleTo tells whether the popup would show inside the editor, so the answer does not
    // depend on the editor itself being on screen.
    EXPECT_FALSE(m->PopColor->isVisibleTo(m));
    EXPECT_EQ(m->FldSamples->text(), QStringLiteral("2"));
    EXPECT_FALSE(m->BtnClearAll->isEnabled());
    EXPECT_EQ(m->PnlNaming->currentIndex(), 0);
}

TEST_F(MonitorEditor, NumberedNamesAndDigitCountsFittedToTheCube)
{
    m->FldIdRoot->setText(QStringLiteral("Patch"));
    m->CmbSeparator->setCurrentText(QStringLiteral("none"));
    m->FldIdNum->setText(QStringLiteral("7"));
    m->PopNumDigits->setCurrentIndex(2); // "3"
    EXPECT_EQ(m->TxtExampleId->text(), QStringLiteral("Patch007"));
    m->FldIdNum->setText(QStringLiteral("1234"));
    EXPECT_EQ(m->TxtExampleId->text(), QStringLiteral("Patch1234")) << "a number is never cut to the digit count";

    struct Case {
        int samples;
        QStringList digits;
    };
    // The smallest choice is the number of digits in the cube's patch count: 4 samples give 64
    // patches and two digits, 5 give 125 and three, 9 give 729, 10 give 1000 and four. The start
    // number 1234 plays no part. Two samples come last because the editor opens at 2, and a slider
    // set to the value it already has emits no change.
    for (const Case& c : {Case{3, {"2", "3", "4"}}, Case{4, {"2", "3", "4"}}, Case{5, {"3", "4"}},
                          Case{9, {"3", "4"}}, Case{10, {"4"}}, Case{17, {"4"}}, Case{2, {"1", "2", "3", "4"}}}) {
        m->SldSamples->setValue(c.samples);
        EXPECT_EQ(m->FldSamples->text(), QString::number(c.samples));
        EXPECT_EQ(DigitChoices(m->PopNumDigits), c.digits) << c.samples;
        // A new sample count also selects the smallest choice, dropping the one made before.
        EXPECT_EQ(m->PopNumDigits->currentText(), c.digits.front()) << c.samples;
    }
    m->CmbSeparator->setCurrentText(QStringLiteral("-"));
    m->FldIdRoot->setText(QStringLiteral("Untitled"));
    m->FldIdNum->setText(QStringLiteral("12"));
    m->SldSamples->setValue(5);
    // Five samples need at least three digits, so 12 is shown as 012.
    EXPECT_EQ(m->TxtExampleId->text(), QStringLiteral("Untitled-012"));

    // The cube's patches carry those names, and the number field shows the start number again.
    m->SldSamples->setValue(2);
    m->PopNumDigits->setCurrentIndex(1); // "2"
    m->FldIdNum->setText(QStringLiteral("5"));
    m->addPatches();
    ASSERT_EQ(m->patches().size(), 8u);
    EXPECT_EQ(m->patches()[0].id, "Untitled-05");
    // Eight patches numbered from 5 end at 12, padded to the two digits chosen above.
    EXPECT_EQ(m->patches()[7].id, "Untitled-12");
    // A reflective chart goes on at the next free number after an array. This editor does not, so
    // adding the same cube twice starts from 5 both times.
    EXPECT_EQ(m->FldIdNum->text(), QStringLiteral("5"));
    EXPECT_TRUE(m->isChartModified());
    // Naming changes rename nothing already in the list.
    m->FldIdRoot->setText(QStringLiteral("Other"));
    EXPECT_EQ(m->patches()[0].id, "Untitled-05");
}

TEST_F(MonitorEditor, RgbNamesUseTheirOwnTwoSeparators)
{
    // Page 1 holds the manual patch, so addPatches adds a single patch while it is in front.
    m->TabPanel1->setCurrentIndex(1);
    m->FldRed->setText(QStringLiteral("255"));
    // The argument is the channel, 0 for red and 2 for blue. Text set by the program does not
    // count as entered, so the call is made here.
    m->colourEntered(0);
    m->SldGrn->setValue(0);
    m->FldBlu->setText(QStringLiteral("12"));
    m->colourEntered(2);
    m->ChkRGBName->setChecked(true);
    EXPECT_EQ(m->PnlNaming->currentIndex(), 1);
    EXPECT_TRUE(m->CmbSeparatorRG->isVisibleTo(m));
    EXPECT_FALSE(m->FldIdRoot->isVisibleTo(m));
    // The example shows the channels as they stand in the fields, without padding: G0 and B12,
    // where a generated set would write G000 and B012.
    EXPECT_EQ(m->TxtExampleId->text(), QStringLiteral("R255-G0-B12"));
    EXPECT_EQ(m->FldId->text(), QStringLiteral("R255-G0-B12")) << "auto naming names the manual patch";

    m->CmbSeparatorRG->setCurrentText(QStringLiteral("NONE"));
    m->CmbSeparatorGB->setCurrentText(QStringLiteral("Space"));
    // The first separator stands between red and green, the second between green and blue, so only
    // the second leaves a space here.
    EXPECT_EQ(m->TxtExampleId->text(), QStringLiteral("R255G0 B12"));
    m->addPatches();
    ASSERT_EQ(m->patches().size(), 1u);
    EXPECT_EQ(m->patches()[0].id, "R255G0 B12");
    EXPECT_EQ(m->patches()[0].red, 255);
    EXPECT_EQ(m->patches()[0].blue, 12);

    // Generated sets take the padded RGB names with the same two separators; the prefix separator is not used.
    m->CmbSeparator->setCurrentText(QStringLiteral("_"));
    m->TabPanel1->setCurrentIndex(0);
    m->SldSamples->setValue(2);
    m->addPatches();
    ASSERT_EQ(m->patches().size(), 9u);
    // The manual patch is at index 0, so index 3 is the cube's third patch: red back at 0, green
    // at 255, blue still at 0.
    EXPECT_EQ(m->patches()[3].id, "R000G255 B000") << "red runs fastest";
    m->Bvl1DChart->click();
    m->PopColor->setCurrentIndex(4); // cyan
    m->SldSamples->setValue(3);
    m->addPatches();
    ASSERT_EQ(m->patches().size(), 12u);
    // Nine patches come before the ramp, so index 10 is its second step: red stays at 0 while
    // green and blue are both at 128.
    EXPECT_EQ(m->patches()[10].id, "R000G128 B128");
}

TEST_F(MonitorEditor, AutoNamingOffKeepsTheTypedNameAndTheAutoPageTurnsItBackOn)
{
    m->TabPanel1->setCurrentIndex(1);
    EXPECT_TRUE(m->ChkAutoNaming->isEnabled());
    // With auto naming off, the root still changes the example but no longer reaches the manual
    // patch's name.
    m->ChkAutoNaming->setChecked(false);
    m->FldId->setText(QStringLiteral("white point"));
    m->FldIdRoot->setText(QStringLiteral("New"));
    EXPECT_EQ(m->TxtExampleId->text(), QStringLiteral("New-0"));
    EXPECT_EQ(m->FldId->text(), QStringLiteral("white point"));
    m->addPatches();
    EXPECT_EQ(m->patches().back().id, "white point");
    m->TabPanel1->setCurrentIndex(0);
    EXPECT_TRUE(m->ChkAutoNaming->isChecked());
    EXPECT_FALSE(m->ChkAutoNaming->isEnabled());
    // Going back to the automatic page replaces the typed name with the automatic one. The patch
    // already added keeps "white point".
    EXPECT_EQ(m->FldId->text(), QStringLiteral("New-0"));
}

TEST_F(MonitorEditor, ColourFieldsAndSlidersFollowEachOtherWithin0To255)
{
    m->TabPanel1->setCurrentIndex(1);
    m->SldGrn->setValue(128);
    EXPECT_EQ(m->FldGrn->text(), QStringLiteral("128"));
    EXPECT_EQ(m->TxtNameG->text(), QStringLiteral("G128"));
    // Setting a colour only prepares the next patch. The chart counts as changed once a patch is
    // added.
    EXPECT_FALSE(m->isChartModified());

    struct Case {
        const char* typed;
        int slider;
        const char* field;     // afterwards, from a slider elsewhere
        const char* fieldStill; // afterwards, from a slider already at the result (it does not move)
    };
    // A number past 0 to 255 always shows the channel it gives, so the RGB name is the patch's; a text that
    // gives the slider's value again stays as typed.
    const Case cases[] = {{"40.9", 40, "40", "40.9"},         {"-0.5", 0, "0", "-0.5"},
                          {"300", 255, "255", "255"},         {"4294967296", 255, "255", "255"},
                          {"-4294967296", 0, "0", "0"},       {"x", 0, "0", "x"}};
    // 4294967296 is 2 to the power 32 and would wrap to 0 in 32 bits, so the number has to be
    // limited to 255 before it is narrowed. Fractions are cut toward zero, 40.9 to 40 and -0.5 to
    // 0, and a text that is no number gives 0.
    for (const Case& c : cases) {
        // From 12 the slider moves, and its change writes the channel into the field: "40.9"
        // becomes "40". From 40 it does not move, nothing rewrites the field, and "40.9" stays.
        for (const int start : {12, c.slider}) {
            const std::string field = start == c.slider ? c.fieldStill : c.field;
            // The slider has to be set before the text, because moving it writes its own value
            // into the field.
            m->SldRed->setValue(start);
            m->FldRed->setText(QString::fromLatin1(c.typed));
            emit m->FldRed->editingFinished();
            EXPECT_EQ(m->SldRed->value(), c.slider) << c.typed << " from " << start;
            EXPECT_EQ(m->FldRed->text().toStdString(), field) << c.typed << " from " << start;
            // The name label follows the field's text and not the slider, so it can read R40.9
            // while the slider stands at 40.
            EXPECT_EQ(m->TxtNameR->text().toStdString(), "R" + field) << c.typed << " from " << start;
        }
    }
    EXPECT_FALSE(m->isChartModified());
}

TEST_F(MonitorEditor, SamplesFieldTakesTwoToSeventeenAndTheRampColourTintsIt)
{
    EnterSamples(QStringLiteral("5.9"));
    // The fraction is cut, not rounded. The slider moves from 2 to 5, and the field then shows the
    // whole number.
    EXPECT_EQ(m->SldSamples->value(), 5);
    EXPECT_EQ(m->FldSamples->text(), QStringLiteral("5"));
    EnterSamples(QStringLiteral("20"));
    EXPECT_EQ(dialogs->messages, QStringList{QStringLiteral("Value must be between 2 and 17, inclusive")});
    EXPECT_TRUE(m->FldSamples->text().isEmpty());
    // A refused entry empties the field but leaves the slider where it was, so the two differ
    // until the next valid entry. addPatches goes by the field, and so adds nothing below.
    EXPECT_EQ(m->SldSamples->value(), 5);
    EnterSamples(QStringLiteral("x"));
    EXPECT_EQ(dialogs->messages.size(), 1) << "a text that is no number only beeps";
    EXPECT_TRUE(m->FldSamples->text().isEmpty());
    m->addPatches(); // empty samples: nothing added, and said
    EXPECT_TRUE(m->patches().empty());

    m->Bvl1DChart->click();
    EXPECT_TRUE(m->PopColor->isVisibleTo(m));
    EXPECT_FALSE(m->Bvl3DChart->isChecked());
    const std::pair<int, QColor> tints[] = {{5, QColor(255, 175, 255)}, {1, QColor(255, 215, 215)},
                                            {0, QColor(255, 255, 255)}, {6, QColor(255, 255, 175)}};
    for (const auto& [entry, tint] : tints) {
        m->PopColor->setCurrentIndex(entry);
        // The Base role is the background of a text field.
        EXPECT_EQ(m->FldSamples->palette().color(QPalette::Base), tint) << entry;
    }
    m->Bvl3DChart->click();
    EXPECT_FALSE(m->PopColor->isVisibleTo(m));
    // The last entry chosen was 6, and its tint remains although the popup is hidden again.
    EXPECT_EQ(m->FldSamples->palette().color(QPalette::Base), QColor(255, 255, 175)) << "the tint stays";
}

TEST_F(MonitorEditor, LayoutShowsTheIdColumnAndGrowsTheListWithTheWindow)
{
    QTableView* list = m->LstPatches;
    // The object name has no plural ending, unlike the member, so a lookup by name has to use this
    // spelling.
    EXPECT_EQ(list->objectName(), QStringLiteral("LstPatch"));
    const QHeaderView* header = list->horizontalHeader();
    EXPECT_EQ(list->model()->headerData(4, Qt::Horizontal).toString(), QStringLiteral("Id"));
    EXPECT_GE(header->sectionSize(4), 80) << "the Id column is visible, not off to the right";
    // The column's right edge, its position plus its width, must lie inside the visible part of
    // the list, so no scrolling is needed to read an id.
    EXPECT_LE(header->sectionPosition(4) + header->sectionSize(4), list->viewport()->width());
    EXPECT_EQ(m->width(), 650);

    // Heights depend on the platform's style and fonts, so the start values are measured and only
    // the differences are checked. The list takes the whole 100 pixels, and the button below it
    // moves down by as much.
    const int listHeight = list->height();
    const int plusY = m->BtnAddPatches->y();
    m->resize(650, m->height() + 100);
    EXPECT_EQ(list->height(), listHeight + 100);
    EXPECT_EQ(m->BtnAddPatches->y(), plusY + 100);
    EXPECT_GE(m->BtnAddPatches->y(), list->geometry().bottom()) << "no button over the list";
    m->resize(800, 100);
    EXPECT_EQ(m->width(), 650) << "the width is fixed";
}

TEST_F(MonitorEditor, SaveAsIsEnabledWhileTheChartHasChangesAndSaves)
{
    QAction* saveAs = FindMenuItem(m->menuBar(), QStringLiteral("FileSaveAs"));
    ASSERT_NE(saveAs, nullptr);
    // This brings the items' enabled state up to date, so it is run again after every change and
    // before isEnabled is read.
    RunMenuEnabling(m->menuBar());
    EXPECT_FALSE(saveAs->isEnabled());
    m->addPatches();
    RunMenuEnabling(m->menuBar());
    EXPECT_TRUE(saveAs->isEnabled());
    dialogs->saves = {dir.filePath(QStringLiteral("saved.txt"))};
    saveAs->trigger();
    EXPECT_FALSE(m->isChartModified());
    // The editor opens with two samples, so the file must hold 2 * 2 * 2 = 8 patches.
    EXPECT_EQ(ReadChartFileAt(dir.filePath(QStringLiteral("saved.txt")), ChartType::EmissiveMonitor).chart->patches.size(),
              8u);
    RunMenuEnabling(m->menuBar());
    EXPECT_FALSE(saveAs->isEnabled());
}

// Ctrl+Shift+S in an editor just shown, no menu opened: it saves a changed chart, and once saved the key
// asks nothing more.
TEST_F(MonitorEditor, SaveAsKeyFollowsTheChangesOfAnEditorJustShown)
{
    m->windowHandle()->requestActivate();
    // Activation is left to the window system and may come later. Shortcuts work only in the
    // active window, so the keys must wait for it.
    ASSERT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == m; }));
    QTest::mouseClick(m->BtnAddPatches, Qt::LeftButton);
    ASSERT_TRUE(m->isChartModified());
    // Clicking inside the list gives it the focus, so the shortcut is tried from a child widget
    // and not from the editor itself.
    QTest::mouseClick(m->LstPatches->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    ASSERT_EQ(QApplication::focusWidget(), m->LstPatches);
    // One path for each key press. The second press must leave its path in the queue, which the
    // size check at the end counts.
    dialogs->saves = {dir.filePath(QStringLiteral("first.txt")), dir.filePath(QStringLiteral("second.txt"))};
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_FALSE(m->isChartModified());
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("first.txt"))));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(dialogs->saves.size(), 1u) << "an unchanged chart was offered for saving";
}

// The editor's own bar (no program around it): Ctrl+W closes it through its close, asking about the changed
// chart first, and Quit, with no program to quit, is greyed.
TEST_F(MonitorEditor, CloseWindowKeyOfItsOwnBarAsksThenCloses)
{
    m->windowHandle()->requestActivate();
    ASSERT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == m; }));
    QTest::mouseClick(m->BtnAddPatches, Qt::LeftButton);
    ASSERT_TRUE(m->isChartModified());
    // The answers are taken in order: the first key press meets Cancel and the editor stays, the
    // second meets DontSave and it closes.
    dialogs->answers = {CollectionDialogs::SaveChoice::Cancel, CollectionDialogs::SaveChoice::DontSave};
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(dialogs->questions.size(), 1);
    EXPECT_TRUE(m->isVisible()) << "Cancel closed the editor";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_W, Qt::ControlModifier);
    // Cancel left the chart changed, so the second press has to ask again and not close at once.
    EXPECT_EQ(dialogs->questions.size(), 2);
    EXPECT_FALSE(m->isVisible());
    QAction* quit = FindMenuItem(m->menuBar(), QStringLiteral("FileQuit"));
    ASSERT_NE(quit, nullptr);
    RunMenuEnabling(m->menuBar());
    EXPECT_FALSE(quit->isEnabled());
}

TEST_F(MonitorEditor, SheetEditorsShowEveryColumnAtTheirOpeningSize)
{
    // The casts give both entries the common base type, which the braced list needs because it
    // holds a single type.
    for (ChartEditor* e : {static_cast<ChartEditor*>(New<WinDefineChartRefl>()),
                           static_cast<ChartEditor*>(New<WinDefineChartTrans>())}) {
        const QHeaderView* header = e->LstPatches->horizontalHeader();
        const int last = header->count() - 1;
        EXPECT_EQ(e->LstPatches->model()->headerData(last, Qt::Horizontal).toString(), QStringLiteral("Height"));
        // The last column's position plus its width is the width of all the columns together, so
        // this one check covers the whole row.
        EXPECT_LE(header->sectionPosition(last) + header->sectionSize(last), e->LstPatches->viewport()->width())
            << e->objectName().toStdString();
    }
}

} // namespace
} // namespace kv
