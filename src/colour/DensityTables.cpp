// The ISO 5-3 density responses: Status A, E, I, M and T (red, green, blue each), ISO visual density
// and ISO type 1 and type 2 printing density, as weights on the 1-nm grid.
//
// The broad curves are held at 10 nm (380 to 770 nm); in between, log10 of the weight follows a cubic
// spline through log10 of those values, and each weight is rounded to three significant digits. Built
// that way a curve sums to 100 only within +/- 0.2, which reads a perfect white as a density of up to
// 0.0009; so each broad curve is then scaled once to sum to exactly 100. The narrow Status I bands are
// Sprague's six-point interpolation (linear values) of 10-nm knots, published to sum to 100 within
// 0.015, and are kept as they stand.
#include "colour/ReferenceTables.h"
#include "colour/SpragueWeights.h"

#include <array>
#include <charconv>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <system_error>

namespace kv {

namespace {

constexpr int kBroadCurves = 15;
constexpr int kBroadKnots = 40; // 380, 390, ..., 770 nm
constexpr int kSplineEnd = 770; // nm; 771..780 nm repeat the 770-nm weight
constexpr double kKnotStep = 10.0;

// Weights at every 10 nm, one column per broad curve: Status A R G B, Status E R G B, Status M R G B,
// Status T R G B, ISO visual, ISO type 1, ISO type 2.
constexpr std::array<std::array<double, kBroadCurves>, kBroadKnots> kBroad10nm{{
    {5.01e-62, 5.66e-30, 8.24e-17, 2.03e-18, 1.91e-22, 0.00512, 1.82e-65, 9.16e-14, 9.91e-11, 2.03e-18, 1.51e-22, 0.00421, 2e-05, 0.0451, 0.666}, // 380
    {2.51e-59, 8.98e-28, 5.2e-13, 1.24e-17, 1.91e-20, 0.0512, 7.25e-63, 1.05e-12, 3.12e-08, 1.24e-17, 1.55e-20, 0.0211, 4.3e-05, 1.79, 0.822}, // 390
    {1.26e-56, 1.43e-25, 3.27e-09, 7.64e-17, 1.91e-18, 0.248, 2.88e-60, 1.21e-11, 9.91e-06, 7.64e-17, 1.59e-18, 0.0843, 9.24e-05, 6.22, 0.954}, // 400
    {6.29e-54, 2.26e-23, 2.07e-05, 4.68e-16, 1.91e-16, 0.569, 1.15e-57, 1.39e-10, 0.00312, 4.68e-16, 1.62e-16, 0.238, 0.000199, 1.79, 1.05}, // 410
    {3.16e-51, 3.58e-21, 0.131, 2.88e-15, 1.91e-14, 1.14, 4.59e-55, 1.59e-09, 0.319, 2.88e-15, 1.66e-14, 0.562, 0.000775, 0.0451, 1.13}, // 420
    {1.58e-48, 5.66e-19, 2.15, 1.77e-14, 1.91e-12, 1.56, 1.82e-52, 1.83e-08, 1.06, 1.77e-14, 1.7e-12, 0.843, 0.00265, 0.00272, 1.16}, // 430
    {7.93e-46, 8.98e-17, 3.26, 1.09e-13, 1.91e-10, 1.9, 7.25e-50, 2.1e-07, 1.83, 1.09e-13, 1.74e-10, 1.15, 0.00612, 0.000608, 1.13}, // 440
    {3.96e-43, 1.43e-14, 2.67, 6.65e-13, 1.91e-08, 1.73, 2.88e-47, 2.42e-06, 2.47, 6.65e-13, 1.78e-08, 1.32, 0.0116, 0.000136, 1.03}, // 450
    {1.99e-40, 2.26e-12, 1.36, 4.07e-12, 1.91e-06, 1.44, 1.15e-44, 2.77e-05, 2.23, 4.07e-12, 1.82e-06, 1.41, 0.021, 3.05e-05, 0.846}, // 460
    {9.98e-38, 3.58e-10, 0.357, 2.51e-11, 0.000191, 0.891, 4.59e-42, 0.000319, 1.37, 2.51e-11, 0.000186, 1.36, 0.0361, 6.85e-06, 0.64}, // 470
    {5.01e-35, 5.66e-08, 0.0318, 1.54e-10, 0.0191, 0.341, 1.82e-39, 0.0036, 0.544, 1.54e-10, 0.0191, 1.19, 0.0622, 1.53e-06, 0.442}, // 480
    {2.51e-32, 8.98e-06, 0.0012, 9.45e-10, 0.0953, 0.114, 7.25e-37, 0.0321, 0.137, 9.45e-10, 0.0953, 0.915, 0.104, 3.42e-07, 0.259}, // 490
    {1.26e-29, 0.00143, 4.78e-05, 5.79e-09, 0.535, 0.0152, 2.88e-34, 0.143, 0.0241, 5.79e-09, 0.535, 0.562, 0.179, 7.65e-08, 0.114}, // 500
    {6.29e-27, 0.212, 1.9e-06, 3.56e-08, 1.3, 0.000949, 1.15e-31, 0.419, 0.00176, 3.56e-08, 1.3, 0.254, 0.308, 1.71e-08, 0.0292}, // 510
    {3.16e-24, 1.93, 7.56e-08, 2.18e-07, 1.75, 0.00019, 4.59e-29, 0.946, 1.11e-05, 2.18e-07, 1.75, 0.0703, 0.477, 3.84e-09, 0.00739}, // 520
    {1.58e-21, 3.19, 3.01e-09, 1.34e-06, 1.91, 3.79e-05, 1.82e-26, 1.67, 6.99e-08, 1.34e-06, 1.91, 0.00282, 0.632, 8.59e-10, 0.00189}, // 530
    {7.93e-19, 2.57, 1.2e-10, 8.21e-06, 1.68, 7.6e-06, 7.25e-24, 2.24, 4.42e-10, 8.21e-06, 1.68, 0.000562, 0.76, 1.92e-10, 0.000113}, // 540
    {3.96e-16, 1.41, 4.78e-12, 5.06e-05, 1.26, 1.52e-06, 2.88e-21, 2.21, 2.8e-12, 5.06e-05, 1.26, 0.000137, 0.857, 4.31e-11, 6.81e-06}, // 550
    {1.99e-13, 0.531, 1.9e-13, 0.00031, 0.8, 3.03e-07, 1.15e-18, 1.47, 1.76e-14, 0.00031, 0.8, 3.35e-05, 0.922, 9.65e-12, 4.09e-07}, // 560
    {9.98e-11, 0.13, 7.56e-15, 0.0019, 0.42, 6.08e-08, 4.59e-16, 0.642, 1.11e-16, 0.0019, 0.42, 8.2e-06, 0.946, 2.16e-12, 2.45e-08}, // 570
    {5.01e-08, 0.0186, 3.01e-16, 0.0143, 0.171, 1.22e-08, 1.82e-13, 0.184, 6.99e-19, 0.0143, 0.171, 2e-06, 0.922, 4.83e-13, 1.48e-09}, // 580
    {2.51e-05, 0.00121, 1.2e-17, 0.952, 0.0477, 2.44e-09, 7.25e-11, 0.0333, 4.42e-21, 0.952, 0.0477, 4.91e-07, 0.855, 1.08e-13, 8.88e-11}, // 590
    {0.0126, 2.41e-05, 4.78e-19, 3.17, 0.0133, 4.86e-10, 2.88e-08, 0.00388, 2.8e-23, 3.17, 0.0133, 1.2e-07, 0.755, 2.42e-14, 5.34e-12}, // 600
    {1.48, 4.83e-07, 1.9e-20, 2.69, 0.00171, 9.71e-11, 1.15e-05, 0.000263, 1.76e-25, 2.69, 0.00171, 2.93e-08, 0.635, 5.42e-15, 3.21e-13}, // 610
    {3.4, 9.62e-09, 7.56e-22, 1.74, 0.000191, 1.94e-11, 0.00459, 1.66e-05, 1.11e-27, 1.74, 0.000191, 7.15e-09, 0.509, 1.21e-15, 1.93e-14}, // 620
    {2.53, 1.92e-10, 3.01e-23, 0.792, 2.12e-05, 3.89e-12, 1.07, 1.05e-06, 6.99e-30, 0.792, 2.12e-05, 1.75e-09, 0.371, 2.72e-16, 1.16e-15}, // 630
    {1.37, 3.84e-12, 1.2e-24, 0.317, 2.35e-06, 7.77e-13, 3.56, 6.6e-08, 4.42e-32, 0.317, 2.35e-06, 4.27e-10, 0.256, 6.08e-17, 6.98e-17}, // 640
    {0.657, 7.64e-14, 4.78e-26, 0.158, 2.62e-07, 1.55e-13, 2.82, 4.16e-09, 2.8e-34, 0.158, 2.62e-07, 1.04e-10, 0.164, 1.36e-17, 4.19e-18}, // 650
    {0.27, 1.52e-15, 1.9e-27, 0.0474, 2.92e-08, 3.1e-14, 1.34, 2.63e-10, 1.76e-36, 0.0474, 2.92e-08, 2.55e-11, 0.0974, 3.05e-18, 2.52e-19}, // 660
    {0.121, 3.04e-17, 7.56e-29, 0.0158, 3.25e-09, 6.21e-15, 0.636, 1.66e-11, 1.11e-38, 0.0158, 3.25e-09, 6.23e-12, 0.0531, 6.85e-19, 1.52e-20}, // 670
    {0.0497, 6.07e-19, 3.01e-30, 0.00952, 3.61e-10, 1.24e-15, 0.267, 1.05e-12, 6.99e-41, 0.00952, 3.61e-10, 1.52e-12, 0.0292, 1.53e-19, 9.11e-22}, // 680
    {0.0203, 1.21e-20, 1.2e-31, 0.00474, 4.01e-11, 2.5e-16, 0.11, 6.6e-14, 4.42e-43, 0.00474, 4.01e-11, 3.72e-13, 0.0146, 3.42e-20, 5.48e-23}, // 690
    {0.00821, 2.41e-22, 4.78e-33, 0.00158, 4.45e-12, 4.97e-17, 0.0448, 4.16e-15, 2.8e-45, 0.00158, 4.45e-12, 9.08e-14, 0.00753, 7.65e-21, 3.29e-24}, // 700
    {0.00317, 4.83e-24, 1.9e-34, 0.000317, 4.94e-13, 9.94e-18, 0.0173, 2.63e-16, 1.76e-47, 0.000317, 4.94e-13, 2.21e-14, 0.00396, 1.71e-21, 1.98e-25}, // 710
    {0.00121, 9.62e-26, 7.56e-36, 6.33e-05, 5.5e-14, 1.98e-18, 0.00661, 1.66e-17, 1.11e-49, 6.33e-05, 5.5e-14, 5.43e-15, 0.00204, 3.84e-22, 1.19e-26}, // 720
    {0.000469, 1.92e-27, 3.01e-37, 1.27e-05, 6.11e-15, 3.98e-19, 0.00257, 1.05e-18, 6.99e-52, 1.27e-05, 6.11e-15, 1.33e-15, 0.00104, 8.59e-23, 7.15e-28}, // 730
    {0.000187, 3.84e-29, 1.2e-38, 2.54e-06, 6.8e-16, 7.94e-20, 0.000999, 6.6e-20, 4.42e-54, 2.54e-06, 6.8e-16, 3.24e-16, 0.000511, 1.92e-23, 4.31e-29}, // 740
    {7.44e-05, 7.64e-31, 4.78e-40, 5.06e-07, 7.56e-17, 1.59e-20, 0.000402, 4.16e-21, 2.8e-56, 5.06e-07, 7.56e-17, 7.91e-17, 0.000255, 4.31e-24, 2.58e-30}, // 750
    {2.97e-05, 1.52e-32, 1.9e-41, 1.02e-07, 8.4e-18, 3.18e-21, 0.00016, 2.63e-22, 1.76e-58, 1.02e-07, 8.4e-18, 1.93e-17, 0.000132, 9.65e-25, 1.55e-31}, // 760
    {1.18e-05, 3.04e-34, 7.56e-43, 2.03e-08, 9.34e-19, 6.36e-22, 6.4e-05, 1.66e-23, 1.11e-60, 2.03e-08, 9.34e-19, 4.72e-18, 9.24e-05, 2.16e-25, 9.34e-33}, // 770
}};

// Second derivative of the log10 spline at 380 nm (log10 per nm squared). It is 0 except for the four
// curves that are still above 0.2 % of their peak at 380 nm.
constexpr std::array<double, kBroadCurves> kStartCurvature{
    0, 0, 0,        // Status A
    0, 0, -0.00649, // Status E
    0, 0, 0,        // Status M
    0, 0, 0.00562,  // Status T
    0, 0.00800, -0.00238,
};

// Where each broad curve goes: index into the 18 curves in table order A, E, I, M, T, visual.
constexpr std::array<int, kBroadCurves> kBroadSlot{0, 1, 2, 3, 4, 5, 9, 10, 11, 12, 13, 14, 15, 16, 17};

// The Status I knots every 10 nm from 380 nm; all other knots, and those beyond the grid, are 0.
struct Knot {
    int nm;
    double value;
};
constexpr std::array<Knot, 6> kStatusIRed{{
    {600, -0.02876}, {610, -0.1282}, {620, 5.15696}, {630, 5.15696}, {640, -0.1282}, {650, -0.02876}}};
constexpr int kStatusIGreenShift = -90; // green is red 90 nm towards the blue
constexpr std::array<Knot, 7> kStatusIBlue{{
    {400, -0.000641}, {410, -0.185}, {420, 1.57}, {430, 7.24}, {440, 1.57}, {450, -0.185}, {460, -0.000641}}};

// Status I blue below 400 nm, where its band runs into the start of the grid: the tabulated weights
// at 380 .. 399 nm (they are not the interpolation of the knots above).
constexpr std::array<double, 20> kStatusIBlueStart{
    0,       -0.00169, -0.00236, -0.00365, -0.00595, -0.00876, -0.0111, -0.0119, -0.0102, -0.006,
    0,       0.000514, 0.00506,  0.0126,   0.0214,   0.0294,   0.0346,  0.0352,  0.0296,  0.0175,
};

// The tabulated red and green weights at the far edges of their bands, -7e-06 where the
// interpolation gives -7.01e-06.
constexpr std::array<int, 2> kStatusIRedEdges{571, 679};
constexpr std::array<int, 2> kStatusIGreenEdges{481, 589};
constexpr double kStatusIEdgeWeight = -7e-06;

using Curves = std::array<Spectrum401, 18>;

constexpr int Col(int nm) { return nm - kGridStart; }

// The Double nearest to v rounded to three significant digits. Decimal text conversion is exact both
// ways, which a power-of-ten scale is not for weights down to 1e-65.
double RoundTo3Digits(double v)
{
    if (v == 0.0)
        return 0.0;
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, v, std::chars_format::scientific, 2);
    double rounded = 0.0;
    const auto read = std::from_chars(text, written.ptr, rounded);
    if (written.ec != std::errc() || read.ec != std::errc())
        throw std::logic_error("density weight out of range");
    return rounded;
}

// A cubic spline in log10 of the weights through the 10-nm values: second derivative `startCurvature`
// at 380 nm and 0 at 770 nm.
void BroadCurve(int column, double startCurvature, Spectrum401& curve)
{
    std::array<double, kBroadKnots> y{};
    for (int i = 0; i < kBroadKnots; ++i)
        y[i] = std::log10(kBroad10nm[i][column]);

    // Second derivatives m at the knots: m[i-1] + 4 m[i] + m[i+1] = 6 (y[i+1] - 2 y[i] + y[i-1]) / h^2,
    // solved by forward elimination and back substitution with the two ends fixed.
    std::array<double, kBroadKnots> m{}, diag{}, rhs{};
    m[0] = startCurvature;
    m[kBroadKnots - 1] = 0.0;
    for (int i = 1; i < kBroadKnots - 1; ++i) {
        diag[i] = 4.0;
        rhs[i] = 6.0 * (y[i + 1] - 2.0 * y[i] + y[i - 1]) / (kKnotStep * kKnotStep);
    }
    rhs[1] -= m[0];
    rhs[kBroadKnots - 2] -= m[kBroadKnots - 1];
    for (int i = 2; i < kBroadKnots - 1; ++i) {
        const double f = 1.0 / diag[i - 1];
        diag[i] -= f;
        rhs[i] -= f * rhs[i - 1];
    }
    for (int i = kBroadKnots - 2; i >= 1; --i)
        m[i] = (rhs[i] - (i + 1 < kBroadKnots - 1 ? m[i + 1] : 0.0)) / diag[i];

    const double h = kKnotStep;
    for (int j = 0; j <= kSplineEnd - kGridStart; ++j) {
        const int i = j / 10;
        const int k = j % 10;
        if (k == 0) {
            curve[j] = kBroad10nm[i][column]; // the knots are data
            continue;
        }
        const double t = k;
        const double s = h - t;
        const double logValue = m[i] * s * s * s / (6.0 * h) + m[i + 1] * t * t * t / (6.0 * h)
                                + (y[i] / h - m[i] * h / 6.0) * s + (y[i + 1] / h - m[i + 1] * h / 6.0) * t;
        curve[j] = RoundTo3Digits(std::pow(10.0, logValue));
    }
    for (int j = kSplineEnd - kGridStart + 1; j < kGridSize; ++j)
        curve[j] = curve[kSplineEnd - kGridStart];
}

// Density divides the weighted sum by 100: a curve that sums to 100 reads a perfect white as 0.
void ScaleToSumOf100(Spectrum401& curve)
{
    double sum = 0.0;
    for (double w : curve)
        sum += w;
    const double factor = 100.0 / sum;
    for (double& w : curve)
        w *= factor;
}

// Sprague's six-point interpolation of 10-nm knots (knots beyond the grid are 0), three digits.
template <std::size_t N>
void StatusIBand(const std::array<Knot, N>& knots, int shift, Spectrum401& curve)
{
    constexpr int kKnots = (kGridEnd - kGridStart) / 10 + 1;
    std::array<double, kKnots> p{};
    for (const Knot& knot : knots)
        p[(knot.nm + shift - kGridStart) / 10] = knot.value;
    const auto knotAt = [&p](int i) { return i >= 0 && i < kKnots ? p[i] : 0.0; };

    const auto& w = sprague::kWeights10nm;
    for (int j = 0; j < kGridSize; ++j) {
        const int i = j / 10;
        const auto& stencil = w.rows[j % 10];
        double sum = 0.0;
        for (int n = 0; n < 6; ++n)
            sum += stencil[n] * knotAt(i - 2 + n);
        curve[j] = RoundTo3Digits(sum / w.denominator);
    }
}

} // namespace

