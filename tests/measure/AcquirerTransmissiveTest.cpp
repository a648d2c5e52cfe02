/*
 * Takes simulated instruments through transmission calibration and then through the measuring
 * window, up to the specimen filed in the collection. A bench function builds the simulator and
 * driver, calibrates, and returns the reference with its threshold; Install copies these into the
 * shared application settings, and Window builds the acquirer from those settings, so the three
 * must run in that order. Each click takes one reading, and the click that completes the requested
 * number files the specimen. The remaining tests check that unusable references and refused
 * readings leave the series unchanged, and which instrument names get an acquirer at all.
 */
#include "measure/AcquirerDispatch.h"
#include "measure/AcquirerTransmissive.h"
#include "measure/WinMeasSpecTrans.h"

#include "collection/FrontCollection.h"
#include "collection/WinCollection.h"
#include "instruments/Myiro.h"
#include "model/CollectionDocument.h"
#include "model/Transmittance.h"
#include "settings/AppSettings.h"

#include "MeasureTestSupport.h"
#include "PRxxxSim.h"
#include "SimLibrary.h"
#include "SpectrolinoSim.h"
#include "Succeeded.h"

#include <QCheckBox>
#include <QPushButton>
#include <QSpinBox>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace kv {
namespace {

using Kind = Acquisition::Kind;

// Every simulator gives the light box four times at level 1, then a filter read at 125 % (a flicker of the
// source), 50 % and 75 % of it: the mean of the light, 0.8333, is below the source, so it stands uncapped;
// capping each reading first would give 0.75.
const std::vector<double> kLevels{1.0, 1.0, 1.0, 1.0, 1.25, 0.5, 0.75};

// Lays the readings end to end, one full spectrum per level. Each spectrum rises with the band, so
// at band 20 the light box reads 1.5 and the 50 % filter 0.75. Dividing by the reference of the
// same band gives the plain level back, while a shifted band would give a wrong ratio.
std::vector<float> LibraryReadings(int length)
{
    std::vector<float> values;
    for (double level : kLevels)
        for (int i = 0; i < length; ++i)
            values.push_back(static_cast<float>(level * (1.0 + i / 40.0)));
    return values;
}

// An instrument connected and calibrated for transmission at driver level, as the instrument window
// leaves it.
struct Bench {
    std::string name;
    InstrumentDrivers drivers;
    std::shared_ptr<Specimen> reference;
    double threshold = 0.0;
    AcquisitionGrid grid;
    double tolerance = 1e-6;
    // Keeps the simulator and driver alive for as long as the bench, since drivers holds bare
    // pointers to them. Tests fetch the simulator by its index here and cast it from void, so the
    // order of the Own calls in a bench function must not change without changing those casts.
    std::vector<std::shared_ptr<void>> owned;
    // Optional last step, to be run after the window is gone but while the bench still exists,
    // because it uses a simulator that the bench owns.
    std::function<void()> finish;
};

// Returns a bare pointer that stays valid when the bench is returned by value, because only the
// shared pointers move and not the objects. Each shared pointer remembers the real type, so the
// object is destroyed correctly although it is stored as void.
template <class T, class... Args>
T* Own(Bench& b, Args&&... args)
{
    auto p = std::make_shared<T>(std::forward<Args>(args)...);
    b.owned.push_back(p);
    return p.get();
}

Bench I1Bench(bool pro3)
{
    Bench b;
    b.name = pro3 ? "i1Pro3(LA)" : "i1Pro";
    Own<test::LeapingTicks>(b);
    auto* sim = Own<test::SimLibrary>(b, pro3 ? "i1Pro364" : "i1Pro64");
    // Loaded before calibration, which uses up the four light box spectra and leaves the next read
    // at the 125 % filter level.
    sim->setReadings(LibraryReadings(36), static_cast<int>(kLevels.size()), 36);
    auto* lib = Own<I1Library>(b, pro3 ? I1Library::Model::I1Pro3 : I1Library::Model::I1Pro, test::SimFolder());
    const DeviceHandle device = sim->call<void*(int)>("KvSim_DeviceHandle", 0);
    const ReferenceCalibration cal = CalibrateTransmissiveI1(*lib, device, nullptr, 0.08);
    // ASSERT macros need a function returning void, so the bench functions use EXPECT and the
    // caller asserts the reference.
    EXPECT_TRUE(cal.result.ok) << cal.result.message.toStdString();
    b.reference = cal.reference->specimen;
    b.threshold = cal.reference->threshold;
    b.drivers.i1 = lib;
    b.drivers.i1Device = device;
    b.grid = {380, 10, 36};
    return b;
}

Bench MyiroBench()
{
    Bench b;
    b.name = "MYIRO-1";
    auto* sim = Own<test::SimLibrary>(b, "FDXSDK");
    auto* myiro = Own<Myiro>(b, test::SimFolder());
    EXPECT_TRUE(test::Succeeded(myiro->Connect()));
    myiro->SetMeasureMode(Instrument::Reflective); // the transmissive reader takes its own grid
    sim->setReadings(LibraryReadings(75), static_cast<int>(kLevels.size()), 75);
    const ReferenceCalibration cal = myiro->Calibrate(Instrument::Transmissive, nullptr, 0.08);
    EXPECT_TRUE(cal.result.ok) << cal.result.message.toStdString();
    b.reference = cal.reference->specimen;
    b.threshold = cal.reference->threshold;
    // Put back to reflective on purpose, so that the test passes only if building the transmissive
    // acquirer switches the mode itself.
    myiro->SetMeasureMode(Instrument::Reflective);
    b.drivers.object = myiro;
    b.drivers.objectReady = &gMYIROMeasurementReady;
    // 75 bands of 5 nm from 360 nm also end at 730 nm, but start lower and lie closer than those
    // of the i1 instruments.
    b.grid = {360, 5, 75};
    b.finish = [sim] { sim->call<void()>("KvSim_WaitForEvents"); };
    return b;
}

Bench SpectrolinoBench()
{
    Bench b;
    b.name = "Spectrolino";
    Own<sim::DeviceTicks>(b);
    auto* device = Own<sim::SpectrolinoSim>(b);
    EXPECT_FALSE(device->portName().empty()) << "no pseudo-terminal";
    // Set before the connection opens, so calibration already meets the four light box levels.
    device->levels = kLevels;
    auto* spectrolino = Own<Spectrolino>(b);
    EXPECT_TRUE(test::Succeeded(spectrolino->connect(QString::fromStdString(device->portName()))));
    SerialCalibrationSettings settings;
    settings.spectrumType = SpectrumType::Transmissive;
    const SerialCalibration cal = spectrolino->calibrateTransmissive(settings);
    EXPECT_TRUE(cal.ok) << cal.message;
    b.reference = cal.reference;
    b.threshold = cal.threshold;
    b.drivers.spectrolino = spectrolino;
    b.grid = {380, 10, 36};
    b.tolerance = 2e-3; // the instrument answers in text
    return b;
}

Bench PRBench()
{
    Bench b;
    b.name = "PR-655";
    Own<sim::DeviceTicks>(b);
    auto* device = Own<sim::PRxxxSim>(b);
    EXPECT_FALSE(device->portName().empty()) << "no pseudo-terminal";
    device->levels = kLevels;
    auto* pr = Own<PRxxx>(b);
    pr->setPromptTicks(300, 600);
    EXPECT_TRUE(test::Succeeded(pr->connect(QString::fromStdString(device->portName()))));
    EXPECT_TRUE(pr->queryInstrumentName().ok);
    EXPECT_TRUE(pr->querySerialNumber().ok);
    // The accessory codes in later replies are checked against this list, so it has to be read
    // before any measurement.
    EXPECT_TRUE(pr->queryAccessories().ok);
    SerialCalibrationSettings settings;
    settings.spectrumType = SpectrumType::Transmissive;
    const SerialCalibration cal = pr->calibrateTransmissive(settings);
    EXPECT_TRUE(cal.ok) << cal.message;
    b.reference = cal.reference;
    b.threshold = cal.threshold;
    b.drivers.pr = pr;
    // 101 bands of 4 nm from 380 nm end at 780 nm, the limit that the refusal test exceeds.
    b.grid = {380, 4, 101};
    b.tolerance = 2e-3;
    return b;
}

// Holds the collection that the window files into and the messages it shows. The provider and the
// message sink both capture this fixture, so the provider is cleared in TearDown and each window
// has to be destroyed within its test.
class TransmissiveEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetFrontCollectionProvider([this](bool) { return collection.get(); });
    }
    void TearDown() override { SetFrontCollectionProvider(nullptr); }

    // The application as the instrument window leaves it after the transmission calibration.
    void Install(const Bench& b, bool referenceDefined = true)
    {
        // The settings are one shared instance that outlives a test, so these fields are written
        // anew each time. Calling Install again also undoes what a test case spoiled in the
        // reference.
        App& a = AppInstance();
        a.InstrumentName = b.name;
        a.InstrumentConnected = true;
        a.InstrumentSerialNumber = "SN9";
        a.InstrumentFilter = "None";
        a.InstrumentIlluminant = "";
        a.SpectrumType = 4;
        a.RelSpecimen = b.reference;
        a.RelSpecDefined = referenceDefined;
        a.RelSpecimenThreshold = b.threshold;
    }
    std::unique_ptr<WinMeasSpecTrans> Window(const Bench& b, int readings)
    {
        auto w = std::make_unique<WinMeasSpecTrans>();
        w->setMessageSink([this](const QString& m) { messages.push_back(m); });
        w->setBeep([] {});
        w->ChkAudio->setChecked(false);
        w->FldNMeasure->setValue(readings);
        // Comes last, so that the message sink and the silent beep are in place before the
        // instrument is attached. The acquirer is chosen from the current settings, which is why
        // Install must come first.
        w->connectInstrument(MakeTransmissiveAcquirer(AppInstance(), b.drivers));
        return w;
    }
    const CollectionDocument::SpecimenList& filed() const { return collection->document()->specimens(); }

    // Stands above collection because members are initialised in order and a widget needs the
    // application object to exist.
    QApplication& app = test::MeasureTestApp();
    std::unique_ptr<WinCollection> collection = std::make_unique<WinCollection>(std::make_shared<CollectionDocument>());
    std::vector<QString> messages;
};

