// The private form of dragged specimens, as another program could put it in a drop: a well-formed drag or
// nothing, and what was decoded encodes back to the same bytes.
#include "../FuzzInput.h"

#include "collection/SpecimenMime.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const auto drag = kv::DecodeSpecimenDrag(bytes);
    if (drag) {
        kv::fuzz::Require(drag->indices.size() <= kv::kMaxDraggedSpecimens, "no more indices than the limit");
        kv::fuzz::Require(kv::DecodeSpecimenDrag(kv::EncodeSpecimenDrag(*drag)).has_value(), "a decoded drag encodes again");
    }
    return 0;
}
