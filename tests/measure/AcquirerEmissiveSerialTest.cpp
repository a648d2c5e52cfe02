#include "measure/AcquirerEmissive.h"

#include "MeasureTestSupport.h"
#include "PRxxxSim.h"
#include "SpectrolinoTestSupport.h"
#include "Succeeded.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace kv {
namespace {

using Kind = Acquisition::Kind;

class EmissivePRSim : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::MeasureTestApp();
        ASSERT_FALSE(device.portName().empty()) << "no pseudo-terminal";
        device.accessories = {"MS-75", "cr-250", "SL-1X"};
        pr.setPromptTicks(300, 600);
        ASSERT_TRUE(test::Succeeded(pr.connect(QString::fromStdString(device.portName()))));
        ASSERT_TRUE(pr.queryInstrumentName().ok);
        ASSERT_TRUE(pr.queryAccessories().ok);
    }
    void next(sim::PRSimReading r)
    {
        const int n = device.measurementsTaken();
        device.configure([&] { device.readings[n] = r; });
    }
    sim::DeviceTicks ticks;
    sim::PRxxxSim device;
    PRxxx pr;
};

TEST_F(EmissivePRSim, ValuesAsReceivedOnTheReplysGrid)
{
    device.mountedAccessory = 1; // a CR lens, named in lower case
    auto a = MakeEmissivePRAcquirer(EmissiveWindow::Light, &pr);
    EXPECT_EQ(a->instrument(), QStringLiteral("PR-655"));
    EXPECT_EQ(a->Poll().kind, Kind::NothingYet) << "only the Measure button reads";
    const Acquisition r = a->Measure(); // level 0.50: 0.5 x (1 + (w - 380) / 400)
    ASSERT_EQ(r.kind, Kind::Reading) << r.message.toStdString();
    ASSERT_EQ(r.spectra[0].size(), 101u);
    EXPECT_NEAR(r.spectra[0][0], 0.5, 1e-6);
    EXPECT_NEAR(r.spectra[0][100], 1.0, 1e-6);
    // A reply in another step is held back until the window has reshaped its series for the new grid.
    next({0, -1, 2});
    EXPECT_EQ(a->Measure().kind, Kind::NothingYet);
    EXPECT_TRUE(a->HasHeldReading());
    EXPECT_EQ(a->grid().step, 2);
    EXPECT_EQ(a->grid().count, 201u);
    const Acquisition held = a->Measure();
    ASSERT_EQ(held.kind, Kind::Reading);
    EXPECT_EQ(held.spectra[0].size(), 201u);
    EXPECT_EQ(device.measurementsTaken(), 2) << "the held reply is not measured again";
}

// An accessory code is read on its digits: one with a fraction is a garbled reply, not the lens of its
// whole part; "1.0" is lens 1.
TEST_F(EmissivePRSim, AnAccessoryCodeWithAFractionIsNoReading)
{
    auto a = MakeEmissivePRAcquirer(EmissiveWindow::Light, &pr);
    for (const auto& [code, message] : std::vector<std::pair<std::string, QString>>{
             {"1.5", QString::fromLatin1(kPRNoDataMessage)}, {"1.0000000000000001", QString::fromLatin1(kPRNoDataMessage)},
             {"1x", QString::fromLatin1(kPRNoDataMessage)}, {"1.0", QString()}}) {
        SCOPED_TRACE(code);
        std::string reply = sim::PRxxxSim::SpectrumReply(0, 1, 4, 1.0); // through the "cr-250" lens
        reply.replace(0, 7, "00000," + code);
        const int n = device.measurementsTaken();
        device.configure([&] { device.replies[n] = reply; });
        const Acquisition r = a->Measure();
        EXPECT_EQ(r.kind, message.isEmpty() ? Kind::Reading : Kind::Refused) << r.message.toStdString();
        EXPECT_EQ(r.message, message);
    }
}

TEST_F(EmissivePRSim, RefusalsPerWindowChangeNothing)
{
    const QString light = QString::fromLatin1(kPRLightLensMessage);
    const QString monitor = QString::fromLatin1(kPRMonitorLensMessage);
    struct Case {
        EmissiveWindow window;
        sim::PRSimReading reading;
        QString message; // empty: a reading
    };
    const std::vector<Case> cases{
        {EmissiveWindow::Light, {0, 0}, light},            // "MS-75" on a light source
        {EmissiveWindow::Light, {0, 2}, light},            // "SL-1X"
        {EmissiveWindow::Light, {0, 1}, {}},               // "cr-250"
        {EmissiveWindow::Monitor, {0, 1}, monitor},        // a CR lens on a display
        {EmissiveWindow::Monitor, {0, 0}, {}},             // "MS-75"
        {EmissiveWindow::Light, {-1, 1}, QStringLiteral("Error: Light source not constant.")},
        {EmissiveWindow::Monitor, {3, 0}, QStringLiteral("Error: ")},
        {EmissiveWindow::Monitor, {-12, 1}, QStringLiteral("Error: Adaptive mode time out. Light source not constant.")},
        {EmissiveWindow::Light, {0, 7}, QStringLiteral("The instrument reports an accessory it did not list (code 7).")},
        {EmissiveWindow::Light, {0, 1, 4, 800}, QString::fromLatin1(kPRPast780Message)},
        {EmissiveWindow::Monitor, {0, 0, 4, 380}, QString::fromLatin1(kPRNoDataMessage)},
        {EmissiveWindow::Light, {0, 1, 4, 780, true}, QString::fromLatin1(kPRNoAnswerMessage)},
        // A value past a double's range is no number: the reading is refused, never taken as infinity.
        {EmissiveWindow::Light, {0, 1, 4, 780, false, true}, QString::fromLatin1(kPRNoDataMessage)},
        {EmissiveWindow::Monitor, {0, 0, 4, 780, false, true}, QString::fromLatin1(kPRNoDataMessage)},
        // A wrong lens is said before a missing spectrum.
        {EmissiveWindow::Monitor, {0, 1, 4, 380}, monitor},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        auto a = MakeEmissivePRAcquirer(c.window, &pr);
        next(c.reading);
        const Acquisition r = a->Measure();
        if (c.message.isEmpty()) {
            EXPECT_EQ(r.kind, Kind::Reading) << r.message.toStdString();
            continue;
        }
        EXPECT_EQ(r.kind, Kind::Refused);
        EXPECT_EQ(r.message, c.message);
        EXPECT_FALSE(a->HasHeldReading());
        EXPECT_EQ(a->grid().count, 101u) << "a refused reply leaves the grid";
    }
    pr.disconnect();
    EXPECT_EQ(MakeEmissivePRAcquirer(EmissiveWindow::Light, &pr)->Measure().kind, Kind::Error);
}

