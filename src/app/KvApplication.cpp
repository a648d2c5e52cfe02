#include "app/KvApplication.h"

#include "app/Shell.h"
#include "base/VectorState.h"
#include "collection/PlainText.h"
#include "collection/TextFields.h"
#include "collection/WheelFocus.h"

#include <QFileOpenEvent>
#include <QIconEngine>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOption>
#include <QVersionNumber>

#include <exception>
#include <functional>
#include <memory>

namespace kv {
namespace {

// An icon made at its first use. Qt's own icon for a menu bar's overflow button is read from image files
// whose reading loads every image-format plugin, at the first menu bar, before the first window can show;
// the button itself is seen only when a bar is too narrow for its menus.
class DeferredIconEngine : public QIconEngine {
public:
    explicit DeferredIconEngine(std::function<QIcon()> make) : state_(std::make_shared<State>())
    {
        state_->make = std::move(make);
    }
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, 1.0, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        // QIcon asks its engine for the size in device pixels up to Qt 6.7, and in device-independent pixels
        // from Qt 6.8 on (QIcon::pixmap); the Qt the program runs on decides, not the one it was built with.
        static const bool deviceIndependent = QLibraryInfo::version() >= QVersionNumber(6, 8);
        QPixmap made = icon().pixmap(deviceIndependent ? size : size / scale, scale, mode, state);
        if (!deviceIndependent) made.setDevicePixelRatio(1.0);
        return made;
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override { return icon().availableSizes(mode, state); }
    QString iconName() override { return icon().name(); }
    bool isNull() override { return false; } // the style's own icon always exists
    QString key() const override { return QStringLiteral("KvDeferredIconEngine"); }
    QIconEngine* clone() const override { return new DeferredIconEngine(*this); }

private:
    struct State {
        std::function<QIcon()> make;
        QIcon icon;
        bool made = false;
    };
    const QIcon& icon()
    {
        if (!state_->made) {
            state_->icon = state_->make();
            state_->made = true;
        }
        return state_->icon;
    }
    std::shared_ptr<State> state_; // copies share the one icon, made once
};

// The style Qt chose (the platform's, or the one the command line or environment names), with the menu
// bars' overflow icons made when first drawn.
class StartupStyle : public QProxyStyle {
public:
    explicit StartupStyle(const QString& key) : QProxyStyle(key) {}
    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const override
    {
        if (icon != SP_ToolBarHorizontalExtensionButton && icon != SP_ToolBarVerticalExtensionButton)
            return QProxyStyle::standardIcon(icon, option, widget);
        // The widget may be gone by the time the icon is drawn; the option is copied for the same reason.
        const QPointer<const QWidget> from(widget);
        std::shared_ptr<QStyleOption> copy;
        if (option) copy = std::make_shared<QStyleOption>(*option);
        const QPointer<const StartupStyle> self(this);
        return QIcon(new DeferredIconEngine([self, icon, copy, from]() -> QIcon {
            if (!self) return {};
            return self->QProxyStyle::standardIcon(icon, copy.get(), from.data());
        }));
    }
};
std::function<void(const QString&)>& Reporter()
{
    static std::function<void(const QString&)> reporter;
    return reporter;
}
} // namespace

KvApplication::KvApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    setStyle(new StartupStyle(style()->name()));
    InstallWheelFocusRule(this);
    InstallPlainTextRule(this);
    InstallTextFieldClipboardRule(this);
}

void KvApplication::SetFailureReporter(std::function<void(const QString&)> reporter)
{
    Reporter() = std::move(reporter);
}

QString KvApplication::FailureText(const QString& what)
{
    return QStringLiteral("** Error ** An unexpected error occurred: %1\nThe program continues; please save your "
                          "work.")
        .arg(what.isEmpty() ? QStringLiteral("unknown error") : what);
}

bool KvApplication::notify(QObject* receiver, QEvent* event)
{
    // The handlers' numeric work runs at full speed whatever the event loop left in the vector registers.
    ClearUpperVectorState();
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        reportFailure(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        reportFailure(QString());
    }
    return false;
}

void KvApplication::reportFailure(const QString& what)
{
    // A failure while the report itself is up is not reported again.
    if (reporting_) return;
    reporting_ = true;
    const QString text = FailureText(what);
    if (Reporter()) Reporter()(text);
    else QMessageBox::critical(activeWindow(), QStringLiteral("Kelvandrite"), text);
    reporting_ = false;
}

bool KvApplication::event(QEvent* event)
{
    if (event->type() == QEvent::FileOpen) {
        if (Shell* shell = ShellInstance()) {
            shell->OpenDocument(static_cast<QFileOpenEvent*>(event)->file());
            return true;
        }
    }
    if (event->type() == QEvent::Quit) {
        if (Shell* shell = ShellInstance()) {
            // Qt's termination request (a logout, the platform's quit, QCoreApplication::quit()) is the File
            // menu's Quit, which knows the palette may go, rather than Qt's own close of every window, which
            // the palette refuses. A Cancel on one of its questions refuses the request.
            if (!shell->Quit()) event->ignore();
            return true;
        }
    }
    return QApplication::event(event);
}

} // namespace kv
