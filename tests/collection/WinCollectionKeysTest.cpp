// The keyboard in the collection window: where the focus starts, where Edit > Copy and Paste go from any
// focused control, and Home and End in the specimen list.
#include "CollectionTestSupport.h"

#include "collection/ClipboardListBoxes.h"
#include "collection/MenuBar.h"
#include "collection/SpecimenListModel.h"
#include "collection/WinCollection.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace kv {
namespace {

using test::FlatSpecimen;

// Tests take their windows from makeWindow, and those windows share one ScriptedDialogs object, so
// an answer has to be scripted there before the action that asks for it runs. Keys are sent
// straight to the list, while the focus tests first make the window active.
class WinCollectionKeys : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::EnsureApplication();
        dialogs = std::make_shared<test::ScriptedDialogs>();
    }
    // The provider lives outside the fixture and may hold a reference to a test's local window, so
    // it is emptied before the next test runs.
    void TearDown() override { SetFrontCopyWindowProvider({}); }

    std::unique_ptr<WinCollection> makeWindow(int specimens)
    {
        auto w = std::make_unique<WinCollection>();
        // The unique_ptr owns the window. With WA_DeleteOnClose set, closing would delete it too,
        // and the pointer would then delete it a second time.
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->setDialogs(dialogs);
        w->installMenuBar(BuildMenuBar());
        // Identifiers run P0, P1 and so on with levels 10, 11 and up, so a test can tell from the
        // text which row was copied.
        for (int i = 0; i < specimens; ++i)
            w->addSpecimen(FlatSpecimen(QStringLiteral("P%1").arg(i).toStdString(), 10.0 + i));
        return w;
    }

    // Shows the window and makes it the active one, as a click on it would.
    static void Activate(WinCollection& w)
    {
        w.show();
        w.activateWindow();
        // QApplication::focusWidget() reports a widget only while one of the program's windows is
        // active, so the focus checks must wait for activation here.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    }

    static QTableView* List(WinCollection& w) { return w.findChild<QTableView*>("LstId"); }
    static QAction* Item(WinCollection& w, const char* name)
    {
        return w.menuBar()->findChild<QAction*>(QString::fromLatin1(name));
    }
    static void Key(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // sendEvent delivers the press before it returns and needs neither focus nor an active
        // window.
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(target, &press);
    }
    std::vector<int> SelectedRows(WinCollection& w)
    {
        std::vector<int> rows;
        for (const QModelIndex& index : List(w)->selectionModel()->selectedRows())
            rows.push_back(index.row());
        // Qt promises no order for selectedRows(), so the rows are sorted before they are compared
        // with ascending lists.
        std::sort(rows.begin(), rows.end());
        return rows;
    }

    std::shared_ptr<test::ScriptedDialogs> dialogs;
};

TEST_F(WinCollectionKeys, NewAndOpenedWindowsGiveTheListTheKeyboard)
{
    auto fresh = makeWindow(0);
    // A window remembers which child will get the focus, so this can be asked before it is shown.
    // The application-wide question below needs the active window.
    EXPECT_EQ(fresh->focusWidget(), List(*fresh)) << "before it is shown";
    Activate(*fresh);
    EXPECT_EQ(QApplication::focusWidget(), List(*fresh));

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto saved = makeWindow(2);
    dialogs->saveAnswers.push_back({dir.filePath("Keys.kelvandrite"), CollectionFileKind::Current});
    ASSERT_TRUE(saved->saveAs());
    auto opened = makeWindow(0);
    ASSERT_TRUE(opened->openFile(dir.filePath("Keys.kelvandrite")));
    Activate(*opened);
    EXPECT_EQ(QApplication::focusWidget(), List(*opened));
}

TEST_F(WinCollectionKeys, EditMenuActsOnTheListWhereverTheFocusIs)
{
    auto source = makeWindow(2);
    auto w = makeWindow(0);
    SetFrontCopyWindowProvider([&w] { return static_cast<QWidget*>(w.get()); });
    Activate(*w);

    // Paste with the focus in the spectrum graph, then in a popup of the properties panel.
    QApplication::clipboard()->setText(source->specimenTextCodec().write({source->document()->specimen(0)}));
    w->spectrumGraph().CanGraph()->setFocus();
    // Guards the premise: with the focus still on the list, the paste would prove nothing about
    // other controls.
    ASSERT_NE(QApplication::focusWidget(), List(*w));
    Item(*w, "EditPaste")->trigger();
    EXPECT_EQ(w->document()->count(), 1u);
    w->findChild<QComboBox*>("PopObserver")->setFocus();
    Item(*w, "EditPaste")->trigger();
    EXPECT_EQ(w->document()->count(), 2u);

    // Copy from the graph copies the selected specimens.
    QApplication::clipboard()->setText("before");
    w->spectrumGraph().CanGraph()->setFocus();
    // The clipboard holds "before" at this point, so a Copy that did nothing would fail both
    // checks.
    Item(*w, "EditCopy")->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), w->ProcessCopyString());
    EXPECT_TRUE(QApplication::clipboard()->text().startsWith("P0"));

    // An information field being edited takes the text commands itself.
    w->findChild<QPushButton*>("BtnEdit")->click();
    auto* material = w->findChild<QLineEdit*>("FldMaterial");
    // With the field emptied first, "Linen" can only come from the paste, and the count staying at
    // 2 shows that the list did not take it as well.
    material->clear();
    material->setFocus();
    QApplication::clipboard()->setText("Linen");
    Item(*w, "EditPaste")->trigger();
    EXPECT_EQ(material->text(), QStringLiteral("Linen"));
    EXPECT_EQ(w->document()->count(), 2u);
}

TEST_F(WinCollectionKeys, HomeAndEndGoToTheFirstAndLastRow)
{
    auto w = makeWindow(6);
    QTableView* list = List(*w);
    // Starting in the middle makes End and Home both move the selection.
    w->selectRows({2});
    Key(list, Qt::Key_End);
    EXPECT_EQ(SelectedRows(*w), std::vector<int>{5});
    Key(list, Qt::Key_Home);
    EXPECT_EQ(SelectedRows(*w), std::vector<int>{0});
    Key(list, Qt::Key_End, Qt::ShiftModifier);
    // Home left the anchor on row 0, so Shift+End stretches from 0 to 5. The extra parentheses
    // keep the macro from splitting its arguments at the commas in the braces.
    EXPECT_EQ(SelectedRows(*w), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    Key(list, Qt::Key_End);
    Key(list, Qt::Key_Up);
    Key(list, Qt::Key_Up);
    EXPECT_EQ(SelectedRows(*w), std::vector<int>{3});
    // End and two steps up went 5, 4, 3, so the anchor is row 3 and Shift+Home selects 0 to 3.
    Key(list, Qt::Key_Home, Qt::ShiftModifier);
    EXPECT_EQ(SelectedRows(*w), (std::vector<int>{0, 1, 2, 3}));
    // The inspector follows: one row selected shows it.
    Key(list, Qt::Key_End);
    EXPECT_EQ(w->selectedSpecimenIndices(), std::vector<std::size_t>{5});
}

} // namespace
} // namespace kv
