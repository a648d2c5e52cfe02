#pragma once
// A real message box, answered as the user answers it: the code under test shows the box and waits in it;
// once the box is up it is read, then closed with the Return key.
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace kv::test {

// The label in which a message box shows its text ("qt_msgbox_label") or its informative text
// ("qt_msgbox_informativelabel"); null when the box has none.
inline QLabel* MessageBoxLabel(const QMessageBox& box, const char* name)
{
    return box.findChild<QLabel*>(QLatin1String(name));
}

// What a message box shows: its text, and the formats in which the box and its label draw it (Qt's guess,
// AutoText, when the box has no label).
struct ShownText {
    QString text;
    Qt::TextFormat format = Qt::AutoText;
    Qt::TextFormat labelFormat = Qt::AutoText;
};
inline ShownText TextOf(const QMessageBox& box)
{
    ShownText shown{box.text(), box.textFormat(), Qt::AutoText};
    if (const QLabel* label = MessageBoxLabel(box, "qt_msgbox_label"))
        shown.labelFormat = label->textFormat();
    return shown;
}

// Runs `show`, which shows a modal message box and returns once it is answered; `look` reads the box while
// it is up. Returns how many boxes came up (each is read and answered in turn).
inline int AnswerMessageBoxes(const std::function<void()>& show, const std::function<void(QMessageBox&)>& look)
{
    int shown = 0;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (!box || !box->isVisible())
                continue;
            ++shown;
            look(*box);
            QTest::keyClick(box, Qt::Key_Return);
            if (box->isVisible()) {
                ADD_FAILURE() << "Return did not answer the box";
                box->reject();
            }
            return;
        }
    });
    poll.start();
    show();
    return shown;
}

} // namespace kv::test
