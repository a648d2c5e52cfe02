#pragma once
// One spectrum with its metadata, its form on the 1-nm grid and every value computed from it.
//
// Creators (instrument readers, importers, file readers, the clipboard, the spectral calculator and the
// data editor) fill the metadata, `Type` and the sampled data, then the holder calls ComputeColorimetry
// with its viewing settings. Specimens are shared as std::shared_ptr<Specimen>; a holder that must not see
// another's changes keeps its own copy made with CopySpecimen.
//
// Storage: every array holds only what it carries. The sampled arrays are sized to `NumData` (at most
// kMaxSampledValues), the visible-range samples to `DataVNumData`, and the colour-rendering and TM-30
// arrays are empty until a light source's rendering has been computed. Read an array that may be empty
// or shorter than an index with ValueAt(), which gives 0 there, the value an unfilled element has always
// had. A reflective specimen sampled at 10 nm with its results takes under 3 KB.
#include "base/Colour32.h"
#include "base/Enums.h"
#include "colour/Grid.h"
#include "colour/RGBSpaces.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace kv {

inline constexpr std::int64_t kMaxSampledValues = 3001; // a sampled range of at most 3000 steps
inline constexpr std::size_t kCRISampleCount = 14;       // CIE 13.3 R1 .. R14
inline constexpr std::size_t kTM30SampleCount = 99;      // TM-30 colour evaluation samples
inline constexpr std::size_t kTM30BinCount = 16;         // TM-30 hue bins

// Element i of an array that may hold fewer values: 0 beyond its end.
inline double ValueAt(const std::vector<double>& values, std::size_t i)
{
    return i < values.size() ? values[i] : 0.0;
}

// A 1-nm spectrum that exists only where it is needed: copied with its owner, one pointer otherwise.
class HeldSpectrum {
public:
    HeldSpectrum() = default;
    HeldSpectrum(const HeldSpectrum& other) : held_(other.held_ ? std::make_unique<Spectrum401>(*other.held_) : nullptr) {}
    HeldSpectrum(HeldSpectrum&&) noexcept = default;
    HeldSpectrum& operator=(const HeldSpectrum& other)
    {
        if (this != &other)
            held_ = other.held_ ? std::make_unique<Spectrum401>(*other.held_) : nullptr;
        return *this;
    }
    HeldSpectrum& operator=(HeldSpectrum&&) noexcept = default;

    const Spectrum401* get() const { return held_.get(); }
    Spectrum401* get() { return held_.get(); }
    Spectrum401& hold(const Spectrum401& values)
    {
        if (!held_)
            held_ = std::make_unique<Spectrum401>(values);
        else if (held_.get() != &values)
            *held_ = values;
        return *held_;
    }
    void reset() { held_.reset(); }

private:
    std::unique_ptr<Spectrum401> held_;
};

class Specimen {
public:
    // Identification and descriptive metadata (UTF-8).
    std::string Id1, Id2, Id3;
    std::string Note, AcquireNote, AcquireDate, ProductionDate, Originator;
    std::string Manufacturer, Model, Material, Surface, SerialNumber, Backing, Reference;
    std::string Instrument, InstrSerNum, InstrIlluminant, Aperture, Filter, Geometry;

    // Sampled data as acquired: DataOriginal[k] is the value at DataStart + k * DataInc nm.
    SpectrumType Type = SpectrumType::EmissiveLight; // files store static_cast<int>(Type)
    std::vector<double> DataOriginal;
    std::int64_t DataStart = 0; // nm
    std::int64_t DataEnd = 0;   // nm
    std::int64_t DataInc = 0;   // nm
    std::int64_t NumData = 0;
    std::int64_t NMeasurements = 0;
    // Per sample, the extremes and spread of the averaged readings; empty when the data carry none.
    std::vector<double> DataMax, DataMin, DataStdDev;

