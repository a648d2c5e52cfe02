// The calculator's long work, copying dropped specimens into a list, pasting into one and calculating, at any
// count and under the progress dialog when many: a close box and a button clicked while it runs are dropped,
// never carried out afterwards.
#include "InputDuringWork.h"
#include "SampledSpecimen.h"
#include "StartedApplication.h"
#include "calculator/WinCalculate.h"

#include "collection/FrontCollection.h"
#include "collection/SpecimenMime.h"
#include "collection/WinCollection.h"
#include "collection/MenuBar.h"
#include "collection/WinProgress.h"
#include "model/SpecimenClipboard.h"

#include <QApplication>
#include <QClipboard>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <numeric>

namespace kv {
namespace {

// The cases run in order on one calculator and one collection, each starting from the lists and
// specimens the one before it left. In each, a click on a bystander and a close of the calculator
// are given from inside the work; then the result is checked, the event loop is run, and neither
// input may have had an effect.
TEST(WinCalculateLongWork, InputGivenWhileTheCalculatorWorksIsDropped)
{
    test::EnsureStartedApplication();
    std::vector<QString> messages;
    // Both hooks are set before the calculator is first asked for. The first holds a reference to
    // messages, so the calculator is deleted at the end of the test, while that vector still
    // exists.
    WinCalculate::SetDefaultHooks({[&](QWidget*, const QString& text) { messages.push_back(text); }, [] {}});
    WinCollection paints(std::make_shared<CollectionDocument>());
    // The window lives on the stack, so Qt must not delete it when it closes.
    paints.setAttribute(Qt::WA_DeleteOnClose, false);
    paints.setDocumentTitle(QStringLiteral("Paints"));
    // Flat levels from 0.10 to 0.69, none of them zero, so each can serve as a divisor.
    for (int i = 0; i < 60; ++i)
        paints.addSpecimen(test::SampledSpecimen(std::string(1, 'P').append(std::to_string(i)), SpectrumType::Reflective,
                                                 [i](double) { return 0.1 + 0.01 * i; }));
    paints.show();
    SetFrontCollectionProvider([&paints](bool) -> WinCollection* { return &paints; });
    WinCalculate* calc = WinCalculateInstance();
    // Should the close box be obeyed after all, the calculator is only hidden and the pointer
    // stays good, so the visibility check fails instead of reading a deleted window.
    calc->setAttribute(Qt::WA_DeleteOnClose, false);
    calc->installMenuBar(BuildMenuBar(nullptr));
    calc->show();
    std::vector<std::size_t> all(60);
    std::iota(all.begin(), all.end(), std::size_t{0});

    const auto drop = [&](int list, const std::vector<std::size_t>& rows) {
        const std::unique_ptr<QMimeData> mime(MakeSpecimenMimeData(paints.specimenSourceId(), rows, QString()));
        EXPECT_TRUE(calc->dropOnList(list, mime.get()));
    };
    // Clears first, so that the row count afterwards is that of the pasted records alone. Counts
    // above 60 go round the collection again: record 60 is specimen 0.
    const auto paste = [&](std::int64_t records) {
        calc->clearFrom(1);
        std::vector<std::shared_ptr<Specimen>> pasted;
        for (std::int64_t i = 0; i < records; ++i)
            pasted.push_back(paints.document()->specimen(static_cast<std::size_t>(i % 60)));
        QApplication::clipboard()->setText(QString::fromStdString(SpecimenClipboardText(pasted)));
        calc->activateWindow();
        // A failed assertion here leaves only this lambda; the case goes on to its checks, which
        // then fail on the row count.
        ASSERT_TRUE(QTest::qWaitForWindowActive(calc));
        // Lst counts from 0 while listRowCount and dropOnList count from 1: this is list 1.
        calc->Lst[0]->setFocus();
        RunMenuEnabling(calc->menuBar(), MenuEnabling::BeforeEditMenuOpens); // as the Edit menu does before it opens
        FindMenuItem(calc->menuBar(), QStringLiteral("EditPaste"))->trigger();
    };
    const auto calculate = [&] {
        calc->chooseOperation(ListOperation::Divide);
        QTest::mouseClick(calc->BtnCalculate, Qt::LeftButton);
    };
    // At the counts from which the dialog shows, and below them, where the work holds input all the same.
    struct Case {
        const char* work;
        std::function<void()> run;
        std::function<void()> check;
        bool shown;
    };
    // The order matters, since the collection only grows: the first calculation takes it from 60
    // to 60 + 3600 = 3660, and the small one, with 3 rows against 2, adds 6 to make 3666. A case
    // moved or added in between changes these sums.
    const Case cases[] = {
        {"copying dropped specimens into list 1", [&] { drop(1, all); },
         [&] { EXPECT_EQ(calc->listRowCount(1), 60); }, true},
        {"copying dropped specimens into list 2", [&] { drop(2, all); },
         [&] { EXPECT_EQ(calc->listRowCount(2), 60); }, true},
        // Each specimen of list 1 divided by each of list 2.
        {"calculating", calculate, [&] { EXPECT_EQ(paints.document()->count(), 60u + 60u * 60u); }, true},
        {"pasting into list 1", [&] { paste(WinCalculate::kPasteProgressFrom); },
         [&] { EXPECT_EQ(calc->listRowCount(1), WinCalculate::kPasteProgressFrom); }, true},
        {"copying a few dropped specimens into list 1",
         [&] {
             calc->clearFrom(1);
             drop(1, {0, 1, 2});
         },
         [&] { EXPECT_EQ(calc->listRowCount(1), 3); }, false},
        {"copying a few dropped specimens into list 2", [&] { drop(2, {3, 4}); },
         [&] { EXPECT_EQ(calc->listRowCount(2), 2); }, false},
        {"calculating a few", calculate, [&] { EXPECT_EQ(paints.document()->count(), 60u + 60u * 60u + 3u * 2u); },
         false},
        {"pasting a few into list 1", [&] { paste(3); }, [&] { EXPECT_EQ(calc->listRowCount(1), 3); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.work);
        test::Bystander bystander;
        test::ProgressShowings dialog;
        {
            // The inner block ends this object before the checks, so input is given only during
            // the case's own work.
            test::GivenWhenWorkStarts given([&] {
                bystander.giveInput();
                test::QueueWindowManagerClose(calc);
            });
            c.run();
            // With no start the input would never have been given, and the checks below would
            // prove nothing.
            EXPECT_EQ(given.starts, 1);
        }
        EXPECT_EQ(dialog.shown > 0, c.shown);
        if (c.shown) {
            EXPECT_GT(dialog.barRepaints, 0) << "the bar never moved";
        }
        c.check();
        // Input that was merely held back would be carried out here. Without this step the two
        // checks after it would pass even if the close and the click were still waiting in the
        // queue.
        test::BackInTheEventLoop();
        EXPECT_TRUE(calc->isVisible());
        bystander.expectUntouched();
    }
    // The streamed text is evaluated only when the expectation fails, so front() is never called
    // on an empty vector.
    EXPECT_TRUE(messages.empty()) << messages.front().toStdString();
    delete WinCalculateIfOpen();
    SetFrontCollectionProvider({});
}

// The progress dialog comes up as a calculation starts, before the spectra of the lists are read: a
// specimen whose samples cannot be brought onto the 1-nm grid is found under the dialog, and refused once
// it is down, whatever the operation.
TEST(WinCalculateLongWork, TheDialogComesUpBeforeTheSpectraAreRead)
{
    test::EnsureStartedApplication();
    std::vector<QString> messages;
    WinCalculate::SetDefaultHooks({[&](QWidget*, const QString& text) { messages.push_back(text); }, [] {}});
    WinCollection paints(std::make_shared<CollectionDocument>());
    paints.setAttribute(Qt::WA_DeleteOnClose, false);
    // The unusable specimen is added after these, at index 60, which the refusal counts from one
    // as row 61.
    constexpr std::size_t kGood = 60;
    for (std::size_t i = 0; i < kGood; ++i)
        paints.addSpecimen(test::SampledSpecimen(std::string(1, 'P').append(std::to_string(i)), SpectrumType::Reflective,
                                                 [i](double) { return 0.1 + 0.01 * static_cast<double>(i); }));
    // Sampled every 6 nm: no 1-nm spectrum can be made from it.
    auto six = std::make_shared<Specimen>();
    six->Id1 = "Six";
    six->Type = SpectrumType::Reflective;
    six->DataStart = 380;
    six->DataEnd = 776;
    six->DataInc = 6;
    // From 380 to 776 in steps of 6 is 66 steps, hence 67 samples.
    six->ResizeSampledData(67);
    std::fill(six->DataOriginal.begin(), six->DataOriginal.end(), 0.5);
    paints.addSpecimen(six);
    SetFrontCollectionProvider([&paints](bool) -> WinCollection* { return &paints; });
    WinCalculate* calc = WinCalculateInstance();
    calc->setAttribute(Qt::WA_DeleteOnClose, false);
    calc->show();
    std::vector<std::size_t> withSix(kGood + 1);
    std::iota(withSix.begin(), withSix.end(), std::size_t{0});
    struct Case {
        const char* operation;
        ListOperation op;
        bool secondList;
    };
    const Case cases[] = {{"Normalize", ListOperation::Normalize, false},
                          {"Scale by", ListOperation::ScaleBy, false},
                          {"Average by rows", ListOperation::RowAverage2, true},
                          {"Divide", ListOperation::Divide, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation);
        calc->clearFrom(1);
        const std::unique_ptr<QMimeData> mime(MakeSpecimenMimeData(paints.specimenSourceId(), withSix, QString()));
        ASSERT_TRUE(calc->dropOnList(1, mime.get()));
        if (c.secondList) {
            const std::unique_ptr<QMimeData> good(MakeSpecimenMimeData(paints.specimenSourceId(), {0}, QString()));
            // Average by rows gets the same 61 rows in both lists, so the bad specimen is in each,
            // yet the one message expected names list 1. Divide gets a single good divisor,
            // leaving the bad specimen in list 1 only.
            ASSERT_TRUE(calc->dropOnList(2, c.op == ListOperation::Divide ? good.get() : mime.get()));
        }
        calc->chooseOperation(c.op);
        calc->chooseNormalization(NormalizeBy::Maximum);
        // Set for every operation, though not each one uses it. A factor of 0 would have Scale by
        // refused for the factor instead of the spectra.
        calc->setValueText(QStringLiteral("2"));
        messages.clear();
        // Made only after the drops, because copying this many rows brings up the progress dialog
        // too and would be counted as a showing.
        test::ProgressShowings dialog;
        QTest::mouseClick(calc->BtnCalculate, Qt::LeftButton);
        EXPECT_GE(dialog.shown, 1) << "the spectra were read before the dialog came up";
        EXPECT_FALSE(WinProgressInstance()->isVisible());
        // Asserted, not merely expected, because front() below needs a message to be there.
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_TRUE(messages.front().startsWith(QStringLiteral("\"Six\" (List 1, row 61) has no 1-nm data")))
            << messages.front().toStdString();
        EXPECT_EQ(paints.document()->count(), kGood + 1) << "nothing is added";
    }
    delete WinCalculateIfOpen();
    SetFrontCollectionProvider({});
}

} // namespace
} // namespace kv
