// The preferences window over a private App and file: an untouched open and close changes nothing, and each
// kind of control, once edited, reaches App at once and the file at close.
#include "graph/widgets/ColorSelector.h"
#include "model/Specimen.h"
#include "prefs/PrefsBindings.h"
#include "prefs/WinPreferences.h"
#include "settings/AppSettings.h"
#include "settings/PreferencesFile.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>

namespace kv {
namespace {

// Drives the preferences window through its real controls and checks App, the saved file and the
// pixels on screen. OffDefaults supplies settings that a careless open and close would alter, and
// the PrefsWindow fixture opens windows whose message box, file chooser and file path are replaced
// by test hooks. Edits are made by signal, by setter or by simulated mouse and keys. The saved
// file is then read into a second App, so a value that reached memory but not the file is noticed.
QByteArray Bytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// An App well away from its start values, with settings the window's lists lack and values its
// fields could round.
std::unique_ptr<App> OffDefaults(char decimalChar)
{
    auto app = std::make_unique<App>();
    app->ApplyStartupValues(decimalChar);
    app->CollLuminanceAmbient = 63.66;
    // One third has no finite decimal form, so writing the field's text back at close could change
    // it.
    app->DiffLuminanceAmbient = 1.0 / 3.0;
    app->CollCcoef = 0.6; // no surround of the list
    app->grgbname = "Old space";
    app->MonRGBName = "SMPTE-C";
    // Name, primaries, gamma and curve are set one by one without the store calls, so they need
    // not agree with any named space. Applying the popup's space again on opening would overwrite
    // them.
    app->MonPrimaries = {0.3, 0.31, 0.6, 0.33, 0.3, 0.6, 0.15, 0.06};
    app->MonGamma = 1.9;
    app->MonCompand = 1;
    // The horizontal and vertical flags differ on purpose. A single check box that writes both, if
    // stored without an edit, would make them equal and lose one of them.
    app->CollSpecShowGridH = true;
    app->CollSpecShowGridV = false;
    app->Graph2DShowGridH = false;
    app->Graph2DShowGridV = true;
    app->CollSpecLineWidth = 15; // beyond what the spin box offers
    app->Graph2DHAxis = 3;
    app->DiffPassFailMetric = "dE2000";
    app->DiffThreshdEab = 0.123456789012345;
    // These limits have uneven gaps and differing decimals, so reformatting or moving them on
    // opening would show up in the comparison.
    app->DiffZoneValues = {0.5, 1.5, 2.25, 7};
    app->LightThreshold = 0.0001;
    app->SearchTolerance = 0.05;
    app->CollIlluminant = 2;
    app->DiffObserver = 1;
    app->CollSpecRTScale = "0-100%";
    app->PDFReportUseLogo = true;
    return app;
}

// The parameter is the decimal separator, so each test of this fixture runs once with a point and
// once with a comma.
class PrefsWindow : public testing::TestWithParam<char> {
protected:
    std::unique_ptr<WinPreferences> Open(App& app)
    {
        WinPreferences::Hooks hooks;
        // Messages are collected instead of shown, so no dialog blocks the run and the tests can
        // count them. The hooks refer to the fixture, which has to outlive the window; the tests
        // keep their windows as locals for that reason.
        hooks.showMessage = [this](const QString& text) { messages << text; };
        // logoChoice is read at the moment of the call, so a test can change the answer after the
        // window is open.
        hooks.chooseLogoFile = [this] { return logoChoice; };
        hooks.preferencesPath = path;
        return std::make_unique<WinPreferences>(app, hooks);
    }
    // Returns null if the name is unknown or the control is of another type, after recording a
    // failure that does not itself stop the test.
    template <typename T>
    T* Get(WinPreferences& window, const char* name)
    {
        auto* control = qobject_cast<T*>(window.Control(name));
        EXPECT_NE(control, nullptr) << name;
        return control;
    }

