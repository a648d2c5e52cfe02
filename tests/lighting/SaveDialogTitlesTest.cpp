// The lighting window's save dialogs name themselves, as every other save dialog of the program does: CRI
// Export's and the TM-30 report's, and the question each asks before it replaces a file. Driven as the user
// drives them: the menu clicked, the program's own dialog and boxes answered by keys and clicks.
#include "LightingTestSupport.h"

#include "collection/FileDialogs.h"
#include "lighting/WinLighting.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kv {
namespace {

// Clicks the window's menu `menu` in its bar, then its item `item`, as the user does: the pointer moved onto each
// first (on Qt 6.8, a menu opened from a title the pointer never came onto takes no click on its items).
void ClickMenuItem(QMainWindow* window, const QString& menu, const QString& item)
{
    QMenuBar* bar = window->menuBar();
    QAction* title = nullptr;
    for (QAction* a : bar->actions())
        if (a->text().remove(QLatin1Char('&')) == menu) title = a;
    ASSERT_NE(title, nullptr) << menu.toStdString();
    QTest::mouseMove(bar, bar->actionGeometry(title).center());
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(title).center());
    QMenu* opened = title->menu();
    ASSERT_TRUE(QTest::qWaitFor([opened] { return opened->isVisible(); })) << menu.toStdString() << " did not open";
    QAction* entry = nullptr;
    for (QAction* a : opened->actions())
        if (a->text() == item) entry = a;
    ASSERT_NE(entry, nullptr) << item.toStdString();
    ASSERT_TRUE(entry->isEnabled()) << item.toStdString();
    QTest::mouseMove(opened, opened->actionGeometry(entry).center());
    QTest::mouseClick(opened, Qt::LeftButton, Qt::NoModifier, opened->actionGeometry(entry).center());
}

// What came up, in turn: "dialog <title>" for the save dialog, "question <title>" for the question before a
// file is replaced, "box <title>" for any other box. The dialog is first given `existing` and then cancelled;
// the question is answered No (Escape); any other box No.
std::vector<std::string> SaveAnsweredWith(const QString& existing, const std::function<void()>& command)
{
    std::vector<std::string> seen;
    int dialogs = 0;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible() || modal->property("kvAnswered").toBool())
            return;
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            box->setProperty("kvAnswered", true);
            const bool replace = box->text().endsWith(QStringLiteral("Do you want to replace it?"));
            seen.push_back((replace ? "question " : "box ") + box->windowTitle().toStdString());
            if (replace) {
                QTest::keyClick(box, Qt::Key_Escape);
                return;
            }
            for (QAbstractButton* b : box->buttons())
                if (b->text() == QStringLiteral("No")) QTest::mouseClick(b, Qt::LeftButton);
            return;
        }
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (!dialog)
            return;
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!name)
            return;
        if (!dialog->property("kvSeen").toBool()) {
            dialog->setProperty("kvSeen", true);
            seen.push_back("dialog " + dialog->windowTitle().toStdString());
            if (++dialogs > 1) {
                dialog->setProperty("kvAnswered", true);
                QTest::keyClick(dialog, Qt::Key_Escape);
                return;
            }
        }
        // Until the dialog takes the name: the completer's list of names closed as the user closes it (it opens
        // when the folder's names have been read, which may come after the name was typed), the name typed again
        // where the completer has changed it, and Save clicked, from the event loop so that what it brings up
        // is seen here too. A dialog still open after the click is looked at again on the next tick.
        if (QCompleter* completer = name->completer(); completer && completer->popup()->isVisible())
            QTest::keyClick(completer->popup(), Qt::Key_Escape);
        if (name->text() != existing) {
            name->setFocus();
            QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(name, existing);
        }
        dialog->setProperty("kvAnswered", true);
        QPointer<QFileDialog> open(dialog);
        QTimer::singleShot(0, dialog, [open] {
            if (open && open->isVisible() && QApplication::activeModalWidget() == open) {
                auto* buttons = open->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
                QAbstractButton* save = nullptr;
                for (QAbstractButton* b : buttons ? buttons->buttons() : QList<QAbstractButton*>{})
                    if (buttons->buttonRole(b) == QDialogButtonBox::AcceptRole) save = b;
                if (!save) ADD_FAILURE() << "the save dialog has no Save button";
                else QTest::mouseClick(save, Qt::LeftButton);
            }
            if (open) open->setProperty("kvAnswered", false);
        });
    });
    poll.start();
    command();
    poll.stop();
    return seen;
}

class LightingSaveDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        ForgetFileDialogFolder();
        window.setAttribute(Qt::WA_DeleteOnClose, false);
        window.AddSources({test::Lamp(8, "F2")});
        window.selectRow(0);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        ASSERT_TRUE(dir.isValid());
    }
    void TearDown() override { ForgetFileDialogFolder(); }

    // A file of the user's that a save may replace, with its bytes.
    QString Placed(const char* name)
    {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("the user's own file");
        return path;
    }
    static QByteArray Bytes(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
    }

    WinLighting window{std::make_shared<QtLightingDialogs>()};
    QTemporaryDir dir;
};

// File > Export and File > Create Report: each dialog, and the question asked before the file chosen is
// replaced, carries the command's own name; No keeps the file and brings the dialog back.
TEST_F(LightingSaveDialogs, TheExportAndReportDialogsAndTheirQuestionNameThemselves)
{
    struct Case {
        const char* item;
        const char* file;
        std::vector<std::string> seen;
    };
    const Case cases[] = {
        {"Export...", "cri.txt",
         {"box Lighting", "dialog Export CRI", "question Export CRI", "dialog Export CRI"}},
        {"Create Report...", "F2.pdf", {"dialog TM-30 Report", "question TM-30 Report", "dialog TM-30 Report"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        const QString existing = Placed(c.file);
        const std::vector<std::string> seen =
            SaveAnsweredWith(existing, [&] { ClickMenuItem(&window, QStringLiteral("File"), QString::fromLatin1(c.item)); });
        EXPECT_EQ(seen, c.seen);
        EXPECT_EQ(Bytes(existing), QByteArray("the user's own file"));
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QString::fromLatin1(c.file)})
            << "nothing written beside it";
        QFile::remove(existing);
    }
}

} // namespace
} // namespace kv
