/*
 * Instantiates the shared window lookup for the reflective window, with and without creation.
 */
#include "measure/WinMeasChartRefl.h"

namespace kv {

WinMeasChartRefl* WinMeasChartReflInstance() { return ChartWindowInstance<WinMeasChartRefl>(true); }

WinMeasChartRefl* WinMeasChartReflIfOpen() { return ChartWindowInstance<WinMeasChartRefl>(false); }

} // namespace kv
