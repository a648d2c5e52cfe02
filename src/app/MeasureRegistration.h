#pragma once
// Ties the measurement windows to the shell, which opens them when a measurement starts.
namespace kv {

class Shell;
class App;
struct InstrumentDrivers;

void RegisterMeasurementWindows(Shell& shell);
// What the measurement windows' routes do: the difference window's references or tests, the lighting
// window's sources. RegisterMeasurementWindows installs them.
void InstallMeasurementRoutes();
// The driver objects of the instrument connected and calibrated in the instrument window, which every
// measurement window's reader talks to.
InstrumentDrivers ConnectedDrivers(const App& app);

} // namespace kv
