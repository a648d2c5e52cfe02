// The program's own application object shows every message as it is written: a file whose name looks like
// markup and that cannot be read is named in a real message box as the file is named.
#include "ShellTestSupport.h"
#include "ShownMessageBox.h"
#include "../files/CgatsFixtures.h"
#include "app/CollectionWindowFactory.h"
#include "app/KvApplication.h"
#include "app/Shell.h"
#include "files/CgatsReader.h"

#include <QDir>
#include <QFile>
#include <QFileOpenEvent>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kv {
namespace {

// A file name cannot hold a '/', so the closing tag is written as an opening one: Qt's guess takes the name
// for markup all the same, and would show it as "a.cgats" in italics.
TEST(MessagesAsWritten, AFileThatCannotBeReadIsNamedAsItIsNamed)
{
    // The rule is the application's own, not one this test installs.
    ASSERT_NE(qobject_cast<KvApplication*>(QCoreApplication::instance()), nullptr);
    const QString name = QStringLiteral("<i>a<i>.cgats");
    const QString cutBlock = QString::fromUtf8(kCgatsCutBlock.data(), static_cast<qsizetype>(kCgatsCutBlock.size()));

    struct Case {
        const char* how;
        bool folder; // else a CGATS file cut short inside its data block
        bool handedOver; // by the system, as a document to open; else imported
        QString said;
    };
    const Case cases[] = {
        {"a folder the system hands over", true, true,
         QStringLiteral("** Error ** Unable to open the file \"%1\": Not a regular file").arg(name)},
        {"a file refused on import", false, false,
         name + QStringLiteral(": ") + cutBlock + QStringLiteral(" Line 15.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath(name);
        if (c.folder) {
            ASSERT_TRUE(QDir(dir.path()).mkdir(name));
        } else {
            std::string text = testing::Cgats17Pairs36();
            text.resize(text.rfind("END_DATA"));
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            ASSERT_EQ(file.write(text.data(), static_cast<qint64>(text.size())), static_cast<qint64>(text.size()));
        }

        Shell::Hooks hooks; // the messages are the shell's own message boxes
        hooks.windowPositionsPath = dir.filePath(QStringLiteral("positions"));
        test::ShownText shown;
        {
            Shell shell(MakeWinCollectionFactory(), hooks);
            shell.Start();
            const auto open = [&] {
                if (c.handedOver) {
                    QFileOpenEvent handed(path);
                    QCoreApplication::sendEvent(QCoreApplication::instance(), &handed);
                } else {
                    EXPECT_EQ(shell.ImportChosenFile(path), nullptr) << "a refused file leaves no window";
                }
            };
            EXPECT_EQ(test::AnswerMessageBoxes(open, [&](QMessageBox& box) { shown = test::TextOf(box); }), 1);
        }
        test::DeleteTopLevelWindows();
        EXPECT_EQ(shown.text.toStdString(), c.said.toStdString());
        EXPECT_EQ(shown.format, Qt::PlainText);
        EXPECT_EQ(shown.labelFormat, Qt::PlainText);
    }
}

} // namespace
} // namespace kv
