#pragma once
// Ties the chart measurement windows to the shell, which opens them when a chart measurement starts.
namespace kv {

class Shell;

void RegisterChartMeasurementWindows(Shell& shell);

} // namespace kv