    QTemporaryDir dir;
    // This initialiser uses dir, and members are initialised in the order they are declared, so
    // dir has to stay above path.
    QString path = dir.filePath(QStringLiteral("prefs"));
    QStringList messages;
    QString logoChoice;
};

TEST_P(PrefsWindow, OpeningAndClosingWithoutAnEditChangesNothing)
{
    const auto app = OffDefaults(GetParam());
    // The file is written first so that its bytes can be compared later. Closing may write it
    // again, but the content must come out the same.
    ASSERT_TRUE(WritePreferences(*app, path));
    const QByteArray fileBefore = Bytes(path);
    const std::string before = KeptSettings(*app);

    auto window = Open(*app);
    EXPECT_EQ(window->size(), QSize(820, 629));
    // Each page is brought up once, so filling or showing a page is also covered by the claim that
    // nothing changes.
    for (int page = 0; page < 6; ++page) window->ShowPage(page);
    EXPECT_TRUE(window->StoreAndSave());

    EXPECT_EQ(KeptSettings(*app), before);
    EXPECT_EQ(Bytes(path), fileBefore);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();

    // What the lists lack is shown, not replaced by a neighbour.
    EXPECT_EQ(Get<QComboBox>(*window, "PopRGBSpace")->currentText(), QStringLiteral("Old space"));
    EXPECT_EQ(Get<QComboBox>(*window, "PopRGBMonitor")->currentText(), QStringLiteral("SMPTE-C"));
    QString la = QStringLiteral("63.66");
    // The expected text is built with the separator under test, giving 63.66 or 63,66.
    la.replace(QLatin1Char('.'), QLatin1Char(GetParam()));
    EXPECT_EQ(Get<QLineEdit>(*window, "FldCIECAM02La")->text(), la);
}

TEST_P(PrefsWindow, EachKindOfControlStoresAtOnceAndClosingWritesIt)
{
    const auto app = OffDefaults(GetParam());
    auto window = Open(*app);
    const QString dec = QString(QChar::fromLatin1(GetParam()));

    // One check box stands for both grid directions, so a single click has to reach two flags.
    Get<QCheckBox>(*window, "ChkDiffShowGrid")->setChecked(true);
    EXPECT_TRUE(app->DiffSpecShowGridH);
    EXPECT_TRUE(app->DiffSpecShowGridV);

    // The scale is kept as a name and as a factor, and the two have to change together.
    Get<QRadioButton>(*window, "RdoCollScale1")->setChecked(true);
    EXPECT_EQ(app->CollSpecRTScale, "0-1");
    EXPECT_EQ(app->CollSpecRTScaleFactor, 1.0);

    auto* threshold = Get<QLineEdit>(*window, "FldThreshdE94");
    threshold->setText(QStringLiteral("2") + dec + QStringLiteral("5"));
    // setText does not emit editingFinished, which Qt sends when the user presses Return or leaves
    // the field, so the test emits it by hand.
    emit threshold->editingFinished();
    EXPECT_EQ(app->DiffThreshdE94, 2.5);

    auto* refused = Get<QLineEdit>(*window, "FldThreshdE2000");
    // A refused entry has three effects: App keeps 5, the field goes back to showing it, and one
    // message appears.
    refused->setText(QStringLiteral("lots"));
    emit refused->editingFinished();
    EXPECT_EQ(app->DiffThreshdE2000, 5.0);
    EXPECT_EQ(refused->text(), QStringLiteral("5"));
    EXPECT_EQ(messages.size(), 1);

    // setValue emits the spin box's own change signal, so no signal has to be sent by hand here.
    Get<QSpinBox>(*window, "FldMarkerSize")->setValue(11);
    EXPECT_EQ(app->Graph2DMarkerSize, 11);

    auto* axis = Get<QComboBox>(*window, "PopVAxis");
    axis->setCurrentIndex(4);
    EXPECT_EQ(app->Graph2DVAxis, 4);

    // The picker is replaced by one that answers at once, since a real colour dialog would wait
    // for a user. It is shared by all selectors, so it is cleared right after use to keep it out
    // of later tests.
    ColorSelector::SetPicker([](const QColor&, const QString&, QWidget*) { return std::optional<QColor>(QColor(10, 20, 30)); });
    emit Get<ColorSelector>(*window, "CSelLocus")->pressed();
    ColorSelector::SetPicker({});
    EXPECT_EQ(app->Graph2DLocusColor, Colour32::fromRgb(10, 20, 30));

    // A monitor field edit makes the popup show "Custom".
    auto* wx = Get<QLineEdit>(*window, "FldWx");
    wx->setText(QStringLiteral("0") + dec + QStringLiteral("3127"));
    emit wx->editingFinished();
    EXPECT_EQ(app->MonPrimaries[0], 0.3127);
    // The popup was showing SMPTE-C. Once a coordinate is edited, that name no longer describes
    // the model.
    EXPECT_EQ(Get<QComboBox>(*window, "PopRGBMonitor")->currentText(), QStringLiteral("Custom"));

    // Typed but not yet left: closing stores it too.
    Get<QLineEdit>(*window, "FldThreshdCCT")->setText(QStringLiteral("250"));
    ASSERT_TRUE(window->StoreAndSave());
    EXPECT_EQ(app->DiffThreshdCCT, 250.0);

    // Start values in a new App mean that the figures checked below must have come from the file.
    auto reread = std::make_unique<App>();
    reread->ApplyStartupValues(GetParam());
    ASSERT_EQ(ReadPreferences(*reread, path), PreferencesReadStatus::Read);
    EXPECT_EQ(reread->DiffThreshdE94, 2.5);
    EXPECT_EQ(reread->DiffThreshdCCT, 250.0);
    EXPECT_EQ(reread->Graph2DMarkerSize, 11);
    EXPECT_EQ(reread->Graph2DVAxis, 4);
    EXPECT_EQ(reread->Graph2DLocusColor, Colour32::fromRgb(10, 20, 30));
    EXPECT_TRUE(reread->DiffSpecShowGridV);
    EXPECT_EQ(reread->CollSpecRTScale, "0-1");
    EXPECT_EQ(reread->MonRGBName, "Custom");
    EXPECT_EQ(reread->MonPrimaries[0], 0.3127);
}

// The "Difference" page as a user meets it on a shown window: with no metric stored the popup stands on
// "dE(ab)", the metric the difference window then judges by, among its five rows only, and a close from
// the window manager stores it. Zone limits typed in and left with Tab show two decimals on every field
// the edit touched, whether accepted or refused.
TEST_P(PrefsWindow, DifferencePageTypedIntoAndClosed)
{
    const auto app = OffDefaults(GetParam());
    // With the metric empty, the popup has to choose a row itself, and the row it shows must also
    // be what gets stored.
    app->DiffPassFailMetric.clear();
    app->DiffZoneValues = {1, 2, 3, 4};
    auto window = Open(*app);
    window->show();
    window->activateWindow();
    // Keyboard focus, and with it the Tab that ends an edit, depends on the window being active,
    // so the test waits for that before sending any input.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QTest::mouseClick(Get<QPushButton>(*window, "Segment2"), Qt::LeftButton);
    ASSERT_EQ(window->CurrentPage(), 2);

    auto* metric = Get<QComboBox>(*window, "PopPFMetric");
    // A count of five shows that the empty metric was not added as a blank sixth row, as an
    // unknown name would be.
    EXPECT_EQ(metric->count(), 5);
    EXPECT_EQ(metric->currentText(), QStringLiteral("dE(ab)"));

    const QString dec(QChar::fromLatin1(GetParam()));
    // The text is taken by value because replace changes the string it is called on.
    const auto local = [&](QString text) { return text.replace(QLatin1Char('.'), dec); };
    // Selecting everything first makes the typed text replace the old value instead of being
    // inserted into it. The Tab at the end moves the focus away, which makes the field finish its
    // edit.
    const auto typeInto = [&](const char* name, const QString& text) {
        auto* field = Get<QLineEdit>(*window, name);
        QTest::mouseClick(field, Qt::LeftButton);
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Tab);
        return field;
    };
    const auto shown = [&] {
        QStringList texts;
        for (const char* name : {"FldZone0", "FldZone1", "FldZone2", "FldZone3"})
            texts << Get<QLineEdit>(*window, name)->text();
        return texts.join(QLatin1Char(' ')).toStdString();
    };
    // Before any edit the fields show plain numbers. The two decimals appear only on fields that
    // an edit has touched.
    EXPECT_EQ(shown(), "1 2 3 4");

