#pragma once
// The legend of the difference zones on the preferences' "Difference" page: under the surround colour's
// caption and selector, a heading over a strip of the five zone colours, smallest differences on the left,
// with the field of each of the four limits standing under the boundary it draws between two zones, "0.0"
// under the strip's left end and "Delta values" below. The caption, the selector and the fields are the
// window's own (it loads and stores them); the legend only places them.
#include <QWidget>

#include <array>

class QLabel;
class QLineEdit;

namespace kv {

// One zone's rectangle: its fill inside a 1-pixel grey border.
class ZoneRectangle : public QWidget {
public:
    ZoneRectangle(QColor fill, QWidget* parent);
    QColor fill() const { return fill_; }

    // The border's grey.
    static QColor BorderColour() { return {127, 127, 127}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor fill_;
};

class ZoneLegend : public QWidget {
public:
    explicit ZoneLegend(QWidget* parent);

    // Takes the surround colour's caption and selector into the legend, on the line above its heading.
    void placeSurround(QLabel* caption, QWidget* selector);

    // Takes the field of limit k (0 to 3) into the legend, under the boundary between zones k+1 and k+2.
    void placeLimitField(int k, QLineEdit* field);

    QSize sizeHint() const override { return minimumSize(); }

protected:
    void changeEvent(QEvent* event) override;

private:
    void arrange();

    std::array<ZoneRectangle*, 5> zones_{};
    std::array<QLineEdit*, 4> fields_{};
    QLabel* surroundCaption_ = nullptr;
    QWidget* surroundSelector_ = nullptr;
    QWidget* separator_ = nullptr;
    QLabel* heading_ = nullptr;
    QLabel* zero_ = nullptr;
    QLabel* caption_ = nullptr;
};

} // namespace kv