using EmissiveSpectrolinoAcquirerTest = test::SpectrolinoOnSim;

TEST_F(EmissiveSpectrolinoAcquirerTest, MonitorReadingsInThousandthsAndUndeliveredOnesRefused)
{
    device.configure([&] { device.levels = {500.0, 520.0}; device.notReady = {1}; });
    auto a = MakeEmissiveSpectrolinoAcquirer(EmissiveWindow::Monitor, &spectrolino);
    EXPECT_EQ(a->Poll().kind, Kind::NothingYet) << "nothing waiting";
    const Acquisition first = a->Measure();
    ASSERT_EQ(first.kind, Kind::Reading);
    EXPECT_NEAR(first.spectra[0][0], 0.5, 1e-9);
    EXPECT_NEAR(first.spectra[0][35], 0.5 * (1 + 35 / 36.0), 1e-9);
    EXPECT_EQ(a->Measure().kind, Kind::Refused) << "started but never ready";
    device.configure([&] { device.refused.insert("; 32"); });
    EXPECT_EQ(a->Measure().kind, Kind::Refused);
    spectrolino.disconnect();
    EXPECT_EQ(a->Measure().kind, Kind::Error);
}

// A value as the simulated instrument writes it into its reply (six decimals).
double Sent(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.6f", value);
    return std::strtod(text, nullptr);
}

// A lamp read by the Spectrolino keeps the instrument's own values; the UV-cut filter zeroes 380 and 390 nm
// and nothing else. Each reading is started in the emissive mode made absolute photometric, whatever the
// instrument was left in, and one call takes one reading.
TEST_F(EmissiveSpectrolinoAcquirerTest, LightReadingsAsReceivedAndTheUVCutZeroesItsTwoBands)
{
    ASSERT_TRUE(spectrolino.setMode(SpectrolinoMode::Reflectance)); // as a reflective calibration leaves it
    const std::vector<double> levels{0.50, 0.52, 0.48, 0.50};
    for (const char* filter : {"UV-Cut", "None", "D65", "Polarizer"}) {
        SCOPED_TRACE(filter);
        auto a = MakeEmissiveSpectrolinoAcquirer(EmissiveWindow::Light, &spectrolino, QString::fromLatin1(filter));
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->grid().start, 380);
        EXPECT_EQ(a->grid().step, 10);
        EXPECT_EQ(a->grid().count, 36u);
        const int n = device.readingsStarted();
        device.clearLog();
        const Acquisition r = a->Measure();
        ASSERT_EQ(r.kind, Kind::Reading) << r.message.toStdString();
        ASSERT_EQ(r.spectra.size(), 1u);
        ASSERT_EQ(r.spectra[0].size(), 36u);
        const bool cut = std::string(filter) == "UV-Cut";
        const double level = levels[static_cast<std::size_t>(n) % levels.size()];
        for (std::size_t i = 0; i < 36; ++i)
            EXPECT_EQ(r.spectra[0][i], cut && i < 2 ? 0.0 : Sent(level * (1 + static_cast<double>(i) / 36))) << i;
        EXPECT_EQ(device.log(), (std::vector<std::string>{"; 77 157", "; 77 158", "; 32", "; 7", "; 184 9 0"}));
        EXPECT_EQ(device.readingModes().back(), 158);

        // A poll takes the reading the instrument holds, once per call.
        const Acquisition polled = a->Poll();
        ASSERT_EQ(polled.kind, Kind::Reading);
        EXPECT_EQ(polled.spectra, r.spectra);
    }

    // Nothing waiting, or a spectrum the instrument does not give: no reading.
    auto a = MakeEmissiveSpectrolinoAcquirer(EmissiveWindow::Light, &spectrolino, QStringLiteral("UV-Cut"));
    device.configure([&] { device.notReady = {device.readingsStarted()}; });
    EXPECT_EQ(a->Measure().kind, Kind::Refused) << "started but never ready";
    EXPECT_EQ(a->Poll().kind, Kind::NothingYet);
    device.configure([&] { device.notReady.clear(); });
    ASSERT_EQ(a->Measure().kind, Kind::Reading);
    device.configure([&] { device.refused.insert("; 184 9 0"); });
    EXPECT_EQ(a->Poll().kind, Kind::Refused);
}

} // namespace
} // namespace kv
