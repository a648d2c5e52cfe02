/*
 * Compares two import results from the outside in and changes neither. SameReading settles the
 * outcome and the collection's own fields, then walks the specimens in order, handing sampled
 * values to SameBits and, on request, computed results to SameColorimetry. The first difference
 * ends everything with false, without telling which field differed.
 */
#pragma once
// What the exchange text targets check of a reading on one thread against one on four: the same collection or
// the same refusal, with every value and, where computed, every colorimetric result the same to the bit.
#include "files/ExchangeText.h"

#include <bit>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace kv::fuzz {

// Bit patterns instead of ==: a NaN matches an identical NaN, while 0.0 and -0.0 count as
// different.
inline bool SameBits(const std::vector<double>& a, const std::vector<double>& b)
{
    // Must come first, as the loop indexes b by a's size.
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::bit_cast<std::uint64_t>(a[i]) != std::bit_cast<std::uint64_t>(b[i]))
            return false;
    return true;
}

inline bool SameColorimetry(const Specimen& x, const Specimen& y)
{
    // Two specimens that both lack results still go on: their stored numbers have to agree too.
    if (x.ResultsAvailable != y.ResultsAvailable || x.Data1nmAvailable != y.Data1nmAvailable)
        return false;
    // A double member is compared only if it is listed here; the vectors follow below.
    for (const double Specimen::*v :
         {&Specimen::Xt, &Specimen::Yt, &Specimen::Zt, &Specimen::xc, &Specimen::yc, &Specimen::Lstar, &Specimen::astar,
          &Specimen::bstar, &Specimen::hab, &Specimen::ustar, &Specimen::vstar, &Specimen::domwave, &Specimen::CCT,
          &Specimen::duv, &Specimen::JCAM02, &Specimen::Vdens, &Specimen::TdensR, &Specimen::CIEWI, &Specimen::SNI,
          &Specimen::CRI8, &Specimen::TMRf, &Specimen::TMRg, &Specimen::SumSpectrum, &Specimen::Photometric,
          &Specimen::Radiometric})
        if (std::bit_cast<std::uint64_t>(x.*v) != std::bit_cast<std::uint64_t>(y.*v))
            return false;
    return SameBits(x.CRIR, y.CRIR) && SameBits(x.TMRfces, y.TMRfces);
}

inline bool SameReading(const TextImportResult& a, const TextImportResult& b, bool colorimetry)
{
    // The negations compare presence, not addresses: two separate documents pass, one beside a
    // null does not.
    if (a.message != b.message || !a.document != !b.document)
        return false;
    // Both are null here and the messages already matched, so the refusals agree.
    if (!a.document)
        return true;
    const auto& x = a.document->specimens();
    const auto& y = b.document->specimens();
    if (x.size() != y.size() || a.document->description() != b.document->description() ||
        a.document->viewing().illuminant != b.document->viewing().illuminant)
        return false;
    for (std::size_t i = 0; i < x.size(); ++i) {
        if (x[i]->Id1 != y[i]->Id1 || x[i]->Id2 != y[i]->Id2 || x[i]->Id3 != y[i]->Id3 ||
            x[i]->Type != y[i]->Type || x[i]->Material != y[i]->Material || x[i]->Note != y[i]->Note ||
            x[i]->NMeasurements != y[i]->NMeasurements || x[i]->DataStart != y[i]->DataStart ||
            x[i]->DataInc != y[i]->DataInc || !SameBits(x[i]->DataOriginal, y[i]->DataOriginal))
            return false;
        if (colorimetry && !SameColorimetry(*x[i], *y[i]))
            return false;
    }
    return true;
}

} // namespace kv::fuzz
