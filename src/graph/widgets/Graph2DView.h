#pragma once

// The on-screen graph control: a canvas that shows a Graph2D's picture and two scroll bars for a
// magnified view. The canvas takes the keyboard focus; Control with "+" or "=", "-" and "0" zoom when
// the owner has installed magnification steps, and pressing on a plotted point shows its name and
// coordinates while the button is held.

#include <QPageLayout>
#include <QWidget>

#include <optional>

#include "graph/Graph2D.h"

class QAction;
class QScrollBar;

namespace kv {

// Where page set-up is kept between prints. A collection window keeps its own; a window without one
// (the 2-D graph window, or any graph printed while no collection is open) uses the application's.
class G2DPrintSetup {
public:
    virtual ~G2DPrintSetup() = default;
    virtual std::optional<QPageLayout> PageLayout() const = 0;
    virtual void StorePageLayout(const QPageLayout& layout) = 0;
};

// Page set-up held in memory for the life of its owner.
class G2DStoredPrintSetup : public G2DPrintSetup {
public:
    std::optional<QPageLayout> PageLayout() const override { return layout_; }
    void StorePageLayout(const QPageLayout& layout) override { layout_ = layout; }

private:
    std::optional<QPageLayout> layout_;
};

// The application's default page set-up.
G2DPrintSetup& ApplicationPrintSetup();

class Graph2DView : public QWidget {
    Q_OBJECT

public:
    explicit Graph2DView(QWidget* parent = nullptr);
    ~Graph2DView() override;

    Graph2D& graph() { return graph_; }
    const Graph2D& graph() const { return graph_; }
    QWidget* CanGraph() const { return canvas_; }
    QScrollBar* ScrH() const { return scrH_; }
    QScrollBar* ScrV() const { return scrV_; }

    // Binds the page to the canvas's present shape and makes the offscreen picture; call after the
    // graph's settings and before adding data.
    void Initialize();
    // Marks the graph for redrawing and repaints it.
    void Redraw();

    // While the graph has the focus, the File menu's save and print items address it.
    void EnableMenuItems(QAction* saveGraph, QAction* print, QAction* pageSetup) const;

    // Page set-up used by PrintGraph; nullptr returns to the application's default.
    void SetPrintSetup(G2DPrintSetup* setup) { printSetup_ = setup; }
    // The page set-up PrintGraph uses: the one handed over, else the application's.
    G2DPrintSetup& printSetup() const { return printSetup_ ? *printSetup_ : ApplicationPrintSetup(); }
    // Prints the graph on one page: the page set-up dialog first when none is kept yet, then the
    // printer dialog.
    void PrintGraph();
    // Returns to the default magnification (only while the graph has the focus).
    void ResetMagnification();
    void SetMagnifications(const std::vector<double>& steps, int defaultIndex);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void PaintCanvas();
    void SyncScrollBars();
    void LayoutChildren();

    Graph2D graph_;
    QWidget* canvas_ = nullptr;
    QScrollBar* scrH_ = nullptr;
    QScrollBar* scrV_ = nullptr;
    G2DPrintSetup* printSetup_ = nullptr;
};

}  // namespace kv
