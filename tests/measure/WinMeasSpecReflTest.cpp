/*
 * Checks the reflective window: its form and naming, the specimens it files, and what it does when
 * a reading is bad or a series is stopped. ReflWindow brings a simulated i1 with seeded readings,
 * and connect() puts it behind the window for a chosen set of measuring conditions. A reading
 * passes from the acquirer to the window, which counts it and files one specimen per condition
 * when the series is full. Tests that need just a name or a plain reading use NamedAcquirer
 * instead. Nearly everything runs on a window that is not shown, so focus and keys are sent as
 * events.
 */
#include "measure/WinMeasSpecRefl.h"

#include "settings/AppSettings.h"

#include "SpotWindowTestSupport.h"


#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kv {
namespace {

// The simulator holds four different readings of 36 bands. No instrument is connected at this
// point, so a test can first look at the window as it opens and then choose its own acquirer.
struct ReflWindow : test::SpotWindowTest<WinMeasSpecRefl, test::SimulatedI1> {
    void SetUp() override
    {
        SpotWindowTest::SetUp();
        sim.setReadings(test::SeededReadings(36), 4, 36);
        App& a = AppInstance();
        a.InstrumentName = "i1Pro";
        a.InstrumentSerialNumber = "SN7";
        a.InstrumentIlluminant = "M0+M1+M2";
        a.InstrumentFilter = "No";
        a.SpectrumType = 3;
    }
    // The illuminant decides how many specimens a series files: M0+M1+M2 gives three, while M0 or
    // M1 alone gives one.
    void connect(const char* illuminant)
    {
        window.connectInstrument(MakeI1Acquirer({&lib, sim.call<void*(int)>("KvSim_DeviceHandle", 0),
                                                 QString::fromLatin1(illuminant), {}}));
    }
};

// Records the state before any instrument is connected, so both measuring buttons have to be off.
TEST_F(ReflWindow, OpensAsDesigned)
{
    EXPECT_EQ(window.size(), QSize(340, 635));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Measure Reflective Specimens"));
    EXPECT_FALSE(window.BtnMeasure->isEnabled()) << "no instrument yet";
    EXPECT_FALSE(window.BtnStartStop->isEnabled());
    EXPECT_EQ(window.FldIdInc->text(), QStringLiteral("1"));
    EXPECT_TRUE(window.CheckBox1->isChecked());
    EXPECT_FALSE(window.CheckBox1->isEnabled());
    // The window itself is not shown, so plain isVisible() would be false for every widget;
    // isVisibleTo asks whether it would appear along with the window.
    EXPECT_FALSE(window.ChkSearch->isVisibleTo(&window));
    EXPECT_FALSE(window.ChkSearch->isChecked());
    EXPECT_EQ(window.TxtExampleId->text(), QStringLiteral("Untitled-0"));
    EXPECT_EQ(window.FldIdentifier1->text(), QStringLiteral("Untitled-0"));
    EXPECT_EQ(window.TxtMeasureNum->text(), QStringLiteral("Measure 1 of 1"));
    EXPECT_FALSE(window.ChkDifference->isChecked());
    EXPECT_EQ(window.PopRouteDiff->currentText(), QStringLiteral("Test"));
}

// The name is root, separator and number, padded with zeros to the chosen digits: 7 with 3 digits
// becomes 007. The words none and space in the separator box stand for no separator and a blank. A
// number with a fraction is rounded in the name, 2.7 giving Tile_3.
TEST_F(ReflWindow, NamingFollowsItsFields)
{
    struct Row {
        const char* root;
        const char* separator;
        const char* number;
        int digits;
        const char* example;
    };
    for (const Row& r : std::vector<Row>{{"Untitled", "-", "7", 3, "Untitled-007"},
                                         {"Untitled", "none", "7", 1, "Untitled7"},
                                         {"Tile", "space", "12", 2, "Tile 12"},
                                         {"Tile", "_", "2.7", 1, "Tile_3"}}) {
        window.FldIdRoot->setText(QString::fromLatin1(r.root));
        window.CmbSeparator->setCurrentText(QString::fromLatin1(r.separator));
        // The popup starts at one digit, so its index is one less than the digit count.
        window.PopNumDigits->setCurrentIndex(r.digits - 1);
        window.FldIdNum->setText(QString::fromLatin1(r.number));
        EXPECT_EQ(window.TxtExampleId->text(), QString::fromLatin1(r.example));
        EXPECT_EQ(window.FldIdentifier1->text(), QString::fromLatin1(r.example));
    }
    // This reads the 2.7 left by the last row: the whole number is 2, although the name just
    // showed 3.
    EXPECT_EQ(window.idNumber(), 2);
    window.ChkAutoNaming->setChecked(false);
    window.FldIdentifier1->setText(QStringLiteral("Mine"));
    window.FldIdNum->setText(QStringLiteral("9"));
    EXPECT_EQ(window.FldIdentifier1->text(), QStringLiteral("Mine")) << "typed names stay without auto naming";
}

// Mixes the two ways of reading. The Measure press before Start must not count towards the
// specimens, so two further readings are needed to fill the series of two.
TEST_F(ReflWindow, ThreeConditionSpecimensByButtonAndInstrumentButton)
{
    connect("M0+M1+M2");
    EXPECT_TRUE(window.BtnMeasure->isEnabled());
    window.FldNMeasure->setValue(2);
    window.FldIdInc->setText(QStringLiteral("1"));
    window.FldIdNum->setText(QStringLiteral("1"));
    window.FldProdDate->setText(QStringLiteral("2024-03-01"));
    window.FldMaterial->setText(QStringLiteral("Paper"));
    window.BtnMeasure->click();
    EXPECT_FALSE(window.FldNMeasure->isEnabled()) << "the count is fixed within a specimen";
    EXPECT_EQ(window.TxtMeasureNum->text(), QStringLiteral("Measure 2 of 2"));
    window.BtnStartStop->click();
    EXPECT_EQ(window.BtnStartStop->text(), QStringLiteral("Stop"));
    EXPECT_EQ(window.readingsTaken(), 0u) << "Start begins a fresh specimen";
    // Two presses are made ready for the two ticks that follow. The window is started, which is
    // what makes it look at the instrument's button.
    sim.call<void(int)>("KvSim_PressButton", 2);
    window.tick();
    window.tick();
    // One series gives three specimens, one for each condition in the order M0, M1, M2, told apart
    // by the ending of the name.
    ASSERT_EQ(filed().size(), 3u);
    EXPECT_EQ(filed()[0]->Id1, "Untitled-1 M0");
    EXPECT_EQ(filed()[2]->Id1, "Untitled-1 M2");
    EXPECT_EQ(filed()[0]->InstrIlluminant, "M0 (Illum. A)");
    EXPECT_EQ(filed()[1]->InstrIlluminant, "M1 (D50)");
    EXPECT_EQ(filed()[2]->InstrIlluminant, "M2 (UV Cut)");
    EXPECT_EQ(filed()[0]->InstrSerNum, "SN7");
    EXPECT_EQ(filed()[0]->ProductionDate, "2024-03-01");
    EXPECT_EQ(filed()[0]->Material, "Paper");
    // Surface and backing were not touched in this test; they are the form's opening choices.
    EXPECT_EQ(filed()[0]->Surface, "Matte");
    EXPECT_EQ(filed()[0]->Backing, "white");
    EXPECT_EQ(filed()[0]->NMeasurements, 2);
    EXPECT_EQ(filed()[2]->DataOriginal[0], 0.0) << "M2 is cut below 400 nm";
    EXPECT_EQ(QString::fromStdString(filed()[0]->AcquireDate), window.TxtAcquireDate->text());
    // The number moves on once for a series, not once for each of its three specimens.
    EXPECT_EQ(window.FldIdentifier1->text(), QStringLiteral("Untitled-2")) << "the name moved on";
    EXPECT_TRUE(window.FldNMeasure->isEnabled());
    EXPECT_EQ(window.TxtMeasureNum->text(), QStringLiteral("Measure 1 of 2"));
    EXPECT_TRUE(messages.empty());
    window.close();
    // Stop was never pressed, so closing has to end the polling by itself.
    EXPECT_FALSE(window.timerActive());
}

// A library that hands back a NaN (or an infinity) gives no reading: nothing is filed, the user hears why
// (a NaN as not a number, an infinity as beyond what a collection file holds), and the series goes on with the
// next good reading.
TEST_F(ReflWindow, AReadingThatIsNotANumberIsRefused)
{
    struct Case {
        float bad;
        const char* message;
    };
    // Both infinities share a message, and the negative one is listed to show that the sign makes
    // no difference.
    for (const Case& c : {Case{std::numeric_limits<float>::quiet_NaN(), kReadingNotANumberMessage},
                          Case{std::numeric_limits<float>::infinity(), kReadingBeyondRangeMessage},
                          Case{-std::numeric_limits<float>::infinity(), kReadingBeyondRangeMessage}}) {
        const float bad = c.bad;
        SCOPED_TRACE(bad);
        // Each pass starts from a fresh copy, so just one value of the first reading is bad and
        // the three after it are good.
        std::vector<float> values = test::SeededReadings(36);
        values[17] = bad; // the first reading's 550 nm
        sim.setReadings(values, 4, 36);
        connect("M0");
        // Messages from the pass before would spoil the count of one below.
        messages.clear();
        const std::size_t before = filed().size();
        window.BtnMeasure->click();
        EXPECT_EQ(filed().size(), before);
        EXPECT_EQ(window.readingsTaken(), 0u);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].toStdString(), c.message);
        // The refused reading has been used up, so this press gets the second set, which is good.
        // With M0 alone and a count of one, it files a single specimen.
        window.BtnMeasure->click();
        ASSERT_EQ(filed().size(), before + 1);
        for (double v : filed().back()->DataOriginal)
            EXPECT_TRUE(std::isfinite(v));
    }
}

