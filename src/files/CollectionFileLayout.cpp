#include "files/CollectionFileLayout.h"

#include "base/TextLines.h"

#include <array>

namespace kv {
namespace {

using S = Specimen;
using K = RecordFieldKind;

constexpr RecordField T(std::string S::*p) { return {K::Text, p, nullptr}; }
constexpr RecordField N(std::int64_t S::*p) { return {K::Number, nullptr, p}; }
constexpr RecordField Code(K kind) { return {kind, nullptr, nullptr}; }

// The spectral range closes every record; NumData, last, counts the points that follow.
#define KV_RANGE_FIELDS N(&S::DataStart), N(&S::DataEnd), N(&S::DataInc), N(&S::NumData)

constexpr std::array kVersion50{
    T(&S::Id1), T(&S::Id2), T(&S::Id3), T(&S::Material), T(&S::Manufacturer), T(&S::Model),
    T(&S::SerialNumber), T(&S::ProductionDate), T(&S::Surface), T(&S::Originator), T(&S::AcquireDate),
    T(&S::Note), T(&S::Instrument), T(&S::InstrSerNum), Code(K::Type), T(&S::Filter), T(&S::Geometry),
    T(&S::Aperture), T(&S::Reference), T(&S::InstrIlluminant), T(&S::Backing), N(&S::NMeasurements),
    T(&S::AcquireNote), KV_RANGE_FIELDS};

constexpr std::array kVersion32{
    T(&S::Id1), T(&S::Id2), T(&S::Id3), T(&S::Material), T(&S::Manufacturer), T(&S::Model),
    T(&S::SerialNumber), T(&S::ProductionDate), T(&S::Surface), T(&S::Originator), T(&S::AcquireDate),
    T(&S::Note), T(&S::Instrument), Code(K::Type), T(&S::Filter), T(&S::Geometry), T(&S::Aperture),
    T(&S::Reference), T(&S::InstrIlluminant), T(&S::Backing), N(&S::NMeasurements), T(&S::AcquireNote),
    KV_RANGE_FIELDS};

constexpr std::array kVersion31{
    T(&S::Id1), T(&S::Id2), T(&S::Id3), T(&S::Material), T(&S::Manufacturer), T(&S::Model),
    T(&S::SerialNumber), T(&S::ProductionDate), T(&S::Surface), T(&S::Originator), T(&S::AcquireDate),
    T(&S::Note), T(&S::Instrument), Code(K::Type), T(&S::Filter), T(&S::Geometry), T(&S::Reference),
    T(&S::InstrIlluminant), T(&S::Backing), N(&S::NMeasurements), T(&S::AcquireNote), KV_RANGE_FIELDS};

constexpr std::array kVersion3{
    T(&S::Id1), T(&S::Id2), T(&S::Id3), T(&S::Material), T(&S::Manufacturer), T(&S::SerialNumber),
    T(&S::ProductionDate), T(&S::Surface), T(&S::Originator), T(&S::AcquireDate), T(&S::Note),
    T(&S::Instrument), Code(K::Type), T(&S::Filter), T(&S::Geometry), T(&S::Reference),
    T(&S::InstrIlluminant), T(&S::Backing), N(&S::NMeasurements), T(&S::AcquireNote), KV_RANGE_FIELDS};

constexpr std::array kVersion2{
    T(&S::Id1), T(&S::Id2), T(&S::Id3), T(&S::Material), T(&S::Manufacturer), T(&S::SerialNumber),
    T(&S::ProductionDate), T(&S::Surface), T(&S::Originator), T(&S::AcquireDate), Code(K::DroppedText),
    T(&S::Note), T(&S::Instrument), Code(K::TypeCodeV2), T(&S::Filter), T(&S::Geometry), T(&S::Reference),
    T(&S::InstrIlluminant), T(&S::Backing), N(&S::NMeasurements), T(&S::AcquireNote), KV_RANGE_FIELDS};

constexpr std::array kVersion1{
    T(&S::Id1), T(&S::AcquireDate), T(&S::Material), T(&S::Surface), T(&S::Manufacturer),
    T(&S::ProductionDate), T(&S::SerialNumber), T(&S::Originator), T(&S::Note), T(&S::Instrument),
    Code(K::TypeCodeV1), Code(K::FilterCodeV1), Code(K::GeometryCodeV1), T(&S::Reference),
    T(&S::InstrIlluminant), T(&S::Backing), T(&S::AcquireNote), N(&S::NMeasurements), KV_RANGE_FIELDS};

#undef KV_RANGE_FIELDS

const std::array<RecordLayout, 8> kLayouts{{
    {50, true, kVersion50, 1, EmissiveScaleRule::None},
    {5, true, kVersion50, 1, EmissiveScaleRule::None},
    {51, true, kVersion50, 1, EmissiveScaleRule::None},
    {32, true, kVersion32, 4, EmissiveScaleRule::None},
    {31, true, kVersion31, 4, EmissiveScaleRule::None},
    {3, true, kVersion3, 4, EmissiveScaleRule::None},
    {2, false, kVersion2, 4, EmissiveScaleRule::EyeOneOrSpectrolino},
    {1, false, kVersion1, 1, EmissiveScaleRule::Spectrolino},
}};

} // namespace

const RecordLayout* LayoutForVersion(int version)
{
    for (const auto& layout : kLayouts)
        if (layout.version == version)
            return &layout;
    return nullptr;
}

std::size_t MinimumRecordBytes(const RecordLayout& layout)
{
    std::size_t bytes = 0;
    for (const auto& field : layout.fields)
        bytes += (field.kind == K::Text || field.kind == K::DroppedText) ? 1 : 2;
    return bytes;
}

bool IsScaledEmissiveInstrument(EmissiveScaleRule rule, const std::string& instrument)
{
    switch (rule) {
    case EmissiveScaleRule::None:
        return false;
    case EmissiveScaleRule::Spectrolino:
        return EqualsIgnoreCase(instrument, "Spectrolino");
    case EmissiveScaleRule::EyeOneOrSpectrolino:
        return EqualsIgnoreCase(instrument, "EyeOne") || EqualsIgnoreCase(instrument, "Spectrolino");
    }
    return false;
}

} // namespace kv
