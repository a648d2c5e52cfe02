/*
 * Keeps a chart's patches as table rows and wraps each change in the notices that Qt views need to
 * stay in step. append, replace and removeRowsAt tell only the views, while setData and moveRowsTo
 * also emit edited, which marks a change made by the user. textCell maps columns to text fields
 * for both reading and writing, so the two cannot disagree. A drag travels as a list of row
 * numbers from mimeData through dropMimeData to moveRowsTo.
 */
#include "charts/ChartPatchModel.h"

#include "base/NumberParse.h"
#include "settings/AppSettings.h"

#include <QColor>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>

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
    // An empty insertion would announce a last row before the first, which Qt does not allow.
    if (patches.empty())
        return;
    const int first = static_cast<int>(patches_.size());
    // Both rows are inclusive: 3 patches added to 5 are announced as rows 5 to 7.
    beginInsertRows({}, first, first + static_cast<int>(patches.size()) - 1);
    patches_.insert(patches_.end(), std::make_move_iterator(patches.begin()), std::make_move_iterator(patches.end()));
    endInsertRows();
}

void ChartPatchModel::replace(std::vector<ChartFilePatch> patches)
{
    // A reset makes views drop their selection and current cell, and it is valid for an empty list
    // too, which is how clear works.
    beginResetModel();
    patches_ = std::move(patches);
    endResetModel();
}

namespace {

// The rows inside 0 to count - 1, sorted, each once.
std::vector<int> ValidRows(std::vector<int> rows, int count)
{
    // Sorting comes first because unique drops only neighbouring repeats.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    rows.erase(std::remove_if(rows.begin(), rows.end(), [count](int r) { return r < 0 || r >= count; }), rows.end());
    return rows;
}

// Above this many separate runs a removal resets the view once instead of telling it of every run: each
// run's notice costs the view and its selection time in proportion to the list.
constexpr std::size_t kMaxRemovalRuns = 64;

} // namespace

void ChartPatchModel::removeRowsAt(std::vector<int> rows)
{
    rows = ValidRows(std::move(rows), rowCount());
    if (rows.empty())
        return;
    std::vector<std::pair<int, int>> runs; // first and last row of each run of neighbours
    // Rows 5, 2, 3, 3 have become 2, 3, 5 by now and give the runs (2,3) and (5,5).
    for (int r : rows) {
        if (!runs.empty() && runs.back().second + 1 == r)
            runs.back().second = r;
        else
            runs.emplace_back(r, r);
    }
    if (runs.size() > kMaxRemovalRuns) {
        beginResetModel();
        std::vector<bool> gone(patches_.size(), false);
        for (int r : rows)
            gone[static_cast<std::size_t>(r)] = true;
        // Closes the gaps in one pass: out is the next place to fill and never gets ahead of in.
        // The patches left past out have been moved from or removed, and resize drops them.
        std::size_t out = 0;
        for (std::size_t in = 0; in < patches_.size(); ++in)
            if (!gone[in]) {
                // Until the first removed row the two are equal, and a patch must not be moved
                // onto itself.
                if (out != in)
                    patches_[out] = std::move(patches_[in]);
                ++out;
            }
        patches_.resize(out);
        endResetModel();
        return;
    }
    // From the last run back, so that the runs still to come keep their places.
    for (auto it = runs.rbegin(); it != runs.rend(); ++it) {
        // The notice must come before the erase, while the rows still exist. Its last row is
        // inclusive, whereas erase takes an end one past it.
        beginRemoveRows({}, it->first, it->second);
        patches_.erase(patches_.begin() + it->first, patches_.begin() + it->second + 1);
        endRemoveRows();
    }
}

