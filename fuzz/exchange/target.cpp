// libFuzzer target: the exchange text reader, versions 3.0 and 5.0, with the colorimetry of what it reads. Any
// input must give a whole collection or a refusal with a message, never a crash, a leak or undefined behaviour.
// Read again on four threads, where the fuzz build cuts blocks of a few dozen bytes into runs whose colorimetry
// is computed as they are read, and files of many blocks are read a block per thread, the input must give the
// same collection, colorimetry included, or the same refusal as read on one.
// Most inputs the fuzzing makes are refused (nine in ten). The four threads' reading of such an input is the
// parse alone: the colorimetry its runs would compute is thrown away with the refusal, so there is nothing of
// it to compare, and it was a tenth of the target's time. What that leaves unchecked is only a sanitizer report
// from the colorimetry of a specimen in a file refused further on; the same specimen in a file that ends
// where it should is read, computed on four threads and compared.
#include "../ExchangeReading.h"
#include "../FuzzInput.h"
#include "colour/ReferenceTables.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool tablesBuilt = (kv::BuildReferenceTables(), true);
    (void)tablesBuilt;
    const std::string_view bytes = kv::fuzz::Text(data, size);
    kv::TextImportSettings oneThread;
    oneThread.readerThreads = 1;
    const kv::TextImportResult result = kv::ReadExchangeText(bytes, oneThread);
    kv::fuzz::Require(result.document || !result.message.empty(), "a refusal says why");
    if (result.document)
        for (const auto& s : result.document->specimens())
            kv::fuzz::Require(s && s->DataOriginal.size() == static_cast<std::size_t>(s->NumData) && s->NumData >= 1 &&
                                  s->NumData <= kv::kMaxSampledValues &&
                                  (s->NumData == 1 ? s->DataInc == 0 && s->DataEnd == s->DataStart : s->DataInc > 0),
                              "every specimen read holds a spectrum on a rising grid, or one value without a step");
    kv::TextImportSettings fourThreads;
    fourThreads.readerThreads = 4;
    const kv::TextImportResult other =
        result.document ? kv::ReadExchangeText(bytes, fourThreads) : kv::ParseExchangeText(bytes, fourThreads);
    kv::fuzz::Require(kv::fuzz::SameReading(result, other, true),
                      "four threads read what one thread reads, colorimetry included");
    return 0;
}
