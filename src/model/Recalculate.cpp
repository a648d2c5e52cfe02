/*
 * Applies one colorimetry computation to many specimens in parallel and reduces the outcome to
 * counts of computed and failed ones. A recalculation first detaches the viewing settings, then
 * takes one of two paths. Without a stop callback the specimens are computed in place; with one,
 * each worker snapshots its specimen before computing it, and a stop or an exception writes the
 * snapshots back. The workers share two atomic counters and otherwise write only to their own
 * index, so no lock is taken here. The reference tables have to be built before the workers start,
 * because they read them concurrently.
 */
#include "model/Recalculate.h"

#include "base/Enums.h"
#include "colour/ReferenceTables.h"

#include <array>
#include <atomic>
#include <exception>
#include <iterator>
#include <memory>
#include <optional>
#include <vector>

namespace kv {
namespace {

// Everything ComputeColorimetry may change in a specimen, so that a stopped recalculation can put it
// back. The spectra are not among them: the sampled data never change, and the 1-nm and visible-range
// data only on a specimen's first computation (kept then, and only then).
constexpr double Specimen::*kResultValues[] = {
    &Specimen::MaxVal,      &Specimen::NmMax,        &Specimen::MinVal,      &Specimen::Mean,
    &Specimen::SDev,        &Specimen::SumSpectrum,  &Specimen::Radiometric, &Specimen::Photometric,
    &Specimen::CIECAM02La,  &Specimen::CIECAM02ccoef, &Specimen::CIECAM02Nc, &Specimen::CIECAM02F,
    &Specimen::Xt,          &Specimen::Yt,           &Specimen::Zt,          &Specimen::Xn,
    &Specimen::Yn,          &Specimen::Zn,           &Specimen::xc,          &Specimen::yc,
    &Specimen::uprime,      &Specimen::vprime,       &Specimen::Lstar,       &Specimen::astar,
    &Specimen::bstar,       &Specimen::Cstarab,      &Specimen::hab,         &Specimen::ustar,
    &Specimen::vstar,       &Specimen::Cstaruv,      &Specimen::huv,         &Specimen::suv,
    &Specimen::domwave,     &Specimen::pe,           &Specimen::CCT,         &Specimen::duv,
    &Specimen::JCAM02,      &Specimen::CCAM02,       &Specimen::HCAM02,      &Specimen::aCAM02,
    &Specimen::bCAM02,      &Specimen::AdensR,       &Specimen::AdensG,      &Specimen::AdensB,
    &Specimen::EdensR,      &Specimen::EdensG,       &Specimen::EdensB,      &Specimen::IdensR,
    &Specimen::IdensG,      &Specimen::IdensB,       &Specimen::MdensR,      &Specimen::MdensG,
    &Specimen::MdensB,      &Specimen::TdensR,       &Specimen::TdensG,      &Specimen::TdensB,
    &Specimen::Vdens,       &Specimen::ISO1dens,     &Specimen::ISO2dens,    &Specimen::CIEWI,
    &Specimen::CIETI,       &Specimen::SNI,          &Specimen::CRI8,        &Specimen::CRI14,
    &Specimen::TMRf,        &Specimen::TMRg,         &Specimen::TMSPDRefMax, &Specimen::TMSPDTstMax,
};

// The colour-rendering and TM-30 results: empty but for light sources.
constexpr std::vector<double> Specimen::*kResultArrays[] = {
    &Specimen::CRIR,        &Specimen::CRIdEab,     &Specimen::TMRfces,    &Specimen::TMdEJab,
    &Specimen::TMhbinaref,  &Specimen::TMhbinbref,  &Specimen::TMhbinatest, &Specimen::TMhbinbtest,
    &Specimen::TMxref,      &Specimen::TMyref,      &Specimen::TMxtst,     &Specimen::TMytst,
    &Specimen::TMrcs,       &Specimen::TMrhs,       &Specimen::TMlcf,      &Specimen::TMSPDRef,
    &Specimen::TMSPDTst,
};

// KeptResults fills this by position, so the order of the members matters: start, end and count
// have the same type, and swapping two of them would still compile.
struct Resampling {
    HeldSpectrum held1nm;
    std::vector<double> visible;
    std::int64_t start, end, count;
    double maxVal, nmMax;
};

// The snapshot does not remember which specimen it came from; the caller pairs the two by index
// and must hand restore the same specimen.
class KeptResults {
public:
    // This has to run before the computation: the flags read here, Data1nmAvailable above all,
    // decide what is copied, and the computation may change them.
    explicit KeptResults(const Specimen& s)
        : observer_(s.observer), illuminant_(s.IlluminantIndex), colour_(s.SpecColor), clipped_(s.RGBClipped),
          whiteness_(s.CIEWIAvailable), available_(s.ResultsAvailable), resampled_(s.Data1nmAvailable)
    {
        for (std::size_t k = 0; k < std::size(kResultValues); ++k)
            values_[k] = s.*kResultValues[k];
        // The first non-empty array causes all of them to be copied. If every one is empty nothing
        // is allocated, and a null arrays_ later tells restore to clear them, which keeps the
        // snapshot of a specimen other than a light source small.
        for (const auto member : kResultArrays) {
            if (!(s.*member).empty()) {
                arrays_ = std::make_unique<Arrays>();
                for (std::size_t k = 0; k < std::size(kResultArrays); ++k)
                    (*arrays_)[k] = s.*kResultArrays[k];
                break;
            }
        }
        if (!s.Data1nmAvailable)
            resampling_.reset(new Resampling{s.Data1nmHeld, s.DataVOriginal, s.DataVStart, s.DataVEnd, s.DataVNumData,
                                             s.MaxVal1nm, s.NmMax1nm});
    }

