// libFuzzer target: the parse step of the exchange text reader, versions 3.0 and 5.0, stopping before the
// colorimetry, so that the parser sees many inputs a second. Any input must give a whole collection or a
// refusal with a message, never a crash, a leak or undefined behaviour, and every value read is a finite
// number on a rising grid (a field without one refuses the file). Read again on four threads, with blocks cut
// into runs of a few dozen bytes and files of many blocks read a block per thread, the input must give the
// same collection or the same refusal as read line by line on one.
#include "../ExchangeReading.h"
#include "../FuzzInput.h"
#include "base/NumberParse.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes = kv::fuzz::Text(data, size);
    kv::TextImportSettings oneThread;
    oneThread.readerThreads = 1;
    const kv::TextImportResult result = kv::ParseExchangeText(bytes, oneThread);
    kv::fuzz::Require(result.document || !result.message.empty(), "a refusal says why");
    if (result.document)
        for (const auto& s : result.document->specimens()) {
            kv::fuzz::Require(s && s->DataOriginal.size() == static_cast<std::size_t>(s->NumData) && s->NumData >= 1 &&
                                  s->NumData <= kv::kMaxSampledValues &&
                                  (s->NumData == 1 ? s->DataInc == 0 && s->DataEnd == s->DataStart : s->DataInc > 0),
                              "every specimen read holds a spectrum on a rising grid, or one value without a step");
            for (const double v : s->DataOriginal)
                kv::fuzz::Require(kv::WithinSingleRange(v), "every value read is one a collection file holds");
        }
    kv::TextImportSettings fourThreads;
    fourThreads.readerThreads = 4;
    kv::fuzz::Require(kv::fuzz::SameReading(result, kv::ParseExchangeText(bytes, fourThreads, 24), false),
                      "four threads read what one thread reads");
    return 0;
}
