#pragma once
// What the shell's tests share: clearing away every window a test left, so the next starts from none.
#include <QApplication>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace kv::test {

// Deletes every top-level window (the shell that made them already gone) but those kept, and lets the
// deferred deletions run.
inline void DeleteTopLevelWindows(const std::function<bool(QWidget*)>& kept = {})
{
    QList<QPointer<QWidget>> windows;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (!w->parentWidget() && !(kept && kept(w))) windows << w;
    for (const QPointer<QWidget>& w : windows) delete w.data();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace kv::test
