#include "measure/WinMeasChartRefl.h"

#include <QPointer>

namespace kv {

namespace {
QPointer<WinMeasChartRefl>& Instance()
{
    static QPointer<WinMeasChartRefl> window;
    return window;
}
} // namespace

WinMeasChartRefl* WinMeasChartReflInstance()
{
    if (Instance().isNull()) {
        Instance() = new WinMeasChartRefl;
        Instance()->setAttribute(Qt::WA_DeleteOnClose);
    }
    return Instance().data();
}

WinMeasChartRefl* WinMeasChartReflIfOpen() { return Instance().data(); }

} // namespace kv