void BuildDensityTables()
{
    // All eighteen curves first; the tables are written only once every curve exists.
    auto curves = std::make_unique<Curves>();
    Curves& c = *curves;
    for (int col = 0; col < kBroadCurves; ++col)
        BroadCurve(col, kStartCurvature[col], c[kBroadSlot[col]]);

    // ISO type 1 printing density is symmetric about its 400-nm peak over the first 40 nm of the grid;
    // the spline's free start bends it slightly, so the short side takes the values of the long side.
    Spectrum401& iso1 = c[16];
    for (int d = 1; d <= 20; ++d)
        iso1[Col(400 - d)] = iso1[Col(400 + d)];
    for (int col = 0; col < kBroadCurves; ++col)
        ScaleToSumOf100(c[kBroadSlot[col]]);

    Spectrum401& red = c[6];
    Spectrum401& green = c[7];
    Spectrum401& blue = c[8];
    StatusIBand(kStatusIRed, 0, red);
    StatusIBand(kStatusIRed, kStatusIGreenShift, green);
    StatusIBand(kStatusIBlue, 0, blue);
    for (int nm : kStatusIRedEdges)
        red[nm - kGridStart] = kStatusIEdgeWeight;
    for (int nm : kStatusIGreenEdges)
        green[nm - kGridStart] = kStatusIEdgeWeight;
    for (std::size_t j = 0; j < kStatusIBlueStart.size(); ++j)
        blue[j] = kStatusIBlueStart[j];

    ReferenceTableStorage& s = WritableReferenceTables();
    const std::array<DensityTable*, 6> tables{&s.densityStatusA, &s.densityStatusE, &s.densityStatusI,
                                              &s.densityStatusM, &s.densityStatusT, &s.densityVisual};
    for (int j = 0; j < kGridSize; ++j)
        for (int t = 0; t < 6; ++t)
            for (int r = 0; r < 3; ++r)
                (*tables[t])[r][j] = s.densityWeights[j].w[3 * t + r] = c[3 * t + r][j];
}

} // namespace kv
