/*
 * Turns the text received from the instrument into values, keeping no state between calls. Most
 * parsers first look for the marker of the expected answer and then pick fields by their position
 * between blanks. Text that does not fit yields an empty result, or 0 for the status, so the
 * driver can treat silence and garbling alike.
 */
#include "instruments/SpectrolinoReplies.h"

#include "instruments/ReplyFields.h"

namespace kv {

bool SpectrolinoAccepted(std::string_view answer, std::string_view expected)
{
    // Stray characters before the first ":" are passed over. Only the head is compared, so further
    // fields may follow the expected text.
    const std::size_t colon = answer.find(':');
    if (colon == std::string_view::npos)
        return false;
    return StartsWithNoCase(answer.substr(colon), expected);
}

bool SpectrolinoAnswerComplete(std::string_view text)
{
    // The line end is searched for from the ":" on, so a CR LF left over ahead of the answer does
    // not complete it.
    const std::size_t colon = text.find(':');
    return colon != std::string_view::npos && text.find("\r\n", colon) != std::string_view::npos;
}

std::string SpectrolinoSerialNumber(std::string_view answer)
{
    if (!SpectrolinoAccepted(answer, ": 182 83 112 101 99 116 114 111 108 105 110 111 0"))
        return {};
    const std::optional<std::int64_t> low = FieldWholeNumber(Piece(answer, " ", 30));
    const std::optional<std::int64_t> high = FieldWholeNumber(Piece(answer, " ", 31));
    std::int64_t serial = 0;
    // The product must come first, since the sum adds to it: high 2 and low 10 give 2 x 65536 + 10
    // = 131082. The builtins return true on overflow, which refuses the answer.
    if (!low || !high || __builtin_mul_overflow(*high, std::int64_t{65536}, &serial) ||
        __builtin_add_overflow(serial, *low, &serial))
        return {};
    return std::to_string(serial);
}

std::optional<std::int64_t> SpectrolinoFilterCode(std::string_view answer)
{
    if (!SpectrolinoAccepted(answer, ": 11"))
        return std::nullopt;
    // Counting ":" as field 1 and "11" as field 2, this is the fifth value after the marker.
    return FieldWholeNumber(Piece(answer, " ", 7));
}

std::string_view SpectrolinoFilterName(std::int64_t code)
{
    switch (code) {
    case 1: return "None";
    case 2: return "Polarizer";
    case 3: return "D65";
    case 5: return "UV-Cut";
    case 0:
    case 4:
    case 6: return "Undefined";
    default: return {};
    }
}

std::int64_t SpectrolinoStatus(std::string_view answer)
{
    if (answer.find(':') == std::string_view::npos)
        return 0;
    // The instrument pads its fields with runs of blanks; shorten every run to one.
    std::string shortened;
    // Without this a run of blanks would produce empty pieces and shift the field count.
    shortened.reserve(answer.size());
    for (const char c : answer)
        if (!(c == ' ' && !shortened.empty() && shortened.back() == ' '))
            shortened += c;
    const std::size_t at = shortened.find(": 18");
    if (at == std::string::npos)
        return 0;
    // A status that is no whole number is garbled: no measurement waiting, as without ": 18".
    return FieldWholeNumber(Piece(std::string_view(shortened).substr(at, 8), " ", 3)).value_or(0);
}

std::optional<std::array<double, kSpectrolinoValues>> SpectrolinoSpectrum(std::string_view answer)
{
    const std::size_t at = answer.find(": 185 9 0");
    if (at == std::string_view::npos)
        return std::nullopt;
    const std::string_view text = answer.substr(at);
    std::array<double, kSpectrolinoValues> values{};
    for (std::size_t i = 0; i < kSpectrolinoValues; ++i) {
        // Pieces 1 to 4 are ":", "185", "9" and "0", so the values are pieces 5 to 40. Cutting the
        // text at the marker keeps anything received before it from shifting that count.
        const std::string_view field = Piece(text, " ", static_cast<int>(i) + 5);
        if (!FieldIsNumber(field))
            return std::nullopt;
        values[i] = FieldNumber(field);
    }
    return values;
}

} // namespace kv
