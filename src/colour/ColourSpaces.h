#pragma once
// Chromaticity and the CIE 1976 colour spaces (CIE 15:2018, section 8): x, y; CIELAB with C*ab, h_ab;
// CIELUV with C*uv, h_uv, s_uv; and the u', v' uniform chromaticity scale.
//
// Hue angles are degrees, 0 <= h < 360, counted from +a* (or +u*) towards +b* (or +v*); a point within
// 1e-6 of the neutral axis in both coordinates has hue 0.
// A white with a zero component has no colour space: the divisions by it are left to give infinite or
// not-a-number values (the tristimulus functions already refuse such whites, see Tristimulus.h).
namespace kv {

struct Chromaticity {
    double x = 0.0;
    double y = 0.0;
};

struct Lab {
    double L = 0.0;
    double a = 0.0;
    double b = 0.0;
};

struct Luv {
    double L = 0.0;
    double u = 0.0; // u*
    double v = 0.0; // v*
};

struct ChromaHue {
    double C = 0.0;
    double h = 0.0;
};

struct ChromaHueSaturation {
    double C = 0.0;
    double h = 0.0;
    double s = 0.0; // s_uv = C*uv / L*, 0 when L* <= 0
};

struct LuvPrime {
    double L = 0.0;
    double uPrime = 0.0;
    double vPrime = 0.0;
};

struct UVPrime {
    double uPrime = 0.0;
    double vPrime = 0.0;
};

// The CIE lightness function f(t): t^(1/3) above (6/29)^3, else 841 t / 108 + 4/29 (also for t <= 0
// and not-a-number t). L* = 116 f(Y/Yn) - 16.
double CIELabF(double t);

// x = X / (X+Y+Z), y = Y / (X+Y+Z); (0, 0) when X+Y+Z is not positive.
Chromaticity XYZtoxy(double X, double Y, double Z);

Lab XYZtoLab(double X, double Y, double Z, double Xn, double Yn, double Zn);

ChromaHue abToCh(double a, double b);

// u* = v* = 0 when X+Y+Z is not positive; L* is always that of Y.
Luv XYZtoLuv(double X, double Y, double Z, double Xn, double Yn, double Zn);

ChromaHueSaturation LuvToChs(double L, double u, double v);

// L* from Y / Yn (Xn and Zn are not read); u' = v' = 0 when X+Y+Z is not positive.
LuvPrime XYZtoLuvPrime(double X, double Y, double Z, double Xn, double Yn, double Zn);

UVPrime xyTouvPrime(double x, double y);

} // namespace kv
