#include "measure/WinMeasSpecEmis.h"
#include "measure/WinMeasSpecEmisMon.h"
#include "measure/WinMonitorSwatch.h"
#include "measure/WinMeasSpecRefl.h"
#include "measure/WinMeasSpecTrans.h"

#include "ReturnKey.h"
#include "SpotWindowTestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QTest>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>

namespace kv {
namespace {

// What the spot windows do alike, tried on each of them.
template <class Window>
struct SpotWindow : test::SpotWindowTest<Window> {
    // Where App keeps this window's position.
    static std::pair<std::int64_t App::*, std::int64_t App::*> StoredPosition()
    {
        if constexpr (std::is_same_v<Window, WinMeasSpecRefl>)
            return {&App::WMeasSpecReflLeft, &App::WMeasSpecReflTop};
        else if constexpr (std::is_same_v<Window, WinMeasSpecTrans>)
            return {&App::WMeasSpecTransLeft, &App::WMeasSpecTransTop};
        else if constexpr (std::is_same_v<Window, WinMeasSpecEmis>)
            return {&App::WMeasSpecEmisLeft, &App::WMeasSpecEmisTop};
        else
            return {&App::WMeasSpecEmisMonLeft, &App::WMeasSpecEmisMonTop};
    }
    void SetUp() override
    {
        test::SpotWindowTest<Window>::SetUp();
        AppInstance().SpectrumType = 3; // no swatch for the monitor window
    }
    void focus(QWidget* w, QEvent::Type type)
    {
        QFocusEvent event(type, Qt::TabFocusReason);
        QApplication::sendEvent(w, &event);
    }
};

using SpotWindows = ::testing::Types<WinMeasSpecRefl, WinMeasSpecTrans, WinMeasSpecEmis, WinMeasSpecEmisMon>;
TYPED_TEST_SUITE(SpotWindow, SpotWindows);

TYPED_TEST(SpotWindow, ProductionDateIsNormalisedOnLeavingOrShowsThePattern)
{
    QLineEdit* field = this->window.FldProdDate;
    const QColor grey(160, 160, 160);
    EXPECT_EQ(field->placeholderText(), QStringLiteral("YYYY-MM-DD"));
    const struct {
        const char* typed;
        const char* shown;
    } rows[] = {{"2020", "2020"},
                {"202005", "2020-05"},
                {"2020-5", "2020-05"},
                {"20200507", "2020-05-07"},
                {"2020-5-7", "2020-05-07"},
                {"2020-00", "2020"},
                {"", "YYYY-MM-DD"},
                {"1000", "YYYY-MM-DD"},
                {"3000", "YYYY-MM-DD"},
                {"2020-13", "YYYY-MM-DD"},
                {"2020-05-32", "YYYY-MM-DD"},
                {"May 2020", "YYYY-MM-DD"},
                {"2020-05-17 08:30", "YYYY-MM-DD"}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.typed);
        this->focus(field, QEvent::FocusIn);
        EXPECT_NE(field->text(), QStringLiteral("YYYY-MM-DD")) << "the pattern goes when the field is entered";
        EXPECT_EQ(field->palette().color(QPalette::Text), QColor(Qt::black));
        field->setText(QString::fromLatin1(r.typed));
        this->focus(field, QEvent::FocusOut);
        EXPECT_EQ(field->text(), QString::fromLatin1(r.shown));
        EXPECT_EQ(field->palette().color(QPalette::Text), r.shown[0] == 'Y' ? grey : QColor(Qt::black));
    }
    field->setText(QStringLiteral("2020-05-07"));
    this->focus(field, QEvent::FocusIn);
    EXPECT_EQ(field->text(), QStringLiteral("2020-05-07")) << "entering keeps a date";
}

// The opener places a hidden window at the stored position; once shown, where the user moves it is kept.
TYPED_TEST(SpotWindow, KeepsWhereTheUserMovedIt)
{
    const auto [left, top] = TestFixture::StoredPosition();
    App& a = AppInstance();
    a.*left = 151;
    a.*top = 152;
    this->window.move(500, 300);
    EXPECT_EQ(a.*left, 151) << "placing a hidden window stores nothing";
    this->window.show();
    // The user moves the window once it is on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&this->window));
    this->window.move(220, 140);
    QApplication::processEvents();
    EXPECT_EQ(a.*left, 220);
    EXPECT_EQ(a.*top, 140);
    this->window.close();
}

// The window opens with the keyboard in its first control (a field or a check box, never a push button):
// Return and keypad Enter given at once measure one specimen each. (Start reached by Tab takes Return itself:
// below, after a click on Start.)
TYPED_TEST(SpotWindow, ReturnInTheFreshlyOpenedWindowMeasures)
{
    App& a = AppInstance();
    a.InstrumentName = "PR-655"; // read on demand in every window
    a.InstrumentConnected = true;
    this->window.connectInstrument(std::make_unique<test::NamedAcquirer>("PR-655"));
    ASSERT_TRUE(this->window.BtnMeasure->isEnabled());
    test::InFront(&this->window);
    QWidget* first = QApplication::focusWidget();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->window(), &this->window);
    EXPECT_EQ(qobject_cast<QPushButton*>(first), nullptr) << first->objectName().toStdString();
    EXPECT_TRUE(this->window.BtnMeasure->isDefault());
    std::size_t filed = 0;
    for (test::ReturnKey key : {test::ReturnKey::Return, test::ReturnKey::KeypadEnter}) {
        test::Press(&this->window, key);
        EXPECT_EQ(this->filed().size(), ++filed) << test::NameOf(key);
    }
    this->window.connectInstrument(nullptr);
    EXPECT_TRUE(this->messages.empty());
}

