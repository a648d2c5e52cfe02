#pragma once
// Building blocks for the measurement windows' fixed forms: every control sits at the pixel position the
// window's design gives it, under the object name the design calls it by.
#include <QColor>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QRect>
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

template <class W>
W* Place(QWidget* parent, const char* name, const QRect& place)
{
    return Place<W>(parent, name, place.x(), place.y(), place.width(), place.height());
}

// The measurement windows' frame: a fixed-size tool window on the grey of the measurement forms.
inline void FrameWindow(QWidget* window, const char* name, const char* title, int width, int height)
{
    window->setObjectName(QString::fromLatin1(name));
    window->setWindowTitle(QString::fromLatin1(title));
    window->setWindowFlag(Qt::Tool);
    window->setFixedSize(width, height);
    window->setAutoFillBackground(true);
    QPalette pal = window->palette();
    pal.setColor(QPalette::Window, QColor(204, 204, 204));
    window->setPalette(pal);
}

// A caption right-aligned against the control it names unless told otherwise.
inline QLabel* Caption(QWidget* parent, const char* name, const char* text, const QRect& place, bool right = true)
{
    auto* l = Place<QLabel>(parent, name, place);
    l->setText(QString::fromUtf8(text));
    if (right)
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

// The same one line high.
inline QLabel* Caption(QWidget* parent, const char* name, const char* text, int left, int top, int width,
                       bool right = true)
{
    return Caption(parent, name, text, QRect(left, top, width, 20), right);
}

inline QGroupBox* Group(QWidget* parent, const char* name, const QRect& place, const char* title = nullptr)
{
    auto* g = Place<QGroupBox>(parent, name, place);
    if (title)
        g->setTitle(QString::fromUtf8(title));
    return g;
}

// Rows of descriptive fields, each a line edit with its caption a pixel higher on its left.
struct FieldRow {
    QLineEdit** field;
    const char* name;
    const char* captionName;
    const char* caption;
    int top;
};
struct FieldColumn {
    int captionLeft, captionWidth, fieldLeft, fieldWidth, fieldHeight;
};

inline void PlaceFieldRows(QWidget* parent, std::initializer_list<FieldRow> rows, const FieldColumn& column)
{
    for (const FieldRow& r : rows) {
        Caption(parent, r.captionName, r.caption, column.captionLeft, r.top - 1, column.captionWidth);
        *r.field = Place<QLineEdit>(parent, r.name, column.fieldLeft, r.top, column.fieldWidth, column.fieldHeight);
    }
}

inline QComboBox* Items(QComboBox* box, std::initializer_list<const char*> items, int selected)
{
    for (const char* item : items)
        box->addItem(QString::fromLatin1(item));
    box->setCurrentIndex(selected);
    return box;
}

// A combo box that takes typed text as typed: a box that completed "s" to "space" or "b" to "black" would
// store what the user never wrote.
inline QComboBox* NoCompletion(QComboBox* box)
{
    box->setEditable(true);
    box->setCompleter(nullptr);
    return box;
}

} // namespace kv::form
