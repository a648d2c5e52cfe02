#pragma once
// Transmissive readers: the light that passes a filter, read as the instrument's emission spectrum, divided
// band by band by the light-source reference of the last transmission calibration.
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
inline constexpr const char* kPRTransmissionPast780Message = "The instrument's spectrum runs past 780 nm.";

// Where the division by the reference happens.
enum class TransmittanceOf {
    // The series gathers the raw light; its mean is divided by the reference and capped at 1 afterwards,
    // while the extremes and the spread stay in the instrument's units (the library and Spectrolino readers).
    Mean,
    // Each reading becomes transmittance before it joins the series, so mean, extremes and spread are all
    // transmittances (the PR-xxx, whose readings are capped one by one).
    EachReading,
};

// Wraps an acquirer of raw emission readings: no reading is taken without a defined reference that holds
// every wavelength of the raw grid.
std::unique_ptr<Acquirer> WithTransmittance(std::unique_ptr<Acquirer> raw, TransmissionReference reference,
                                            TransmittanceOf of = TransmittanceOf::Mean);

// Raw emission readers of the instruments the transmissive window reads.
// The i1Pro and i1Pro3: 36 values, 380-730 nm, set to emission at every reading (another window may have
// left the instrument measuring reflectance).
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
