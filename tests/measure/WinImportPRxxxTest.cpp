/*
 * Drives the PR-xxx import window and its type dialog through their real buttons, with a simulated
 * instrument in place of a serial port. The fixture passes callbacks to the window, and these hand
 * out the link and record the messages and finished collections that the tests then check.
 * Connecting fills the directory list, selecting rows enables the import, and each imported file
 * arrives as one collection. The dialog tests need no fixture and answer the modal dialog from a
 * queued timer.
 */
#include "measure/WinImportPRxxx.h"

#include "settings/AppSettings.h"

#include "MeasureTestSupport.h"
#include "PRxxxMemoryLink.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <optional>

namespace kv {
namespace {

using sim::PRSimStored;

class ImportWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::MeasureTestApp();
        // Each reading of the clock moves it on by 1000 ticks, so a wait measured on it runs out
        // without real time passing. The count sits behind a shared pointer because the lambda is
        // not mutable, and copies of it then share one count.
        TickClock::setTickSource([now = std::make_shared<std::int64_t>(0)] { return *now += 1000; });
        AppInstance().InstrumentConnected = true; // the measuring windows' instrument, not this window's
        WinImportPRxxxSetup setup;
        setup.extraPorts = {QStringLiteral("memory")};
        // The lambda captures the fixture, not values, so it reads portRefusal, refused and memory
        // when the window asks for a link. A test therefore sets them after SetUp but before
        // Connect().
        setup.makeLink = [this]() -> std::unique_ptr<SerialLink> {
            if (portRefusal)
                return std::make_unique<QtSerialLink>([this](QSerialPort&) { return *portRefusal; });
            auto link = std::make_unique<sim::PRxxxMemoryLink>(memory);
            link->refused = refused;
            return link;
        };
        setup.message = [this](const QString& m) { messages.push_back(m); };
        // Answering here keeps the modal type dialog from opening and blocking the test.
        setup.chooseType = [](int) { return 1; };
        setup.titleInUse = [](const QString&) { return false; };
        // The collection is stored before the hook runs, so a hook that ends the run still leaves
        // the file in hand counted in made.
        setup.makeCollection = [this](PRImportedCollection&& c) {
            made.push_back(std::move(c));
            if (during)
                during();
        };
        window = std::make_unique<WinImportPRxxx>(std::move(setup));
    }
    // The tick source is set statically, not per window, so it would otherwise carry over into
    // later tests.
    void TearDown() override { TickClock::resetTickSource(); }

    // Choosing the port comes first because the button is disabled without one, and click() does
    // nothing on a disabled button. Choosing it anew each time also lets a test connect again
    // after a disconnect.
    void Connect()
    {
        window->PopPort->setCurrentIndex(window->PopPort->findText(QStringLiteral("memory")));
        window->BtnConnect->click();
    }
    QColor StatusColour() const { return window->TxtConnect->palette().color(QPalette::WindowText); }
    void SelectAll()
    {
        for (int i = 0; i < window->LstDirectory->topLevelItemCount(); ++i)
            window->LstDirectory->topLevelItem(i)->setSelected(true);
    }

    std::vector<sim::PRSimFile> memory{{"FIRST.mea", {PRSimStored("1", "3-1-2026 10:00:00", 2)}, 0},
                                       {"SECOND.mea", {PRSimStored("1", "3-1-2026 10:00:00", 0),
                                                       PRSimStored("2", "3-1-2026 10:01:00", 0)}, 0}};
    std::set<std::string> refused;
    std::optional<PortOpenTry> portRefusal; // the port itself refuses each try so
    std::vector<QString> messages;
    std::vector<PRImportedCollection> made;
    // Runs inside the import, once per collection made; left empty, it is skipped.
    std::function<void()> during;
    // Declared last so that it is destroyed first, while the members its callbacks use still
    // exist.
    std::unique_ptr<WinImportPRxxx> window;
};

