// Reading collection files of every generation, and round trips through the three written versions.
#include "files/CollectionFile.h"

#include "CollectionFileFixtures.h"
#include "colour/ReferenceTables.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include <cmath>
#include <vector>

#include <sys/stat.h>

namespace kv {
namespace {

using testing::Bytes;

CollectionReadResult Read(const std::string& bytes, CollectionReadObserver* observer = nullptr)
{
    return ReadCollection(bytes, CollectionReadSettings{}, observer, "test.kelvandrite");
}

const Specimen& First(const CollectionReadResult& r) { return *r.document->specimens().at(0); }

// The tail shared by the records of versions 3 to 50 after the type: Filter, Geometry, [Aperture],
// Reference, InstrIlluminant, Backing, NMeasurements, AcquireNote, range of two points at 10 nm.
Bytes RangeOfTwo() { return std::move(Bytes().i16(380).i16(390).i16(10).i16(2)); }

TEST(CollectionFileReader, Version50AndItsTwinCodes)
{
    for (const int code : {5, 50, 51}) {
        Bytes f;
        f.i16(code).i32(1).str("my description");
        for (const char* t : {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n"})
            f.str(t);
        f.raw({0xFF, 0xFF}); // Type -1 stays -1
        for (const char* t : {"o", "p", "q", "r", "s", "t"})
            f.str(t);
        f.i16(4).str("u").append(RangeOfTwo()).raw({0x3D, 0xCC, 0xCC, 0xCD}).f32(0.5f);
        f.raw({1, 2, 3}); // bytes after the last record are no part of the collection

        const auto r = Read(f.b);
        ASSERT_TRUE(r.document) << code;
        EXPECT_EQ(r.version, code);
        EXPECT_EQ(r.document->description(), "my description");
        EXPECT_FALSE(r.document->modified());
        const Specimen& s = First(r);
        const std::vector<std::string> texts{s.Id1, s.Id2, s.Id3, s.Material, s.Manufacturer, s.Model,
                                             s.SerialNumber, s.ProductionDate, s.Surface, s.Originator,
                                             s.AcquireDate, s.Note, s.Instrument, s.InstrSerNum, s.Filter,
                                             s.Geometry, s.Aperture, s.Reference, s.InstrIlluminant, s.Backing,
                                             s.AcquireNote};
        EXPECT_EQ(texts, (std::vector<std::string>{"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m",
                                                   "n", "o", "p", "q", "r", "s", "t", "u"}));
        EXPECT_EQ(static_cast<int>(s.Type), -1);
        EXPECT_EQ(s.NMeasurements, 4);
        EXPECT_EQ(s.DataStart, 380);
        EXPECT_EQ(s.DataEnd, 390);
        EXPECT_EQ(s.DataInc, 10);
        EXPECT_EQ(s.NumData, 2);
        // The binary32 value widened, not the double 0.1.
        EXPECT_EQ(s.DataOriginal, (std::vector<double>{static_cast<double>(0.1f), 0.5}));
        EXPECT_NE(s.DataOriginal[0], 0.1);
        EXPECT_TRUE(s.DataMin.empty());
    }
}

// Versions 32, 31 and 3 differ by two texts; the same record body read under each code.
TEST(CollectionFileReader, Versions32_31And3)
{
    struct Case {
        int code;
        bool model, aperture;
    };
    for (const auto& c : {Case{32, true, true}, Case{31, true, false}, Case{3, false, false}}) {
        Bytes f;
        f.i16(c.code).i32(1).str("d");
        f.str("a").str("b").str("c").str("mat").str("man");
        if (c.model)
            f.str("mod");
        f.str("sn").str("pd").str("sur").str("org").str("ad").str("note").str("ins");
        f.i16(4).str("fil").str("geo");
        if (c.aperture)
            f.str("ap");
        f.str("ref").str("ill").str("back").i16(2).str("an").append(RangeOfTwo());
        f.f32(0.25f).f32(0.125f).f32(0.375f).f32(0.0625f).f32(0.5f).f32(0.4375f).f32(0.5625f).f32(0.03125f);

        const auto r = Read(f.b);
        ASSERT_TRUE(r.document) << c.code;
        const Specimen& s = First(r);
        EXPECT_EQ(s.Id3, "c");
        EXPECT_EQ(s.Model, c.model ? "mod" : "");
        EXPECT_EQ(s.SerialNumber, "sn");
        EXPECT_EQ(s.Instrument, "ins");
        EXPECT_EQ(s.InstrSerNum, "");
        EXPECT_EQ(s.Type, SpectrumType::Transmissive);
        EXPECT_EQ(s.Geometry, "geo");
        EXPECT_EQ(s.Aperture, c.aperture ? "ap" : "");
        EXPECT_EQ(s.Reference, "ref");
        EXPECT_EQ(s.Backing, "back");
        EXPECT_EQ(s.NMeasurements, 2);
        EXPECT_EQ(s.AcquireNote, "an");
        EXPECT_EQ(s.DataOriginal, (std::vector<double>{0.25, 0.5}));
        EXPECT_EQ(s.DataMin, (std::vector<double>{0.125, 0.4375}));
        EXPECT_EQ(s.DataMax, (std::vector<double>{0.375, 0.5625}));
        EXPECT_EQ(s.DataStdDev, (std::vector<double>{0.0625, 0.03125}));
    }
}

// A version-2 record: ten texts, a dropped text, Note, Instrument, the type code, ...
Bytes Version2File(int typeCode, const std::string& instrument, float first, const std::string& dropped = "")
{
    Bytes f;
    f.i16(2).i32(1);
    for (const char* t : {"a", "b", "c", "mat", "man", "sn", "pd", "sur", "org", "ad"})
        f.str(t);
    f.str(dropped).str("note").str(instrument).i16(typeCode);
    f.str("fil").str("geo").str("ref").str("ill").str("back").i16(1).str("an").i16(380).i16(380).i16(10).i16(1);
    f.f32(first).f32(first).f32(first).f32(0.0f);
    return f;
}

TEST(CollectionFileReader, Version2TypeCodesAndInstrumentScale)
{
    struct Case {
        int code;
        std::string instrument;
        SpectrumType type;
        double first;
    };
    const std::vector<Case> cases{
        {0, "Spectrolino", SpectrumType::EmissiveLight, static_cast<double>(1234.5f) * 0.001},
        {0, "EyeOne", SpectrumType::EmissiveLight, static_cast<double>(1234.5f) * 0.001},
        {0, "", SpectrumType::EmissiveLight, 1234.5},
        {1, "EyeOne", SpectrumType::Observer, 1234.5},
        {2, "EyeOne", SpectrumType::Reflective, 1234.5},
        {3, "Spectrolino", SpectrumType::Transmissive, 1234.5},
        {7, "EyeOne", SpectrumType::EmissiveLight, static_cast<double>(1234.5f) * 0.001}, // type stays 0
        {-1, "x", SpectrumType::EmissiveLight, 1234.5},
    };
    for (const auto& c : cases) {
        const auto r = Read(Version2File(c.code, c.instrument, 1234.5f).b);
        ASSERT_TRUE(r.document);
        const Specimen& s = First(r);
        EXPECT_EQ(s.Type, c.type) << c.code;
        EXPECT_EQ(s.DataOriginal[0], c.first) << c.code << c.instrument;
        EXPECT_EQ(s.DataMax[0], c.first);
        EXPECT_NEAR(s.DataOriginal[0], c.first, 1e-12);
    }
    EXPECT_NEAR(First(Read(Version2File(0, "Spectrolino", 1234.5f).b)).DataOriginal[0], 1.2345, 1e-12);

    // The dropped text is read in full and stored nowhere.
    const auto r = Read(Version2File(2, "ins", 0.5f, std::string(255, 'q')).b);
    ASSERT_TRUE(r.document);
    const Specimen& s = First(r);
    EXPECT_EQ(s.AcquireDate, "ad");
    EXPECT_EQ(s.Note, "note");
    EXPECT_EQ(s.Model, "");
    EXPECT_EQ(s.Aperture, "");
    EXPECT_EQ(r.document->description(), "");
}

Bytes Version1Record(const std::string& id, int type, int filter, int geometry, const std::string& instrument,
                     std::vector<float> values)
{
    Bytes f;
    f.str(id).str("ad").str("mat").str("sur").str("man").str("pd").str("sn").str("org").str("note").str(instrument);
    f.i16(type).i16(filter).i16(geometry).str("ref").str("ill").str("back").str("an").i16(5);
    f.i16(380).i16(380 + 10 * (static_cast<int>(values.size()) - 1)).i16(10).i16(static_cast<int>(values.size()));
    for (float v : values)
        f.f32(v);
    return f;
}

TEST(CollectionFileReader, Version1Codes)
{
    Bytes f;
    f.i16(1).i32(6);
    f.append(Version1Record("r0", 0, 0, 0, "Spectrolino", {1500.0f}));
    f.append(Version1Record("r1", 1, 1, 1, "Spectrolino", {1500.0f}));
    f.append(Version1Record("r2", 2, 2, 2, "other", {1500.0f}));
    f.append(Version1Record("r3", 5, 3, 3, "spectrolino", {1500.0f}));
    f.append(Version1Record("r4", -1, 4, 7, "", {1500.0f}));
    f.append(Version1Record("r5", 0, 0, 0, "", {}));
    const auto r = Read(f.b);
    ASSERT_TRUE(r.document);
    ASSERT_EQ(r.document->count(), 6u);
    const auto& sp = r.document->specimens();
    const std::vector<SpectrumType> types{SpectrumType::EmissiveLight, SpectrumType::Reflective,
                                          SpectrumType::Transmissive, SpectrumType::EmissiveLight,
                                          SpectrumType::EmissiveLight, SpectrumType::EmissiveLight};
    const std::vector<std::string> filters{"None", "D65", "Polarizer", "UV-Cut", "", "None"};
    const std::vector<std::string> geometries{"45/0", "0/45", "d/0", "0/d", "", "45/0"};
    const std::vector<double> first{1.5, 1500.0, 1500.0, 1.5, 1500.0};
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(sp[i]->Id1, "r" + std::to_string(i));
        EXPECT_EQ(sp[i]->Type, types[i]) << i;
        EXPECT_EQ(sp[i]->Filter, filters[i]) << i;
        EXPECT_EQ(sp[i]->Geometry, geometries[i]) << i;
        EXPECT_EQ(sp[i]->AcquireDate, "ad");
        EXPECT_EQ(sp[i]->SerialNumber, "sn");
        EXPECT_EQ(sp[i]->AcquireNote, "an");
        EXPECT_EQ(sp[i]->NMeasurements, 5);
        EXPECT_EQ(sp[i]->Id2 + sp[i]->Id3 + sp[i]->Model + sp[i]->InstrSerNum + sp[i]->Aperture, "");
        if (i < first.size()) {
            EXPECT_NEAR(sp[i]->DataOriginal.at(0), first[i], 1e-12) << i;
        }
    }
    EXPECT_EQ(sp[5]->NumData, 0);
    EXPECT_EQ(r.document->description(), "");
}

// A version-50 record with every text empty and the given count and values.
Bytes Version50Record(const std::string& id, int numData, int valuesWritten)
{
    Bytes f;
    f.str(id).empties(13).i16(3).empties(6).i16(1).empties(1).i16(380).i16(380).i16(1).i16(numData);
    for (int j = 0; j < valuesWritten; ++j)
        f.f32(0.5f);
    return f;
}

TEST(CollectionFileReader, ValueCountsAtAndBeyondTheLimit)
{
    Bytes full;
    full.i16(50).i32(1).str("").append(Version50Record("x", 3001, 3001));
    const auto r = Read(full.b);
    ASSERT_TRUE(r.document);
    EXPECT_EQ(First(r).NumData, 3001);
    EXPECT_EQ(First(r).DataOriginal.size(), 3001u);

    Bytes over;
    over.i16(50).i32(1).str("").append(Version50Record("x", 3002, 3002));
    const auto refused = Read(over.b);
    EXPECT_FALSE(refused.document);
    EXPECT_EQ(refused.messages, std::vector<std::string>{std::string(kCollectionReadError)});

    // A negative count is kept, reads no value, and the next record follows straight on.
    Bytes negative;
    negative.i16(50).i32(2).str("").append(Version50Record("neg", -1, 0)).append(Version50Record("next", 1, 1));
    const auto n = Read(negative.b);
    ASSERT_TRUE(n.document);
    EXPECT_EQ(n.document->specimens()[0]->NumData, -1);
    EXPECT_TRUE(n.document->specimens()[0]->DataOriginal.empty());
    EXPECT_EQ(n.document->specimens()[1]->Id1, "next");
    EXPECT_EQ(n.document->specimens()[1]->DataOriginal, std::vector<double>{0.5});
}

TEST(CollectionFileReader, HeaderOnlyCollections)
{
    for (const int code : {3, 31, 32, 5, 50, 51}) {
        const auto r = Read(Bytes().i16(code).i32(0).str("only this").b);
        ASSERT_TRUE(r.document) << code;
        EXPECT_EQ(r.document->count(), 0u);
        EXPECT_EQ(r.document->description(), "only this");
    }
    for (const int code : {1, 2}) {
        const auto r = Read(Bytes().i16(code).i32(0).b);
        ASSERT_TRUE(r.document) << code;
        EXPECT_EQ(r.document->count(), 0u);
    }
}

TEST(CollectionFileReader, UnknownVersionsAndImpossibleCountsAreRefused)
{
    for (const int code : {0, 4, 33, 52, -50}) {
        const auto r = Read(Bytes().i16(code).i32(0).str("").b);
        EXPECT_FALSE(r.document) << code;
        ASSERT_EQ(r.messages.size(), 1u);
        EXPECT_NE(r.messages[0].find("version code " + std::to_string(code)), std::string::npos);
    }
    // Counts the file cannot hold are refused before storage is sized by them.
    for (const std::int64_t count : {-1LL, 2LL, 0x7FFFFFFFLL}) {
        Bytes f;
        f.i16(50).i32(count).str("").append(Version50Record("x", 0, 0));
        const auto r = Read(f.b);
        EXPECT_FALSE(r.document) << count;
        EXPECT_EQ(r.messages, std::vector<std::string>{std::string(kCollectionReadError)});
    }
    EXPECT_FALSE(Read("").document);
    EXPECT_FALSE(Read(std::string("\x00\x32\x00", 3)).document);
}

TEST(CollectionFileReader, SpecimensAreComputedUnderTheGivenViewing)
{
    BuildReferenceTables();
    Bytes f;
    f.i16(50).i32(1).str("");
    f.str("white").empties(13).i16(3).empties(6).i16(1).empties(1).i16(380).i16(780).i16(10).i16(41);
    for (int j = 0; j < 41; ++j)
        f.f32(1.0f);

    CollectionReadSettings settings;
    settings.viewing.observer = 1;
    settings.viewing.setIlluminant(CodeOf(Illuminant::D50));
    settings.viewing.La = 64.0;
    settings.viewing.c = 0.59, settings.viewing.Nc = 0.9, settings.viewing.F = 0.9;
    settings.viewing.relative = true; // never applied to specimens read from a file
    settings.drawWithSpecimenColor = true;
    const auto r = ReadCollection(f.b, settings);
    ASSERT_TRUE(r.document);
    const Specimen& s = First(r);
    EXPECT_TRUE(s.ResultsAvailable);
    // The perfect reflecting diffuser: Y = 100 and L* = 100 under any illuminant.
    EXPECT_NEAR(s.Yt, 100.0, 1e-9);
    EXPECT_NEAR(s.Lstar, 100.0, 1e-9);
    // CIE 1964 10-degree white point of D50 (CIE 15:2018 table): x 0.3478, y 0.3595.
    EXPECT_NEAR(s.xc, 0.3478, 5e-4);
    EXPECT_NEAR(s.yc, 0.3595, 5e-4);
    EXPECT_EQ(s.observer, 1);
    EXPECT_EQ(s.IlluminantIndex, CodeOf(Illuminant::D50));
    EXPECT_EQ(s.CIECAM02La, 64.0);
    EXPECT_EQ(s.CIECAM02ccoef, 0.59);
    EXPECT_EQ(s.CIECAM02Nc, 0.9);
    EXPECT_EQ(s.CIECAM02F, 0.9);
    EXPECT_TRUE(s.DrawWithSpecColor);
    EXPECT_EQ(r.document->viewing().illuminant, CodeOf(Illuminant::D50));
}

TEST(CollectionFileReader, ProgressIsReportedPerRecordAndAlwaysEnds)
{
    HeadlessReadObserver observer;
    const auto r = Read(testing::SmallVersion50File(3), &observer);
    ASSERT_TRUE(r.document);
    EXPECT_EQ(observer.message, "Opening collection: test.kelvandrite");
    EXPECT_EQ(observer.maximum, 2);
    ASSERT_FALSE(observer.progress.empty());
    EXPECT_TRUE(std::is_sorted(observer.progress.begin(), observer.progress.end()));
    EXPECT_EQ(observer.progress.back(), 2) << "the bar ends at the last record";
    EXPECT_EQ(observer.completed, (std::vector<std::int64_t>{0, 1, 2}));
    EXPECT_TRUE(observer.finished);

    // Cut inside the third record: the progress window is taken down, no document is handed over, and
    // the whole file was checked before any specimen was computed.
    HeadlessReadObserver cut;
    const std::string file = testing::SmallVersion50File(3);
    EXPECT_FALSE(Read(file.substr(0, file.size() - 3), &cut).document);
    EXPECT_TRUE(cut.completed.empty());
    EXPECT_TRUE(cut.finished);

    HeadlessReadObserver empty;
    ASSERT_TRUE(Read(testing::SmallVersion50File(0), &empty).document);
    EXPECT_EQ(empty.maximum, -1);
    EXPECT_TRUE(empty.finished);
}

TEST(CollectionFileReader, ReadingOverEveryCoreGivesTheSpecimensOfOneThread)
{
    // Lights, surfaces and observers of several steps, some too short to compute, in a file of many chunks.
    CollectionDocument doc;
    for (int i = 0; i < 3000; ++i) {
        auto s = std::make_shared<Specimen>();
        s->Id1 = std::to_string(i);
        s->Type = static_cast<SpectrumType>(i % 5);
        s->DataInc = i % 7 == 0 ? 5 : 10;
        s->DataStart = 380 + 10 * (i % 4);
        const std::int64_t n = i % 11 == 0 ? 3 : (780 - s->DataStart) / s->DataInc + 1;
        s->DataEnd = s->DataStart + (n - 1) * s->DataInc;
        s->ResizeSampledData(n);
        for (std::int64_t k = 0; k < n; ++k)
            s->DataOriginal[static_cast<std::size_t>(k)] = 0.05 + 0.9 * std::fabs(std::sin(0.01 * i + 0.2 * k));
        doc.specimens().push_back(std::move(s));
    }
    const std::string bytes = EncodeCollection(doc, kCollectionVersion50).bytes;
    CollectionReadSettings one;
    one.threads = 1;
    one.viewing.observer = 1;
    ASSERT_TRUE(one.viewing.setIlluminant(CodeOf(Illuminant::F2)));
    CollectionReadSettings many = one;
    many.threads = 0;
    HeadlessReadObserver observer;
    const auto a = ReadCollection(bytes, one);
    const auto b = ReadCollection(bytes, many, &observer);
    ASSERT_TRUE(a.document);
    ASSERT_TRUE(b.document);
    ASSERT_EQ(b.document->count(), 3000u);
    ASSERT_EQ(observer.completed.size(), 3000u);
    EXPECT_EQ(observer.completed[2999], 2999) << "specimens are told in file order";
    for (std::size_t i = 0; i < 3000; ++i) {
        const Specimen& x = *a.document->specimens()[i];
        const Specimen& y = *b.document->specimens()[i];
        ASSERT_EQ(x.Id1, y.Id1);
        ASSERT_EQ(x.ResultsAvailable, y.ResultsAvailable) << i;
        for (const double Specimen::*v : {&Specimen::Xt, &Specimen::Yt, &Specimen::Zt, &Specimen::Lstar, &Specimen::hab,
                                          &Specimen::JCAM02, &Specimen::CCT, &Specimen::CRI8, &Specimen::Vdens})
            ASSERT_EQ(std::bit_cast<std::uint64_t>(x.*v), std::bit_cast<std::uint64_t>(y.*v)) << i;
        ASSERT_EQ(x.TMRfces, y.TMRfces) << i;
        ASSERT_EQ(std::memcmp(x.Copy1nm().data(), y.Copy1nm().data(), sizeof(Spectrum401)), 0) << i;
    }
}

// ---- Round trips through the written versions ----

CollectionDocument Collection(std::vector<Specimen> specimens)
{
    CollectionDocument doc;
    doc.setDescription("round trip");
    for (auto& s : specimens)
        doc.specimens().push_back(std::make_shared<Specimen>(std::move(s)));
    return doc;
}

double AsSingle(double v) { return static_cast<double>(static_cast<float>(v)); }

std::vector<double> AsSingles(const std::vector<double>& v)
{
    std::vector<double> out;
    for (double x : v)
        out.push_back(AsSingle(x));
    return out;
}

TEST(CollectionFileRoundTrip, Version50KeepsEveryStoredField)
{
    const Specimen in = testing::SampleReflective("one");
    const auto r = Read(EncodeCollection(Collection({in}), 50).bytes);
    ASSERT_TRUE(r.document);
    EXPECT_EQ(r.document->description(), "round trip");
    const Specimen& s = First(r);
    for (auto text : {&Specimen::Id1, &Specimen::Id2, &Specimen::Id3, &Specimen::Material, &Specimen::Manufacturer,
                      &Specimen::Model, &Specimen::SerialNumber, &Specimen::ProductionDate, &Specimen::Surface,
                      &Specimen::Originator, &Specimen::AcquireDate, &Specimen::Note, &Specimen::Instrument,
                      &Specimen::InstrSerNum, &Specimen::Filter, &Specimen::Geometry, &Specimen::Aperture,
                      &Specimen::Reference, &Specimen::InstrIlluminant, &Specimen::Backing, &Specimen::AcquireNote})
        EXPECT_EQ(s.*text, in.*text);
    for (auto number : {&Specimen::NMeasurements, &Specimen::DataStart, &Specimen::DataEnd, &Specimen::DataInc,
                        &Specimen::NumData})
        EXPECT_EQ(s.*number, in.*number);
    EXPECT_EQ(s.Type, in.Type);
    EXPECT_EQ(s.DataOriginal, AsSingles(in.DataOriginal));
    EXPECT_TRUE(s.DataMin.empty()); // the current record keeps the spectrum alone
}

TEST(CollectionFileRoundTrip, Version32KeepsTheSpreadButNotTheInstrumentSerial)
{
    const Specimen in = testing::SampleReflective("one");
    const auto r = Read(EncodeCollection(Collection({in, testing::SampleReflective("two", 0.2)}), 32).bytes);
    ASSERT_TRUE(r.document);
    ASSERT_EQ(r.document->count(), 2u);
    const Specimen& s = First(r);
    EXPECT_EQ(s.Model, in.Model);
    EXPECT_EQ(s.Aperture, in.Aperture);
    EXPECT_EQ(s.AcquireNote, in.AcquireNote);
    EXPECT_EQ(s.InstrSerNum, "");
    EXPECT_EQ(s.DataOriginal, AsSingles(in.DataOriginal));
    EXPECT_EQ(s.DataMin, AsSingles(in.DataMin));
    EXPECT_EQ(s.DataMax, AsSingles(in.DataMax));
    EXPECT_EQ(s.DataStdDev, AsSingles(in.DataStdDev));
    EXPECT_EQ(r.document->specimens()[1]->Id1, "two");
}

TEST(CollectionFileRoundTrip, Version2EmissiveDataComeBackAtTheirOwnScale)
{
    for (const std::string instrument : {"EyeOne", "Spectrolino", "i1Pro 2", ""}) {
        Specimen in = testing::SampleReflective("lamp", 0.75);
        in.Type = SpectrumType::EmissiveMonitor;
        in.Instrument = instrument;
        const auto r = Read(EncodeCollection(Collection({in}), 2).bytes);
        ASSERT_TRUE(r.document);
        const Specimen& s = First(r);
        EXPECT_EQ(s.Type, SpectrumType::EmissiveLight); // version 2 has one emissive type
        EXPECT_EQ(s.Model, "");
        EXPECT_EQ(s.InstrSerNum, "");
        EXPECT_EQ(s.Aperture, "");
        EXPECT_EQ(s.Id3, in.Id3);
        EXPECT_EQ(s.AcquireDate, in.AcquireDate);
        ASSERT_EQ(s.NumData, 41);
        for (std::size_t j = 0; j < 41; ++j) {
            // Within the binary32 rounding of the stored value, never a factor of 1000 off.
            EXPECT_NEAR(s.DataOriginal[j], in.DataOriginal[j], 1e-6 * in.DataOriginal[j]) << instrument;
            EXPECT_NEAR(s.DataMax[j], in.DataMax[j], 1e-6 * in.DataMax[j]) << instrument;
        }
    }
}

TEST(CollectionFileRoundTrip, Version2ReflectiveAtFiveNanometresComesBackAtTen)
{
    BuildReferenceTables();
    Specimen in;
    in.Id1 = "five";
    in.Type = SpectrumType::Reflective;
    in.NMeasurements = 4;
    in.DataStart = 400, in.DataEnd = 700, in.DataInc = 5;
    in.ResizeSampledData(61);
    for (std::size_t j = 0; j < 61; ++j)
        in.DataOriginal[j] = 0.2 + 0.005 * static_cast<double>(j);
    ASSERT_TRUE(in.Init1nmData());
    const auto r = Read(EncodeCollection(Collection({in}), 2).bytes);
    ASSERT_TRUE(r.document);
    const Specimen& s = First(r);
    // Every 10 nm over the measured range, nothing beyond it.
    EXPECT_EQ(s.NMeasurements, 1);
    EXPECT_EQ(s.DataStart, 400);
    EXPECT_EQ(s.DataEnd, 700);
    EXPECT_EQ(s.DataInc, 10);
    ASSERT_EQ(s.NumData, 31);
    EXPECT_EQ(s.DataOriginal[3], AsSingle(in.Copy1nm()[50])); // 430 nm
    EXPECT_EQ(s.DataMin[5], s.DataOriginal[5]);
    EXPECT_EQ(s.DataStdDev[5], 0.0);
}

// ---- Files ----

TEST(CollectionFileOpen, OpensAFileAndKeepsItInTheRecentList)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Lab Samples.kv3");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        const std::string bytes = testing::SmallVersion50File(2);
        f.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }
    QStringList recent{"older"};
    HeadlessReadObserver observer;
    const auto r = OpenCollectionFile(path, CollectionReadSettings{}, &recent, &observer);
    ASSERT_TRUE(r.document);
    EXPECT_EQ(r.document->count(), 2u);
    EXPECT_EQ(r.document->fileName(), path.toStdString());
    EXPECT_EQ(r.document->title(), "Lab Samples");
    EXPECT_FALSE(r.document->modified());
    EXPECT_EQ(observer.message, "Opening collection: Lab Samples.kv3");
    EXPECT_EQ(recent, (QStringList{path, "older"}));