TEST_F(TransmissiveEndToEnd, EveryInstrumentFilesOneSpecimenInTransmittance)
{
    const std::pair<const char*, std::function<Bench()>> benches[] = {
        {"i1Pro", [] { return I1Bench(false); }},
        {"i1Pro3", [] { return I1Bench(true); }},
        {"MYIRO-1", MyiroBench},
        {"Spectrolino", SpectrolinoBench},
        {"PR-xxx", PRBench},
    };
    for (const auto& [label, make] : benches) {
        SCOPED_TRACE(label);
        Bench b = make();
        ASSERT_TRUE(b.reference);
        Install(b);
        // The collection is kept across the instruments, so only the growth by one is checked.
        const std::size_t before = filed().size();
        auto w = Window(b, 3);
        ASSERT_NE(w->acquirer(), nullptr);
        // The first two clicks only add to the series; the third reaches the requested count and
        // files the specimen.
        for (int k = 0; k < 3; ++k)
            w->BtnMeasure->click();
        EXPECT_TRUE(messages.empty()) << messages.front().toStdString();
        ASSERT_EQ(filed().size(), before + 1);
        const Specimen& s = *filed().back();
        EXPECT_EQ(s.DataStart, b.grid.start);
        EXPECT_EQ(s.DataInc, b.grid.step);
        EXPECT_EQ(s.NumData, static_cast<std::int64_t>(b.grid.count));
        EXPECT_EQ(s.DataEnd, b.grid.end());
        ASSERT_EQ(s.DataOriginal.size(), b.grid.count);
        // The PR-xxx gathers transmittances; the others gather the raw light, whose extremes and spread stay
        // in the instrument's units: the filter's share of the reference level.
        const bool perReading = label == std::string("PR-xxx");
        const auto reference = TransmittanceReference::Of(*b.reference, b.threshold);
        for (std::size_t i = 0; i < b.grid.count; ++i) {
            SCOPED_TRACE(i);
            const std::int64_t band = reference.BandAt(b.grid.start + b.grid.step * static_cast<std::int64_t>(i));
            ASSERT_GE(band, 0);
            // Extremes and spread are compared in the units of the gathered series. For the i1 at
            // band 20 the reference level is 1.5, so the minimum is 0.75 and the maximum 1.875.
            const double unit = perReading ? 1.0 : reference.level[static_cast<std::size_t>(band)];
            if (perReading) {
                // Each transmittance is capped at 1 before averaging: (1.0 + 0.5 + 0.75) / 3 =
                // 0.75. The deviations 0.25, -0.25 and 0 give a variance of 0.125 / 2, so the
                // spread is 0.25.
                EXPECT_NEAR(s.DataOriginal[i], 0.75, b.tolerance);
                EXPECT_NEAR(s.DataMin[i], 0.5, b.tolerance);
                EXPECT_NEAR(s.DataMax[i], 1.0, b.tolerance);
                EXPECT_NEAR(s.DataStdDev[i], 0.25, b.tolerance);
            } else {
                // The light is averaged first: (1.25 + 0.5 + 0.75) / 3 = 0.8333, already divided
                // by the reference and so not scaled by unit. The squared deviations sum to
                // 0.2917; divided by 2 that is 0.1458, the same as 0.4375 / 3.
                EXPECT_NEAR(s.DataOriginal[i], 2.5 / 3, b.tolerance);
                EXPECT_NEAR(s.DataMin[i], 0.5 * unit, b.tolerance * unit);
                EXPECT_NEAR(s.DataMax[i], 1.25 * unit, b.tolerance * unit);
                EXPECT_NEAR(s.DataStdDev[i], std::sqrt(0.4375 / 3) * unit, b.tolerance * unit);
            }
        }
        EXPECT_EQ(s.Type, SpectrumType::Transmissive);
        EXPECT_EQ(s.Instrument, b.name);
        EXPECT_EQ(s.InstrSerNum, "SN9");
        EXPECT_EQ(s.NMeasurements, 3);
        EXPECT_EQ(s.Surface, "N/A");
        EXPECT_EQ(s.Backing, "N/A");
        EXPECT_EQ(s.Reference, "Absolute");
        // Each instrument gets a new window, so the numbering starts at 0 each time.
        EXPECT_EQ(s.Id1, "Untitled-0");
        EXPECT_FALSE(s.AcquireDate.empty());
        // The window goes first, since its acquirer still points at the drivers that the bench
        // owns.
        w.reset();
        if (b.finish)
            b.finish();
    }
}

