/*
 * Routes every request for the front window, specimen hand-overs included, through one replaceable
 * process-wide callback.
 */
#include "collection/FrontCollection.h"

#include "collection/WinCollection.h"

namespace kv {
namespace {

FrontCollectionProvider& Provider()
{
    // Built empty on first use, whichever caller comes first.
    static FrontCollectionProvider provider;
    return provider;
}

} // namespace

void SetFrontCollectionProvider(FrontCollectionProvider provider)
{
    Provider() = std::move(provider);
}

WinCollection* FrontCollection(bool createWhenNone)
{
    // Calling an empty std::function would throw.
    return Provider() ? Provider()(createWhenNone) : nullptr;
}

WinCollection* AddToFrontCollection(std::vector<std::shared_ptr<Specimen>> specimens)
{
    WinCollection* collection = FrontCollection(true);
    // Without a window, specimens the caller does not share are destroyed on return.
    if (collection != nullptr)
        collection->addNewSpecimens(std::move(specimens));
    return collection;
}

} // namespace kv
