// A window's default button in a window that is no dialog: Return and keypad Enter press it from every kind
// of control that leaves the key, and from none that takes it (a text area, an open popup, a cell editor, a
// push button with the keyboard, which presses itself); a disabled or hidden default button takes nothing.
#include "ReturnKey.h"
#include "TestApplication.h"
#include "collection/DefaultButton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTableWidget>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kv {
namespace {

using test::ReturnKey;

// A plain window holding one control of each kind, the default button and a second, ordinary button.
class Form {
public:
    Form() : window(std::make_unique<QWidget>())
    {
        window->setWindowTitle(QStringLiteral("Form"));
        auto* layout = new QVBoxLayout(window.get());
        const auto add = [&](auto* control) {
            layout->addWidget(control);
            return control;
        };
        line = add(new QLineEdit);
        spin = add(new QSpinBox);
        real = add(new QDoubleSpinBox);
        auto* group = add(new QGroupBox(QStringLiteral("Group")));
        auto* inGroup = new QVBoxLayout(group);
        check = new QCheckBox(QStringLiteral("Check"), group);
        radio = new QRadioButton(QStringLiteral("Radio"), group);
        inGroup->addWidget(check);
        inGroup->addWidget(radio);
        popup = add(new QComboBox);
        popup->addItems({QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three")});
        slider = add(new QSlider(Qt::Horizontal));
        list = add(new QListWidget);
        list->addItems({QStringLiteral("x"), QStringLiteral("y")});
        list->setCurrentRow(0);
        table = add(new QTableWidget(2, 1));
        for (int r = 0; r < 2; ++r)
            table->setItem(r, 0, new QTableWidgetItem(QStringLiteral("0")));
        table->setCurrentCell(0, 0);
        plain = add(new QPlainTextEdit);
        rich = add(new QTextEdit);
        other = add(new QPushButton(QStringLiteral("Other")));
        button = add(new QPushButton(QStringLiteral("Default")));
        QObject::connect(button, &QPushButton::clicked, [this] { ++presses; });
        QObject::connect(other, &QPushButton::clicked, [this] { ++otherPresses; });
        MakeDefaultButton(button);
        test::InFront(window.get());
    }

    std::unique_ptr<QWidget> window;
    QLineEdit* line;
    QSpinBox* spin;
    QDoubleSpinBox* real;
    QCheckBox* check;
    QRadioButton* radio;
    QComboBox* popup;
    QSlider* slider;
    QListWidget* list;
    QTableWidget* table;
    QPlainTextEdit* plain;
    QTextEdit* rich;
    QPushButton* other;
    QPushButton* button;
    int presses = 0;
    int otherPresses = 0;
};

class DefaultButton : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test::EnsureApplication(); }
};

// Closes each message that comes up with Return given to its own window, once it has the keyboard.
class AnswerEachMessageWithReturn {
public:
    AnswerEachMessageWithReturn()
    {
        QObject::connect(&timer_, &QTimer::timeout, [] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box != nullptr && box->isVisible() && box->isActiveWindow())
                QTest::keyClick(box->windowHandle(), Qt::Key_Return);
        });
        timer_.start(5);
    }

private:
    QTimer timer_;
};

