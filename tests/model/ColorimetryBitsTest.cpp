// Every result ComputeColorimetry stores, pinned to the last bit over a few hundred varied specimens and
// viewing settings: a change that reorders a sum, caches a value under the wrong key or skips a term that
// was not zero moves some bit, and the field whose fingerprint moved is named.
//
// The fingerprints were taken from the straightforward pipeline (every white point, weight and sum
// recomputed for each specimen). Regenerate them only for a deliberate change of results: run the test
// with KV_PRINT_COLORIMETRY_BITS=1 and paste what it prints.
#include "model/Specimen.h"

#include "colour/RGBSpaces.h"
#include "colour/ReferenceTables.h"
#include "colour/Sprague.h"

#include "model/SrgbFixture.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace kv {
namespace {

// FNV-1a over the exact bits of every value a field took, in order.
class Fingerprints {
public:
    void Add(const char* field, std::uint64_t bits)
    {
        std::uint64_t& h = hashes_.try_emplace(field, 14695981039346656037ull).first->second;
        for (int byte = 0; byte < 8; ++byte) {
            h ^= (bits >> (8 * byte)) & 0xFFu;
            h *= 1099511628211ull;
        }
    }
    // Every not-a-number counts as one: which of two NaNs an operation passes on follows the compiler's
    // choice of operand order, not anything the program states.
    void Add(const char* field, double v)
    {
        Add(field, std::isnan(v) ? std::uint64_t{0x7ff8000000000000} : std::bit_cast<std::uint64_t>(v));
    }
    void Add(const char* field, bool v) { Add(field, static_cast<std::uint64_t>(v)); }
    void Add(const char* field, const std::vector<double>& values)
    {
        Add(field, static_cast<std::uint64_t>(values.size()));
        for (double v : values)
            Add(field, v);
    }
    const std::map<std::string, std::uint64_t>& Hashes() const { return hashes_; }

private:
    std::map<std::string, std::uint64_t> hashes_;
};

void Record(Fingerprints& f, bool returned, const Specimen& s)
{
#define KV_FIELD(name) f.Add(#name, s.name)
    f.Add("returned", returned);
    KV_FIELD(ResultsAvailable);
    KV_FIELD(Data1nmAvailable);
    const Spectrum401 oneNm = s.Copy1nm();
    f.Add("Data1nm", std::vector<double>(oneNm.begin(), oneNm.end()));
    KV_FIELD(DataVOriginal);
    f.Add("DataVRange", static_cast<std::uint64_t>(s.DataVStart * 1000003 + s.DataVEnd * 1009 + s.DataVNumData));
    KV_FIELD(MaxVal1nm), KV_FIELD(NmMax1nm);
    KV_FIELD(MaxVal), KV_FIELD(NmMax), KV_FIELD(MinVal), KV_FIELD(Mean), KV_FIELD(SDev);
    KV_FIELD(SumSpectrum), KV_FIELD(Radiometric), KV_FIELD(Photometric);
    f.Add("observer", static_cast<std::uint64_t>(s.observer));
    KV_FIELD(CIECAM02La), KV_FIELD(CIECAM02ccoef), KV_FIELD(CIECAM02Nc), KV_FIELD(CIECAM02F);
    KV_FIELD(Xt), KV_FIELD(Yt), KV_FIELD(Zt), KV_FIELD(Xn), KV_FIELD(Yn), KV_FIELD(Zn);
    KV_FIELD(xc), KV_FIELD(yc), KV_FIELD(uprime), KV_FIELD(vprime);
    KV_FIELD(Lstar), KV_FIELD(astar), KV_FIELD(bstar), KV_FIELD(Cstarab), KV_FIELD(hab);
    KV_FIELD(ustar), KV_FIELD(vstar), KV_FIELD(Cstaruv), KV_FIELD(huv), KV_FIELD(suv);
    KV_FIELD(domwave), KV_FIELD(pe), KV_FIELD(CCT), KV_FIELD(duv);
    KV_FIELD(JCAM02), KV_FIELD(CCAM02), KV_FIELD(HCAM02), KV_FIELD(aCAM02), KV_FIELD(bCAM02);
    KV_FIELD(AdensR), KV_FIELD(AdensG), KV_FIELD(AdensB);
    KV_FIELD(EdensR), KV_FIELD(EdensG), KV_FIELD(EdensB);
    KV_FIELD(IdensR), KV_FIELD(IdensG), KV_FIELD(IdensB);
    KV_FIELD(MdensR), KV_FIELD(MdensG), KV_FIELD(MdensB);
    KV_FIELD(TdensR), KV_FIELD(TdensG), KV_FIELD(TdensB);
    KV_FIELD(Vdens), KV_FIELD(ISO1dens), KV_FIELD(ISO2dens);
    KV_FIELD(CIEWI), KV_FIELD(CIETI), KV_FIELD(CIEWIAvailable), KV_FIELD(SNI);
    KV_FIELD(CRI8), KV_FIELD(CRI14), KV_FIELD(CRIR), KV_FIELD(CRIdEab);
    KV_FIELD(TMRf), KV_FIELD(TMRg), KV_FIELD(TMRfces), KV_FIELD(TMdEJab);
    KV_FIELD(TMhbinaref), KV_FIELD(TMhbinbref), KV_FIELD(TMhbinatest), KV_FIELD(TMhbinbtest);
    KV_FIELD(TMxref), KV_FIELD(TMyref), KV_FIELD(TMxtst), KV_FIELD(TMytst);
    KV_FIELD(TMrcs), KV_FIELD(TMrhs), KV_FIELD(TMlcf), KV_FIELD(TMSPDRef), KV_FIELD(TMSPDTst);
    KV_FIELD(TMSPDRefMax), KV_FIELD(TMSPDTstMax);
    KV_FIELD(RGBClipped);
    f.Add("SpecColor", static_cast<std::uint64_t>(s.SpecColor.value));
#undef KV_FIELD
}

struct Grid {
    int start, end, step;
};

// The grids files hold: 10 nm over 380-780, 380-730 and 400-700 nm, off the 380-nm grid, 5, 4, 3, 2 and
// 1 nm, and ranges reaching past the visible on both sides.
constexpr Grid kGrids[] = {{380, 780, 10}, {380, 730, 10}, {400, 700, 10}, {375, 785, 10}, {360, 830, 5},
                           {380, 780, 5},  {390, 720, 2},  {380, 780, 1},  {400, 700, 1},  {420, 760, 4},
                           {380, 779, 3}};

constexpr SpectrumType kTypes[] = {SpectrumType::Reflective, SpectrumType::Transmissive,
                                   SpectrumType::EmissiveLight, SpectrumType::EmissiveMonitor,
                                   SpectrumType::Observer};

// Shape `shape` at nm, for specimen number n: bumps, edges, greys, near-blacks, near-whites, a peaked
// source, a spectrum dipping below zero and one with a non-finite sample.
double Shape(int shape, int n, double nm, int index)
{
    const double v = 0.37 * n;
    switch (shape) {
    case 0: return 0.05 + 0.8 * std::exp(-std::pow((nm - 450.0 - 13.0 * n) / (25.0 + v), 2.0));
    case 1: return 0.03 + 0.9 / (1.0 + std::exp(-(nm - 560.0 - 7.0 * n) / 9.0));
    case 2: return 0.9 / (1.0 + std::exp((nm - 500.0 - 5.0 * n) / 15.0)) + 0.02;
    case 3: return 0.18 + 0.001 * n;
    case 4: return 0.002 + 0.001 * std::sin(nm / 17.0 + v);
    case 5: return 0.97 - 0.02 * std::cos(nm / 41.0 + v);
    case 6: return 0.01 * std::exp(-std::pow((nm - 610.0) / 12.0, 2.0)) +
                   0.007 * std::exp(-std::pow((nm - 545.0) / 8.0, 2.0)) +
                   0.004 * std::exp(-std::pow((nm - 450.0 - n) / 10.0, 2.0));
    case 7: return 0.004 * std::sin(nm / 23.0 + v);
    case 8: return (index == 3 && n % 2 == 0) ? std::numeric_limits<double>::infinity()
                   : (index == 5 ? std::numeric_limits<double>::quiet_NaN() : 0.4);
    default: return 0.3 + 0.3 * std::sin(nm / (30.0 + n));
    }
}
constexpr int kShapes = 10;

Specimen MakeSpecimen(int n)
{
    const Grid g = kGrids[n % std::size(kGrids)];
    Specimen s;
    s.Type = kTypes[(n / 3) % std::size(kTypes)];
    s.DataStart = g.start;
    s.DataEnd = g.end;
    s.DataInc = g.step;
    s.ResizeSampledData((g.end - g.start) / g.step + 1);
    const int shape = (n / 7) % kShapes;
    for (std::size_t j = 0; j < s.DataOriginal.size(); ++j)
        s.DataOriginal[j] = Shape(shape, n, g.start + g.step * static_cast<double>(j), static_cast<int>(j));
    return s;
}

struct Viewing {
    int observer;
    int illuminant;
    bool relative;
    double La, c, Nc, F;
};

// Illuminants of every kind (incandescent, daylight, equal energy, fluorescent, LED and the empty custom
// row), both observers, relative evaluation with a usable and an unusable reference, and three surrounds.
Viewing ViewingFor(int n, int pass)
{
    constexpr int kIlluminants[] = {0, 2, 4, 6, 8, 17, 21, 4, 29, 30};
    const int k = n + 5 * pass;
    return {(k / 2) % 2, kIlluminants[k % std::size(kIlluminants)], (k % 3) == 1,
            k % 4 == 0 ? 0.0 : 64.0 + k, k % 5 == 0 ? 0.525 : 0.69, k % 5 == 0 ? 0.8 : 1.0, 1.0};
}

constexpr int kSpecimens = 420;

class ColorimetryBits : public test::SrgbFixture {
protected:
    void SetUp() override
    {
        SrgbFixture::SetUp();
        if (HasFatalFailure())
            return;
        reference_ = MakeSpecimen(112); // a peaked light source
        ASSERT_EQ(reference_.Type, SpectrumType::EmissiveLight);
        ASSERT_TRUE(reference_.Init1nmData());
        darkReference_ = reference_;
        darkReference_.Edit1nm().fill(0.0);
    }