    // A missing file is listed all the same.
    const QString missing = dir.filePath("gone.kelvandrite");
    const auto m = OpenCollectionFile(missing, CollectionReadSettings{}, &recent);
    EXPECT_FALSE(m.document);
    EXPECT_EQ(m.messages, std::vector<std::string>{std::string(kSpectralFileMissing)});
    EXPECT_EQ(recent.front(), missing);

    // A file cut short: the reader's message, with the file's name in front of it.
    const QString cut = dir.filePath("Cut Short.kv3");
    {
        QFile f(cut);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        const std::string bytes = testing::SmallVersion50File(2);
        f.write(bytes.data(), static_cast<qint64>(bytes.size() / 2));
    }
    const auto c = OpenCollectionFile(cut, CollectionReadSettings{});
    EXPECT_FALSE(c.document);
    EXPECT_EQ(c.messages, std::vector<std::string>{"Cut Short.kv3: " + std::string(kCollectionReadError)});
}

// A version-50 file of records with every field empty and no values: the smallest records there are,
// and the ones that cost most in memory for their size once read.
std::string EmptyRecords(int count)
{
    Bytes f;
    f.i16(50).i32(count).str("");
    for (int i = 0; i < count; ++i)
        f.empties(14).i16(3).empties(6).i16(1).empties(1).i16(380).i16(380).i16(10).i16(0);
    return f.b;
}

TEST(CollectionFileReader, AFileThatCannotFitInMemoryIsRefusedBeforeItsRecordsAreRead)
{
    const std::string file = EmptyRecords(1000);
    // Each empty record takes a specimen: far more than its bytes in the file.
    const std::uint64_t estimate = CollectionMemoryEstimate(file);
    EXPECT_GE(estimate, 1000 * sizeof(Specimen));
    EXPECT_LT(estimate, 1000 * (sizeof(Specimen) + 512));
    // Values add twice their bytes in the file, being held as doubles.
    EXPECT_GE(CollectionMemoryEstimate(testing::SmallVersion50File(3)), 3 * sizeof(Specimen) + 3 * 2 * 16);
    EXPECT_EQ(CollectionMemoryEstimate("\x00\x63\x00\x00\x00\x01"), 0u) << "no readable header";

    CollectionReadSettings settings;
    settings.memoryLimit = estimate - 1;
    HeadlessReadObserver observer;
    const auto refused = ReadCollection(file, settings, &observer);
    EXPECT_FALSE(refused.document);
    EXPECT_EQ(refused.messages,
              (std::vector<std::string>{std::string(kSpecimenStorageError), std::string(kNotEnoughMemoryError)}));
    EXPECT_FALSE(observer.started) << "refused before any record was read";

    settings.memoryLimit = estimate;
    const auto read = ReadCollection(file, settings);
    ASSERT_TRUE(read.document);
    EXPECT_EQ(read.document->count(), 1000u);

    // Without a limit of its own the reader takes the machine's memory, which holds a small file.
    EXPECT_TRUE(ReadCollection(file, CollectionReadSettings{}).document);
}

TEST(CollectionFileOpen, OnlyARegularFileThatFitsInMemoryIsRead)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath("Chosen.kelvandrite");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // A FIFO would block opening for good and "/dev/zero" never ends; a folder holds no collection.
    for (const QString& path : {fifo, QStringLiteral("/dev/zero"), dir.path()}) {
        QStringList recent;
        const auto r = OpenCollectionFile(path, CollectionReadSettings{}, &recent);
        EXPECT_FALSE(r.document) << path.toStdString();
        ASSERT_EQ(r.messages.size(), 1u) << path.toStdString();
        EXPECT_EQ(r.messages[0].rfind("** Error ** Unable to open the file \"", 0), 0u) << r.messages[0];
        EXPECT_NE(r.messages[0].find("Not a regular file"), std::string::npos) << r.messages[0];
        EXPECT_EQ(recent, QStringList{path});
    }

    // A file larger than the memory reading may take is not even read.
    const QString path = dir.filePath("Large.kelvandrite");
    const std::string bytes = EmptyRecords(100);
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }
    CollectionReadSettings settings;
    settings.memoryLimit = bytes.size() - 1;
    const auto tooLarge = OpenCollectionFile(path, settings);
    EXPECT_FALSE(tooLarge.document);
    EXPECT_EQ(tooLarge.messages,
              (std::vector<std::string>{std::string(kSpecimenStorageError), std::string(kNotEnoughMemoryError)}));
    EXPECT_TRUE(OpenCollectionFile(path, CollectionReadSettings{}).document);
}

TEST(CollectionFileOpen, RecentListKeepsTwentyNewestFirst)
{
    QStringList recent;
    for (int i = 0; i < 20; ++i)
        AddToRecentList(recent, QString::number(i));
    AddToRecentList(recent, "new");
    ASSERT_EQ(recent.size(), 20);
    EXPECT_EQ(recent.front(), "new");
    EXPECT_EQ(recent.back(), "1"); // "0", the oldest, is gone
    AddToRecentList(recent, "new");
    EXPECT_EQ(recent[0], "new");
    EXPECT_EQ(recent[1], "new");
}

} // namespace
} // namespace kv
