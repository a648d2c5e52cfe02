// The specimen record: resampling onto the 1-nm grid, the colorimetry pipeline and the deep copy.
#include "model/Specimen.h"

#include "colour/CCT.h"
#include "colour/CIECAM02.h"
#include "colour/ColourRendering.h"
#include "colour/ColourSpaces.h"
#include "colour/Density.h"
#include "colour/DominantWavelength.h"
#include "colour/IlluminantConstants.h"
#include "colour/ReferenceTables.h"
#include "colour/Sprague.h"
#include "colour/TM30.h"
#include "colour/Tristimulus.h"
#include "colour/Whiteness.h"
#include "model/Statistics.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <utility>

namespace kv {
namespace {

// The sampled values that lie within the grid: DataOriginal[first .. first + count - 1], the first at
// start nm and the last at end nm, every `step` nm.
struct VisibleRange {
    std::int64_t first = 0;
    std::int64_t count = 0;
    std::int64_t start = 0;
    std::int64_t end = 0;
};

// The visible range of a specimen's sampled data, or nullopt when the step is not positive, the counts
// are out of bounds or no sample lies within 380-780 nm. Samples keep their own wavelengths: a start
// off the step's grid (375 nm at 10 nm) gives a range starting at the first sample inside (385 nm).
std::optional<VisibleRange> FindVisibleRange(const Specimen& s)
{
    const std::int64_t step = s.DataInc;
    if (step <= 0 || step > kGridEnd - kGridStart)
        return std::nullopt;
    if (s.NumData <= 0 || s.NumData > kMaxSampledValues)
        return std::nullopt;
    // Bound the start so that no wavelength below can overflow: data starting further down than the
    // longest sampled range never reach the grid.
    constexpr std::int64_t kLongestSpan = (kMaxSampledValues - 1) * (kGridEnd - kGridStart);
    if (s.DataStart > kGridEnd || s.DataStart < kGridStart - kLongestSpan || s.DataEnd < s.DataStart)
        return std::nullopt;

    // Samples actually held: the count, the array and the stated end must all agree on them.
    std::int64_t held = std::min<std::int64_t>(s.NumData, static_cast<std::int64_t>(s.DataOriginal.size()));
    held = std::min<std::int64_t>(held, std::min<std::int64_t>(s.DataEnd - s.DataStart, kLongestSpan) / step + 1);
    if (held <= 0)
        return std::nullopt;

    VisibleRange r;
    r.first = s.DataStart >= kGridStart ? 0 : (kGridStart - s.DataStart + step - 1) / step;
    std::int64_t last = held - 1;
    if (s.DataStart + last * step > kGridEnd)
        last = (kGridEnd - s.DataStart) / step;
    if (last < r.first)
        return std::nullopt;
    r.count = last - r.first + 1;
    r.start = s.DataStart + r.first * step;
    r.end = s.DataStart + last * step;
    return r;
}

bool Resample(std::span<const double> v, std::int64_t start, std::int64_t end, std::int64_t step,
              std::int64_t count, Spectrum401& out)
{
    switch (step) {
    case 1:
        out.fill(0.0);
        std::copy(v.begin(), v.begin() + count, out.begin() + (start - kGridStart));
        return true;
    case 2:
        return SpragueTo1nmFrom2nm(v, start, end, step, count, out);
    case 3:
        return SpragueTo1nmFrom3nm(v, start, end, step, count, out);
    case 4:
        return SpragueTo1nmFrom4nm(v, start, end, step, count, out);
    case 5:
        return SpragueTo1nmFrom5nm(v, start, end, step, count, out);
    case 10:
        return SpragueTo1nmFrom10nm(v, start, end, step, count, out);
    default:
        return false;
    }
}

// The step of the visible-range samples, or 0 when they cannot be samples Init1nmData resampled.
std::int64_t VisibleStep(const Specimen& s)
{
    const std::int64_t count = s.DataVNumData;
    if (count < 2 || static_cast<std::int64_t>(s.DataVOriginal.size()) != count || s.DataVStart < kGridStart ||
        s.DataVEnd > kGridEnd || s.DataVEnd <= s.DataVStart || (s.DataVEnd - s.DataVStart) % (count - 1) != 0)
        return 0;
    return (s.DataVEnd - s.DataVStart) / (count - 1);
}

bool UsableWhite(const std::optional<XYZ>& w)
{
    return w && std::isfinite(w->X) && std::isfinite(w->Y) && std::isfinite(w->Z) && w->Y != 0.0;
}

// Sum of the 401 grid values in four interleaved partial sums, which lets the additions overlap.
double SumOf(const Spectrum401& values)
{
    double partial[4] = {0.0, 0.0, 0.0, 0.0};
    std::size_t i = 0;
    for (; i + 4 <= values.size(); i += 4) {
        partial[0] += values[i];
        partial[1] += values[i + 1];
        partial[2] += values[i + 2];
        partial[3] += values[i + 3];
    }
    for (; i < values.size(); ++i)
        partial[i % 4] += values[i];
    return (partial[0] + partial[1]) + (partial[2] + partial[3]);
}

template <std::size_t N>
void Store(std::vector<double>& to, const std::array<double, N>& from)
{
    to.assign(from.begin(), from.end()); // reuses the vector's storage after the first time
}

} // namespace

bool Specimen::ResizeSampledData(std::int64_t n, bool withSpread)
{
    if (n < 0 || n > kMaxSampledValues)
        return false;
    const auto size = static_cast<std::size_t>(n);
    DataOriginal.resize(size);
    if (withSpread) {
        DataMax.resize(size);
        DataMin.resize(size);
        DataStdDev.resize(size);
    } else {
        DataMax.clear();
        DataMin.clear();
        DataStdDev.clear();
    }
    NumData = n;
    return true;
}

bool Specimen::Init1nmData()
{
    Spectrum401 resampled;
    return Init1nmData(resampled);
}

bool Specimen::Init1nmData(Spectrum401& resampled)
{
    const auto range = FindVisibleRange(*this);
    const bool interpolated = DataInc == 2 || DataInc == 3 || DataInc == 4 || DataInc == 5 || DataInc == 10;
    // Sprague's end extrapolation needs six samples; a 1-nm copy needs two to be a spectrum at all.
    if (!range || !(interpolated || DataInc == 1) || range->count < (interpolated ? 6 : 2)) {
        Data1nmAvailable = false;
        return false;
    }

    const std::span<const double> visible(DataOriginal.data() + range->first,
                                          static_cast<std::size_t>(range->count));
    if (!Resample(visible, range->start, range->end, DataInc, range->count, resampled)) {
        Data1nmAvailable = false;
        return false;
    }

    DataVStart = range->start;
    DataVEnd = range->end;
    DataVNumData = range->count;
    DataVOriginal.assign(visible.begin(), visible.end());
    Data1nmHeld.reset();
    const Spectrum401& data1nm = resampled;

    // A tiny negative start, so that a spectrum of zeros still has its maximum at 380 nm; of equal
    // maxima the shortest wavelength wins. The largest value is found first (four running maxima that
    // the compiler can keep in vector registers), then the first wavelength that holds it: the same value
    // and wavelength a single running maximum gives, 0 and -0 counting as equal as they do there.
    constexpr double kBelowAll = -9.99999999e-99;
    double largest[4] = {kBelowAll, kBelowAll, kBelowAll, kBelowAll};
    int k = 0;
    for (; k + 4 <= kGridSize; k += 4) {
        for (int lane = 0; lane < 4; ++lane)
            largest[lane] = data1nm[k + lane] > largest[lane] ? data1nm[k + lane] : largest[lane];
    }
    for (; k < kGridSize; ++k)
        largest[0] = data1nm[k] > largest[0] ? data1nm[k] : largest[0];
    double top = kBelowAll;
    for (double v : largest)
        top = v > top ? v : top;
    MaxVal1nm = kBelowAll;
    NmMax1nm = -999.0;
    if (top > kBelowAll) {
        k = 0;
        while (!(data1nm[k] == top))
            ++k;
        MaxVal1nm = data1nm[k];
        NmMax1nm = kGridStart + k;
    }
    Data1nmAvailable = true;
    return true;
}

const Spectrum401& Specimen::Read1nm(Spectrum401& scratch) const
{
    if (const Spectrum401* held = Data1nmHeld.get())
        return *held;
    // The visible-range samples are those Init1nmData resampled, with their step: the same call again
    // gives the same values to the bit.
    const std::int64_t step = VisibleStep(*this);
    if (step > 0 && Resample(DataVOriginal, DataVStart, DataVEnd, step, DataVNumData, scratch))
        return scratch;
    scratch.fill(0.0);
    return scratch;
}

const Spectrum401& Specimen::Read1nm(Spectrum401& scratch, std::size_t from, std::size_t to) const
{
    if (Data1nmHeld.get() != nullptr)
        return *Data1nmHeld.get();
    // A 1-nm copy costs no more whole than in part.
    const std::int64_t step = VisibleStep(*this);
    if (step <= 1)
        return Read1nm(scratch);
    SpragueTo1nmPart(DataVOriginal, DataVStart, DataVEnd, step, DataVNumData, scratch, from, to);
    return scratch;
}

Spectrum401 Specimen::Copy1nm() const
{
    Spectrum401 scratch;
    return Read1nm(scratch);
}

Spectrum401& Specimen::Edit1nm()
{
    if (Spectrum401* held = Data1nmHeld.get())
        return *held;
    Spectrum401 scratch;
    return Data1nmHeld.hold(Read1nm(scratch));
}

bool Specimen::ComputeColorimetry(int observerCode, const Spectrum401& illuminant, bool relative,
                                  const Specimen* relativeReference, bool /*relative2*/,
                                  const Specimen* /*relativeReference2*/, double La, double c, double Nc,
                                  double F, const RGBMatrix& rgbMatrix, double invGamma, int compand)
{
    // Everything that can fail is settled before the first result is written, so that the results
    // describe either this call entirely or the previous one (flagged unavailable).
    const auto fail = [this] {
        ResultsAvailable = false;
        return false;
    };

    const auto range = FindVisibleRange(*this);
    if (!range)
        return fail();

    // The illuminant's own white on the scale Yn = 100, and what else all specimens under it share.
    const IlluminantConstants shared = ConstantsOfIlluminant(observerCode, illuminant);
    const std::optional<XYZ>& white = shared.white;
    if (!UsableWhite(white))
        return fail();

    const bool emissive = Type == SpectrumType::EmissiveLight || Type == SpectrumType::EmissiveMonitor;
    const bool relativeEmissive = emissive && relative;
    XYZ ref;
    if (relativeEmissive) {
        if (relativeReference == nullptr)
            return fail();
        Spectrum401 referenceScratch;
        const auto r = ComputeSpecimenXYZ(relativeReference->Read1nm(referenceScratch),
                                          static_cast<int>(relativeReference->Type), observerCode, illuminant);
        if (!UsableWhite(r))
            return fail();
        ref = *r;
    }

    // Resampling now leaves the 1-nm data in scratch; otherwise they are read (made) once here.
    Spectrum401 scratch;
    const bool resampleNow = !Data1nmAvailable;
    if (resampleNow && !Init1nmData(scratch))
        return fail();
    const Spectrum401& data1nm = resampleNow ? scratch : Read1nm(scratch);

    // Tristimulus values as the integration gives them.
    std::optional<XYZ> raw, underD65;
    switch (Type) {
    case SpectrumType::EmissiveLight:
    case SpectrumType::EmissiveMonitor:
        raw = relativeEmissive ? ComputeSpecimenXYZ(data1nm, static_cast<int>(Type), observerCode, illuminant)
                               : std::optional<XYZ>(ComputeEmissiveXYZ(data1nm, observerCode));
        break;
    case SpectrumType::Observer:
        raw = ComputeSpecimenXYZ(data1nm, static_cast<int>(SpectrumType::Observer), observerCode, illuminant);
        break;
    case SpectrumType::Reflective:
        // The whiteness formulae take the sample under D65: integrated in the same pass unless it is the
        // illuminant itself.
        if (shared.isD65) {
            raw = XYZFromSpectrum(observerCode, illuminant, data1nm);
            underD65 = raw;
        } else {
            const auto both = XYZFromSpectrumUnderTwo(observerCode, illuminant,
                                                      gIlluminantSPD[CodeOf(Illuminant::D65)], data1nm);
            raw = both[0];
            underD65 = both[1];
        }
        break;
    case SpectrumType::Transmissive:
        raw = XYZFromSpectrum(observerCode, illuminant, data1nm);
        break;
    default:
        raw = XYZ{}; // no tristimulus step: Xt, Yt, Zt keep their values
        break;
    }
    if (!raw)
        return fail();

    // From here on nothing fails.
    observer = observerCode;

    // Statistics of the samples as taken within the visible range.
    const std::span<const double> samples(DataOriginal.data() + range->first,
                                          static_cast<std::size_t>(range->count));
    MaxVal = -9.999999e+99;
    MinVal = 9.999999e+99;
    NmMax = static_cast<double>(range->start);
    double sum = 0.0;
    for (std::size_t j = 0; j < samples.size(); ++j) {
        const double v = samples[j];
        if (v > MaxVal) {
            MaxVal = v;
            NmMax = static_cast<double>(range->start + static_cast<std::int64_t>(j) * DataInc);
        }
        MinVal = std::min(MinVal, v);
        sum += v;
    }
    SDev = StdDev(samples);

    Xn = white->X;
    Yn = white->Y;
    Zn = white->Z;
    XYZ w{Xn, Yn, Zn}; // the white of CIELAB, CIELUV and CIECAM02

    if (relativeEmissive) {
        const double scale = 100.0 / ref.Y;
        Xt = raw->X * scale;
        Yt = raw->Y * scale;
        Zt = raw->Z * scale;
        w = XYZ{ref.X * scale, 100.0, ref.Z * scale};
    } else if (emissive || Type == SpectrumType::Observer || Type == SpectrumType::Reflective ||
               Type == SpectrumType::Transmissive) {
        Xt = raw->X;
        Yt = raw->Y;
        Zt = raw->Z;
    }

    Mean = sum / static_cast<double>(samples.size());
    SumSpectrum = SumOf(data1nm);
    Radiometric = SumSpectrum;
    Photometric = raw->Y;

    const Chromaticity xy = XYZtoxy(Xt, Yt, Zt);
    xc = xy.x;
    yc = xy.y;

    // CIECAM02 under the same white as CIELAB.
    CIECAM02La = La;
    CIECAM02ccoef = c;
    CIECAM02Nc = Nc;
    CIECAM02F = F;
    // Tristimulus values that are not finite (a spectrum holding an infinity) give no appearance and no
    // dominant wavelength: not available, never the zeros of a result that was not made.
    const bool finiteXYZ = std::isfinite(Xt) && std::isfinite(Yt) && std::isfinite(Zt);
    constexpr double kNotAvailable = std::numeric_limits<double>::quiet_NaN();
    const auto cam = CIECAM02Forward(Xt, Yt, Zt, w.X, w.Y, w.Z, La, c, Nc, F);
    const CIECAM02Result appearance =
        cam.value_or(finiteXYZ ? CIECAM02Result{}
                               : CIECAM02Result{kNotAvailable, kNotAvailable, kNotAvailable, kNotAvailable,
                                                kNotAvailable, kNotAvailable});
    JCAM02 = appearance.J;
    CCAM02 = appearance.C;
    HCAM02 = appearance.h;
    aCAM02 = appearance.a;
    bCAM02 = appearance.b;

    const Lab lab = XYZtoLab(Xt, Yt, Zt, w.X, w.Y, w.Z);
    Lstar = lab.L;
    astar = lab.a;
    bstar = lab.b;
    const ChromaHue ch = abToCh(astar, bstar);
    Cstarab = ch.C;
    hab = ch.h;

    const LuvPrime lp = XYZtoLuvPrime(Xt, Yt, Zt, w.X, w.Y, w.Z);
    uprime = lp.uPrime;
    vprime = lp.vPrime;
    const Luv luv = XYZtoLuv(Xt, Yt, Zt, w.X, w.Y, w.Z);
    ustar = luv.u;
    vstar = luv.v;
    const ChromaHueSaturation chs = LuvToChs(luv.L, luv.u, luv.v);
    Cstaruv = chs.C;
    huv = chs.h;
    suv = chs.s;

    const RGB8 rgb = XYZtoRGB8(Xt, Yt, Zt, rgbMatrix, invGamma, compand);
    RGBClipped = rgb.clipped;
    SpecColor = Colour32::fromRgb(rgb.red, rgb.green, rgb.blue);

    // Correlated colour temperature of light sources and displays. It is defined on the CIE 1931 2 degree
    // chromaticity (CIE 15), so under the 10 degree observer the source is integrated once more with the
    // 2 degree functions; colour rendering and TM-30 take that temperature and chromaticity too.
    Chromaticity xy2 = xy;
    if (emissive) {
        if (observerCode != 0) {
            const XYZ xyz2 = ComputeEmissiveXYZ(data1nm, 0);
            xy2 = XYZtoxy(xyz2.X, xyz2.Y, xyz2.Z);
        }
        double t = kNoCCT;
        CCTRobertson(xy2.x, xy2.y, t);
        CCT = t;
        duv = t > 0.0 ? PlanckianDuv(xy2.x, xy2.y) : std::numeric_limits<double>::quiet_NaN();
    } else {
        duv = std::numeric_limits<double>::quiet_NaN();
    }

    // Colour rendering of light sources; the working results start at 0 on every call.
    if (Type == SpectrumType::EmissiveLight) {
        std::array<double, kCRISampleCount> ri{}, dE{};
        // CIE 13.3's own distance from its reference illuminant is a check on the index, not the Duv
        // that lighting users read.
        double ra = 0.0, mean14 = 0.0, dc = 0.0;
        const UVPrime uv2 = observerCode != 0 ? xyTouvPrime(xy2.x, xy2.y) : UVPrime{uprime, vprime};
        ColorRenderingIndex(data1nm, CCT, uv2.uPrime, uv2.vPrime, ra, mean14, dc, ri, dE);
        CRI8 = ra;
        CRI14 = mean14;
        Store(CRIR, ri);
        Store(CRIdEab, dE);
        // TM-30 results are kept only when the calculation succeeds; otherwise the former ones stay.
        TM30Result tm; // on the stack: no allocation per call
        if (ComputeTM30(CCT, data1nm, tm)) {
            Store(TMSPDRef, tm.TMSPDRef);
            Store(TMSPDTst, tm.TMSPDTst);
            TMSPDRefMax = tm.TMSPDRefMax;
            TMSPDTstMax = tm.TMSPDTstMax;
            TMRf = tm.TMRf;
            TMRg = tm.TMRg;
            Store(TMRfces, tm.TMRfces);
            Store(TMdEJab, tm.TMdEJab);
            Store(TMhbinaref, tm.TMhbinaref);
            Store(TMhbinbref, tm.TMhbinbref);
            Store(TMhbinatest, tm.TMhbinatest);
            Store(TMhbinbtest, tm.TMhbinbtest);
            Store(TMxref, tm.TMxref);
            Store(TMyref, tm.TMyref);
            Store(TMxtst, tm.TMxtst);
            Store(TMytst, tm.TMytst);
            Store(TMrcs, tm.TMrcs);
            Store(TMrhs, tm.TMrhs);
            Store(TMlcf, tm.TMlcf);
        }
    }

    // The dominant wavelength always refers to the illuminant's white.
    const DominantWavelengthResult dw = DominantWavelength(xc, yc, Xn, Yn, Zn);
    domwave = finiteXYZ ? dw.wavelength : kNotAvailable;
    pe = finiteXYZ ? dw.purity : kNotAvailable;

    const bool surface = Type == SpectrumType::Reflective || Type == SpectrumType::Transmissive;
    const int vStart = static_cast<int>(range->start);
    const int vEnd = static_cast<int>(range->end);
    if (surface) {
        const std::span<const double> visible1nm(data1nm.data() + (vStart - kGridStart),
                                                 static_cast<std::size_t>(vEnd - vStart + 1));
        SNI = ComputeSNI(visible1nm, vStart, vEnd, 1);
    }

    CIEWIAvailable = false;
    if (Type == SpectrumType::Reflective) {
        double wi = 0.0, ti = 0.0;
        if (WhitenessTintOf(shared.whitenessWhite, underD65, wi, ti)) {
            CIEWI = wi;
            CIETI = ti;
            CIEWIAvailable = true;
        } else {
            CIEWI = 0.0;
            CIETI = 0.0;
        }
    }

    if (surface) {
        const AllDensities d = DensitiesOfSpectrum(data1nm, vStart, vEnd, 1);
        const Densities &a = d.statusA, &e = d.statusE, &i = d.statusI, &m = d.statusM, &t = d.statusT;
        const Densities& v = d.visual;
        AdensR = a[0], AdensG = a[1], AdensB = a[2];
        EdensR = e[0], EdensG = e[1], EdensB = e[2];
        IdensR = i[0], IdensG = i[1], IdensB = i[2];
        MdensR = m[0], MdensG = m[1], MdensB = m[2];
        TdensR = t[0], TdensG = t[1], TdensB = t[2];
        Vdens = v[0], ISO1dens = v[1], ISO2dens = v[2];
    }

    ResultsAvailable = true;
    return true;
}

bool HasFiniteTristimulus(const Specimen& s)
{
    return std::isfinite(s.Xt) && std::isfinite(s.Yt) && std::isfinite(s.Zt);
}

bool ColourAvailable(const Specimen& s) { return s.ResultsAvailable && HasFiniteTristimulus(s); }

std::size_t Specimen::Footprint() const
{
    std::size_t bytes = sizeof(Specimen) + (Data1nmHeld.get() != nullptr ? sizeof(Spectrum401) : 0);
    for (const std::vector<double>* a : {&DataOriginal, &DataMax, &DataMin, &DataStdDev, &DataVOriginal, &Data1nmRel,
                                         &Data1nmRef, &CRIR, &CRIdEab, &TMRfces, &TMdEJab, &TMhbinaref, &TMhbinbref,
                                         &TMhbinatest, &TMhbinbtest, &TMxref, &TMyref, &TMxtst, &TMytst, &TMrcs,
                                         &TMrhs, &TMlcf, &TMSPDRef, &TMSPDTst})
        bytes += a->capacity() * sizeof(double);
    const std::size_t inPlace = std::string().capacity();
    for (const std::string* t : {&Id1, &Id2, &Id3, &Note, &AcquireNote, &AcquireDate, &ProductionDate,
                                 &Originator, &Manufacturer, &Model, &Material, &Surface, &SerialNumber,
                                 &Backing, &Reference, &Instrument, &InstrSerNum, &InstrIlluminant, &Aperture,
                                 &Filter, &Geometry}) {
        if (t->capacity() > inPlace)
            bytes += t->capacity() + 1;
    }
    return bytes;
}

namespace {

// What CopySpecimen carries, taken from the source as it is given: copied from a source that stays, moved
// out of one that is given up.
template <class Source>
void TransferSpecimen(Source&& source, Specimen& t)
{
    const Specimen& s = source;
    const auto take = [&](auto... members) { ((t.*members = static_cast<Source&&>(source).*members), ...); };

    take(&Specimen::Id1, &Specimen::Id2, &Specimen::Id3);
    take(&Specimen::Material, &Specimen::Manufacturer, &Specimen::Model);
    take(&Specimen::SerialNumber, &Specimen::ProductionDate, &Specimen::Surface);
    take(&Specimen::Originator, &Specimen::Note, &Specimen::Instrument, &Specimen::InstrSerNum);
    take(&Specimen::Type);
    take(&Specimen::Filter, &Specimen::Geometry, &Specimen::Aperture, &Specimen::Reference);
    take(&Specimen::InstrIlluminant, &Specimen::Backing);
    take(&Specimen::NMeasurements);
    take(&Specimen::AcquireDate, &Specimen::AcquireNote);
    take(&Specimen::DataStart, &Specimen::DataEnd, &Specimen::DataInc, &Specimen::NumData);

    take(&Specimen::DataOriginal, &Specimen::DataMax, &Specimen::DataMin, &Specimen::DataStdDev);

    // The target's visible-range samples stay; where they do not give the source's 1-nm spectrum, the
    // target holds that spectrum. (The source's is read from its own visible-range samples or the spectrum
    // it holds, neither of which is taken above.)
    Spectrum401 fromSource, fromTarget;
    const Spectrum401& given = s.Read1nm(fromSource);
    t.Data1nmHeld.reset();
    if (std::memcmp(given.data(), t.Read1nm(fromTarget).data(), sizeof given) != 0)
        t.Data1nmHeld.hold(given);
    take(&Specimen::TMSPDRef, &Specimen::TMSPDTst);
    take(&Specimen::TMRfces, &Specimen::TMdEJab);
    take(&Specimen::TMhbinaref, &Specimen::TMhbinbref, &Specimen::TMhbinatest, &Specimen::TMhbinbtest);
    take(&Specimen::TMxref, &Specimen::TMyref, &Specimen::TMxtst, &Specimen::TMytst);
    take(&Specimen::TMrcs, &Specimen::TMrhs, &Specimen::TMlcf);
    take(&Specimen::CRIR, &Specimen::CRIdEab);

    take(&Specimen::Xt, &Specimen::Yt, &Specimen::Zt, &Specimen::xc, &Specimen::yc, &Specimen::SumSpectrum);
    take(&Specimen::Lstar, &Specimen::astar, &Specimen::bstar, &Specimen::Cstarab, &Specimen::hab);
    take(&Specimen::ustar, &Specimen::vstar, &Specimen::Cstaruv, &Specimen::huv, &Specimen::suv);
    take(&Specimen::JCAM02, &Specimen::CCAM02, &Specimen::HCAM02, &Specimen::aCAM02, &Specimen::bCAM02);
    take(&Specimen::domwave, &Specimen::pe, &Specimen::Photometric, &Specimen::Radiometric);
    take(&Specimen::TMRf, &Specimen::TMRg, &Specimen::TMSPDRefMax, &Specimen::TMSPDTstMax);
    take(&Specimen::uprime, &Specimen::vprime);
    take(&Specimen::CRI8, &Specimen::CRI14, &Specimen::CCT, &Specimen::duv);
    take(&Specimen::Vdens, &Specimen::ISO1dens, &Specimen::ISO2dens);
    take(&Specimen::AdensR, &Specimen::AdensG, &Specimen::AdensB);
    take(&Specimen::EdensR, &Specimen::EdensG, &Specimen::EdensB);
    take(&Specimen::IdensR, &Specimen::IdensG, &Specimen::IdensB);
    take(&Specimen::MdensR, &Specimen::MdensG, &Specimen::MdensB);
    take(&Specimen::TdensR, &Specimen::TdensG, &Specimen::TdensB);
    take(&Specimen::observer);
    take(&Specimen::Xn, &Specimen::Yn, &Specimen::Zn);

    take(&Specimen::SpecColor, &Specimen::SpotColor);
    take(&Specimen::ResultsAvailable); // the results came with the copy
}

} // namespace

void CopySpecimen(const Specimen& source, Specimen& target)
{
    if (&source == &target)
        return;
    TransferSpecimen(source, target);
}

void MoveSpecimen(Specimen&& source, Specimen& target)
{
    if (&source == &target)
        return;
    TransferSpecimen(std::move(source), target);
}

} // namespace kv
