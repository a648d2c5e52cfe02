#include "graph/widgets/ColorSelector.h"

#include <QColorDialog>
#include <QMouseEvent>
#include <QPainter>

#include "graph/Graph2D.h"

namespace kv {

namespace {

std::optional<QColor> DialogPicker(const QColor& initial, const QString& prompt, QWidget* parent)
{
    const QColor picked = QColorDialog::getColor(initial, parent, prompt);
    if (!picked.isValid()) {
        return std::nullopt;
    }
    return picked;
}

ColorSelector::Picker& CurrentPicker()
{
    static ColorSelector::Picker picker = DialogPicker;
    return picker;
}

// A rectangle with a one-pixel black border and the given fill, covering exactly rect's pixels.
void FramedRect(QPainter& p, const QRect& rect, const QColor& fill)
{
    p.fillRect(rect, fill);
    p.setPen(QPen(Qt::black, 0));
    p.setBrush(Qt::NoBrush);
    p.drawRect(rect.adjusted(0, 0, -1, -1));
}

}  // namespace

ColorSelector::ColorSelector(QWidget* parent) : QWidget(parent)
{
    setFixedSize(40, 20);
    setFocusPolicy(Qt::NoFocus);
}

void ColorSelector::setColour(Colour32 colour)
{
    if (colour == colour_) {
        return;
    }
    colour_ = colour;
    update();
    emit colourChanged(colour_);
}

bool ColorSelector::PickColour(const QString& prompt)
{
    const std::optional<QColor> picked = CurrentPicker()(ToQColor(colour_), prompt, this);
    if (!picked || !picked->isValid()) {
        return false;
    }
    setColour(Colour32::fromRgb(picked->red(), picked->green(), picked->blue()));
    return true;
}

void ColorSelector::SetPicker(Picker picker)
{
    CurrentPicker() = picker ? std::move(picker) : Picker(DialogPicker);
}

void ColorSelector::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    FramedRect(p, QRect(0, 0, 40, 20), QColor(0xCC, 0xCC, 0xCC));
    FramedRect(p, ColourArea(), ToQColor(colour_));
}

void ColorSelector::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    emit pressed();
}

}  // namespace kv
