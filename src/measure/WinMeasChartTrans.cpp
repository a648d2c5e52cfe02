/*
 * Both accessors share one lookup; the flag decides whether a missing window is created.
 */
#include "measure/WinMeasChartTrans.h"

namespace kv {

WinMeasChartTrans* WinMeasChartTransInstance() { return ChartWindowInstance<WinMeasChartTrans>(true); }

WinMeasChartTrans* WinMeasChartTransIfOpen() { return ChartWindowInstance<WinMeasChartTrans>(false); }

} // namespace kv
