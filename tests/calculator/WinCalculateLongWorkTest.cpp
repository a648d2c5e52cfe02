// The calculator's long work, copying many dropped specimens into a list and calculating many results: a
// close box and a button clicked while it runs are dropped, never carried out afterwards.
#include "InputDuringWork.h"
#include "SampledSpecimen.h"
#include "StartedApplication.h"
#include "calculator/WinCalculate.h"

#include "collection/FrontCollection.h"
#include "collection/SpecimenMime.h"
#include "collection/WinCollection.h"
#include "collection/WinProgress.h"

#include <QMimeData>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <numeric>

namespace kv {
namespace {

TEST(WinCalculateLongWork, InputGivenWhileTheCalculatorWorksIsDropped)
{
    test::EnsureStartedApplication();
    std::vector<QString> messages;
    WinCalculate::SetDefaultHooks({[&](QWidget*, const QString& text) { messages.push_back(text); }, [] {}});
    WinCollection paints(std::make_shared<CollectionDocument>());
    paints.setAttribute(Qt::WA_DeleteOnClose, false);
    paints.setDocumentTitle(QStringLiteral("Paints"));
    for (int i = 0; i < 60; ++i)
        paints.addSpecimen(test::SampledSpecimen(std::string(1, 'P').append(std::to_string(i)), SpectrumType::Reflective,
                                                 [i](double) { return 0.1 + 0.01 * i; }));
    paints.show();
    SetFrontCollectionProvider([&paints](bool) -> WinCollection* { return &paints; });
    WinCalculate* calc = WinCalculateInstance();
    calc->setAttribute(Qt::WA_DeleteOnClose, false);
    calc->show();
    std::vector<std::size_t> all(60);
    std::iota(all.begin(), all.end(), std::size_t{0});

    struct Case {
        const char* work;
        std::function<void()> run;
        std::function<void()> check;
    };
    const Case cases[] = {
        {"copying dropped specimens into list 1",
         [&] {
             const std::unique_ptr<QMimeData> mime(MakeSpecimenMimeData(paints.specimenSourceId(), all, QString()));
             EXPECT_TRUE(calc->dropOnList(1, mime.get()));
         },
         [&] { EXPECT_EQ(calc->listRowCount(1), 60); }},
        {"copying dropped specimens into list 2",
         [&] {
             const std::unique_ptr<QMimeData> mime(MakeSpecimenMimeData(paints.specimenSourceId(), all, QString()));
             EXPECT_TRUE(calc->dropOnList(2, mime.get()));
         },
         [&] { EXPECT_EQ(calc->listRowCount(2), 60); }},
        {"calculating",
         [&] {
             calc->chooseOperation(ListOperation::Divide);
             QTest::mouseClick(calc->BtnCalculate, Qt::LeftButton);
         },
         // Each specimen of list 1 divided by each of list 2.
         [&] { EXPECT_EQ(paints.document()->count(), 60u + 60u * 60u); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.work);
        test::Bystander bystander;
        test::ProgressShowings dialog;
        {
            test::GivenWhenWorkStarts given([&] {
                bystander.giveInput();
                test::QueueWindowManagerClose(calc);
            });
            c.run();
            EXPECT_EQ(given.starts, 1);
        }
        EXPECT_GE(dialog.shown, 1);
        c.check();
        test::BackInTheEventLoop();
        EXPECT_TRUE(calc->isVisible());
        bystander.expectUntouched();
    }
    EXPECT_TRUE(messages.empty()) << messages.front().toStdString();
    delete WinCalculateIfOpen();
    SetFrontCollectionProvider({});
}

} // namespace
} // namespace kv
