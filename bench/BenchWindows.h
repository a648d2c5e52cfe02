#pragma once
// What the benchmarks of shown windows share: the time a graph's canvas spends painting, wherever the
// paint happens (a shown window paints its graphs while it handles the events after a command).
#include "graph/widgets/Graph2DView.h"

#include <QEvent>
#include <QObject>

#include <chrono>

namespace kv::bench {

// Stands first among the canvas's event filters and hands each paint on to the graph view's own, timing it.
class PaintTimer : public QObject {
public:
    explicit PaintTimer(Graph2DView& view) : view_(view) { view.CanGraph()->installEventFilter(this); }
    double seconds = 0.0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint || inside_)
            return false;
        inside_ = true;
        const auto start = std::chrono::steady_clock::now();
        const bool handled = static_cast<QObject&>(view_).eventFilter(watched, event);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        inside_ = false;
        return handled;
    }

private:
    Graph2DView& view_;
    bool inside_ = false;
};

} // namespace kv::bench
