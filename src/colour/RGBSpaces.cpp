#include "colour/RGBSpaces.h"

#include "base/TextLines.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace kv {

namespace {

using SpaceRow = RGBSpaceDefinition;

// Primaries, white and gamma of the named working spaces, in the order names are matched.
constexpr SpaceRow kSpaces[] = {
    {"Adobe 1998", 0.64, 0.33, 0.21, 0.71, 0.15, 0.06, 0.3127, 0.329, 2.2},
    {"Apple", 0.625, 0.34, 0.28, 0.595, 0.155, 0.07, 0.3127, 0.329, 1.8},
    {"Beta", 0.6888, 0.3112, 0.1986, 0.7551, 0.1265, 0.0352, 0.3457, 0.3585, 2.2},
    {"CIE", 0.735, 0.265, 0.274, 0.717, 0.167, 0.009, 0.3333, 0.3333, 2.2},
    {"ColorMatch", 0.63, 0.34, 0.295, 0.605, 0.15, 0.075, 0.3457, 0.3585, 1.8},
    {"e-sRGB", 0.0, 0.3193, 0.0033, 0.9967, 0.0, 0.0001, 0.3127, 0.329, 1.86},
    {"eciRGB v2", 0.67, 0.33, 0.21, 0.71, 0.14, 0.08, 0.3457, 0.3585, 2.43},
    {"HDTV", 0.64, 0.33, 0.3, 0.6, 0.15, 0.06, 0.3127, 0.329, 1.88},
    {"LCD", 0.6147, 0.3489, 0.3041, 0.5366, 0.1309, 0.0729, 0.2806, 0.2958, 1.8},
    {"NTSC", 0.67, 0.33, 0.21, 0.71, 0.14, 0.08, 0.3101, 0.3162, 2.2},
    {"ProPhoto", 0.7347, 0.2653, 0.1596, 0.8404, 0.0366, 0.0001, 0.3457, 0.3585, 1.8},
    {"ProStar", 0.7347, 0.2653, 0.1596, 0.8404, 0.0366, 0.0001, 0.3457, 0.3585, 2.43},
    {"SMPTE-C", 0.63, 0.34, 0.31, 0.595, 0.155, 0.07, 0.3127, 0.329, 2.2},
    {"sRGB", 0.64, 0.33, 0.3, 0.6, 0.15, 0.06, 0.3127, 0.329, 2.4},
    {"Wide Gamut", 0.735, 0.265, 0.115, 0.826, 0.157, 0.018, 0.3457, 0.3585, 2.2},
};
constexpr std::string_view kCustom = "Custom";

// Encoded value on the 0..255 scale: nearest integer, halves upward, within 0..255.
int ToByte(double e) {
    if (!(e > 0.0))
        return 0;
    if (e >= 255.0)
        return 255;
    return static_cast<int>(std::floor(e + 0.5));
}

} // namespace

const std::vector<std::string_view>& RGBWorkingSpaceNames() {
    static const std::vector<std::string_view> names = [] {
        std::vector<std::string_view> v;
        for (const SpaceRow& row : kSpaces)
            v.push_back(row.name);
        v.push_back(kCustom);
        return v;
    }();
    return names;
}

const RGBSpaceDefinition* FindRGBSpace(std::string_view name) {
    for (const SpaceRow& row : kSpaces)
        if (EqualsIgnoreCase(name, row.name))
            return &row;
    return nullptr;
}

std::vector<std::string_view> RGBSpacesForIlluminant(int illuminant) {
    // The white chromaticities as the space table writes them.
    struct White {
        int illuminant;
        double x, y;
    };
    constexpr White kWhites[] = {{1, 0.3101, 0.3162}, {2, 0.3457, 0.3585}, {4, 0.3127, 0.329}, {6, 0.3333, 0.3333}};
    std::vector<std::string_view> names;
    for (const White& w : kWhites)
        if (w.illuminant == illuminant)
            for (const SpaceRow& row : kSpaces)
                if (row.wx == w.x && row.wy == w.y)
                    names.push_back(row.name);
    return names;
}

int CompandingKindForName(std::string_view name) {
    if (EqualsIgnoreCase(name, "sRGB"))
        return kCompandingSRGB;
    if (EqualsIgnoreCase(name, "eciRGB v2"))
        return kCompandingLStar;
    return kCompandingPower;
}