    // The limits were 1, 2, 3 and 4. Raising the second to 3.5 passes the third, which moves to
    // 3.5 + 1 = 4.5, and the fourth follows to 5.5.
    typeInto("FldZone1", local(QStringLiteral("3.5")));
    EXPECT_EQ(app->DiffZoneValues, (std::array<double, 4>{1, 3.5, 4.5, 5.5}));
    EXPECT_EQ(shown(), local(QStringLiteral("1 3.50 4.50 5.50")).toStdString()) << "the first limit is not touched";

    // 6 passes the fourth limit, 5.5, which moves up by its old gap of 1 to 7. The limits before
    // the edited one stay as they are.
    typeInto("FldZone2", local(QStringLiteral("6")));
    EXPECT_EQ(shown(), local(QStringLiteral("1 3.50 6.00 7.00")).toStdString());

    // 5 is below the third limit, 6, so the entry is refused and 7 comes back into the field. The
    // bound in the message uses the same separator as the fields.
    QLineEdit* refused = typeInto("FldZone3", local(QStringLiteral("5")));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.front(), local(QStringLiteral("The difference zone value must be greater than 6.00")));
    EXPECT_EQ(shown(), local(QStringLiteral("1 3.50 6.00 7.00")).toStdString());
    // Selecting the restored value lets the user type a new one straight over it.
    EXPECT_EQ(refused->selectedText(), refused->text()) << "the value in force, selected";
    EXPECT_EQ(app->DiffZoneValues, (std::array<double, 4>{1, 3.5, 6, 7}));

