// The chart windows opened through the shell take the reader the chart reader table gives for the
// instrument the instrument window connected, and none for an instrument they cannot read.
#include "app/Shell.h"
#include "app/CollectionWindowFactory.h"
#include "collection/WinProgress.h"
#include "measure/WinMeasChartEmisMon.h"
#include "measure/WinMeasChartSheet.h"
#include "settings/AppSettings.h"

#include "ShellTestSupport.h"

#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kv {
namespace {

// Each test runs a real shell whose file chooser returns no name and whose messages go nowhere.
// The test writes an instrument into the App that AppInstance() hands out, opens a chart window by
// name and asks that window's run for its acquirer. That App outlives the shell, so TearDown puts
// back the connection and the name for later tests.
class ChartReaderRegistration : public testing::Test {
protected:
    void SetUp() override
    {
        Shell::Hooks hooks;
        hooks.chooseOpenFile = [](const QString&, const QString&) { return QString(); };
        hooks.showMessage = [](const QString&) {};
        hooks.windowPositionsPath = dir.filePath(QStringLiteral("positions"));
        shell = std::make_unique<Shell>(MakeWinCollectionFactory(), hooks);
        shell->Start();
    }
    void TearDown() override
    {
        App& app = AppInstance();
        app.InstrumentConnected = false;
        app.InstrumentName.clear();
        shell.reset();
        test::DeleteTopLevelWindows([](QWidget* w) { return qobject_cast<WinProgress*>(w) != nullptr; });
    }

    // Declared before the shell, so that the folder holding its positions file is destroyed after
    // it.
    QTemporaryDir dir;
    std::unique_ptr<Shell> shell;
};

TEST_F(ChartReaderRegistration, EachChartWindowTakesItsReaderFromTheTable)
{
    struct Case {
        const char* window;
        const char* instrument;
        bool connected;
        bool reads;
    };
    // The first and last rows differ only in the connection: i1Pro gives WinMeasChartRefl a reader
    // when connected and none when not. The eXact rows are connected and still expect none.
    for (const Case& c : std::vector<Case>{{"WinMeasChartRefl", "i1Pro", true, true},
                                           {"WinMeasChartTrans", "i1Pro", true, true},
                                           {"WinMeasChartEmisMon", "i1Pro3(LA)", true, true},
                                           {"WinMeasChartTrans", "eXact", true, false},
                                           {"WinMeasChartEmisMon", "eXact", true, false},
                                           {"WinMeasChartRefl", "i1Pro", false, false}}) {
        SCOPED_TRACE(std::string(c.window) + " " + c.instrument);
        App& app = AppInstance();
        // The instrument must stand before the window opens, as the reader is looked at straight
        // afterwards.
        app.InstrumentName = c.instrument;
        app.InstrumentIlluminant = "M1";
        app.InstrumentConnected = c.connected;
        QWidget* window = shell->ShowToolWindow(QString::fromLatin1(c.window));
        ASSERT_NE(window, nullptr);
        const Acquirer* reader = nullptr;
        // A window of neither class fails outright; otherwise its null reader would pass the rows
        // that expect none.
        if (auto* sheet = qobject_cast<WinMeasChartSheet*>(window))
            reader = sheet->run().acquirer();
        else if (auto* monitor = qobject_cast<WinMeasChartEmisMon*>(window))
            reader = monitor->run().acquirer();
        else
            FAIL() << "not a chart window";
        EXPECT_EQ(reader != nullptr, c.reads);
        window->close();
    }
}

} // namespace
} // namespace kv
