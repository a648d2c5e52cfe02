#include "collection/SpecimenListModel.h"

#include "collection/PastedText.h"
#include "collection/SpecimenMime.h"
#include "collection/SpecimenTextBytes.h"
#include "files/SpecimenSwatch.h"
#include "model/ParallelMap.h"
#include "model/SpecimenClipboard.h"
#include "settings/AppSettings.h"

#include <QMimeData>

#include <algorithm>
#include <numeric>
#include <utility>

namespace kv {

namespace {

QString Str(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Whether a value column with this heading orders its cells by number.
bool HeadingSortsNumerically(const std::string& heading)
{
    const auto items = ColumnItems();
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i] == heading)
            return ColumnItemSortsNumerically(i);
    const QString folded = Str(heading).toCaseFolded();
    for (std::size_t i = 0; i < items.size(); ++i)
        if (QString::fromUtf8(items[i].data(), static_cast<qsizetype>(items[i].size())).toCaseFolded() == folded)
            return ColumnItemSortsNumerically(i);
    return false;
}

} // namespace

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
    indexRows();
    endResetModel();
}

void SpecimenListModel::indexRows()
{
    rowOf_.assign(document_ ? document_->count() : 0, -1);
    for (std::size_t r = 0; r < order_.size(); ++r)
        if (order_[r] < rowOf_.size())
            rowOf_[order_[r]] = static_cast<int>(r);
}

void SpecimenListModel::appendLastSpecimen()
{
    if (!document_ || document_->count() == 0)
        return;
    const int row = static_cast<int>(order_.size());
    beginInsertRows({}, row, row);
    order_.push_back(document_->count() - 1);
    swatches_.resize(document_->count());
    rowOf_.resize(document_->count(), -1);
    rowOf_[document_->count() - 1] = row;
    endInsertRows();
}

void SpecimenListModel::appendLastSpecimens(std::size_t n)
{
    if (!document_ || n == 0 || n > document_->count())
        return;
    const int first = static_cast<int>(order_.size());
    beginInsertRows({}, first, first + static_cast<int>(n) - 1);
    rowOf_.resize(document_->count(), -1);
    for (std::size_t index = document_->count() - n; index < document_->count(); ++index) {
        rowOf_[index] = static_cast<int>(order_.size());
        order_.push_back(index);
    }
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

int SpecimenListModel::rowOfSpecimen(std::size_t specimenIndex) const
{
    return specimenIndex < rowOf_.size() ? rowOf_[specimenIndex] : -1;
}

std::optional<std::vector<int>> SpecimenListModel::rowsOfSpecimens(const std::vector<std::size_t>& specimenIndices) const
{
    std::vector<int> rows;
    rows.reserve(specimenIndices.size());
    for (std::size_t index : specimenIndices) {
        const int row = rowOfSpecimen(index);
        if (row < 0)
            return std::nullopt;
        rows.push_back(row);
    }
    return rows;
}

QString SpecimenListModel::valueText(int valueColumn, const Specimen& specimen) const
{
    if (valueColumn < 0 || static_cast<std::size_t>(valueColumn) >= headingKeys_.size())
        return {};
    const auto text = ColumnCellText(headingKeys_[static_cast<std::size_t>(valueColumn)], specimen, context_);
    return text ? Str(*text) : QString();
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
            if (!cached)
                cached = SwatchRgb(*specimen, monitor_);
            return SwatchPicture(*cached);
        }
        return {};
    case 1:
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return Str(specimen->Id1);
        return {};
    default:
        if (role == Qt::DisplayRole)
            return valueText(index.column() - 2, *specimen);
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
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

Qt::ItemFlags SpecimenListModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
}