// Without a reference, or with one on other wavelengths, nothing is measured: the instrument is not
// triggered and the series does not move.
TEST_F(TransmissiveEndToEnd, NoUsableReferenceMeasuresNothing)
{
    Bench b = I1Bench(false);
    auto* sim = static_cast<test::SimLibrary*>(b.owned[1].get());
    struct Case {
        const char* name;
        std::function<void()> spoil;
        const char* message;
    };
    const Case cases[] = {
        {"never calibrated", [] { AppInstance().RelSpecDefined = false; }, kNoTransmissionReferenceMessage},
        {"reference of another grid",
         [] {
             // Works on a copy, because the settings share the specimen with the bench. Changing
             // it in place would leave the bench's reference altered for any later Install.
             auto other = std::make_shared<Specimen>(*AppInstance().RelSpecimen);
             other->DataStart = 400;
             AppInstance().RelSpecimen = other;
         },
         kTransmissionGridMessage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Install(b);
        c.spoil();
        messages.clear();
        // Calibration has already triggered the instrument, so the count is compared with its
        // value before the click and not with zero.
        const std::size_t triggers = sim->lines("I1_TriggerMeasurement").size();
        auto w = Window(b, 1);
        w->BtnMeasure->click();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0], QString::fromLatin1(c.message));
        EXPECT_EQ(sim->lines("I1_TriggerMeasurement").size(), triggers);
        EXPECT_TRUE(filed().empty());
        EXPECT_EQ(w->readingsTaken(), 0u);
    }
}

