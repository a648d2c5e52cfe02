#include "collection/SpecimenListModel.h"

#include <QColor>
#include <QCollator>

#include <algorithm>
#include <numeric>
#include <utility>

namespace kv {

SpecimenListModel::SpecimenListModel(std::shared_ptr<CollectionDocument> document, QObject* parent)
    : QAbstractTableModel(parent)
{
    resetFromDocument(std::move(document));
}

void SpecimenListModel::resetFromDocument(std::shared_ptr<CollectionDocument> document)
{
    beginResetModel();
    document_ = std::move(document);
    const std::size_t n = document_ ? document_->count() : 0;
    order_.resize(n);
    std::iota(order_.begin(), order_.end(), std::size_t{0});
    swatches_.assign(n, std::nullopt);
    endResetModel();
}

void SpecimenListModel::appendLastSpecimen()
{
    if (!document_ || document_->count() == 0)
        return;
    const int row = static_cast<int>(order_.size());
    beginInsertRows({}, row, row);
    order_.push_back(document_->count() - 1);
    swatches_.resize(document_->count());
    endInsertRows();
}

int SpecimenListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(order_.size());
}

int SpecimenListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 2 + static_cast<int>(valueHeadings_.size());
}

QVariant SpecimenListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !document_ || index.row() < 0 || index.row() >= rowCount())
        return {};
    const std::size_t specimenIndex = order_[static_cast<std::size_t>(index.row())];
    const std::shared_ptr<Specimen> specimen = document_->specimen(specimenIndex);
    if (!specimen)
        return {};
    if (role == IndexRole)
        return QVariant::fromValue<qulonglong>(specimenIndex);
    switch (index.column()) {
    case 0:
        if (role == Qt::DecorationRole) {
            // A swatch is worked out when its row is first shown, so a large collection opens at once.
            if (specimenIndex >= swatches_.size())
                swatches_.resize(document_->count());
            auto& cached = swatches_[specimenIndex];
            if (!cached) {
                const RGB8 rgb = ColorBoxRGB(*specimen, monitor_);
                cached = qRgb(rgb.red, rgb.green, rgb.blue);
            }
            return QColor::fromRgb(*cached);
        }
        return {};
    case 1:
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return QString::fromStdString(specimen->Id1);
        return {};
    default:
        // The value columns are filled by the list-columns code.
        return {};
    }
}

QVariant SpecimenListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    if (section == 0)
        return QStringLiteral(" ");
    if (section == 1)
        return QStringLiteral("ID1");
    const int value = section - 2;
    if (value >= 0 && value < valueHeadings_.size())
        return valueHeadings_[value];
    return {};
}

void SpecimenListModel::sort(int column, Qt::SortOrder order)
{
    if (!document_ || column < 0)
        return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    std::vector<std::size_t> specimensBefore;
    specimensBefore.reserve(static_cast<std::size_t>(before.size()));
    for (const QModelIndex& index : before)
        specimensBefore.push_back(order_[static_cast<std::size_t>(index.row())]);

    if (column == 1) {
        QCollator collator;
        collator.setNumericMode(true);
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        std::vector<QString> keys(document_->count());
        for (std::size_t i = 0; i < keys.size(); ++i)
            keys[i] = QString::fromStdString(document_->specimen(i)->Id1);
        std::stable_sort(order_.begin(), order_.end(), [&](std::size_t a, std::size_t b) {
            const int c = collator.compare(keys[a], keys[b]);
            return order == Qt::AscendingOrder ? c < 0 : c > 0;
        });
    } else if (column == 0) {
        std::sort(order_.begin(), order_.end());
    }

    std::vector<std::size_t> rowOf(order_.size());
    for (std::size_t r = 0; r < order_.size(); ++r)
        rowOf[order_[r]] = r;
    QModelIndexList after;
    after.reserve(before.size());
    for (qsizetype i = 0; i < before.size(); ++i)
        after.push_back(index(static_cast<int>(rowOf[specimensBefore[static_cast<std::size_t>(i)]]),
                              before[i].column()));
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void SpecimenListModel::unsort()
{
    sort(0, Qt::AscendingOrder);
}

void SpecimenListModel::setValueHeadings(const QStringList& headings)
{
    beginResetModel();
    valueHeadings_ = headings;
    endResetModel();
}

void SpecimenListModel::setMonitor(const MonitorModel& monitor)
{
    monitor_ = monitor;
    invalidateSwatches();
}

void SpecimenListModel::invalidateSwatches()
{
    std::fill(swatches_.begin(), swatches_.end(), std::nullopt);
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, 0), {Qt::DecorationRole});
}

} // namespace kv
