/*
 * Checks which acquirer the app settings lead to. A table sets the instrument name and illuminant,
 * makes a reflective acquirer from one shared set of drivers, and compares its instrument,
 * conditions and grid; a row without conditions expects no acquirer. A last step adds an
 * instrument object to the same drivers and shows that it decides before the name does. The test
 * connects no instrument and takes no reading: it asks the acquirers only what they would read.
 */
#include "measure/AcquirerDispatch.h"

#include "instruments/Myiro.h"
#include "settings/AppSettings.h"

#include <gtest/gtest.h>

namespace kv {
namespace {

TEST(AcquirerDispatchTest, TheInstrumentsNameChoosesTheAcquirer)
{
    EXPECT_EQ(DispatchName(QStringLiteral("PR-655")), QStringLiteral("Photo Research"));
    EXPECT_EQ(DispatchName(QStringLiteral("Photo Research")), QStringLiteral("Photo Research"));
    EXPECT_EQ(DispatchName(QStringLiteral("pr-655")), QStringLiteral("Photo Research")) << "names ignore case";
    EXPECT_EQ(DispatchName(QStringLiteral("Spectrolino")), QStringLiteral("Spectrolino"));

    I1Library i1(I1Library::Model::I1Pro, QStringLiteral("/nonexistent"));
    I1Library i1Pro3(I1Library::Model::I1Pro3, QStringLiteral("/nonexistent"));
    ExactLibrary exact(QStringLiteral("/nonexistent"));
    FD7 fd7(QStringLiteral("/nonexistent"));
    Spectrolino spectrolino;
    XTH xth;
    PRxxx pr;
    InstrumentDrivers d;
    d.exact = &exact;
    d.fd7 = &fd7;
    d.spectrolino = &spectrolino;
    d.xth = &xth;
    d.pr = &pr;
    struct Case {
        const char* name;
        const char* illuminant;
        // Copied into d.i1 for each row, null included, so no row inherits the library of the row
        // before.
        I1Library* library;
        QString instrument; // the acquirer's; empty: none
        QStringList conditions;
        // First wavelength in nm. In steps of 10, 36 points from 380 end at 380 + 35 x 10 = 730.
        std::int64_t start;
        std::size_t count;
    };
    const std::vector<Case> cases{
        {"i1Pro", "M0+M1+M2", &i1, "i1Pro", {"M0", "M1", "M2"}, 380, 36},
        {"i1Pro3(SA)", "M3", &i1Pro3, "i1Pro3", {"M3"}, 380, 36},
        {"I1PRO3(SA)", "M3", &i1Pro3, "i1Pro3", {"M3"}, 380, 36}, // a name in another case is the same
        {"eXact", "M0+M2+M3", nullptr, "eXact", {"M0", "M2", "M3"}, 400, 31},
        {"FD-7", "M1", nullptr, "FD-7", {"M1"}, 380, 36},
        {"SpectroScan T", "D65", nullptr, "Spectrolino", {"D65"}, 380, 36},
        {"ColorEye XTH", "D65", nullptr, "ColorEye XTH", {"SCI", "SCE"}, 360, 40},
        {"PR-655", "D65", nullptr, "", {"D65"}, 380, 101},
        {"Unknown", "D65", nullptr, "", {}, 0, 0},
        {"i1Pro", "M1", nullptr, "", {}, 0, 0}, // no library: no acquirer
    };
    App app;
    // With SCI+SCE the ColorEye XTH row expects two conditions, and its illuminant D65 is not
    // among them.
    app.InstrumentGeometry = "Sphere-SCI+SCE";
    app.InstrumentAperture = "10 mm";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app.InstrumentName = c.name;
        app.InstrumentIlluminant = c.illuminant;
        d.i1 = c.library;
        auto a = MakeReflectiveAcquirer(app, d);
        if (c.conditions.isEmpty()) {
            EXPECT_EQ(a, nullptr);
            continue;
        }
        ASSERT_NE(a, nullptr);
        // The PR-655 row leaves the name empty, so only its conditions and grid are compared; pr
        // has not been connected or asked for its name.
        if (!c.instrument.isEmpty()) {
            EXPECT_EQ(a->instrument(), c.instrument);
        }
        EXPECT_EQ(a->conditions(), c.conditions);
        EXPECT_EQ(a->grid().start, c.start);
        EXPECT_EQ(a->grid().count, c.count);
    }

    // An instrument object wins over the name.
    Myiro myiro(QStringLiteral("/nonexistent"));
    myiro.SetMeasureMode(Instrument::Reflective);
    d.object = &myiro;
    d.objectReady = &gMYIROMeasurementReady;
    // d.i1 is still null from the last row, so this name alone would give no acquirer.
    app.InstrumentName = "i1Pro";
    app.InstrumentIlluminant = "M2";
    auto object = MakeReflectiveAcquirer(app, d);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->conditions(), QStringList{"M2"});
    EXPECT_EQ(object->grid().count, 36u);
}

} // namespace
} // namespace kv
