/*
 * Exercises emissive reading for the light and monitor windows, from the policy lookup to single
 * readings. The policy tests check, by window and instrument name, whether an instrument can be
 * read, with what scale, and where its grid comes from. The acquirer tests run against simulated
 * libraries: they load readings, make an acquirer, trigger it by Measure or by a simulated button
 * or event followed by Poll, and compare the values and often the logged library calls. Samples
 * left over from one trigger stay held in the acquirer and are handed out by the next Measure.
 */
#include "measure/AcquirerEmissive.h"
#include "instruments/Myiro.h"
#include "settings/AppSettings.h"

#include "MeasureTestSupport.h"
#include "SimLibrary.h"
#include "Succeeded.h"

#include <gtest/gtest.h>

namespace kv {
namespace {

using Kind = Acquisition::Kind;
using Lines = std::vector<std::string>;
constexpr EmissiveWindow Light = EmissiveWindow::Light;
constexpr EmissiveWindow Monitor = EmissiveWindow::Monitor;

// Looks up each pair of window and name and compares the policy found with the row. One name can
// differ by window: the Spectrolino has scale 1 for light but 0.001 for monitors, and the FD-7 has
// a policy for light only.
TEST(EmissivePolicyTest, EachWindowReadsItsInstrumentsInOneUnit)
{
    struct Row {
        EmissiveWindow window;
        const char* name;
        bool readable;
        // Factor from the instrument's value to the window's: 0.001 turns a library reading of
        // 1000 into 1.0, as the i1 test below shows.
        double scale;
        EmissiveGrid grid;
        // First and last wavelength in nm, compared only for a Fixed grid. The other rows hold 0,
        // since their grid comes from the instrument or its reply.
        std::int64_t start, end;
    };
    const std::vector<Row> rows{
        {Light, "i1Pro", true, 0.001, EmissiveGrid::Fixed, 380, 730},
        {Light, "i1Pro3(LA)", true, 0.001, EmissiveGrid::Fixed, 380, 730},
        {Light, "I1PRO3(SA)", true, 0.001, EmissiveGrid::Fixed, 380, 730},
        {Light, "FD-7", true, 0.001, EmissiveGrid::Fixed, 360, 730},
        {Light, "MYIRO-1", true, 0.001, EmissiveGrid::Instrument, 0, 0},
        {Light, "Photo Research", true, 1.0, EmissiveGrid::Reply, 0, 0},
        {Light, "Spectrolino", true, 1.0, EmissiveGrid::Fixed, 380, 730},
        {Light, "ColorEye XTH", false, 0, {}, 0, 0},
        {Light, "eXact", false, 0, {}, 0, 0},
        {Monitor, "i1Pro", true, 0.001, EmissiveGrid::Fixed, 380, 730},
        {Monitor, "i1Pro3(SA)", true, 0.001, EmissiveGrid::Fixed, 380, 730},
        {Monitor, "Spectrolino", true, 0.001, EmissiveGrid::Fixed, 380, 730},
        {Monitor, "MYIRO-1", true, 0.001, EmissiveGrid::Instrument, 0, 0},
        {Monitor, "Photo Research", true, 1.0, EmissiveGrid::Reply, 0, 0},
        {Monitor, "FD-7", false, 0, {}, 0, 0},
        {Monitor, "SpectroScan", false, 0, {}, 0, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.name) + (r.window == Light ? " light" : " monitor"));
        const EmissivePolicy* p = FindEmissivePolicy(r.window, QString::fromLatin1(r.name));
        // An assertion, not an expectation: it ends the test on a mismatch, so a row marked
        // readable never reaches the lines below with a null policy.
        ASSERT_EQ(p != nullptr, r.readable);
        if (!p)
            continue;
        EXPECT_EQ(p->scale, r.scale);
        EXPECT_EQ(p->gridSource, r.grid);
        if (r.grid == EmissiveGrid::Fixed) {
            EXPECT_EQ(p->grid.start, r.start);
            EXPECT_EQ(p->grid.end(), r.end);
        }
    }
    // The refusal names the instrument as given, and its wording depends on the window.
    EXPECT_EQ(EmissiveRefusal(Light, QStringLiteral("ColorEye XTH")),
              QStringLiteral("The ColorEye XTH cannot measure light sources."));
    EXPECT_EQ(EmissiveRefusal(Monitor, QStringLiteral("FD-7")), QStringLiteral("The FD-7 cannot measure display colours."));
}

// Changes only the name and the window between calls on the same drivers. The XTH gives null
// although its driver is present, so there the policy decides; the PR-655 gives null because its
// driver is absent.
TEST(EmissivePolicyTest, DispatchByNameRefusesWhatAWindowCannotRead)
{
    App app;
    FD7 fd7;
    XTH xth;
    InstrumentDrivers drivers;
    drivers.fd7 = &fd7;
    drivers.xth = &xth;
    app.InstrumentName = "FD-7";
    EXPECT_NE(MakeEmissiveAcquirer(app, drivers, Light), nullptr);
    EXPECT_EQ(MakeEmissiveAcquirer(app, drivers, Monitor), nullptr);
    app.InstrumentName = "ColorEye XTH";
    EXPECT_EQ(MakeEmissiveAcquirer(app, drivers, Light), nullptr);
    app.InstrumentName = "PR-655";
    EXPECT_EQ(MakeEmissiveAcquirer(app, drivers, Light), nullptr) << "no PR driver object";
    // An instrument object is read whatever the name says.
    Instrument object;
    // The drivers hold its address, so it has to live as long as they are used. It stays false
    // here, and an acquirer is made all the same: readiness matters to reading, not to dispatch.
    std::atomic<bool> ready{false};
    drivers.object = &object;
    drivers.objectReady = &ready;
    // The name is still PR-655, which gave null just above, so both results come from the object.
    EXPECT_NE(MakeEmissiveAcquirer(app, drivers, Light), nullptr);
    EXPECT_NE(MakeEmissiveAcquirer(app, drivers, Monitor), nullptr);
}

// One simulated i1 of either model with its library and device handle. Members initialise in the
// order declared: the simulator is there before the library is opened on its folder, and the
// handle is asked of it last. Each case builds a new one, so the calls it compares are that case's
// own.
struct I1Sim {
    test::LeapingTicks ticks;
    test::SimLibrary sim;
    I1Library lib;
    DeviceHandle device;
    explicit I1Sim(bool pro3)
        : sim(pro3 ? "i1Pro364" : "i1Pro64"),
          lib(pro3 ? I1Library::Model::I1Pro3 : I1Library::Model::I1Pro, test::SimFolder()),
          device(sim.call<void*(int)>("KvSim_DeviceHandle", 0))
    {
        // Library readings of 1000, 3000 and 2000 at every band, in turn.
        std::vector<float> readings;
        for (float v : {1000.f, 3000.f, 2000.f})
            readings.insert(readings.end(), 36, v);
        // Told as 3 readings of 36 bands, so the 108 values have to lie reading by reading.
        sim.setReadings(readings, 3, 36);
    }
    // Sets how many samples are held after a trigger; with two, GetSpectrum is called with index 0
    // and 1.
    void samples(std::int64_t n) { sim.call<void(std::int64_t)>("KvSim_SetAvailableSamples", n); }
    // Returns the logged lines that contain the text, in the order logged. The match may be
    // anywhere in the line, so "SetOption" finds the I1_ calls and the I1PRO3_ calls alike.
    Lines calls(const char* what)
    {
        Lines out;
        for (const std::string& l : sim.lines())
            if (l.find(what) != std::string::npos)
                out.push_back(l);
        return out;
    }
};

TEST(EmissiveI1AcquirerTest, ModeScaleAndEverySampleByWindow)
{
    // Every trigger sets its window's mode first: a calibration for another type may have changed it.
    struct Case {
        bool pro3;
        EmissiveWindow window;
        Lines modes;   // the SetOption calls of one trigger
        Lines spectra; // the GetSpectrum calls of one trigger with two samples held
        // Turns the light window's AmbientLightSpot into AmbientLightScan; no monitor row sets it.
        bool flash = false;
    };
    const std::vector<Case> cases{
        {false, Light, {"I1_SetOption #0 MeasurementMode=AmbientLightSpot"}, {"I1_GetSpectrum #0 0", "I1_GetSpectrum #0 1"}},
        {false, Light, {"I1_SetOption #0 MeasurementMode=AmbientLightScan"}, {"I1_GetSpectrum #0 0", "I1_GetSpectrum #0 1"},
         true},
        {true, Light, {"I1PRO3_SetOption #0 MeasurementMode=AmbientLightSpot"},
         {"I1PRO3_GetSpectrum #0 0", "I1PRO3_GetSpectrum #0 1"}},
        {false, Monitor, {"I1_SetOption #0 MeasurementMode=EmissionSpot"}, {"I1_GetSpectrum #0 0"}},
        {true, Monitor, {"I1PRO3_SetOption #0 MeasurementMode=EmissionSpot"}, {"I1PRO3_GetSpectrum #0 0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pro3 ? "i1Pro3" : "i1Pro") + (c.window == Light ? " light" : " monitor") +
                     (c.flash ? " flash" : ""));
        I1Sim f(c.pro3);
        f.samples(2);
        auto a = MakeEmissiveI1Acquirer(c.window, &f.lib, f.device, c.flash);
        EXPECT_EQ(a->grid().count, 36u);
        EXPECT_EQ(a->instrument(), QString::fromLatin1(c.pro3 ? "i1Pro3" : "i1Pro"));
        const Acquisition first = a->Measure();
        ASSERT_EQ(first.kind, Kind::Reading);
        ASSERT_EQ(first.spectra.size(), 1u);
        ASSERT_EQ(first.spectra[0].size(), 36u);
        EXPECT_EQ(first.spectra[0][0], 1.0);
        // Compared before the second Measure, because a monitor's second trigger adds its own
        // calls to the log.
        EXPECT_EQ(f.calls("SetOption"), c.modes);
        EXPECT_EQ(f.calls("GetSpectrum"), c.spectra);
        // The light window's second sample is a reading of its own, handed out before anything is measured.
        EXPECT_EQ(a->HasHeldReading(), c.window == Light);
        const Acquisition second = a->Measure();
        ASSERT_EQ(second.kind, Kind::Reading);
        EXPECT_EQ(second.spectra[0][35], 3.0);
        EXPECT_EQ(f.calls("TriggerMeasurement").size(), c.window == Light ? 1u : 2u);
        EXPECT_FALSE(a->HasHeldReading());
    }
}

// Lets one library call fail and checks what a single Measure makes of it. With three samples and
// the second GetSpectrum refused, the first sample, already read, is dropped as well. A refused
// SetOption alone does not stop the reading.
TEST(EmissiveI1AcquirerTest, RefusedCallsCountNothingOfTheirTrigger)
{
    struct Case {
        const char* call;
        // Which call of that name is refused, counted from 1; the row that refuses nothing holds
        // 0.
        int nth;
        std::int64_t samples;
        Kind kind;
    };
    const std::vector<Case> cases{
        {"I1PRO3_TriggerMeasurement", 1, 1, Kind::Refused},
        {"I1PRO3_GetSpectrum", 1, 1, Kind::Refused},
        {"I1PRO3_GetSpectrum", 2, 3, Kind::Refused}, // the second sample: none of the three counts
        {"I1PRO3_SetOption", 1, 1, Kind::Reading},   // a refused mode leaves the trigger to decide
        {"", 0, 0, Kind::NothingYet},                // no sample held after the trigger
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.call) + " " + std::to_string(c.nth) + " of " + std::to_string(c.samples));
        I1Sim f(true);
        f.samples(c.samples);
        if (*c.call)
            f.sim.refuse(c.call, c.nth, 5);
        auto a = MakeEmissiveI1Acquirer(Light, &f.lib, f.device);
        const Acquisition r = a->Measure();
        EXPECT_EQ(r.kind, c.kind);
        EXPECT_TRUE(r.message.isEmpty()) << "the beep says it";
        // A sample left held here would be handed out by the next Measure as a reading, although
        // its trigger was refused.
        EXPECT_FALSE(a->HasHeldReading());
    }
}

