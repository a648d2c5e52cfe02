#pragma once
// Small controls of the collection window: the host of a Graph2D on screen, the colour patch, the colour
// swatch selector, the up-down arrows and the black title and divider bars.
#include "graph/Graph2D.h"

#include <QColor>
#include <QFrame>
#include <QString>
#include <QWidget>

#include <array>

namespace kv {

// Shows a Graph2D: renders it into the widget's size when it needs redrawing and keeps HasFocus in step
// with the keyboard focus.
class GraphView : public QWidget {
    Q_OBJECT
public:
    explicit GraphView(QWidget* parent = nullptr);
    Graph2D& graph() { return graph_; }
    const Graph2D& graph() const { return graph_; }
    // Marks the graph for a full redraw and schedules a repaint.
    void markForRedraw();

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    Graph2D graph_;
    QImage shown_;
};

// Up to two colours side by side, each with its identifier underneath.
class ColourPatchView : public QWidget {
    Q_OBJECT
public:
    explicit ColourPatchView(QWidget* parent = nullptr);
    int NumColorsToShow = 0;
    bool ShowIdentifiers = true;
    std::array<QColor, 2> colours{};
    std::array<QString, 2> identifiers{};
    void showColours(int count); // 0, 1 or 2; repaints

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A swatch in a grey frame; a click asks the owner to choose a colour (clicked), which the owner then
// shows with setColour.
class SwatchSelector : public QWidget {
    Q_OBJECT
public:
    explicit SwatchSelector(QWidget* parent = nullptr);
    QColor colour() const { return colour_; }
    void setColour(const QColor& colour);

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QColor colour_{Qt::white};
};

// Two small arrow buttons, one above the other.
class UpDownArrows : public QWidget {
    Q_OBJECT
public:
    explicit UpDownArrows(QWidget* parent = nullptr);

signals:
    void up();
    void down();
};

// A solid black bar (title bars and the thin dividers at the left of each column).
class BlackBar : public QFrame {
    Q_OBJECT
public:
    explicit BlackBar(QWidget* parent = nullptr);
};

} // namespace kv
