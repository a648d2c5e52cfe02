// Damaged and hostile collection files: every cut and many random bit flips of small files of each
// generation must give either a whole, consistent collection or a clean refusal with a message.
#include "files/CollectionFile.h"

#include "CollectionFileFixtures.h"
#include "colour/ReferenceTables.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace kv {
namespace {

using testing::Bytes;

struct Fixture {
    const char* name;
    std::string bytes;
};

std::vector<Fixture> Fixtures()
{
    CollectionDocument doc;
    doc.setDescription("fuzz");
    for (const char* id : {"A", "B"})
        doc.specimens().push_back(std::make_shared<Specimen>(testing::SampleReflective(id)));
    auto lamp = testing::SampleReflective("L");
    lamp.Type = SpectrumType::EmissiveLight;
    lamp.Instrument = "EyeOne";
    lamp.DataInc = 5;
    lamp.Data1nmAvailable = true; // 1-nm data made over 380-780 nm
    lamp.DataVStart = 380;
    lamp.DataVEnd = 780;
    lamp.Edit1nm().fill(0.3);
    doc.specimens().push_back(std::make_shared<Specimen>(lamp));

    std::vector<Fixture> out{{"v50", EncodeCollection(doc, 50).bytes},
                             {"v32", EncodeCollection(doc, 32).bytes},
                             {"v2", EncodeCollection(doc, 2).bytes}};

    Bytes v1;
    v1.i16(1).i32(2);
    for (int r = 0; r < 2; ++r) {
        v1.str("id").empties(8).str("Spectrolino").i16(0).i16(1).i16(1).empties(4).i16(1);
        v1.i16(380).i16(430).i16(10).i16(6);
        for (int j = 0; j < 6; ++j)
            v1.f32(1000.0f + static_cast<float>(j));
    }
    out.push_back({"v1", v1.b});

    for (const int code : {3, 31}) {
        Bytes f;
        f.i16(code).i32(2).str("old");
        for (int r = 0; r < 2; ++r) {
            f.str("id").empties(code == 3 ? 11 : 12).i16(3).empties(5).i16(1).empties(1);
            f.i16(400).i16(450).i16(10).i16(6);
            for (int j = 0; j < 24; ++j)
                f.f32(0.5f);
        }
        out.push_back({code == 3 ? "v3" : "v31", f.b});
    }
    return out;
}

// A collection handed over must be whole: every specimen present, its arrays sized to its count.
void ExpectConsistent(const CollectionReadResult& r, const char* name)
{
    if (!r.document) {
        EXPECT_FALSE(r.messages.empty()) << name;
        return;
    }
    EXPECT_TRUE(r.messages.empty()) << name;
    for (const auto& s : r.document->specimens()) {
        ASSERT_TRUE(s) << name;
        ASSERT_LE(s->NumData, kMaxSampledValues) << name;
        const auto n = static_cast<std::size_t>(std::max<std::int64_t>(s->NumData, 0));
        EXPECT_EQ(s->DataOriginal.size(), n) << name;
        EXPECT_TRUE(s->DataMin.empty() || s->DataMin.size() == n) << name;
    }
}

class CollectionFileFuzz : public ::testing::Test {
protected:
    static void SetUpTestSuite() { BuildReferenceTables(); }
};

TEST_F(CollectionFileFuzz, FixturesReadWhole)
{
    for (const auto& f : Fixtures()) {
        const auto r = ReadCollection(f.bytes, CollectionReadSettings{});
        ASSERT_TRUE(r.document) << f.name;
        EXPECT_GE(r.document->count(), 2u) << f.name;
    }
}

TEST_F(CollectionFileFuzz, EveryCutIsRefused)
{
    for (const auto& f : Fixtures()) {
        for (std::size_t cut = 0; cut < f.bytes.size(); ++cut) {
            HeadlessReadObserver observer;
            const auto r = ReadCollection(std::string_view(f.bytes).substr(0, cut), CollectionReadSettings{}, &observer);
            ASSERT_FALSE(r.document) << f.name << " cut at " << cut;
            ASSERT_FALSE(r.messages.empty()) << f.name << " cut at " << cut;
            EXPECT_EQ(observer.started, observer.finished) << f.name << " cut at " << cut;
        }
    }
}

TEST_F(CollectionFileFuzz, RandomBitFlipsGiveAWholeCollectionOrARefusal)
{
    std::mt19937 random(20240611);
    for (const auto& f : Fixtures()) {
        std::uniform_int_distribution<std::size_t> position(0, f.bytes.size() - 1);
        std::uniform_int_distribution<int> bit(0, 7), flips(1, 4);
        for (int round = 0; round < 600; ++round) {
            std::string damaged = f.bytes;
            for (int k = flips(random); k > 0; --k)
                damaged[position(random)] ^= static_cast<char>(1 << bit(random));
            ExpectConsistent(ReadCollection(damaged, CollectionReadSettings{}), f.name);
        }
    }
}

TEST_F(CollectionFileFuzz, RandomBytesAfterAValidHeader)
{
    std::mt19937 random(7);
    std::uniform_int_distribution<int> byte(0, 255), length(0, 400);
    for (const int code : {1, 2, 3, 31, 32, 50}) {
        for (int round = 0; round < 200; ++round) {
            Bytes f;
            f.i16(code).i32(byte(random) % 4);
            for (int n = length(random); n > 0; --n)
                f.raw({byte(random)});
            ExpectConsistent(ReadCollection(f.b, CollectionReadSettings{}), "random");
        }
    }
}

TEST_F(CollectionFileFuzz, HostileCountsAreRefusedQuickly)
{
    // A header claiming two billion specimens and records claiming 32767 values each.
    Bytes huge;
    huge.i16(50).raw({0x7F, 0xFF, 0xFF, 0xFF}).str("");
    for (int r = 0; r < 100; ++r)
        huge.str("x").empties(13).i16(3).empties(6).i16(1).empties(1).i16(380).i16(780).i16(10).i16(32767);
    EXPECT_FALSE(ReadCollection(huge.b, CollectionReadSettings{}).document);

    Bytes values;
    values.i16(32).i32(1).str("").str("x").empties(12).i16(3).empties(6).i16(1).empties(1);
    values.i16(380).i16(780).i16(10).i16(3000);
    const auto r = ReadCollection(values.b, CollectionReadSettings{});
    EXPECT_FALSE(r.document);
    EXPECT_EQ(r.messages, std::vector<std::string>{std::string(kCollectionReadError)});
}

} // namespace
} // namespace kv