TEST_F(ImportWindow, ConnectListsTheMemoryAndImportMakesACollectionPerFile)
{
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Import PR-xxx"));
    EXPECT_EQ(window->PopPort->currentIndex(), -1);
    EXPECT_FALSE(window->BtnConnect->isEnabled()) << "until a port is chosen";
    EXPECT_EQ(window->TxtConnect->text(), QStringLiteral("No PR instrument connected"));
    EXPECT_EQ(StatusColour(), QColor(224, 0, 0));

    Connect();
    EXPECT_EQ(window->BtnConnect->text().toStdString(), "Disconnect")
        << (messages.empty() ? std::string() : messages.back().toStdString());
    EXPECT_EQ(window->TxtConnect->text(), QStringLiteral("Connected to 65012345"));
    EXPECT_EQ(StatusColour(), QColor(0, 160, 0));
    ASSERT_EQ(window->LstDirectory->topLevelItemCount(), 2);
    EXPECT_EQ(window->LstDirectory->topLevelItem(1)->text(0), QStringLiteral("SECOND.mea"));
    EXPECT_EQ(window->LstDirectory->topLevelItem(1)->text(1), QStringLiteral("2"));
    EXPECT_FALSE(window->BtnImport->isEnabled());
    SelectAll();
    EXPECT_TRUE(window->BtnImport->isEnabled());

    window->BtnImport->click();
    ASSERT_EQ(made.size(), 2u);
    // The title is the file name without its extension: FIRST.mea gives FIRST.
    EXPECT_EQ(made[0].title, QStringLiteral("FIRST"));
    EXPECT_EQ(made[1].specimens.size(), 2u);
    EXPECT_EQ(made[1].specimens[0]->Type, SpectrumType::EmissiveMonitor);
    EXPECT_EQ(window->spectrumType(), 1) << "kept for the next run";
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(window->BtnImport->isEnabled());
    EXPECT_TRUE(window->PrgImportFile->isHidden());
    EXPECT_TRUE(window->TxtImportFile->text().isEmpty());

    window->BtnConnect->click();
    EXPECT_EQ(window->TxtConnect->text(), QStringLiteral("No PR-xxx connected"));
    EXPECT_EQ(window->LstDirectory->topLevelItemCount(), 0);
    EXPECT_FALSE(window->BtnConnect->isEnabled()) << "a port is chosen again first";
    EXPECT_FALSE(window->BtnImport->isEnabled());
    EXPECT_FALSE(window->device().isConnected());
}

TEST_F(ImportWindow, AFailedDirectoryIsNotShownConnected)
{
    // Refusing this command fails the connection at the directory, which gives a different status
    // text from refusing PHOTO.
    refused = {"D411"};
    Connect();
    EXPECT_EQ(StatusColour(), QColor(224, 0, 0));
    EXPECT_EQ(window->TxtConnect->text(), QString::fromLatin1(kPRNoDataMessage));
    EXPECT_EQ(window->BtnConnect->text(), QStringLiteral("Connect"));
    EXPECT_TRUE(window->BtnConnect->isEnabled()) << "the user may try again";
    EXPECT_FALSE(window->device().isConnected());
    EXPECT_EQ(window->LstDirectory->topLevelItemCount(), 0);
}

// The status beside the button holds the longest failure whole, on two lines if it must.
TEST_F(ImportWindow, AFailedConnectionIsSaidWhole)
{
    refused = {"PHOTO"};
    Connect();
    QLabel* status = window->TxtConnect;
    EXPECT_EQ(status->text(), QString::fromLatin1(kPRConnectFailedMessage));
    EXPECT_EQ(StatusColour(), QColor(224, 0, 0));
    // Lays the text out at the label's own width, with 1000 as ample height, to find the room it
    // needs. The width is checked too, since a single word wider than the label cannot wrap.
    const QRect needed = QFontMetrics(status->font())
                             .boundingRect(QRect(0, 0, status->width(), 1000), Qt::TextWordWrap, status->text());
    EXPECT_LE(needed.height(), status->height());
    EXPECT_LE(needed.width(), status->width());
    EXPECT_GE(status->font().pointSize(), 7);
    EXPECT_LE(status->geometry().bottom(), window->GrpConnection->height());
}