    // Visible range (the samples that lie within 380-780 nm) and the 1-nm spectrum. The 1-nm spectrum is
    // not kept: it is the interpolation of the visible-range samples, made again where it is read (3.2 KB a
    // specimen saved against well under a microsecond a reading). Read it with Read1nm or Copy1nm.
    bool Data1nmAvailable = false;
    // A 1-nm spectrum set as it stands (Edit1nm) or received by CopySpecimen where the visible-range samples
    // do not give it; empty otherwise, and emptied when Init1nmData succeeds.
    HeldSpectrum Data1nmHeld;
    std::vector<double> DataVOriginal; // DataVOriginal[j] at DataVStart + j * DataInc nm
    std::int64_t DataVStart = 0;
    std::int64_t DataVEnd = 0;
    std::int64_t DataVNumData = 0;
    double MaxVal1nm = 0.0;
    double NmMax1nm = 0.0;
    // Relative and reference 1-nm data: nothing computes them; empty, and read as zeros (ValueAt).
    std::vector<double> Data1nmRel, Data1nmRef;

    // Statistics of the spectrum.
    double MaxVal = 0.0, NmMax = 0.0, MinVal = 0.0, Mean = 0.0, SDev = 0.0;
    double SumSpectrum = 0.0, Radiometric = 0.0, Photometric = 0.0;

    // Viewing settings of the last computation.
    int observer = 0; // 0 CIE 1931 2 degree, otherwise CIE 1964 10 degree
    int IlluminantIndex = 0;
    double CIECAM02La = 0.0, CIECAM02ccoef = 0.0, CIECAM02Nc = 0.0, CIECAM02F = 0.0;

    // Colorimetric results.
    double Xt = 0.0, Yt = 0.0, Zt = 0.0;
    double Xn = 0.0, Yn = 0.0, Zn = 0.0;
    double xc = 0.0, yc = 0.0;
    double uprime = 0.0, vprime = 0.0;
    double Lstar = 0.0, astar = 0.0, bstar = 0.0, Cstarab = 0.0, hab = 0.0;
    double ustar = 0.0, vstar = 0.0, Cstaruv = 0.0, huv = 0.0, suv = 0.0;
    double domwave = 0.0, pe = 0.0;
    double CCT = 0.0; // K; -1 when no temperature was found
    // Distance from the Planckian locus in CIE 1960 uv, positive above it; not a number until a light
    // source or display colour has a temperature.
    double duv = std::numeric_limits<double>::quiet_NaN();
    double JCAM02 = 0.0, CCAM02 = 0.0, HCAM02 = 0.0, aCAM02 = 0.0, bCAM02 = 0.0;

    // Densities (reflective and transmissive specimens).
    double AdensR = 0.0, AdensG = 0.0, AdensB = 0.0;
    double EdensR = 0.0, EdensG = 0.0, EdensB = 0.0;
    double IdensR = 0.0, IdensG = 0.0, IdensB = 0.0;
    double MdensR = 0.0, MdensG = 0.0, MdensB = 0.0;
    double TdensR = 0.0, TdensG = 0.0, TdensB = 0.0;
    double Vdens = 0.0, ISO1dens = 0.0, ISO2dens = 0.0;

    // Whiteness and uniformity.
    double CIEWI = 0.0, CIETI = 0.0;
    bool CIEWIAvailable = false;
    double SNI = 0.0;

    // CIE 13.3 colour rendering: empty, or kCRISampleCount values once computed.
    double CRI8 = 0.0, CRI14 = 0.0;
    std::vector<double> CRIR, CRIdEab;

    // TM-30: empty, or filled once a TM-30 calculation succeeded (99 samples, 16 hue bins, 401 values).
    double TMRf = 0.0, TMRg = 0.0;
    std::vector<double> TMRfces, TMdEJab;
    std::vector<double> TMhbinaref, TMhbinbref, TMhbinatest, TMhbinbtest;
    std::vector<double> TMxref, TMyref, TMxtst, TMytst;
    std::vector<double> TMrcs, TMrhs, TMlcf;
    std::vector<double> TMSPDRef, TMSPDTst;
    double TMSPDRefMax = 0.0, TMSPDTstMax = 0.0;

