/*
 * Feeds the two specimen lists from a live engine while telling the views only the row count they
 * were last given, rows_. Whoever changes the engine calls refresh(), which turns the difference
 * between the engine's count and rows_ into a reset, an insertion or a repaint. Until then data()
 * checks each row against both counts. A drag of test rows leaves through mimeData() as a counted
 * list of numbers, and DraggedDifferenceRows() reads that same layout back, so the two must change
 * together.
 */
#include "difference/DifferenceListModel.h"

#include "files/SpecimenSwatch.h"

#include <QDataStream>
#include <QFont>
#include <QIODevice>
#include <QMimeData>

#include <algorithm>

namespace kv {

// The engine is held by reference and must outlive the model. The lists are empty until the first
// refresh(), even when the engine already holds specimens.
DifferenceListModel::DifferenceListModel(const DifferenceEngine& engine, Side side, QObject* parent)
    : QAbstractTableModel(parent), engine_(engine), side_(side)
{
}

void DifferenceListModel::refresh()
{
    const int now = static_cast<int>(side_ == Side::References ? engine_.references().size() : engine_.tests().size());
    // Fewer rows means a full reset, since the counts don't tell which rows went.
    if (now < rows_) {
        beginResetModel();
        rows_ = now;
        endResetModel();
        return;
    }
    const int before = rows_;
    // Going from 3 rows to 5 announces rows 3 to 4. rows_ has to change between the begin and end
    // calls, because views ask rowCount() again as the insertion ends.
    if (now > before) {
        beginInsertRows({}, before, now - 1);
        rows_ = now;
        endInsertRows();
    }
    // Only rows known before need this signal; inserted ones are read when they appear.
    if (before > 0)
        emit dataChanged(index(0, 0), index(before - 1, columnCount() - 1));
}

int DifferenceListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : rows_;
}

int DifferenceListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : (side_ == Side::References ? 2 : 3);
}

QVariant DifferenceListModel::data(const QModelIndex& index, int role) const
{
    const auto row = static_cast<std::size_t>(index.row());
    // The engine may hold fewer rows than the views were told of until the next refresh.
    const std::size_t held = side_ == Side::References ? engine_.references().size() : engine_.tests().size();
    if (!index.isValid() || index.row() >= rowCount() || row >= held)
        return {};
    const Specimen& s = side_ == Side::References ? *engine_.references()[row] : *engine_.tests()[row].specimen;
    if (index.column() == 0 && role == Qt::DecorationRole)
        return MakeColorBoxPicture(s, monitor_);
    if (index.column() == 1 && (role == Qt::DisplayRole || role == Qt::ToolTipRole))
        return QString::fromStdString(s.Id1);
    if (index.column() == 2 && side_ == Side::Tests) {
        const TestEntry& t = engine_.tests()[row];
        // A test without a verdict leaves the cell blank: no reason fits the narrow column whole, and a
        // word cut short reads as a verdict. Why there is none is in the tooltip and, for the selected
        // test, beside its differences.
        if (t.state != PairState::Compared) {
            if (role == Qt::ToolTipRole)
                return QString::fromUtf8(PairStateText(t.state).data(),
                                         static_cast<qsizetype>(PairStateText(t.state).size()));
            return {};
        }
        if (role == Qt::DisplayRole)
            return t.pass ? QStringLiteral("Pass") : QStringLiteral("Fail");
        if (role == Qt::ForegroundRole)
            return t.pass ? PassColour() : FailColour();
        if (role == Qt::FontRole) {
            QFont f;
            f.setBold(true);
            return f;
        }
    }
    return {};
}

QVariant DifferenceListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    if (section == 1)
        return QStringLiteral("Id");
    if (section == 2)
        return QStringLiteral("P/F");
    return QString();
}

// An invalid index stands for the space outside the rows. Accepting drops only there lets a
// dragged test land between others, never on top of one.
Qt::ItemFlags DifferenceListModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (side_ == Side::Tests)
        f |= index.isValid() ? Qt::ItemIsDragEnabled : Qt::ItemIsDropEnabled;
    return f;
}

QStringList DifferenceListModel::mimeTypes() const
{
    return {QString::fromLatin1(kDifferenceRowsMimeType)};
}

// A selected row arrives once per selected column, hence the sort and the removal of duplicates.
// Rows 4 and 1 selected across three columns give six indexes, written as 2, 1, 4 in 12 bytes. The
// caller owns the returned object.
QMimeData* DifferenceListModel::mimeData(const QModelIndexList& indexes) const
{
    std::vector<int> rows;
    for (const QModelIndex& i : indexes)
        rows.push_back(i.row());
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << static_cast<quint32>(rows.size());
    for (int r : rows)
        out << static_cast<quint32>(r);
    auto* mime = new QMimeData;
    mime->setData(QString::fromLatin1(kDifferenceRowsMimeType), bytes);
    return mime;
}

std::vector<std::size_t> DraggedDifferenceRows(const QMimeData* mime)
{
    if (mime == nullptr || !mime->hasFormat(QString::fromLatin1(kDifferenceRowsMimeType)))
        return {};
    const QByteArray bytes = mime->data(QString::fromLatin1(kDifferenceRowsMimeType));
    QDataStream in(bytes);
    quint32 n = 0;
    in >> n;
    // A count the bytes cannot hold is not read.
    if (in.status() != QDataStream::Ok || n > static_cast<quint32>(bytes.size() / 4))
        return {};
    std::vector<std::size_t> rows;
    // The earlier limit also counts the four bytes of the count itself: 12 bytes let n = 3 pass
    // though only two rows follow. The third read then fails here and the whole drag is dropped,
    // not half of it.
    for (quint32 i = 0; i < n; ++i) {
        quint32 r = 0;
        in >> r;
        if (in.status() != QDataStream::Ok)
            return {};
        rows.push_back(r);
    }
    return rows;
}

} // namespace kv
