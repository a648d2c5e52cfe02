#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kelvandrite"));
    QApplication::setOrganizationName(QStringLiteral("Kelvandrite"));

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Kelvandrite"));
    window.resize(640, 400);
    window.show();
    return app.exec();
}
