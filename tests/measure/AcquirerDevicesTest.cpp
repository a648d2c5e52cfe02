/*
 * Checks how the acquirers turn an instrument's state into one of three outcomes: nothing yet, a
 * reading with its spectra, or a refusal. Each test loads a simulated vendor library, connects the
 * instrument object to it, makes an acquirer for an illuminant and a filter, and then drives the
 * simulator with button presses, events or refused calls between Poll and Measure. The order
 * matters: the simulator has to exist before the instrument connects, and a reading is expected
 * only after a press, an event or a measurement that was started. Filters show in the spectra as
 * bands set to zero or as another set of values.
 */
#include "measure/Acquirer.h"
#include "instruments/Myiro.h"

#include "MeasureTestSupport.h"
#include "SimLibrary.h"
#include "Succeeded.h"

#include <gtest/gtest.h>

namespace kv {
namespace {

using Kind = Acquisition::Kind;

TEST(ExactAcquirerTest, SetsByConditionAndNothingBeforeTheInstrumentMeasured)
{
    // Declared before lib, so the simulator is destroyed after the library object that uses it.
    test::SimLibrary sim("eXact");
    ExactLibrary lib(test::SimFolder());
    ASSERT_TRUE(ConnectExact(lib).result.ok);
    struct Case {
        const char* illuminant;
        const char* filter;
        std::vector<double> firstBands; // band 0 of each spectrum: the sim's sets hold 50, 51, 52 percent
    };
    // The first value tells which set was read. A combined condition gives all three in order. D50
    // with UV-Cut gives 0.5 and not the 0.51 that A with UV-Cut gives, so there the illuminant
    // decides before the filter.
    for (const Case& c : std::vector<Case>{{"M0+M2+M3", "None", {0.5, 0.51, 0.52}},
                                           {"D50", "UV-Cut", {0.5}},
                                           {"A", "Polarizer", {0.52}},
                                           {"A", "UV-Cut", {0.51}}}) {
        SCOPED_TRACE(c.illuminant);
        auto a = MakeExactAcquirer(&lib, QString::fromLatin1(c.illuminant), QString::fromLatin1(c.filter));
        EXPECT_EQ(a->grid().start, 400);
        EXPECT_EQ(a->grid().end(), 700);
        EXPECT_EQ(a->conditions().size(), static_cast<qsizetype>(c.firstBands.size()));
        // Polled once before the press, to show that values the simulator already holds are not
        // taken for a measurement.
        EXPECT_EQ(a->Poll().kind, Kind::NothingYet);
        sim.call<void(int)>("KvSim_PressButton", 1);
        const Acquisition r = a->Poll();
        ASSERT_EQ(r.kind, Kind::Reading);
        ASSERT_EQ(r.spectra.size(), c.firstBands.size());
        for (std::size_t s = 0; s < r.spectra.size(); ++s) {
            // 400 to 700 in steps of 10 makes 300 / 10 + 1 = 31 bands.
            EXPECT_EQ(r.spectra[s].size(), 31u);
            EXPECT_DOUBLE_EQ(r.spectra[s][0], c.firstBands[s]);
        }
    }
    // A condition the eXact has no set for says so and counts nothing.
    auto unknown = MakeExactAcquirer(&lib, QStringLiteral("A"), QStringLiteral("Mystery"));
    sim.call<void(int)>("KvSim_PressButton", 1);
    const Acquisition r = unknown->Poll();
    EXPECT_EQ(r.kind, Kind::Refused);
    EXPECT_FALSE(r.message.isEmpty());
}

TEST(FD7AcquirerTest, ReadsOnTheButtonAndRefusesFailedReads)
{
    test::LeapingTicks ticks;
    test::SimLibrary sim("libfxAPI");
    FD7 fd7(test::SimFolder());
    ASSERT_TRUE(test::Succeeded(fd7.Connect()));
    sim.setReadings(std::vector<float>(36, 0.25f), 1, 36);
    for (const char* filter : {"None", "uv-cut"}) {
        auto a = MakeFD7Acquirer(&fd7, QStringLiteral("M1"), QString::fromLatin1(filter));
        // Measure does not start this instrument: without a press it answers just as Poll would.
        EXPECT_EQ(a->Measure().kind, Kind::NothingYet) << "no press, no reading";
        sim.call<void(int)>("KvSim_PressButton", 1);
        const Acquisition r = a->Poll();
        ASSERT_EQ(r.kind, Kind::Reading);
        // With the UV cut the first two bands become 0 and the third keeps its 0.25. The
        // lower-case "uv-cut" also shows that case does not matter in the filter's name.
        const double cut = QString::fromLatin1(filter) == QStringLiteral("None") ? 0.25 : 0.0;
        EXPECT_EQ(r.spectra[0][0], cut);
        EXPECT_EQ(r.spectra[0][1], cut);
        EXPECT_EQ(r.spectra[0][2], 0.25);
    }
    auto a = MakeFD7Acquirer(&fd7, QStringLiteral("M1"), QStringLiteral("None"));
    // A reading takes both calls, the measurement and the fetching of its spectrum; a failure in
    // either has to end in a refusal, never in a spectrum.
    for (const char* call : {"DIDoMeasurement", "DIGetSpectrum"}) {
        sim.call<void(int)>("KvSim_PressButton", 1);
        sim.refuse(call, 0, 2);
        EXPECT_EQ(a->Poll().kind, Kind::Refused) << call;
        // The reset also ends the connection and drops the readings, so both are set up again for
        // the next round.
        sim.call<void()>("KvSim_Reset");
        ASSERT_TRUE(test::Succeeded(fd7.Connect()));
        sim.setReadings(std::vector<float>(36, 0.25f), 1, 36);
    }
}

TEST(ObjectAcquirerTest, ConditionIndexTable)
{
    struct Row {
        const char* illuminant;
        const char* filter;
        std::int64_t index;
    };
    // The illuminant is looked at first: "m1" with UV-Cut gives 1, not 2. Either name may carry
    // the condition, so M0 with D50 gives 1 and UV-Cut given as the illuminant gives 2. Case is
    // ignored, and names that match nothing, empty ones included, give 0.
    for (const Row& r : std::vector<Row>{{"M0", "None", 0}, {"M0", "D50", 1}, {"A", "UV-Cut", 2}, {"a", "other", 0},
                                         {"m1", "UV-Cut", 1}, {"D50", "None", 1}, {"M2", "None", 2},
                                         {"UV-Cut", "None", 2}, {"", "", 0}})
        EXPECT_EQ(ObjectConditionIndex(QString::fromLatin1(r.illuminant), QString::fromLatin1(r.filter)), r.index)
            << r.illuminant << " " << r.filter;
}

TEST(ObjectAcquirerTest, MyiroMeasureReadsAtOnceAndPollReadsTheInstrumentsOwn)
{
    test::MeasureTestApp();
    test::SimLibrary sim("FDXSDK");
    Myiro myiro(test::SimFolder());
    ASSERT_TRUE(test::Succeeded(myiro.Connect()));
    myiro.SetMeasureMode(Instrument::Reflective);
    sim.setReadings(std::vector<float>(36, 0.5f), 1, 36);
    auto a = MakeObjectAcquirer({&myiro, &gMYIROMeasurementReady, QStringLiteral("M0+M1+M2"), {}, 600});
    EXPECT_EQ(a->grid().count, 36u);
    // 36 bands in steps of 10 that end at 730 begin at 380, so bands 0 and 1 lie below 400, which
    // the M2 check below uses.
    EXPECT_EQ(a->grid().end(), 730);
    // Measure outside any run: the measurement is started, awaited and read in the same call.
    const Acquisition r = a->Measure();
    ASSERT_EQ(r.kind, Kind::Reading);
    // One spectrum for each part of "M0+M1+M2", in that order.
    ASSERT_EQ(r.spectra.size(), 3u);
    EXPECT_EQ(r.spectra[0][0], 0.5);
    EXPECT_EQ(r.spectra[2][0], 0.0) << "M2 cut below 400 nm";
    EXPECT_EQ(r.spectra[2][2], 0.5);
    // Reading the measurement takes back the ready flag. Left set, it would make the next poll
    // read the same measurement a second time.
    EXPECT_FALSE(gMYIROMeasurementReady.load());
    EXPECT_EQ(a->Poll().kind, Kind::NothingYet);
    // A measurement taken at the instrument is read on the next poll.
    sim.call<void(std::int64_t)>("KvSim_SendEvent", 3);
    EXPECT_EQ(a->Poll().kind, Kind::Reading);
    // A read the library refuses counts nothing.
    sim.call<void(std::int64_t)>("KvSim_SendEvent", 3);
    // The event arrives as before, but fetching the data fails, so the poll must not fall back on
    // the values read last.
    sim.refuse("FDX_GetMeasureData", 0, 6);
    EXPECT_EQ(a->Poll().kind, Kind::Refused);
    sim.call<void()>("KvSim_WaitForEvents");
    // No event ever: the wait ends at its deadline with a refusal, not a hang.
    sim.call<void()>("KvSim_Reset");
    // From here on the simulator sends no event, so only the deadline can end the wait in Measure.
    sim.call<void(int)>("KvSim_SetEventMode", 2);
    test::LeapingTicks ticks;
    EXPECT_EQ(a->Measure().kind, Kind::Refused);
    // Delivers what is still queued while the instrument and the acquirer exist.
    QCoreApplication::processEvents();
}

// A calibration for another type leaves the object in that type's mode: the reflective reader takes its own
// back before it starts a measurement, so it never reads 75 emission values as a reflectance.
TEST(ObjectAcquirerTest, TheReflectiveReaderSetsItsModeBeforeEachMeasurement)
{
    test::MeasureTestApp();
    test::SimLibrary sim("FDXSDK");
    Myiro myiro(test::SimFolder());
    ASSERT_TRUE(test::Succeeded(myiro.Connect()));
    myiro.SetMeasureMode(Instrument::Transmissive);
    auto a = MakeObjectAcquirer({&myiro, &gMYIROMeasurementReady, QStringLiteral("M0"), {}, 600});
    // Making the acquirer already switches the mode, so its grid of 36 bands fits from the start.
    EXPECT_EQ(myiro.CurrentMeasureMode, Instrument::Reflective) << "the reader's grid is the reflective one";
    EXPECT_EQ(a->grid().count, 36u);
    // The mode changes behind the acquirer's back. Measure has to set it again itself, as what was
    // set at creation no longer holds.
    myiro.SetMeasureMode(Instrument::Transmissive); // the light box calibrated meanwhile
    sim.setReadings(std::vector<float>(36, 0.5f), 1, 36);
    const Acquisition r = a->Measure();
    ASSERT_EQ(r.kind, Kind::Reading);
    EXPECT_EQ(myiro.CurrentMeasureMode, Instrument::Reflective);
    EXPECT_EQ(r.spectra[0].size(), 36u);
    // Waits for the simulator's events before the acquirer, the instrument and the simulator are
    // destroyed, in that order.
    sim.call<void()>("KvSim_WaitForEvents");
}

} // namespace
} // namespace kv
