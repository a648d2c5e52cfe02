// A port's refusal carries what another user wrote in the port's lock file (the computer's name): the real
// message box of the window that connects shows it as it is written, never as markup.
#include "collection/PlainText.h"
#include "measure/WinImportPRxxx.h"

#include "DeviceTicks.h"
#include "MeasureTestSupport.h"
#include "PtyDevice.h"
#include "SerialTestSupport.h"
#include "ShownMessageBox.h"

#include <QComboBox>
#include <QPushButton>
#include <QSysInfo>
#include <QTest>

#include <gtest/gtest.h>

#include <unistd.h>

namespace kv {
namespace {

// The master end of the test's own pseudo-terminal line, given back when the test ends.
struct OwnLine {
    OwnLine() : master(sim::OpenFreeLine(name)) {}
    ~OwnLine()
    {
        if (master >= 0)
            ::close(master);
    }
    OwnLine(const OwnLine&) = delete;
    OwnLine& operator=(const OwnLine&) = delete;
    std::string name;
    int master;
};

TEST(RefusalAsWritten, ALockOfAnotherComputerIsNamedAsItsLockNamesIt)
{
    test::MeasureTestApp();
    InstallPlainTextRule(qApp);
    const sim::DeviceTicks ticks; // the tries for a port in use, on the test's clock
    const OwnLine line;
    ASSERT_GE(line.master, 0) << "no pseudo-terminal";
    const QString port = QString::fromStdString(line.name);
    const QString host = QStringLiteral("<b>x</b>");
    const test::SleepingChild holder;
    ASSERT_GT(holder.pid(), 0);
    // Written as the other computer's QLockFile writes it, with that computer's machine and boot ids. Qt
    // judges a lock that carries this machine's id as this machine's, whatever computer it names: by its
    // holder's program, which a tool that runs the tests (valgrind) changes.
    const QByteArray otherMachine = QByteArrayLiteral("0f1e2d3c4b5a69788796a5b4c3d2e1f0");
    const QByteArray otherBoot = QByteArrayLiteral("4b5a6978-8796-a5b4-c3d2-e1f00f1e2d3c");
    ASSERT_NE(otherMachine, QSysInfo::machineUniqueId());
    // Removed when the test ends, before the line is given back.
    const test::WrittenLock lock(test::QtLockFileOf(port),
                                 QByteArray::number(holder.pid()) + '\n' + test::ThisProgramName().toUtf8() + '\n' +
                                     host.toUtf8() + '\n' + otherMachine + '\n' + otherBoot + '\n');
    ASSERT_TRUE(lock.written()) << lock.path().toStdString();

    WinImportPRxxxSetup setup; // the window's own message box, and the program's own serial link
    setup.extraPorts = {port};
    WinImportPRxxx window(std::move(setup));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.PopPort->setCurrentIndex(window.PopPort->findText(port));
    ASSERT_TRUE(window.BtnConnect->isEnabled());

    test::ShownText shown;
    EXPECT_EQ(test::AnswerMessageBoxes([&] { QTest::mouseClick(window.BtnConnect, Qt::LeftButton); },
                                       [&](QMessageBox& box) { shown = test::TextOf(box); }),
              1);
    EXPECT_TRUE(shown.text.contains(QStringLiteral(" on the computer %1 (process %2)").arg(host).arg(holder.pid())))
        << shown.text.toStdString();
    EXPECT_EQ(shown.format, Qt::PlainText);
    EXPECT_EQ(shown.labelFormat, Qt::PlainText);
    EXPECT_FALSE(window.device().isConnected());
}

} // namespace
} // namespace kv