// The destination counts rows as they stand before the move, so callers make no allowance for
// moved rows above it. Moving rows 1 and 3 of five to destination 3 gives the old rows in the
// order 0, 2, 1, 3, 4.
bool ChartPatchModel::moveRowsTo(std::vector<int> rows, int destination)
{
    const int count = rowCount();
    rows = ValidRows(std::move(rows), count);
    destination = std::clamp(destination, 0, count);
    if (rows.empty())
        return false;
    // The new order: the rows that stay before the destination, the moved rows, the rest.
    std::vector<int> order; // order[newRow] = oldRow
    order.reserve(static_cast<std::size_t>(count));
    std::vector<bool> moved(static_cast<std::size_t>(count), false);
    for (int r : rows)
        moved[static_cast<std::size_t>(r)] = true;
    for (int r = 0; r < destination; ++r)
        if (!moved[static_cast<std::size_t>(r)])
            order.push_back(r);
    order.insert(order.end(), rows.begin(), rows.end());
    for (int r = destination; r < count; ++r)
        if (!moved[static_cast<std::size_t>(r)])
            order.push_back(r);
    // Dropping row 2 before row 2 or before row 3 leaves the order alone. Such a move sends no
    // signal, so it does not count as an edit.
    bool same = true;
    for (int r = 0; r < count && same; ++r)
        same = order[static_cast<std::size_t>(r)] == r;
    if (same)
        return false;

    // Views must hear of this before the patches move, so that they can save what they hold by
    // index.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<int> newRowOf(static_cast<std::size_t>(count));
    std::vector<ChartFilePatch> reordered;
    reordered.reserve(patches_.size());
    for (int n = 0; n < count; ++n) {
        // The inverse of order: if order[1] is 2, old row 2 is now row 1. It is needed below to
        // send each persistent index to its new row.
        newRowOf[static_cast<std::size_t>(order[static_cast<std::size_t>(n)])] = n;
        reordered.push_back(std::move(patches_[static_cast<std::size_t>(order[static_cast<std::size_t>(n)])]));
    }
    patches_ = std::move(reordered);
    // The selection and the current cell go with their rows.
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& i : before)
        after.push_back(index(newRowOf[static_cast<std::size_t>(i.row())], i.column()));
    // Until this call the persistent indexes still carry their old rows, which is why they can be
    // looked up in newRowOf after the patches have moved.
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    emit edited();
    return true;
}

namespace {
const QString kRowsMime = QStringLiteral("application/x-kelvandrite-chart-rows");
} // namespace

QStringList ChartPatchModel::mimeTypes() const
{
    return {kRowsMime};
}

QMimeData* ChartPatchModel::mimeData(const QModelIndexList& indexes) const
{
    std::vector<int> rows;
    for (const QModelIndex& i : indexes)
        rows.push_back(i.row());
    // A selected row arrives once for each of its cells, so the repeats are dropped; rows 1 and 3
    // become the text "1 3".
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    QStringList text;
    for (int r : rows)
        text.push_back(QString::number(r));
    auto* data = new QMimeData;
    data->setData(kRowsMime, text.join(QLatin1Char(' ')).toLatin1());
    return data;
}

bool ChartPatchModel::canDropMimeData(const QMimeData* data, Qt::DropAction action, int, int,
                                      const QModelIndex&) const
{
    // The format does not tell which list the rows came from; ChartPatchView::dropEvent compares
    // the source before it passes a drop on.
    return data != nullptr && action == Qt::MoveAction && data->hasFormat(kRowsMime);
}

bool ChartPatchModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                                   const QModelIndex& parent)
{
    if (!canDropMimeData(data, action, row, column, parent))
        return false;
    std::vector<int> rows;
    // Words that are not numbers are skipped. If none is left, moveRowsTo gets an empty list and
    // reports no move.
    for (const QByteArray& word : data->data(kRowsMime).split(' ')) {
        bool ok = false;
        const int r = word.toInt(&ok);
        if (ok)
            rows.push_back(r);
    }
    // Qt gives row -1 for a drop on a cell, where parent is that cell, or on empty space, where
    // parent is invalid.
    const int destination = row >= 0 ? row : parent.isValid() ? parent.row() : rowCount();
    return moveRowsTo(std::move(rows), destination);
}

int ChartPatchModel::rowCount(const QModelIndex& parent) const
{
    // Cells have no children, so a valid parent must report no rows, or the table would look like
    // a tree.
    return parent.isValid() ? 0 : static_cast<int>(patches_.size());
}

