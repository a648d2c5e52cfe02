// A search, under the progress dialog when it compares many specimens: a close box and a button clicked
// while it runs are dropped, never carried out afterwards.
#include "InputDuringWork.h"
#include "SampledSpecimen.h"
#include "StartedApplication.h"
#include "search/WinSearch.h"

#include "collection/SpecimenMime.h"
#include "collection/WinCollection.h"
#include "collection/MenuBar.h"
#include "collection/WinProgress.h"
#include "model/SpecimenClipboard.h"

#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace kv {
namespace {

// The function handed over ignores its argument, so the spectrum is the same level at every sample
// and the spectra of two specimens made here differ by their levels alone.
std::shared_ptr<Specimen> Flat(const std::string& id, double level)
{
    return test::SampledSpecimen(id, SpectrumType::Reflective, [level](double) { return level; });
}

// The input comes from a callback run as the long work starts, not before the click, so it meets a
// search already under way. The small case shows no dialog and must drop the input all the same.
TEST(WinSearchLongWork, InputGivenWhileTheSearchRunsIsDropped)
{
    test::EnsureStartedApplication();
    WinSearch::SetDefaultHooks({[](QWidget*, const QString&) {}, [](QWidget*, const QString&) { return QString(); }});
    struct Case {
        const char* search;
        int specimens;
        bool shown;
    };
    for (const Case& c : {Case{"many specimens", 20000, true}, Case{"a few", 20, false}}) {
        SCOPED_TRACE(c.search);
        auto* searched = new WinCollection(std::make_shared<CollectionDocument>());
        searched->setDocumentTitle(QStringLiteral("Searched"));
        // Levels run from 0.1 to about 0.892 and repeat every 101 specimens. Row 5, the reference
        // below, lies at about 0.1396 and its neighbours 0.0079 away, so even the 20 specimens of
        // the small case hold matches for the result check.
        for (int i = 0; i < c.specimens; ++i)
            searched->addSpecimen(Flat(std::string(1, 'S').append(std::to_string(i)), 0.1 + 0.8 * (i % 101) / 101.0));
        searched->show();
        test::Bystander bystander;
        WinSearch* search = WinSearchInstance();
        // A close that did get through would then hide the window instead of deleting it, so the
        // visibility check at the end can report it on an object that still exists.
        search->setAttribute(Qt::WA_DeleteOnClose, false);
        search->show();
        const std::unique_ptr<QMimeData> mime(MakeSpecimenMimeData(searched->specimenSourceId(), {5}, QString()));
        ASSERT_TRUE(search->dropOnReferences(mime.get()));
        bool shown = false;
        test::ProgressShowings dialog;
        {
            // One start must be counted. With none, the input would never have been given, and the
            // checks for dropped input would pass without testing anything.
            test::GivenWhenWorkStarts given([&] {
                bystander.giveInput();
                test::QueueWindowManagerClose(search);
            });
            auto* button = search->findChild<QPushButton*>(QStringLiteral("BtnSearch"));
            ASSERT_NE(button, nullptr);
            QTest::mouseClick(button, Qt::LeftButton);
            shown = dialog.shown > 0;
            EXPECT_EQ(given.starts, 1);
        }
        EXPECT_EQ(shown, c.shown);
        ASSERT_TRUE(search->outcome().has_value());
        EXPECT_GT(search->resultRowCount(), 0);
        // Input that was merely held back, not dropped, would be delivered here; the window and
        // the bystander are therefore looked at after this call and not before.
        test::BackInTheEventLoop();
        EXPECT_TRUE(search->isVisible());
        bystander.expectUntouched();
        // The search window goes first, while the collection it lists still exists, and the next
        // case then starts with a new one.
        delete WinSearchIfOpen();
        delete searched;
    }
}

// References pasted or dropped are long work at any count, under the progress dialog in bulk, which runs over
// the records read and computed or the specimens copied, and then over the rows listed.
TEST(WinSearchLongWork, InputGivenWhileReferencesArePastedOrDroppedIsDropped)
{
    test::EnsureStartedApplication();
    WinSearch::SetDefaultHooks({[](QWidget*, const QString&) {}, [](QWidget*, const QString&) { return QString(); }});
    WinCollection paints(std::make_shared<CollectionDocument>());
    paints.setAttribute(Qt::WA_DeleteOnClose, false);
    // Every case takes its specimens from the front of this one collection, so it must be as long
    // as the larger of the two thresholds; a shorter one would be asked for rows it does not have.
    const auto most =
        std::max<std::size_t>(static_cast<std::size_t>(WinSearch::kPasteProgressFrom), WinSearch::kDropProgressFrom);
    for (std::size_t i = 0; i < most; ++i)
        paints.addSpecimen(Flat(std::string(1, 'P').append(std::to_string(i)),
                                0.1 + 0.8 * static_cast<double>(i % 101) / 101.0));
    WinSearch* search = WinSearchInstance();
    search->setAttribute(Qt::WA_DeleteOnClose, false);
    // The paste cases trigger the EditPaste item of this window's own menu bar, so the bar has to
    // be installed before they run.
    search->installMenuBar(BuildMenuBar(nullptr));
    search->show();
    auto* references = search->findChild<QTableView*>(QStringLiteral("LstReference"));
    ASSERT_NE(references, nullptr);
    const auto first = [](std::size_t n) {
        std::vector<std::size_t> rows(n);
        for (std::size_t i = 0; i < n; ++i)
            rows[i] = i;
        return rows;
    };
    // The text goes through the real clipboard and the menu item, with the window active and the
    // keyboard in the reference list. A failed ASSERT in here leaves this lambda and not the test;
    // the count of starts checked by the caller then fails as well.
    const auto paste = [&](std::size_t n) {
        std::vector<std::shared_ptr<Specimen>> pasted;
        for (std::size_t i = 0; i < n; ++i)
            pasted.push_back(paints.document()->specimen(i));
        QApplication::clipboard()->setText(QString::fromStdString(SpecimenClipboardText(pasted)));
        search->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(search));
        references->setFocus();
        RunMenuEnabling(search->menuBar(), MenuEnabling::BeforeEditMenuOpens); // as the Edit menu does before it opens
        FindMenuItem(search->menuBar(), QStringLiteral("EditPaste"))->trigger();
    };
    const auto drop = [&](std::size_t n) {
        // Both events carry a bare pointer to this data. They are sent synchronously, so it is
        // enough that the data lives to the end of the lambda.
        const std::unique_ptr<QMimeData> mime(MakeSpecimenMimeData(paints.specimenSourceId(), first(n), QString()));
        // As the window system delivers a drag that ends on the reference list.
        QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(references->viewport(), &enter);
        QDropEvent drop(QPointF(20, 20), Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(references->viewport(), &drop);
    };
    // At the counts from which the dialog shows, and below them, where the work holds input all the same.
    struct Case {
        const char* work;
        std::size_t references;
        std::function<void(std::size_t)> give;
        bool shown;
    };
    // Each way in is tried exactly at its threshold, where the dialog must already show, and with
    // 3 references, where it must not.
    const Case cases[] = {
        {"Edit > Paste in the reference list", static_cast<std::size_t>(WinSearch::kPasteProgressFrom), paste, true},
        {"Edit > Paste of a few in the reference list", 3, paste, false},
        {"a drop from a collection", WinSearch::kDropProgressFrom, drop, true},
        {"a drop of a few from a collection", 3, drop, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.work);
        // The cases share one search window, so the references of the case before are cleared
        // first; the exact counts below would otherwise include them.
        search->BtnClear_Action();
        test::Bystander bystander;
        test::ProgressShowings dialog;
        {
            test::GivenWhenWorkStarts given([&] {
                bystander.giveInput();
                test::QueueWindowManagerClose(search);
            });
            c.give(c.references);
            EXPECT_EQ(given.starts, 1) << "no long work was under way";
        }
        // The full count shows that the close and the clicks given during the work did not cut it
        // short: every specimen offered became a reference and has its row in the list.
        EXPECT_EQ(search->references().size(), c.references);
        EXPECT_EQ(references->model()->rowCount(), static_cast<int>(c.references));
        EXPECT_EQ(dialog.shown > 0, c.shown);
        if (c.shown) {
            EXPECT_GT(dialog.barRepaints, 0) << "the bar never moved";
        }
        test::BackInTheEventLoop();
        EXPECT_TRUE(search->isVisible()) << "a close given during the work closed the window";
        bystander.expectUntouched();
    }
    delete WinSearchIfOpen();
}

} // namespace
} // namespace kv
