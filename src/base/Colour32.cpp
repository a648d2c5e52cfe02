#include "base/Colour32.h"

namespace kv {

std::string ColourToText(Colour32 colour) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out = "&h";
    for (int shift = 28; shift >= 0; shift -= 4) out.push_back(kHex[(colour.value >> shift) & 0xFu]);
    return out;
}

std::optional<Colour32> ColourFromText(std::string_view text) {
    if (text.size() >= 2 && text[0] == '&' && (text[1] == 'h' || text[1] == 'H')) text.remove_prefix(2);
    else if (!text.empty() && text[0] == '#') text.remove_prefix(1);
    else return std::nullopt;
    if (text.empty() || text.size() > 8) return std::nullopt;
    std::uint32_t v = 0;
    for (char c : text) {
        std::uint32_t d;
        if (c >= '0' && c <= '9') d = static_cast<std::uint32_t>(c - '0');
        else if (c >= 'a' && c <= 'f') d = static_cast<std::uint32_t>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F') d = static_cast<std::uint32_t>(c - 'A' + 10);
        else return std::nullopt;
        v = (v << 4) | d;
    }
    return Colour32{v};
}

}  // namespace kv
