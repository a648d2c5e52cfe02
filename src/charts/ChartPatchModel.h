#pragma once
// The patch list of a chart editor as a table model: the rows are the chart's patches, the columns those
// of its chart type. Edits through the view change the patches and report that the chart changed.
#include "files/ChartFile.h"

#include <QAbstractTableModel>

#include <vector>

namespace kv {

class ChartPatchModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit ChartPatchModel(ChartType type, QObject* parent = nullptr);

    ChartType type() const { return type_; }
    const std::vector<ChartFilePatch>& patches() const { return patches_; }
    void append(std::vector<ChartFilePatch> patches);
    void replace(std::vector<ChartFilePatch> patches);
    void clear() { replace({}); }
    // Removes the rows given (any order, repeats allowed), each run of neighbouring rows at once.
    void removeRowsAt(std::vector<int> rows);
    // Moves the rows given (any order, repeats allowed) to stand, in their order, before the row that was at
    // destination (rowCount(): at the end). True when the order changed.
    bool moveRowsTo(std::vector<int> rows, int destination);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Rows are dragged within the list only: the data names the dragged rows.
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }
    bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                         const QModelIndex& parent) const override;
    // Moves the dragged rows before row (or before parent's row, or to the end).
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;
    // A position, size or colour cell's column: it takes only numbers.
    bool isNumberColumn(int column) const;

signals:
    // The user changed a cell or the order of the rows.
    void edited();

private:
    std::string* textCell(ChartFilePatch& p, int column) const;

    ChartType type_;
    std::vector<ChartFilePatch> patches_;
};

} // namespace kv