int ChartPatchModel::columnCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    return type_ == ChartType::Reflective ? 6 : 5;
}

// Returns a pointer into the patch itself, so it lasts only as long as the patch stays in place.
// Null means that the column holds no text field, as with the swatch and the colour numbers. A
// Transmissive column 1 is shifted to 2 and gives left.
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
    // textCell hands out a writable pointer because setData shares it; here it is only read
    // through.
    auto& p = const_cast<ChartFilePatch&>(patches_[static_cast<std::size_t>(index.row())]);
    if (type_ == ChartType::EmissiveMonitor) {
        if (index.column() == kSwatch && role == Qt::DecorationRole) {
            // The patch's colour as a screen shows it, framed in black.
            QPixmap swatch(20, 11);
            swatch.fill(QColor(ChartChannel(p.red), ChartChannel(p.green), ChartChannel(p.blue)));
            QPainter painter(&swatch);
            painter.setPen(Qt::black);
            // An outline reaches one pixel beyond the given width and height, so 19 by 10 frames
            // the whole 20 by 11 swatch.
            painter.drawRect(0, 0, 19, 10);
            return swatch;
        }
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

// Returns true without a signal when the value is unchanged. The view commits a cell whenever its
// editor is moved on by key, and just passing through must not mark the chart as edited.
bool ChartPatchModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || index.row() >= rowCount())
        return false;
    ChartFilePatch& p = patches_[static_cast<std::size_t>(index.row())];
    const std::string text = value.toString().trimmed().toStdString();
    const char decimal = AppInstance().DecimalChar;
    // A position, size or colour that is no number would silently read as 0: it is refused, the cell kept.
    if (isNumberColumn(index.column()) && !IsChartNumber(text, decimal))
        return false;
    if (type_ == ChartType::EmissiveMonitor && index.column() >= kRed && index.column() <= kBlue) {
        // Converted before the comparison, so that the cell is compared with the value that would
        // really be stored.
        const std::int64_t v = ChartChannel(ParseInteger(text, decimal));
        std::int64_t& cell = index.column() == kRed ? p.red : index.column() == kGreen ? p.green : p.blue;
        if (cell == v)
            return true;
        cell = v;
        // The range starts at column 0 because the swatch shows the same colour and must be
        // redrawn too.
        emit dataChanged(this->index(index.row(), 0), this->index(index.row(), kBlue));
        emit edited();
        return true;
    }
    // Identifiers and surfaces come here unchecked, so any text is taken, even an empty one.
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
    static const char* const monitor[] = {" ", "R", "G", "B", "Id"};
    // Keeps section inside the name list; each list must have as many entries as columnCount gives
    // for its type.
    if (section < 0 || section >= columnCount())
        return {};
    const char* const* names = type_ == ChartType::Reflective     ? reflective
                               : type_ == ChartType::Transmissive ? transmissive
                                                                   : monitor;
    return QString::fromLatin1(names[section]);
}

Qt::ItemFlags ChartPatchModel::flags(const QModelIndex& index) const
{
    // The invalid index accepts drops as well, since it stands for the space between and below the
    // rows.
    Qt::ItemFlags f = QAbstractTableModel::flags(index) | Qt::ItemIsDropEnabled;
    if (!index.isValid())
        return f;
    f |= Qt::ItemIsDragEnabled;
    // The swatch only shows the three colour cells and has no value of its own to edit.
    if (!(type_ == ChartType::EmissiveMonitor && index.column() == kSwatch))
        f |= Qt::ItemIsEditable;
    return f;
}

// The number columns are 1 to 3 for a monitor chart, 2 to 5 for Reflective and 1 to 4 for
// Transmissive. Both setData and the view's cell editor rely on this, so a change of columns must
// be made here and in textCell together.
bool ChartPatchModel::isNumberColumn(int column) const
{
    if (type_ == ChartType::EmissiveMonitor)
        return column >= kRed && column <= kBlue;
    return column >= (type_ == ChartType::Reflective ? 2 : 1) && column < columnCount();
}

} // namespace kv
