#include "graph/widgets/Graph2DView.h"

#include <QAction>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollBar>

namespace kv {

namespace {

constexpr int kBand = 16;  // width of the scroll-bar bands at the right and the bottom

class Canvas : public QWidget {
public:
    explicit Canvas(QWidget* parent) : QWidget(parent) {
        setFocusPolicy(Qt::StrongFocus);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
};

}  // namespace

G2DPrintSetup& ApplicationPrintSetup() {
    static G2DStoredPrintSetup setup;
    return setup;
}

Graph2DView::Graph2DView(QWidget* parent) : QWidget(parent) {
    canvas_ = new Canvas(this);
    canvas_->setObjectName(QStringLiteral("CanGraph"));
    canvas_->installEventFilter(this);
    scrV_ = new QScrollBar(Qt::Vertical, this);
    scrH_ = new QScrollBar(Qt::Horizontal, this);
    for (QScrollBar* bar : {scrV_, scrH_}) {
        bar->setRange(0, 10000);
        bar->setValue(5000);
        bar->setSingleStep(10);
        bar->setPageStep(2000);
        bar->setTracking(true);
        bar->setFocusPolicy(Qt::NoFocus);
        bar->hide();
    }
    setFocusProxy(canvas_);
    connect(scrH_, &QScrollBar::valueChanged, this, [this](int v) {
        if (graph_.ScrollHChanged(v)) canvas_->update();
    });
    connect(scrV_, &QScrollBar::valueChanged, this, [this](int v) {
        if (graph_.ScrollVChanged(v)) canvas_->update();
    });
    resize(100, 100);
    LayoutChildren();
}

Graph2DView::~Graph2DView() = default;

void Graph2DView::LayoutChildren() {
    const int w = std::max(width() - kBand, 0), h = std::max(height() - kBand, 0);
    canvas_->setGeometry(0, 0, w, h);
    scrV_->setGeometry(w, 0, kBand, h);
    scrH_->setGeometry(0, h, w, kBand);
}

void Graph2DView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    LayoutChildren();
    graph_.SetCanvasSize(canvas_->width(), canvas_->height());
    canvas_->update();
}

void Graph2DView::Initialize() {
    graph_.SetCanvasSize(canvas_->width(), canvas_->height());
    graph_.Initialize();
}

void Graph2DView::Redraw() {
    graph_.NeedsRedrawing = true;
    canvas_->update();
}

bool Graph2DView::eventFilter(QObject* watched, QEvent* event) {
    if (watched != canvas_) return QWidget::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::Paint:
            PaintCanvas();
            return true;
        case QEvent::FocusIn:
            graph_.HasFocus = true;
            return false;
        case QEvent::FocusOut:
            graph_.HasFocus = false;
            return false;
        case QEvent::MouseButtonPress: {
            auto* e = static_cast<QMouseEvent*>(event);
            canvas_->setFocus(Qt::MouseFocusReason);
            graph_.HasFocus = true;
            const QPoint pos = e->position().toPoint();
            if (graph_.MouseDown(pos.x(), pos.y())) {
                if (graph_.DisplayLabel) canvas_->update();
                return true;
            }
            return false;
        }
        case QEvent::MouseButtonRelease:
            graph_.MouseUp();
            canvas_->update();
            return true;
        case QEvent::KeyPress:
            return false;  // keys act when released
        case QEvent::KeyRelease: {
            auto* e = static_cast<QKeyEvent*>(event);
            if (e->isAutoRepeat()) return false;
            QChar key;
            switch (e->key()) {
                case Qt::Key_Plus: key = u'+'; break;
                case Qt::Key_Equal: key = u'='; break;
                case Qt::Key_Minus: key = u'-'; break;
                case Qt::Key_0: key = u'0'; break;
                default: key = e->text().isEmpty() ? QChar() : e->text().front(); break;
            }
            if (graph_.KeyUp(key, (e->modifiers() & Qt::ControlModifier) != 0)) canvas_->update();
            SyncScrollBars();
            return false;
        }
        default:
            return QWidget::eventFilter(watched, event);
    }
}

void Graph2DView::PaintCanvas() {
    QPainter p(canvas_);
    if (graph_.OffscreenPicture.isNull()) {
        p.fillRect(canvas_->rect(), palette().window());
        return;
    }
    // The graph is rendered for the canvas's own device pixels, only when what it shows has changed
    // (or the canvas moved to a screen of another pixel ratio); every other paint, such as one for the
    // pick label, shows the last rendering with the overlays on top.
    const qreal ratio = canvas_->devicePixelRatioF();
    const QSize pixels = (QSizeF(canvas_->size()) * ratio).toSize();
    if (graph_.NeedsRedrawing || graph_.ScreenPicture.size() != pixels) {
        graph_.RenderScreenPicture(pixels, ratio);
        graph_.NeedsRedrawing = false;
        SyncScrollBars();
    }
    p.drawImage(QPointF(0, 0), graph_.ScreenPicture);
    graph_.DrawScreenOverlays(p, canvas_->height());
}

void Graph2DView::SyncScrollBars() {
    auto sync = [](QScrollBar* bar, const G2DScrollBar& state) {
        const QSignalBlocker block(bar);
        bar->setRange(state.Minimum, state.Maximum);
        bar->setSingleStep(state.LineStep);
        bar->setPageStep(state.PageStep);
        bar->setValue(state.Value);
        bar->setVisible(state.Visible);
    };
    sync(scrH_, graph_.ScrH);
    sync(scrV_, graph_.ScrV);
}

void Graph2DView::EnableMenuItems(QAction* saveGraph, QAction* print, QAction* pageSetup) const {
    if (!graph_.HasFocus) return;
    if (saveGraph) {
        saveGraph->setText(tr("Save Graph..."));
        saveGraph->setEnabled(true);
    }
    if (pageSetup) pageSetup->setEnabled(true);
    if (print) {
        print->setText(tr("Print Graph..."));
        print->setEnabled(true);
    }
}

void Graph2DView::PrintGraph() {
    G2DPrintSetup& setup = printSetup();
    QPrinter printer(QPrinter::HighResolution);
    if (const auto layout = setup.PageLayout()) {
        printer.setPageLayout(*layout);
    } else {
        QPageSetupDialog pageSetup(&printer, this);
        if (pageSetup.exec() != QDialog::Accepted) return;
        setup.StorePageLayout(printer.pageLayout());
    }
    printer.setResolution(360);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted) return;
    graph_.PrintTo(printer);
    canvas_->update();
}

void Graph2DView::ResetMagnification() {
    if (graph_.ResetMagnification()) canvas_->update();
    SyncScrollBars();
}

void Graph2DView::SetMagnifications(const std::vector<double>& steps, int defaultIndex) {
    graph_.SetMagnifications(steps, defaultIndex);
}

}  // namespace kv