using test::NamedAcquirer;

// The names fall into three groups: instruments that can be started and measured, those read on
// demand through Measure alone, and those that take Start alone. The rows swap the acquirer
// without touching App's instrument name.
TEST_F(ReflWindow, StartAndMeasureFollowWhatTheInstrumentCanDo)
{
    struct Row {
        const char* name;
        bool start, measure;
    };
    for (const Row& r : std::vector<Row>{{"i1Pro", true, true},
                                         {"i1Pro3(LA)", true, true},
                                         {"MYIRO-1", true, true},
                                         {"Spectrolino", true, true},
                                         {"PR-655", false, true},
                                         {"Photo Research", false, true},
                                         {"ColorEye XTH", true, false},
                                         {"eXact", true, false},
                                         {"FD-7", true, false}}) {
        window.connectInstrument(std::make_unique<NamedAcquirer>(r.name));
        EXPECT_EQ(window.BtnStartStop->isEnabled(), r.start) << r.name;
        EXPECT_EQ(window.BtnMeasure->isEnabled(), r.measure) << r.name;
    }
    // Taking the acquirer away turns both buttons off, whatever the last instrument allowed.
    window.connectInstrument(nullptr);
    EXPECT_FALSE(window.BtnStartStop->isEnabled());
    EXPECT_FALSE(window.BtnMeasure->isEnabled());
}

