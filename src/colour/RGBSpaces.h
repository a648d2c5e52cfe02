#pragma once
// RGB working spaces: the XYZ-to-linear-RGB matrix of a space derived from its primaries and white
// (SMPTE RP 177-1993), and 8-bit display values through a power, sRGB (IEC 61966-2-1) or CIE L* curve.
// No chromatic adaptation happens here: adapt to the space's white first (CIECAM02.h) when needed.
#include <array>
#include <optional>
#include <string_view>
#include <vector>

namespace kv {

// Element (i, j) is the weight of tristimulus component i (0 X, 1 Y, 2 Z) in channel j (0 red, 1 green,
// 2 blue). Scaled so that the space's own white with Y = 100 gives linear 1, 1, 1.
using RGBMatrix = std::array<std::array<double, 3>, 3>;

// Transfer curves of XYZtoRGB8.
inline constexpr int kCompandingPower = 0; // v^(1/gamma)
inline constexpr int kCompandingSRGB = 1;  // IEC 61966-2-1, with the space's own exponent
inline constexpr int kCompandingLStar = 2; // CIE lightness L* / 100 (any other kind behaves as this)

// The named working spaces, in the order a name is matched, followed by "Custom".
const std::vector<std::string_view>& RGBWorkingSpaceNames();

// Primaries, white chromaticity and gamma of a named working space, as its table row holds them.
struct RGBSpaceDefinition {
    std::string_view name;
    double rx, ry, gx, gy, bx, by, wx, wy, gamma;
};
// The nine numbers of a custom working space, in the order RGBWorkingSpace takes them.
struct RGBPrimaries {
    double redX = 0.0, redY = 0.0;
    double greenX = 0.0, greenY = 0.0;
    double blueX = 0.0, blueY = 0.0;
    double whiteX = 0.0, whiteY = 0.0;
    double gamma = 2.2;
    bool operator==(const RGBPrimaries&) const = default;
};

// The row of a named space (letter case ignored); null for "Custom" and unknown names.
const RGBSpaceDefinition* FindRGBSpace(std::string_view name);

// The named working spaces defined on the white of a built-in illuminant (by its index: 1 C, 2 D50, 4 D65,
// 6 E), in table order, paired by their white chromaticity; empty for an illuminant no space is defined on.
std::vector<std::string_view> RGBSpacesForIlluminant(int illuminant);

// The companding kind that belongs to a space name: 1 for "sRGB", 2 for "eciRGB v2", 0 otherwise.
int CompandingKindForName(std::string_view name);

// Derives the matrix of a named space (matched without regard to letter case; the nine numbers are then
// not read) or of "Custom" from the nine numbers, writes it into matrix and returns the inverse gamma.
// Returns nullopt and leaves matrix untouched for an unknown name or a space that defines no matrix
// (white y of 0, collinear primaries, gamma <= 0, numbers that are not finite).
std::optional<double> RGBWorkingSpace(std::string_view name, double redX, double redY, double greenX,
                                      double greenY, double blueX, double blueY, double whiteX,
                                      double whiteY, double gamma, RGBMatrix& matrix);

// RGBWorkingSpace for "Custom" with these numbers.
std::optional<double> CustomRGBWorkingSpace(const RGBPrimaries& p, RGBMatrix& matrix);

struct RGB8 {
    int red = 0;
    int green = 0;
    int blue = 0;
    bool clipped = false; // a channel encoded above 255: all channels were scaled down together
};

// X, Y, Z on the scale where the space's white has Y = 100. A linear value at or below 0 (or not a
// number) encodes as 0 and does not count as clipped.
RGB8 XYZtoRGB8(double X, double Y, double Z, const RGBMatrix& matrix, double inverseGamma,
               int compandingKind);

} // namespace kv
