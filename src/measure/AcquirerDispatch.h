#pragma once
// Which acquirer serves the instrument the instrument window connected: one table from the instrument's
// name (with the settings the instrument window recorded) to the acquirer over its driver object.
#include "measure/Acquirer.h"

#include <atomic>
#include <memory>

namespace kv {

struct App;

// The driver objects of the connected instrument; only the one in use need be set.
struct InstrumentDrivers {
    Instrument* object = nullptr;              // an instrument reached as an object (the MYIRO-1)
    std::atomic<bool>* objectReady = nullptr;  // its measurement-ready flag
    I1Library* i1 = nullptr;                   // the i1Pro or i1Pro3 library
    DeviceHandle i1Device = nullptr;
    ExactLibrary* exact = nullptr;
    FD7* fd7 = nullptr;
    Spectrolino* spectrolino = nullptr;
    XTH* xth = nullptr;
    PRxxx* pr = nullptr;
    std::shared_ptr<const Specimen> prWhiteReference;
    double prThreshold = 0.0;
};

// The name a measurement window goes by: a Photo Research model name ("PR-655") counts as
// "Photo Research".
QString DispatchName(const QString& instrumentName);

// The acquirer for the application's instrument and condition; nullptr when the instrument has no
// reflective reader or its driver object is missing. An instrument object, when set, is used whatever
// the name says.
std::unique_ptr<Acquirer> MakeReflectiveAcquirer(const App& app, const InstrumentDrivers& drivers);

// The same for transmissive work: the instrument's emission readings divided by the application's
// light-source reference (App.RelSpecimen while App.RelSpecDefined). nullptr when the instrument has no
// transmissive reader or its driver object is missing.
std::unique_ptr<Acquirer> MakeTransmissiveAcquirer(const App& app, const InstrumentDrivers& drivers);

// The emissive windows: lamps (light sources) and display colours (monitor).
enum class EmissiveWindow { Light, Monitor };
// The acquirer of the application's instrument for an emissive window (AcquirerEmissive); nullptr when the
// window has no reader for it or its driver object is missing. An instrument object, when set, is used
// whatever the name says.
std::unique_ptr<Acquirer> MakeEmissiveAcquirer(const App& app, const InstrumentDrivers& drivers, EmissiveWindow window);

} // namespace kv