// One reading of three is taken before Stop. The reading is dropped and the count field unlocked,
// while the chosen count of 3 stays for the next series.
TEST_F(ReflWindow, StopDropsAHalfMeasuredSpecimen)
{
    window.connectInstrument(std::make_unique<NamedAcquirer>("i1Pro"));
    window.FldNMeasure->setValue(3);
    window.BtnStartStop->click();
    window.BtnMeasure->click();
    EXPECT_FALSE(window.FldNMeasure->isEnabled());
    window.BtnStartStop->click();
    EXPECT_EQ(window.BtnStartStop->text(), QStringLiteral("Start"));
    EXPECT_FALSE(window.timerActive());
    EXPECT_EQ(window.readingsTaken(), 0u);
    EXPECT_TRUE(window.FldNMeasure->isEnabled());
    EXPECT_EQ(window.TxtMeasureNum->text(), QStringLiteral("Measure 1 of 3"));
}

TEST_F(ReflWindow, AutoNamingShowsTheNamingGroupAndOneReadingLeavesTheNameSelected)
{
    window.connectInstrument(std::make_unique<NamedAcquirer>("i1Pro"));
    window.ChkAutoNaming->setChecked(false);
    // The widgets are found by object name, so renaming one in the form means changing this list
    // too.
    for (const char* name : {"GrpNaming", "StaticText11", "FldIdRoot", "StaticText14", "CmbSeparator", "StaticText12",
                             "FldIdNum", "StaticText16", "FldIdInc", "StaticText15", "PopNumDigits", "StaticText13",
                             "TxtExampleId"})
        EXPECT_FALSE(window.findChild<QWidget*>(QString::fromLatin1(name))->isVisibleTo(&window)) << name;
    EXPECT_TRUE(window.ChkAutoNaming->isVisibleTo(&window));
    window.FldIdentifier1->setText(QStringLiteral("Mine"));
    window.BtnMeasure->click();
    EXPECT_EQ(filed().back()->Id1, "Mine");
    // A typed name is neither numbered nor moved on; it is left selected so that typing replaces
    // it.
    EXPECT_EQ(window.FldIdentifier1->text(), QStringLiteral("Mine"));
    EXPECT_EQ(window.FldIdentifier1->selectedText(), QStringLiteral("Mine"));
    window.ChkAutoNaming->setChecked(true);
    EXPECT_TRUE(window.FldIdRoot->isVisibleTo(&window));
    EXPECT_EQ(window.FldIdentifier1->text(), QStringLiteral("Untitled-0")) << "the example comes back";
    window.BtnMeasure->click();
    EXPECT_EQ(filed().back()->Id1, "Untitled-0");
    // The specimen got the old name, and the field already holds the next one.
    EXPECT_EQ(window.FldIdentifier1->selectedText(), QStringLiteral("Untitled-1")) << "moved on by the increment 1";
}

