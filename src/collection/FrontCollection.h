#pragma once
// The one road by which windows that make specimens (the light-source maker, the spectral calculator)
// hand them to a collection: the collection window in front, or a new untitled one when none is open, as
// the tool palette's buttons open one. The shell installs how the front window is found and made.
#include "model/Specimen.h"

#include <functional>
#include <memory>
#include <vector>

namespace kv {

class WinCollection;

// createWhenNone: open a new untitled collection when no collection window is open.
using FrontCollectionProvider = std::function<WinCollection*(bool createWhenNone)>;
void SetFrontCollectionProvider(FrontCollectionProvider provider);

// The front collection window (or a new one, when asked and none is open); nullptr without a provider.
WinCollection* FrontCollection(bool createWhenNone);

// Appends the specimens to the front collection, a new untitled one when none is open: computed under its
// viewing settings over the cores, under the progress window when many, the collection marked modified
// and the last one selected. Returns the collection, or nullptr when there is none to take them.
WinCollection* AddToFrontCollection(std::vector<std::shared_ptr<Specimen>> specimens);

} // namespace kv
