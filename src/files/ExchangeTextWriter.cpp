// The exchange text writer: one driver, one metadata-block writer, one field-name writer and one record
// writer for every kind and both versions. What differs between kinds and versions is data: the table of
// metadata lines and the table of option groups below.
#include "files/ExchangeText.h"

#include "base/FormatMask.h"
#include "base/NumberParse.h"
#include "model/ParallelMap.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

namespace kv {
namespace {

constexpr std::string_view kCRLF = "\r\n";

// Kinds as bits of a set, by their codes.
constexpr unsigned Bit(SpectrumType t) { return 1u << static_cast<unsigned>(t); }
constexpr unsigned kLight = Bit(SpectrumType::EmissiveLight);
constexpr unsigned kMonitor = Bit(SpectrumType::EmissiveMonitor);
constexpr unsigned kObserver = Bit(SpectrumType::Observer);
constexpr unsigned kReflective = Bit(SpectrumType::Reflective);
constexpr unsigned kTransmissive = Bit(SpectrumType::Transmissive);
constexpr unsigned kEveryKind = kLight | kMonitor | kObserver | kReflective | kTransmissive;

bool KnownKind(SpectrumType t)
{
    const int code = static_cast<int>(t);
    return code >= 0 && code <= 4;
}

bool IsIn(unsigned kinds, SpectrumType t) { return KnownKind(t) && (kinds & Bit(t)) != 0; }

constexpr unsigned kV3 = 1u;
constexpr unsigned kV5 = 2u;
unsigned VersionBit(ExchangeVersion v) { return v == ExchangeVersion::V3 ? kV3 : kV5; }

std::string_view KindWord(SpectrumType t)
{
    switch (t) {
    case SpectrumType::EmissiveLight: return "Emissive-light";
    case SpectrumType::EmissiveMonitor: return "Emissive-monitor";
    case SpectrumType::Observer: return "Observer";
    case SpectrumType::Reflective: return "Reflective";
    case SpectrumType::Transmissive: return "Transmissive";
    default: return "";
    }
}

// ---- metadata lines ---------------------------------------------------------------------------------

enum class Presence { Always, IfNotEmpty };

struct MetadataLine {
    std::string_view keyword;
    std::string Specimen::*value; // null: the kind word, or the count of readings (unquoted)
    Presence presence;
    unsigned kinds;    // the kinds whose blocks carry the line
    unsigned versions; // the versions that write it
};

constexpr std::array kMetadataLines{
    MetadataLine{"ORIGINATOR", &Specimen::Originator, Presence::Always, kEveryKind, kV3 | kV5},
    MetadataLine{"CREATED", &Specimen::AcquireDate, Presence::Always, kEveryKind, kV3 | kV5},
    MetadataLine{"MANUFACTURER", &Specimen::Manufacturer, Presence::IfNotEmpty, kEveryKind, kV3 | kV5},
    MetadataLine{"PROD_DATE", &Specimen::ProductionDate, Presence::IfNotEmpty, kEveryKind, kV3 | kV5},
    MetadataLine{"SPECTRUM_TYPE", nullptr, Presence::Always, kEveryKind, kV3 | kV5},
    MetadataLine{"MATERIAL", &Specimen::Material, Presence::IfNotEmpty, kEveryKind, kV3 | kV5},
    MetadataLine{"MODEL", &Specimen::Model, Presence::IfNotEmpty, kEveryKind, kV3 | kV5},
    MetadataLine{"SERIAL", &Specimen::SerialNumber, Presence::IfNotEmpty, kEveryKind, kV3 | kV5},
    MetadataLine{"SURFACE", &Specimen::Surface, Presence::IfNotEmpty, kEveryKind, kV3 | kV5},
    MetadataLine{"NOTE", &Specimen::Note, Presence::IfNotEmpty, kEveryKind, kV3 | kV5},
    MetadataLine{"INSTRUMENTATION", &Specimen::Instrument, Presence::Always, kEveryKind, kV3 | kV5},
    MetadataLine{"INSTRUMENT_SERIAL_NUMBER", &Specimen::InstrSerNum, Presence::Always, kEveryKind, kV5},
    MetadataLine{"MEASUREMENT_GEOMETRY", &Specimen::Geometry, Presence::Always, kEveryKind, kV3 | kV5},
    MetadataLine{"MEASUREMENT_SOURCE", &Specimen::InstrIlluminant, Presence::Always,
                 kReflective | kTransmissive | kObserver, kV5},
    MetadataLine{"MEASUREMENT_SOURCE", &Specimen::InstrIlluminant, Presence::Always, kEveryKind, kV3},
    MetadataLine{"MEASUREMENT_APERTURE", &Specimen::Aperture, Presence::Always, kEveryKind, kV3 | kV5},
    MetadataLine{"MEASUREMENT_FILTER", &Specimen::Filter, Presence::Always, kEveryKind, kV3 | kV5},
    MetadataLine{"SAMPLE_BACKING", &Specimen::Backing, Presence::Always, kReflective, kV5},
    MetadataLine{"NMEASUREMENTS", nullptr, Presence::Always, kEveryKind, kV3 | kV5},
    MetadataLine{"ACQUIRE_NOTE", &Specimen::AcquireNote, Presence::IfNotEmpty, kEveryKind, kV3 | kV5},
};

// A value between double quotes. A quote inside would end the value early for every reader, so it
// becomes an apostrophe; a TAB or line end would split the line, so it becomes a blank.
void AppendQuoted(std::string& out, std::string_view value)
{
    out.push_back('"');
    for (char c : value) {
        if (c == '"')
            c = '\'';
        else if (c == '\t' || c == '\r' || c == '\n')
            c = ' ';
        out.push_back(c);
    }
    out.push_back('"');
}

void QuotedLine(std::string& out, std::string_view keyword, std::string_view value)
{
    out += keyword;
    out += '\t';
    AppendQuoted(out, value);
    out += kCRLF;
}

constexpr std::array<std::string_view, 30> kIlluminantWords{
    "A",     "C",     "D50",   "D55",   "D65",    "D75",     "E",     "F1",    "F2",   "F3",
    "F4",    "F5",    "F6",    "F7",    "F8",     "F9",      "F10",   "F11",   "F12",  "LEDB1",
    "LEDB2", "LEDB3", "LEDB4", "LEDB5", "LEDBH1", "LEDRGB1", "LEDV1", "LEDV2", "ID50", "ID65"};

// The collection's illuminant as the file names it: a built-in one by its word, the custom one by its
// name; the custom code without a custom light names nothing.
std::string IlluminantWord(const CollectionViewing& viewing)
{
    if (viewing.illuminant >= 0 && viewing.illuminant < static_cast<int>(kIlluminantWords.size()))
        return std::string(kIlluminantWords[static_cast<std::size_t>(viewing.illuminant)]);
    if (viewing.illuminant == CodeOf(Illuminant::Custom) && viewing.customIlluminantDefined &&
        viewing.customIlluminant)
        return viewing.customIlluminant->Id1;
    return {};
}

std::string_view ObserverWord(int observer)
{
    if (observer == 0) return "2 degree";
    if (observer == 1) return "10 degree";
    return "";
}

// ---- option groups ----------------------------------------------------------------------------------

struct ValueField {
    std::string_view name;
    double Specimen::*value;
    std::string_view mask;
};

enum class GroupForm { Plain, RGB, Intensity };

struct OptionGroup {
    bool ExchangeQuantities::*option;
    unsigned kinds;
    unsigned versions;
    bool relativeOnlyForEmissive; // emissive kinds carry it only under relative calculation
    GroupForm form;
    std::span<const ValueField> fields; // Plain
};

// "###" would write 0 as nothing, and an empty field vanishes when a reader joins separators, moving
// every later field; "##0" writes the digit.
constexpr std::string_view kWhole = "##0";

constexpr ValueField kXYZ[]{{"XYZ_X", &Specimen::Xt, "#0.00"}, {"XYZ_Y", &Specimen::Yt, "#0.00"},
                            {"XYZ_Z", &Specimen::Zt, "#0.00"}};
constexpr ValueField kxyY[]{{"XYY_X", &Specimen::xc, "0.00000"}, {"XYY_Y", &Specimen::yc, "0.00000"},
                            {"XYY_CAPY", &Specimen::Yt, "#0.00"}};
constexpr ValueField kSum[]{{"SPECTRAL_SUM", &Specimen::SumSpectrum, "#0.00"}};
constexpr ValueField kLab[]{{"LAB_L", &Specimen::Lstar, "#0.00"}, {"LAB_A", &Specimen::astar, "-#0.00"},
                            {"LAB_B", &Specimen::bstar, "-#0.00"}};
constexpr ValueField kLCHab[]{{"LAB_L", &Specimen::Lstar, "#0.00"}, {"LAB_C", &Specimen::Cstarab, "#0.00"},
                              {"LAB_H", &Specimen::hab, "#0.00"}};
constexpr ValueField kLabCh[]{{"LAB_L", &Specimen::Lstar, "#0.00"}, {"LAB_A", &Specimen::astar, "-#0.00"},
                              {"LAB_B", &Specimen::bstar, "-#0.00"}, {"LAB_C", &Specimen::Cstarab, "#0.00"},
                              {"LAB_H", &Specimen::hab, "#0.00"}};
constexpr ValueField kLuv[]{{"LUV_L", &Specimen::Lstar, "#0.00"}, {"LUV_U", &Specimen::ustar, "-#0.00"},
                            {"LUV_V", &Specimen::vstar, "-#0.00"}};
constexpr ValueField kLChuv[]{{"LUV_L", &Specimen::Lstar, "#0.00"}, {"LUV_C", &Specimen::Cstaruv, "#0.00"},
                              {"LUV_H", &Specimen::huv, "#0.00"}};
constexpr ValueField kLuvChs[]{{"LUV_L", &Specimen::Lstar, "#0.00"}, {"LUV_U", &Specimen::ustar, "-#0.00"},
                               {"LUV_V", &Specimen::vstar, "-#0.00"}, {"LUV_C", &Specimen::Cstaruv, "#0.00"},
                               {"LUV_H", &Specimen::huv, "#0.00"},    {"LUV_S", &Specimen::suv, "#0.00"}};
constexpr ValueField kJCh[]{{"JCH_J", &Specimen::JCAM02, "#0.00"}, {"JCH_C", &Specimen::CCAM02, "-#0.00"},
                            {"JCH_H", &Specimen::HCAM02, "-#0.00"}};
constexpr ValueField kJab[]{{"JCH_J", &Specimen::JCAM02, "#0.00"}, {"JCH_A", &Specimen::aCAM02, "-#0.00"},
                            {"JCH_B", &Specimen::bCAM02, "-#0.00"}};
constexpr ValueField kJChab[]{{"JCH_J", &Specimen::JCAM02, "#0.00"}, {"JCH_C", &Specimen::CCAM02, "-#0.00"},
                              {"JCH_H", &Specimen::HCAM02, "-#0.00"}, {"JCH_A", &Specimen::aCAM02, "-#0.00"},
                              {"JCH_B", &Specimen::bCAM02, "-#0.00"}};
constexpr ValueField kuv[]{{"UV_U", &Specimen::uprime, "-#0.00000"}, {"UV_V", &Specimen::vprime, "-#0.00000"}};
constexpr ValueField knmpe[]{{"DOM_NM", &Specimen::domwave, "-#0.0"}, {"PE", &Specimen::pe, "#0.00"}};
// The rendering group carries the 14-sample index too, named as the lighting window's export names it.
constexpr ValueField kRendering[]{{"Rf", &Specimen::TMRf, kWhole},
                                  {"Rg", &Specimen::TMRg, kWhole},
                                  {"CRI", &Specimen::CRI8, kWhole},
                                  {"CRI-14", &Specimen::CRI14, kWhole}};
constexpr ValueField kIndices[]{{"SNI", &Specimen::SNI, "-#0.000"}, {"WI", &Specimen::CIEWI, "-#0.000"},
                                {"TI", &Specimen::CIETI, "-#0.000"}};
constexpr ValueField kStatusV[]{{"STATUS_V", &Specimen::Vdens, "-#0.000"}};
constexpr ValueField kStatusA[]{{"STATUS_A_R", &Specimen::AdensR, "-#0.000"},
                                {"STATUS_A_G", &Specimen::AdensG, "-#0.000"},
                                {"STATUS_A_B", &Specimen::AdensB, "-#0.000"}};
constexpr ValueField kStatusE[]{{"STATUS_E_R", &Specimen::EdensR, "-#0.000"},
                                {"STATUS_E_G", &Specimen::EdensG, "-#0.000"},
                                {"STATUS_E_B", &Specimen::EdensB, "-#0.000"}};
constexpr ValueField kStatusI[]{{"STATUS_I_R", &Specimen::IdensR, "-#0.000"},
                                {"STATUS_I_G", &Specimen::IdensG, "-#0.000"},
                                {"STATUS_I_B", &Specimen::IdensB, "-#0.000"}};
constexpr ValueField kStatusM[]{{"STATUS_M_R", &Specimen::MdensR, "-#0.000"},
                                {"STATUS_M_G", &Specimen::MdensG, "-#0.000"},
                                {"STATUS_M_B", &Specimen::MdensB, "-#0.000"}};
constexpr ValueField kStatusT[]{{"STATUS_T_R", &Specimen::TdensR, "-#0.000"},
                                {"STATUS_T_G", &Specimen::TdensG, "-#0.000"},
                                {"STATUS_T_B", &Specimen::TdensB, "-#0.000"}};

using Q = ExchangeQuantities;
constexpr unsigned kDensityKinds = kReflective | kTransmissive;
constexpr unsigned kEmissionKinds = kLight | kMonitor | kObserver;

// Every group in record order; the spectrum follows them all.
const std::array<OptionGroup, 24> kGroups{{
    {&Q::xyz, kEveryKind, kV3 | kV5, false, GroupForm::Plain, kXYZ},
    {&Q::xyY, kEveryKind, kV3 | kV5, false, GroupForm::Plain, kxyY},
    {&Q::spectralSum, kEveryKind, kV3 | kV5, false, GroupForm::Plain, kSum},
    {&Q::lab, kEveryKind, kV3 | kV5, true, GroupForm::Plain, kLab},
    {&Q::lchab, kEveryKind, kV3 | kV5, true, GroupForm::Plain, kLCHab},
    {&Q::labch, kEveryKind, kV3 | kV5, true, GroupForm::Plain, kLabCh},
    {&Q::luv, kEveryKind, kV3 | kV5, true, GroupForm::Plain, kLuv},
    {&Q::lchuv, kEveryKind, kV3 | kV5, true, GroupForm::Plain, kLChuv},
    {&Q::luvchs, kEveryKind, kV3 | kV5, true, GroupForm::Plain, kLuvChs},
    {&Q::jch, kEveryKind, kV3 | kV5, true, GroupForm::Plain, kJCh},
    {&Q::jab, kEveryKind, kV3 | kV5, true, GroupForm::Plain, kJab},
    {&Q::jchab, kEveryKind, kV3 | kV5, true, GroupForm::Plain, kJChab},
    {&Q::uv, kEveryKind, kV3 | kV5, false, GroupForm::Plain, kuv},
    {&Q::nmpe, kEveryKind, kV3 | kV5, false, GroupForm::Plain, knmpe},
    {&Q::rgb, kEveryKind, kV3 | kV5, false, GroupForm::RGB, {}},
    {&Q::icct, kEmissionKinds, kV3 | kV5, false, GroupForm::Intensity, {}},
    {&Q::ri, kLight, kV5, false, GroupForm::Plain, kRendering},
    {&Q::indices, kReflective, kV5, false, GroupForm::Plain, kIndices},
    {&Q::statusV, kDensityKinds, kV3 | kV5, false, GroupForm::Plain, kStatusV},
    {&Q::statusA, kDensityKinds, kV3 | kV5, false, GroupForm::Plain, kStatusA},
    {&Q::statusE, kReflective, kV3 | kV5, false, GroupForm::Plain, kStatusE},
    {&Q::statusI, kReflective, kV3 | kV5, false, GroupForm::Plain, kStatusI},
    {&Q::statusM, kTransmissive, kV3 | kV5, false, GroupForm::Plain, kStatusM},
    {&Q::statusT, kReflective, kV3 | kV5, false, GroupForm::Plain, kStatusT},
}};

class ExchangeWriter {
public:
    // Takes the collection's settings as plain values: the records are written on worker threads.
    ExchangeWriter(const CollectionDocument& document, const ExchangeExportOptions& options)
        : observerWord_(ObserverWord(document.viewing().observer)), illuminantWord_(IlluminantWord(document.viewing())),
          rgbSpace_(document.viewing().rgbSpace), relative_(document.viewing().relative), o_(options),
          version_(VersionBit(options.version)), lightUnits_(options.lightUnits == 1 ? 1 : 0)
    {
    }