// Return acts as Measure from a one-line field, but only while Measure is enabled, which is why
// the first press files nothing.
TEST_F(ReflWindow, ReturnMeasuresAndTabFollowsTheForm)
{
    // The event goes straight to the widget and is handled before sendEvent returns, so the result
    // can be checked on the next line.
    const auto press = [](QWidget* w, int key) {
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, key == Qt::Key_Return ? QStringLiteral("\r") : QString());
        QApplication::sendEvent(w, &down);
    };
    press(window.FldMaterial, Qt::Key_Return);
    EXPECT_TRUE(filed().empty()) << "Measure is not enabled yet";
    window.connectInstrument(std::make_unique<NamedAcquirer>("i1Pro"));
    press(window.FldMaterial, Qt::Key_Return);
    EXPECT_EQ(filed().size(), 1u);
    press(window.FldAcquireNotes, Qt::Key_Return);
    EXPECT_EQ(filed().size(), 1u) << "a text area keeps Return for its lines";
    EXPECT_TRUE(window.FldAcquireNotes->tabChangesFocus());
    EXPECT_TRUE(window.FldInfoNotes->tabChangesFocus());

    QStringList chain;
    QWidget* w = window.FldIdentifier1;
    // The focus chain is a ring, so the walk ends on coming back to its first widget; a loop
    // testing that at the top would never begin.
    do {
        // Keeps the places where Tab would stop. The parent check drops inner parts such as a spin
        // box's own editor, and the hidden ChkSearch and disabled CheckBox1 fall out as well. The
        // two buttons are in the list because an instrument was connected above.
        if (w->parentWidget() == &window && (w->focusPolicy() & Qt::TabFocus) && !w->isHidden() && w->isEnabled())
            chain << w->objectName();
        w = w->nextInFocusChain();
    } while (w != window.FldIdentifier1);
    // Joined into one string, the whole order appears in the message when it differs.
    EXPECT_EQ(chain.join(' ').toStdString(), QStringList({"FldIdentifier1", "FldIdentifier2", "FldIdentifier3", "FldMaterial",
                                  "FldManufacturer", "FldModel", "FldSerialNum", "FldProdDate", "FldOriginator",
                                  "CmbSurface", "FldInfoNotes", "FldNMeasure", "CmbBacking", "FldAcquireNotes",
                                  "ChkAudio", "FldIdRoot", "CmbSeparator", "FldIdNum", "FldIdInc", "PopNumDigits",
                                  "BtnMeasure", "BtnStartStop", "ChkAutoNaming", "ChkDifference", "PopRouteDiff"})
                                         .join(' ')
                                         .toStdString());
}

