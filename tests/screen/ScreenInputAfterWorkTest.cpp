// The end of long work as the X server sees it. A user picks another illuminant for a large collection with
// every specimen selected; the collection is recalculated under the progress dialog. Input given through the
// server (XTEST: the pointer, a button, a key; a window manager's close) from the moment the dialog goes is
// taken, at any delay; input given in the last moments of the work is dropped; and the screen, read back from
// the server as the work hands back, already shows the window as it draws itself: nothing of the dialog, the
// closed popup list or the old viewing heading is left.
#include "InputDuringWork.h"
#include "SampledSpecimen.h"
#include "ScreenApplication.h"
#include "display/XInput.h"

#include "app/CollectionWindowFactory.h"
#include "app/Shell.h"
#include "collection/SpecimenReport.h"
#include "collection/WinCollection.h"
#include "collection/WinProgress.h"
#include "files/CollectionFile.h"
#include "model/CollectionDocument.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTableView>
#include <QVBoxLayout>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <numeric>
#include <string>
#include <thread>
#include <vector>

namespace kv {
namespace {

using test::ScreenApplication;

// Large enough that the recalculation and what follows it take hundreds of milliseconds.
constexpr int kSpecimens = 300000;

// Another window of the program, where the user clicks a button, types a key and clicks the close box.
class OtherWindow : public QWidget {
public:
    explicit OtherWindow(const QPoint& at)
    {
        setAttribute(Qt::WA_DeleteOnClose, false);
        setWindowTitle(QStringLiteral("Other"));
        auto* layout = new QVBoxLayout(this);
        button = new QPushButton(QStringLiteral("Press"), this);
        button->setFocusPolicy(Qt::NoFocus); // the line keeps the keyboard
        line = new QLineEdit(this);
        layout->addWidget(button);
        layout->addWidget(line);
        connect(button, &QPushButton::clicked, this, [this] { ++clicks; });
        move(at);
        resize(240, 120);
        show();
        (void)QTest::qWaitForWindowExposed(this);
        line->setFocus();
    }
    // Where a user aims, on the screen.
    QPoint buttonAt() const { return button->mapToGlobal(button->rect().center()); }
    QPoint lineAt() const { return line->mapToGlobal(line->rect().center()); }

    QPushButton* button = nullptr;
    QLineEdit* line = nullptr;
    int clicks = 0;
    int closes = 0;

protected:
    void closeEvent(QCloseEvent* event) override
    {
        ++closes;
        event->ignore(); // stays, so that every case finds it
    }
};

using test::Differing;
using test::kStrayPixels;

class ScreenInputAfterWorkTest : public ::testing::Test {
public:
    static void SetUpTestSuite()
    {
        if (ScreenApplication().empty())
            return;
        worker_ = new WinCollection();
        worker_->setAttribute(Qt::WA_DeleteOnClose, false);
        std::vector<std::shared_ptr<Specimen>> specimens;
        specimens.reserve(kSpecimens);
        for (int i = 0; i < kSpecimens; ++i) {
            const double level = 0.05 + 0.9 * (i % 97) / 97.0;
            specimens.push_back(test::SampledSpecimen("Patch " + std::to_string(i), SpectrumType::Reflective,
                                                      [level, i](double nm) {
                                                          return level + 0.04 * std::sin(nm / 40.0 + i % 13);
                                                      }));
        }
        worker_->addNewSpecimens(std::move(specimens));
        worker_->move(40, 40);
        worker_->show();
        (void)QTest::qWaitForWindowExposed(worker_);
        other_ = new OtherWindow(QPoint(1200, 60));
    }
    static void TearDownTestSuite()
    {
        delete other_;
        delete worker_;
        other_ = nullptr;
        worker_ = nullptr;
    }

    void SetUp() override
    {
        ASSERT_FALSE(ScreenApplication().empty()) << "Xvfb could not be started (scripts/deps.sh installs it)";
        ASSERT_NE(worker_, nullptr);
        user_ = std::make_unique<test::XUser>(ScreenApplication());
        ASSERT_TRUE(user_->ok()) << "no XTEST on the virtual display";
        other_->clicks = 0;
        other_->closes = 0;
        other_->line->clear();
        other_->line->setFocus();
        // Every row selected: a click on a row, then Ctrl+A.
        worker_->activateWindow();
        auto* rows = worker_->findChild<QTableView*>(QStringLiteral("LstId"));
        ASSERT_NE(rows, nullptr);
        QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, rows->visualRect(rows->model()->index(2, 0)).center());
        QTest::keyClick(rows, Qt::Key_A, Qt::ControlModifier);
        ASSERT_EQ(rows->selectionModel()->selectedRows().size(), kSpecimens);
        ASSERT_TRUE(test::HandledAllTheServerSent(worker_));
    }

