#include "charts/ChartPatchModel.h"

#include "base/NumberParse.h"

#include <QColor>

#include <algorithm>

namespace kv {

namespace {
// Monitor columns: the swatch, red, green, blue, the identifier.
constexpr int kSwatch = 0, kRed = 1, kGreen = 2, kBlue = 3, kMonitorId = 4;

QString Str(const std::string& s) { return QString::fromStdString(s); }
} // namespace

ChartPatchModel::ChartPatchModel(ChartType type, QObject* parent) : QAbstractTableModel(parent), type_(type) {}

void ChartPatchModel::append(std::vector<ChartFilePatch> patches)
{
    if (patches.empty())
        return;
    const int first = static_cast<int>(patches_.size());
    beginInsertRows({}, first, first + static_cast<int>(patches.size()) - 1);
    patches_.insert(patches_.end(), std::make_move_iterator(patches.begin()), std::make_move_iterator(patches.end()));
    endInsertRows();
}

void ChartPatchModel::replace(std::vector<ChartFilePatch> patches)
{
    beginResetModel();
    patches_ = std::move(patches);
    endResetModel();
}

void ChartPatchModel::removeRowsAt(std::vector<int> rows)
{
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        if (*it < 0 || *it >= rowCount())
            continue;
        beginRemoveRows({}, *it, *it);
        patches_.erase(patches_.begin() + *it);
        endRemoveRows();
    }
}

int ChartPatchModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(patches_.size());
}

int ChartPatchModel::columnCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    return type_ == ChartType::Reflective ? 6 : 5;
}

std::string* ChartPatchModel::textCell(ChartFilePatch& p, int column) const
{
    if (type_ == ChartType::EmissiveMonitor)
        return column == kMonitorId ? &p.id : nullptr;
    if (type_ == ChartType::Transmissive && column > 0)
        ++column; // no surface column
    switch (column) {
    case 0: return &p.id;
    case 1: return &p.surface;
    case 2: return &p.left;
    case 3: return &p.top;
    case 4: return &p.width;
    case 5: return &p.height;
    }
    return nullptr;
}

QVariant ChartPatchModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    auto& p = const_cast<ChartFilePatch&>(patches_[static_cast<std::size_t>(index.row())]);
    if (type_ == ChartType::EmissiveMonitor) {
        if (index.column() == kSwatch && role == Qt::BackgroundRole)
            return QColor(static_cast<int>(std::clamp<std::int64_t>(p.red, 0, 255)),
                          static_cast<int>(std::clamp<std::int64_t>(p.green, 0, 255)),
                          static_cast<int>(std::clamp<std::int64_t>(p.blue, 0, 255)));
        if (role != Qt::DisplayRole && role != Qt::EditRole)
            return {};
        switch (index.column()) {
        case kRed: return QString::number(p.red);
        case kGreen: return QString::number(p.green);
        case kBlue: return QString::number(p.blue);
        case kMonitorId: return Str(p.id);
        }
        return {};
    }
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    const std::string* cell = textCell(p, index.column());
    return cell != nullptr ? Str(*cell) : QVariant();
}

bool ChartPatchModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || index.row() >= rowCount())
        return false;
    ChartFilePatch& p = patches_[static_cast<std::size_t>(index.row())];
    const std::string text = value.toString().toStdString();
    if (type_ == ChartType::EmissiveMonitor && index.column() >= kRed && index.column() <= kBlue) {
        const std::int64_t v = std::clamp<std::int64_t>(ParseInteger(text), 0, 255);
        (index.column() == kRed ? p.red : index.column() == kGreen ? p.green : p.blue) = v;
        emit dataChanged(this->index(index.row(), 0), this->index(index.row(), kBlue));
        emit edited();
        return true;
    }
    std::string* cell = textCell(p, index.column());
    if (cell == nullptr)
        return false;
    if (*cell == text)
        return true;
    *cell = text;
    emit dataChanged(index, index);
    emit edited();
    return true;
}

QVariant ChartPatchModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    static const char* const reflective[] = {"Id", "Surface", "Left", "Top", "Width", "Height"};
    static const char* const transmissive[] = {"Id", "Left", "Top", "Width", "Height"};
    static const char* const monitor[] = {"", "Red", "Green", "Blue", "Id"};
    if (section < 0 || section >= columnCount())
        return {};
    const char* const* names = type_ == ChartType::Reflective     ? reflective
                               : type_ == ChartType::Transmissive ? transmissive
                                                                   : monitor;
    return QString::fromLatin1(names[section]);
}

Qt::ItemFlags ChartPatchModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.isValid() && !(type_ == ChartType::EmissiveMonitor && index.column() == kSwatch))
        f |= Qt::ItemIsEditable;
    return f;
}

} // namespace kv