// Each control that leaves the key, with both keys: the button pressed once, as a click presses it, and
// drawn as the default.
TEST_F(DefaultButton, ReturnAndKeypadEnterPressItFromEveryControlThatLeavesTheKey)
{
    Form form;
    EXPECT_TRUE(form.button->isDefault());
    const std::vector<std::pair<const char*, QWidget*>> controls = {
        {"line edit", form.line},
        {"spin box", form.spin},
        {"decimal spin box", form.real},
        {"check box", form.check},
        {"radio button", form.radio},
        {"closed popup", form.popup},
        {"slider", form.slider},
        {"list", form.list},
        {"table without an open editor", form.table},
        {"the default button itself", form.button},
    };
    for (const auto& [name, control] : controls) {
        for (ReturnKey key : {ReturnKey::Return, ReturnKey::KeypadEnter}) {
            const int before = form.presses;
            ASSERT_TRUE(test::PressIn(control, key)) << name;
            EXPECT_EQ(form.presses, before + 1) << name << ", " << test::NameOf(key);
        }
    }
    EXPECT_EQ(form.otherPresses, 0);
    // Shift or Ctrl with Return is the control's, never the default button's.
    ASSERT_TRUE(test::KeyboardIn(form.line));
    const int before = form.presses;
    QTest::keyClick(form.window->windowHandle(), Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClick(form.window->windowHandle(), Qt::Key_Return, Qt::ControlModifier);
    test::LetGoOfKeys();
    EXPECT_EQ(form.presses, before);
}

// A push button with the keyboard takes Return and keypad Enter, as in a dialog: it is pressed once, the
// default button not at all. While it has the keyboard it is drawn as the one Return presses, and the
// default button plain; once the keyboard leaves it, by a click, Tab, or the button going away, the frame is
// the default button's again.
TEST_F(DefaultButton, APushButtonWithTheKeyboardPressesItselfAndIsDrawnAsTheDefault)
{
    Form form;
    for (ReturnKey key : {ReturnKey::Return, ReturnKey::KeypadEnter}) {
        SCOPED_TRACE(test::NameOf(key));
        const int before = form.otherPresses;
        ASSERT_TRUE(test::PressIn(form.other, key));
        EXPECT_EQ(form.otherPresses, before + 1);
        EXPECT_EQ(form.presses, 0);
        EXPECT_TRUE(form.other->isDefault());
        EXPECT_FALSE(form.button->isDefault());
        // The keyboard back in a field: the frame goes back, and Return presses the default button.
        ASSERT_TRUE(test::PressIn(form.line, key));
        EXPECT_EQ(form.presses, 1);
        EXPECT_FALSE(form.other->isDefault());
        EXPECT_TRUE(form.button->isDefault());
        form.presses = 0;
    }
    // Tab from the ordinary button to the default button: the frame moves with the keyboard.
    ASSERT_TRUE(test::KeyboardIn(form.other));
    QTest::keyClick(form.window->windowHandle(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), form.button);
    EXPECT_FALSE(form.other->isDefault());
    EXPECT_TRUE(form.button->isDefault());
    // Back by Tab, and away by a click in a field.
    QTest::keyClick(form.window->windowHandle(), Qt::Key_Backtab);
    ASSERT_EQ(QApplication::focusWidget(), form.other);
    EXPECT_TRUE(form.other->isDefault());
    EXPECT_FALSE(form.button->isDefault());
    QTest::mouseClick(form.line, Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), form.line);
    EXPECT_FALSE(form.other->isDefault());
    EXPECT_TRUE(form.button->isDefault());
    // A button disabled or deleted while it has the keyboard gives the frame back.
    ASSERT_TRUE(test::KeyboardIn(form.other));
    form.other->setEnabled(false);
    QApplication::processEvents();
    EXPECT_TRUE(form.button->isDefault());
    EXPECT_FALSE(form.other->isDefault());
    form.other->setEnabled(true);
    auto* passing = new QPushButton(QStringLiteral("Passing"), form.window.get());
    passing->show();
    ASSERT_TRUE(test::KeyboardIn(passing));
    EXPECT_FALSE(form.button->isDefault());
    delete passing;
    EXPECT_TRUE(form.button->isDefault());
    EXPECT_EQ(form.presses, 0);
}

// A click on a push button leaves the keyboard in the control that had it, so that Return and keypad Enter
// then press the default button, once, from wherever they pressed it before the click; the click presses the
// button once. So for a button made after the window was shown, and for the default button itself. Tab still
// reaches each push button.
TEST_F(DefaultButton, AClickOnAPushButtonLeavesTheKeyboardWhereItWas)
{
    Form form;
    auto* later = new QPushButton(QStringLiteral("Later"), form.window.get());
    int laterPresses = 0;
    QObject::connect(later, &QPushButton::clicked, [&] { ++laterPresses; });
    later->show();
    const std::vector<std::pair<const char*, QWidget*>> controls = {
        {"line edit", form.line}, {"spin box", form.spin}, {"check box", form.check},
        {"closed popup", form.popup}, {"list", form.list}, {"table without an open editor", form.table},
    };
    for (const auto& [name, control] : controls) {
        for (ReturnKey key : {ReturnKey::Return, ReturnKey::KeypadEnter}) {
            SCOPED_TRACE(std::string(name) + ", " + test::NameOf(key));
            ASSERT_TRUE(test::KeyboardIn(control));
            for (QPushButton* clicked : {form.other, later, form.button}) {
                const int before = form.presses;
                const int clicks = form.otherPresses + laterPresses;
                QTest::mouseClick(clicked, Qt::LeftButton);
                EXPECT_EQ(form.otherPresses + laterPresses + form.presses, clicks + before + 1)
                    << clicked->text().toStdString() << " pressed once by the click";
                EXPECT_EQ(QApplication::focusWidget(), control) << clicked->text().toStdString();
                EXPECT_TRUE(form.button->isDefault());
                EXPECT_FALSE(clicked != form.button && clicked->isDefault());
                const int pressed = form.presses;
                const int others = form.otherPresses + laterPresses;
                test::Press(form.window.get(), key);
                EXPECT_EQ(form.presses, pressed + 1) << "after " << clicked->text().toStdString();
                EXPECT_EQ(form.otherPresses + laterPresses, others);
            }
        }
    }
    // A click in a text area's neighbourhood leaves the text area its Return.
    ASSERT_TRUE(test::KeyboardIn(form.plain));
    QTest::mouseClick(form.other, Qt::LeftButton);
    const int pressed = form.presses;
    test::Press(form.window.get(), ReturnKey::Return);
    EXPECT_EQ(form.presses, pressed);
    EXPECT_EQ(form.plain->toPlainText(), QStringLiteral("\n"));
    // Tab stops at each push button, and there Return presses it.
    ASSERT_TRUE(test::KeyboardIn(form.button));
    QTest::keyClick(form.window->windowHandle(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), later);
    const int laterBefore = laterPresses;
    test::Press(form.window.get(), ReturnKey::KeypadEnter);
    EXPECT_EQ(laterPresses, laterBefore + 1);
    EXPECT_EQ(form.presses, pressed);
}