    // Chooses the next (or, at the end of the list, the previous) illuminant in the Colorimetry page's popup
    // list as a user does: a click opens the list, an arrow key and Return pick. The collection is recalculated
    // before this returns.
    void chooseAnotherIlluminant()
    {
        auto* illuminant = worker_->findChild<QComboBox*>(QStringLiteral("PopIlluminant"));
        ASSERT_NE(illuminant, nullptr);
        ASSERT_TRUE(illuminant->isVisible());
        const int before = illuminant->currentIndex();
        QTest::mouseClick(illuminant, Qt::LeftButton);
        QWidget* list = illuminant->view()->window();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(list));
        ASSERT_TRUE(test::HandledAllTheServerSent(worker_));
        QTest::keyClick(illuminant->view(), before + 1 < illuminant->count() ? Qt::Key_Down : Qt::Key_Up);
        QTest::keyClick(illuminant->view(), Qt::Key_Return);
        ASSERT_NE(illuminant->currentIndex(), before) << "no other illuminant was chosen";
    }

    // Where the user aims in the other window, read on the program's own thread.
    struct Aim {
        QPoint button;
        QPoint line;
        xcb_window_t window;
    };
    static Aim AimAtOther()
    {
        return {other_->buttonAt(), other_->lineAt(), static_cast<xcb_window_t>(other_->winId())};
    }

    // The user clicks the other window's button (which a window manager answers by giving that window the
    // keyboard), types a key into its line and clicks its close box.
    static void GiveEverything(test::XUser& user, const Aim& aim)
    {
        user.click(aim.button.x(), aim.button.y());
        user.focus(aim.window);
        user.key('q', aim.line.x(), aim.line.y());
        user.close(aim.window);
    }
    static void GiveEverything(test::XUser& user) { GiveEverything(user, AimAtOther()); }

    static WinCollection* worker_;
    static OtherWindow* other_;
    std::unique_ptr<test::XUser> user_;
};

WinCollection* ScreenInputAfterWorkTest::worker_ = nullptr;
OtherWindow* ScreenInputAfterWorkTest::other_ = nullptr;

// Given 0, 20, 50 or 100 ms after the server unmapped the progress dialog, every click, key and close is
// carried out; and as the work hands back, the screen shows the window whole.
TEST_F(ScreenInputAfterWorkTest, InputFromTheMomentTheDialogGoesIsTakenAndTheScreenIsWhole)
{
    WinProgress* progress = WinProgressInstance();
    const auto dialog = static_cast<xcb_window_t>(progress->winId());
    for (const int delay : {0, 20, 50, 100}) {
        SCOPED_TRACE("given " + std::to_string(delay) + " ms after the dialog went");
        other_->clicks = 0;
        other_->closes = 0;
        other_->line->clear();
        user_->whenUnmapped(dialog, delay, [aim = AimAtOther()](test::XUser& user) { GiveEverything(user, aim); });
        chooseAnotherIlluminant();
        if (delay == 0) {
            // Read as the work hands back, before the event loop has handled anything.
            EXPECT_LE(Differing(worker_, worker_->rect()), kStrayPixels)
                << "the screen still showed what the work left (the dialog, the list, the old values)";
        }
        ASSERT_TRUE(user_->waitDone(10000)) << "no progress dialog came and went";
        ASSERT_TRUE(test::HandledAllTheServerSent(worker_));
        EXPECT_EQ(other_->clicks, 1) << "the click was dropped";
        EXPECT_EQ(other_->line->text(), QStringLiteral("q")) << "the key was dropped";
        EXPECT_EQ(other_->closes, 1) << "the close was dropped";
    }
}

