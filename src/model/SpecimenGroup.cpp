#include "model/SpecimenGroup.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <stdexcept>
#include <utility>

namespace kv {

bool SpecimenGroup::SpecimenAdd(const Specimen* source)
{
    if (source == nullptr)
        return false;
    try {
        auto copy = std::make_shared<Specimen>();
        CopySpecimen(*source, *copy);
        Specimens.push_back(std::move(copy)); // strong guarantee: unchanged if this throws
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
    return true;
}

bool SearchResultGroup::SpecimenAdd(std::shared_ptr<Specimen> specimen, std::string collectionName,
                                    double metric)
{
    try {
        // Make room in all three first, so that the appends below cannot fail part way; room grows by
        // half again each time, so that a search with many matches is not quadratic in them.
        const std::size_t needed = Specimens.size() + 1;
        const std::size_t room = std::max<std::size_t>(needed, Specimens.size() + Specimens.size() / 2);
        if (Specimens.capacity() < needed)
            Specimens.reserve(room);
        if (CollectionName.capacity() < needed)
            CollectionName.reserve(room);
        if (Metric1.capacity() < needed)
            Metric1.reserve(room);
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
    Specimens.push_back(std::move(specimen));
    CollectionName.push_back(std::move(collectionName));
    Metric1.push_back(metric);
    return true;
}

void SearchResultGroup::Sort()
{
    // A stable sort by ascending metric within each run between entries whose metric is not a number,
    // which keep their places: an entry moves only past strictly smaller metrics, never past a NaN.
    const std::size_t count = Specimens.size();
    if (count < 2)
        return;
    std::vector<std::size_t> order(count);
    for (std::size_t i = 0; i < count; ++i)
        order[i] = i;
    std::size_t start = 0;
    while (start < count) {
        std::size_t end = start;
        while (end < count && !std::isnan(Metric1[end]))
            ++end;
        std::stable_sort(order.begin() + static_cast<std::ptrdiff_t>(start), order.begin() + static_cast<std::ptrdiff_t>(end),
                         [this](std::size_t a, std::size_t b) { return Metric1[a] < Metric1[b]; });
        start = end + 1;
    }
    std::vector<std::shared_ptr<Specimen>> specimens(count);
    std::vector<std::string> names(count);
    std::vector<double> metrics(count);
    for (std::size_t i = 0; i < count; ++i) {
        specimens[i] = std::move(Specimens[order[i]]);
        names[i] = std::move(CollectionName[order[i]]);
        metrics[i] = Metric1[order[i]];
    }
    Specimens = std::move(specimens);
    CollectionName = std::move(names);
    Metric1 = std::move(metrics);
}

} // namespace kv