// Each PR-xxx reply the reader cannot use is refused with its message, and the series goes on as it was.
TEST_F(TransmissiveEndToEnd, PRRefusalsLeaveTheSeriesAsItWas)
{
    Bench b = PRBench();
    auto* device = static_cast<sim::PRxxxSim*>(b.owned[1].get());
    Install(b);
    auto w = Window(b, 2);
    // One counted reading at 0.5 comes first, so that the refusals below have a series they could
    // damage.
    device->configure([&] { device->levels = {0.5}; });
    w->BtnMeasure->click();
    ASSERT_EQ(w->readingsTaken(), 1u);
    struct Case {
        const char* name;
        sim::PRSimReading reading;
        QString message;
    };
    sim::PRSimReading silent;
    silent.silent = true;
    sim::PRSimReading past780;
    past780.last = 800;
    // In each row one thing departs from a usable reply: for instance a step of 5 nm against the 4
    // nm of the calibration, or a last wavelength of 800 nm. Silence stands last, so that the good
    // reading after the loop directly follows an unanswered one.
    const Case cases[] = {
        {"error status", {-8, -1, 0}, QString::fromStdString(PRErrorMessage(-8))},
        {"other lens", {0, 1, 0}, QString::fromLatin1(kPRTransmissiveLensMessage)},
        {"unlisted accessory", {0, 9, 0}, QStringLiteral("The instrument reports an accessory it did not list (code 9).")},
        {"past 780 nm", past780, QString::fromLatin1(kPRTransmissionPast780Message)},
        {"step unlike the calibration's", {0, -1, 5}, QString::fromLatin1(kTransmissionGridMessage)},
        {"silence", silent, QString::fromLatin1(kPRNoAnswerMessage)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        // The number of measurements so far is the index of the coming one, so the scripted reply
        // is met by the next click and by no other.
        const int next = device->measurementsTaken();
        device->configure([&] { device->readings[next] = c.reading; });
        w->BtnMeasure->click();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0], c.message);
        EXPECT_EQ(w->readingsTaken(), 1u);
        // The count cannot be edited while a specimen is under way, so a disabled field shows that
        // the refusal did not end or restart it.
        EXPECT_FALSE(w->FldNMeasure->isEnabled()) << "still within the specimen";
    }
    messages.clear();
    // Any lens whose name begins "MS", in any case, serves; the silent reply must not be taken for this one.
    auto* pr = b.drivers.pr;
    device->configure([&] { device->accessories = {"MS-75", "SL-1X", "ms-55"}; });
    // The driver has to read the changed list before code 2 can be understood. Codes count from 0,
    // so 2 means "ms-55", whereas 1 would be the lens that is not an MS type.
    ASSERT_TRUE(pr->queryAccessories().ok);
    const int next = device->measurementsTaken();
    device->configure([&] { device->readings[next] = sim::PRSimReading{0, 2, 0}; });
    w->BtnMeasure->click();
    EXPECT_TRUE(messages.empty());
    ASSERT_EQ(filed().size(), 1u);
    EXPECT_NEAR(filed()[0]->DataOriginal[50], 0.5, 2e-3);
    // One reading from before the refusals and one from after them; none of the refused ones is
    // counted.
    EXPECT_EQ(filed()[0]->NMeasurements, 2);
}

