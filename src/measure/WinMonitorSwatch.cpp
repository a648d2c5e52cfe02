#include "measure/WinMonitorSwatch.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPointer>
#include <QScreen>

#include <algorithm>

namespace kv {

WinMonitorSpec::WinMonitorSpec(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("WinMonitorSpec"));
    setWindowTitle(QStringLiteral("Measure Monitor"));
    // In front of every application's windows, with no close button: the measuring windows own its life.
    setWindowFlags(Qt::Window | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
    setMinimumSize(kMinimum, kMinimum);
    resize(kWidth, kHeight);
    // The whole area is painted in one fill; nothing behind it need be drawn first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
    // A patch left showing never keeps the program running once its windows are closed.
    setAttribute(Qt::WA_QuitOnClose, false);
}

int WinMonitorSpec::Channel(std::int64_t value) { return static_cast<int>(std::clamp<std::int64_t>(value, 0, 255)); }

void WinMonitorSpec::showColour(int red, int green, int blue)
{
    colour_ = QColor(Channel(red), Channel(green), Channel(blue));
    // At once: the instrument may read the patch as soon as this returns.
    repaint();
}

void WinMonitorSpec::showSized(const QSize& size)
{
    if (isFullScreen())
        showNormal();
    resize(size.expandedTo(QSize(kMinimum, kMinimum)));
    show();
    raise();
}

void WinMonitorSpec::showFullScreenOn(QScreen* screen)
{
    if (screen) {
        setScreen(screen);
        setGeometry(screen->geometry());
    }
    showFullScreen();
    raise();
}

void WinMonitorSpec::hideSwatch() { hide(); }

void WinMonitorSpec::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), colour_);
}

namespace {
QPointer<WinMonitorSpec>& Instance()
{
    static QPointer<WinMonitorSpec> window;
    return window;
}
} // namespace

WinMonitorSpec* WinMonitorSpecInstance()
{
    if (Instance().isNull())
        Instance() = new WinMonitorSpec;
    return Instance().data();
}

WinMonitorSpec* WinMonitorSpecIfOpen() { return Instance().data(); }

} // namespace kv