// A click on a push button takes what the control with the keyboard holds, as the keyboard's leaving it
// would, before the button acts: a field's typed text is finished, a cell editor's cell written (the
// keyboard then in the list), and where the field refuses what it holds with a message the click presses
// nothing behind it.
TEST_F(DefaultButton, AClickTakesWhatTheControlWithTheKeyboardHolds)
{
    Form form;
    QStringList finished;
    QObject::connect(form.line, &QLineEdit::editingFinished, [&] { finished << form.line->text(); });
    QStringList seen;
    QObject::connect(form.other, &QPushButton::clicked, [&] {
        seen << (finished.isEmpty() ? QString() : finished.back()) << form.table->item(0, 0)->text();
    });
    ASSERT_TRUE(test::KeyboardIn(form.line));
    QTest::keyClicks(form.line, QStringLiteral("12"));
    QTest::mouseClick(form.other, Qt::LeftButton);
    EXPECT_EQ(seen, (QStringList{QStringLiteral("12"), QStringLiteral("0")}));
    EXPECT_EQ(QApplication::focusWidget(), form.line);
    EXPECT_EQ(form.line->text(), QStringLiteral("12"));

    ASSERT_TRUE(test::KeyboardIn(form.table));
    form.table->editItem(form.table->item(0, 0));
    QApplication::processEvents();
    QWidget* editor = QApplication::focusWidget();
    ASSERT_NE(editor, form.table);
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, QStringLiteral("7"));
    QTest::mouseClick(form.other, Qt::LeftButton);
    ASSERT_EQ(seen.size(), 4);
    EXPECT_EQ(seen[3], QStringLiteral("7")) << "the cell written before the click's action";
    EXPECT_EQ(QApplication::focusWidget(), form.table);
    test::Press(form.window.get(), ReturnKey::Return);
    EXPECT_EQ(form.presses, 1);

    int refusals = 0;
    const auto refusing = QObject::connect(form.spin, &QSpinBox::editingFinished, form.spin, [&] {
        ++refusals;
        QMessageBox::warning(form.window.get(), QStringLiteral("Form"), QStringLiteral("That is no entry."));
    });
    AnswerEachMessageWithReturn answer;
    ASSERT_TRUE(test::KeyboardIn(form.spin));
    QTest::mouseClick(form.other, Qt::LeftButton);
    EXPECT_EQ(refusals, 1);
    EXPECT_EQ(seen.size(), 4) << "nothing pressed behind the message";
    // The window's keyboard stays in the field; the window system gives the window the keyboard back.
    EXPECT_EQ(form.window->focusWidget(), form.spin);
    EXPECT_EQ(form.presses, 1);
    QObject::disconnect(refusing); // no message when the window goes
}

