#pragma once
// The patch list's view: rows are dragged to a new place within the list, and a position, size or colour
// cell is edited in a field that takes only a number.
#include <QTableView>

namespace kv {

class ChartPatchModel;

// A regular-expression class of the decimal separators a number field takes: "." and the locale's.
QString DecimalPointClass();

class ChartPatchView : public QTableView {
    Q_OBJECT

public:
    ChartPatchView(ChartPatchModel* model, QWidget* parent = nullptr);

    // The row before which a drop at pos puts the dragged rows (rowCount() past the last row).
    int dropRowAt(QPoint pos) const;

protected:
    void dropEvent(QDropEvent* event) override;

private:
    ChartPatchModel* model_;
};

} // namespace kv
