#include "graph/widgets/SwatchDelegate.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>

namespace kv {

void SwatchDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    if (!(option->features & QStyleOptionViewItem::HasDecoration))
        return;
    const QVariant decoration = index.data(Qt::DecorationRole);
    QPixmap picture;
    if (decoration.userType() == QMetaType::QImage)
        picture = QPixmap::fromImage(decoration.value<QImage>());
    else if (decoration.userType() == QMetaType::QPixmap)
        picture = decoration.value<QPixmap>();
    else
        return;
    // The same picture in every mode the style may ask for: a selected or focused row keeps the colour.
    QIcon icon;
    for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Active, QIcon::Selected})
        icon.addPixmap(picture, mode);
    option->icon = icon;
}

} // namespace kv