// The keyboard that a window gives a push button by itself leaves Return and keypad Enter to the default
// button, and the push button is not drawn as the default: as the window opens with a push button first,
// after a message, when the control with the keyboard is disabled, and once the window that the user had
// brought to a push button by Tab is opened anew. A button reached by Tab or Backtab presses itself, until a
// click elsewhere leaves the keyboard on it.
TEST_F(DefaultButton, TheKeyboardAWindowGivesAPushButtonLeavesReturnToTheDefaultButton)
{
    QWidget window;
    window.setWindowTitle(QStringLiteral("First a button"));
    auto* layout = new QVBoxLayout(&window);
    auto* first = new QPushButton(QStringLiteral("First"));
    auto* field = new QLineEdit;
    auto* other = new QPushButton(QStringLiteral("Other"));
    auto* button = new QPushButton(QStringLiteral("Default"));
    for (QWidget* w : std::initializer_list<QWidget*>{first, field, other, button})
        layout->addWidget(w);
    int presses = 0;
    std::map<const QPushButton*, int> otherPresses;
    QObject::connect(button, &QPushButton::clicked, [&] { ++presses; });
    for (QPushButton* b : {first, other})
        QObject::connect(b, &QPushButton::clicked, [&otherPresses, b] { ++otherPresses[b]; });
    MakeDefaultButton(button);
    // Each key at once presses the default button, once, and no other.
    const auto expectDefaultPressed = [&](const char* when) {
        SCOPED_TRACE(when);
        for (ReturnKey key : {ReturnKey::Return, ReturnKey::KeypadEnter}) {
            const int before = presses;
            test::Press(&window, key);
            EXPECT_EQ(presses, before + 1) << test::NameOf(key);
        }
        EXPECT_EQ(otherPresses[first] + otherPresses[other], 0);
        EXPECT_TRUE(button->isDefault());
        EXPECT_FALSE(first->isDefault());
        EXPECT_FALSE(other->isDefault());
    };

    test::InFront(&window);
    ASSERT_EQ(QApplication::focusWidget(), first) << "a window gives its first control the keyboard";
    expectDefaultPressed("as the window opens");

    {
        AnswerEachMessageWithReturn answer;
        QMessageBox::information(&window, QStringLiteral("Form"), QStringLiteral("A word in between."));
    }
    test::InFront(&window);
    ASSERT_EQ(QApplication::focusWidget(), first);
    expectDefaultPressed("after a message");

    ASSERT_TRUE(test::KeyboardIn(field));
    field->setEnabled(false); // the window moves the keyboard on, as to the next control by Tab
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), other);
    expectDefaultPressed("after the field with the keyboard was disabled");
    field->setEnabled(true);

    // Reached by Tab and by Backtab: the button presses itself, and is drawn as the default meanwhile.
    for (const auto& [key, reached] : {std::pair{Qt::Key_Tab, other}, std::pair{Qt::Key_Backtab, first}}) {
        ASSERT_TRUE(test::KeyboardIn(field));
        QTest::keyClick(window.windowHandle(), key);
        ASSERT_EQ(QApplication::focusWidget(), reached);
        EXPECT_TRUE(reached->isDefault());
        EXPECT_FALSE(button->isDefault());
        for (ReturnKey k : {ReturnKey::Return, ReturnKey::KeypadEnter}) {
            const int before = otherPresses[reached];
            test::Press(&window, k);
            EXPECT_EQ(otherPresses[reached], before + 1) << reached->text().toStdString() << ", " << test::NameOf(k);
        }
        otherPresses[reached] = 0;
    }
    EXPECT_EQ(presses, 6);
    presses = 0;

    // A click on another button leaves the keyboard on the one reached by Tab: Return is the default
    // button's again.
    ASSERT_TRUE(test::KeyboardIn(field));
    QTest::keyClick(window.windowHandle(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), other);
    QTest::mouseClick(first, Qt::LeftButton);
    ASSERT_EQ(otherPresses[first], 1);
    otherPresses[first] = 0;
    ASSERT_EQ(QApplication::focusWidget(), other);
    expectDefaultPressed("after a click on another button");

    // Put away and opened again with the keyboard on the button the user had reached by Tab.
    ASSERT_TRUE(test::KeyboardIn(field));
    QTest::keyClick(window.windowHandle(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), other);
    window.hide();
    QApplication::processEvents();
    test::InFront(&window);
    ASSERT_EQ(QApplication::focusWidget(), other);
    expectDefaultPressed("opened again");
}

