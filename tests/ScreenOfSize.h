#pragma once
// The test platform's screen at another size for as long as the object lives, then as it was: the program's
// windows meet the screens it is used on (1024 x 768, 1366 x 768), not only the platform's own. Through the
// platform's run-time configuration, which its native interface offers.
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QScreen>
#include <QSize>
#include <qpa/qplatformnativeinterface.h>

namespace kv::test {

class ScreenOfSize {
public:
    explicit ScreenOfSize(QSize size)
    {
        QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
        get_ = reinterpret_cast<Get>(native ? native->nativeResourceForIntegration("configuration") : nullptr);
        set_ = reinterpret_cast<Set>(native ? native->nativeResourceForIntegration("setConfiguration") : nullptr);
        if (!get_ || !set_) return;
        before_ = get_(native);
        QJsonObject changed = before_;
        QJsonArray screens = changed[QStringLiteral("screens")].toArray();
        if (screens.isEmpty()) return;
        QJsonObject first = screens[0].toObject();
        first[QStringLiteral("width")] = size.width();
        first[QStringLiteral("height")] = size.height();
        screens[0] = first;
        changed[QStringLiteral("screens")] = screens;
        set_(changed, native);
        // The change reaches Qt's screen as the window system's report of it.
        QGuiApplication::processEvents();
        changed_ = QGuiApplication::primaryScreen()->availableGeometry().size() == size;
    }
    ~ScreenOfSize()
    {
        if (!changed_) return;
        set_(before_, QGuiApplication::platformNativeInterface());
        QGuiApplication::processEvents();
    }
    ScreenOfSize(const ScreenOfSize&) = delete;
    ScreenOfSize& operator=(const ScreenOfSize&) = delete;

    // The screen has the size asked for.
    bool changed() const { return changed_; }

private:
    using Get = QJsonObject (*)(QPlatformNativeInterface*);
    using Set = void (*)(const QJsonObject&, QPlatformNativeInterface*);
    Get get_ = nullptr;
    Set set_ = nullptr;
    QJsonObject before_;
    bool changed_ = false;
};

} // namespace kv::test
