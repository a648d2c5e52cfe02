#pragma once
// "Measure Transmissive Chart": a transmissive chart measured patch by patch on the sheet chart
// window.
#include "measure/WinMeasChartSheet.h"

namespace kv {

class WinMeasChartTrans final : public WinMeasChartSheet {
    Q_OBJECT
public:
    explicit WinMeasChartTrans(QWidget* parent = nullptr) : WinMeasChartSheet(ChartType::Transmissive, parent) {}
};

// The one window of its kind: created on first use, a new one after it was closed.
WinMeasChartTrans* WinMeasChartTransInstance();
WinMeasChartTrans* WinMeasChartTransIfOpen();

} // namespace kv