// A dialog keeps Qt's own handling: a click gives its push button the keyboard.
TEST_F(DefaultButton, ADialogsPushButtonTakesTheKeyboardByAClick)
{
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    auto* field = new QLineEdit;
    auto* other = new QPushButton(QStringLiteral("Other"));
    auto* ok = new QPushButton(QStringLiteral("OK"));
    layout->addWidget(field);
    layout->addWidget(other);
    layout->addWidget(ok);
    MakeDefaultButton(ok);
    test::InFront(&dialog);
    ASSERT_TRUE(test::KeyboardIn(field));
    QTest::mouseClick(other, Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), other);
}

// A button whose press shows a message (a refusal): Return closes the message, the keyboard is back on the
// button, and the next Return presses it again, never the default button.
TEST_F(DefaultButton, AButtonThatAnswersWithAMessageIsPressedAgainByTheNextReturn)
{
    Form form;
    QObject::connect(form.other, &QPushButton::clicked, form.other, [&] {
        QMessageBox::warning(form.window.get(), QStringLiteral("Form"), QStringLiteral("Not now."));
    });
    AnswerEachMessageWithReturn answer;
    ASSERT_TRUE(test::KeyboardIn(form.other));
    for (ReturnKey key : {ReturnKey::Return, ReturnKey::KeypadEnter, ReturnKey::Return}) {
        SCOPED_TRACE(test::NameOf(key));
        const int before = form.otherPresses;
        test::Press(form.window.get(), key);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_EQ(form.otherPresses, before + 1);
        // The window's keyboard stays on the button; the window system gives the window the keyboard back.
        ASSERT_EQ(form.window->focusWidget(), form.other);
        test::InFront(form.window.get());
        ASSERT_EQ(QApplication::focusWidget(), form.other);
        EXPECT_TRUE(form.other->isDefault());
        EXPECT_FALSE(form.button->isDefault());
    }
    EXPECT_EQ(form.presses, 0);
}

// Controls that take the key keep it: the text areas make a new line, the open popup chooses its row, the
// cell editor commits its cell.
TEST_F(DefaultButton, ControlsThatTakeTheKeyKeepIt)
{
    Form form;
    for (ReturnKey key : {ReturnKey::Return, ReturnKey::KeypadEnter}) {
        SCOPED_TRACE(test::NameOf(key));
        form.plain->setPlainText(QStringLiteral("ab"));
        form.plain->moveCursor(QTextCursor::End);
        ASSERT_TRUE(test::PressIn(form.plain, key));
        EXPECT_EQ(form.plain->toPlainText(), QStringLiteral("ab\n"));
        form.rich->setPlainText(QStringLiteral("cd"));
        form.rich->moveCursor(QTextCursor::End);
        ASSERT_TRUE(test::PressIn(form.rich, key));
        EXPECT_EQ(form.rich->toPlainText(), QStringLiteral("cd\n"));

        form.popup->setCurrentIndex(0);
        ASSERT_TRUE(test::KeyboardIn(form.popup));
        form.popup->showPopup();
        ASSERT_TRUE(form.popup->view()->isVisible());
        QTest::keyClick(form.window->windowHandle(), Qt::Key_Down);
        test::Press(form.window.get(), key);
        EXPECT_FALSE(form.popup->view()->isVisible());
        EXPECT_EQ(form.popup->currentIndex(), 1);

        form.table->setCurrentCell(1, 0);
        form.table->editItem(form.table->item(1, 0));
        QApplication::processEvents();
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr);
        ASSERT_TRUE(form.table->isAncestorOf(editor));
        editor->setText(QStringLiteral("7"));
        test::Press(form.window.get(), key);
        EXPECT_EQ(form.table->item(1, 0)->text(), QStringLiteral("7"));
        form.table->item(1, 0)->setText(QStringLiteral("0"));
    }
    EXPECT_EQ(form.presses, 0);
    // The popup's Return ended there: the window's next Return presses the button again.
    ASSERT_TRUE(test::PressIn(form.popup, ReturnKey::Return));
    EXPECT_EQ(form.presses, 1);
}

// Disabled (the button or its window's part that holds it) or hidden, the button takes nothing, and answers
// again once it can be pressed.
TEST_F(DefaultButton, NothingIsPressedWhileTheButtonIsDisabledOrHidden)
{
    Form form;
    const std::vector<std::pair<const char*, std::function<void(bool)>>> states = {
        {"disabled", [&](bool off) { form.button->setEnabled(!off); }},
        {"hidden", [&](bool off) { form.button->setVisible(!off); }},
    };
    for (const auto& [name, set] : states) {
        set(true);
        for (QWidget* control : std::initializer_list<QWidget*>{form.line, form.check, form.list})
            for (ReturnKey key : {ReturnKey::Return, ReturnKey::KeypadEnter})
                ASSERT_TRUE(test::PressIn(control, key)) << name;
        EXPECT_EQ(form.presses, 0) << name;
        set(false);
        ASSERT_TRUE(test::PressIn(form.line, ReturnKey::Return));
        EXPECT_EQ(form.presses, 1) << name;
        form.presses = 0;
    }
}

