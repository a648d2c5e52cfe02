#pragma once
// Ties the measurement windows to the shell, which opens them when a measurement starts.
namespace kv {

class Shell;

void RegisterMeasurementWindows(Shell& shell);

} // namespace kv
