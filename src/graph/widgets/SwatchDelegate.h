#pragma once
// The swatch column of a specimen list: the swatch picture (the model's decoration) is drawn as it is in a
// selected row too. The style would otherwise tint a selected row's picture with the selection colour, and a
// specimen's colour is the one thing a swatch is there to show.
#include <QStyledItemDelegate>

namespace kv {

class SwatchDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit SwatchDelegate(QObject* parent = nullptr) : QStyledItemDelegate(parent) {}

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

} // namespace kv