// The other long operations of a collection window, and File > Import through the shell, hand back the same
// way: a click given the moment the dialog goes is carried out.
TEST_F(ScreenInputAfterWorkTest, AClickTheMomentTheDialogGoesIsTakenAfterEveryLongOperation)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A collection file large enough to show the dialog as it opens.
    const QString file = dir.filePath(QStringLiteral("Saved.kelvandrite"));
    {
        CollectionDocument document;
        for (int i = 0; i < 5000; ++i)
            document.specimens().push_back(test::SampledSpecimen(
                "Saved " + std::to_string(i), SpectrumType::Reflective, [i](double) { return 0.1 + 0.8 * (i % 9) / 9.0; }));
        std::vector<std::size_t> order(document.count());
        std::iota(order.begin(), order.end(), std::size_t{0});
        ASSERT_TRUE(SaveCollectionAs(document, file.toStdString(), order).written);
    }
    // A chart of other tools' CGATS.17 layout, as large.
    const QString chart = dir.filePath(QStringLiteral("Chart.txt"));
    {
        std::string text = "CGATS.17\r\nNUMBER_OF_FIELDS\t37\r\nBEGIN_DATA_FORMAT\r\nSAMPLE_ID";
        for (int nm = 380; nm <= 730; nm += 10) {
            text += "\tSPECTRAL_NM";
            text += std::to_string(nm);
        }
        text += "\r\nEND_DATA_FORMAT\r\nNUMBER_OF_SETS\t5000\r\nBEGIN_DATA\r\n";
        for (int i = 0; i < 5000; ++i) {
            text += "\"Chart ";
            text += std::to_string(i);
            text += '"';
            for (int nm = 380; nm <= 730; nm += 10) {
                text += '\t';
                text += std::to_string(0.1 + 0.8 * ((i + nm / 10) % 9) / 9.0);
            }
            text += "\r\n";
        }
        text += "END_DATA\r\n";
        QFile f(chart);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(text.data(), static_cast<qint64>(text.size())), static_cast<qint64>(text.size()));
    }
    const QString report = dir.filePath(QStringLiteral("Report.pdf"));
    SetReportFileChooser([report](QWidget*, const QString&) { return report; });
    struct Case {
        const char* work;
        std::function<void(WinCollection&)> run;
    };
    const Case cases[] = {
        {"open", [&](WinCollection& w) { EXPECT_TRUE(w.openFile(file)); }},
        {"import",
         [&](WinCollection&) {
             // File > Import through the shell, which makes the new window once the dialog has gone.
             Shell::Hooks hooks;
             hooks.showMessage = [](const QString& text) { ADD_FAILURE() << "said: " << text.toStdString(); };
             hooks.windowPositionsPath = dir.filePath(QStringLiteral("positions"));
             QPointer<QWidget> imported;
             {
                 Shell shell(MakeWinCollectionFactory(), hooks);
                 imported = shell.ImportChosenFile(chart);
             }
             ASSERT_NE(imported, nullptr);
             // Placed clear of the window where the user clicks: the click is the other window's.
             EXPECT_FALSE(imported->frameGeometry().intersects(other_->frameGeometry()));
             delete imported;
         }},
        {"report",
         [](WinCollection& w) {
             w.selectRows({0, 1, 2});
             RunSpecimenReport(w);
         }},
    };
    const auto dialog = static_cast<xcb_window_t>(WinProgressInstance()->winId());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.work);
        WinCollection window;
        window.setAttribute(Qt::WA_DeleteOnClose, false);
        // A question would wait for an answer: none comes up in a case that goes right.
        auto dialogs = std::make_shared<test::PromptCounter>();
        window.setDialogs(dialogs);
        for (int i = 0; i < 5; ++i)
            window.addSpecimen(test::SampledSpecimen("Own " + std::to_string(i), SpectrumType::Reflective,
                                                     [i](double) { return 0.2 + 0.1 * i; }));
        window.move(60, 60);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        other_->clicks = 0;
        user_->whenUnmapped(dialog, 0, [button = other_->buttonAt()](test::XUser& user) {
            user.click(button.x(), button.y());
        });
        c.run(window);
        ASSERT_TRUE(user_->waitDone(10000)) << "no progress dialog came and went";
        ASSERT_TRUE(test::HandledAllTheServerSent(&window));
        EXPECT_EQ(other_->clicks, 1) << "the click was dropped";
        EXPECT_EQ(dialogs->prompts, 0);
    }
    SetReportFileChooser({});
}

// Input given in the last moments of the work, through the server, before the work's end reads what it was
// given: dropped, however little of it the program had read yet.
// Input given through the server in the last moments of the work is dropped. Given as the work comes to its
// end, the reading of the queue finds it. Given once the queue has been read and the windows have painted,
// only the round trip to the server brings it in: the user's connection holds the server (a grab) from the
// moment the round trip starts and gives the input while it holds it, once the program has gone on to take
// the dialog down or has had ample time to. A program that waits for the server's answer to its own request
// meets the input first; one that did not wait would already have let go.
TEST_F(ScreenInputAfterWorkTest, InputGivenAsTheWorkEndsIsDropped)
{
    for (const WorkEndPhase at : {WorkEndPhase::Drain, WorkEndPhase::RoundTrip}) {
        SCOPED_TRACE(at == WorkEndPhase::Drain ? "before the queue is read" : "during the round trip");
        int given = 0;
        std::thread giver;
        std::mutex mutex;
        std::condition_variable changed;
        bool wentOn = false;
        SetWorkEndPhaseObserver([&](WorkEndPhase phase) {
            if (phase == at && at == WorkEndPhase::Drain) {
                GiveEverything(*user_);
                ++given;
            } else if (phase == at) {
                user_->grabServer();
                giver = std::thread([&, aim = AimAtOther()] {
                    {
                        std::unique_lock<std::mutex> lock(mutex);
                        changed.wait_for(lock, std::chrono::milliseconds(500), [&] { return wentOn; });
                    }
                    GiveEverything(*user_, aim);
                    user_->ungrabServer();
                });
                ++given;
            } else if (phase == WorkEndPhase::DialogDown) {
                const std::lock_guard<std::mutex> lock(mutex);
                wentOn = true;
                changed.notify_all();
            }
        });
        chooseAnotherIlluminant();
        if (giver.joinable())
            giver.join();
        SetWorkEndPhaseObserver({});
        ASSERT_EQ(given, 1);
        ASSERT_TRUE(test::HandledAllTheServerSent(worker_));
        EXPECT_EQ(other_->clicks, 0) << "a click given during the work was carried out";
        EXPECT_TRUE(other_->line->text().isEmpty()) << "a key given during the work was carried out";
        EXPECT_EQ(other_->closes, 0) << "a close given during the work was carried out";
        other_->clicks = 0;
        other_->closes = 0;
        other_->line->clear();
    }
}

} // namespace
} // namespace kv
