#include "collection/PlainText.h"

#include "collection/ApplicationRule.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>

namespace kv {
namespace {

class PlainTextFilter final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Qt polishes a widget once, through the application's filters, before it first shows: after a
        // message box has been given its text and before the box lays itself out and wraps that text, and in
        // the constructor of the label Qt shows a tool tip in, before the tip's text is set. A label keeps its
        // format when its text changes later.
        if (event->type() == QEvent::Polish) {
            if (auto* label = qobject_cast<QLabel*>(watched); label && label->textFormat() == Qt::AutoText)
                label->setTextFormat(Qt::PlainText);
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void InstallPlainTextRule(QCoreApplication* application)
{
    InstallApplicationRule<PlainTextFilter>(application, QStringLiteral("kvPlainTextRule"));
}

} // namespace kv
