#pragma once
// The record layouts of the collection file generations, as tables of fields that the reader and the
// writers walk in file order.
#include "model/Specimen.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace kv {

enum class RecordFieldKind : std::uint8_t {
    Text,            // String into a text property
    Number,          // Int16 into an integer property
    Type,            // Int16 spectrum type code, stored as it stands
    TypeCodeV2,      // Int16 type code of version 2: 0 emissive, 1 observer, 2 reflective, 3 transmissive
    TypeCodeV1,      // Int16 type code of version 1: 0 emissive, 1 reflective, 2 transmissive
    FilterCodeV1,    // Int16 filter code of version 1, turned into its text
    GeometryCodeV1,  // Int16 geometry code of version 1, turned into its text
    DroppedText,     // String read and thrown away
};

struct RecordField {
    RecordFieldKind kind;
    std::string Specimen::*text = nullptr;
    std::int64_t Specimen::*number = nullptr;
};

// Emissive data of some early instruments were stored in other units and are scaled by 0.001 on reading.
enum class EmissiveScaleRule : std::uint8_t {
    None,
    Spectrolino,          // emissive light measured with "Spectrolino"
    EyeOneOrSpectrolino,  // emissive light measured with "EyeOne" or "Spectrolino"
};

struct RecordLayout {
    std::int16_t version;
    bool hasDescription;
    std::span<const RecordField> fields; // ending with NumData
    int valuesPerPoint;                  // 1 (value) or 4 (value, minimum, maximum, standard deviation)
    EmissiveScaleRule scale;
};

// The layout of a version code, or null for a code no reader takes. 5 and 51 share the layout of 50.
const RecordLayout* LayoutForVersion(int version);

// The fewest bytes a record of the layout takes: every text empty, no values.
std::size_t MinimumRecordBytes(const RecordLayout& layout);

// The instrument names of the emissive scale rules; compared without regard to letter case.
bool IsScaledEmissiveInstrument(EmissiveScaleRule rule, const std::string& instrument);

} // namespace kv
