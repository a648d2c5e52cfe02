// Recognising an import file's format from its bytes.
#include "../FuzzInput.h"

#include "app/ImportClassifier.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes = kv::fuzz::Text(data, size);
    const kv::ImportFormat format = kv::ClassifyImportFile(bytes);
    kv::fuzz::Require(!kv::ImportFormatName(format).empty(), "every format has a name");
    return 0;
}