    // Display colour and flags.
    Colour32 SpecColor;
    bool RGBClipped = false;
    Colour32 SpotColor;
    bool DrawWithSpecColor = false;
    bool CustDefined = false; // kept for files; nothing sets it

    // True when the results above describe the last ComputeColorimetry call; false on a new specimen and
    // after a call that could not compute (no usable 1-nm data, or a relative calculation without a
    // usable reference).
    bool ResultsAvailable = false;

    // Sets NumData to n and sizes DataOriginal (and, withSpread, DataMax, DataMin and DataStdDev; otherwise
    // empties them) to n values, keeping the values already held below n and adding zeros. Refuses n
    // outside 0..kMaxSampledValues and then changes nothing.
    bool ResizeSampledData(std::int64_t n, bool withSpread = false);

    // Brings the sampled data onto the 1-nm grid (Sprague interpolation for steps of 2, 3, 4, 5 and 10 nm,
    // a plain copy for 1 nm) and records the maximum of the result. Samples keep their true wavelengths,
    // also when DataStart is off the 380-nm grid of the step. Fails, with Data1nmAvailable false and
    // the 1-nm data untouched, for an unsupported step, a step of 0 or below, data that do not reach into
    // 380-780 nm, or too few visible samples for the interpolation.
    bool Init1nmData();

    // The 1-nm spectrum: the one held, or the interpolation of the visible-range samples written into
    // scratch (zeros where there are none). The reference stays valid while the specimen and scratch are
    // unchanged.
    const Spectrum401& Read1nm(Spectrum401& scratch) const;
    // The same where grid positions [from, to) alone are needed (index 0 at 380 nm): those hold the values
    // Read1nm gives, bit for bit; the rest of the result may be anything.
    const Spectrum401& Read1nm(Spectrum401& scratch, std::size_t from, std::size_t to) const;
    Spectrum401 Copy1nm() const;
    // The 1-nm spectrum held as it stands from now on, to be set by hand (tests, benchmarks): starts as
    // the data read so far. Init1nmData makes the interpolation the data again.
    Spectrum401& Edit1nm();

    // Computes every result for this specimen's Type under the given viewing settings (resampling first
    // while Data1nmAvailable is false). The relative flag asks for emissive specimens to be evaluated
    // against relativeReference; the second pair is accepted for callers that pass it and has no effect.
    // Returns false, leaving every result as it was and ResultsAvailable false, when the 1-nm data cannot be
    // made or when a relative calculation of an emissive specimen has no reference with a non-zero Y.
    bool ComputeColorimetry(int observerCode, const Spectrum401& illuminant, bool relative,
                            const Specimen* relativeReference, bool relative2, const Specimen* relativeReference2,
                            double La, double c, double Nc, double F, const RGBMatrix& rgbMatrix,
                            double invGamma, int compand);

    // Bytes this specimen occupies, itself and the storage its arrays and texts hold.
    std::size_t Footprint() const;

private:
    // Init1nmData, leaving the resampled spectrum in `resampled` (written only on success).
    bool Init1nmData(Spectrum401& resampled);
};

// Copies the source's data, metadata, results, colours and 1-nm spectrum into target's own storage; the
// target keeps its viewing settings, statistics, whiteness and uniformity indices, visible-range working
// data, display flags and Data1nmAvailable, so its next ComputeColorimetry recomputes them. ResultsAvailable
// comes with the results. Copying a specimen onto itself changes nothing.
void CopySpecimen(const Specimen& source, Specimen& target);
// The same from a source given up: what CopySpecimen would copy is moved out of it instead, so that the
// target ends exactly as the copy would leave it and the source with some of its arrays and texts empty.
void MoveSpecimen(Specimen&& source, Specimen& target);

// The tristimulus values are finite. A spectrum holding an infinity (older collection files could store one)
// integrates to none, and neither black nor the channels of 0 that the conversion leaves may stand for it.
bool HasFiniteTristimulus(const Specimen& s);
// The specimen has a colour to show: it was computed, with finite tristimulus values.
bool ColourAvailable(const Specimen& s);

} // namespace kv
