#include "graph2d/DataGroups.h"

#include "graph/Graph2D.h"
#include "model/AxisQuantities.h"

#include <QColor>

#include <algorithm>
#include <new>

namespace kv {

namespace {

QString Str(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

} // namespace

double AxisCoordinate(const Specimen& specimen, std::size_t position, int quantity)
{
    if (quantity == kAxisSpecimenPosition) return static_cast<double>(position);
    double value = 0.0;
    SelectColorValues(specimen, quantity, value);
    return value;
}

std::unique_ptr<DataGroup> MakeDataGroup(const std::string& name, std::span<const std::shared_ptr<Specimen>> specimens,
                                         const NewGroupLook& look, int horizontalQuantity, int verticalQuantity,
                                         const std::function<void(std::size_t copied)>& progress)
{
    auto group = std::make_unique<DataGroup>();
    group->set.Name = name;
    G2DGroup& plot = group->plot;
    plot.Name = name;
    plot.Visible = true;
    plot.Size = look.markerSize;
    plot.FillColor = look.markerColour;
    plot.OutlineColor = Colour32::fromRgb(0, 0, 0);
    plot.DrawWithGroupAttributes = look.drawWithGroupAttributes;
    plot.LineWidth = look.lineWidth;
    plot.LineColor = look.lineColour;
    plot.Connect = look.connect;
    plot.JoinEnds = look.joinEnds;
    plot.Pair = look.pair;
    plot.PairGroup = -1;
    plot.PairLineWidth = look.pairLineWidth;
    plot.PairLineColor = look.pairLineColour;
    plot.Arrows = look.arrows;
    plot.ArrowLength = look.arrowLength;
    plot.ArrowWidth = look.arrowWidth;
    try {
        group->set.Specimens.reserve(specimens.size());
        plot.Group.reserve(specimens.size());
        G2DPoint point;
        point.Size = look.markerSize;
        point.OutlineColor = look.outlineColour;
        point.ShowName = true;
        point.Visible = true;
        for (const std::shared_ptr<Specimen>& source : specimens) {
            if (!source) continue;
            if (!group->set.SpecimenAdd(source.get())) return nullptr;
            const Specimen& copy = *group->set.Specimens.back();
            const std::size_t j = plot.Group.size();
            point.X = AxisCoordinate(copy, j, horizontalQuantity);
            point.Y = AxisCoordinate(copy, j, verticalQuantity);
            point.FillColor = copy.SpecColor;
            point.Name = copy.Id1;
            plot.Group.push_back(point);
            if (progress)
                progress(plot.Group.size());
        }
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    return group;
}

// ---- DataGroupList -------------------------------------------------------------------------------------

DataGroupList::DataGroupList(QObject* parent) : QAbstractTableModel(parent) {}

bool DataGroupList::Append(DataGroup group)
{
    if (group.set.Specimens.size() != group.plot.Group.size() || group.plot.IsCompact()) return false;
    const int row = static_cast<int>(groups_.size());
    beginInsertRows({}, row, row);
    groups_.push_back(std::move(group));
    endInsertRows();
    emit namesChanged();
    emit plotChanged();
    return true;
}

void DataGroupList::Remove(std::vector<int> rows)
{
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    rows.erase(std::remove_if(rows.begin(), rows.end(),
                              [this](int r) { return r < 0 || r >= static_cast<int>(groups_.size()); }),
               rows.end());
    if (rows.empty()) return;
    // New row of every old row, -1 for a removed one.
    std::vector<std::int64_t> moved(groups_.size());
    std::int64_t next = 0;
    for (std::size_t r = 0, k = 0; r < groups_.size(); ++r) {
        const bool removed = k < rows.size() && rows[k] == static_cast<int>(r);
        if (removed) ++k;
        moved[r] = removed ? -1 : next++;
    }
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        beginRemoveRows({}, *it, *it);
        groups_.erase(groups_.begin() + *it);
        endRemoveRows();
    }
    for (DataGroup& g : groups_) {
        std::int64_t& pair = g.plot.PairGroup;
        pair = pair >= 0 && pair < static_cast<std::int64_t>(moved.size()) ? moved[static_cast<std::size_t>(pair)] : -1;
    }
    emit namesChanged();
    emit plotChanged();
}

void DataGroupList::Clear()
{
    if (groups_.empty()) return;
    beginResetModel();
    groups_.clear();
    endResetModel();
    emit namesChanged();
    emit plotChanged();
}

void DataGroupList::SetShown(std::size_t i, bool shown)
{
    if (i >= groups_.size() || groups_[i].plot.Visible == shown) return;
    groups_[i].plot.Visible = shown;
    const QModelIndex cell = index(static_cast<int>(i), 0);
    emit dataChanged(cell, cell, {Qt::CheckStateRole});
    emit plotChanged();
}

void DataGroupList::SetPointShown(std::size_t group, std::size_t point, bool shown)
{
    if (group >= groups_.size() || point >= groups_[group].plot.Group.size()) return;
    groups_[group].plot.Group[point].Visible = shown;
    emit plotChanged();
}

void DataGroupList::Rename(std::size_t i, const std::string& name)
{
    if (i >= groups_.size()) return;
    groups_[i].set.Name = name;
    groups_[i].plot.Name = name;
    const QModelIndex cell = index(static_cast<int>(i), 1);
    emit dataChanged(cell, cell);
    emit namesChanged();
}

void DataGroupList::PlaceOnAxis(bool horizontal, int quantity)
{
    for (DataGroup& g : groups_) {
        for (std::size_t j = 0; j < g.plot.Group.size(); ++j) {
            const double v = AxisCoordinate(*g.set.Specimens[j], j, quantity);
            (horizontal ? g.plot.Group[j].X : g.plot.Group[j].Y) = v;
        }
    }
    emit plotChanged();
}

std::size_t DataGroupList::LongestGroup() const
{
    std::size_t n = 0;
    for (const DataGroup& g : groups_) n = std::max(n, g.plot.Group.size());
    return n;
}

QStringList DataGroupList::Names() const
{
    QStringList names;
    for (const DataGroup& g : groups_) names << Str(g.set.Name);
    return names;
}

void DataGroupList::Publish(Graph2D& graph) const
{
    graph.DataGroups.clear();
    graph.DataGroups.reserve(groups_.size());
    for (const DataGroup& g : groups_) graph.DataGroups.push_back(g.plot);
}

int DataGroupList::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(groups_.size());
}

int DataGroupList::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 2; }

