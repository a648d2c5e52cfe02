#pragma once
// Draws the colour swatch of a specimen list row exactly as it is, selected or not. The style tints the
// picture of a selected row with the selection colour, so a swatch would change colour as the user picks
// its row, and the colour is what the user picks it to look at.
#include <QStyledItemDelegate>

namespace kv {

class SwatchDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

} // namespace kv
