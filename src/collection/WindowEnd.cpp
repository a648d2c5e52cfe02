/*
 * Keeps each window's end order on the window itself, as an int in a dynamic property, beside one
 * program-wide ending flag.
 */
#include "collection/WindowEnd.h"

#include <QVariant>
#include <QWidget>

namespace kv {
namespace {

constexpr const char* kEndOrderProperty = "kvEndOrder";
bool ending = false; // user-interface thread only

} // namespace

void SetEndOrder(QWidget* window, EndOrder order)
{
    if (window) window->setProperty(kEndOrderProperty, static_cast<int>(order));
}

EndOrder EndOrderOf(const QWidget* window)
{
    if (!window) return EndOrder::Plain;
    bool ok = false;
    const int value = window->property(kEndOrderProperty).toInt(&ok);
    // An unset property fails toInt and reads as Plain; the bounds hold only while AsksFirst and
    // Last stay the enum's ends.
    if (!ok || value < static_cast<int>(EndOrder::AsksFirst) || value > static_cast<int>(EndOrder::Last))
        return EndOrder::Plain;
    return static_cast<EndOrder>(value);
}

bool ProgramEnding()
{
    return ending;
}

void SetProgramEnding(bool value)
{
    ending = value;
}

} // namespace kv
