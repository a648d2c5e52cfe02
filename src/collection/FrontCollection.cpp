#include "collection/FrontCollection.h"

#include "collection/WinCollection.h"
#include "collection/WinProgress.h"

#include <QApplication>

#include <optional>

namespace kv {

namespace {

std::function<WinCollection*()>& Provider()
{
    static std::function<WinCollection*()> provider;
    return provider;
}

// Fewer additions than this go by too fast for a progress dialog to be more than a flicker.
constexpr std::size_t kShownFrom = 50;

} // namespace

WinCollection* FrontCollection()
{
    if (Provider())
        return Provider()();
    if (auto* active = qobject_cast<WinCollection*>(QApplication::activeWindow()); active && active->isVisible())
        return active;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* collection = qobject_cast<WinCollection*>(w); collection && collection->isVisible())
            return collection;
    return nullptr;
}

void SetFrontCollectionProvider(std::function<WinCollection*()> provider)
{
    Provider() = std::move(provider);
}

std::size_t AddToCollection(WinCollection& collection, std::vector<std::shared_ptr<Specimen>> specimens,
                            const QString& message, QWidget* over)
{
    if (specimens.empty())
        return 0;
    const bool shown = specimens.size() >= kShownFrom;
    ProgressOperation progress(message, static_cast<std::int64_t>(specimens.size()), shown, over);
    collection.deselectAll();
    std::size_t added = 0;
    for (auto& specimen : specimens) {
        collection.addSpecimen(std::move(specimen));
        ++added;
        if (shown)
            progress.advance(static_cast<std::int64_t>(added));
    }
    return added;
}

} // namespace kv
