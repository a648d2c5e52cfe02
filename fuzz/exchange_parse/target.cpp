// libFuzzer target: the parse step of the exchange text reader, versions 3.0 and 5.0, stopping before the
// colorimetry, so that the parser sees many inputs a second. Any input must give a whole collection or a
// refusal with a message, never a crash, a leak or undefined behaviour, and every value read is a finite
// number on a rising grid (a field without one refuses the file). Read again on four threads, with blocks cut
// into runs of a few dozen bytes and files of many blocks read a block per thread, the input must give the
// same collection or the same refusal as read line by line on one.
#include "files/ExchangeText.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

bool SameReading(const kv::TextImportResult& a, const kv::TextImportResult& b)
{
    if (a.message != b.message || !a.document != !b.document)
        return false;
    if (!a.document)
        return true;
    const auto& x = a.document->specimens();
    const auto& y = b.document->specimens();
    if (x.size() != y.size() || a.document->description() != b.document->description() ||
        a.document->viewing().illuminant != b.document->viewing().illuminant)
        return false;
    for (std::size_t i = 0; i < x.size(); ++i)
        if (x[i]->Id1 != y[i]->Id1 || x[i]->Id2 != y[i]->Id2 || x[i]->Id3 != y[i]->Id3 ||
            x[i]->Type != y[i]->Type || x[i]->Material != y[i]->Material || x[i]->Note != y[i]->Note ||
            x[i]->NMeasurements != y[i]->NMeasurements || x[i]->DataStart != y[i]->DataStart ||
            x[i]->DataInc != y[i]->DataInc || x[i]->DataOriginal != y[i]->DataOriginal)
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    kv::TextImportSettings oneThread;
    oneThread.readerThreads = 1;
    const kv::TextImportResult result = kv::ParseExchangeText(bytes, oneThread);
    if (!result.document && result.message.empty())
        std::abort(); // a refusal always says why
    if (result.document)
        for (const auto& s : result.document->specimens()) {
            if (!s || s->DataOriginal.size() != static_cast<std::size_t>(s->NumData) || s->NumData < 2 ||
                s->NumData > kv::kMaxSampledValues || s->DataInc <= 0)
                std::abort();
            for (const double v : s->DataOriginal)
                if (!std::isfinite(v))
                    std::abort();
        }
    kv::TextImportSettings fourThreads;
    fourThreads.readerThreads = 4;
    if (!SameReading(result, kv::ParseExchangeText(bytes, fourThreads, 24)))
        std::abort();
    return 0;
}