// A button press waits until a poll takes it. Flush has to clear it, or the first poll of a run
// would return a reading nobody asked for in that run.
TEST(EmissiveI1AcquirerTest, PollsTheButtonAndStartDropsAnEarlierPress)
{
    I1Sim f(false);
    auto a = MakeEmissiveI1Acquirer(Light, &f.lib, f.device);
    EXPECT_EQ(a->Poll().kind, Kind::NothingYet);
    f.sim.call<void(int)>("KvSim_PressButton", 1);
    a->Flush();
    EXPECT_EQ(a->Poll().kind, Kind::NothingYet) << "a press before the run is not its first reading";
    f.sim.call<void(int)>("KvSim_PressButton", 1);
    EXPECT_EQ(a->Poll().kind, Kind::Reading);
}

// The driver has to be connected first; Measure then starts nothing, and a poll after a button
// press fetches the spectrum. The 75 values run in steps of 5 nm from 360 to 360 + 74 x 5 = 730.
TEST(EmissiveFD7AcquirerTest, SeventyFiveValuesFrom360nmInThousandths)
{
    test::LeapingTicks ticks;
    test::SimLibrary sim("libfxAPI");
    FD7 fd7(test::SimFolder());
    ASSERT_TRUE(test::Succeeded(fd7.Connect()));
    std::vector<float> reading(75, 120.f);
    // Only the last band differs, so a spectrum cut short or shifted would show at 730 nm: 240 x
    // 0.001 = 0.24.
    reading[74] = 240.f;
    sim.setReadings(reading, 1, 75);
    auto a = MakeEmissiveFD7Acquirer(Light, &fd7);
    EXPECT_EQ(a->grid().start, 360);
    EXPECT_EQ(a->grid().step, 5);
    EXPECT_EQ(a->grid().end(), 730);
    EXPECT_EQ(a->Measure().kind, Kind::NothingYet) << "the FD-7 reads on its own button";
    sim.call<void(int)>("KvSim_PressButton", 1);
    const Acquisition r = a->Poll();
    ASSERT_EQ(r.kind, Kind::Reading);
    ASSERT_EQ(r.spectra[0].size(), 75u);
    EXPECT_DOUBLE_EQ(r.spectra[0][0], 0.12);
    EXPECT_DOUBLE_EQ(r.spectra[0][74], 0.24);
    EXPECT_NE(sim.log().find("DIGetSpectrum 0 75"), std::string::npos);
    for (const char* call : {"DIDoMeasurement", "DIGetSpectrum"}) {
        sim.call<void(int)>("KvSim_PressButton", 1);
        sim.refuse(call, 0, 2);
        EXPECT_EQ(a->Poll().kind, Kind::Refused) << call;
        // The simulator is reset between the two call names, and the driver is connected again
        // before the next press is polled.
        sim.call<void()>("KvSim_Reset");
        ASSERT_TRUE(test::Succeeded(fd7.Connect()));
    }
}