    // This closes the native window, as a window manager would, and does not call StoreAndSave.
    // Storing therefore has to hang on the close itself.
    window->windowHandle()->close();
    EXPECT_FALSE(window->isVisible());
    // The user did not touch this popup. It is stored because the metric was empty and the window
    // showed this one as being in force.
    EXPECT_EQ(app->DiffPassFailMetric, "dE(ab)");
    EXPECT_EQ(app->DiffZoneValues, (std::array<double, 4>{1, 3.5, 6, 7}));
    auto reread = std::make_unique<App>();
    reread->ApplyStartupValues(GetParam());
    ASSERT_EQ(ReadPreferences(*reread, path), PreferencesReadStatus::Read);
    EXPECT_EQ(reread->DiffPassFailMetric, "dE(ab)");
}

// The difference chart's group as the user reads it on the shown window: under the surround's caption and
// selector, the heading and its rule, then the five zones left to right, green to light red, touching, each
// in a grey border; each limit's field centred under the boundary it sets, "0.0" under the strip's left
// end and "Delta values" centred below, at the window's type and at a larger one. What is checked is what
// the screen shows.
TEST(PrefsWindowLegend, ZonesInOrderWithEachLimitUnderItsBoundary)
{
    QTemporaryDir dir;
    auto app = std::make_unique<App>();
    app->ApplyStartupValues('.');
    // The last limit is deliberately long. Its six characters are the hardest case for the width
    // check on the fields below.
    app->DiffZoneValues = {1, 2, 3, 100.25};
    WinPreferences::Hooks hooks;
    hooks.showMessage = [](const QString&) {};
    hooks.preferencesPath = dir.filePath(QStringLiteral("prefs"));
    WinPreferences window(*app, hooks);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("Segment2")), Qt::LeftButton);
    ASSERT_EQ(window.CurrentPage(), 2);
    // The whole check is a lambda so that it can run at two type sizes. A failed ASSERT leaves
    // only the lambda, so the second size is still checked after a failure in the first.
    const auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        QApplication::processEvents(); // the page as painted after the click or the change of type
        // The image comes from the screen and not from rendering the widget, so anything painted
        // over the legend would be seen as well.
        const QImage shown = window.screen()->grabWindow(window.winId()).toImage();
        ASSERT_EQ(shown.size(), window.size() * shown.devicePixelRatio());

        // Where a widget stands in the window, or an empty rectangle for one that is missing or hidden.
        const auto place = [&](const char* name) {
            // Positions are converted to window coordinates, since the widgets may have different
            // parents and could not otherwise be compared.
            auto* w = window.findChild<QWidget*>(QString::fromLatin1(name));
            EXPECT_TRUE(w != nullptr && w->isVisible()) << name;
            return w != nullptr && w->isVisible() ? QRect(w->mapTo(&window, QPoint(0, 0)), w->size()) : QRect();
        };
        const auto pixel = [&](int x, int y) { return shown.pixelColor(x, y).name().toStdString(); };

        const QColor fills[5] = {{116, 255, 128}, {192, 255, 116}, {255, 255, 144}, {255, 196, 144}, {255, 152, 160}};
        const std::string grey = QColor(127, 127, 127).name().toStdString();
        std::vector<QRect> zones;
        for (int z = 0; z < 5; ++z) {
            // The rectangles are numbered from 1 and the loop from 0, so zone index 0 is
            // Rectangle1.
            const QRect r = place(QStringLiteral("Rectangle%1").arg(z + 1).toLatin1().constData());
            ASSERT_FALSE(r.isEmpty()) << z;
            EXPECT_EQ(pixel(r.center().x(), r.center().y()), fills[z].name().toStdString()) << "zone " << z + 1;
            // Two opposite corners and the middles of the left, right and top edges are sampled,
            // so a border missing on one of those sides is noticed.
            for (const QPoint border : {r.topLeft(), r.bottomRight(), QPoint(r.left(), r.center().y()),
                                        QPoint(r.right(), r.center().y()), QPoint(r.center().x(), r.top())})
                EXPECT_EQ(pixel(border.x(), border.y()), grey) << "zone " << z + 1 << " border";
            if (!zones.empty()) {
                // QRect::right() is the last column inside the rectangle, so the next zone starts
                // one further on. A rectangle at 10 with width 20 ends at 29, and its neighbour
                // must start at 30.
                EXPECT_EQ(r.left(), zones.back().right() + 1) << "zone " << z + 1 << " touches the one before, on its right";
                EXPECT_EQ(r.top(), zones.back().top());
                EXPECT_EQ(r.height(), zones.back().height());
            }
            zones.push_back(r);
        }
        // The right and bottom ends are taken one pixel past the strip, so that they can be
        // compared with left and top edges directly.
        const int stripLeft = zones.front().left(), stripRight = zones.back().right() + 1;
        const int stripTop = zones.front().top(), stripBottom = zones.front().bottom() + 1;

        // Each field's centre on its boundary (within the half pixel of an odd width), under the strip, with
        // its whole text in view and clear of its neighbours.
        QRect previous;
        for (int k = 0; k < 4; ++k) {
            const QString name = QStringLiteral("FldZone%1").arg(k);
            const QRect f = place(name.toLatin1().constData());
            ASSERT_FALSE(f.isEmpty()) << k;
            // Limit k separates zone k from zone k + 1, so its boundary is the left edge of the
            // later zone.
            const int boundary = zones[static_cast<std::size_t>(k) + 1].left();
            // Both sides are doubled to stay in whole numbers. A field at 90 with width 21 and a
            // boundary at 100 gives 180 + 21 − 200 = 1, the half pixel that an odd width cannot
            // avoid.
            EXPECT_LE(std::abs(2 * f.left() + f.width() - 2 * boundary), 1) << name.toStdString() << " at " << f.left()
                                                                            << "+" << f.width() << ", boundary " << boundary;
            // Together the two checks allow the field to start 0 to 3 pixels below the strip.
            EXPECT_GE(f.top(), stripBottom) << name.toStdString();
            EXPECT_LT(f.top(), stripBottom + 4) << name.toStdString() << " right under the strip";
            if (!previous.isEmpty()) {
                EXPECT_LT(previous.right(), f.left()) << name.toStdString();
            }
            previous = f;
            auto* field = window.findChild<QLineEdit*>(name);
            QStyleOptionFrame option;
            option.initFrom(field);
            // The style says how much of the field is left for text once frame and margins are
            // taken off. Comparing with the full width of the field would miss text that is cut at
            // the edge.
            const QRect room = field->style()->subElementRect(QStyle::SE_LineEditContents, &option, field);
            EXPECT_LE(field->fontMetrics().horizontalAdvance(field->text()) + 4, room.width()) << name.toStdString();
        }
        EXPECT_EQ(window.findChild<QLineEdit*>(QStringLiteral("FldZone3"))->text(), QStringLiteral("100.25"));

        const auto label = [&](const char* name) { return window.findChild<QLabel*>(QString::fromLatin1(name)); };
        const QRect zero = place("Label66");
        // place has already recorded a missing label and returned an empty rectangle. This stops
        // the check before the null pointer is used.
        ASSERT_NE(label("Label66"), nullptr);
        EXPECT_EQ(label("Label66")->text(), QStringLiteral("0.0"));
        EXPECT_LE(std::abs(2 * zero.left() + zero.width() - 2 * stripLeft), 1) << "under the strip's left end";
        EXPECT_GE(zero.top(), stripBottom);
        const QRect delta = place("Label65");
        ASSERT_NE(label("Label65"), nullptr);
        EXPECT_EQ(label("Label65")->text(), QStringLiteral("Delta values"));
        // Left plus right is twice the strip's centre, so this is the same doubled comparison with
        // the same one-pixel allowance.
        EXPECT_LE(std::abs(2 * delta.left() + delta.width() - (stripLeft + stripRight)), 1) << "centred under the strip";
        EXPECT_TRUE(label("Label65")->alignment() & Qt::AlignHCenter);
        EXPECT_GT(delta.top(), previous.bottom()) << "below the fields";

        const QRect heading = place("StaticText1811"), rule = place("Separator18");
        ASSERT_NE(label("StaticText1811"), nullptr);
        EXPECT_EQ(label("StaticText1811")->text(), QStringLiteral("Difference Zones"));
        EXPECT_TRUE(label("StaticText1811")->font().bold());
        EXPECT_LE(heading.bottom(), stripTop) << "the heading over the strip";
        EXPECT_LE(rule.bottom(), heading.top() + 1) << "its rule over it";
        EXPECT_LE(heading.left(), stripLeft);
        // stripRight lies one past the strip while QRect::right() is the last column inside, hence
        // the 1 taken off.
        EXPECT_GE(rule.right(), stripRight - 1) << "the rule spans the strip";

        const QRect surround = place("LblCSelDiffChartSurround"), selector = place("CSelDiffChartSurround");
        ASSERT_NE(label("LblCSelDiffChartSurround"), nullptr);
        EXPECT_EQ(label("LblCSelDiffChartSurround")->text(), QStringLiteral("Surround"));
        EXPECT_TRUE(label("LblCSelDiffChartSurround")->font().bold());
        EXPECT_LE(surround.bottom(), rule.top()) << "the surround's line above the zones";
        EXPECT_LE(selector.bottom(), rule.top());
        EXPECT_LT(surround.left(), selector.left());
        EXPECT_LE(std::abs(surround.center().y() - selector.center().y()), 1) << "caption and selector on one line";

    };
    check("at the window's type");
    // A larger type widens the fields and the zones under them alike.
    QFont larger = window.font();
    // The size is scaled from the window's current type, so the second pass does not depend on
    // which font the platform supplies.
    larger.setPointSizeF(larger.pointSizeF() * 1.3);
    // The new font reaches the children and changes the layout through events, which the check
    // processes before it looks at the screen.
    window.setFont(larger);
    check("at a type 1.3 times as large");
}

