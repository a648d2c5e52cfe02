#include "graph/G2DRegion.h"

#include <new>
#include <stdexcept>

#include "graph/Graph2D.h"

namespace kv {

G2DGroup CopyRegionOrNote(const G2DGroup& source)
{
    G2DGroup copy = CopyGroupAttributes(source, false);
    copy.Group = source.Group;
    return copy;
}

void Graph2D::AddRegion(const G2DGroup& region)
{
    // Built whole before it joins the list, so a failure leaves the regions as they were.
    try {
        Regions.push_back(CopyRegionOrNote(region));
    } catch (const std::bad_alloc&) {
        throw std::runtime_error("Unable to allocate storage for region " + region.Name);
    }
}

void Graph2D::DeleteAllRegions()
{
    Regions.clear();
}

void Graph2D::DeleteRegion(std::int64_t index)
{
    if (index >= 0 && index < static_cast<std::int64_t>(Regions.size())) {
        Regions.erase(Regions.begin() + index);
    }
}

void Graph2D::DrawRegions(QPainter& p)
{
    // Regions are drawn like data sets but always with markers, whatever the scales.
    DrawGroupList(p, *this, Regions, false);
}

}  // namespace kv
