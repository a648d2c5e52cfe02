#pragma once
// Ties the measurement windows to the shell, which opens them when a measurement starts.
namespace kv {

class Shell;

void RegisterMeasurementWindows(Shell& shell);
// What the measurement windows' routes do: the difference window's references or tests, the lighting
// window's sources. RegisterMeasurementWindows installs them.
void InstallMeasurementRoutes();

} // namespace kv
