#pragma once
// "Measure Reflective Chart Patches Individually": a reflective chart measured patch by patch on the sheet chart
// window.
#include "measure/WinMeasChartSheet.h"

namespace kv {

class WinMeasChartRefl final : public WinMeasChartSheet {
    Q_OBJECT
public:
    explicit WinMeasChartRefl(QWidget* parent = nullptr) : WinMeasChartSheet(ChartType::Reflective, parent) {}
};

// The one window of its kind: created on first use, a new one after it was closed.
WinMeasChartRefl* WinMeasChartReflInstance();
WinMeasChartRefl* WinMeasChartReflIfOpen();

} // namespace kv