// A field that answers Return with a message of its own (a refused entry) has had the key: the button is
// not pressed behind the message, nor by the Return that closes it; the field's next Return, taken, presses
// it. Each key goes through the window it is given to, as the window system gives it.
TEST_F(DefaultButton, AReturnThatAFieldAnswersWithAMessagePressesNothingMore)
{
    Form form;
    int refusals = 0;
    QObject::connect(form.line, &QLineEdit::editingFinished, form.line, [&] {
        if (form.line->text() == QStringLiteral("ok"))
            return;
        ++refusals;
        form.line->setText(QStringLiteral("ok"));
        QMessageBox::warning(form.window.get(), QStringLiteral("Form"), QStringLiteral("That is no entry."));
    });
    AnswerEachMessageWithReturn answer;
    for (ReturnKey key : {ReturnKey::Return, ReturnKey::KeypadEnter}) {
        SCOPED_TRACE(test::NameOf(key));
        const int before = refusals;
        ASSERT_TRUE(test::KeyboardIn(form.line));
        form.line->setText(QStringLiteral("no"));
        test::Press(form.window.get(), key);
        EXPECT_EQ(refusals, before + 1);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_EQ(form.presses, 0);
    }
    ASSERT_TRUE(test::PressIn(form.line, ReturnKey::Return));
    EXPECT_EQ(form.presses, 1);
    ASSERT_TRUE(test::PressIn(form.line, ReturnKey::KeypadEnter));
    EXPECT_EQ(form.presses, 2);
}

// A form made before its window, then placed in one, answers there; a second default button answers while
// the first cannot be pressed.
TEST_F(DefaultButton, AFormPlacedInItsWindowLaterAnswersThere)
{
    auto* content = new QWidget;
    auto* before = new QPushButton(QStringLiteral("Before"), content);
    auto* field = new QLineEdit(content);
    auto* first = new QPushButton(QStringLiteral("First"), content);
    auto* second = new QPushButton(QStringLiteral("Second"), content);
    auto* layout = new QVBoxLayout(content);
    layout->addWidget(before);
    layout->addWidget(field);
    layout->addWidget(first);
    layout->addWidget(second);
    int firstPresses = 0;
    int secondPresses = 0;
    QObject::connect(first, &QPushButton::clicked, [&] { ++firstPresses; });
    QObject::connect(second, &QPushButton::clicked, [&] { ++secondPresses; });
    MakeDefaultButton(first);
    MakeDefaultButton(second);
    QWidget window;
    (new QVBoxLayout(&window))->addWidget(content);
    test::InFront(&window);
    ASSERT_TRUE(test::PressIn(field, ReturnKey::Return));
    EXPECT_EQ(firstPresses, 1);
    EXPECT_EQ(secondPresses, 0);
    first->setEnabled(false);
    ASSERT_TRUE(test::PressIn(field, ReturnKey::KeypadEnter));
    EXPECT_EQ(firstPresses, 1);
    EXPECT_EQ(secondPresses, 1);
    // The second with the keyboard presses itself, though the first answers the fields: it alone is drawn
    // as the default meanwhile.
    first->setEnabled(true);
    ASSERT_TRUE(test::PressIn(second, ReturnKey::Return));
    EXPECT_EQ(firstPresses, 1);
    EXPECT_EQ(secondPresses, 2);
    EXPECT_FALSE(first->isDefault());
    ASSERT_TRUE(test::KeyboardIn(field));
    EXPECT_TRUE(first->isDefault());
    EXPECT_TRUE(second->isDefault());
    // A click on any button there, the one shown before the default buttons too, leaves the keyboard in the
    // field.
    for (QPushButton* clicked : {before, second}) {
        QTest::mouseClick(clicked, Qt::LeftButton);
        EXPECT_EQ(QApplication::focusWidget(), field) << clicked->text().toStdString();
        test::Press(field, ReturnKey::Return);
    }
    EXPECT_EQ(firstPresses, 3);
    EXPECT_EQ(secondPresses, 3);
}

} // namespace
} // namespace kv
