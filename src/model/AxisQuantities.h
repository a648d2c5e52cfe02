#pragma once
// The quantities a 2-D graph can put on an axis: 48 computed results of a specimen and, last, the position
// of a specimen within its group. One table serves the 2-D graph window (axis popups, scales, point values)
// and the preferences' Graph 2D page (the rows of its axis popups), so the two never disagree.
#include "model/Specimen.h"

#include <span>
#include <vector>
#include <string_view>

namespace kv {

struct AxisQuantity {
    std::string_view popupText; // the entry of the axis popups
    std::string_view axisLabel; // the label written beside a scale of this quantity
    std::string_view scaleFormat; // FormatMask mask of the tick labels
    double worldMin, worldMax;           // the range shown when the quantity is chosen
    double worldLimitMin, worldLimitMax; // how far the scale may be scrolled or zoomed out
    double worldInc;                     // the division, major and minor alike
    // The specimen's value of the quantity; null for the specimen position.
    double (*value)(const Specimen&);
};

inline constexpr int kAxisQuantityCount = 49;
inline constexpr int kAxisSpecimenPosition = 48; // "Specimen": the point's position in its group
inline constexpr int kAxisAStar = 7;
inline constexpr int kAxisBStar = 8;
inline constexpr int kAxisX = 3;      // chromaticity x
inline constexpr int kAxisY = 4;      // chromaticity y
inline constexpr int kAxisUPrime = 23;
inline constexpr int kAxisVPrime = 24;

// Entries 0 to 48, in popup order.
std::span<const AxisQuantity> AxisQuantities();

// The quantity of that index, or null outside 0 to 48.
const AxisQuantity* FindAxisQuantity(int index);

// The specimen's value of quantity index (0 to 47) in value; true when it is a specimen quantity. For the
// specimen position (48) and any index outside the table value is left as it was and the answer is false.
// A result the specimen does not have (colorimetry never computed, no correlated colour temperature) is
// NaN, which a graph leaves unplotted, never 0.
bool SelectColorValues(const Specimen& specimen, int index, double& value);

// The spectral locus of one observer (0 CIE 1931 2 degree, 1 CIE 1964 10 degree) as (horizontal, vertical)
// points, one per nanometre from 380 to 780 nm, for the axis pairs that carry it: x-y, y-x, u'-v' and
// v'-u'. Empty for every other pair and for any other observer code. The reference tables must be built.
struct LocusPoint {
    double h = 0.0, v = 0.0;
};
std::vector<LocusPoint> SpectralLocusPoints(int observer, int horizontal, int vertical);

} // namespace kv
