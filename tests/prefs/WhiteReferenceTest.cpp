// The white reference loader over collection files of every generation the reader knows.
#include "prefs/WhiteReference.h"

#include "../files/CollectionFileFixtures.h"
#include "files/CollectionFile.h"
#include "model/Specimen.h"
#include "settings/AppSettings.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <random>

namespace kv {
namespace {

using testing::Bytes;

// Reads white references from collection files built in memory and checks that each gives either a
// complete reflective specimen or a refusal with a message. Encoded writes a two-specimen
// collection through the program's own encoder, and OldFile puts older records together field by
// field. ReadWhiteReference is tested on bytes alone, while LoadWhiteReference goes through real
// files and an App, where a refusal must leave the earlier reference in place. The last test feeds
// damaged copies of every kind of file to the reader.
std::string Encoded(std::int16_t version, SpectrumType firstType)
{
    CollectionDocument doc;
    auto first = testing::SampleReflective("White tile 12");
    first.Type = firstType;
    doc.specimens().push_back(std::make_shared<Specimen>(first));
    doc.specimens().push_back(std::make_shared<Specimen>(testing::SampleReflective("Second")));
    return EncodeCollection(doc, version).bytes;
}

// Hand-made records of the generations the program no longer writes, with the record layouts the
// collection reader's own tests use.
std::string OldFile(int code, int type)
{
    Bytes f;
    // Code 1 has a layout of its own: the specimen's name follows the count directly, and the type
    // comes after the instrument's name. The type argument has to land in exactly that field,
    // since the tests use it to choose between acceptance and refusal.
    if (code == 1) {
        f.i16(1).i32(1);
        f.str("Tile v1").empties(8).str("Spectrolino").i16(0).i16(1).i16(type).empties(4).i16(1);
        // Start, end, step and number of points have to agree: (430 − 380)/10 + 1 = 6, which is
        // also how many floats follow.
        f.i16(380).i16(430).i16(10).i16(6);
        for (int j = 0; j < 6; ++j) f.f32(0.9f);
        return f.b;
    }
    f.i16(static_cast<std::int16_t>(code)).i32(1).str("old");
    // Code 3 has one empty string fewer before the type than the later code. With the wrong
    // number, every field after it would be read from the wrong place.
    f.str("Tile old").empties(code == 3 ? 11 : 12).i16(static_cast<std::int16_t>(type)).empties(5).i16(1).empties(1);
    f.i16(400).i16(450).i16(10).i16(6);
    // There are 24 floats for the six points from 400 to 450, four for each point.
    for (int j = 0; j < 24; ++j) f.f32(0.5f);
    return f.b;
}

TEST(WhiteReference, TheFirstReflectiveSpecimenOfEveryGenerationIsTaken)
{
    for (const std::int16_t version : {std::int16_t{50}, std::int16_t{32}, std::int16_t{2}}) {
        const WhiteReferenceRead read = ReadWhiteReference(Encoded(version, SpectrumType::Reflective));
        ASSERT_TRUE(read.reference) << version << " " << read.message;
        EXPECT_EQ(read.reference->Id1, "White tile 12");
        EXPECT_TRUE(read.reference->Data1nmAvailable);
        EXPECT_TRUE(read.message.empty());
    }
    for (const int code : {3, 31}) {
        const WhiteReferenceRead read = ReadWhiteReference(OldFile(code, 3));
        ASSERT_TRUE(read.reference) << code << " " << read.message;
        EXPECT_EQ(read.reference->Id1, "Tile old");
    }
}

TEST(WhiteReference, ANonReflectiveFirstSpecimenOrUnknownVersionIsRefused)
{
    for (const std::int16_t version : {std::int16_t{50}, std::int16_t{32}, std::int16_t{2}}) {
        const WhiteReferenceRead read = ReadWhiteReference(Encoded(version, SpectrumType::Transmissive));
        EXPECT_FALSE(read.reference) << version;
        EXPECT_EQ(read.message, kReferenceNotReflective);
    }
    // The same old layout with type 4 in place of 3 is refused, so the type check covers the
    // hand-made records too.
    EXPECT_FALSE(ReadWhiteReference(OldFile(31, 4)).reference);
    Bytes unknown;
    unknown.i16(4).i32(1);
    // The length 6 is needed because the bytes contain zeros. Without it the string would end at
    // the first one and the test would pass a shorter input. The empty string stands for an empty
    // file.
    for (const std::string& bytes : {unknown.b, std::string("\xFF\xFF\0\0\0\0", 6), std::string()}) {
        const WhiteReferenceRead read = ReadWhiteReference(bytes);
        EXPECT_FALSE(read.reference);
        EXPECT_FALSE(read.message.empty());
    }
}

TEST(WhiteReference, ARefusalKeepsTheReferenceInForce)
{
    QTemporaryDir dir;
    // The file closes when f goes out of scope as the lambda returns, so the bytes are on disk
    // before a loader opens the path.
    const auto write = [&](const char* name, const std::string& bytes) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes.data(), static_cast<qint64>(bytes.size()));
        return f.fileName();
    };
    auto app = std::make_unique<App>();
    app->ApplyStartupValues('.');
    const QString good = write("good.kelvandrite", Encoded(50, SpectrumType::Reflective));
    const QString lamp = write("lamp.kelvandrite", Encoded(50, SpectrumType::EmissiveLight));

