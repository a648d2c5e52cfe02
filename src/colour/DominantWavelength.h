#pragma once
// Dominant (or complementary) wavelength and excitation purity by the construction of CIE 15:2018,
// section 9.1, always on the CIE 1931 2 degree spectral locus (also for 10 degree chromaticities).
#include <optional>

namespace kv {

// Where two lines cross: t along the first (0 at point 1, 1 at point 2), u along the second (0 at point
// 3, 1 at point 4).
struct LineCrossing {
    double t = 0.0;
    double u = 0.0;
};

// nullopt when the lines are parallel, either is degenerate or the input is not a number.
std::optional<LineCrossing> LineIntersection(double x1, double y1, double x2, double y2, double x3,
                                             double y3, double x4, double y4);

struct DominantWavelengthResult {
    // Dominant wavelength in nm (380..780); a complementary wavelength of a purple is negated
    // (-780..-380); 0 when no wavelength was found (sample at the white, or an unusable white).
    double wavelength = 0.0;
    // Excitation purity as a fraction: 0 at the white, 1 on the locus or purple line, above 1 outside.
    // Not a number when it cannot be measured (an unusable white, or no boundary point on the ray).
    double purity = 0.0;
};

// x, y: the sample's chromaticity; Xn, Yn, Zn: the white (only its ratios matter).
DominantWavelengthResult DominantWavelength(double x, double y, double Xn, double Yn, double Zn);

} // namespace kv
