#pragma once
// A posted event that posts itself again whenever it is handled: each beat is one round of the program's
// event handling (the pumps of an instrument wait included), stamped with the tick at which it ran.
#include "base/TickClock.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <cstdint>
#include <functional>
#include <vector>

namespace kv::test {

class Beat : public QObject {
public:
    std::vector<std::int64_t> at;
    std::function<void()> onBeat;
    bool stopped = false;

    void start() { QCoreApplication::postEvent(this, new QEvent(QEvent::User)); }

protected:
    bool event(QEvent* e) override
    {
        if (e->type() != QEvent::User)
            return QObject::event(e);
        if (stopped)
            return true;
        at.push_back(Ticks());
        if (onBeat)
            onBeat();
        QCoreApplication::postEvent(this, new QEvent(QEvent::User));
        return true;
    }
};

} // namespace kv::test
