// libFuzzer target: the parse step of every vendor and plain-text reader on the same input, stopping before
// the colorimetry, so that the parsers see many inputs a second. Any input must give a whole collection or a
// refusal with a message, never a crash, a leak or undefined behaviour.
#include "../VendorReaders.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    kv::fuzz::CheckVendorReaders(kv::fuzz::Text(data, size),
                                 {kv::ParseSpreadsheetText, kv::ParsePlainSpectrumText, kv::ParseStellarNetText,
                                  kv::ParseSolarLaserSDHText, kv::ParseMurakamiExcelText, kv::ParseColorMunkiText,
                                  kv::ParseTwoColumnText, kv::ParseSpectro1Text, kv::ParseSekonicC7000Text});
    return 0;
}