// Return and keypad Enter measure, as the window's default button does, from its fields, its count, its
// popups and its check boxes, except in the notes, which keep Return for their lines; Tab goes on from the
// notes to the next field. Without an instrument Measure is disabled and the keys read nothing.
TYPED_TEST(SpotWindow, ReturnMeasuresOutsideTheNotesAndTabLeavesThem)
{
    App& a = AppInstance();
    a.InstrumentName = "PR-655"; // read on demand in every window
    a.InstrumentConnected = true;
    this->window.connectInstrument(std::make_unique<test::NamedAcquirer>("PR-655"));
    ASSERT_TRUE(this->window.BtnMeasure->isEnabled());
    std::size_t filed = 0;
    for (QWidget* control : std::initializer_list<QWidget*>{this->window.FldMaterial, this->window.FldNMeasure,
                                                            this->window.PopNumDigits, this->window.ChkAutoNaming}) {
        for (test::ReturnKey key : {test::ReturnKey::Return, test::ReturnKey::KeypadEnter}) {
            ASSERT_TRUE(test::PressIn(control, key)) << control->objectName().toStdString();
            EXPECT_EQ(this->filed().size(), ++filed) << control->objectName().toStdString() << ", " << test::NameOf(key);
        }
    }
    ASSERT_TRUE(test::PressIn(this->window.FldAcquireNotes, test::ReturnKey::Return));
    ASSERT_TRUE(test::PressIn(this->window.FldInfoNotes, test::ReturnKey::KeypadEnter));
    EXPECT_EQ(this->filed().size(), filed) << "a text area keeps Return for its lines";
    EXPECT_EQ(this->window.FldAcquireNotes->toPlainText(), QStringLiteral("\n"));
    EXPECT_EQ(this->window.FldInfoNotes->toPlainText(), QStringLiteral("\n"));
    EXPECT_TRUE(this->window.FldAcquireNotes->tabChangesFocus());
    EXPECT_TRUE(this->window.FldInfoNotes->tabChangesFocus());
    this->window.connectInstrument(nullptr);
    a.InstrumentConnected = false;
    this->window.connectInstrument(nullptr);
    ASSERT_FALSE(this->window.BtnMeasure->isEnabled());
    for (test::ReturnKey key : {test::ReturnKey::Return, test::ReturnKey::KeypadEnter})
        ASSERT_TRUE(test::PressIn(this->window.FldMaterial, key));
    EXPECT_EQ(this->filed().size(), filed) << "nothing is read without an instrument";
    EXPECT_TRUE(this->messages.empty());
}

