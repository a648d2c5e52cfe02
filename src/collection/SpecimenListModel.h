#pragma once
// The collection's specimen list as a model: one row per specimen, in the collection's order, which is
// the order the user sees and the order the file writers follow. Each row knows its specimen's index in
// the document (IndexRole); sorting, transposing and reordering change the rows only, never the
// document's array. Deleting takes the specimens out of the document and renumbers the rows that remain.
//
// Column 0 is the colour swatch, column 1 the first identifier, then the value columns chosen on the
// list-columns page, whose cells are worked out from the specimen when a row is painted, so that a list of
// any length costs one index per row. Swatch colours are computed when a row is first painted and kept.
//
// Drag and drop: rows are dragged as the private specimen drag form (source number and specimen indices)
// beside the clipboard text of the specimens; what a drop does is the window's business (setDropHandler).
#include "model/CollectionDocument.h"
#include "model/ColourBox.h"
#include "model/SpecimenColumns.h"

#include <QAbstractTableModel>
#include <QItemSelectionModel>
#include <QRgb>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kv {

// The monitor model of the preferences, by which the lists colour their swatches; sRGB when none is set.
MonitorModel MonitorFromAppSettings();

class SpecimenListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // The specimen's index in the document's array, as an unsigned long long.
    static constexpr int IndexRole = Qt::UserRole + 1;

    explicit SpecimenListModel(std::shared_ptr<CollectionDocument> document, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Sorts the rows by a column: column 1 and the text items by text without regard to letter case, the
    // computed quantities by number; column 0 puts the rows back into document order. Rows with equal
    // keys keep their order.
    void sort(int column, Qt::SortOrder order) override;

    // Rebuilds the rows from the document, one per specimen in document order.
    void resetFromDocument(std::shared_ptr<CollectionDocument> document);
    const std::shared_ptr<CollectionDocument>& document() const { return document_; }

    // Appends a row for the document's last specimen (after the caller appended it).
    void appendLastSpecimen();
    // Appends rows for the document's last n specimens, in document order, as one insertion.
    void appendLastSpecimens(std::size_t n);

    // Row r's specimen index in the document.
    std::size_t specimenIndex(int row) const { return order_.at(static_cast<std::size_t>(row)); }
    // The row showing a specimen, or -1.
    int rowOfSpecimen(std::size_t specimenIndex) const;
    // The rows showing the specimens, in the order given; nothing when one of them has no row.
    std::optional<std::vector<int>> rowsOfSpecimens(const std::vector<std::size_t>& specimenIndices) const;
    // The row order as specimen indices: what the writers take as the file's record order.
    const std::vector<std::size_t>& rowOrder() const { return order_; }
    // Replaces the row order by a permutation of the same specimen indices (transposition); false and
    // nothing changed for anything else.
    bool setRowOrder(const std::vector<std::size_t>& order);
    // Puts the rows back into document order.
    void unsort();
    // Moves the given rows, keeping their order, to stand before row `destination` (rowCount(): to the
    // end). Returns the rows they occupy afterwards; nothing moves for rows out of range.
    std::vector<int> moveRowsTo(std::vector<int> rows, int destination);
    // Takes specimens out of the document and their rows out of the list; the specimens behind them
    // move up in the document and every remaining row follows its own specimen.
    void removeSpecimens(std::vector<std::size_t> specimenIndices);

    // Headings of the value columns (between the identifier and the end).
    const QStringList& valueHeadings() const { return valueHeadings_; }
    void setValueHeadings(const QStringList& headings);
    void setColumnContext(const ColumnContext& context);
    const ColumnContext& columnContext() const { return context_; }
    // The text of a value column (0 the first) for a specimen, as the list shows it.
    QString valueText(int valueColumn, const Specimen& specimen) const;

    // A specimen's texts changed: its row is shown anew.
    void specimenChanged(std::size_t specimenIndex);
    // Every specimen's values changed (recalculation): every row is shown anew.
    void refreshValues();

    void setMonitor(const MonitorModel& monitor);
    // Forget cached swatches (after the monitor or the colorimetry changed) and show every row anew.
    void invalidateSwatches();

    // ---- Drag and drop ----
    // The number under which the window is registered as a specimen source.
    void setDragSourceId(std::uint64_t id) { dragSourceId_ = id; }
    // Called for a drop on the list with the row the drop landed before (rowCount() for the end).
    void setDropHandler(std::function<bool(const QMimeData*, int row)> handler) { dropHandler_ = std::move(handler); }
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDragActions() const override;
    Qt::DropActions supportedDropActions() const override;
    bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                         const QModelIndex& parent) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;

private:
    void applyOrder(std::vector<std::size_t> order);
    void indexRows();

    std::shared_ptr<CollectionDocument> document_;
    std::vector<std::size_t> order_;
    std::vector<int> rowOf_; // by specimen index: the row showing it, or -1
    QStringList valueHeadings_;
    std::vector<std::string> headingKeys_; // UTF-8 headings for the cell engine
    ColumnContext context_;
    MonitorModel monitor_;
    mutable std::vector<std::optional<QRgb>> swatches_; // by specimen index; nothing until first shown
    std::uint64_t dragSourceId_ = 0;
    std::function<bool(const QMimeData*, int)> dropHandler_;
};

// The rows a selection holds whole, in ascending order, worked out from its ranges: a selection of whole
// rows costs its ranges and rows, never rows times ranges (QItemSelectionModel::selectedRows asks every
// range about every row).
std::vector<int> SelectedRowsOf(const QItemSelectionModel& selection);

// A selection of the rows, with each run of consecutive rows one range (from column 0 to lastColumn).
QItemSelection RowRanges(const QAbstractItemModel& model, std::vector<int> rows, int lastColumn);

} // namespace kv