// Every binding of the table has its control on its page, of its kind.
TEST_P(PrefsWindow, EveryBindingHasItsControlOnItsPage)
{
    const auto app = OffDefaults(GetParam());
    auto window = Open(*app);
    for (const PrefBinding& b : PrefBindings()) {
        QWidget* control = window->Control(b.control);
        ASSERT_NE(control, nullptr) << b.control;
        // Starting from false makes a kind without a case in the switch fail, so a new kind has to
        // be added here too.
        bool kindMatches = false;
        switch (b.kind) {
        case PrefControl::Check: kindMatches = qobject_cast<QCheckBox*>(control) != nullptr; break;
        case PrefControl::RadioPair: kindMatches = qobject_cast<QRadioButton*>(control) != nullptr; break;
        case PrefControl::Number: kindMatches = qobject_cast<QLineEdit*>(control) != nullptr; break;
        case PrefControl::Integer: kindMatches = qobject_cast<QSpinBox*>(control) != nullptr; break;
        case PrefControl::Choice: kindMatches = qobject_cast<QComboBox*>(control) != nullptr; break;
        case PrefControl::Colour: kindMatches = qobject_cast<ColorSelector*>(control) != nullptr; break;
        case PrefControl::Shown: kindMatches = qobject_cast<QLabel*>(control) != nullptr; break;
        }
        EXPECT_TRUE(kindMatches) << b.control;
        // The window is not shown in this test. isVisibleTo asks whether the control would be
        // visible if the window were, and that holds only while its page is the current one.
        window->ShowPage(b.page);
        // Some controls sit on a tab within their page, and the contents of a tab that is not
        // current are hidden. The tab is found by its caption, so the binding's tab text must
        // match it exactly.
        if (!b.tab.empty()) {
            auto* tabs = window->findChild<QTabWidget*>(QStringLiteral("TabPanel1"));
            ASSERT_NE(tabs, nullptr);
            for (int t = 0; t < tabs->count(); ++t)
                if (tabs->tabText(t) == QString::fromUtf8(b.tab.data(), static_cast<qsizetype>(b.tab.size())))
                    tabs->setCurrentIndex(t);
        }
        EXPECT_TRUE(control->isVisibleTo(window.get())) << b.control << " on page " << b.page;
    }
}

