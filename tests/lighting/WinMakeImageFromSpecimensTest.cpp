// The chart-image maker: its controls as laid out, the surround colour, and actions that change nothing.
#include "LightingTestSupport.h"
#include "ReturnKey.h"

#include "graph/widgets/ColorSelector.h"
#include "lighting/WinMakeImageFromSpecimens.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>

#include <gtest/gtest.h>

#include <optional>

namespace kv {
namespace {

TEST(WinMakeImageFromSpecimens, OpensWithItsDefaults)
{
    WinMakeImageFromSpecimens w;
    EXPECT_EQ(w.windowTitle(), "Make Chart Image from Specimens");
    EXPECT_EQ(w.size(), QSize(870, 650));
    EXPECT_TRUE(w.ByRows);
    EXPECT_EQ(w.SurroundColor, Colour32::fromRgb(255, 255, 255));
    EXPECT_EQ(w.PopRGBSpace->currentText(), "Adobe 1998");
    EXPECT_EQ(w.PopRGBSpace->count(), 14);
    EXPECT_EQ(w.PopIlluminant->count(), 30);
    EXPECT_EQ(w.PopIlluminant->currentText(), "D65");
    EXPECT_EQ(w.PopIlluminant->itemText(19), "LEDB1");
    // Built with fromUtf8 because the degree sign is not ASCII.
    EXPECT_EQ(w.PopObserver->itemText(1), QString::fromUtf8("1964 10°"));
    EXPECT_EQ(w.FldChartName->text(), "Untitled");
    EXPECT_EQ(w.LstPatches->rowCount(), 0);
    EXPECT_FALSE(w.BtnAddPatches->isEnabled());
    EXPECT_FALSE(w.BtnClear->isEnabled());
    EXPECT_TRUE(w.BtnAddPatches->isDefault()) << "\"+\" answers Return once it is enabled";
    EXPECT_FALSE(w.BtnClear->isDefault());
    EXPECT_EQ(w.TabLayout->currentIndex(), 0);
    EXPECT_TRUE(w.BvlByRows->isChecked());
    EXPECT_FALSE(w.BvlByColumns->isChecked());
    // The fields of the "Automatic" page lie on it, in the window where the layout puts them.
    auto* number = w.findChild<QLineEdit*>(QStringLiteral("FldRectNumH"));
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->parentWidget(), w.TabLayout->widget(0));
}

// The window opens with the keyboard in its patch table and "+" disabled, there being no specimens yet:
// Return and keypad Enter given at once press nothing, neither "+" nor Create.
TEST(WinMakeImageFromSpecimens, ReturnInTheFreshlyOpenedWindowPressesNothingWhilePlusIsDisabled)
{
    WinMakeImageFromSpecimens w;
    int pressed = 0;
    // Connected to every push button of the window, not just to "+" and Create, so that a press
    // passed on to any of them is counted.
    for (QPushButton* b : w.findChildren<QPushButton*>())
        QObject::connect(b, &QPushButton::clicked, [&pressed] { ++pressed; });
    test::InFront(&w);
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_EQ(QApplication::focusWidget(), w.LstPatches);
    ASSERT_FALSE(w.BtnAddPatches->isEnabled());
    for (test::ReturnKey key : {test::ReturnKey::Return, test::ReturnKey::KeypadEnter})
        test::Press(&w, key);
    EXPECT_EQ(pressed, 0);
    // Return must not have closed the window either.
    EXPECT_TRUE(w.isVisible());
}

TEST(WinMakeImageFromSpecimens, OnlyTheSurroundColourChanges)
{
    WinMakeImageFromSpecimens w;
    // Captured by reference in the picker below, so the test changes the next answer by assigning
    // to it. Without a value it stands for a cancel.
    std::optional<QColor> answer;
    int asked = 0;
    // Replaces the colour dialog for every ColorSelector, not just for the one in this window.
    ColorSelector::SetPicker([&](const QColor&, const QString& prompt, QWidget*) {
        ++asked;
        EXPECT_EQ(prompt, "Select the patch surround color");
        return answer;
    });
    w.pickSurroundColour(); // cancelled
    EXPECT_EQ(w.SurroundColor, Colour32::fromRgb(255, 255, 255));
    answer = QColor(255, 0, 0);
    w.pickSurroundColour();
    EXPECT_EQ(w.SurroundColor, Colour32::fromRgb(255, 0, 0));
    // The control and the window each keep the colour; the two have to agree after a pick.
    EXPECT_EQ(w.CSelSurround->colour(), w.SurroundColor);
    answer.reset();
    w.pickSurroundColour();
    EXPECT_EQ(w.SurroundColor, Colour32::fromRgb(255, 0, 0)) << "a cancel keeps the colour picked before";
    // One question for each call: cancelled, red, cancelled.
    EXPECT_EQ(asked, 3);
    // The picker has to go before the test ends, because it refers to answer and asked, which are
    // locals of this function.
    ColorSelector::SetPicker(nullptr);

    // Clicked with an empty patch table. Afterwards the state must be the one the window opened
    // with: by rows, and just one of the two layout buttons checked.
    w.BvlByColumns->click();
    w.BvlByRows->click();
    w.BtnCreate->click();
    w.BtnOpen->click();
    EXPECT_TRUE(w.BvlByRows->isChecked());
    EXPECT_FALSE(w.BvlByColumns->isChecked());
    EXPECT_TRUE(w.ByRows);
}

TEST(WinMakeImageFromSpecimens, OneWindowUntilClosed)
{
    WinMakeImageFromSpecimens* first = WinMakeImageFromSpecimensInstance();
    EXPECT_EQ(WinMakeImageFromSpecimensInstance(), first);
    // Marks the first window with a colour that is not the default, so that white in the second
    // proves a new window and not the old one shown again.
    first->SurroundColor = Colour32::fromRgb(1, 2, 3);
    first->close();
    // Carries out the posted deletion at once, as no event loop is running to do it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    WinMakeImageFromSpecimens* second = WinMakeImageFromSpecimensInstance();
    EXPECT_EQ(second->SurroundColor, Colour32::fromRgb(255, 255, 255));
    second->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace
} // namespace kv
