// The "Custom RGB" window: its fields and their checks on leaving, its one instance, and the typed
// primaries reaching the collection that asked for them through the RGB list's "Custom..." entry.
#include "CollectionTestSupport.h"

#include "collection/WinCollection.h"
#include "collection/WinRGBPrimaries.h"
#include "colour/ReferenceTables.h"
#include "model/Recalculate.h"
#include "settings/AppSettings.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <cmath>

namespace kv {
namespace {

void CloseDialog()
{
    if (WinRGBPrimariesExists())
        WinRGBPrimariesInstance()->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void Type(const RGBPrimaries& p)
{
    const double v[9] = {p.redX, p.redY, p.greenX, p.greenY, p.blueX, p.blueY, p.whiteX, p.whiteY, p.gamma};
    for (std::size_t i = 0; i < 9; ++i)
        WinRGBPrimariesInstance()->fields()[i]->setText(QString::number(v[i], 'g', 10));
}

class CustomRGB : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::EnsureApplication();
        BuildReferenceTables();
        CloseDialog();
        AppInstance().LinkRGBToIlluminant = true;
        dialogs = std::make_shared<test::ScriptedDialogs>();
    }
    void TearDown() override { CloseDialog(); }

    std::unique_ptr<WinCollection> collection()
    {
        auto w = std::make_unique<WinCollection>();
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->setDialogs(dialogs);
        w->addSpecimen(test::FlatSpecimen("grey", 0.4));
        w->addSpecimen(test::Sampled10nm("red", SpectrumType::Reflective, [](double nm) {
            return 0.05 + 0.85 / (1.0 + std::exp(-(nm - 600.0) / 15.0));
        }));
        w->addSpecimen(test::Sampled10nm("green", SpectrumType::Reflective,
                                         [](double nm) { return 0.1 + 0.6 * std::exp(-std::pow((nm - 530.0) / 40.0, 2)); }));
        return w;
    }

    static QComboBox* Spaces(WinCollection& w) { return w.findChild<QComboBox*>(QStringLiteral("PopRGBSpace")); }
    static void Choose(WinCollection& w, const QString& entry)
    {
        QComboBox* spaces = Spaces(w);
        const int row = spaces->findText(entry, Qt::MatchExactly);
        ASSERT_GE(row, 0) << entry.toStdString();
        spaces->setCurrentIndex(row);
        emit spaces->activated(row);
    }

    // The colours the specimens get under a named space, computed apart from the window.
    static std::vector<Colour32> ColoursUnder(const WinCollection& w, const char* space)
    {
        CollectionViewing viewing = w.document()->viewing();
        EXPECT_TRUE(viewing.setRGBWorkingSpace(space));
        std::vector<Colour32> colours;
        for (const auto& s : w.document()->specimens()) {
            Specimen copy = *s;
            EXPECT_TRUE(ComputeUnderViewing(copy, viewing));
            colours.push_back(copy.SpecColor);
        }
        return colours;
    }
    static std::vector<Colour32> Colours(const WinCollection& w)
    {
        std::vector<Colour32> colours;
        for (const auto& s : w.document()->specimens())
            colours.push_back(s->SpecColor);
        return colours;
    }

