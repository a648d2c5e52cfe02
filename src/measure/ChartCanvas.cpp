#include "measure/ChartCanvas.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <cmath>

namespace kv {

namespace {

int Round(double v) { return static_cast<int>(std::lround(v)); }

const QColor kCurrentFrame(46, 111, 253);

} // namespace

ChartScale ScaleChart(double sheetWidth, double sheetHeight, QSize canvas)
{
    ChartScale scale;
    if (!(sheetWidth > 0) || !(sheetHeight > 0) || !std::isfinite(sheetWidth) || !std::isfinite(sheetHeight) ||
        canvas.width() < 2 || canvas.height() < 2)
        return scale;
    scale.s = std::min((canvas.width() - 1) / sheetWidth, (canvas.height() - 1) / sheetHeight);
    scale.sheetWidth = Round(sheetWidth * scale.s);
    scale.sheetHeight = Round(sheetHeight * scale.s);
    return scale;
}

QRect PatchPixels(const ChartScale& scale, const ChartPatch& patch)
{
    // Each number on its own, as the chart's own positions are: the right edge is x + w.
    const auto px = [&](double v) {
        const double p = scale.s * v;
        // A patch far off the sheet is drawn at the canvas's far edge rather than overflowing int.
        return std::isfinite(p) ? Round(std::clamp(p, -1e6, 1e6)) : 0;
    };
    return {px(patch.left), px(patch.top), px(patch.width), px(patch.height)};
}

QRect PatchFootprint(const ChartScale& scale, const ChartPatch& patch)
{
    // The fill covers w x h pixels, the frame and the outline reach one further right and down; a patch
    // of negative size is drawn towards the other side.
    return PatchPixels(scale, patch).normalized().adjusted(-1, -1, 2, 2);
}

std::optional<std::size_t> PatchAtPixel(const ChartLayout& chart, const ChartScale& scale, QPoint pixel)
{
    if (!scale.valid())
        return std::nullopt;
    const double x = pixel.x() * chart.sheetWidth / scale.sheetWidth;
    const double y = pixel.y() * chart.sheetHeight / scale.sheetHeight;
    for (std::size_t i = 0; i < chart.patches.size(); ++i) {
        const ChartPatch& p = chart.patches[i];
        if (p.left <= x && x <= p.left + p.width && p.top <= y && y <= p.top + p.height)
            return i;
    }
    return std::nullopt;
}

void PaintChart(QPainter& painter, QSize canvas, const ChartLayout& chart, const std::vector<QColor>& colours,
                std::optional<std::size_t> current, const QRegion* within)
{
    // The canvas is clear: what lies behind it shows around and between the patches.
    const ChartScale scale = ScaleChart(chart.sheetWidth, chart.sheetHeight, canvas);
    if (!scale.valid())
        return;
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
    const QPen outline(Qt::black, 1);
    // The current patch's frame as a pen five pixels wide and one high draws it: its sides are bands of five
    // pixels inside the outline's columns x and x + w, its top and bottom single rows.
    const auto frame = [&](const QRect& r) {
        const int x = r.x(), y = r.y(), w = r.width(), h = r.height();
        const int band = std::min(5, w + 1);
        painter.fillRect(QRect(x, y, band, h + 1), kCurrentFrame);
        painter.fillRect(QRect(x + w + 1 - band, y, band, h + 1), kCurrentFrame);
        painter.fillRect(QRect(x, y, w + 1, 1), kCurrentFrame);
        painter.fillRect(QRect(x, y + h, w + 1, 1), kCurrentFrame);
    };
    for (std::size_t i = 0; i < chart.patches.size(); ++i) {
        if (within != nullptr && !within->intersects(PatchFootprint(scale, chart.patches[i])))
            continue;
        const QRect r = PatchPixels(scale, chart.patches[i]);
        painter.fillRect(r, i < colours.size() ? colours[i] : QColor(Qt::white));
        if (current && *current == i)
            frame(r);
        painter.setPen(outline);
        painter.drawRect(r);
    }
    painter.setPen(outline);
    painter.drawRect(QRect(0, 0, scale.sheetWidth, scale.sheetHeight));
}

ChartCanvas::ChartCanvas(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

void ChartCanvas::setRun(ChartRun* run)
{
    if (run_)
        disconnect(run_, nullptr, this, nullptr);
    run_ = run;
    if (run_) {
        connect(run_, &ChartRun::chartChanged, this, [this] { wholeChart_ = true; });
        connect(run_, &ChartRun::patchChanged, this, &ChartCanvas::showChange);
    }
    wholeChart_ = true;
    showChange();
}

std::optional<std::size_t> ChartCanvas::currentPatch() const
{
    if (run_ && run_->currentIndex() >= 0 && static_cast<std::size_t>(run_->currentIndex()) < run_->patchCount())
        return static_cast<std::size_t>(run_->currentIndex());
    return std::nullopt;
}

void ChartCanvas::showChange()
{
    const std::optional<std::size_t> current = currentPatch();
    const std::vector<QColor> none;
    const std::vector<QColor>& colours = run_ ? run_->colours() : none;
    if (wholeChart_ || colours.size() != shownColours_.size()) {
        update();
    } else {
        const ChartLayout& chart = run_->chart();
        const ChartScale scale = ScaleChart(chart.sheetWidth, chart.sheetHeight, size());
        QRegion changed;
        const auto mark = [&](std::optional<std::size_t> i) {
            if (i && *i < chart.patches.size())
                changed += PatchFootprint(scale, chart.patches[*i]);
        };
        if (scale.valid()) {
            for (std::size_t i = 0; i < colours.size(); ++i)
                if (colours[i] != shownColours_[i])
                    mark(i);
            if (current != shownCurrent_) {
                mark(shownCurrent_);
                mark(current);
            }
        }
        if (!changed.isEmpty())
            update(changed);
    }
    wholeChart_ = false;
    shownColours_ = colours;
    shownCurrent_ = current;
}

void ChartCanvas::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    if (!run_)
        return;
    const QRegion& region = event->region();
    PaintChart(painter, size(), run_->chart(), run_->colours(), currentPatch(), &region);
}

void ChartCanvas::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    if (!run_)
        return;
    const ChartLayout& chart = run_->chart();
    const auto hit = PatchAtPixel(chart, ScaleChart(chart.sheetWidth, chart.sheetHeight, size()), event->position().toPoint());
    if (hit && run_->pick(*hit))
        emit patchPicked(*hit);
}

} // namespace kv
