#pragma once
// Input that the user gives while long work runs, given as the window system gives it: put in the window
// system's queue, where it waits until the program next reads that queue. Work that never returns to the
// event loop meets such input only when it reads the queue itself, or else once it is over. The input is
// given as the outermost piece of long work starts (LongWork's start observer), so that it is in the queue
// all the while the work runs; a test then looks at what became of it once the program is back in its loop.
#include "collection/CollectionDialogs.h"
#include "collection/WinCollection.h"
#include "collection/WinProgress.h"
#include "model/CollectionDocument.h"
#include "model/Specimen.h"
#include "SampledSpecimen.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QWidget>
#include <QWindow>
#include <QtTest/QTest>
#include <qpa/qwindowsysteminterface.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kv::test {

// The close a window manager sends when the user clicks the window's close box.
inline void QueueWindowManagerClose(QWidget* window)
{
    QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::AsynchronousDelivery>(
        window->window()->windowHandle());
}

// A left click in the middle of a widget: the button pressed and released there.
inline void QueueClick(QWidget* widget)
{
    QWidget* top = widget->window();
    const QPoint centre = widget->rect().center();
    const QPointF local = widget->mapTo(top, centre);
    const QPointF global = widget->mapToGlobal(centre);
    using Delivery = QWindowSystemInterface::AsynchronousDelivery;
    QWindowSystemInterface::handleMouseEvent<Delivery>(top->windowHandle(), local, global, Qt::LeftButton,
                                                       Qt::LeftButton, QEvent::MouseButtonPress);
    QWindowSystemInterface::handleMouseEvent<Delivery>(top->windowHandle(), local, global, Qt::NoButton,
                                                       Qt::LeftButton, QEvent::MouseButtonRelease);
}

// A key pressed and released in a window: it goes to the widget that has the window's focus.
inline void QueueKey(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWindow* handle = window->window()->windowHandle();
    using Delivery = QWindowSystemInterface::AsynchronousDelivery;
    QWindowSystemInterface::handleKeyEvent<Delivery>(handle, QEvent::KeyPress, key, modifiers);
    QWindowSystemInterface::handleKeyEvent<Delivery>(handle, QEvent::KeyRelease, key, modifiers);
}

// Gives input each time long work starts, for as long as it lives.
class GivenWhenWorkStarts {
public:
    explicit GivenWhenWorkStarts(std::function<void()> give)
    {
        LongWork::SetStartObserver([this, give = std::move(give)] {
            ++starts;
            give();
        });
    }
    ~GivenWhenWorkStarts() { LongWork::SetStartObserver({}); }
    GivenWhenWorkStarts(const GivenWhenWorkStarts&) = delete;
    GivenWhenWorkStarts& operator=(const GivenWhenWorkStarts&) = delete;
    int starts = 0;
};

// Dialogs that refuse every question and count the save prompts.
class PromptCounter : public CollectionDialogs {
public:
    int prompts = 0;
    std::optional<SaveTarget> chooseSaveFile(QWidget*, const QString&, const std::vector<CollectionFileKind>&) override
    {
        return std::nullopt;
    }
    SaveChoice askSaveChanges(QWidget*, const QString&, const QString&) override
    {
        ++prompts;
        return SaveChoice::Cancel;
    }
    using CollectionDialogs::confirm;
    bool confirm(QWidget*, const QString&, const QString&, const ConfirmButtons&) override
    {
        ++prompts;
        return false;
    }
    void showMessage(QWidget*, const QString&) override {}
    std::optional<GraphPictureTarget> chooseGraphPictureFile(QWidget*, const QString&) override { return {}; }
    std::optional<QPageLayout> pageSetup(QWidget*) override { return std::nullopt; }
    void printGraph(QWidget*, Graph2DView&) override {}
};

// A collection window on screen beside the one whose work runs: changed since it was saved, so a close
// brings up the save prompt, with two specimens selected, so that "Append Average to List" adds one. The
// user clicks its close box and that button while the other window's work runs.
class Bystander {
public:
    explicit Bystander(const QString& title = QStringLiteral("Bystander"))
        : window_(new WinCollection(std::make_shared<CollectionDocument>()))
    {
        window_->setAttribute(Qt::WA_DeleteOnClose, false);
        window_->setDialogs(dialogs_);
        window_->setDocumentTitle(title);
        for (int i = 0; i < 2; ++i)
            window_->addSpecimen(SampledSpecimen("Bystander " + std::to_string(i + 1), SpectrumType::Reflective,
                                                 [i](double) { return 0.2 + 0.3 * i; }));
        window_->show();
        (void)QTest::qWaitForWindowExposed(window_);
        window_->selectRows({0, 1});
        window_->setListModified();
    }
    ~Bystander() { delete window_.data(); }
    Bystander(const Bystander&) = delete;
    Bystander& operator=(const Bystander&) = delete;

    WinCollection* window() const { return window_; }
    QPushButton* appendAverage() const
    {
        return window_->findChild<QPushButton*>(QStringLiteral("BtnAppendAverage"));
    }
    std::size_t count() const { return window_ ? window_->document()->count() : 0; }
    int prompts() const { return dialogs_->prompts; }

    // The close box and the button, clicked as the work starts.
    void giveInput() const
    {
        QueueWindowManagerClose(window_);
        QueueClick(appendAverage());
    }

    // Back in the event loop after the work: neither the close nor the click given during it was carried out.
    void expectUntouched() const
    {
        EXPECT_TRUE(window_ && window_->isVisible()) << "a close given during the work closed the window";
        EXPECT_EQ(prompts(), 0) << "a close given during the work brought up the save prompt";
        EXPECT_EQ(count(), 2u) << "a click given during the work added a specimen";
    }

private:
    std::shared_ptr<PromptCounter> dialogs_ = std::make_shared<PromptCounter>();
    QPointer<WinCollection> window_;
};

// Counts how often the progress dialog comes up while it lives, with the bar's range the first time and how
// often the bar was painted while it was up.
class ProgressShowings : public QObject {
public:
    ProgressShowings() { WinProgressInstance()->installEventFilter(this); }
    ~ProgressShowings() override
    {
        if (WinProgress* progress = WinProgressInstance())
            progress->removeEventFilter(this);
    }
    int shown = 0;
    int firstMaximum = -1;
    int barRepaints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Show && shown++ == 0)
            firstMaximum = WinProgressInstance()->maximum();
        if (event->type() == QEvent::Hide)
            barRepaints += WinProgressInstance()->barRepaints();
        return false;
    }
};

// The program back in its event loop after the work, with time for anything left in the queue.
inline void BackInTheEventLoop()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

} // namespace kv::test
