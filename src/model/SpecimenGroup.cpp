#include "model/SpecimenGroup.h"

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
        // Make room in all three first, so that the appends below cannot fail part way.
        Specimens.reserve(Specimens.size() + 1);
        CollectionName.reserve(CollectionName.size() + 1);
        Metric1.reserve(Metric1.size() + 1);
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
    // Insertion from the end towards the start, keeping the tail behind the current entry sorted. An entry
    // moves only past strictly smaller metrics, which makes the order stable and leaves NaN entries alone.
    const std::size_t count = Specimens.size();
    if (count < 2)
        return;
    for (std::size_t n = count - 1; n-- > 0;) {
        const double m = Metric1[n];
        std::string name = std::move(CollectionName[n]);
        std::shared_ptr<Specimen> specimen = std::move(Specimens[n]);
        std::size_t i = n + 1;
        while (i < count && m > Metric1[i]) {
            Metric1[i - 1] = Metric1[i];
            CollectionName[i - 1] = std::move(CollectionName[i]);
            Specimens[i - 1] = std::move(Specimens[i]);
            ++i;
        }
        Metric1[i - 1] = m;
        CollectionName[i - 1] = std::move(name);
        Specimens[i - 1] = std::move(specimen);
    }
}

} // namespace kv
