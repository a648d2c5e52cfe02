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
    // Removes the rows given (any order, repeats allowed).
    void removeRowsAt(std::vector<int> rows);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
    // The user changed a cell.
    void edited();

private:
    std::string* textCell(ChartFilePatch& p, int column) const;

    ChartType type_;
    std::vector<ChartFilePatch> patches_;
};

} // namespace kv