    EXPECT_EQ(LoadWhiteReference(*app, good), "");
    ASSERT_TRUE(app->PR_RefSpecDefined);
    // Holding a second pointer keeps the first specimen alive, so a later one cannot be given the
    // same address and make the comparisons below meaningless.
    const std::shared_ptr<Specimen> first = app->PR_RefSpecimen;
    EXPECT_EQ(first->Id1, "White tile 12");

    EXPECT_EQ(LoadWhiteReference(*app, lamp), kReferenceNotReflective);
    EXPECT_EQ(LoadWhiteReference(*app, dir.filePath(QStringLiteral("none"))), kReferenceMissing);
    // A folder in place of a file gives the same message as a path that does not exist.
    EXPECT_EQ(LoadWhiteReference(*app, dir.path()), kReferenceMissing);
    EXPECT_TRUE(app->PR_RefSpecDefined);
    EXPECT_EQ(app->PR_RefSpecimen, first);

    // A second good load replaces the object.
    EXPECT_EQ(LoadWhiteReference(*app, good), "");
    EXPECT_NE(app->PR_RefSpecimen, first);
}

// Cuts and bit flips of every generation: a whole reflective reference or a refusal, never a crash.
TEST(WhiteReference, DamagedFilesGiveAReferenceOrARefusal)
{
    std::vector<std::string> files = {Encoded(50, SpectrumType::Reflective), Encoded(32, SpectrumType::Reflective),
                                      Encoded(2, SpectrumType::Reflective), OldFile(1, 3), OldFile(3, 3),
                                      OldFile(31, 3)};
    // The fixed seed makes the damage the same in every run, so a failure can be repeated.
    std::mt19937 random(24);
    for (const std::string& file : files) {
        std::vector<std::string> damaged;
        // The step limits each file to about a hundred cuts: a file of 970 bytes is cut every 1 +
        // 10 = 11 bytes. The first cut is at 0, so the empty file is included, and the whole file
        // is not.
        for (std::size_t cut = 0; cut < file.size(); cut += 1 + file.size() / 97) damaged.push_back(file.substr(0, cut));
        for (int flip = 0; flip < 200; ++flip) {
            std::string f = file;
            f[random() % f.size()] ^= static_cast<char>(1u << (random() % 8));
            damaged.push_back(f);
        }
        for (const std::string& bytes : damaged) {
            const WhiteReferenceRead read = ReadWhiteReference(bytes);
            // A flipped bit may fall where it does no harm, so either result is allowed. What is
            // ruled out is a mixture, such as a reference with a message or a refusal without one.
            if (read.reference) {
                EXPECT_EQ(read.reference->Type, SpectrumType::Reflective);
                EXPECT_TRUE(read.reference->Data1nmAvailable);
                EXPECT_TRUE(read.message.empty());
            } else {
                EXPECT_FALSE(read.message.empty());
            }
        }
    }
}

} // namespace
} // namespace kv
