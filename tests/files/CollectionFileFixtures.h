#pragma once
// Hand-made collection file bytes for the reader and writer tests, built field by field without the
// program's own codec.
#include "files/CollectionFile.h"
#include "model/Specimen.h"

#include <bit>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace kv::testing {

class Bytes {
public:
    Bytes& raw(std::initializer_list<int> values)
    {
        for (int v : values)
            b.push_back(static_cast<char>(v & 0xFF));
        return *this;
    }
    Bytes& i16(int v) { return raw({(v >> 8) & 0xFF, v & 0xFF}); }
    Bytes& i32(std::int64_t v)
    {
        const auto u = static_cast<std::uint32_t>(v);
        return raw({static_cast<int>(u >> 24), static_cast<int>(u >> 16), static_cast<int>(u >> 8), static_cast<int>(u)});
    }
    Bytes& f32(float v) { return i32(static_cast<std::int64_t>(std::bit_cast<std::uint32_t>(v))); }
    Bytes& str(std::string_view text)
    {
        b.push_back(static_cast<char>(text.size()));
        b += text;
        return *this;
    }
    // n empty strings.
    Bytes& empties(int n)
    {
        for (int i = 0; i < n; ++i)
            b.push_back('\0');
        return *this;
    }
    Bytes& append(const Bytes& other)
    {
        b += other.b;
        return *this;
    }

    std::string b;
};

// A reflective specimen sampled every 10 nm over 380-780 nm with its spread, and every text distinct.
inline Specimen SampleReflective(const std::string& id, double level = 0.5)
{
    Specimen s;
    s.Id1 = id;
    s.Id2 = id + "-2";
    s.Id3 = id + "-3";
    s.Material = "paper";
    s.Manufacturer = "maker";
    s.Model = "model";
    s.SerialNumber = "SN1";
    s.ProductionDate = "2020-01-02";
    s.Surface = "matte";
    s.Originator = "lab";
    s.AcquireDate = "2021-03-04";
    s.Note = "note";
    s.Instrument = "instrument";
    s.InstrSerNum = "ISN";
    s.Type = SpectrumType::Reflective;
    s.Filter = "UV-Cut";
    s.Geometry = "45/0";
    s.Aperture = "4mm";
    s.Reference = "white";
    s.InstrIlluminant = "D50";
    s.Backing = "black";
    s.NMeasurements = 3;
    s.AcquireNote = "acq";
    s.DataStart = 380;
    s.DataEnd = 780;
    s.DataInc = 10;
    s.ResizeSampledData(41, true);
    for (std::size_t j = 0; j < 41; ++j) {
        s.DataOriginal[j] = level + 0.01 * static_cast<double>(j);
        s.DataMin[j] = s.DataOriginal[j] - 0.001;
        s.DataMax[j] = s.DataOriginal[j] + 0.001;
        s.DataStdDev[j] = 0.0005;
    }
    return s;
}

// A version-50 file of the given specimens, each with every text empty and two values.
inline std::string SmallVersion50File(int specimens)
{
    Bytes f;
    f.i16(50).i32(specimens).str("desc");
    for (int i = 0; i < specimens; ++i) {
        std::string id = std::to_string(i);
        id.insert(id.begin(), 'S');
        f.str(id).empties(13).i16(3).empties(6).i16(1).empties(1);
        f.i16(380).i16(390).i16(10).i16(2).f32(0.25f).f32(0.5f);
    }
    return f.b;
}

} // namespace kv::testing
