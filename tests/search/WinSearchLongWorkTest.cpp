// A search, under the progress dialog when it compares many specimens: a close box and a button clicked
// while it runs are dropped, never carried out afterwards.
#include "InputDuringWork.h"
#include "SampledSpecimen.h"
#include "StartedApplication.h"
#include "search/WinSearch.h"

#include "collection/SpecimenMime.h"
#include "collection/WinCollection.h"
#include "collection/WinProgress.h"

#include <QMimeData>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace kv {
namespace {

std::shared_ptr<Specimen> Flat(const std::string& id, double level)
{
    return test::SampledSpecimen(id, SpectrumType::Reflective, [level](double) { return level; });
}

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
        for (int i = 0; i < c.specimens; ++i)
            searched->addSpecimen(Flat(std::string(1, 'S').append(std::to_string(i)), 0.1 + 0.8 * (i % 101) / 101.0));
        searched->show();
        test::Bystander bystander;
        WinSearch* search = WinSearchInstance();
        search->setAttribute(Qt::WA_DeleteOnClose, false);
        search->show();
        const std::unique_ptr<QMimeData> mime(MakeSpecimenMimeData(searched->specimenSourceId(), {5}, QString()));
        ASSERT_TRUE(search->dropOnReferences(mime.get()));
        bool shown = false;
        test::ProgressShowings dialog;
        {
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
        test::BackInTheEventLoop();
        EXPECT_TRUE(search->isVisible());
        bystander.expectUntouched();
        delete WinSearchIfOpen();
        delete searched;
    }
}

} // namespace
} // namespace kv
