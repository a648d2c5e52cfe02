#pragma once
// A real message box, answered as the user answers it: the code under test shows the box and waits in it;
// once the box is up it is read, then answered (Return, or the user's next answer).
#include "collection/PlainText.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace kv::test {

// The label in which a message box shows its text ("qt_msgbox_label") or its informative text
// ("qt_msgbox_informativelabel"); null when the box has none.
inline QLabel* MessageBoxLabel(const QMessageBox& box, const char* name)
{
    return box.findChild<QLabel*>(QLatin1String(name));
}

// What a message box shows: its text as written, and the formats in which the box and its label draw it (Qt's guess,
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

// One answer to a question: a click on the button of that text, or a key typed in the box (Escape).
struct Answer {
    Answer(QString buttonText) : button(std::move(buttonText)) {}
    Answer(const char* buttonText) : button(QString::fromUtf8(buttonText)) {}
    Answer(Qt::Key typed) : key(typed) {}
    QString button;
    Qt::Key key = Qt::Key_unknown;
};

// The user before the program's questions for as long as this lives: each modal message box that comes up
// is read (its text kept in `asked`, in order) and answered with the next answer, a click on Cancel once the
// answers run out. The code under test shows the box and waits in it; the box is answered from its own event
// loop.
class Answers {
public:
    explicit Answers(std::vector<Answer> answers = {}) : answers_(std::move(answers))
    {
        QObject::connect(&look_, &QTimer::timeout, [this] { answer(); });
        look_.start(5);
    }
    Answers(const Answers&) = delete;
    Answers& operator=(const Answers&) = delete;
    // The words of each question, as asked.
    QStringList asked;
    // Every question joined, for a failure's message.
    std::string said() const { return asked.join(QLatin1Char('\n')).toStdString(); }

private:
    void answer()
    {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || box == answered_)
            return;
        answered_ = box;
        asked << box->text();
        const Answer choice = next_ < answers_.size() ? answers_[next_++] : Answer("Cancel");
        if (choice.key != Qt::Key_unknown) {
            QTest::keyClick(box, choice.key);
            return;
        }
        for (QAbstractButton* button : box->buttons())
            if (button->text() == choice.button) {
                QTest::mouseClick(button, Qt::LeftButton);
                return;
            }
        ADD_FAILURE() << "the question has no button " << choice.button.toStdString();
        box->reject();
    }
    std::vector<Answer> answers_;
    std::size_t next_ = 0;
    QPointer<QMessageBox> answered_;
    QTimer look_;
};

} // namespace kv::test
