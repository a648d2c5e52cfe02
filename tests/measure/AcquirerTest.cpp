/*
 * Drives the acquirers built for the i1Pro and i1Pro3 against a simulated library, and checks both
 * the calls they make and the Acquisition they hand back. A test seeds the simulator with spectra,
 * builds an acquirer over the library and device handle, and calls Measure, Poll or Flush. The
 * simulator records every option, trigger and spectrum call as a text line, so the tests can
 * compare the exact sequence as well as the resulting values. Refusals and button presses are
 * planted in the simulator before the call that should meet them.
 */
#include "measure/Acquirer.h"
#include "measure/AcquirerDispatch.h"
#include "measure/ChartReaders.h"
#include "model/ReadingSeries.h"

#include "SimLibrary.h"
#include "settings/AppSettings.h"

#include <gtest/gtest.h>

namespace kv {
namespace {

using Lines = std::vector<std::string>;
using Kind = Acquisition::Kind;

// Members are initialised in declaration order, and device is fetched by a call through sim, so
// sim has to stay above it. The acquirer receives the address of lib, so it must be destroyed
// before the fixture; the tests ensure this by declaring it after the fixture.
struct I1Fixture {
    test::LeapingTicks ticks;
    test::SimLibrary sim;
    I1Library lib;
    DeviceHandle device;
    explicit I1Fixture(bool pro3)
        : sim(pro3 ? "i1Pro364" : "i1Pro64"),
          lib(pro3 ? I1Library::Model::I1Pro3 : I1Library::Model::I1Pro, test::SimFolder()),
          device(sim.call<void*(int)>("KvSim_DeviceHandle", 0))
    {
        sim.setReadings(test::SeededReadings(36), 4, 36);
    }
    std::unique_ptr<Acquirer> acquirer(const char* illuminant, const char* filter = "", bool m3Mode = true,
                                       const char* revision = "")
    {
        return MakeI1Acquirer({&lib, device, QString::fromLatin1(illuminant), QString::fromLatin1(filter), m3Mode,
                               QString::fromLatin1(revision)});
    }
};

TEST(I1AcquirerTest, ConditionsOptionsAndUvCutByFamily)
{
    // Rows may stop after uvCut, which leaves m3Mode true and revision empty. The two plain i1Pro
    // rows for M2 differ only in the revision: "E" takes the dual mode, an empty one the single
    // spot mode, and both cut the UV bands.
    struct Case {
        bool pro3;
        const char* illuminant;
        const char* filter;
        QStringList conditions;
        Lines options;       // the SetOption calls of one reading: the mode first, then each result
        bool uvCut;          // 380 and 390 nm zeroed in the last spectrum
        bool m3Mode = true;  // false: the i1Pro3(SA)
        const char* revision = "";
    };
    const std::vector<Case> cases{
        {false, "M1", "", {"M1"}, {"I1_SetOption #0 MeasurementMode=DualReflectanceSpot", "I1_SetOption #0 ResultIndexKey=M1"}, false},
        {false, "M2", "", {"M2"}, {"I1_SetOption #0 MeasurementMode=ReflectanceSpot", "I1_SetOption #0 ResultIndexKey=M2"}, true},
        {false, "M2", "", {"M2"}, {"I1_SetOption #0 MeasurementMode=DualReflectanceSpot", "I1_SetOption #0 ResultIndexKey=M2"}, true,
         true, "E"},
        {false, "M0", "UV-Cut", {"M0"}, {"I1_SetOption #0 MeasurementMode=ReflectanceSpot", "I1_SetOption #0 ResultIndexKey=M0"}, true},
        {false, "M1 (D50)", "", {"M1 (D50)"},
         {"I1_SetOption #0 MeasurementMode=DualReflectanceSpot", "I1_SetOption #0 ResultIndexKey=M1"}, false},
        {false, "A", "", {"A"}, {"I1_SetOption #0 MeasurementMode=ReflectanceSpot"}, false},
        {false, "M0+M1+M2", "UV-Cut", {"M0", "M1", "M2"},
         {"I1_SetOption #0 MeasurementMode=DualReflectanceSpot", "I1_SetOption #0 ResultIndexKey=M0",
          "I1_SetOption #0 ResultIndexKey=M1", "I1_SetOption #0 ResultIndexKey=M2"}, true},
        // The i1Pro3(SA)'s M3 is the polariser on the ordinary spot mode: the mode is set, no result chosen.
        {true, "M3", "", {"M3"}, {"I1PRO3_SetOption #0 MeasurementMode=ReflectanceSpot"}, false, false},
        {true, "M1", "", {"M1"},
         {"I1PRO3_SetOption #0 MeasurementMode=ReflectanceSpot", "I1PRO3_SetOption #0 ResultIndexKey=M1"}, false},
        {true, "M3", "", {"M3"}, {"I1PRO3_SetOption #0 MeasurementMode=ReflectanceM3Spot"}, true},
        {true, "M2", "", {"M2"},
         {"I1PRO3_SetOption #0 MeasurementMode=ReflectanceSpot", "I1PRO3_SetOption #0 ResultIndexKey=M2"}, true},
        {true, "m0+m1+m2", "", {"M0", "M1", "M2"},
         {"I1PRO3_SetOption #0 MeasurementMode=DualReflectanceSpot", "I1PRO3_SetOption #0 ResultIndexKey=M0",
          "I1PRO3_SetOption #0 ResultIndexKey=M1", "I1PRO3_SetOption #0 ResultIndexKey=M2"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.illuminant) + (c.pro3 ? " i1Pro3" : " i1Pro"));
        I1Fixture f(c.pro3);
        auto a = f.acquirer(c.illuminant, c.filter, c.m3Mode, c.revision);
        EXPECT_EQ(a->conditions(), c.conditions);
        // 36 bands of 10 nm from 380 nm end at 380 + 35 * 10 = 730.
        EXPECT_EQ(a->grid().end(), 730);
        const Acquisition r = a->Measure();
        ASSERT_EQ(r.kind, Kind::Reading);
        ASSERT_EQ(r.spectra.size(), static_cast<std::size_t>(c.conditions.size()));
        // The whole list is compared, so an extra option call, a missing one or a changed order
        // fails. The mode has to come first, and the results follow in the order of the
        // conditions.
        EXPECT_EQ(f.sim.lines(c.pro3 ? "I1PRO3_SetOption" : "I1_SetOption"), c.options);
        // Seeded readings 0.50, 0.52, 0.48 in turn, one per read.
        const double seeded[] = {0.50, 0.52, 0.48};
        for (std::size_t s = 0; s < r.spectra.size(); ++s) {
            ASSERT_EQ(r.spectra[s].size(), 36u);
            // Band 35 is 730 nm, which the cut never touches, so it shows which seeded reading
            // landed in this spectrum. The expected value goes through float because the library
            // delivers floats: 0.52 as a float and 0.52 as a double are not equal, and EXPECT_EQ
            // allows no difference.
            EXPECT_EQ(r.spectra[s][35], static_cast<double>(static_cast<float>(seeded[s])));
            // With M0+M1+M2 only s = 2 is cut: M0 keeps 0.50 and M1 keeps 0.52 at 380 and 390 nm,
            // while M2 has 0 there and 0.48 at 730 nm. With a single condition the last spectrum
            // is also the first.
            const bool zeroed = c.uvCut && (s == r.spectra.size() - 1);
            EXPECT_EQ(r.spectra[s][0], zeroed ? 0.0 : static_cast<double>(static_cast<float>(seeded[s])));
            EXPECT_EQ(r.spectra[s][1], zeroed ? 0.0 : static_cast<double>(static_cast<float>(seeded[s])));
        }
    }
}

// The spot and chart windows read "M3" as the instrument offers it: the large aperture in its M3 mode, the
// small one (which has none) in the ordinary spot mode with no result chosen and 380 and 390 nm kept.
TEST(I1AcquirerTest, M3ByApertureInSpotAndChartWindows)
{
    for (const char* name : {"i1Pro3(LA)", "i1Pro3(SA)"}) {
        const bool small = QString::fromLatin1(name).endsWith(QLatin1String("(SA)"), Qt::CaseInsensitive);
        for (const bool chart : {false, true}) {
            SCOPED_TRACE(std::string(name) + (chart ? " chart" : " spot"));
            I1Fixture f(true);
            App app;
            app.InstrumentName = name;
            app.InstrumentIlluminant = "M3";
            InstrumentDrivers d;
            d.i1 = &f.lib;
            d.i1Device = f.device;
            // Both routes must give the same acquirer behaviour from the same settings, so the
            // checks below do not depend on the window kind.
            auto a = chart ? MakeChartReader(ChartWindowKind::Reflective, app, d).acquirer : MakeReflectiveAcquirer(app, d);
            ASSERT_NE(a, nullptr);
            const Acquisition r = a->Measure();
            ASSERT_EQ(r.kind, Kind::Reading) << r.message.toStdString();
            EXPECT_EQ(f.sim.lines("I1PRO3_SetOption"),
                      Lines{small ? "I1PRO3_SetOption #0 MeasurementMode=ReflectanceSpot"
                                  : "I1PRO3_SetOption #0 MeasurementMode=ReflectanceM3Spot"});
            // Band 0 is 380 nm. It is zero exactly when the aperture is the large one; the small
            // one keeps its seeded value.
            EXPECT_EQ(r.spectra[0][0] == 0.0, !small) << "the M3 mode cuts the UV bands";
        }
    }
}

// Every call of a reading that the library refuses makes the whole reading refused: nothing is handed on
// to be counted, so no zeros enter a series.
TEST(I1AcquirerTest, AnyRefusedCallRefusesTheReading)
{
    struct Case {
        bool pro3;
        const char* call;
        // Picks the step that fails. For the i1Pro3, SetOption 1 is the measurement mode and
        // SetOption 3 the result key for M1, after the mode and M0 have succeeded. A late
        // GetSpectrum failure comes when earlier spectra have already been read, and these must be
        // dropped too.
        int nth;
        bool message; // a refused trigger only beeps
    };
    // nth counts the matching calls from 1.
    for (const Case& c : std::vector<Case>{{false, "I1_TriggerMeasurement", 1, false},
                                           {false, "I1_SetOption", 2, true},
                                           {false, "I1_GetSpectrum", 3, true},
                                           {true, "I1PRO3_SetOption", 1, true},
                                           {true, "I1PRO3_SetOption", 3, true},
                                           {true, "I1PRO3_TriggerMeasurement", 1, false},
                                           {true, "I1PRO3_GetSpectrum", 2, true}}) {
        SCOPED_TRACE(c.call);
        I1Fixture f(c.pro3);
        auto a = f.acquirer("M0+M1+M2");
        // Three conditions of 36 bands, matching M0+M1+M2.
        ReadingSeries series(3, 36);
        // The refusal is used up by the call it hits, so the second Measure below succeeds without
        // resetting the simulator.
        f.sim.refuse(c.call, c.nth, 52);
        const Acquisition refused = a->Measure();
        EXPECT_EQ(refused.kind, Kind::Refused);
        EXPECT_TRUE(refused.spectra.empty());
        EXPECT_EQ(refused.message.contains(QStringLiteral("Device communication error")), c.message);
        // The next reading goes through and is the only one the series sees.
        const Acquisition ok = a->Measure();
        ASSERT_EQ(ok.kind, Kind::Reading);
        EXPECT_TRUE(series.Add(ok.spectra));
        EXPECT_EQ(series.count(), 1u);
        // Band 10 is 480 nm, outside the UV cut, and the seeded values lie near 0.5. A zero
        // spectrum counted from the refused reading would pull the minimum down to 0.
        EXPECT_GT(series.Minimum(0)[10], 0.4);
    }
}

// One press yields one reading: Poll triggers nothing before it, triggers once after it, and then
// reports NothingYet again because the press has been used up.
TEST(I1AcquirerTest, PollReadsOnlyAfterAButtonPress)
{
    I1Fixture f(false);
    auto a = f.acquirer("M1");
    EXPECT_EQ(a->Poll().kind, Kind::NothingYet);
    EXPECT_TRUE(f.sim.lines("I1_TriggerMeasurement").empty());
    f.sim.call<void(int)>("KvSim_PressButton", 1);
    EXPECT_EQ(a->Poll().kind, Kind::Reading);
    EXPECT_EQ(f.sim.lines("I1_TriggerMeasurement").size(), 1u);
    EXPECT_EQ(a->Poll().kind, Kind::NothingYet);
}

TEST(I1AcquirerTest, FlushReadsAwayHeldSamplesAndAnEarlierPress)
{
    for (const bool pro3 : {false, true}) {
        I1Fixture f(pro3);
        const std::string prefix = pro3 ? "I1PRO3_" : "I1_";
        auto a = f.acquirer("M1");
        a->Flush(); // the simulator holds one sample and no press
        EXPECT_EQ(f.sim.lines(prefix + "GetSpectrum").size(), 1u);
        f.sim.call<void(int)>("KvSim_PressButton", 1);
        a->Flush();
        // The count is cumulative: one read from the first Flush and two more from this one, with
        // the press pending. No trigger is sent in either case, so flushing never takes a
        // measurement.
        EXPECT_EQ(f.sim.lines(prefix + "GetSpectrum").size(), 3u);
        EXPECT_EQ(a->Poll().kind, Kind::NothingYet) << "the press before the run is gone";
        EXPECT_TRUE(f.sim.lines(prefix + "TriggerMeasurement").empty());
    }
}

// A library that cannot be loaded gives Error with a text to show, as distinct from Refused, which
// stands for a failed call on a working library. The null device is harmless to the check because
// the outcome is decided by the missing library.
TEST(I1AcquirerTest, MissingLibraryIsAnError)
{
    I1Library lib(I1Library::Model::I1Pro, QStringLiteral("/nonexistent-folder"));
    auto a = MakeI1Acquirer({&lib, nullptr, QStringLiteral("M1"), {}});
    const Acquisition r = a->Measure();
    EXPECT_EQ(r.kind, Kind::Error);
    EXPECT_FALSE(r.message.isEmpty());
}

} // namespace
} // namespace kv
