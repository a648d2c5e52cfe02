// The preferences file reader, over the file's bytes. A logo line may name any path: only a regular file
// of picture size is ever read, so the run cannot hang on a device or a FIFO.
#include "../FuzzInput.h"

#include "colour/ReferenceTables.h"
#include "settings/AppSettings.h"
#include "settings/PreferencesFile.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    kv::BuildReferenceTables();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    kv::App app;
    kv::ApplyPreferencesText(app, kv::fuzz::Text(data, size));
    // Whatever was read must write back out.
    const std::string text = kv::PreferencesText(app);
    kv::fuzz::Require(!text.empty(), "the settings read can be written");
    return 0;
}