    void metadataBlock(std::string& out, const Specimen& s) const;
    void record(std::string& out, const Specimen& s) const;
    // Whether the reader takes the specimen's record back as written: each number, as printed, one a
    // collection file holds, and, with the spectrum in the file, a spectrum of at least one value, on rising
    // wavelengths when it holds more.
    bool carries(const Specimen& s) const;

private:
    bool groupOn(const OptionGroup& g, SpectrumType kind) const
    {
        if (!(o_.quantities.*g.option) || !IsIn(g.kinds, kind) || (g.versions & version_) == 0)
            return false;
        const bool emissive = kind == SpectrumType::EmissiveLight || kind == SpectrumType::EmissiveMonitor;
        return !(g.relativeOnlyForEmissive && emissive && !relative_);
    }
    std::string num(double value, std::string_view mask) const { return FormatMask(value, mask, o_.decimalChar); }
    std::string_view intensityName(SpectrumType kind) const
    {
        if (kind == SpectrumType::Observer) return "POWER";
        if (lightUnits_ == 1) return "WATTS";
        return kind == SpectrumType::EmissiveMonitor ? "CD" : "LUX";
    }
    // The 1-nm layout writes the 1-nm data over the range they were made from (the measured one), and a
    // specimen without them as it was sampled: nothing is written that was not measured or interpolated.
    bool writes1nm(const Specimen& s) const
    {
        return !o_.drawWithOriginalData && s.Data1nmAvailable && s.DataVStart >= kGridStart &&
               s.DataVEnd <= kGridEnd && s.DataVStart <= s.DataVEnd;
    }
    std::int64_t spectralCount(const Specimen& s) const
    {
        return writes1nm(s) ? s.DataVEnd - s.DataVStart + 1 : static_cast<std::int64_t>(s.DataOriginal.size());
    }
    void fieldNames(std::string& out, const Specimen& s, std::int64_t& count) const;
    std::string_view spectralMask(double v) const;
    std::string spectralValue(double v) const;

