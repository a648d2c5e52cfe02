// Specimens dropped on the difference window are computed under the progress dialog when many, at once when
// few: either way, a close box and a button clicked meanwhile are dropped, never carried out afterwards.
#include "InputDuringWork.h"
#include "SampledSpecimen.h"
#include "TestApplication.h"
#include "difference/WinDifference.h"

#include "collection/SpecimenMime.h"
#include "collection/WinCollection.h"

#include <QAbstractItemModel>
#include <QMimeData>
#include <QTableView>

#include <gtest/gtest.h>

#include <memory>

namespace kv {
namespace {

// Runs three drops through one window, two of 250 specimens and one of three, and gives input at
// two moments of each: when the work starts and when the test list's model is reset. The list
// grows by the dropped rows even so, and once the event loop has run again the window must still
// be open and the bystander untouched. The dialogs object records messages, and none may appear.
class QuietDialogs : public DifferenceDialogs {
public:
    std::vector<QString> messages;
    void showMessage(QWidget*, const QString& message) override { messages.push_back(message); }
};

TEST(WinDifferenceLongWork, InputGivenWhileDroppedSpecimensAreComputedIsDropped)
{
    test::EnsureApplication();
    auto dialogs = std::make_shared<QuietDialogs>();
    WinDifference window;
    // The window lives on the stack, so a close that got through must not delete it; it would hide
    // it instead, which isVisible() shows below.
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    window.setDialogs(dialogs);
    window.show();
    WinCollection source;
    for (int i = 0; i < 250; ++i)
        source.addSpecimen(test::SampledSpecimen("Patch " + std::to_string(i), SpectrumType::Reflective,
                                                 [i](double nm) { return 0.1 + 0.002 * i + nm / 4000.0; }, 730));
    std::vector<std::size_t> many(250);
    for (std::size_t i = 0; i < many.size(); ++i)
        many[i] = i;

    struct Case {
        const char* drop;
        int list;
        std::vector<std::size_t> rows;
    };
    const Case cases[] = {{"many references", 0, many}, {"many tests", 1, many}, {"a few tests", 1, {0, 1, 2}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.drop);
        // The window is kept between cases, so the growth is checked, not the total: the tests go
        // from 0 to 250 and then from 250 to 253.
        const std::size_t before = c.list == 0 ? window.engine().references().size() : window.engine().tests().size();
        test::Bystander bystander;
        {
            test::GivenWhenWorkStarts given([&] {
                bystander.giveInput();
                test::QueueWindowManagerClose(&window);
            });
            // Given again as the lists are shown anew, after the part the progress dialog shows.
            bool running = true;
            const auto late = QObject::connect(window.LstTest->model(), &QAbstractItemModel::modelReset, [&] {
                if (running)
                    bystander.giveInput();
            });
            const std::unique_ptr<QMimeData> mime(MakeSpecimenMimeData(source.specimenSourceId(), c.rows, QString()));
            EXPECT_TRUE(window.dropSpecimens(mime.get(), c.list));
            running = false;
            QObject::disconnect(late);
            EXPECT_EQ(given.starts, 1);
        }
        const std::size_t after = c.list == 0 ? window.engine().references().size() : window.engine().tests().size();
        EXPECT_EQ(after, before + c.rows.size());
        // Close events and clicks still queued are delivered here, so the checks below come after
        // it.
        test::BackInTheEventLoop();
        EXPECT_TRUE(window.isVisible());
        bystander.expectUntouched();
    }
    EXPECT_TRUE(dialogs->messages.empty());
}

} // namespace
} // namespace kv
