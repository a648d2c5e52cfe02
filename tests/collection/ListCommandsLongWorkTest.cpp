// The specimen list's commands whose work grows with its rows (Select All, a sort by a heading, Unsort, rows
// dragged within the list, Delete) are long work at every count: each shows the progress dialog from the count
// it shows it from, and below it too a close box, a key and a click given while it runs are dropped, never
// carried out afterwards.
#include "CollectionTestSupport.h"
#include "InputDuringWork.h"
#include "InputFromAnotherThread.h"

#include "collection/SpecimenListModel.h"
#include "collection/WinCollection.h"
#include "collection/WinProgress.h"
#include "model/Recalculate.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMimeData>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace kv {
namespace {

using test::ScriptedDialogs;

// A long list made cheaply: its rows take ten specimens in turn, named "Patch 9" down to "Patch 0", so that
// a sort by name changes the order and a list of a million rows holds ten specimens.
std::unique_ptr<WinCollection> LongList(std::size_t rows, const std::shared_ptr<ScriptedDialogs>& dialogs)
{
    auto document = std::make_shared<CollectionDocument>();
    document->setViewing(CollectionViewing::Defaults());
    std::vector<std::shared_ptr<Specimen>> ten;
    for (int k = 0; k < 10; ++k)
        ten.push_back(test::FlatSpecimen("Patch " + std::to_string(9 - k), 0.1 + 0.08 * k));
    const CollectionViewing viewing = document->viewing();
    ComputeSpecimens(ten, [&viewing](Specimen& s) { return ComputeAsAdded(s, viewing); });
    document->specimens().reserve(rows);
    for (std::size_t r = 0; r < rows; ++r)
        document->specimens().push_back(ten[r % ten.size()]);
    auto w = std::make_unique<WinCollection>(document);
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    w->setDialogs(dialogs);
    w->setDocumentTitle(QStringLiteral("Long list"));
    w->move(700, 40);
    w->show();
    (void)QTest::qWaitForWindowExposed(w.get());
    return w;
}

QTableView* List(WinCollection& w)
{
    return w.findChild<QTableView*>(QStringLiteral("LstId"));
}

void ClickHeading(WinCollection& w, int column)
{
    QHeaderView* header = List(w)->horizontalHeader();
    const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

std::vector<int> RowsFrom(int first, int last)
{
    std::vector<int> rows;
    for (int r = first; r <= last; ++r)
        rows.push_back(r);
    return rows;
}

// The selected rows dropped on the list above its top row, as the window system delivers a drag that
// ends there.
void DropSelectedRowsOnTop(WinCollection& w)
{
    QTableView* list = List(w);
    list->scrollToTop();
    const std::unique_ptr<QMimeData> mime(w.specimenModel().mimeData(list->selectionModel()->selectedIndexes()));
    ASSERT_NE(mime, nullptr);
    const QPoint at = list->visualRect(w.specimenModel().index(0, 1)).topLeft() + QPoint(10, 1);
    QDragEnterEvent enter(at, Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(list->viewport(), &enter);
    QDragMoveEvent move(at, Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(list->viewport(), &move);
    QDropEvent drop(QPointF(at), Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(list->viewport(), &drop);
}

bool SortedByName(WinCollection& w)
{
    const SpecimenListModel& model = w.specimenModel();
    for (int r = 1; r < model.rowCount(); ++r)
        if (w.document()->specimen(model.specimenIndex(r - 1))->Id1 > w.document()->specimen(model.specimenIndex(r))->Id1)
            return false;
    return true;
}

// Each command at the count from which it shows the dialog, and at a count too small for the dialog, which
// holds input all the same. The input is given twice: as the long work starts, and while the command changes
// the list (its model or its selection reporting the change, whether or not input is held), from a thread of
// the test's own.
TEST(ListCommandsLongWork, InputGivenWhileTheCommandRunsIsDropped)
{
    test::EnsureApplication();
    // The count that each command compares with the count it shows the dialog from: the rows of the list (Select
    // All, Delete), the rows selected (a sort, Unsort), the rows moved.
    using Step = std::function<void(WinCollection&, ScriptedDialogs&, std::size_t count)>;
    struct Case {
        const char* command;
        std::size_t dialogFrom;
        std::size_t rowsBeyond; // rows of the list beyond the count
        Step prepare;
        Step give; // the user's input that starts the command
        Step check; // what the command did, once
        std::size_t asked = 0; // the questions the command itself asks
    };
    const Case cases[] = {
        {"Select All", WinCollection::kSelectAllProgressFrom, 0,
         [](WinCollection& w, ScriptedDialogs&, std::size_t) { w.selectRows({0}); },
         [](WinCollection& w, ScriptedDialogs&, std::size_t) { QTest::keyClick(List(w), Qt::Key_A, Qt::ControlModifier); },
         [](WinCollection& w, ScriptedDialogs&, std::size_t count) {
             EXPECT_EQ(w.selectedSpecimenIndices().size(), count);
         }},
        {"a sort by a heading", WinCollection::kSortProgressFrom, 0,
         [](WinCollection& w, ScriptedDialogs&, std::size_t) { List(w)->selectAll(); },
         [](WinCollection& w, ScriptedDialogs&, std::size_t) { ClickHeading(w, 1); },
         [](WinCollection& w, ScriptedDialogs&, std::size_t count) {
             EXPECT_TRUE(SortedByName(w));
             EXPECT_EQ(w.selectedSpecimenIndices().size(), count) << "the selection kept";
         }},
        {"Unsort", WinCollection::kSortProgressFrom, 0,
         [](WinCollection& w, ScriptedDialogs&, std::size_t) {
             List(w)->selectAll();
             ClickHeading(w, 1);
             QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("BvlList")), Qt::LeftButton);
         },
         [](WinCollection& w, ScriptedDialogs&, std::size_t) {
             QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("BtnUnsort")), Qt::LeftButton);
         },
         [](WinCollection& w, ScriptedDialogs&, std::size_t) {
             const auto& order = w.specimenModel().rowOrder();
             EXPECT_EQ(order.front(), 0u);
             EXPECT_EQ(order.back(), order.size() - 1);
             EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
         }},
        {"rows dragged within the list", WinCollection::kMoveProgressFrom, 10,
         [](WinCollection& w, ScriptedDialogs&, std::size_t count) {
             w.selectRows(RowsFrom(10, static_cast<int>(count) + 9));
         },
         [](WinCollection& w, ScriptedDialogs&, std::size_t) { DropSelectedRowsOnTop(w); },
         [](WinCollection& w, ScriptedDialogs&, std::size_t count) {
             const auto& order = w.specimenModel().rowOrder();
             EXPECT_EQ(order.front(), 10u) << "the dragged rows stand first";
             EXPECT_EQ(order[count], 0u) << "the rows above them follow";
             EXPECT_EQ(w.selectedSpecimenIndices().size(), count) << "the moved rows stay selected";
         }},
        {"Delete", WinCollection::kDeleteProgressFrom, 0,
         [](WinCollection& w, ScriptedDialogs& dialogs, std::size_t) {
             w.selectRows(RowsFrom(3, 5));
             dialogs.confirmAnswers = {true};
         },
         [](WinCollection& w, ScriptedDialogs&, std::size_t) { QTest::keyClick(List(w), Qt::Key_Delete); },
         [](WinCollection& w, ScriptedDialogs&, std::size_t count) { EXPECT_EQ(w.document()->count(), count - 3); },
         1},
    };
    constexpr std::size_t kFew = 40;
    for (const Case& c : cases)
        for (const std::size_t count : {c.dialogFrom, kFew}) {
            const bool shown = count >= c.dialogFrom;
            SCOPED_TRACE(std::string(c.command) + ", count " + std::to_string(count));
            auto dialogs = std::make_shared<ScriptedDialogs>();
            auto w = LongList(count + c.rowsBeyond, dialogs);
            c.prepare(*w, *dialogs, count);
            test::BackInTheEventLoop();
            w->resetListModified(); // a close would take the window at once, without a question
            dialogs->prompts.clear();
            test::Bystander bystander;
            test::ProgressShowings dialog;
            test::InputFromAnotherThread meanwhile({test::ReadyClose(bystander.window()),
                                                    test::ReadyClick(bystander.appendAverage()),
                                                    test::ReadyKey(w.get(), Qt::Key_Delete), test::ReadyClose(w.get())});
            bool held = false;
            const auto changing = [&] {
                if (meanwhile.times > 0)
                    return;
                held = LongWork::UnderWay();
                meanwhile.giveNow();
            };
            const QMetaObject::Connection changes[] = {
                QObject::connect(&w->specimenModel(), &QAbstractItemModel::layoutChanged, changing),
                QObject::connect(&w->specimenModel(), &QAbstractItemModel::modelReset, changing),
                QObject::connect(List(*w)->selectionModel(), &QItemSelectionModel::selectionChanged, changing)};
            {
                test::GivenWhenWorkStarts given([&] {
                    bystander.giveInput();
                    test::QueueKey(w.get(), Qt::Key_Delete);
                    test::QueueWindowManagerClose(w.get());
                });
                c.give(*w, *dialogs, count);
                EXPECT_EQ(given.starts, 1) << "no long work was under way";
            }
            for (const auto& connection : changes)
                QObject::disconnect(connection);
            EXPECT_EQ(meanwhile.times, 1) << "the command changed nothing in the list";
            EXPECT_TRUE(held) << "the list changed with input taken";
            EXPECT_EQ(dialog.shown > 0, shown) << (shown ? "the progress dialog never came up" : "the progress dialog came up");
            EXPECT_FALSE(WinProgressInstance()->isVisible());
            test::BackInTheEventLoop();
            c.check(*w, *dialogs, count);
            EXPECT_TRUE(w->isVisible()) << "a close given during the command closed the window";
            EXPECT_EQ(dialogs->prompts.size(), c.asked) << "a close or a Delete given during the command asked a question";
            bystander.expectUntouched();
        }
}

} // namespace
} // namespace kv
