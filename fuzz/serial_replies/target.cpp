// The parsers of the serial instruments' replies: whatever arrives on the line, each parser keeps within
// its bounds and hands back a result or a refusal.
#include "../FuzzInput.h"

#include "base/NumberParse.h"
#include "instruments/PRxxxReplies.h"
#include "instruments/SpectrolinoReplies.h"
#include "instruments/XTHReplies.h"

#include <cmath>
#include <vector>

// Runs the same input text through the reply parsers of three instrument families and checks what
// each result must satisfy. The PR part builds up: the header's step gives a point count, that
// count limits the row read, and the header is later held against the full measurement. The
// Spectrolino and XTH parts work on the text independently. Where a result is dropped, the call
// only has to run over the bytes and return.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using kv::fuzz::Require;
    const std::string_view text = kv::fuzz::Text(data, size);

    const kv::PRSpectrumHeader header = kv::ParsePRSpectrumHeader(text);
    const std::int64_t n = kv::PRPointCount(header.step);
    Require(n >= 0 && n <= kv::kPRMaxPoints, "a point count within 0 .. 401");
    // Sized for the largest count, so n, just checked to be at most kPRMaxPoints, cannot exceed
    // the space the rows are written into.
    std::vector<double> values(static_cast<std::size_t>(kv::kPRMaxPoints));
    const std::int64_t read = kv::ParsePRSpectrumRows(text, n, values);
    Require(read >= 0 && read <= n, "no more rows than asked");
    for (std::int64_t i = 0; i < read; ++i)
        Require(std::isfinite(values[static_cast<std::size_t>(i)]), "every row read is a finite number");
    const kv::PRMeasurement measurement = kv::ParsePRMeasurement(text);
    Require(measurement.ok || !measurement.message.empty(), "a failed measurement says why");
    Require(!measurement.ok || (!measurement.values.empty() &&
                                measurement.values.size() <= static_cast<std::size_t>(kv::kPRMaxPoints)),
            "a measurement holds 1 to 401 values");
    for (const double v : measurement.values)
        Require(std::isfinite(v), "a measurement holds finite numbers only");
    // The header came from the same text, so it can be held against the measurement: a nonzero or
    // invalid status, or an invalid accessory, must go with ok being false.
    Require(!measurement.ok || (header.statusValid && header.status == 0 && header.accessoryValid),
            "a measurement only from a whole status 0 and a whole accessory code");

    const kv::PRListCounts counts = kv::ParsePRListCounts(text);
    Require(counts.accessories >= 0 && counts.accessories <= kv::kPRMaxListCount, "a bounded accessory count");
    // Uses the count checked above; when that is 0, a returned list must be empty.
    const auto names = kv::ParsePRNamesByCode(text, counts.accessories);
    Require(!names || names->size() == static_cast<std::size_t>(counts.accessories), "one name per code");
    if (const auto files = kv::ParsePRDirectory(text))
        for (const kv::PRStoredFile& file : *files) {
            const kv::WholeNumberRead listed = kv::ParseWholeNumber(file.count);
            Require(listed.ok() && listed.value >= 0, "every listed count a whole number of measurements");
        }
    kv::ParsePRFileListing(text, 100);

    const std::string spectrolinoSerial = kv::SpectrolinoSerialNumber(text);
    Require(spectrolinoSerial.empty() || kv::ParseWholeNumber(spectrolinoSerial).ok(), "a serial number in digits");
    kv::SpectrolinoFilterCode(text);
    kv::SpectrolinoStatus(text);
    kv::SpectrolinoSpectrum(text);

    kv::XTHVersionAccepted(text);
    const std::string serial = kv::XTHSerialNumber(text);
    Require(serial.size() <= text.size(), "a serial number within the answer");
    Require(serial.find_first_of("\r\n >") == std::string::npos, "a serial number is one whole word");

    // Codes 1 and 8 must give SCE alone, 2 and 4 SCI alone, and the sums 3 (1 + 2) and 12 (4 + 8)
    // both.
    for (const int code : {1, 2, 3, 4, 8, 12}) {
        const auto xth = kv::ParseXTHMeasurement(text, code);
        if (xth) {
            Require(xth->sci.has_value() == (code == 2 || code == 4 || code == 3 || code == 12), "SCI for its codes");
            Require(xth->sce.has_value() == (code == 1 || code == 8 || code == 3 || code == 12), "SCE for its codes");
        }
    }
    return 0;
}
