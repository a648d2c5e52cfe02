#include "measure/WinMeasChartTrans.h"

#include <QPointer>

namespace kv {

namespace {
QPointer<WinMeasChartTrans>& Instance()
{
    static QPointer<WinMeasChartTrans> window;
    return window;
}
} // namespace

WinMeasChartTrans* WinMeasChartTransInstance()
{
    if (Instance().isNull()) {
        Instance() = new WinMeasChartTrans;
        Instance()->setAttribute(Qt::WA_DeleteOnClose);
    }
    return Instance().data();
}

WinMeasChartTrans* WinMeasChartTransIfOpen() { return Instance().data(); }

} // namespace kv
