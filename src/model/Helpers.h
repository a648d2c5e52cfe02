#pragma once
// Small helpers shared by many windows: waiting on the tick clock, file-name extensions, splitting a
// record into its fields, base-10 logarithms for log scales, and the linear map of a point between two
// rectangles.
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace kv {

// What DelayTicks runs while it waits. The application installs a handler that processes pending
// non-input events (so no input handler is re-entered); without one, waiting sleeps a millisecond per
// turn. An empty function restores that default.
void SetBackgroundYield(std::function<void()> yield);

// Waits until n ticks (1/60 s) of the tick clock have passed, letting background work run on every turn:
// at least one reading of the clock and one turn, also for n <= 0.
void DelayTicks(std::int64_t n);

// 1-based position, counted in characters of the UTF-8 text, of the last "."; 0 when there is none.
std::int64_t LastDotPosition(std::string_view text);

// The parts of text between separators, in order, empty ones included: n separators give n + 1 parts, and
// the empty text gives one empty part.
std::vector<std::string_view> SplitAt(std::string_view text, char separator);

// Base-10 logarithm; zero and negative arguments give what the logarithm gives (-infinity, not a number).
double Log10(double x);

// Maps (x, y) from the rectangle x: xFrom..xTo, y: yFrom..yTo onto u: uFrom..uTo, v: vFrom..vTo, each axis
// linearly and on its own (an extent may run backwards, which mirrors that axis; nothing is clipped).
// Returns false and leaves u and v untouched when either source extent is empty.
bool TransformPoint(double x, double y, double xFrom, double xTo, double yFrom, double yTo, double uFrom,
                    double uTo, double vFrom, double vTo, double& u, double& v);

} // namespace kv