QVariant DataGroupList::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const DataGroup& g = groups_[static_cast<std::size_t>(index.row())];
    if (index.column() == 0 && role == Qt::CheckStateRole) return g.plot.Visible ? Qt::Checked : Qt::Unchecked;
    if (index.column() == 1 && (role == Qt::DisplayRole || role == Qt::EditRole)) return Str(g.set.Name);
    return {};
}

bool DataGroupList::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.row() >= rowCount()) return false;
    const auto row = static_cast<std::size_t>(index.row());
    if (index.column() == 0 && role == Qt::CheckStateRole) {
        SetShown(row, value.toInt() != Qt::Unchecked);
        return true;
    }
    if (index.column() == 1 && role == Qt::EditRole) {
        Rename(row, value.toString().toStdString());
        return true;
    }
    return false;
}

Qt::ItemFlags DataGroupList::flags(const QModelIndex& index) const
{
    if (!index.isValid()) return Qt::ItemIsDropEnabled;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == 0) f |= Qt::ItemIsUserCheckable;
    if (index.column() == 1) f |= Qt::ItemIsEditable;
    return f;
}

QVariant DataGroupList::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    return section == 0 ? QStringLiteral("Show") : QStringLiteral("Name");
}

// ---- PointListModel ------------------------------------------------------------------------------------

PointListModel::PointListModel(DataGroupList* groups, SwatchOf swatch, QObject* parent)
    : QAbstractTableModel(parent), groups_(groups), swatch_(swatch)
{
    connect(groups_, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex&, int first, int last) { GroupsRemoved(first, last); });
    connect(groups_, &QAbstractItemModel::modelAboutToBeReset, this, [this] { SetGroup(-1); });
}

void PointListModel::SetGroup(int group)
{
    if (group < 0 || group >= static_cast<int>(groups_->count())) group = -1;
    beginResetModel();
    group_ = group;
    endResetModel();
}

void PointListModel::GroupsRemoved(int first, int last)
{
    if (group_ < first) return;
    if (group_ <= last) {
        SetGroup(-1);
        return;
    }
    // The rows above went: the same group now sits higher up. Its points did not change.
    group_ -= last - first + 1;
}

int PointListModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() || group_ < 0) return 0;
    return static_cast<int>(groups_->at(static_cast<std::size_t>(group_)).plot.Group.size());
}

int PointListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 3; }

QVariant PointListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const DataGroup& g = groups_->at(static_cast<std::size_t>(group_));
    const auto j = static_cast<std::size_t>(index.row());
    switch (index.column()) {
    case 0:
        if (role == Qt::DecorationRole && swatch_) return swatch_(*g.set.Specimens[j]);
        return {};
    case 1:
        if (role == Qt::CheckStateRole) return g.plot.Group[j].Visible ? Qt::Checked : Qt::Unchecked;
        return {};
    default:
        if (role == Qt::DisplayRole) return Str(g.set.Specimens[j]->Id1);
        return {};
    }
}

bool PointListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() != 1 || role != Qt::CheckStateRole)
        return false;
    groups_->SetPointShown(static_cast<std::size_t>(group_), static_cast<std::size_t>(index.row()),
                           value.toInt() != Qt::Unchecked);
    emit dataChanged(index, index, {Qt::CheckStateRole});
    return true;
}

Qt::ItemFlags PointListModel::flags(const QModelIndex& index) const
{
    if (!index.isValid()) return Qt::ItemIsDropEnabled;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == 1) f |= Qt::ItemIsUserCheckable;
    return f;
}

QVariant PointListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    switch (section) {
    case 0: return QStringLiteral(" ");
    case 1: return QStringLiteral("Show");
    default: return QStringLiteral("Id1");
    }
}

} // namespace kv
