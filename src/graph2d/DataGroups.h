#pragma once
// The data groups of the 2-D graph window. A group is one entry: its name, its own copies of its
// specimens, the plotted set (points and drawing attributes, whose Visible is the group's Show flag) and
// so its row of the group list. Point j of a group always stands for its specimen copy j. Adding,
// showing, renaming and deleting act on the entry as a whole, so the list, the specimens and the graph can
// never disagree about which group sits at an index; the graph is handed a copy of the plotted sets
// (Publish) whenever it is to be drawn.
//
// The list is also the model of the window's group list: column 0 "Show" (a check box), column 1 "Name"
// (edited in place).
#include "graph/G2DGroup.h"
#include "model/SpecimenGroup.h"

#include <QAbstractTableModel>
#include <QImage>
#include <QStringList>

#include <cstddef>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace kv {

class Graph2D;

struct DataGroup {
    SpecimenGroup set; // Name and the specimen copies
    G2DGroup plot;     // one point per specimen copy, in the same order
};

// The look a new group starts with: the group page's controls as they stand when the group is made.
struct NewGroupLook {
    double markerSize = 7.0;
    Colour32 markerColour = Colour32::fromRgb(255, 255, 255);
    Colour32 outlineColour = Colour32::fromRgb(0, 0, 0); // given to every point
    bool drawWithGroupAttributes = false;
    bool connect = false;
    bool joinEnds = false;
    double lineWidth = 1.0;
    Colour32 lineColour = Colour32::fromRgb(0, 0, 0);
    bool pair = false;
    double pairLineWidth = 1.0;
    Colour32 pairLineColour = Colour32::fromRgb(0, 0, 0);
    bool arrows = false;
    double arrowLength = 6.0;
    double arrowWidth = 6.0;
};

// A point's coordinate on an axis of quantity index q: the specimen's value, or its position j in its
// group on the "Specimen" axis.
double AxisCoordinate(const Specimen& specimen, std::size_t position, int quantity);

// Builds a group of copies of the given specimens (null entries are skipped) with one point each, placed
// by the two axis quantities. Nothing when storage for the copies cannot be had. The progress, when given,
// is told the specimens copied so far.
std::unique_ptr<DataGroup> MakeDataGroup(const std::string& name, std::span<const std::shared_ptr<Specimen>> specimens,
                                         const NewGroupLook& look, int horizontalQuantity, int verticalQuantity,
                                         const std::function<void(std::size_t copied)>& progress = {});

class DataGroupList : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DataGroupList(QObject* parent = nullptr);

    std::size_t count() const { return groups_.size(); }
    const DataGroup& at(std::size_t i) const { return groups_.at(i); }
    // The drawing attributes of group i, for the appearance handlers. The points may be changed but not
    // added or removed (that would break the pairing with the specimen copies).
    G2DGroup& plot(std::size_t i) { return groups_.at(i).plot; }

    // Appends a whole group as the last row; false (nothing added) when its points and specimen copies do
    // not pair up.
    bool Append(DataGroup group);
    // Removes the groups of the given rows. Pair references of the groups that stay follow their partner
    // to its new row; a reference to a removed group becomes none.
    void Remove(std::vector<int> rows);
    void Clear();
    void SetShown(std::size_t i, bool shown);
    void SetPointShown(std::size_t group, std::size_t point, bool shown);
    void Rename(std::size_t i, const std::string& name);
    // Sets one coordinate of every point of every group (hidden ones too) from the axis quantity.
    void PlaceOnAxis(bool horizontal, int quantity);
    // The most points any group holds.
    std::size_t LongestGroup() const;
    QStringList Names() const;
    // The graph's data sets become copies of the plotted sets, in row order.
    void Publish(Graph2D& graph) const;

    // ---- QAbstractTableModel ----
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::DropActions supportedDropActions() const override { return Qt::CopyAction; }

signals:
    // A group was added, removed or renamed: the pair popup lists the names anew.
    void namesChanged();
    // Something the graph shows changed.
    void plotChanged();

private:
    std::vector<DataGroup> groups_;
};

// The points of one group of a DataGroupList: column 0 the specimen's swatch, 1 "Show" (a check box),
// 2 "Id1". It follows its group when rows above it are removed and empties when its group goes.
class PointListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using SwatchOf = QImage (*)(const Specimen&);
    PointListModel(DataGroupList* groups, SwatchOf swatch, QObject* parent = nullptr);

    // The group shown, or -1 for none.
    int group() const { return group_; }
    void SetGroup(int group);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    void GroupsRemoved(int first, int last);

    DataGroupList* groups_;
    SwatchOf swatch_;
    int group_ = -1;
};

} // namespace kv
