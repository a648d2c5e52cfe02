#include "model/Helpers.h"

#include "base/TickClock.h"

#include <chrono>
#include <cmath>
#include <thread>
#include <utility>

namespace kv {
namespace {

std::function<void()>& BackgroundYield()
{
    static std::function<void()> yield;
    return yield;
}

} // namespace

void SetBackgroundYield(std::function<void()> yield)
{
    BackgroundYield() = std::move(yield);
}

void DelayTicks(std::int64_t n)
{
    const std::int64_t start = Ticks();
    std::int64_t now = 0;
    do {
        now = Ticks();
        // A cancelled instrument wait ends its delays too.
        if (InstrumentWait::Pulse(now))
            return;
        if (const auto& yield = BackgroundYield())
            yield();
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    } while (now - start < n);
}

std::int64_t LastDotPosition(std::string_view text)
{
    std::int64_t position = 0;
    std::int64_t last = 0;
    for (const char ch : text) {
        // A character begins at every byte that is not a UTF-8 continuation byte.
        if ((static_cast<unsigned char>(ch) & 0xC0) != 0x80)
            ++position;
        if (ch == '.')
            last = position;
    }
    return last;
}

std::vector<std::string_view> SplitAt(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    std::size_t from = 0;
    for (;;) {
        const std::size_t at = text.find(separator, from);
        if (at == std::string_view::npos) {
            parts.push_back(text.substr(from));
            return parts;
        }
        parts.push_back(text.substr(from, at - from));
        from = at + 1;
    }
}

double Log10(double x)
{
    return std::log10(x);
}

bool TransformPoint(double x, double y, double xFrom, double xTo, double yFrom, double yTo, double uFrom,
                    double uTo, double vFrom, double vTo, double& u, double& v)
{
    const double dx = xTo - xFrom;
    const double dy = yTo - yFrom;
    if (dx == 0.0 || dy == 0.0)
        return false;
    u = uFrom + (uTo - uFrom) * (x - xFrom) / dx;
    v = vFrom + (vTo - vFrom) * (y - yFrom) / dy;
    return true;
}

} // namespace kv
