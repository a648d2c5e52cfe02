#pragma once
// The collection's specimen list as a model: one row per specimen, in the collection's order, which is
// the order the user sees and the order the file writers follow. Each row knows its specimen's index in
// the document (IndexRole); sorting and reordering change the rows only, never the document's array.
//
// Column 0 is the colour swatch, column 1 the first identifier, then the value columns chosen on the
// list-columns page. Swatch colours are computed when a row is first painted and kept.
#include "model/CollectionDocument.h"
#include "model/ColourBox.h"

#include <QAbstractTableModel>
#include <QRgb>
#include <QStringList>

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

namespace kv {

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
    void sort(int column, Qt::SortOrder order) override;

    // Rebuilds the rows from the document, one per specimen in document order.
    void resetFromDocument(std::shared_ptr<CollectionDocument> document);
    const std::shared_ptr<CollectionDocument>& document() const { return document_; }

    // Appends a row for the document's last specimen (after the caller appended it).
    void appendLastSpecimen();

    // Row r's specimen index in the document.
    std::size_t specimenIndex(int row) const { return order_.at(static_cast<std::size_t>(row)); }
    // The row order as specimen indices: what the writers take as the file's record order.
    const std::vector<std::size_t>& rowOrder() const { return order_; }
    // Puts the rows back into document order.
    void unsort();

    // Headings of the value columns (between the identifier and the end).
    const QStringList& valueHeadings() const { return valueHeadings_; }
    void setValueHeadings(const QStringList& headings);

    void setMonitor(const MonitorModel& monitor);
    // Forget cached swatches (after the monitor or the colorimetry changed).
    void invalidateSwatches();

private:
    std::shared_ptr<CollectionDocument> document_;
    std::vector<std::size_t> order_;
    QStringList valueHeadings_;
    MonitorModel monitor_;
    mutable std::vector<std::optional<QRgb>> swatches_; // by specimen index
};

} // namespace kv