    void restore(Specimen& s) const
    {
        for (std::size_t k = 0; k < std::size(kResultValues); ++k)
            s.*kResultValues[k] = values_[k];
        // Clearing is needed even though nothing was kept: the interrupted computation may have
        // filled arrays that were empty before.
        for (std::size_t k = 0; k < std::size(kResultArrays); ++k) {
            if (arrays_)
                s.*kResultArrays[k] = (*arrays_)[k];
            else
                (s.*kResultArrays[k]).clear();
        }
        s.observer = observer_;
        s.IlluminantIndex = illuminant_;
        s.SpecColor = colour_;
        s.RGBClipped = clipped_;
        s.CIEWIAvailable = whiteness_;
        s.ResultsAvailable = available_;
        s.Data1nmAvailable = resampled_;
        // A null resampling_ means the 1-nm data already existed when the snapshot was taken, so
        // these fields are left alone.
        if (resampling_) {
            s.Data1nmHeld = resampling_->held1nm;
            s.DataVOriginal = resampling_->visible;
            s.DataVStart = resampling_->start;
            s.DataVEnd = resampling_->end;
            s.DataVNumData = resampling_->count;
            s.MaxVal1nm = resampling_->maxVal;
            s.NmMax1nm = resampling_->nmMax;
        }
    }

private:
    using Arrays = std::array<std::vector<double>, std::size(kResultArrays)>;
    // Entry k belongs to kResultValues[k]; a member added to that table is saved and restored
    // without further changes here.
    std::array<double, std::size(kResultValues)> values_{};
    int observer_;
    int illuminant_;
    Colour32 colour_;
    bool clipped_, whiteness_, available_, resampled_;
    std::unique_ptr<Arrays> arrays_;
    std::unique_ptr<Resampling> resampling_;
};

// Copies the specimen itself, not just the pointer; a null pointer stays null, meaning there is no
// such specimen.
std::shared_ptr<Specimen> OwnCopy(const std::shared_ptr<Specimen>& specimen)
{
    return specimen ? std::make_shared<Specimen>(*specimen) : nullptr;
}

// Turns a thrown standard exception into an ordinary failure, so one bad specimen does not end the
// run. An exception of another type is not caught here and leaves through the caller.
bool ComputeOne(Specimen& s, const std::function<bool(Specimen&)>& compute)
{
    bool ok = false;
    try {
        ok = compute(s);
    } catch (const std::exception&) {
        ok = false;
    }
    // A failed computation may have overwritten some values already, so the flag is what tells
    // readers not to use them.
    if (!ok)
        s.ResultsAvailable = false;
    return ok;
}

} // namespace

// The plain copy still shares the three specimens with the original; each is then replaced by a
// copy of its own.
CollectionViewing DetachedViewing(const CollectionViewing& viewing)
{
    CollectionViewing own = viewing;
    own.customIlluminant = OwnCopy(viewing.customIlluminant);
    own.relativeReference = OwnCopy(viewing.relativeReference);
    own.relativeReference2 = OwnCopy(viewing.relativeReference2);
    return own;
}

// The references are passed as raw pointers, null where none is set, so the viewing must stay
// alive until the call returns.
bool ComputeUnderViewing(Specimen& specimen, const CollectionViewing& v)
{
    return specimen.ComputeColorimetry(v.observer, v.currentIlluminant, v.relative, v.relativeReference.get(),
                                       v.relativeReference2Used, v.relativeReference2.get(), v.La, v.c, v.Nc, v.F,
                                       v.xyzToRgb, v.invGamma, v.compand);
}

// The settings are written before computing, and they stay in the specimen even if the computation
// then fails. The illuminant code is only recorded; the computation itself is given
// currentIlluminant.
bool ComputeAsAdded(Specimen& specimen, const CollectionViewing& v)
{
    specimen.observer = v.observer;
    specimen.IlluminantIndex = v.illuminant;
    specimen.CIECAM02La = v.La;
    specimen.CIECAM02ccoef = v.c;
    specimen.CIECAM02Nc = v.Nc;
    specimen.CIECAM02F = v.F;
    return ComputeUnderViewing(specimen, v);
}

RecalculationResult ComputeSpecimens(std::span<const std::shared_ptr<Specimen>> specimens,
                                     const std::function<bool(Specimen&)>& compute, const ParallelControl& control)
{
    BuildReferenceTables(); // read-only from here on, by every thread
    std::atomic<std::size_t> computed{0}, failed{0};
    const ParallelOutcome outcome = ParallelFor(
        specimens.size(),
        [&](std::size_t i) {
            // Both counters have the same type, so the conditional yields the counter itself and
            // the increment is atomic. Five entries with one null and one failing give computed 3
            // and failed 1.
            if (Specimen* s = specimens[i].get())
                ++(ComputeOne(*s, compute) ? computed : failed);
        },
        control);
    RecalculationResult result;
    result.computed = computed;
    result.failed = failed;
    result.stopped = outcome.stopped;
    return result;
}

RecalculationResult RecalculateCollection(std::span<const std::shared_ptr<Specimen>> specimens,
                                          const CollectionViewing& viewing, const ParallelControl& control)
{
    // The lambda below holds this by reference, so it has to outlive the parallel run.
    const CollectionViewing own = DetachedViewing(viewing);
    const auto compute = [&own](Specimen& s) { return ComputeUnderViewing(s, own); };
    if (!control.stopRequested)
        return ComputeSpecimens(specimens, compute, control);

    // Each worker keeps a specimen's former results in that specimen's own slot before computing it.
    BuildReferenceTables();
    // The slots are sized up front so that no worker makes the vector grow. A slot still empty at
    // the end belongs to a null entry or to a specimen that was never reached, and putBack skips
    // it.
    std::vector<std::optional<KeptResults>> kept(specimens.size());
    std::atomic<std::size_t> computed{0}, failed{0};
    const auto putBack = [&] {
        for (std::size_t i = 0; i < kept.size(); ++i)
            if (kept[i])
                kept[i]->restore(*specimens[i]);
    };
    ParallelOutcome outcome;
    try {
        outcome = ParallelFor(
            specimens.size(),
            [&](std::size_t i) {
                if (Specimen* s = specimens[i].get()) {
                    // The snapshot comes first; taken after the computation it would keep the new
                    // values. It also stands outside ComputeOne's try block, so running out of
                    // memory here ends the run instead of counting as a failed specimen.
                    kept[i].emplace(*s);
                    ++(ComputeOne(*s, compute) ? computed : failed);
                }
            },
            control);
    } catch (...) {
        // The collection must not be left half recalculated when the run ends by an exception, so
        // the snapshots go back before it is passed on.
        putBack();
        throw;
    }
    RecalculationResult result;
    if (outcome.stopped) {
        putBack();
        result.stopped = true;
        // The counts stay 0 after a stop, since no new result survives.
        return result;
    }
    result.computed = computed;
    result.failed = failed;
    return result;
}

RecalculationResult RecalculateCollection(std::span<const std::shared_ptr<Specimen>> specimens,
                                          const CollectionViewing& viewing, const RecalculationProgress& progress)
{
    ParallelControl control;
    control.progress = progress;
    return RecalculateCollection(specimens, viewing, control);
}

// The slash and the last part are written whatever the codes are: two unknown codes give "/ Abs.".
std::string ObsIllumCaption(int observer, int illuminant, bool relative)
{
    std::string caption;
    if (const auto o = EnumFromCode<Observer>(observer))
        caption += ShortName(*o);
    caption += '/';
    if (const auto i = EnumFromCode<Illuminant>(illuminant))
        caption += ShortName(*i);
    caption += relative ? " Rel." : " Abs.";
    return caption;
}

} // namespace kv
