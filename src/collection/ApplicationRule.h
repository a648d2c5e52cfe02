#pragma once
// A rule that holds in every window: an event filter on the application, made and installed once, and
// known again by its name, so that a second install changes nothing.
#include <QCoreApplication>
#include <QString>

namespace kv {

template <class Filter>
void InstallApplicationRule(QCoreApplication* application, const QString& name)
{
    if (!application || application->findChild<QObject*>(name, Qt::FindDirectChildrenOnly))
        return;
    auto* filter = new Filter(application);
    filter->setObjectName(name);
    application->installEventFilter(filter);
}

} // namespace kv