// GoogleTest accepts only letters, digits and underscores in parameter names, so the two
// separators are spelled out as words.
INSTANTIATE_TEST_SUITE_P(Separators, PrefsWindow, testing::Values('.', ','),
                         [](const testing::TestParamInfo<char>& info) {
                             return info.param == '.' ? std::string("Point") : std::string("Comma");
                         });

TEST(PrefsWindowFile, AFailedWriteIsShown)
{
    // A folder cannot be made under a plain file, even by root.
    QTemporaryDir dir;
    QFile blocker(dir.filePath(QStringLiteral("plain")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    auto app = std::make_unique<App>();
    app->ApplyStartupValues('.');
    QStringList messages;
    WinPreferences::Hooks hooks;
    hooks.showMessage = [&](const QString& text) { messages << text; };
    // The path runs through the plain file as if it were a folder, so the file cannot be created
    // there.
    hooks.preferencesPath = dir.filePath(QStringLiteral("plain/prefs"));
    WinPreferences window(*app, hooks);
    // StoreAndSave returns false and the user gets exactly one message, with some text in it.
    EXPECT_FALSE(window.StoreAndSave());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_FALSE(messages.front().isEmpty());
}

TEST(PrefsWindowFile, ACancelledOrRefusedLogoKeepsTheOldOne)
{
    QTemporaryDir dir;
    auto app = std::make_unique<App>();
    app->ApplyStartupValues('.');
    app->PDFReportUseLogo = true;
    app->PDFReportLogoFile = QStringLiteral("/old/logo.png");
    app->PDFReportLogo = QByteArray("old");
    QString choice;
    QStringList messages;
    WinPreferences::Hooks hooks;
    hooks.showMessage = [&](const QString& text) { messages << text; };
    // The hook reads choice by reference, so each click gets whatever the test has put there by
    // then.
    hooks.chooseLogoFile = [&] { return choice; };
    hooks.preferencesPath = dir.filePath(QStringLiteral("prefs"));
    WinPreferences window(*app, hooks);
    auto* button = qobject_cast<QPushButton*>(window.Control("BtnOpenLogoFile"));
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isEnabled());
    // choice is still empty, which is how a cancelled dialog reports itself, so this click must
    // pass without a message.
    button->click();
    choice = dir.filePath(QStringLiteral("missing.png"));
    button->click();
    // Two clicks but one message: it belongs to the missing file, and the cancelled click adds
    // none.
    EXPECT_EQ(messages.size(), 1);
    EXPECT_EQ(app->PDFReportLogoFile, QStringLiteral("/old/logo.png"));
    EXPECT_EQ(app->PDFReportLogo, QByteArray("old"));

    // The logo button follows the check box, enabled while a logo is in use and disabled as soon
    // as the box is cleared.
    qobject_cast<QCheckBox*>(window.Control("ChkPDFReportLogoImage"))->setChecked(false);
    EXPECT_FALSE(app->PDFReportUseLogo);
    EXPECT_FALSE(button->isEnabled());
}

TEST(PrefsWindowFile, TheWhiteReferenceButtonShowsWhatIsInForce)
{
    QTemporaryDir dir;
    auto app = std::make_unique<App>();
    app->ApplyStartupValues('.');
    QString choice;
    QStringList messages;
    WinPreferences::Hooks hooks;
    hooks.showMessage = [&](const QString& text) { messages << text; };
    hooks.chooseReferenceFile = [&] { return choice; };
    hooks.preferencesPath = dir.filePath(QStringLiteral("prefs"));
    WinPreferences window(*app, hooks);
    auto* button = qobject_cast<QPushButton*>(window.Control("BtnOpenPRxxxRef"));
    auto* label = qobject_cast<QLabel*>(window.Control("TxtPRxxxWhiteReference"));
    ASSERT_NE(button, nullptr);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("None"));
    button->click(); // cancelled
    choice = dir.filePath(QStringLiteral("missing.kelvandrite"));
    button->click();
    // Comparing the whole list also shows that the cancelled click before it produced no message.
    EXPECT_EQ(messages, QStringList{QStringLiteral("The Photo Research reference file does not exist")});
    EXPECT_FALSE(app->PR_RefSpecDefined);
    EXPECT_EQ(label->text(), QStringLiteral("None"));

    // The label is shown, never written back into the reference at close.
    app->PR_RefSpecDefined = true;
    // The specimen is used here although no reference has been loaded, so App has to provide one
    // from the start, with PR_RefSpecDefined alone saying whether it counts.
    app->PR_RefSpecimen->Id1 = "Tile 7";
    // The reference was set in App directly, behind the first window's back, so a second window is
    // opened to read it afresh.
    WinPreferences again(*app, hooks);
    EXPECT_EQ(qobject_cast<QLabel*>(again.Control("TxtPRxxxWhiteReference"))->text(), QStringLiteral("Tile 7"));
    ASSERT_TRUE(again.StoreAndSave());
    EXPECT_EQ(app->PR_RefSpecimen->Id1, "Tile 7");
}

} // namespace
} // namespace kv
