// The specimen list's commands whose work grows with its rows (Select All, a sort by a heading, Unsort, rows
// dragged within the list, Delete) are long work: each shows the progress dialog from the count it shows it
// from, and a close box, a key and a click given while it runs are dropped, never carried out afterwards.
#include "CollectionTestSupport.h"
#include "InputDuringWork.h"

#include "collection/SpecimenListModel.h"
#include "collection/WinCollection.h"
#include "collection/WinProgress.h"
#include "model/Recalculate.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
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

TEST(ListCommandsLongWork, InputGivenWhileTheCommandRunsIsDropped)
{
    test::EnsureApplication();
    using Step = std::function<void(WinCollection&, ScriptedDialogs&)>;
    struct Case {
        const char* command;
        std::size_t rows;
        Step prepare;
        Step give; // the user's input that starts the command
        Step check; // what the command did, once
        std::size_t asked = 0; // the questions the command itself asks
    };
    const std::size_t moved = WinCollection::kMoveProgressFrom;
    const Case cases[] = {
        {"Select All", WinCollection::kSelectAllProgressFrom,
         [](WinCollection& w, ScriptedDialogs&) { w.selectRows({0}); },
         [](WinCollection& w, ScriptedDialogs&) { QTest::keyClick(List(w), Qt::Key_A, Qt::ControlModifier); },
         [](WinCollection& w, ScriptedDialogs&) {
             EXPECT_EQ(w.selectedSpecimenIndices().size(), WinCollection::kSelectAllProgressFrom);
         }},
        {"a sort by a heading", WinCollection::kSortProgressFrom,
         [](WinCollection& w, ScriptedDialogs&) { List(w)->selectAll(); },
         [](WinCollection& w, ScriptedDialogs&) { ClickHeading(w, 1); },
         [](WinCollection& w, ScriptedDialogs&) {
             EXPECT_TRUE(SortedByName(w));
             EXPECT_EQ(w.selectedSpecimenIndices().size(), WinCollection::kSortProgressFrom) << "the selection kept";
         }},
        {"Unsort", WinCollection::kSortProgressFrom,
         [](WinCollection& w, ScriptedDialogs&) {
             List(w)->selectAll();
             ClickHeading(w, 1);
             QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("BvlList")), Qt::LeftButton);
         },
         [](WinCollection& w, ScriptedDialogs&) {
             QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("BtnUnsort")), Qt::LeftButton);
         },
         [](WinCollection& w, ScriptedDialogs&) {
             const auto& order = w.specimenModel().rowOrder();
             EXPECT_EQ(order.front(), 0u);
             EXPECT_EQ(order.back(), order.size() - 1);
             EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
         }},
        {"rows dragged within the list", moved + 10,
         [moved](WinCollection& w, ScriptedDialogs&) {
             w.selectRows(RowsFrom(10, static_cast<int>(moved) + 9));
         },
         [](WinCollection& w, ScriptedDialogs&) { DropSelectedRowsOnTop(w); },
         [moved](WinCollection& w, ScriptedDialogs&) {
             const auto& order = w.specimenModel().rowOrder();
             EXPECT_EQ(order.front(), 10u) << "the dragged rows stand first";
             EXPECT_EQ(order[moved], 0u) << "the rows above them follow";
             EXPECT_EQ(w.selectedSpecimenIndices().size(), moved) << "the moved rows stay selected";
         }},
        {"Delete", WinCollection::kDeleteProgressFrom,
         [](WinCollection& w, ScriptedDialogs& dialogs) {
             w.selectRows(RowsFrom(3, 5));
             dialogs.confirmAnswers = {true};
         },
         [](WinCollection& w, ScriptedDialogs&) { QTest::keyClick(List(w), Qt::Key_Delete); },
         [](WinCollection& w, ScriptedDialogs&) {
             EXPECT_EQ(w.document()->count(), WinCollection::kDeleteProgressFrom - 3);
         },
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        auto dialogs = std::make_shared<ScriptedDialogs>();
        auto w = LongList(c.rows, dialogs);
        c.prepare(*w, *dialogs);
        test::BackInTheEventLoop();
        w->resetListModified(); // a close would take the window at once, without a question
        dialogs->prompts.clear();
        test::Bystander bystander;
        test::ProgressShowings dialog;
        {
            test::GivenWhenWorkStarts given([&] {
                bystander.giveInput();
                test::QueueKey(w.get(), Qt::Key_Delete);
                test::QueueWindowManagerClose(w.get());
            });
            c.give(*w, *dialogs);
            EXPECT_EQ(given.starts, 1) << "no long work was under way";
        }
        EXPECT_GE(dialog.shown, 1) << "the progress dialog never came up";
        EXPECT_FALSE(WinProgressInstance()->isVisible());
        test::BackInTheEventLoop();
        c.check(*w, *dialogs);
        EXPECT_TRUE(w->isVisible()) << "a close given during the command closed the window";
        EXPECT_EQ(dialogs->prompts.size(), c.asked) << "a close or a Delete given during the command asked a question";
        bystander.expectUntouched();
    }
}

} // namespace
} // namespace kv
