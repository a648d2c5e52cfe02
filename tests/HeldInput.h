#pragma once
// The keyboard modifiers and mouse buttons that Qt holds for pressed (QGuiApplication::keyboardModifiers(),
// mouseButtons()), and the test's hand taken off the keyboard.
//
// Qt takes the modifiers from the last key or mouse event it delivered, and the release of a modifier key
// carries that modifier still (X's does too; the next event tells Qt otherwise). QTest gives no next event:
// after QTest::keyClick(w, Qt::Key_P, Qt::ControlModifier) Qt holds Ctrl for every later test of the
// program, and a later selection toggles a row instead of selecting it. A test that gives a key with a
// modifier therefore ends with LetGoOfKeys(); every test program fails a test that ends with something
// held (tests/HeldInputCheck.cpp).
#include <QGuiApplication>
#include <QMetaEnum>
#include <QtGui/private/qguiapplication_p.h>

#include <string>

namespace kv::test {

// What Qt holds for pressed, in words ("ControlModifier"); empty when nothing is, or there is no Qt Gui.
inline std::string HeldInput()
{
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr)
        return {};
    std::string held;
    if (const Qt::KeyboardModifiers modifiers = QGuiApplication::keyboardModifiers(); modifiers != Qt::NoModifier)
        held = "keyboard modifiers " +
               std::string(QMetaEnum::fromType<Qt::KeyboardModifiers>().valueToKeys(int(modifiers)).constData());
    if (const Qt::MouseButtons buttons = QGuiApplication::mouseButtons(); buttons != Qt::NoButton)
        held += (held.empty() ? "mouse buttons " : ", mouse buttons ") +
                std::string(QMetaEnum::fromType<Qt::MouseButtons>().valueToKeys(int(buttons)).constData());
    return held;
}

// The hand leaves the keyboard and the mouse: Qt holds no modifier and no button.
inline void LetGoOfKeys()
{
    QGuiApplicationPrivate::modifier_buttons = Qt::NoModifier;
    QGuiApplicationPrivate::mouse_buttons = Qt::NoButton;
}

// Lets go of the keys when the scope ends, however the test ends.
struct LetGoOfKeysAtEnd {
    LetGoOfKeysAtEnd() = default;
    LetGoOfKeysAtEnd(const LetGoOfKeysAtEnd&) = delete;
    LetGoOfKeysAtEnd& operator=(const LetGoOfKeysAtEnd&) = delete;
    ~LetGoOfKeysAtEnd() { LetGoOfKeys(); }
};

} // namespace kv::test