// The i1Pro3 is set to emission at every reading; a refused call beeps (the read's refusal names the
// library's error) and the reading is not counted.
TEST_F(TransmissiveEndToEnd, I1RefusalsAreNotCounted)
{
    Bench b = I1Bench(true);
    auto* sim = static_cast<test::SimLibrary*>(b.owned[1].get());
    Install(b);
    // Two readings are requested, so the single good one at the end stays in the series, where
    // readingsTaken can show it, and files nothing.
    auto w = Window(b, 2);
    int beeps = 0;
    w->setBeep([&beeps] { ++beeps; });
    struct Case {
        const char* call;
        bool message;
    };
    // Every refusal beeps once, but only the refused mode setting also shows a message. A failed
    // spectrum read is silent apart from the beep here, unlike in the reflective acquirer.
    for (const Case& c : {Case{"I1PRO3_SetOption", true}, Case{"I1PRO3_TriggerMeasurement", false},
                          Case{"I1PRO3_GetSpectrum", false}}) {
        SCOPED_TRACE(c.call);
        messages.clear();
        beeps = 0;
        sim->refuse(c.call, 1, 5);
        w->BtnMeasure->click();
        EXPECT_EQ(beeps, 1);
        EXPECT_EQ(messages.size(), c.message ? 1u : 0u);
        EXPECT_EQ(w->readingsTaken(), 0u);
        // Clears the recorded calls and the readings, so the spectra are loaded again. The last
        // check depends on this: it expects a single SetOption line, which earlier calls would
        // otherwise join.
        sim->call<void()>("KvSim_Reset");
        sim->setReadings(LibraryReadings(36), static_cast<int>(kLevels.size()), 36);
    }
    w->BtnMeasure->click();
    EXPECT_EQ(w->readingsTaken(), 1u);
    EXPECT_EQ(sim->lines("I1PRO3_SetOption"), std::vector<std::string>{"I1PRO3_SetOption #0 MeasurementMode=EmissionSpot"});
}

