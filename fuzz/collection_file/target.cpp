// The collection file reader, over the bytes of a file of any generation: a whole, consistent document or
// a refusal with a message, never a partial one.
#include "../FuzzInput.h"

#include "colour/ReferenceTables.h"
#include "files/CollectionFile.h"

#include <algorithm>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    kv::BuildReferenceTables();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using kv::fuzz::Require;
    const kv::CollectionReadResult r = kv::ReadCollection(kv::fuzz::Text(data, size), {});
    if (!r.document) {
        Require(!r.messages.empty(), "a refused file has a message");
        return 0;
    }
    Require(r.messages.empty(), "a read file has no message");
    for (const auto& s : r.document->specimens()) {
        Require(s != nullptr, "every specimen is present");
        Require(s->NumData <= kv::kMaxSampledValues, "no more values than a specimen holds");
        const auto n = static_cast<std::size_t>(std::max<std::int64_t>(s->NumData, 0));
        Require(s->DataOriginal.size() == n, "the values match their count");
        Require(s->DataMin.empty() || s->DataMin.size() == n, "the spread matches the count");
    }
    return 0;
}
