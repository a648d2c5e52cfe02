#include "charts/ChartPatchView.h"

#include "charts/ChartPatchModel.h"
#include "settings/AppSettings.h"

#include <QDropEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>

namespace kv {

namespace {

// Number cells get an editor that cannot take letters; what it lets through is checked again by the model.
class NumberCellDelegate : public QStyledItemDelegate {
public:
    NumberCellDelegate(ChartPatchModel* model, QObject* parent) : QStyledItemDelegate(parent), model_(model) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* field = qobject_cast<QLineEdit*>(editor); field != nullptr && model_->isNumberColumn(index.column())) {
            field->setValidator(new QRegularExpressionValidator(
                QRegularExpression(
                    QStringLiteral("[+-]?[0-9]*(?:%1[0-9]*)?(?:[eE][+-]?[0-9]*)?").arg(DecimalPointClass())),
                field));
        }
        return editor;
    }

private:
    ChartPatchModel* model_;
};

} // namespace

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
    setItemDelegate(new NumberCellDelegate(model, this));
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
