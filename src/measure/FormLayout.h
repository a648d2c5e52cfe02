#pragma once
// Building blocks for the measurement windows' fixed forms: every control sits at the pixel position the
// window's design gives it, under the object name the design calls it by.
#include <QComboBox>
#include <QLabel>
#include <QString>
#include <QWidget>

#include <initializer_list>

namespace kv::form {

template <class W>
W* Place(QWidget* parent, const char* name, int left, int top, int width, int height)
{
    auto* w = new W(parent);
    w->setObjectName(QString::fromLatin1(name));
    w->setGeometry(left, top, width, height);
    return w;
}

// A caption one line high, right-aligned against the control it names unless told otherwise.
inline QLabel* Caption(QWidget* parent, const char* name, const char* text, int left, int top, int width,
                       bool right = true)
{
    auto* l = Place<QLabel>(parent, name, left, top, width, 20);
    l->setText(QString::fromUtf8(text));
    if (right)
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

inline QComboBox* Items(QComboBox* box, std::initializer_list<const char*> items, int selected)
{
    for (const char* item : items)
        box->addItem(QString::fromLatin1(item));
    box->setCurrentIndex(selected);
    return box;
}

} // namespace kv::form
