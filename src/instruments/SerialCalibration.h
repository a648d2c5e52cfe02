#pragma once
// What a serial instrument's calibration needs from the program's settings, and what it hands back.
// A calibration never writes the program's reference: it builds a complete new one, and the caller
// installs it only on success, so a failed run leaves the old reference as it was.
#include "base/Enums.h"
#include "model/Specimen.h"

#include <memory>
#include <string>

namespace kv {

struct SerialCalibrationSettings {
    std::string instrumentName;
    SpectrumType spectrumType = SpectrumType::Reflective;
    std::string filter, geometry, aperture, illuminant;
    double lightThreshold = 0.08;
    // The PR-xxx white tile's known reflectance (its 1-nm data), when loaded.
    const Specimen* tileReflectance = nullptr;
    // The reference in force: the fields a calibration does not set are carried over from it.
    const Specimen* currentReference = nullptr;
};

struct SerialCalibration {
    bool ok = false;
    std::string message; // the instrument's own text for a failure; empty on success
    // False when the failure also withdraws the old reference (the caller marks it undefined); the old
    // reference's values are never touched either way.
    bool oldReferenceStaysValid = true;
    std::shared_ptr<Specimen> reference; // set only on success
    double average = 0.0;                // mean of the reference's values
    double threshold = 0.0;              // lightThreshold x average
};

} // namespace kv
