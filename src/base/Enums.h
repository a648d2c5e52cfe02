#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "base/TextLines.h"

namespace kv {

// Every kind of code the program stores or writes, each with one table of its names: the name in
// menus, the short name composed into labels and exported text, and the word written in files.

// Spectrum type of a specimen and the application's kind of measurement.
enum class SpectrumType : int {
    Unknown = -1,
    EmissiveLight = 0,
    EmissiveMonitor = 1,
    Observer = 2,
    Reflective = 3,
    Transmissive = 4,
};

// Measure mode of an instrument.
enum class MeasureMode : int {
    Reflective = 0,
    EmissiveLight = 1,
    EmissiveMonitor = 2,
    Transmissive = 3,
};

// CIE standard observer: code 0 is the 1931 2-degree observer, 1 the 1964 10-degree observer.
enum class Observer : int {
    Cie1931TwoDegree = 0,
    Cie1964TenDegree = 1,
};

// Index of a built-in illuminant; Custom is the collection window's own illuminant.
enum class Illuminant : int {
    A = 0, C, D50, D55, D65, D75, E,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    LED_B1, LED_B2, LED_B3, LED_B4, LED_B5, LED_BH1, LED_RGB1, LED_V1, LED_V2,
    ID50, ID65,
    Custom = 30,
};
inline constexpr int kIlluminantCount = 31;        // with Custom
inline constexpr int kBuiltInIlluminantCount = 30;  // rows with a spectrum
inline constexpr Illuminant kDefaultIlluminant = Illuminant::D65;

// ISO 5-3 status densities and the three single densities.
enum class StatusDensity : int {
    A = 0, E, I, M, T,
    Visual,  // ISO visual density
    Iso1,    // ISO type 1 printing density
    Iso2,    // ISO type 2 printing density
};

template <class E>
struct EnumRow {
    E value;
    std::string_view menuName;
    std::string_view shortName;
    std::string_view fileWord;
};

// The table of each enumeration, in code order.
template <class E>
std::span<const EnumRow<E>> EnumRows();
template <> std::span<const EnumRow<SpectrumType>> EnumRows<SpectrumType>();
template <> std::span<const EnumRow<MeasureMode>> EnumRows<MeasureMode>();
template <> std::span<const EnumRow<Observer>> EnumRows<Observer>();
template <> std::span<const EnumRow<Illuminant>> EnumRows<Illuminant>();
template <> std::span<const EnumRow<StatusDensity>> EnumRows<StatusDensity>();

template <class E>
constexpr int CodeOf(E value) { return static_cast<int>(value); }

// The value with this code, or nothing for a code outside the table.
template <class E>
std::optional<E> EnumFromCode(int code) {
    for (const auto& row : EnumRows<E>())
        if (static_cast<int>(row.value) == code) return row.value;
    return std::nullopt;
}

// The value whose menu name, short name or file word equals name, ignoring case and blanks around it.
template <class E>
std::optional<E> EnumFromName(std::string_view name) {
    name = TrimBlanks(name);
    for (const auto& row : EnumRows<E>())
        if (EqualsIgnoreCase(name, row.menuName) || EqualsIgnoreCase(name, row.shortName) ||
            EqualsIgnoreCase(name, row.fileWord))
            return row.value;
    return std::nullopt;
}

template <class E>
const EnumRow<E>* FindEnumRow(E value) {
    for (const auto& row : EnumRows<E>())
        if (row.value == value) return &row;
    return nullptr;
}

// Names of a value; an empty text for a value outside the table.
template <class E>
std::string_view MenuName(E value) {
    const auto* row = FindEnumRow(value);
    return row ? row->menuName : std::string_view{};
}
template <class E>
std::string_view ShortName(E value) {
    const auto* row = FindEnumRow(value);
    return row ? row->shortName : std::string_view{};
}
template <class E>
std::string_view FileWord(E value) {
    const auto* row = FindEnumRow(value);
    return row ? row->fileWord : std::string_view{};
}

// The type word of clipboard and exchange text for any stored code: "Unknown" for codes outside 0..4.
std::string_view SpectrumTypeWord(int code);

}  // namespace kv
