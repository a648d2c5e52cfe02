#include "collection/WheelFocus.h"

#include "collection/ApplicationRule.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QScrollBar>
#include <QWidget>

namespace kv {
namespace {

// Controls whose value a wheel turn changes. Scroll bars are not among them: scrolling is their value.
bool TakesValueFromWheel(const QObject* object)
{
    if (qobject_cast<const QComboBox*>(object) || qobject_cast<const QAbstractSpinBox*>(object))
        return true;
    return qobject_cast<const QAbstractSlider*>(object) && !qobject_cast<const QScrollBar*>(object);
}

class WheelFocusFilter final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Polish:
            // The wheel must not give such a control the focus on its way to it (Qt's default for combo
            // boxes and spin boxes); a click or the Tab key still does.
            if (TakesValueFromWheel(watched)) {
                auto* control = static_cast<QWidget*>(watched);
                if (control->focusPolicy() == Qt::WheelFocus)
                    control->setFocusPolicy(Qt::StrongFocus);
            }
            break;
        case QEvent::Wheel:
            if (TakesValueFromWheel(watched) && !static_cast<QWidget*>(watched)->hasFocus()) {
                // Not taken: Qt hands the turn on to the widgets that hold this one, up to the panel that
                // scrolls.
                event->ignore();
                return true;
            }
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void InstallWheelFocusRule(QCoreApplication* application)
{
    InstallApplicationRule<WheelFocusFilter>(application, QStringLiteral("kvWheelFocusRule"));
}

} // namespace kv
