#pragma once
// Where tool windows hand the specimens they make (the spectral calculator's results, the light-source
// maker's series): the collection window in front. One routine for all of them, so every tool treats the
// receiving collection alike: no collection is a message before any work, the collection's selection is
// cleared once, each specimen is computed under the collection's own viewing settings as it is added, and
// progress runs in the progress dialog, which is closed again on every way out.
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QWidget;

namespace kv {

class Specimen;
class WinCollection;

// The collection window in front, or null. The shell installs its own notion of the front window; until
// it does, the active window when it is a visible collection window, else the first visible one.
WinCollection* FrontCollection();
void SetFrontCollectionProvider(std::function<WinCollection*()> provider);

// Adds the specimens, in order, to the collection (which then owns them), showing "message" and a bar
// over the additions when there are many. Returns the number added.
std::size_t AddToCollection(WinCollection& collection, std::vector<std::shared_ptr<Specimen>> specimens,
                            const QString& message = {}, QWidget* over = nullptr);

} // namespace kv
