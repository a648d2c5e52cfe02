#pragma once
// The reference and test lists of the difference window as models over the engine: a row per specimen
// with its swatch and identifier, and for a test its verdict ("Pass", "Fail"), or a blank with the reason
// in its tooltip ("No reference", "Mismatched types", "Not computed"). Test rows can be dragged into
// another order.
#include "model/ColourBox.h"
#include "model/DifferenceEngine.h"

#include <QAbstractTableModel>
#include <QColor>

namespace kv {

inline constexpr char kDifferenceRowsMimeType[] = "application/x-kelvandrite-difference-rows";

class DifferenceListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum class Side { References, Tests };
    DifferenceListModel(const DifferenceEngine& engine, Side side, QObject* parent = nullptr);

    void setMonitor(const MonitorModel& monitor) { monitor_ = monitor; }
    // The engine changed: every row is read again. While the rows stay the same, or are only added to,
    // the view keeps its selection and scroll position; any other change resets it.
    void refresh();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDragActions() const override { return Qt::MoveAction; }

    static QColor PassColour() { return QColor(0, 208, 80); }
    static QColor FailColour() { return QColor(255, 64, 32); }

private:
    const DifferenceEngine& engine_;
    Side side_;
    MonitorModel monitor_;
    int rows_ = 0; // the rows the views were last told of
};

// The rows a drag of test rows carries; nothing when the data are not such a drag.
std::vector<std::size_t> DraggedDifferenceRows(const QMimeData* mime);

} // namespace kv