// A click on Start or Stop leaves the keyboard where it was: Return and keypad Enter then press Measure, which
// measures one specimen with polling still on (after Stop, Measure where it is enabled). Reached by Tab,
// Start and Stop take the keys themselves, as a click does, and Measure is not pressed.
TYPED_TEST(SpotWindow, ReturnAfterAClickOnStartMeasuresAndOnStartItselfStartsAndStops)
{
    App& a = AppInstance();
    a.InstrumentName = "i1Pro";
    a.InstrumentConnected = true;
    this->window.connectInstrument(std::make_unique<test::NamedAcquirer>("i1Pro"));
    QPushButton* start = this->window.BtnStartStop;
    std::size_t filed = 0;
    ASSERT_TRUE(test::KeyboardIn(this->window.FldMaterial));
    for (test::ReturnKey key : {test::ReturnKey::Return, test::ReturnKey::KeypadEnter}) {
        SCOPED_TRACE(test::NameOf(key));
        ASSERT_TRUE(start->isEnabled());
        QTest::mouseClick(start, Qt::LeftButton);
        ASSERT_TRUE(this->window.polling());
        EXPECT_EQ(start->text(), QStringLiteral("Stop"));
        EXPECT_EQ(QApplication::focusWidget(), this->window.FldMaterial) << "the keyboard stays in the field";
        EXPECT_TRUE(this->window.BtnMeasure->isDefault());
        ASSERT_TRUE(this->window.BtnMeasure->isEnabled());
        test::Press(&this->window, key);
        EXPECT_EQ(this->filed().size(), ++filed) << "one specimen measured";
        EXPECT_TRUE(this->window.polling()) << "the run goes on";
        QTest::mouseClick(start, Qt::LeftButton);
        ASSERT_FALSE(this->window.polling());
        const bool measures = this->window.BtnMeasure->isEnabled();
        test::Press(&this->window, key);
        EXPECT_EQ(this->filed().size(), filed += measures ? 1 : 0);
        EXPECT_FALSE(this->window.polling());
    }
    for (test::ReturnKey key : {test::ReturnKey::Return, test::ReturnKey::KeypadEnter}) {
        SCOPED_TRACE(test::NameOf(key));
        ASSERT_TRUE(test::PressIn(start, key));
        EXPECT_TRUE(this->window.polling());
        EXPECT_EQ(start->text(), QStringLiteral("Stop"));
        EXPECT_TRUE(start->isDefault()) << "drawn as the button Return presses";
        ASSERT_EQ(QApplication::focusWidget(), start);
        test::Press(&this->window, key);
        EXPECT_FALSE(this->window.polling());
        EXPECT_EQ(start->text(), QStringLiteral("Start"));
    }
    EXPECT_EQ(this->filed().size(), filed);
    this->window.connectInstrument(nullptr);
    a.InstrumentConnected = false;
    EXPECT_TRUE(this->messages.empty());
}

// A click on Measure with the keyboard in the production date files the date in its normal form, as the
// field shows it once left, or no date where the field refuses what was typed; the keyboard stays in the
// field, and Return then measures again.
TYPED_TEST(SpotWindow, AClickOnMeasureTakesTheTypedProductionDate)
{
    App& a = AppInstance();
    a.InstrumentName = "PR-655"; // read on demand in every window
    a.InstrumentConnected = true;
    this->window.connectInstrument(std::make_unique<test::NamedAcquirer>("PR-655"));
    QLineEdit* date = this->window.FldProdDate;
    const struct {
        const char* typed;
        const char* filed;
    } rows[] = {{"2020-5-7", "2020-05-07"}, {"May 2020", ""}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.typed);
        ASSERT_TRUE(test::KeyboardIn(date));
        date->selectAll();
        QTest::keyClicks(date, QString::fromLatin1(r.typed));
        const std::size_t before = this->filed().size();
        QTest::mouseClick(this->window.BtnMeasure, Qt::LeftButton);
        ASSERT_EQ(this->filed().size(), before + 1);
        EXPECT_EQ(this->filed().back()->ProductionDate, r.filed);
        EXPECT_EQ(QApplication::focusWidget(), date);
        test::Press(&this->window, test::ReturnKey::Return);
        ASSERT_EQ(this->filed().size(), before + 2);
        EXPECT_EQ(this->filed().back()->ProductionDate, r.filed);
    }
    this->window.connectInstrument(nullptr);
    a.InstrumentConnected = false;
    EXPECT_TRUE(this->messages.empty());
}

// Every spot window sounds the same cues: note 90 after a reading that leaves more to take, note 72 after the
// specimen is filed. Its editable boxes keep what is typed ("s" stays "s", never "space").
TYPED_TEST(SpotWindow, CuesAreTheNotesAndBoxesKeepWhatIsTyped)
{
    std::vector<int> notes;
    this->window.setCue([&notes](int note) { notes.push_back(note); });
    App& a = AppInstance();
    a.InstrumentName = "PR-655";
    a.InstrumentConnected = true;
    this->window.connectInstrument(std::make_unique<test::NamedAcquirer>("PR-655"));
    this->window.FldNMeasure->setValue(2);
    this->window.ChkAudio->setChecked(true);
    this->window.BtnMeasure->click();
    this->window.BtnMeasure->click();
    EXPECT_EQ(notes, (std::vector<int>{90, 72}));
    EXPECT_EQ(this->filed().size(), 1u);
    int editable = 0;
    for (QComboBox* box : this->window.template findChildren<QComboBox*>()) {
        if (!box->isEditable())
            continue;
        ++editable;
        EXPECT_EQ(box->completer(), nullptr) << box->objectName().toStdString();
    }
    EXPECT_GE(editable, 1);
    this->window.connectInstrument(nullptr);
    a.InstrumentConnected = false;
}

} // namespace
} // namespace kv
