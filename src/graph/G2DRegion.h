#pragma once

// Regions of a graph: sets of points drawn beneath the data sets with connecting lines, pair lines to a
// partner region with arrow heads, and a marker at every visible point; no area is filled. The spectral
// locus of a chromaticity diagram is one. Graph2D::AddRegion, DeleteRegion, DeleteAllRegions and the
// drawing step DrawRegions are defined in G2DRegion.cpp.

#include "graph/G2DGroup.h"

namespace kv {

// The copy a graph stores of a region or a note: the attributes of CopyGroupAttributes (without the
// legend marker size) and every point unchanged; no logarithm is taken.
G2DGroup CopyRegionOrNote(const G2DGroup& source);

}  // namespace kv
