#pragma once
// The patch list's view: rows are dragged to a new place within the list, and a position, size or colour
// cell is edited in a field that takes only a number. While a cell is being edited, Tab, Shift+Tab, Return
// and the up and down arrows end its edit, keeping what was typed, and open the editor on another cell.
// A name cell can be opened by a single click: the editor opens when the click is complete (the button
// released on the cell it was pressed on), so a press that becomes a drag of rows opens nothing.
#include <QPersistentModelIndex>
#include <QPointer>
#include <QTableView>

#include <vector>

namespace kv {

class ChartPatchModel;

// The keys that move an open cell editor.
enum class CellEditorKey { Tab, Backtab, Return, Up, Down };

struct PatchCell {
    int row = 0;
    int column = 0;
    friend bool operator==(const PatchCell&, const PatchCell&) = default;
};

// Where the cell editor goes from a cell of a list of rows rows whose keyed columns (ascending, at least
// one) are given. Tab: the next keyed column of the row, else the first keyed column of the next row, and
// after the last row row 0. Backtab: the same walk backwards. Return: the same column of the next row; from
// the last row, row 0 of the next keyed column, and after the last keyed column row 0 of the first. Up and
// Down: the same column of the row above or below, staying put at either end.
PatchCell CellEditorTarget(CellEditorKey key, PatchCell from, int rows, const std::vector<int>& columns);

// A regular-expression class of the decimal separators a number field takes: "." and the locale's.
QString DecimalPointClass();

class ChartPatchView : public QTableView {
    Q_OBJECT

public:
    ChartPatchView(ChartPatchModel* model, QWidget* parent = nullptr);

    // The row before which a drop at pos puts the dragged rows (rowCount() past the last row).
    int dropRowAt(QPoint pos) const;

    // The cell whose editor is open; invalid when none is.
    QModelIndex editedCell() const;
    // Ends the edit of the open cell (keeping its text) and opens the cell the key leads to. False, with
    // nothing done, when no cell is being edited or the key moves nothing.
    bool moveEditor(CellEditorKey key);

    // The columns whose cells one click opens for editing (none by default: a double click opens a cell).
    // A click with Shift or Ctrl only extends or changes the selection, as in any list.
    void setClickEditableColumns(std::vector<int> columns) { clickColumns_ = std::move(columns); }

signals:
    // A click opened the editor on the cell.
    void cellOpenedByClick(const QModelIndex& index);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    friend class PatchCellDelegate;
    void openClickedCell(const QModelIndex& index);

    ChartPatchModel* model_;
    std::vector<int> clickColumns_;
    Qt::KeyboardModifiers pressModifiers_;
    QPointer<QWidget> editor_;      // the open cell editor, if any
    QPersistentModelIndex edited_;  // and its cell
};

} // namespace kv
