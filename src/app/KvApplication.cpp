#include "app/KvApplication.h"

#include "app/Shell.h"
#include "collection/WheelFocus.h"

#include <QFileOpenEvent>
#include <QMessageBox>

#include <exception>

namespace kv {
namespace {
std::function<void(const QString&)>& Reporter()
{
    static std::function<void(const QString&)> reporter;
    return reporter;
}
} // namespace

KvApplication::KvApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    InstallWheelFocusRule(this);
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
    return QApplication::event(event);
}

} // namespace kv