    // Two computations in a row, as a recalculation after a change of viewing settings runs them.
    bool Compute(Specimen& s, int n, int pass) const
    {
        const Viewing v = ViewingFor(n, pass);
        const Specimen* ref = v.relative ? (n % 11 == 0 ? &darkReference_ : &reference_) : nullptr;
        return s.ComputeColorimetry(v.observer, gIlluminantSPD[v.illuminant], v.relative, ref, false, nullptr,
                                    v.La, v.c, v.Nc, v.F, srgb_, invGamma_, 1);
    }

    Specimen reference_, darkReference_;
};

const std::map<std::string, std::uint64_t> kExpected = {
#include "ColorimetryBits.inc"
};

TEST_F(ColorimetryBits, EveryStoredResultKeepsItsBits)
{
    Fingerprints f;
    for (int n = 0; n < kSpecimens; ++n) {
        Specimen s = MakeSpecimen(n);
        for (int pass = 0; pass < 2; ++pass) {
            const bool ok = Compute(s, n, pass);
            Record(f, ok, s);
        }
    }

    // The 1.3-nm interpolation shares the Sprague stencils with the resampling above.
    for (int n = 0; n < 40; ++n) {
        const int count = 6 + 7 * n;
        std::vector<double> samples(static_cast<std::size_t>(count));
        for (int j = 0; j < count; ++j)
            samples[static_cast<std::size_t>(j)] = Shape(n % kShapes, n, 380.0 + 1.3 * j, j);
        Spectrum401 out;
        const bool ok = SpragueTo1nmFrom1_3nm(samples, 380.0, 380.0 + 1.3 * (count - 1), 1.3, count, out);
        f.Add("Sprague1.3nm", ok);
        f.Add("Sprague1.3nm", std::vector<double>(out.begin(), out.end()));
    }

    if (std::getenv("KV_PRINT_COLORIMETRY_BITS") != nullptr) {
        for (const auto& [field, hash] : f.Hashes())
            std::printf("    {\"%s\", 0x%016llxull},\n", field.c_str(), static_cast<unsigned long long>(hash));
    }
    ASSERT_EQ(f.Hashes().size(), kExpected.size());
    for (const auto& [field, hash] : f.Hashes()) {
        const auto expected = kExpected.find(field);
        ASSERT_NE(expected, kExpected.end()) << field;
        EXPECT_EQ(hash, expected->second) << "the bits of " << field << " moved";
    }
}

// Worker threads computing under different observers and illuminants at once give what one thread gives:
// nothing one computation keeps for the next leaks between threads or settings.
TEST_F(ColorimetryBits, ThreadsUnderDifferentSettingsAgreeWithOneThread)
{
    constexpr int kThreads = 4;
    constexpr int kPerThread = 60;
    std::vector<Specimen> serial, parallel;
    for (int n = 0; n < kThreads * kPerThread; ++n)
        serial.push_back(MakeSpecimen(n));
    parallel = serial;
    std::vector<bool> serialOk(serial.size());
    for (std::size_t n = 0; n < serial.size(); ++n)
        serialOk[n] = Compute(serial[n], static_cast<int>(n), 0);

    std::vector<std::thread> workers;
    std::vector<char> ok(serial.size());
    for (int t = 0; t < kThreads; ++t) {
        workers.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i) {
                const int n = i * kThreads + t; // neighbours differ in illuminant and observer
                ok[static_cast<std::size_t>(n)] = Compute(parallel[static_cast<std::size_t>(n)], n, 0);
            }
        });
    }
    for (std::thread& w : workers)
        w.join();

    for (std::size_t n = 0; n < serial.size(); ++n) {
        Fingerprints a, b;
        Record(a, serialOk[n], serial[n]);
        Record(b, ok[n] != 0, parallel[n]);
        EXPECT_EQ(a.Hashes(), b.Hashes()) << "specimen " << n;
    }
}

} // namespace
} // namespace kv
