// Numbers and dates as typed or read from text files, and the input masks of text fields. The first byte
// picks the decimal separator; a TAB in the rest splits a text from the mask it is checked against.
#include "../FuzzInput.h"

#include "base/FormatMask.h"
#include "base/NumberParse.h"
#include "model/IsoDate.h"

#include <cmath>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using kv::fuzz::Require;
    if (size == 0)
        return 0;
    const char decimalChar = data[0] & 1 ? ',' : '.';
    const std::string_view text = kv::fuzz::Text(data + 1, size - 1);

    const double value = kv::ParseNumber(text, decimalChar);
    kv::ParseInteger(text, decimalChar);
    if (kv::IsNumeric(text, decimalChar) && std::isfinite(value)) {
        // A number the program writes reads back as itself.
        const std::string written = kv::FormatMask(value, "0.0################E+00", decimalChar);
        Require(kv::ParseNumber(written, decimalChar) == value, "a written number reads back unchanged");
    }
    // A whole number is decided on its digits: a number exactly when the general parser sees one, exact where
    // a double is, and written back digit for digit it reads as itself.
    const kv::WholeNumberRead whole = kv::ParseWholeNumber(text, decimalChar);
    Require((whole.status == kv::WholeNumberStatus::NotANumber) == !kv::IsNumeric(text, decimalChar),
            "a whole-number field is a number exactly when the general parser reads one");
    if (whole.ok()) {
        Require(std::fabs(value) >= 0x1p53 || value == static_cast<double>(whole.value),
                "a whole number a double holds exactly is the double's value");
        const kv::WholeNumberRead again = kv::ParseWholeNumber(std::to_string(whole.value), '.', kv::WholeNumberForm::DigitsOnly);
        Require(again.ok() && again.value == whole.value, "a whole number written in digits reads back unchanged");
    }
    kv::LeadingNumber(text);

    std::string date;
    kv::ParseDateISO8601(text, date);

    const std::size_t tab = text.find('\t');
    if (tab != std::string_view::npos)
        kv::FitsInputMask(text.substr(0, tab), text.substr(tab + 1), decimalChar);
    return 0;
}
