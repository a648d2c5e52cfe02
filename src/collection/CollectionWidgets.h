#pragma once
// Small controls of the collection window: the up-down arrows and the black title and divider bars.
#include <QFrame>
#include <QWidget>

namespace kv {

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
