// Specimens pasted or dropped on the 2-D graph window are long work at any count, under the progress dialog in
// bulk: a close box and a button clicked while they are read, computed or copied into the new group are
// dropped, never carried out afterwards.
#include "InputDuringWork.h"
#include "SampledSpecimen.h"
#include "TestApplication.h"
#include "graph2d/WinGraph2D.h"

#include "collection/MenuBar.h"
#include "collection/SpecimenMime.h"
#include "colour/ReferenceTables.h"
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

// A collection's specimens as a drag names them: `count` of them, three specimens taken in turn.
class Specimens : public SpecimenSource {
public:
    explicit Specimens(std::size_t count) : count_(count) {}
    ~Specimens() override { UnregisterSpecimenSource(id); }
    std::shared_ptr<Specimen> draggedSpecimen(std::size_t index) const override
    {
        return index < count_ ? three_[index % three_.size()] : nullptr;
    }
    std::vector<std::shared_ptr<Specimen>> all() const
    {
        std::vector<std::shared_ptr<Specimen>> specimens;
        for (std::size_t i = 0; i < count_; ++i)
            specimens.push_back(draggedSpecimen(i));
        return specimens;
    }
    std::uint64_t id = RegisterSpecimenSource(this);

private:
    static std::shared_ptr<Specimen> Computed(const std::string& id, double level)
    {
        auto s = test::SampledSpecimen(id, SpectrumType::Reflective, [level](double nm) { return level + nm / 4000.0; });
        RGBMatrix srgb{};
        s->ComputeColorimetry(0, gIlluminantSPD[4], false, nullptr, false, nullptr, 64.0, 0.69, 1.0, 1.0, srgb, 1.0 / 2.4, 0);
        return s;
    }
    std::size_t count_;
    std::vector<std::shared_ptr<Specimen>> three_{Computed("Red", 0.1), Computed("Green", 0.3), Computed("Blue", 0.5)};
};

TEST(WinGraph2DLongWork, InputGivenWhileSpecimensArePastedOrDroppedIsDropped)
{
    test::EnsureApplication();
    WinGraph2D window;
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    window.installMenuBar(BuildMenuBar(nullptr));
    window.show();
    const auto paste = [&window](const Specimens& specimens) {
        QApplication::clipboard()->setText(QString::fromStdString(SpecimenClipboardText(specimens.all())));
        RunMenuEnabling(window.menuBar(), MenuEnabling::BeforeEditMenuOpens); // as the Edit menu does before it opens
        FindMenuItem(window.menuBar(), QStringLiteral("EditPaste"))->trigger();
    };
    const auto drop = [&window](const Specimens& specimens) {
        std::vector<std::size_t> all(specimens.all().size());
        for (std::size_t i = 0; i < all.size(); ++i)
            all[i] = i;
        const std::unique_ptr<QMimeData> mime(MakeSpecimenMimeData(specimens.id, all, QString()));
        // As the window system delivers a drag that ends on the group list.
        QWidget* target = window.LstGraphSets->viewport();
        QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &enter);
        QDropEvent drop(QPointF(20, 20), Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &drop);
    };
    // At the counts from which the dialog shows, and below them, where the work holds input all the same.
    struct Case {
        const char* work;
        std::size_t specimens;
        std::function<void(const Specimens&)> give;
        bool shown;
    };
    const Case cases[] = {
        {"Edit > Paste", static_cast<std::size_t>(WinGraph2D::kPasteProgressFrom), paste, true},
        {"Edit > Paste of a few", 3, paste, false},
        {"a drop from a collection", WinGraph2D::kDropProgressFrom, drop, true},
        {"a drop of a few from a collection", 3, drop, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.work);
        const Specimens specimens(c.specimens);
        const std::size_t before = window.groups().count();
        test::Bystander bystander;
        test::ProgressShowings dialog;
        {
            test::GivenWhenWorkStarts given([&] {
                bystander.giveInput();
                test::QueueWindowManagerClose(&window);
            });
            c.give(specimens);
            EXPECT_EQ(given.starts, 1) << "no long work was under way";
        }
        ASSERT_EQ(window.groups().count(), before + 1);
        EXPECT_EQ(window.groups().at(before).plot.Group.size(), c.specimens);
        EXPECT_EQ(dialog.shown > 0, c.shown);
        if (c.shown) {
            EXPECT_GT(dialog.barRepaints, 0) << "the bar never moved";
        }
        test::BackInTheEventLoop();
        EXPECT_TRUE(window.isVisible()) << "a close given during the work closed the window";
        bystander.expectUntouched();
    }
}

} // namespace
} // namespace kv