std::optional<double> RGBWorkingSpace(std::string_view name, double redX, double redY, double greenX,
                                      double greenY, double blueX, double blueY, double whiteX,
                                      double whiteY, double gamma, RGBMatrix& matrix) {
    SpaceRow s{};
    bool known = false;
    for (const SpaceRow& row : kSpaces) {
        if (EqualsIgnoreCase(name, row.name)) {
            s = row;
            known = true;
            break;
        }
    }
    if (!known) {
        if (!EqualsIgnoreCase(name, kCustom))
            return std::nullopt;
        s = {kCustom, redX, redY, greenX, greenY, blueX, blueY, whiteX, whiteY, gamma};
    }
    if (!(s.gamma > 0.0) || !std::isfinite(s.gamma) || s.wy == 0.0)
        return std::nullopt;

    // Columns of P: chromaticity (x, y, z) of red, green and blue.
    const double xr = s.rx, yr = s.ry, zr = 1.0 - s.rx - s.ry;
    const double xg = s.gx, yg = s.gy, zg = 1.0 - s.gx - s.gy;
    const double xb = s.bx, yb = s.by, zb = 1.0 - s.bx - s.by;
    const double det = xr * (yg * zb - yb * zg) + xg * (yb * zr - yr * zb) + xb * (yr * zg - yg * zr);
    // Chromaticities are of order 1, so a real space has a determinant far from 0; collinear primaries
    // leave only rounding.
    if (!(std::fabs(det) > 1e-12) || !std::isfinite(det))
        return std::nullopt;
    // P^-1 by cofactors; inv[row][col].
    const double inv[3][3] = {
        {(yg * zb - yb * zg) / det, (xb * zg - xg * zb) / det, (xg * yb - xb * yg) / det},
        {(yb * zr - yr * zb) / det, (xr * zb - xb * zr) / det, (xb * yr - xr * yb) / det},
        {(yr * zg - yg * zr) / det, (xg * zr - xr * zg) / det, (xr * yg - xg * yr) / det},
    };
    // The white with Y = 100.
    const double w[3] = {100.0 * s.wx / s.wy, 100.0, 100.0 / s.wy - 100.0 - 100.0 * s.wx / s.wy};
    double scale[3];
    for (int j = 0; j < 3; ++j) {
        scale[j] = inv[j][0] * w[0] + inv[j][1] * w[1] + inv[j][2] * w[2];
        if (scale[j] == 0.0 || !std::isfinite(scale[j]))
            return std::nullopt;
    }
    RGBMatrix m{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            m[i][j] = inv[j][i] / scale[j];
    matrix = m;
    return 1.0 / s.gamma;
}

std::optional<double> CustomRGBWorkingSpace(const RGBPrimaries& p, RGBMatrix& matrix) {
    return RGBWorkingSpace(kCustom, p.redX, p.redY, p.greenX, p.greenY, p.blueX, p.blueY, p.whiteX, p.whiteY,
                           p.gamma, matrix);
}

RGB8 XYZtoRGB8(double X, double Y, double Z, const RGBMatrix& matrix, double inverseGamma,
               int compandingKind) {
    double e[3];
    for (int j = 0; j < 3; ++j) {
        const double v = matrix[0][j] * X + matrix[1][j] * Y + matrix[2][j] * Z;
        if (!(v > 0.0)) {
            e[j] = 0.0;
        } else if (compandingKind == kCompandingPower) {
            e[j] = 255.0 * std::pow(v, inverseGamma);
        } else if (compandingKind == kCompandingSRGB) {
            e[j] = v <= 0.0031308 ? 3294.6 * v : 255.0 * (1.055 * std::pow(v, inverseGamma) - 0.055);
        } else {
            // CIE lightness L* / 100 (CIE 15): the cube root, whatever the space's gamma, so the curve is
            // continuous and monotonic where it meets the straight part at (6/29)^3.
            e[j] = v <= 216.0 / 24389.0 ? 255.0 * (24389.0 * v / 2700.0) : 255.0 * (1.16 * std::cbrt(v) - 0.16);
        }
    }
    const double m = std::max({0.0, e[0], e[1], e[2]});
    RGB8 out;
    out.clipped = m > 255.4999999999;
    if (out.clipped) {
        // Scale all channels together so the hue is kept and the largest channel is exactly 255.
        for (double& ch : e)
            ch = std::isinf(ch) ? 255.0 : ch * 255.0 / m;
    }
    out.red = ToByte(e[0]);
    out.green = ToByte(e[1]);
    out.blue = ToByte(e[2]);
    return out;
}

} // namespace kv
