#include "graph/widgets/SwatchDelegate.h"

#include <QIcon>
#include <QPixmap>

namespace kv {

void SwatchDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    if (option->icon.isNull())
        return;
    // The same picture for every mode, so the style finds one for the selected row and makes none of its own.
    const QPixmap picture = option->icon.pixmap(option->decorationSize);
    QIcon icon;
    for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Active, QIcon::Selected})
        icon.addPixmap(picture, mode);
    option->icon = icon;
}

} // namespace kv
