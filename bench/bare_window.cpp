// The yardstick of the start-up benchmark: a bare Qt program that shows one empty window, traced to its first
// window on screen by the same class as the program itself.
#include "app/StartupTrace.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QWidget>

int main(int argc, char* argv[])
{
    QElapsedTimer clock;
    clock.start();
    QApplication app(argc, argv);
    kv::StartupTrace trace(clock);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Bare window"));
    window.resize(400, 300);
    window.show();
    return app.exec();
}
