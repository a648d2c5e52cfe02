// The light-source maker: the series it makes, what it refuses, and the front collection that takes it.
#include "LightingTestSupport.h"
#include "ReturnKey.h"

#include "collection/FrontCollection.h"
#include "collection/WinCollection.h"
#include "colour/Illuminants.h"
#include "lighting/LightSourceSeries.h"
#include "lighting/WinMakeLightSource.h"
#include "model/CollectionDocument.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace kv {
namespace {

// Data run from 380 to 780 nm in steps of 1 nm, which makes 401 values, and the index is the
// wavelength less 380: 180 is 560 nm, where the curve is scaled to one, and 20 is 400 nm. The
// empty increment is accepted for a series of one.
TEST(LightSourceSeries, PlanckianAt6500IsOneAt560nm)
{
    const LightSourceSeries s = MakeLightSourceSeries("6500", "", "1", true, "2026-12-17");
    ASSERT_TRUE(s.error.empty()) << s.error;
    ASSERT_EQ(s.specimens.size(), 1u);
    const Specimen& p = *s.specimens[0];
    EXPECT_EQ(p.Id1, "P6500");
    EXPECT_EQ(p.Type, SpectrumType::EmissiveLight);
    EXPECT_EQ(p.DataStart, 380);
    EXPECT_EQ(p.DataEnd, 780);
    EXPECT_EQ(p.DataInc, 1);
    EXPECT_EQ(p.NumData, 401);
    EXPECT_EQ(p.AcquireDate, "2026-12-17");
    EXPECT_DOUBLE_EQ(p.DataOriginal[180], 1.0);
    EXPECT_TRUE(p.Data1nmAvailable);
    Spectrum401 planck{};
    ASSERT_TRUE(PlanckSPD(6500, planck));
    EXPECT_DOUBLE_EQ(p.DataOriginal[20], planck[20]);
}

// Member k is made at 5000 + 500k K and named after its temperature with D in front. Index 100 is
// 480 nm, a place where the three curves can be compared with DaylightSPD itself.
TEST(LightSourceSeries, DaylightSeriesRisesByItsIncrement)
{
    const LightSourceSeries s = MakeLightSourceSeries("5000", "500", "3", false, "2026-12-17");
    ASSERT_EQ(s.specimens.size(), 3u);
    const char* names[] = {"D5000", "D5500", "D6000"};
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(s.specimens[k]->Id1, names[k]);
        Spectrum401 daylight{};
        ASSERT_TRUE(DaylightSPD(5000.0 + 500.0 * static_cast<double>(k), daylight));
        EXPECT_DOUBLE_EQ(s.specimens[k]->DataOriginal[100], daylight[100]);
    }
    // Increments too small to change the name, a fraction in the quantity, decimal commas, 30000 K daylight.
    const LightSourceSeries fine = MakeLightSourceSeries("5000", "0,4", "2,9", true, "d", ',');
    // The quantity 2,9 loses its fraction and gives two. The second lies at 5000.4 K but is also
    // named P5000, so names within a series need not be unique.
    ASSERT_EQ(fine.specimens.size(), 2u);
    EXPECT_EQ(fine.specimens[1]->Id1, "P5000");
    EXPECT_EQ(MakeLightSourceSeries("30000", "0", "1", false, "d").specimens.size(), 1u);
}

// An error and specimens exclude each other: a refused series comes back empty. Where two fields
// are wrong the order of checks decides, as with "0" and "-100", where the initial temperature is
// reported and not the increment. A quantity of 0.5 counts as less than one, and 10000 is the
// largest allowed.
TEST(LightSourceSeries, RefusalsMakeNothing)
{
    struct Case { const char* initial; const char* increment; const char* quantity; bool planckian; const char* message; };
    const Case cases[] = {
        {"", "", "1", true, "Error: CCT values must be greater than 0."},
        {"0", "-100", "1", true, "Error: CCT values must be greater than 0."},
        {"-5", "", "1", false, "Error: CCT values must be greater than 0."},
        {"6500", "-100", "1", true, "Error: CCT increment values must be greater than 0."},
        {"6500", "", "0.5", true, "Error: Number of illuminants to generate must be greater than 0."},
        {"6500", "", "", true, "Error: Number of illuminants to generate must be greater than 0."},
        {"6500", "", "10001", true, "Error: Number of illuminants to generate must be at most 10000."},
        {"30", "10", "2", true, "Error: No Planckian spectrum can be made at 30 K."},
        {"20", "0", "1", true, "Error: No Planckian spectrum can be made at 20 K."},
    };
    for (const Case& c : cases) {
        // The last two rows pass the field checks and fail when the spectrum is made; the message
        // then names the temperature that failed.
        const LightSourceSeries s = MakeLightSourceSeries(c.initial, c.increment, c.quantity, c.planckian, "d");
        EXPECT_EQ(s.error, c.message) << c.initial << " " << c.increment << " " << c.quantity;
        EXPECT_TRUE(s.specimens.empty());
    }
}

