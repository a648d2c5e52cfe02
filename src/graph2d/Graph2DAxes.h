#pragma once
// The set-up of the 2-D graph window's graph: page, fonts and magnification steps, the scale of an axis for
// one of the axis quantities (or for the specimens' positions in their groups), and the spectral locus
// region. Plain code over a Graph2D, so that it is tested without a window.
#include "base/Colour32.h"
#include "graph/G2DGroup.h"

#include <QSize>

#include <cstddef>
#include <string>
#include <string_view>

namespace kv {

class Graph2D;

// Magnification steps of the graph, the factor 1 at index 4.
inline constexpr int kGraph2DMagDefault = 4;

// Page, data rectangle, title and label fonts, axis lines and pick tolerance (by the main screen's width),
// and both axes for the two quantities. Call Initialize afterwards.
void SetUpGraph2D(Graph2D& graph, int horizontalQuantity, int verticalQuantity, std::size_t longestGroup,
                  int screenWidth);

// A tick mask that shows a units digit: "#.00" becomes "0.00" and "###" "##0", so that zero reads "0.00"
// and "0" rather than ".00" and nothing; a mask that already forces one is returned as it stands.
std::string TickMaskWithUnits(std::string_view mask);

// One axis for a quantity: its scroll and zoom limits, its linear scale with the table's range and
// division, its label and tick format. For the specimen position (48) a "dot" scale with one division per
// position, reaching as far as the longest group (at first 24 positions across, 48 up), without a label.
void SetGraph2DAxis(Graph2D& graph, bool horizontal, int quantity, std::size_t longestGroup);

// The spectral locus of the observer (0 CIE 1931 2 degree, 1 CIE 1964 10 degree) as a region for the axis
// pair, closed by the line of purples; a region without points on a pair that carries no locus.
G2DGroup LocusRegion(int observer, int horizontalQuantity, int verticalQuantity, Colour32 colour, double lineWidth);

// The size a window resized to `wanted` takes to keep its height-to-width ratio: the height follows the
// width when the window is at least as wide as high, else the width follows the height; never below the
// minimum (the other side then follows the side that was raised).
QSize KeepAspect(QSize wanted, double ratio, QSize minimum);

} // namespace kv
