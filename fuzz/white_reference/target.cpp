// The white reference loader, over the bytes of a file the user picks: a reflective reference with its 1-nm
// data, or a refusal with a message.
#include "../FuzzInput.h"

#include "colour/ReferenceTables.h"
#include "model/Specimen.h"
#include "prefs/WhiteReference.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    kv::BuildReferenceTables();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using kv::fuzz::Require;
    const kv::WhiteReferenceRead r = kv::ReadWhiteReference(kv::fuzz::Text(data, size));
    if (!r.reference) {
        Require(!r.message.empty(), "a refused file has a message");
        return 0;
    }
    Require(r.message.empty(), "a taken reference has no message");
    Require(r.reference->Type == kv::SpectrumType::Reflective, "only a reflective specimen is taken");
    Require(r.reference->Data1nmAvailable, "the reference has its 1-nm data");
    return 0;
}
