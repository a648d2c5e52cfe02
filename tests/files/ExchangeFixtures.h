#pragma once
// Small specimens and documents for the exchange text tests.
#include "files/ExchangeText.h"
#include "model/CollectionDocument.h"

#include <memory>
#include <string>
#include <vector>

namespace kv::testing {

// A specimen of the kind, sampled 400-420 nm by 10 nm, with metadata, results and colour set by hand. The
// third sample is too small for six decimals; the second is negative.
inline std::shared_ptr<Specimen> ExchangeSpecimen(SpectrumType type)
{
    auto s = std::make_shared<Specimen>();
    s->Type = type;
    s->Id1 = "A\"1";
    s->Id2 = "x\ty";
    s->Id3 = "";
    s->DataStart = 400;
    s->DataEnd = 420;
    s->DataInc = 10;
    s->ResizeSampledData(3);
    s->DataOriginal = {0.5, -0.25, 0.0000001};
    s->Originator = "lab";
    s->Material = "paper";
    s->Instrument = "i1";
    s->InstrSerNum = "42";
    s->Geometry = "45/0";
    s->InstrIlluminant = "D50";
    s->Filter = "UV";
    s->Backing = "white";
    s->NMeasurements = 3;
    s->ResultsAvailable = true; // the results below stand for a computation's
    s->Xt = 41.246;
    s->Yt = 35.5;
    s->Zt = 0.004;
    s->Lstar = 66.125;
    s->astar = -3.2;
    s->bstar = 3.2;
    s->SpecColor = Colour32::fromRgb(200, 0, 100);
    s->RGBClipped = true;
    s->SNI = -0.5;
    s->CIEWI = 10.0;
    s->Vdens = 1.2345;
    s->EdensR = 0.1;
    s->EdensG = 0.2;
    s->EdensB = 0.3;
    s->MdensR = -0.01;
    s->Photometric = 523.44;
    s->Radiometric = 1.23456;
    s->CCT = 6504.4;
    s->TMRf = 91.6;
    s->TMRg = 0.0;
    s->CRI8 = 80.4;
    s->CRI14 = 70.5;
    return s;
}

inline CollectionDocument ExchangeDocument()
{
    CollectionDocument doc;
    doc.viewing().observer = 1;
    doc.viewing().illuminant = 4;
    doc.viewing().rgbSpace = "sRGB";
    return doc;
}

// A text as the writers put it between quotes: a quote becomes an apostrophe, a TAB or line end a blank.
inline std::string Mapped(const std::string& text)
{
    std::string out = text;
    for (char& c : out) {
        if (c == '"') c = '\'';
        else if (c == '\t' || c == '\r' || c == '\n') c = ' ';
    }
    return out;
}

// The metadata fields a block of the version carries for the kind.
inline std::vector<std::string Specimen::*> CarriedTexts(ExchangeVersion v, SpectrumType kind)
{
    std::vector<std::string Specimen::*> out{&Specimen::Originator, &Specimen::AcquireDate, &Specimen::Manufacturer,
                                             &Specimen::ProductionDate, &Specimen::Material, &Specimen::Model,
                                             &Specimen::SerialNumber, &Specimen::Surface, &Specimen::Note,
                                             &Specimen::Instrument, &Specimen::Geometry, &Specimen::Aperture,
                                             &Specimen::Filter, &Specimen::AcquireNote};
    const bool emissive = kind == SpectrumType::EmissiveLight || kind == SpectrumType::EmissiveMonitor;
    if (v == ExchangeVersion::V3 || !emissive)
        out.push_back(&Specimen::InstrIlluminant);
    if (v == ExchangeVersion::V5) {
        out.push_back(&Specimen::InstrSerNum);
        if (kind == SpectrumType::Reflective)
            out.push_back(&Specimen::Backing);
    }
    return out;
}

} // namespace kv::testing
