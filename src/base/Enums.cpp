#include "base/Enums.h"

#include <array>

namespace kv {
namespace {

using ST = SpectrumType;
constexpr std::array<EnumRow<SpectrumType>, 6> kSpectrumTypes{{
    {ST::Unknown, "Unknown", "Unknown", "Unknown"},
    {ST::EmissiveLight, "Emissive-Light", "Emissive-light", "Emissive-light"},
    {ST::EmissiveMonitor, "Emissive-Monitor", "Emissive-monitor", "Emissive-monitor"},
    {ST::Observer, "Observer", "Observer", "Observer"},
    {ST::Reflective, "Reflective", "Reflective", "Reflective"},
    {ST::Transmissive, "Transmissive", "Transmissive", "Transmissive"},
}};

using MM = MeasureMode;
constexpr std::array<EnumRow<MeasureMode>, 4> kMeasureModes{{
    {MM::Reflective, "Reflective", "Reflective", "Reflective"},
    {MM::EmissiveLight, "Emissive-Light", "Emissive-Light", "Emissive-Light"},
    {MM::EmissiveMonitor, "Emissive-Monitor", "Emissive-Monitor", "Emissive-Monitor"},
    {MM::Transmissive, "Transmissive", "Transmissive", "Transmissive"},
}};

constexpr std::array<EnumRow<Observer>, 2> kObservers{{
    {Observer::Cie1931TwoDegree, "1931 2-degree", "2\xC2\xB0", "2_DEGREE"},
    {Observer::Cie1964TenDegree, "1964 10-degree", "10\xC2\xB0", "10_DEGREE"},
}};

using I = Illuminant;
constexpr std::array<EnumRow<Illuminant>, kIlluminantCount> kIlluminants{{
    {I::A, "A", "A", "A"},
    {I::C, "C", "C", "C"},
    {I::D50, "D50", "D50", "D50"},
    {I::D55, "D55", "D55", "D55"},
    {I::D65, "D65", "D65", "D65"},
    {I::D75, "D75", "D75", "D75"},
    {I::E, "E", "E", "E"},
    {I::F1, "F1", "F1", "F1"},
    {I::F2, "F2", "F2", "F2"},
    {I::F3, "F3", "F3", "F3"},
    {I::F4, "F4", "F4", "F4"},
    {I::F5, "F5", "F5", "F5"},
    {I::F6, "F6", "F6", "F6"},
    {I::F7, "F7", "F7", "F7"},
    {I::F8, "F8", "F8", "F8"},
    {I::F9, "F9", "F9", "F9"},
    {I::F10, "F10", "F10", "F10"},
    {I::F11, "F11", "F11", "F11"},
    {I::F12, "F12", "F12", "F12"},
    {I::LED_B1, "LED-B1", "LEDB1", "LEDB1"},
    {I::LED_B2, "LED-B2", "LEDB2", "LEDB2"},
    {I::LED_B3, "LED-B3", "LEDB3", "LEDB3"},
    {I::LED_B4, "LED-B4", "LEDB4", "LEDB4"},
    {I::LED_B5, "LED-B5", "LEDB5", "LEDB5"},
    {I::LED_BH1, "LED-BH1", "LEDBH1", "LEDBH1"},
    {I::LED_RGB1, "LED-RGB1", "LEDRGB1", "LEDRGB1"},
    {I::LED_V1, "LED-V1", "LEDV1", "LEDV1"},
    {I::LED_V2, "LED-V2", "LEDV2", "LEDV2"},
    {I::ID50, "ID50", "ID50", "ID50"},
    {I::ID65, "ID65", "ID65", "ID65"},
    {I::Custom, "Custom", "Cust.", "Cust."},
}};

using SD = StatusDensity;
constexpr std::array<EnumRow<StatusDensity>, 8> kDensities{{
    {SD::A, "Status A", "A", "Status_A"},
    {SD::E, "Status E", "E", "Status_E"},
    {SD::I, "Status I", "I", "Status_I"},
    {SD::M, "Status M", "M", "Status_M"},
    {SD::T, "Status T", "T", "Status_T"},
    {SD::Visual, "Status V", "V", "Status_V"},
    {SD::Iso1, "Status ISO1", "ISO1", "Status_ISO1"},
    {SD::Iso2, "Status ISO2", "ISO2", "Status_ISO2"},
}};

}  // namespace

template <> std::span<const EnumRow<SpectrumType>> EnumRows<SpectrumType>() { return kSpectrumTypes; }
template <> std::span<const EnumRow<MeasureMode>> EnumRows<MeasureMode>() { return kMeasureModes; }
template <> std::span<const EnumRow<Observer>> EnumRows<Observer>() { return kObservers; }
template <> std::span<const EnumRow<Illuminant>> EnumRows<Illuminant>() { return kIlluminants; }
template <> std::span<const EnumRow<StatusDensity>> EnumRows<StatusDensity>() { return kDensities; }

std::string_view SpectrumTypeWord(int code) {
    const auto type = EnumFromCode<SpectrumType>(code);
    return FileWord(type.value_or(SpectrumType::Unknown));
}

}  // namespace kv
