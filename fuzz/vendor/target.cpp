// libFuzzer target: every vendor and plain-text reader on the same input, colorimetry included. Any input
// must give a whole collection or a refusal with a message, never a crash, a leak or undefined behaviour.
// Computing the colorimetry makes each input slow under instrumentation; fuzz_vendor_parse covers the
// parsing alone at a far higher rate.
#include "../VendorReaders.h"
#include "colour/ReferenceTables.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool tablesBuilt = (kv::BuildReferenceTables(), true);
    (void)tablesBuilt;
    kv::fuzz::CheckVendorReaders(kv::fuzz::Text(data, size),
                                 {kv::ReadSpreadsheetText, kv::ReadPlainSpectrumText, kv::ReadStellarNetText,
                                  kv::ReadSolarLaserSDHText, kv::ReadMurakamiExcelText, kv::ReadColorMunkiText,
                                  kv::ReadTwoColumnText, kv::ReadSpectro1Text, kv::ReadSekonicC7000Text});
    return 0;
}