// The field is tidied on losing the focus: 2024-3-7 becomes 2024-03-07, while 2024-13 has no such
// month and gives way to the grey pattern. The pattern is then real text in the field, unlike the
// placeholder, so it must be kept out of the specimen.
TEST_F(ReflWindow, ProductionDateIsWrittenBackOnLeavingAndThePatternStoresNoDate)
{
    QLineEdit* field = window.FldProdDate;
    // The handler is reached by sending the focus events directly, so each edit below sits between
    // a FocusIn and a FocusOut as it would for a user.
    const auto focus = [field](QEvent::Type type) {
        QFocusEvent event(type, Qt::TabFocusReason);
        QApplication::sendEvent(field, &event);
    };
    const QColor grey(160, 160, 160);
    EXPECT_EQ(field->text(), QString());
    EXPECT_EQ(field->placeholderText(), QStringLiteral("YYYY-MM-DD"));
    focus(QEvent::FocusIn);
    field->setText(QStringLiteral("2024-3-7"));
    focus(QEvent::FocusOut);
    EXPECT_EQ(field->text(), QStringLiteral("2024-03-07"));
    EXPECT_EQ(field->palette().color(QPalette::Text), QColor(Qt::black));
    focus(QEvent::FocusIn);
    field->setText(QStringLiteral("2024-13"));
    focus(QEvent::FocusOut);
    EXPECT_EQ(field->text(), QStringLiteral("YYYY-MM-DD"));
    EXPECT_EQ(field->palette().color(QPalette::Text), grey);

    // The pattern files no date; getting the focus clears it and turns the text black.
    connect("M1");
    window.BtnMeasure->click();
    ASSERT_EQ(filed().size(), 1u);
    // The field shows YYYY-MM-DD at this moment, yet the date filed is empty.
    EXPECT_EQ(filed()[0]->ProductionDate, "");
    focus(QEvent::FocusIn);
    EXPECT_EQ(field->text(), QString());
    EXPECT_EQ(field->palette().color(QPalette::Text), QColor(Qt::black));
    // A reading while the field has the focus takes the text as typed.
    field->setText(QStringLiteral("2024-3"));
    window.BtnMeasure->click();
    // Measuring does not take the focus away here, so the tidying has not run: the specimen gets
    // 2024-3, and the field turns to 2024-03 only on leaving.
    EXPECT_EQ(filed()[1]->ProductionDate, "2024-3");
    focus(QEvent::FocusOut);
    EXPECT_EQ(field->text(), QStringLiteral("2024-03"));
    // Left empty, the field shows the pattern again.
    focus(QEvent::FocusIn);
    field->clear();
    focus(QEvent::FocusOut);
    EXPECT_EQ(field->text(), QStringLiteral("YYYY-MM-DD"));
}

TEST_F(ReflWindow, CuesSoundBetweenReadingsAndAfterTheLastWhileAudioIsTicked)
{
    std::vector<int> notes;
    // The cue is replaced by a function that records the note, so the test hears nothing and can
    // compare the order.
    window.setCue([&notes](int note) { notes.push_back(note); });
    connect("M1");
    window.FldNMeasure->setValue(3);
    window.ChkAudio->setChecked(true);
    for (int i = 0; i < 3; ++i)
        window.BtnMeasure->click();
    // In a series of three, note 90 follows the first and second readings and 72 the one that
    // completes it.
    EXPECT_EQ(notes, (std::vector<int>{90, 90, 72}));
    window.ChkAudio->setChecked(false);
    window.BtnMeasure->click();
    window.ChkAudio->setChecked(true); // read at each reading: the second cue sounds
    window.BtnMeasure->click();
    window.BtnMeasure->click();
    // The second series is silent for its first reading and sounds 90 and 72 for the others, which
    // makes five notes.
    EXPECT_EQ(notes, (std::vector<int>{90, 90, 72, 90, 72}));
    // Six readings in series of three, with one condition, file two specimens; the tick box
    // affects the sound alone.
    EXPECT_EQ(filed().size(), 2u);
}

// The box decides whether anything is handed over, and the popup only where it goes. The three
// conditions of a reading travel together in one handover.
TEST_F(ReflWindow, TickedDifferenceRoutesTheReadingsSpecimensAsChosen)
{
    // The log is never passed to the window; having it in scope is enough for the handovers to be
    // recorded.
    test::RouteLog log; // route, specimens handed
    connect("M0+M1+M2");
    struct Row {
        bool ticked;
        int route;
        std::vector<std::pair<SpecimenRoute, std::size_t>> expected;
    };
    for (const Row& r : std::vector<Row>{{false, 1, {}},
                                         {true, 1, {{SpecimenRoute::DifferenceTest, 3}}},
                                         {true, 0, {{SpecimenRoute::DifferenceReference, 3}}},
                                         {false, 0, {}}}) {
        // Without this, the rows that expect nothing would still see the handovers of the row
        // before.
        log.handed.clear();
        window.ChkDifference->setChecked(r.ticked);
        window.PopRouteDiff->setCurrentIndex(r.route);
        window.BtnMeasure->click();
        std::vector<std::pair<SpecimenRoute, std::size_t>> handed;
        for (const auto& h : log.handed)
            handed.push_back({h.route, h.specimens.size()});
        EXPECT_EQ(handed, r.expected) << r.ticked << " " << r.route;
    }
    // Filing does not depend on routing: four presses with three conditions each give 12
    // specimens, including those of the unticked rows.
    EXPECT_EQ(filed().size(), 12u);
}

} // namespace
} // namespace kv
