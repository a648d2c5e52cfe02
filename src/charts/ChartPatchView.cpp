#include "charts/ChartPatchView.h"

#include "charts/ChartPatchModel.h"
#include "settings/AppSettings.h"

#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>

#include <algorithm>
#include <iterator>
#include <optional>

namespace kv {

// Number cells get an editor that cannot take letters; what it lets through is checked again by the model.
// Every editor's keys pass here first, so that Tab, Return and the arrows move it from cell to cell.
class PatchCellDelegate : public QStyledItemDelegate {
public:
    explicit PatchCellDelegate(ChartPatchView* view) : QStyledItemDelegate(view), view_(view) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* field = qobject_cast<QLineEdit*>(editor);
            field != nullptr && view_->model_->isNumberColumn(index.column())) {
            field->setValidator(new QRegularExpressionValidator(
                QRegularExpression(
                    QStringLiteral("[+-]?[0-9]*(?:%1[0-9]*)?(?:[eE][+-]?[0-9]*)?").arg(DecimalPointClass())),
                field));
        }
        view_->editor_ = editor;
        view_->edited_ = index;
        return editor;
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && object == view_->editor_) {
            const std::optional<CellEditorKey> key = KeyOf(*static_cast<QKeyEvent*>(event));
            if (key && view_->moveEditor(*key))
                return true;
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    static std::optional<CellEditorKey> KeyOf(const QKeyEvent& event)
    {
        if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            return std::nullopt;
        switch (event.key()) {
        case Qt::Key_Tab:
            return event.modifiers() & Qt::ShiftModifier ? CellEditorKey::Backtab : CellEditorKey::Tab;
        case Qt::Key_Backtab: return CellEditorKey::Backtab;
        case Qt::Key_Return:
        case Qt::Key_Enter: return CellEditorKey::Return;
        case Qt::Key_Up: return CellEditorKey::Up;
        case Qt::Key_Down: return CellEditorKey::Down;
        default: return std::nullopt;
        }
    }

    ChartPatchView* view_;
};

PatchCell CellEditorTarget(CellEditorKey key, PatchCell from, int rows, const std::vector<int>& columns)
{
    if (rows <= 0 || columns.empty())
        return from;
    const auto next = std::upper_bound(columns.begin(), columns.end(), from.column);
    const auto nextRow = (from.row + 1) % rows;
    switch (key) {
    case CellEditorKey::Tab:
        if (next != columns.end())
            return {from.row, *next};
        return {nextRow, columns.front()};
    case CellEditorKey::Backtab: {
        const auto before = std::lower_bound(columns.begin(), columns.end(), from.column);
        if (before != columns.begin())
            return {from.row, *std::prev(before)};
        return {from.row > 0 ? from.row - 1 : rows - 1, columns.back()};
    }
    case CellEditorKey::Return:
        if (from.row + 1 < rows)
            return {from.row + 1, from.column};
        return {0, next != columns.end() ? *next : columns.front()};
    case CellEditorKey::Up: return {std::max(from.row - 1, 0), from.column};
    case CellEditorKey::Down: return {std::min(from.row + 1, rows - 1), from.column};
    }
    return from;
}

QString DecimalPointClass()
{
    // Each separator escaped on its own: "[." would open a collating element.
    QString points = QStringLiteral("\\.");
    const char local = AppInstance().DecimalChar;
    if (local != '.' && local != '\0')
        points += QRegularExpression::escape(QString(QLatin1Char(local)));
    return QLatin1Char('[') + points + QLatin1Char(']');
}

ChartPatchView::ChartPatchView(ChartPatchModel* model, QWidget* parent) : QTableView(parent), model_(model)
{
    setModel(model);
    setItemDelegate(new PatchCellDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::InternalMove);
    setDragDropOverwriteMode(false);
    setDefaultDropAction(Qt::MoveAction);
    verticalHeader()->setDefaultSectionSize(20);
    verticalHeader()->hide();
    horizontalHeader()->setStretchLastSection(true);
    // Qt reports a click only once the button is released over the cell it was pressed on, and never after
    // the press has started a drag.
    connect(this, &QAbstractItemView::clicked, this, &ChartPatchView::openClickedCell);
}

void ChartPatchView::mousePressEvent(QMouseEvent* event)
{
    pressModifiers_ = event->modifiers();
    QTableView::mousePressEvent(event);
}

void ChartPatchView::openClickedCell(const QModelIndex& index)
{
    if (!index.isValid() || (pressModifiers_ & (Qt::ShiftModifier | Qt::ControlModifier | Qt::MetaModifier)))
        return;
    if (std::find(clickColumns_.begin(), clickColumns_.end(), index.column()) == clickColumns_.end())
        return;
    if (editedCell() == index)
        return;
    // An edit still open elsewhere (the click did not take its focus) ends first, keeping what was typed.
    if (QWidget* open = editor_) {
        commitData(open);
        closeEditor(open, QAbstractItemDelegate::NoHint);
    }
    if (edit(index, QAbstractItemView::AllEditTriggers, nullptr))
        emit cellOpenedByClick(index);
}

QModelIndex ChartPatchView::editedCell() const
{
    return editor_ != nullptr ? QModelIndex(edited_) : QModelIndex();
}

bool ChartPatchView::moveEditor(CellEditorKey key)
{
    const QModelIndex from = editedCell();
    if (!from.isValid())
        return false;
    const PatchCell to = CellEditorTarget(key, {from.row(), from.column()}, model_->rowCount(), model_->keyedColumns());
    QWidget* editor = editor_;
    // What was typed stays in the cell being left (a number cell refuses what is no number).
    commitData(editor);
    if (to == PatchCell{from.row(), from.column()})
        return true;
    closeEditor(editor, QAbstractItemDelegate::NoHint);
    const QModelIndex target = model_->index(to.row, to.column);
    setCurrentIndex(target);
    scrollTo(target);
    edit(target);
    return true;
}

void ChartPatchView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    if (editor == editor_) {
        editor_ = nullptr;
        edited_ = QPersistentModelIndex();
    }
    QTableView::closeEditor(editor, hint);
}

int ChartPatchView::dropRowAt(QPoint pos) const
{
    const QModelIndex at = indexAt(pos);
    if (!at.isValid())
        return model_->rowCount();
    const QRect row = visualRect(at);
    return pos.y() < row.center().y() ? at.row() : at.row() + 1;
}

void ChartPatchView::dropEvent(QDropEvent* event)
{
    // The model moves the rows itself. The drop is then reported as no move, or the view would go on to
    // remove the dragged rows from their old place, which the move has already emptied.
    if (event->source() != this ||
        !model_->dropMimeData(event->mimeData(), Qt::MoveAction, dropRowAt(event->position().toPoint()), 0, {})) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

} // namespace kv
