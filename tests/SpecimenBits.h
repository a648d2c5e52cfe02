/*
 * Compares two specimens field by field and reports the first difference as a GoogleTest assertion
 * result. Tables of pointers to members list the texts, whole numbers, doubles and arrays, and a
 * loop over a table reads the same member from both specimens. The 1-nm spectrum, whether it is
 * held, and the codes and flags follow by name. The tables are the list of what is compared, so a
 * field added to Specimen goes unchecked until it is entered here.
 */
#pragma once
// Whether two specimens hold the same: every text, code, flag and value they store, the values compared by
// their bits (NaN results and the sign of a zero count too), and the 1-nm spectrum as it reads and whether
// it is held.
#include "model/Specimen.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace kv::test {

inline ::testing::AssertionResult SameSpecimenBits(const Specimen& a, const Specimen& b)
{
    // The position in this table is the number a failure prints, counted from 0: "text 4" is
    // AcquireNote. Inserting an entry in the middle renumbers those after it.
    static constexpr std::string Specimen::*kTexts[] = {
        &Specimen::Id1,          &Specimen::Id2,          &Specimen::Id3,         &Specimen::Note,
        &Specimen::AcquireNote,  &Specimen::AcquireDate,  &Specimen::ProductionDate, &Specimen::Originator,
        &Specimen::Manufacturer, &Specimen::Model,        &Specimen::Material,    &Specimen::Surface,
        &Specimen::SerialNumber, &Specimen::Backing,      &Specimen::Reference,   &Specimen::Instrument,
        &Specimen::InstrSerNum,  &Specimen::InstrIlluminant, &Specimen::Aperture, &Specimen::Filter,
        &Specimen::Geometry};
    // A pointer to member must match the field's type exactly, so a code of another integer or
    // enum type belongs in the comparison by name near the end.
    static constexpr std::int64_t Specimen::*kIntegers[] = {
        &Specimen::DataStart,  &Specimen::DataEnd,  &Specimen::DataInc,      &Specimen::NumData,
        &Specimen::NMeasurements, &Specimen::DataVStart, &Specimen::DataVEnd, &Specimen::DataVNumData};
    // Numbered from 0 like the texts: "value 14" is Xt.
    static constexpr double Specimen::*kDoubles[] = {
        &Specimen::MaxVal1nm, &Specimen::NmMax1nm, &Specimen::MaxVal, &Specimen::NmMax, &Specimen::MinVal,
        &Specimen::Mean, &Specimen::SDev, &Specimen::SumSpectrum, &Specimen::Radiometric, &Specimen::Photometric,
        &Specimen::CIECAM02La, &Specimen::CIECAM02ccoef, &Specimen::CIECAM02Nc, &Specimen::CIECAM02F,
        &Specimen::Xt, &Specimen::Yt, &Specimen::Zt, &Specimen::Xn, &Specimen::Yn, &Specimen::Zn, &Specimen::xc,
        &Specimen::yc, &Specimen::uprime, &Specimen::vprime, &Specimen::Lstar, &Specimen::astar, &Specimen::bstar,
        &Specimen::Cstarab, &Specimen::hab, &Specimen::ustar, &Specimen::vstar, &Specimen::Cstaruv, &Specimen::huv,
        &Specimen::suv, &Specimen::domwave, &Specimen::pe, &Specimen::CCT, &Specimen::duv, &Specimen::JCAM02,
        &Specimen::CCAM02, &Specimen::HCAM02, &Specimen::aCAM02, &Specimen::bCAM02, &Specimen::AdensR,
        &Specimen::AdensG, &Specimen::AdensB, &Specimen::EdensR, &Specimen::EdensG, &Specimen::EdensB,
        &Specimen::IdensR, &Specimen::IdensG, &Specimen::IdensB, &Specimen::MdensR, &Specimen::MdensG,
        &Specimen::MdensB, &Specimen::TdensR, &Specimen::TdensG, &Specimen::TdensB, &Specimen::Vdens,
        &Specimen::ISO1dens, &Specimen::ISO2dens, &Specimen::CIEWI, &Specimen::CIETI, &Specimen::SNI,
        &Specimen::CRI8, &Specimen::CRI14, &Specimen::TMRf, &Specimen::TMRg, &Specimen::TMSPDRefMax,
        &Specimen::TMSPDTstMax};
    // The vectors may differ in length between specimens. "array 7" in a failure is CRIR.
    static constexpr std::vector<double> Specimen::*kArrays[] = {
        &Specimen::DataOriginal, &Specimen::DataMax, &Specimen::DataMin, &Specimen::DataStdDev,
        &Specimen::DataVOriginal, &Specimen::Data1nmRel, &Specimen::Data1nmRef, &Specimen::CRIR,
        &Specimen::CRIdEab, &Specimen::TMRfces, &Specimen::TMdEJab, &Specimen::TMhbinaref, &Specimen::TMhbinbref,
        &Specimen::TMhbinatest, &Specimen::TMhbinbtest, &Specimen::TMxref, &Specimen::TMyref, &Specimen::TMxtst,
        &Specimen::TMytst, &Specimen::TMrcs, &Specimen::TMrhs, &Specimen::TMlcf, &Specimen::TMSPDRef,
        &Specimen::TMSPDTst};
    for (std::size_t k = 0; k < std::size(kTexts); ++k)
        if (a.*kTexts[k] != b.*kTexts[k])
            return ::testing::AssertionFailure() << a.Id1 << ": text " << k << " is \"" << a.*kTexts[k]
                                                 << "\" and \"" << b.*kTexts[k] << "\"";
    for (std::size_t k = 0; k < std::size(kIntegers); ++k)
        if (a.*kIntegers[k] != b.*kIntegers[k])
            return ::testing::AssertionFailure() << a.Id1 << ": whole number " << k << " is " << a.*kIntegers[k]
                                                 << " and " << b.*kIntegers[k];
    // With == a NaN would differ from itself and 0.0 would equal -0.0. As 64-bit patterns the same
    // NaN matches, while the two zeros differ in the top bit.
    const auto bits = [](double v) { return std::bit_cast<std::uint64_t>(v); };
    for (std::size_t k = 0; k < std::size(kDoubles); ++k)
        if (bits(a.*kDoubles[k]) != bits(b.*kDoubles[k]))
            return ::testing::AssertionFailure() << a.Id1 << ": value " << k << " is " << a.*kDoubles[k] << " and "
                                                 << b.*kDoubles[k];
    for (std::size_t k = 0; k < std::size(kArrays); ++k) {
        const auto& x = a.*kArrays[k];
        const auto& y = b.*kArrays[k];
        // Sizes are compared first, so memcmp never reads past the shorter array. Two empty
        // vectors count as equal without calling memcmp, because data() may then be null, which
        // memcmp does not allow even for zero bytes.
        if (x.size() != y.size() || (!x.empty() && std::memcmp(x.data(), y.data(), x.size() * sizeof(double)) != 0))
            return ::testing::AssertionFailure() << a.Id1 << ": array " << k << " differs";
    }
    if (std::memcmp(a.Copy1nm().data(), b.Copy1nm().data(), sizeof(Spectrum401)) != 0)
        return ::testing::AssertionFailure() << a.Id1 << ": the 1-nm data differ";
    // Compares whether a spectrum is held, not the pointers themselves: two specimens with equal
    // spectra in separate storage still match.
    if ((a.Data1nmHeld.get() == nullptr) != (b.Data1nmHeld.get() == nullptr))
        return ::testing::AssertionFailure() << a.Id1 << ": one holds its 1-nm spectrum, the other not";
    // These are compared with plain ==, and one message serves the whole group, so a failure here
    // does not tell which member differs.
    if (a.Type != b.Type || a.observer != b.observer || a.IlluminantIndex != b.IlluminantIndex ||
        a.SpecColor != b.SpecColor || a.SpotColor != b.SpotColor || a.RGBClipped != b.RGBClipped ||
        a.DrawWithSpecColor != b.DrawWithSpecColor || a.CustDefined != b.CustDefined ||
        a.CIEWIAvailable != b.CIEWIAvailable || a.ResultsAvailable != b.ResultsAvailable ||
        a.Data1nmAvailable != b.Data1nmAvailable)
        return ::testing::AssertionFailure() << a.Id1 << ": a code or flag differs";
    return ::testing::AssertionSuccess();
}

} // namespace kv::test