TEST(LightSourceMaker, SeriesGoesToTheFrontCollectionOrANewOne)
{
    // The vector owns the collections and front merely points at one. Each is allocated on its
    // own, so the pointer stays good when the vector grows.
    std::vector<std::unique_ptr<WinCollection>> opened;
    WinCollection* front = nullptr;
    // The provider opens a collection only when asked with create set and none is in front, so the
    // size of opened shows whether the maker asked for a new one.
    SetFrontCollectionProvider([&](bool create) -> WinCollection* {
        if (front == nullptr && create) {
            opened.push_back(std::make_unique<WinCollection>(std::make_shared<CollectionDocument>()));
            front = opened.back().get();
        }
        return front;
    });
    WinMakeLightSource maker;
    std::vector<QString> messages;
    maker.setMessageSink([&](const QString& m) { messages.push_back(m); });
    EXPECT_FALSE(maker.create()) << "the fields as the window opens";
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Error: CCT values must be greater than 0.");
    // The maker must therefore judge the series before it asks for a collection to be created.
    EXPECT_TRUE(opened.empty()) << "a refused series opens no collection";

    maker.FldInitialCCT->setText(QStringLiteral("5000"));
    maker.FldCCTInc->setText(QStringLiteral("500"));
    maker.FldNumIllum->setText(QStringLiteral("3"));
    maker.RdoDSeries->setChecked(true);
    EXPECT_TRUE(maker.create()) << "with no collection open, a new one takes the series";
    ASSERT_EQ(opened.size(), 1u);
    const auto& specimens = opened[0]->document()->specimens();
    ASSERT_EQ(specimens.size(), 3u);
    EXPECT_EQ(specimens[2]->Id1, "D6000");
    EXPECT_TRUE(specimens[2]->ResultsAvailable) << "computed under the collection's settings";
    // The result is derived from the spectrum of D6000, so a value near 6000 shows that the
    // specimen was really computed and not just marked as available.
    EXPECT_GT(specimens[2]->CCT, 5900.0);
    EXPECT_TRUE(opened[0]->listModified());

    EXPECT_TRUE(maker.create());
    // Three and three make six: names already in the list neither replace nor block the new
    // specimens, and the second series goes to the same collection.
    EXPECT_EQ(opened[0]->document()->specimens().size(), 6u) << "pressed twice, the series comes twice";
    // The provider holds references to locals of this test, so it must be removed before they go
    // out of scope.
    SetFrontCollectionProvider(nullptr);
}

// A maker set for a series of two from 3000 K by 100 K, filed in the front collection; it says nothing.
class LightSourceMakerReturn : public ::testing::Test {
protected:
    LightSourceMakerReturn()
    {
        // The create flag is ignored because the fixture always has a collection in front.
        SetFrontCollectionProvider([this](bool) { return front.get(); });
        maker.setMessageSink([this](const QString& m) { messages.push_back(m); });
        maker.FldInitialCCT->setText(QStringLiteral("3000"));
        maker.FldCCTInc->setText(QStringLiteral("100"));
        maker.FldNumIllum->setText(QStringLiteral("2"));
    }
    ~LightSourceMakerReturn() override
    {
        // Checked here so that it holds for each test of the fixture. Only EXPECT can be used,
        // since ASSERT returns from its function and is not allowed in a destructor.
        EXPECT_TRUE(messages.empty());
        // The provider captures this, so it must not outlive the fixture.
        SetFrontCollectionProvider(nullptr);
        front->markImported();
    }
    std::size_t Filed() const { return front->document()->specimens().size(); }

    // Declared before the maker, so the collection is destroyed after the window that files into
    // it.
    std::unique_ptr<WinCollection> front = std::make_unique<WinCollection>(std::make_shared<CollectionDocument>());
    WinMakeLightSource maker;
    std::vector<QString> messages;
};

// The window opens with the keyboard in its first field: Return and keypad Enter given at once press Create,
// once each.
TEST_F(LightSourceMakerReturn, InTheFreshlyOpenedWindowCreates)
{
    test::InFront(&maker);
    // The window must really have the keyboard in this field; without that, the key presses below
    // would test some other starting point.
    ASSERT_EQ(QApplication::focusWidget(), maker.FldInitialCCT);
    EXPECT_TRUE(maker.BtnCreate->isDefault());
    // A running total catches a double press as well as a missed one: after the first key there
    // must be 2 specimens, and a Create pressed twice would leave 4.
    std::size_t made = 0;
    for (test::ReturnKey key : {test::ReturnKey::Return, test::ReturnKey::KeypadEnter}) {
        test::Press(&maker, key);
        made += 2;
        EXPECT_EQ(Filed(), made) << test::NameOf(key);
    }
}

// Return and keypad Enter press Create from every field and radio button, as a click does, and on Create
// itself once.
TEST_F(LightSourceMakerReturn, CreatesFromEveryControl)
{
    std::size_t made = 0;
    // The list type is written out because the controls have different classes and no common type
    // could be deduced. Six controls with two keys each make twelve presses and 24 specimens.
    for (QWidget* control : std::initializer_list<QWidget*>{maker.FldInitialCCT, maker.FldCCTInc, maker.FldNumIllum,
                                                            maker.RdoPlanckian, maker.RdoDSeries, maker.BtnCreate}) {
        for (test::ReturnKey key : {test::ReturnKey::Return, test::ReturnKey::KeypadEnter}) {
            // On BtnCreate the key could act both through the button and through the window's
            // default; the total would then rise by four instead of two.
            ASSERT_TRUE(test::PressIn(control, key)) << control->objectName().toStdString();
            made += 2;
            EXPECT_EQ(Filed(), made) << control->objectName().toStdString() << ", " << test::NameOf(key);
        }
    }
}

} // namespace
} // namespace kv