void SpecimenListModel::applyOrder(std::vector<std::size_t> order)
{
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    std::vector<std::size_t> specimensBefore;
    specimensBefore.reserve(static_cast<std::size_t>(before.size()));
    for (const QModelIndex& index : before)
        specimensBefore.push_back(order_[static_cast<std::size_t>(index.row())]);

    order_ = std::move(order);
    indexRows();

    QModelIndexList after;
    after.reserve(before.size());
    for (qsizetype i = 0; i < before.size(); ++i)
        after.push_back(index(rowOf_[specimensBefore[static_cast<std::size_t>(i)]], before[i].column()));
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void SpecimenListModel::sort(int column, Qt::SortOrder order)
{
    if (!document_ || column < 0 || column >= columnCount())
        return;
    std::vector<std::size_t> sorted = order_;
    if (column == 0) {
        std::sort(sorted.begin(), sorted.end());
    } else {
        // Each row's key is worked out from its specimen alone, over the cores for a long list; the workers
        // are handed the specimens in row order and the column's settings as plain values.
        std::vector<const Specimen*> rows;
        rows.reserve(order_.size());
        for (std::size_t index : order_)
            rows.push_back(document_->specimens()[index].get());
        const ColumnContext context = context_;
        ParallelControl control;
        control.threads = rows.size() < 5000 ? 1 : 0;
        std::vector<CellSortKey> keys;
        if (column == 1) {
            keys = *ParallelMap<CellSortKey>(
                rows.size(), [&](std::size_t r) { return MakeCellSortKey(rows[r]->Id1, false, context.decimalChar); },
                control);
        } else {
            const std::string heading = headingKeys_[static_cast<std::size_t>(column - 2)];
            const bool numeric = HeadingSortsNumerically(heading);
            keys = *ParallelMap<CellSortKey>(
                rows.size(),
                [&](std::size_t r) {
                    return MakeCellSortKey(ColumnCellText(heading, *rows[r], context).value_or(std::string()), numeric,
                                           context.decimalChar);
                },
                control);
        }
        const std::vector<std::size_t> positions = SortedKeyOrder(keys, order == Qt::DescendingOrder);
        for (std::size_t r = 0; r < positions.size(); ++r)
            sorted[r] = order_[positions[r]];
    }
    // Rows already in the asked order are left alone: the views and the selection have nothing to follow.
    if (sorted == order_)
        return;
    applyOrder(std::move(sorted));
}

void SpecimenListModel::unsort()
{
    sort(0, Qt::AscendingOrder);
}

bool SpecimenListModel::setRowOrder(const std::vector<std::size_t>& order)
{
    if (order.size() != order_.size())
        return false;
    std::vector<std::size_t> a = order;
    std::vector<std::size_t> b = order_;
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    if (a != b)
        return false;
    applyOrder(order);
    return true;
}

std::vector<int> SpecimenListModel::moveRowsTo(std::vector<int> rows, int destination)
{
    const int n = rowCount();
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    if (rows.empty() || rows.front() < 0 || rows.back() >= n)
        return {};
    destination = std::clamp(destination, 0, n);
    std::vector<bool> moving(static_cast<std::size_t>(n), false);
    for (int r : rows)
        moving[static_cast<std::size_t>(r)] = true;
    std::vector<std::size_t> kept;
    std::vector<std::size_t> moved;
    int insertAt = 0; // position among the kept rows
    for (int r = 0; r < n; ++r) {
        if (r == destination)
            insertAt = static_cast<int>(kept.size());
        (moving[static_cast<std::size_t>(r)] ? moved : kept).push_back(order_[static_cast<std::size_t>(r)]);
    }
    if (destination == n)
        insertAt = static_cast<int>(kept.size());
    std::vector<std::size_t> order(kept.begin(), kept.begin() + insertAt);
    order.insert(order.end(), moved.begin(), moved.end());
    order.insert(order.end(), kept.begin() + insertAt, kept.end());
    applyOrder(std::move(order));
    std::vector<int> now;
    for (std::size_t i = 0; i < moved.size(); ++i)
        now.push_back(insertAt + static_cast<int>(i));
    return now;
}

void SpecimenListModel::removeSpecimens(std::vector<std::size_t> specimenIndices)
{
    if (!document_)
        return;
    auto& specimens = document_->specimens();
    const std::size_t n = specimens.size();
    std::vector<bool> remove(n, false);
    for (std::size_t index : specimenIndices)
        if (index < n)
            remove[index] = true;
    // New index of every kept specimen.
    std::vector<std::size_t> newIndex(n, 0);
    std::size_t next = 0;
    for (std::size_t i = 0; i < n; ++i)
        if (!remove[i])
            newIndex[i] = next++;

    beginResetModel();
    std::vector<std::shared_ptr<Specimen>> kept;
    std::vector<std::optional<QRgb>> keptSwatches;
    kept.reserve(next);
    keptSwatches.reserve(next);
    for (std::size_t i = 0; i < n; ++i) {
        if (remove[i])
            continue;
        kept.push_back(std::move(specimens[i]));
        keptSwatches.push_back(i < swatches_.size() ? swatches_[i] : std::nullopt);
    }
    specimens = std::move(kept);
    swatches_ = std::move(keptSwatches);
    std::vector<std::size_t> order;
    order.reserve(next);
    for (std::size_t index : order_)
        if (index < n && !remove[index])
            order.push_back(newIndex[index]);
    order_ = std::move(order);
    indexRows();
    endResetModel();
}

void SpecimenListModel::setValueHeadings(const QStringList& headings)
{
    beginResetModel();
    valueHeadings_ = headings;
    headingKeys_.clear();
    for (const QString& heading : valueHeadings_)
        headingKeys_.push_back(heading.toStdString());
    endResetModel();
}

void SpecimenListModel::setColumnContext(const ColumnContext& context)
{
    context_ = context;
    refreshValues();
}

void SpecimenListModel::specimenChanged(std::size_t specimenIndex)
{
    const int row = rowOfSpecimen(specimenIndex);
    if (row >= 0)
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void SpecimenListModel::refreshValues()
{
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

MonitorModel MonitorFromAppSettings()
{
    const App& app = AppInstance();
    MonitorModel monitor;
    const bool haveMatrix = std::any_of(app.MonXYZtoRGB.begin(), app.MonXYZtoRGB.end(), [](const auto& row) {
        return std::any_of(row.begin(), row.end(), [](double v) { return v != 0.0; });
    });
    if (haveMatrix && app.MonInvGamma > 0.0) {
        monitor.xyzToRgb = app.MonXYZtoRGB;
        monitor.invGamma = app.MonInvGamma;
        if (app.MonWhite[1] > 0.0)
            monitor.white = app.MonWhite;
    } else {
        // No monitor model configured: the swatches follow sRGB.
        monitor.xyzToRgb = CollectionViewing::Defaults().xyzToRgb;
        monitor.invGamma = 1.0 / 2.2;
    }
    return monitor;
}

void SpecimenListModel::setMonitor(const MonitorModel& monitor)
{
    monitor_ = monitor;
    invalidateSwatches();
}

void SpecimenListModel::invalidateSwatches()
{
    std::fill(swatches_.begin(), swatches_.end(), std::nullopt);
    refreshValues();
}

// ---- Drag and drop ----

QStringList SpecimenListModel::mimeTypes() const
{
    return {QString::fromLatin1(kSpecimenMimeType), QStringLiteral("text/plain")};
}

QMimeData* SpecimenListModel::mimeData(const QModelIndexList& indexes) const
{
    // The dragged rows in list order, whatever order they were selected in.
    std::vector<int> rows;
    for (const QModelIndex& index : indexes)
        if (index.isValid())
            rows.push_back(index.row());
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    if (rows.empty() || !document_)
        return nullptr;
    std::vector<std::size_t> indices;
    std::vector<std::shared_ptr<Specimen>> specimens;
    for (int row : rows) {
        indices.push_back(order_[static_cast<std::size_t>(row)]);
        specimens.push_back(document_->specimen(indices.back()));
    }
    // The text form for other programs, written when one of them asks for it; the specimens it is
    // written from are held until then.
    return MakeSpecimenMimeDataWritingText(dragSourceId_, indices,
                                           [specimens = std::move(specimens), decimalChar = context_.decimalChar] {
                                               return SpecimenTextBytes(specimens, decimalChar,
                                                                        QStringLiteral("Copying %1 specimens as text"));
                                           });
}

Qt::DropActions SpecimenListModel::supportedDragActions() const
{
    // Never a move: the view would then take the rows out of the source list itself.
    return Qt::CopyAction;
}

Qt::DropActions SpecimenListModel::supportedDropActions() const
{
    return Qt::CopyAction;
}

bool SpecimenListModel::canDropMimeData(const QMimeData* data, Qt::DropAction, int, int, const QModelIndex&) const
{
    return static_cast<bool>(dropHandler_) && OffersSpecimensOrText(data);
}

bool SpecimenListModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int,
                                     const QModelIndex& parent)
{
    if (action == Qt::IgnoreAction)
        return true;
    if (!dropHandler_ || data == nullptr)
        return false;
    if (row < 0)
        row = parent.isValid() ? parent.row() : rowCount();
    return dropHandler_(data, std::clamp(row, 0, rowCount()));
}

std::vector<int> SelectedRowsOf(const QItemSelectionModel& selection)
{
    const QAbstractItemModel* model = selection.model();
    if (model == nullptr)
        return {};
    const int lastColumn = model->columnCount() - 1;
    std::vector<int> rows;
    std::vector<int> partly; // rows of ranges that cover only some columns: selected only if others cover the rest
    for (const QItemSelectionRange& range : selection.selection()) {
        if (range.parent().isValid())
            continue;
        auto& into = range.left() <= 0 && range.right() >= lastColumn ? rows : partly;
        for (int row = range.top(); row <= range.bottom(); ++row)
            into.push_back(row);
    }
    // Rows of one range, the usual selection (Select All among them), come in order already.
    if (!std::is_sorted(rows.begin(), rows.end()))
        std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    if (!partly.empty()) {
        std::sort(partly.begin(), partly.end());
        partly.erase(std::unique(partly.begin(), partly.end()), partly.end());
        std::vector<int> whole;
        for (int row : partly)
            if (!std::binary_search(rows.begin(), rows.end(), row) && selection.isRowSelected(row, {}))
                whole.push_back(row);
        const auto middle = static_cast<std::ptrdiff_t>(rows.size());
        rows.insert(rows.end(), whole.begin(), whole.end());
        std::inplace_merge(rows.begin(), rows.begin() + middle, rows.end());
    }
    return rows;
}

QItemSelection RowRanges(const QAbstractItemModel& model, std::vector<int> rows, int lastColumn)
{
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    QItemSelection selection;
    const int count = model.rowCount();
    for (std::size_t i = 0; i < rows.size();) {
        if (rows[i] < 0 || rows[i] >= count) {
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j + 1 < rows.size() && rows[j + 1] == rows[j] + 1 && rows[j + 1] < count)
            ++j;
        selection.append(QItemSelectionRange(model.index(rows[i], 0), model.index(rows[j], lastColumn)));
        i = j + 1;
    }
    return selection;
}

} // namespace kv
