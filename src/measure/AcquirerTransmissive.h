#pragma once
// Transmissive readers: the light that passes a filter, read as the instrument's emission spectrum, divided
// band by band by the light-source reference of the last transmission calibration. Every reading is turned
// into transmittance before it reaches the reading series, so the mean, the extremes and the spread of a
// specimen are all transmittances.
#include "measure/Acquirer.h"
#include "model/Specimen.h"

#include <atomic>
#include <memory>

namespace kv {

// The light source as the transmission calibration left it.
struct TransmissionReference {
    std::shared_ptr<const Specimen> specimen; // App.RelSpecimen
    bool defined = false;                     // App.RelSpecDefined
    double threshold = 0.0;                   // App.RelSpecimenThreshold
};

inline constexpr const char* kNoTransmissionReferenceMessage =
    "There is no light-source reference: calibrate the instrument for transmissive measurement first.";
inline constexpr const char* kTransmissionGridMessage =
    "The light-source reference was measured on other wavelengths: calibrate the instrument for transmissive "
    "measurement again.";
inline constexpr const char* kPRPast780Message = "The instrument's spectrum runs past 780 nm.";

// Wraps an acquirer of raw emission readings: no reading is taken without a defined reference that holds
// every wavelength of the raw grid, and every reading comes back as transmittance.
std::unique_ptr<Acquirer> WithTransmittance(std::unique_ptr<Acquirer> raw, TransmissionReference reference);

// Raw emission readers of the instruments the transmissive window reads.
// The i1Pro and i1Pro3: 36 values, 380-730 nm. The i1Pro3 is set to emission at every reading (another
// window may have left it measuring reflectance); the i1Pro keeps the mode its calibration set.
std::unique_ptr<Acquirer> MakeI1EmissionReader(I1Library* library, DeviceHandle device);
// An instrument object (the MYIRO-1): a reading taken at the device is read on a poll; Measure starts one
// and waits for it up to waitTicks. The grid is the instrument's transmissive one.
std::unique_ptr<Acquirer> MakeObjectEmissionReader(Instrument* instrument, std::atomic<bool>* ready,
                                                   std::int64_t waitTicks = 10 * 60);
// The PR-xxx with a lens whose name begins "MS": "M5" on the Measure button only, on the grid of the
// transmission reference (380 nm by the reference's step). The reply's status, accessory, grid and range are
// checked; a silent instrument ends the reading at the driver's deadline.
std::unique_ptr<Acquirer> MakePREmissionReader(PRxxx* device, const AcquisitionGrid& grid);

} // namespace kv
