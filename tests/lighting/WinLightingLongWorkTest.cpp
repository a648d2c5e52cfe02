// Light sources pasted or dropped on the lighting window are long work at any count, under the progress dialog
// in bulk: a close box and a button clicked while they are read, computed or copied are dropped, never carried
// out afterwards.
#include "InputDuringWork.h"
#include "LightingTestSupport.h"

#include "collection/MenuBar.h"
#include "collection/SpecimenMime.h"
#include "lighting/WinLighting.h"
#include "model/SpecimenClipboard.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMenuBar>
#include <QMimeData>
#include <QTableView>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace kv {
namespace {

class QuietDialogs : public LightingDialogs {
public:
    std::vector<QString> messages;
    PatchAnswer askPatchValues(QWidget*) override { return PatchAnswer::Cancel; }
    QString chooseSaveFile(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    void showMessage(QWidget*, const QString& message) override { messages.push_back(message); }
};

// A collection's lamps as a drag names them: `count` of them, three lamps taken in turn.
class Lamps : public SpecimenSource {
public:
    explicit Lamps(std::size_t count) : count_(count) {}
    ~Lamps() override { UnregisterSpecimenSource(id); }
    std::shared_ptr<Specimen> draggedSpecimen(std::size_t index) const override
    {
        return index < count_ ? three_[index % three_.size()] : nullptr;
    }
    std::vector<std::shared_ptr<Specimen>> all() const
    {
        std::vector<std::shared_ptr<Specimen>> lamps;
        for (std::size_t i = 0; i < count_; ++i)
            lamps.push_back(draggedSpecimen(i));
        return lamps;
    }
    std::uint64_t id = RegisterSpecimenSource(this);

private:
    std::size_t count_;
    std::vector<std::shared_ptr<Specimen>> three_{test::Lamp(8, "F2"), test::Lamp(0, "A"), test::Lamp(19, "LED")};
};

TEST(WinLightingLongWork, InputGivenWhileSourcesArePastedOrDroppedIsDropped)
{
    auto dialogs = std::make_shared<QuietDialogs>();
    WinLighting window(dialogs);
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    window.show();
    const auto paste = [&window](const Lamps& lamps) {
        QApplication::clipboard()->setText(QString::fromStdString(SpecimenClipboardText(lamps.all())));
        RunMenuEnabling(window.menuBar(), MenuEnabling::BeforeEditMenuOpens); // as the Edit menu does before it opens
        FindMenuItem(window.menuBar(), QStringLiteral("EditPaste"))->trigger();
    };
    const auto drop = [&window](const Lamps& lamps) {
        std::vector<std::size_t> all(lamps.all().size());
        for (std::size_t i = 0; i < all.size(); ++i)
            all[i] = i;
        const std::unique_ptr<QMimeData> mime(MakeSpecimenMimeData(lamps.id, all, QString()));
        // As the window system delivers a drag that ends on the source list.
        QWidget* viewport = window.LstTestSrc->viewport();
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &enter);
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &drop);
    };
    // At the counts from which the dialog shows, and below them, where the work holds input all the same.
    struct Case {
        const char* work;
        std::size_t sources;
        std::function<void(const Lamps&)> give;
        bool shown;
    };
    const Case cases[] = {
        {"Edit > Paste", static_cast<std::size_t>(WinLighting::kPasteProgressFrom), paste, true},
        {"Edit > Paste of a few", 3, paste, false},
        {"a drop from a collection", WinLighting::kDropProgressFrom, drop, true},
        {"a drop of a few from a collection", 3, drop, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.work);
        window.Clear();
        const Lamps lamps(c.sources);
        test::Bystander bystander;
        test::ProgressShowings dialog;
        {
            test::GivenWhenWorkStarts given([&] {
                bystander.giveInput();
                test::QueueWindowManagerClose(&window);
            });
            c.give(lamps);
            EXPECT_EQ(given.starts, 1) << "no long work was under way";
        }
        EXPECT_EQ(window.sourceCount(), static_cast<int>(c.sources));
        EXPECT_EQ(dialog.shown > 0, c.shown);
        if (c.shown) {
            EXPECT_GT(dialog.barRepaints, 0) << "the bar never moved";
        }
        test::BackInTheEventLoop();
        EXPECT_TRUE(window.isVisible()) << "a close given during the work closed the window";
        bystander.expectUntouched();
    }
    EXPECT_TRUE(dialogs->messages.empty()) << dialogs->messages.front().toStdString();
}

} // namespace
} // namespace kv