    std::string observerWord_;
    std::string illuminantWord_;
    std::string rgbSpace_;
    bool relative_;
    const ExchangeExportOptions o_;
    unsigned version_;
    int lightUnits_;
};

// Version 3 writes spectral values with six decimals; a value that would round to nothing there keeps
// its digits in exponent form rather than reading back as 0.
std::string_view ExchangeWriter::spectralMask(double v) const
{
    if (version_ == kV5 || (v != 0.0 && std::fabs(v) < 0.0000005))
        return "0.000000E+";
    return "0.000000";
}

std::string ExchangeWriter::spectralValue(double v) const { return num(v, spectralMask(v)); }

void ExchangeWriter::fieldNames(std::string& out, const Specimen& s, std::int64_t& count) const
{
    const SpectrumType kind = s.Type;
    std::string names = "SAMPLE_ID1\tSAMPLE_ID2\tSAMPLE_ID3\t";
    count = 3;
    const auto add = [&](std::string_view name) {
        names += name;
        names += '\t';
        ++count;
    };
    for (const auto& g : kGroups) {
        if (!groupOn(g, kind))
            continue;
        switch (g.form) {
        case GroupForm::Plain:
            for (const auto& f : g.fields)
                add(f.name);
            break;
        case GroupForm::RGB:
            for (std::string_view n : {"RGB_R", "RGB_G", "RGB_B", "RGB_OUT_OF_GAMUT"})
                add(n);
            break;
        case GroupForm::Intensity:
            add(intensityName(kind));
            add("CCT");
            break;
        }
    }
    if (o_.quantities.spectrum) {
        const std::int64_t n = spectralCount(s);
        if (version_ == kV5) {
            for (std::int64_t k = 0; k < n; ++k) {
                names += k + 1 < n ? "SPECTRAL_NM\tSPECTRAL_VAL\t" : "SPECTRAL_NM\tSPECTRAL_VAL";
                count += 2;
            }
        } else {
            names += "SPECTRAL_START\tSPECTRAL_END\tSPECTRAL_INC";
            count += 3 + n;
            for (std::int64_t k = 0; k < n; ++k)
                names += "\tSPECTRAL_VAL";
        }
    }
    out += "NUMBER_OF_FIELDS\t";
    out += std::to_string(count);
    out += kCRLF;
    out += "BEGIN_DATA_FORMAT";
    out += kCRLF;
    out += names;
    out += kCRLF;
    out += "END_DATA_FORMAT";
    out += kCRLF;
    out += "BEGIN_DATA";
    out += kCRLF;
}

void ExchangeWriter::metadataBlock(std::string& out, const Specimen& s) const
{
    const SpectrumType kind = s.Type;
    for (const auto& line : kMetadataLines) {
        if ((line.versions & version_) == 0 || !IsIn(line.kinds, kind))
            continue;
        if (line.keyword == "NMEASUREMENTS") {
            out += "NMEASUREMENTS\t";
            out += std::to_string(s.NMeasurements);
            out += kCRLF;
            continue;
        }
        const std::string_view value = line.value ? std::string_view(s.*line.value) : KindWord(kind);
        if (line.presence == Presence::IfNotEmpty && value.empty())
            continue;
        QuotedLine(out, line.keyword, value);
    }
    QuotedLine(out, "OBSERVER", observerWord_);
    QuotedLine(out, "ILLUMINANT", illuminantWord_);
    const bool rgbSpace = kind == SpectrumType::Reflective || kind == SpectrumType::Transmissive ||
                          kind == SpectrumType::EmissiveMonitor ||
                          (kind == SpectrumType::EmissiveLight && o_.quantities.rgb);
    if (rgbSpace)
        QuotedLine(out, "RGB_SPACE", rgbSpace_);
    std::int64_t count = 0;
    fieldNames(out, s, count);
}

void ExchangeWriter::record(std::string& out, const Specimen& s) const
{
    const SpectrumType kind = s.Type;
    for (const std::string* id : {&s.Id1, &s.Id2, &s.Id3}) {
        AppendQuoted(out, *id);
        out += '\t';
    }
    // A value that is not available is an empty field between quotes, which keeps its place in the record.
    const auto value = [&](double v, std::string_view mask) {
        out += s.ResultsAvailable && std::isfinite(v) ? num(v, mask) : std::string("\"\"");
        out += '\t';
    };
    for (const auto& g : kGroups) {
        if (!groupOn(g, kind))
            continue;
        switch (g.form) {
        case GroupForm::Plain:
            for (const auto& f : g.fields)
                value(s.*f.value, f.mask);
            break;
        case GroupForm::RGB: {
            const std::uint32_t c = s.SpecColor.value;
            for (const int shift : {16, 8, 0})
                value(static_cast<double>((c >> shift) & 0xFFu), kWhole);
            if (!s.ResultsAvailable)
                out += "\"\"\t";
            else
                out += s.RGBClipped ? "\"True\"\t" : "\"False\"\t";
            break;
        }
        case GroupForm::Intensity:
            if (lightUnits_ == 1)
                value(s.Radiometric, "#0.000");
            else
                value(s.Photometric, "#0.0");
            // A source with no colour temperature has none to write.
            value(s.CCT > 0.0 ? s.CCT : std::nan(""), "#0");
            break;
        }
    }
    const bool sampled = o_.drawWithOriginalData; // the layout: a line a pair, else a record a line
    const bool oneNm = writes1nm(s);
    const std::int64_t n = spectralCount(s);
    const std::int64_t start = oneNm ? s.DataVStart : s.DataStart;
    const std::int64_t step = oneNm ? 1 : s.DataInc;
    Spectrum401 scratch;
    const Spectrum401* data1nm = oneNm ? &s.Read1nm(scratch) : nullptr;
    const auto spectral = [&](std::int64_t k) {
        return oneNm ? (*data1nm)[static_cast<std::size_t>(start - kGridStart + k)]
                     : s.DataOriginal[static_cast<std::size_t>(k)];
    };
    if (version_ == kV5) {
        out += kCRLF;
        if (!o_.quantities.spectrum)
            return;
        for (std::int64_t k = 0; k < n; ++k) {
            out += std::to_string(start + step * k); // a whole number of nanometres, as "##0" writes it
            out += '\t';
            out += spectralValue(spectral(k));
            out += sampled || k + 1 == n ? kCRLF : std::string_view("\t");
        }
        return;
    }
    if (o_.quantities.spectrum) {
        // The end follows from start, step and count, so that it always agrees with the values written.
        out += num(static_cast<double>(start), kWhole);
        out += '\t';
        out += num(static_cast<double>(start + step * (n > 0 ? n - 1 : 0)), kWhole);
        out += '\t';
        out += num(static_cast<double>(step), "#0");
        for (std::int64_t k = 0; k < n; ++k) {
            out += '\t';
            out += spectralValue(spectral(k));
        }
    }
    out += kCRLF;
}

bool ExchangeWriter::carries(const Specimen& s) const
{
    // Each spectral value as it is printed must be one the reader takes: the reader refuses, with the whole
    // file, a value beyond a collection file's range, and a value just within it may round past it in the
    // digits written. The colorimetry beside the spectrum is passed over by the reader, so it bars no row:
    // it is written as computed, every digit of a value beyond that range, and a value that is not
    // available as an empty field.
    if (!o_.quantities.spectrum)
        return true;
    const bool oneNm = writes1nm(s);
    const std::int64_t n = spectralCount(s);
    if (n < 1 || (n > 1 && !oneNm && s.DataInc <= 0))
        return false;
    const auto held = [&](double v) {
        return WithinSingleRange(v) && PrintedWithinSingleRange(v, spectralMask(v), o_.decimalChar);
    };
    Spectrum401 scratch;
    if (oneNm) {
        const Spectrum401& data1nm = s.Read1nm(scratch);
        for (std::int64_t w = s.DataVStart; w <= s.DataVEnd; ++w)
            if (!held(data1nm[static_cast<std::size_t>(w - kGridStart)]))
                return false;
        return true;
    }
    return std::all_of(s.DataOriginal.begin(), s.DataOriginal.end(), held);
}

} // namespace

bool MetadataChanged(const Specimen* previous, const Specimen& current)
{
    if (!previous)
        return true;
    const Specimen& p = *previous;
    for (const auto member :
         {&Specimen::Originator, &Specimen::AcquireDate, &Specimen::Manufacturer, &Specimen::ProductionDate,
          &Specimen::Material, &Specimen::Model, &Specimen::SerialNumber, &Specimen::Surface, &Specimen::Note,
          &Specimen::Instrument, &Specimen::InstrSerNum, &Specimen::Geometry, &Specimen::InstrIlluminant,
          &Specimen::Aperture, &Specimen::Filter, &Specimen::Backing, &Specimen::AcquireNote, &Specimen::Reference})
        if (p.*member != current.*member)
            return true;
    return p.Type != current.Type || p.NMeasurements != current.NMeasurements || p.DataStart != current.DataStart ||
           p.DataEnd != current.DataEnd || p.DataInc != current.DataInc ||
           p.DataOriginal.size() != current.DataOriginal.size() || p.Data1nmAvailable != current.Data1nmAvailable ||
           p.DataVStart != current.DataVStart || p.DataVEnd != current.DataVEnd;
}

ExportText WriteExchangeText(const CollectionDocument& document, ExportRows rows, const ExchangeExportOptions& options)
{
    ExportText result;
    const ExchangeWriter writer(document, options);
    std::vector<const Specimen*> exported;
    std::vector<std::string> leftOut;
    bool anyKnown = false;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto& s = rows[i];
        if (!s || !KnownKind(s->Type))
            continue;
        anyKnown = true;
        // A record the reader would refuse, or read as another spectrum, is left out by name.
        if (writer.carries(*s))
            exported.push_back(s.get());
        else
            leftOut.push_back(ExportedName(*s, i));
    }
    if (!anyKnown) {
        result.message = std::string(kExchangeNothingToExport);
        return result;
    }
    if (exported.empty()) {
        result.message = NamedSpecimens(kExportAllLeftOut, leftOut);
        return result;
    }
    std::string out;
    out += options.version == ExchangeVersion::V3 ? "Kelvandrite\t3.0" : "Kelvandrite\t5.0";
    out += kCRLF;
    if (!options.description.empty())
        QuotedLine(out, "FILE_DESCRIPTOR", options.description);
    out += "NUMBER_OF_SETS\t";
    out += std::to_string(exported.size());
    out += kCRLF;
    // Each specimen's text (its block when it opens one, and its record) depends on it and the one before
    // it alone, so the texts are made on every core and joined in list order.
    const auto pieces = ParallelMap<std::string>(exported.size(), [&](std::size_t i) {
        std::string piece;
        const Specimen* previous = i > 0 ? exported[i - 1] : nullptr;
        if (MetadataChanged(previous, *exported[i])) {
            if (previous) {
                piece += "END_DATA";
                piece += kCRLF;
            }
            writer.metadataBlock(piece, *exported[i]);
        }
        writer.record(piece, *exported[i]);
        return piece;
    });
    std::size_t size = out.size() + 16;
    for (const auto& piece : *pieces)
        size += piece.size();
    out.reserve(size);
    for (const auto& piece : *pieces)
        out += piece;
    out += "END_DATA";
    out += kCRLF;
    result.bytes = std::move(out);
    if (!leftOut.empty())
        result.notice = NamedSpecimens(kExportLeftOut, leftOut);
    return result;
}

} // namespace kv
