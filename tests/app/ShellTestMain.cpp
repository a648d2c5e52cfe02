// The app tests run inside one application object, offscreen and away from the user's own folders.
#include "app/KvApplication.h"

#include <QStandardPaths>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    kv::KvApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("KelvandriteTest"));
    QApplication::setQuitOnLastWindowClosed(false);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
