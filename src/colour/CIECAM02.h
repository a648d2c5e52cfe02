#pragma once
// Chromatic adaptation (CMCCAT2000, Li, Luo, Rigg & Hunt 2002) and the CIECAM02 colour appearance model
// (CIE 159:2004) in the program's fixed form: complete adaptation (D = 1) and background luminance factor
// Yb = 20. Fractional powers of post-adaptation and achromatic responses keep the sign of their base, so
// colours outside the spectrum locus (negative cone responses) give finite correlates.
#include "colour/Tristimulus.h"

#include <optional>

namespace kv {

// Surround presets of CIE 159: c, Nc, F.
struct CIECAM02Surround {
    double c;
    double Nc;
    double F;
};
inline constexpr CIECAM02Surround kSurroundAverage{0.69, 1.0, 1.0};
inline constexpr CIECAM02Surround kSurroundDim{0.59, 0.9, 0.9};
inline constexpr CIECAM02Surround kSurroundDark{0.525, 0.8, 0.8};

// X, Y, Z under the source white (Xw, Yw, Zw) to the corresponding colour under the destination white
// (Xwr, Ywr, Zwr). F: surround factor; LA1, LA2: adapting luminances of the source and destination fields
// (cd/m2). The degree of adaptation is used as computed, not limited to 0..1.
// A white with a zero sharpened response, or luminances whose sum is not positive, give not-a-number.
XYZ CMCCAT2000Adapt(double X, double Y, double Z, double Xw, double Yw, double Zw, double Xwr, double Ywr,
                    double Zwr, double F, double LA1, double LA2);

struct CIECAM02Result {
    double J = 0.0; // lightness
    double C = 0.0; // chroma
    double M = 0.0; // colourfulness
    double h = 0.0; // hue angle, degrees, 0 <= h < 360
    double a = 0.0; // C cos h
    double b = 0.0; // C sin h
};

// X, Y, Z and the white on one scale; La the adapting luminance (cd/m2); c, Nc, F the surround (F is
// accepted with the others and has no effect, adaptation being complete).
// nullopt when the white gives no appearance scale: Yw <= 0, a zero CAT02 response of the white, an
// achromatic white response Aw <= 0, La < 0, or input that is not finite.
std::optional<CIECAM02Result> CIECAM02Forward(double X, double Y, double Z, double Xw, double Yw, double Zw,
                                              double La, double c, double Nc, double F);

} // namespace kv