// A port refused with its cause says more than the lines beside the button hold: the status says that the
// connection failed, and a message says it all.
TEST_F(ImportWindow, APortRefusedWithItsCauseIsSaidWhole)
{
    portRefusal = PortOpenTry{PortOpenTry::Result::InUse, {}};
    Connect();
    EXPECT_EQ(window->TxtConnect->text(), QString::fromLatin1(kPRConnectFailedMessage));
    EXPECT_EQ(StatusColour(), QColor(224, 0, 0));
    // Comparing the whole vector also proves that just one message was shown.
    EXPECT_EQ(messages, std::vector<QString>{QString::fromLatin1(kPRConnectFailedMessage) +
                                             QStringLiteral(" The port memory was not found. Check that the "
                                                            "instrument is plugged in and switched on.")});
    EXPECT_EQ(window->BtnConnect->text(), QStringLiteral("Connect"));
    EXPECT_FALSE(window->device().isConnected());
}

TEST_F(ImportWindow, DisconnectOrCloseMidRunEndsTheRunAndOnlyThisConnection)
{
    Connect();
    SelectAll();
    // The click arrives from within makeCollection, nested in the import's own click. FIRST is
    // already stored by then and SECOND is never made, hence a count of 1.
    during = [this] { window->BtnConnect->click(); };
    window->BtnImport->click();
    EXPECT_EQ(made.size(), 1u) << "the run ends after the file in hand";
    EXPECT_FALSE(window->device().isConnected());
    EXPECT_EQ(window->TxtConnect->text(), QStringLiteral("No PR-xxx connected"));
    EXPECT_FALSE(window->importing());

    made.clear();
    Connect();
    SelectAll();
    // Without being shown, the window would be invisible anyway and the isVisible() check below
    // would prove nothing.
    window->show();
    // Replaces the disconnect hook before the second import; connecting and selecting do not run
    // it.
    during = [this] { window->close(); };
    window->BtnImport->click();
    EXPECT_EQ(made.size(), 1u);
    EXPECT_FALSE(window->isVisible()) << "closed once the run ended";
    EXPECT_FALSE(window->device().isConnected());
    // SetUp set this flag to true, so a disconnect that cleared it would show here.
    EXPECT_TRUE(AppInstance().InstrumentConnected) << "the measuring windows' instrument is not this window's";
}

TEST(PRxxxTypeDialog, OffersThreeTypesAndKeepsTheLastChoice)
{
    test::MeasureTestApp();
    struct Row {
        int current;
        // A pointer to member lets the table name a button before the row's dialog exists.
        QRadioButton* WinPRxxxType::*button;
    };
    // Type 0 stands for no choice yet: the dialog then checks the emissive monitor button and
    // chosen() gives 1. The other rows return the type they were given.
    for (const Row& r : {Row{0, &WinPRxxxType::RdoEmissiveMonitor}, Row{1, &WinPRxxxType::RdoEmissiveMonitor},
                         Row{3, &WinPRxxxType::RdoReflective}, Row{4, &WinPRxxxType::RdoTransmissive}}) {
        WinPRxxxType dialog(r.current);
        EXPECT_TRUE((dialog.*r.button)->isChecked()) << r.current;
        EXPECT_EQ(dialog.chosen(), r.current == 0 ? 1 : r.current);
    }
    // Done hides the one dialog with its choice; the next showing starts from it.
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<WinPRxxxType*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->RdoTransmissive->setChecked(true);
        dialog->BtnDone->click();
    });
    // This call blocks in the dialog's event loop, so the timer must be queued before it; it fires
    // once the dialog is up. The 4 comes from the button checked there, not from the 0 passed in.
    EXPECT_EQ(ChoosePRImportType(0), 4);
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<WinPRxxxType*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->RdoTransmissive->isChecked());
        dialog->reject(); // the close box
    });
    // The argument 3 is only the fallback on rejection. The dialog itself opened on transmissive,
    // the 4 kept from the showing before, yet the result is 3.
    EXPECT_EQ(ChoosePRImportType(3), 3) << "closed without a choice, the type stays";
}

} // namespace
} // namespace kv
