#pragma once
// i1Pro3 calibration procedures over the i1Pro3 library (I1Library with Model::I1Pro3).
#include "instruments/I1Pro.h"

namespace kv {

// Precision calibration in every mode the device lists under "AvailableMeasurementModes". Every listed
// mode must calibrate: a failure in any of them, or a mode list that cannot be read, fails the whole, with
// the wording of the first failing code.
InstrumentResult i1Pro3_CalibrateReflective(I1Library& lib, DeviceHandle device);
// The same over the polarised (M3) modes only; a list without one calibrates nothing and succeeds.
InstrumentResult i1Pro3_CalibrateM3(I1Library& lib, DeviceHandle device);
// "EmissionSpot", then calibrate.
InstrumentResult i1Pro3_CalibrateEmission(I1Library& lib, DeviceHandle device);
// True when the mounted head is M3-capable.
bool i1Pro3_HasHeadSensor(I1Library& lib, DeviceHandle device);

} // namespace kv