    std::shared_ptr<test::ScriptedDialogs> dialogs;
};

TEST_F(CustomRGB, WindowOpensWithItsInitialTextsAndChecksEachFieldOnLeaving)
{
    ASSERT_FALSE(WinRGBPrimariesExists());
    WinRGBPrimaries* w = WinRGBPrimariesInstance();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Custom RGB"));
    EXPECT_EQ(w->size(), QSize(200, 221));
    EXPECT_EQ(w->minimumSize(), w->maximumSize()); // not resizable
    for (std::size_t i = 0; i < 8; ++i)
        EXPECT_EQ(w->fields()[i]->text(), QStringLiteral("0.0000")) << i;
    EXPECT_EQ(w->fields()[8]->text(), QStringLiteral("2.2"));
    EXPECT_FALSE(w->doneButton()->isDefault());
    EXPECT_FALSE(w->doneButton()->autoDefault());
    // Done stands between the blue and the white rows in the focus order.
    EXPECT_EQ(w->fields()[5]->nextInFocusChain(), w->doneButton());
    EXPECT_EQ(w->doneButton()->nextInFocusChain(), w->fields()[6]);

    std::vector<QLineEdit*> refused;
    QObject::connect(w, &WinRGBPrimaries::refused, [&](QLineEdit* f) { refused.push_back(f); });
    const auto leave = [&](std::size_t field, const char* text) {
        refused.clear();
        w->fields()[field]->setText(QString::fromLatin1(text)); // typing alone checks nothing
        EXPECT_TRUE(refused.empty());
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(w->fields()[field], &out);
        return refused.size() == 1 && refused[0] == w->fields()[field];
    };
    struct Case {
        std::size_t field;
        const char* text;
        bool refused;
    };
    const Case cases[] = {
        {0, "0.0000", true}, {0, "0.64", false}, {4, "-0.1", false}, {6, "1.5", false}, {7, "", true},
        {1, "abc", true},    {3, "0.71", false}, {8, "2.2", false}, {8, "0", true},    {8, "-1", true},
        {8, "12", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(leave(c.field, c.text), c.refused) << c.field << " '" << c.text << "'";
    // Leaving again with the same refused text refuses again; the text stays as typed.
    EXPECT_TRUE(leave(8, "0"));
    EXPECT_EQ(w->fields()[8]->text(), QStringLiteral("0"));

    // One window while it is open; after it is closed a new one starts from the initial texts.
    EXPECT_EQ(WinRGBPrimariesInstance(), w);
    CloseDialog();
    EXPECT_FALSE(WinRGBPrimariesExists());
    EXPECT_EQ(WinRGBPrimariesInstance()->fields()[8]->text(), QStringLiteral("2.2"));
}

// Adobe 1998's numbers typed as a custom space give every specimen Adobe 1998's colours (the same power
// curve); the list then names the custom space, and choosing it again later brings the numbers back.
TEST_F(CustomRGB, CustomEntryAppliesTheTypedPrimariesToItsCollection)
{
    auto w = collection();
    QComboBox* spaces = Spaces(*w);
    EXPECT_EQ(spaces->itemText(spaces->count() - 1), WinCollection::CustomRGBEntry());
    Choose(*w, QStringLiteral("sRGB"));
    const auto srgb = Colours(*w);
    EXPECT_EQ(srgb, ColoursUnder(*w, "sRGB"));

    // Nothing typed yet: the window opens and the space in force stays until Done.
    Choose(*w, WinCollection::CustomRGBEntry());
    ASSERT_TRUE(WinRGBPrimariesExists());
    EXPECT_TRUE(WinRGBPrimariesInstance()->isVisible());
    EXPECT_EQ(w->document()->viewing().rgbSpace, "sRGB");
    EXPECT_EQ(spaces->currentText(), QStringLiteral("sRGB"));

    // A zero left in a field: Done refuses and applies nothing.
    WinRGBPrimaries* dialog = WinRGBPrimariesInstance();
    int refusals = 0;
    QObject::connect(dialog, &WinRGBPrimaries::refused, [&](QLineEdit*) { ++refusals; });
    dialog->doneButton()->click();
    EXPECT_EQ(refusals, 1);
    EXPECT_EQ(w->document()->viewing().rgbSpace, "sRGB");

    // Primaries on one line define no space: the collection says so and keeps its space.
    Type({0.2, 0.2, 0.3, 0.3, 0.4, 0.4, 0.3127, 0.329, 2.2});
    dialog->doneButton()->click();
    ASSERT_EQ(dialogs->messages.size(), 1u);
    EXPECT_EQ(w->document()->viewing().rgbSpace, "sRGB");
    EXPECT_TRUE(dialog->isVisible());

    Type({0.64, 0.33, 0.21, 0.71, 0.15, 0.06, 0.3127, 0.329, 2.2});
    dialog->doneButton()->click();
    EXPECT_EQ(w->document()->viewing().rgbSpace, "Custom");
    EXPECT_EQ(spaces->currentText(), WinCollection::CustomRGBEntry());
    EXPECT_FALSE(dialog->isVisible());
    const auto adobe = ColoursUnder(*w, "Adobe 1998");
    EXPECT_EQ(Colours(*w), adobe);
    EXPECT_NE(adobe, srgb);

    Choose(*w, QStringLiteral("sRGB"));
    EXPECT_EQ(Colours(*w), srgb);
    Choose(*w, WinCollection::CustomRGBEntry());
    EXPECT_EQ(w->document()->viewing().rgbSpace, "Custom");
    EXPECT_EQ(Colours(*w), adobe);
    EXPECT_TRUE(WinRGBPrimariesInstance()->isVisible());
}

// One window serves every collection; Done goes to the collection that asked last.
TEST_F(CustomRGB, DoneReachesTheCollectionThatAskedLast)
{
    auto first = collection();
    auto second = collection();
    Choose(*first, QStringLiteral("sRGB"));
    Choose(*second, QStringLiteral("sRGB"));
    Choose(*first, WinCollection::CustomRGBEntry());
    WinRGBPrimaries* dialog = WinRGBPrimariesInstance();
    Choose(*second, WinCollection::CustomRGBEntry());
    EXPECT_EQ(WinRGBPrimariesInstance(), dialog);
    Type({0.64, 0.33, 0.21, 0.71, 0.15, 0.06, 0.3127, 0.329, 2.2});
    dialog->doneButton()->click();
    EXPECT_EQ(first->document()->viewing().rgbSpace, "sRGB");
    EXPECT_EQ(second->document()->viewing().rgbSpace, "Custom");

    // A collection that has gone receives nothing, and nothing breaks.
    Choose(*first, WinCollection::CustomRGBEntry());
    first.reset();
    dialog->doneButton()->click();
    EXPECT_EQ(second->document()->viewing().rgbSpace, "Custom");
}

// The shared window shows the numbers of the collection that opens it, when it has a custom space.
TEST_F(CustomRGB, ReopeningShowsTheCollectionsOwnCustomPrimaries)
{
    const auto shown = [] {
        QStringList texts;
        for (QLineEdit* field : WinRGBPrimariesInstance()->fields()) texts << field->text();
        return texts.join(QLatin1Char(' ')).toStdString();
    };
    auto first = collection();
    auto second = collection();
    auto plain = collection();
    Choose(*first, WinCollection::CustomRGBEntry());
    WinRGBPrimaries* dialog = WinRGBPrimariesInstance();
    Type({0.64, 0.33, 0.21, 0.71, 0.15, 0.06, 0.3127, 0.329, 2.2});
    dialog->doneButton()->click();
    Choose(*second, WinCollection::CustomRGBEntry());
    Type({0.68, 0.32, 0.265, 0.69, 0.15, 0.06, 0.31271, 0.351, 2.6});
    dialog->doneButton()->click();
    ASSERT_EQ(first->document()->viewing().rgbSpace, "Custom");
    ASSERT_EQ(second->document()->viewing().rgbSpace, "Custom");

    Choose(*first, QStringLiteral("sRGB"));
    Choose(*first, WinCollection::CustomRGBEntry());
    EXPECT_EQ(WinRGBPrimariesInstance(), dialog);
    EXPECT_EQ(shown(), "0.6400 0.3300 0.2100 0.7100 0.1500 0.0600 0.3127 0.3290 2.2");
    // Done with the numbers shown gives the same space back, to the last digit.
    const RGBPrimaries before = *first->document()->viewing().customRGB;
    dialog->doneButton()->click();
    EXPECT_EQ(*first->document()->viewing().customRGB, before);

    Choose(*second, WinCollection::CustomRGBEntry());
    EXPECT_EQ(shown(), "0.6800 0.3200 0.2650 0.6900 0.1500 0.0600 0.31271 0.3510 2.6");
    // A collection without custom primaries finds what was typed last.
    Choose(*plain, WinCollection::CustomRGBEntry());
    EXPECT_EQ(shown(), "0.6800 0.3200 0.2650 0.6900 0.1500 0.0600 0.31271 0.3510 2.6");
    EXPECT_EQ(plain->document()->viewing().customRGB, std::nullopt);
}

} // namespace
} // namespace kv
