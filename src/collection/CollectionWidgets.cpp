#include "collection/CollectionWidgets.h"

#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace kv {

GraphView::GraphView(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void GraphView::markForRedraw()
{
    graph_.NeedsRedrawing = true;
    update();
}

void GraphView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (graph_.NeedsRedrawing || shown_.size() != size()) {
        shown_ = QImage(size(), QImage::Format_ARGB32_Premultiplied);
        shown_.fill(Qt::white);
        QPainter g(&shown_);
        graph_.NeedsRedrawing = true;
        graph_.DrawGraph(g, size());
        graph_.NeedsRedrawing = false;
    }
    p.drawImage(0, 0, shown_);
}

void GraphView::focusInEvent(QFocusEvent* event)
{
    graph_.HasFocus = true;
    QWidget::focusInEvent(event);
}

void GraphView::focusOutEvent(QFocusEvent* event)
{
    graph_.HasFocus = false;
    QWidget::focusOutEvent(event);
}

void GraphView::resizeEvent(QResizeEvent* event)
{
    graph_.SetCanvasSize(width(), height());
    graph_.NeedsRedrawing = true;
    QWidget::resizeEvent(event);
}

ColourPatchView::ColourPatchView(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

void ColourPatchView::showColours(int count)
{
    NumColorsToShow = std::clamp(count, 0, 2);
    update();
}

void ColourPatchView::paintEvent(QPaintEvent*)
{
    if (NumColorsToShow <= 0)
        return;
    QPainter p(this);
    const int labelHeight = ShowIdentifiers ? 16 : 0;
    const int patchHeight = height() - labelHeight;
    const int each = width() / NumColorsToShow;
    for (int i = 0; i < NumColorsToShow; ++i) {
        const QRect patch(i * each, 0, i + 1 == NumColorsToShow ? width() - i * each : each, patchHeight);
        p.fillRect(patch, colours[static_cast<std::size_t>(i)]);
        if (ShowIdentifiers)
            p.drawText(QRect(patch.left(), patchHeight, patch.width(), labelHeight), Qt::AlignCenter,
                       identifiers[static_cast<std::size_t>(i)]);
    }
}

SwatchSelector::SwatchSelector(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
}

void SwatchSelector::setColour(const QColor& colour)
{
    colour_ = colour;
    update();
}

void SwatchSelector::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(128, 128, 128));
    p.fillRect(rect().adjusted(3, 3, -3, -3), colour_);
}

void SwatchSelector::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        event->accept();
        emit clicked();
        return;
    }
    QWidget::mousePressEvent(event);
}

UpDownArrows::UpDownArrows(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* upButton = new QToolButton(this);
    auto* downButton = new QToolButton(this);
    upButton->setObjectName(QStringLiteral("Up"));
    downButton->setObjectName(QStringLiteral("Down"));
    upButton->setArrowType(Qt::UpArrow);
    downButton->setArrowType(Qt::DownArrow);
    for (QToolButton* b : {upButton, downButton}) {
        b->setFocusPolicy(Qt::NoFocus);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        layout->addWidget(b);
    }
    connect(upButton, &QToolButton::clicked, this, &UpDownArrows::up);
    connect(downButton, &QToolButton::clicked, this, &UpDownArrows::down);
}

BlackBar::BlackBar(QWidget* parent) : QFrame(parent)
{
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
    setFrameShape(QFrame::NoFrame);
}

} // namespace kv