// Reads one Myiro object for both windows. Its mode is set before each acquirer is made, and the
// kind in the library's log, 12 for light and 13 for a monitor, shows which measurement was read.
// The UV-Cut filter, in any letter case, zeroes 360 nm for light but leaves a monitor's value
// alone.
TEST(EmissiveObjectAcquirerTest, MyiroGridFromTheObjectReadByWindow)
{
    test::MeasureTestApp();
    test::SimLibrary sim("FDXSDK");
    Myiro myiro(test::SimFolder());
    ASSERT_TRUE(test::Succeeded(myiro.Connect()));
    sim.setReadings(std::vector<float>(75, 120.f), 1, 75);
    struct Case {
        EmissiveWindow window;
        Instrument::MeasureMode mode;
        const char* filter;
        const char* kind; // the library's measurement kind read
        double first;     // value at 360 nm
    };
    for (const Case& c : std::vector<Case>{{Light, Instrument::EmissiveLight, "None", "kind=12", 0.12},
                                           {Light, Instrument::EmissiveLight, "uv-cut", "kind=12", 0.0},
                                           {Monitor, Instrument::EmissiveMonitor, "UV-Cut", "kind=13", 0.12}}) {
        SCOPED_TRACE(c.kind + std::string(" ") + c.filter);
        myiro.SetMeasureMode(c.mode);
        auto a = MakeEmissiveObjectAcquirer(c.window, {&myiro, &gMYIROMeasurementReady, QString::fromLatin1(c.filter), 600});
        EXPECT_EQ(a->grid().start, 360);
        EXPECT_EQ(a->grid().end(), 730);
        EXPECT_EQ(a->grid().count, 75u);
        // No event has been sent for this row yet, so a poll finds nothing ready.
        EXPECT_EQ(a->Poll().kind, Kind::NothingYet);
        sim.call<void(std::int64_t)>("KvSim_SendEvent", 3);
        const Acquisition r = a->Poll();
        ASSERT_EQ(r.kind, Kind::Reading);
        EXPECT_DOUBLE_EQ(r.spectra[0][0], c.first);
        // Index 2 is 360 + 2 x 5 = 370 nm, which keeps 120 x 0.001 = 0.12 with or without the
        // filter.
        EXPECT_DOUBLE_EQ(r.spectra[0][2], 0.12);
        EXPECT_NE(sim.log().find(c.kind), std::string::npos);
        // Ends each row, so that an event still on its way cannot reach the next row's first poll,
        // which expects nothing.
        sim.call<void()>("KvSim_WaitForEvents");
    }
    // A read the library refuses counts nothing.
    auto a = MakeEmissiveObjectAcquirer(Monitor, {&myiro, &gMYIROMeasurementReady, {}, 600});
    sim.call<void(std::int64_t)>("KvSim_SendEvent", 3);
    sim.refuse("FDX_GetMeasureData", 0, 6);
    EXPECT_EQ(a->Poll().kind, Kind::Refused);
    sim.call<void()>("KvSim_WaitForEvents");
    // Runs the Qt events still queued while myiro and sim exist; both are destroyed when the test
    // returns.
    QCoreApplication::processEvents();
}

} // namespace
} // namespace kv