// Nothing is connected or measured here: the choice rests on the instrument name and on which
// driver pointers are set. Names match in any case, as "pr-730" shows, and an unsupported name
// yields a null pointer.
TEST(TransmissiveDispatch, ReadsByNameAndTheObjectWhateverTheName)
{
    test::MeasureTestApp();
    I1Library lib(I1Library::Model::I1Pro);
    Spectrolino spectrolino;
    PRxxx pr;
    Instrument object;
    std::atomic<bool> ready{false};
    InstrumentDrivers drivers;
    drivers.i1 = &lib;
    drivers.spectrolino = &spectrolino;
    drivers.pr = &pr;
    App& a = AppInstance();
    const struct {
        const char* name;
        bool reads;
    } rows[] = {{"i1Pro", true},       {"i1Pro3(LA)", true},     {"i1Pro3(SA)", true},    {"Spectrolino", true},
                {"PR-655", true},      {"pr-730", true},         {"eXact", false},         {"FD-7", false},
                {"ColorEye XTH", false}, {"SpectroScan", false}, {"SpectroScan T", false}, {"", false}};
    for (const auto& r : rows) {
        a.InstrumentName = r.name;
        EXPECT_EQ(MakeTransmissiveAcquirer(a, drivers) != nullptr, r.reads) << r.name;
    }
    a.InstrumentName = "FD-7";
    InstrumentDrivers objectOnly;
    objectOnly.object = &object;
    objectOnly.objectReady = &ready;
    // "FD-7" gets no acquirer in the table above, but does once an instrument object is supplied,
    // because the object is used without regard to the name.
    EXPECT_NE(MakeTransmissiveAcquirer(a, objectOnly), nullptr);
    // Building the acquirer changes the object's mode at once, before any reading, as the MYIRO-1
    // bench relies on.
    EXPECT_EQ(object.CurrentMeasureMode, Instrument::Transmissive) << "the object reads on its transmissive grid";
    a.InstrumentName = "i1Pro";
    EXPECT_EQ(MakeTransmissiveAcquirer(a, InstrumentDrivers{}), nullptr) << "no driver object";
}

} // namespace
} // namespace kv
