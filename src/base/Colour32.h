#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kv {

// The program's 32-bit colour value: bits 24-31 alpha, 16-23 red, 8-15 green, 0-7 blue. Alpha counts
// transparency: 0 is opaque, 255 fully transparent (so a plain RGB value is an opaque colour).
struct Colour32 {
    std::uint32_t value = 0;

    static constexpr Colour32 fromRgb(int r, int g, int b, int alpha = 0) {
        return Colour32{(Clamp8(alpha) << 24) | (Clamp8(r) << 16) | (Clamp8(g) << 8) | Clamp8(b)};
    }

    constexpr int red() const { return static_cast<int>((value >> 16) & 0xFFu); }
    constexpr int green() const { return static_cast<int>((value >> 8) & 0xFFu); }
    constexpr int blue() const { return static_cast<int>(value & 0xFFu); }
    constexpr int alpha() const { return static_cast<int>((value >> 24) & 0xFFu); }
    // Opacity in the usual sense (255 opaque), as a graphics layer takes it.
    constexpr int opacity() const { return 255 - alpha(); }
    constexpr bool isOpaque() const { return alpha() == 0; }
    constexpr Colour32 opaque() const { return Colour32{value & 0x00FFFFFFu}; }
    // From components whose alpha is an opacity (255 opaque).
    static constexpr Colour32 fromRgbOpacity(int r, int g, int b, int opacity) {
        return fromRgb(r, g, b, 255 - Clamp8(static_cast<int>(opacity)));
    }

    friend constexpr bool operator==(Colour32, Colour32) = default;

private:
    static constexpr std::uint32_t Clamp8(int v) {
        return static_cast<std::uint32_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
    }
};

// Text form of a colour value: "&h" and eight upper-case hexadecimal digits, alpha, red, green, blue.
std::string ColourToText(Colour32 colour);
// Reads "&h" (or "#") followed by 1 to 8 hexadecimal digits; fewer than 7 digits leave alpha 0.
// Nothing for any other text.
std::optional<Colour32> ColourFromText(std::string_view text);

}  // namespace kv
