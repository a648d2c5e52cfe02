#pragma once
// Readers of emitted light: lamps in the light-source window, display colours in the monitor window. Each
// instrument's reading is one thin strategy over its driver; what differs between the two windows (scale,
// grid, measurement mode, the lens a PR-xxx must carry, the UV cut) is one row of one policy table, so that
// a lamp measured with one instrument means the same as one measured with another.
#include "measure/AcquirerDispatch.h"

#include <deque>
#include <span>

namespace kv {

// Where an emissive reading's wavelength grid comes from.
enum class EmissiveGrid {
    Fixed,      // the row's grid
    Instrument, // the instrument object's samples (start, step, count)
    Reply,      // each PR-xxx reply: 380 nm to its last row in its own step
};

struct EmissivePolicy {
    EmissiveWindow window;
    const char* instrument; // the dispatch name (DispatchName)
    // Every value is multiplied by this before it enters the series: the libraries report mW-scale
    // numbers, which /1000 brings to the unit of the PR-xxx, whose values are taken as received.
    double scale;
    EmissiveGrid gridSource;
    AcquisitionGrid grid;    // for a fixed grid
    bool everySample;        // every sample the i1 library holds after a trigger is one reading
    const char* i1Mode;      // the i1 measurement mode set before every trigger; nullptr for none
    const char* lensPrefix;  // PR-xxx: the accessory's name must begin so (any case)
    bool uvCut;              // the "UV-Cut" filter zeroes the first two values
};

// The table, and its row for a window and an instrument's dispatch name (nullptr: the window cannot read it).
std::span<const EmissivePolicy> EmissivePolicies();
const EmissivePolicy* FindEmissivePolicy(EmissiveWindow window, const QString& dispatchName);

// What a window says when the connected instrument has no reader there: "The <name> cannot measure light
// sources." / "... display colours."
QString EmissiveRefusal(EmissiveWindow window, const QString& instrumentName);

// The PR-xxx's messages for the lens each window needs.
inline constexpr const char* kPRLightLensMessage =
    "The CR-xxx must be mounted and selected for emissive light measurements.";
inline constexpr const char* kPRMonitorLensMessage =
    "The MS-75 lens must be mounted and selected for monitor measurements.";
// "The instrument's reply reaches past 780 nm."
inline constexpr const char* kPRPast780Message = "The instrument's reply reaches past 780 nm.";
// A reading whose grid differs from the one the window's specimen was begun on.
inline constexpr const char* kEmissiveGridChangedMessage =
    "The instrument's wavelength grid changed: the readings of this specimen start again.";

// The same acquirer shared between a window and the holder that hands it to the measurement frame again
// when its grid changed (a PR-xxx reply in a new step), so the series can be reshaped without losing it.
std::unique_ptr<Acquirer> ShareAcquirer(std::shared_ptr<Acquirer> source);

// Readers built on the table, one per driver; each returns nullptr without its driver or its row.
// flash: the light window after an Emissive-Flash calibration, whose i1Pro reads in the ambient scan mode.
std::unique_ptr<Acquirer> MakeEmissiveI1Acquirer(EmissiveWindow window, I1Library* library, DeviceHandle device,
                                                 bool flash = false);
std::unique_ptr<Acquirer> MakeEmissiveFD7Acquirer(EmissiveWindow window, FD7* device);
// filter: the instrument's filter as chosen in the instrument window ("UV-Cut" zeroes 380 and 390 nm where
// the window's row says so).
std::unique_ptr<Acquirer> MakeEmissiveSpectrolinoAcquirer(EmissiveWindow window, Spectrolino* device,
                                                          const QString& filter = {});
std::unique_ptr<Acquirer> MakeEmissivePRAcquirer(EmissiveWindow window, PRxxx* device);
struct EmissiveObjectSetup {
    Instrument* instrument = nullptr;
    std::atomic<bool>* ready = nullptr;
    QString filter;
    std::int64_t waitTicks = 10 * 60;
};
std::unique_ptr<Acquirer> MakeEmissiveObjectAcquirer(EmissiveWindow window, const EmissiveObjectSetup& setup);

} // namespace kv
