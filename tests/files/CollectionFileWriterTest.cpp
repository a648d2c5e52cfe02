// Writing collection files: the bytes of versions 50, 32 and 2, and the save that never loses a file.
#include "files/CollectionFile.h"

#include "CollectionFileFixtures.h"
#include "colour/ReferenceTables.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace kv {
namespace {

using testing::Bytes;

// The document's specimen list holds shared pointers, so a specimen given by value is moved into a
// new one here. The caller's object and the document's copy are separate from then on.
std::shared_ptr<Specimen> Share(Specimen s) { return std::make_shared<Specimen>(std::move(s)); }

// Every text a distinct letter in the order of the current record: Id1 "a" ... InstrSerNum "n",
// Filter "o" ... Backing "t", AcquireNote "u".
Specimen Lettered(SpectrumType type)
{
    // Distinct letters make a swapped, missing or repeated text show up in the bytes as a wrong
    // letter. A new text field needs a letter of its own here, and the letter loops in the version
    // tests depend on this order.
    Specimen s;
    s.Id1 = "a", s.Id2 = "b", s.Id3 = "c", s.Material = "d", s.Manufacturer = "e", s.Model = "f";
    s.SerialNumber = "g", s.ProductionDate = "h", s.Surface = "i", s.Originator = "j", s.AcquireDate = "k";
    s.Note = "l", s.Instrument = "m", s.InstrSerNum = "n", s.Filter = "o", s.Geometry = "p", s.Aperture = "q";
    s.Reference = "r", s.InstrIlluminant = "s", s.Backing = "t", s.AcquireNote = "u";
    s.Type = type;
    // Two measurements and two sampled points: (390 - 380) / 10 + 1 = 2. The same number therefore
    // appears twice in a record, once before the acquire note and once after the step.
    s.NMeasurements = 2;
    s.DataStart = 380;
    s.DataEnd = 390;
    s.DataInc = 10;
    // The sampled data is sized before the four lists are assigned, and each list then holds
    // exactly two values to match.
    s.ResizeSampledData(2, true);
    s.DataOriginal = {0.1, 0.5};
    s.DataMin = {0.05, 0.4};
    s.DataMax = {0.15, 0.6};
    s.DataStdDev = {0.01, 0.02};
    return s;
}

// The vector is taken by value, so its elements can be moved into the document. A test that passes
// {s} hands over a copy and can use s again for the next encoding.
CollectionDocument DocumentOf(std::vector<Specimen> specimens, std::string description = {})
{
    CollectionDocument doc;
    doc.setDescription(std::move(description));
    for (auto& s : specimens)
        doc.specimens().push_back(Share(std::move(s)));
    return doc;
}

TEST(CollectionFileWriter, EmptyCollectionsAreTheHeaderAlone)
{
    CollectionDocument empty;
    // The explicit length is needed because the content is full of zero bytes, at which a plain
    // literal would end. The seven bytes are the version in two (0x0032 = 50), the specimen count
    // in four, and the length byte of the description, all high byte first.
    EXPECT_EQ(EncodeCollection(empty, 50).bytes, std::string("\x00\x32\x00\x00\x00\x00\x00", 7));

    empty.setDescription("abc");
    // The literal is split after \x03 because a, b and c are hexadecimal digits: written together,
    // the escape would swallow them.
    EXPECT_EQ(EncodeCollection(empty, 50).bytes, std::string("\x00\x32\x00\x00\x00\x00\x03" "abc", 10));
    EXPECT_EQ(EncodeCollection(empty, 32).bytes, std::string("\x00\x20\x00\x00\x00\x00\x03" "abc", 10));
    // Version 2 keeps no description.
    EXPECT_EQ(EncodeCollection(empty, 2).bytes, std::string("\x00\x02\x00\x00\x00\x00", 6));
}

TEST(CollectionFileWriter, Version50RecordFieldByField)
{
    const auto doc = DocumentOf({Lettered(SpectrumType::Unknown)}, "D");
    Bytes expected;
    // Version 50, a count of 1 in four bytes, then the description as a length byte 1 and its
    // letter.
    expected.raw({0x00, 0x32, 0x00, 0x00, 0x00, 0x01, 0x01, 'D'});
    for (char c = 'a'; c <= 'n'; ++c)
        expected.str(std::string(1, c));
    // The type stands between the texts n and o as a signed 16-bit number, so -1 becomes FF FF.
    expected.raw({0xFF, 0xFF}); // Type -1
    for (char c = 'o'; c <= 't'; ++c)
        expected.str(std::string(1, c));
    expected.raw({0x00, 0x02}).str("u");
    expected.raw({0x01, 0x7C, 0x01, 0x86, 0x00, 0x0A, 0x00, 0x02}); // 380, 390, 10, 2
    // One Single per point ends the record. The minimum, maximum and deviation that Lettered fills
    // in are not part of version 50.
    expected.raw({0x3D, 0xCC, 0xCC, 0xCD, 0x3F, 0x00, 0x00, 0x00}); // 0.1 and 0.5 as binary32
    const auto encoded = EncodeCollection(doc, 50);
    ASSERT_TRUE(encoded.ok()) << encoded.error;
    EXPECT_EQ(encoded.bytes, expected.b);
}

TEST(CollectionFileWriter, Version32RecordHasNoInstrumentSerialAndFourValuesPerPoint)
{
    const auto doc = DocumentOf({Lettered(SpectrumType::Reflective)}, "D");
    Bytes expected;
    expected.raw({0x00, 0x20}).i32(1).str("D");
    // The loop stops at m: the instrument's serial number, n, has no place in version 32, and the
    // type follows directly.
    for (char c = 'a'; c <= 'm'; ++c)
        expected.str(std::string(1, c));
    // Here 3 stands for reflective. Version 2 numbers its types differently and uses 3 for
    // transmissive, so the codes cannot be shared between the two formats.
    expected.i16(3);
    for (char c = 'o'; c <= 't'; ++c)
        expected.str(std::string(1, c));
    expected.i16(2).str("u").i16(380).i16(390).i16(10).i16(2);
    // Interleaved by point: value, minimum, maximum, standard deviation.
    expected.f32(0.1f).f32(0.05f).f32(0.15f).f32(0.01f).f32(0.5f).f32(0.4f).f32(0.6f).f32(0.02f);
    EXPECT_EQ(EncodeCollection(doc, 32).bytes, expected.b);
}

TEST(CollectionFileWriter, Version2RecordAtTenNanometres)
{
    auto s = Lettered(SpectrumType::Transmissive);
    s.Model = "never stored";
    const auto doc = DocumentOf({s}, "not stored either");
    Bytes expected;
    expected.raw({0x00, 0x02}).i32(1);
    // Compared with the current record, f (Model) and n (InstrSerNum) are left out, and there is
    // one more text between k and l. That makes 13 texts before the type.
    for (const char* t : {"a", "b", "c", "d", "e", "g", "h", "i", "j", "k", "", "l", "m"})
        expected.str(t);
    expected.i16(3); // transmissive
    // The aperture, q, is skipped as well. With these five and the acquire note, a version 2
    // record has 13 + 5 + 1 = 19 texts, a number the size and offset checks further down rely on.
    for (const char* t : {"o", "p", "r", "s", "t"})
        expected.str(t);
    expected.i16(2).str("u").i16(380).i16(390).i16(10).i16(2);
    // The step is already 10 nm, so the measured values are written directly, with their own
    // minimum, maximum and deviation and the specimen's own measurement count.
    expected.f32(0.1f).f32(0.05f).f32(0.15f).f32(0.01f).f32(0.5f).f32(0.4f).f32(0.6f).f32(0.02f);
    EXPECT_EQ(EncodeCollection(doc, 2).bytes, expected.b);
}

TEST(CollectionFileWriter, SizesOfEmptyTextRecords)
{
    Specimen s;
    s.Type = SpectrumType::Reflective;
    // 380 to 730 in steps of 10 gives 350 / 10 + 1 = 36 points.
    s.DataStart = 380, s.DataEnd = 730, s.DataInc = 10;
    s.ResizeSampledData(36);
    const auto doc = DocumentOf({s});
    // An empty text still takes its length byte. A version 50 record is 21 texts, six 16-bit
    // numbers (12 bytes) and 36 values of 4 bytes: 21 + 12 + 144 = 177, after a header of 7.
    EXPECT_EQ(EncodeCollection(doc, 50).bytes.size(), 7u + 177u);
    // Version 32 has one text less and 16 bytes per point: 7 + 20 + 12 + 576 = 615.
    EXPECT_EQ(EncodeCollection(doc, 32).bytes.size(), 615u);
    // The 31 is made of 19 length bytes and the 12 bytes of numbers. The header is 6 because it
    // carries no description.
    EXPECT_EQ(EncodeCollection(doc, 2).bytes.size(), 6u + 31u + 16u * 36u);
}

TEST(CollectionFileWriter, Version2TypeCodesAndScale)
{
    struct Case {
        SpectrumType type;
        std::string instrument;
        int code;
        float first; // the first value 0.5 as written
    };
    // Light and monitor share code 0, so version 2 does not tell them apart. The instrument name
    // is matched without regard to case. A type outside the known ones is written as -1 and, with
    // a matching instrument, is scaled too; observer, reflective and transmissive values are not.
    const std::vector<Case> cases{
        {SpectrumType::EmissiveLight, "Spectrolino", 0, 500.0f},
        {SpectrumType::EmissiveMonitor, "EyeOne", 0, 500.0f},
        {SpectrumType::EmissiveLight, "eyeone", 0, 500.0f},
        // Other instruments are stored as they stand: a reader only scales the two above back.
        {SpectrumType::EmissiveLight, "i1Pro", 0, 0.5f},
        {SpectrumType::EmissiveMonitor, "", 0, 0.5f},
        {SpectrumType::Observer, "EyeOne", 1, 0.5f},
        {SpectrumType::Reflective, "Spectrolino", 2, 0.5f},
        {SpectrumType::Transmissive, "EyeOne", 3, 0.5f},
        {static_cast<SpectrumType>(9), "EyeOne", -1, 500.0f},
    };
    for (const auto& c : cases) {
        auto s = Lettered(c.type);
        s.Instrument = c.instrument;
        s.DataOriginal = {0.5, 0.25};
        const auto bytes = EncodeCollection(DocumentOf({s}), 2).bytes;
        // The expected start of the file runs up to and including the type code, so a wrong code
        // is reported separately from a wrong scale.
        Bytes head;
        head.raw({0x00, 0x02}).i32(1);
        for (const char* t : {"a", "b", "c", "d", "e", "g", "h", "i", "j", "k", "", "l"})
            head.str(t);
        head.str(c.instrument).i16(c.code);
        ASSERT_EQ(bytes.substr(0, head.b.size()), head.b) << c.instrument;
        Bytes group;
        // The factor follows from the expected first value: 500 / 0.5 = 1000, or 1 where nothing
        // is scaled.
        const float k = c.first / 0.5f;
        // Minimum, maximum and deviation carry the same factor as the value, so 0.05, 0.15 and
        // 0.01 become 50, 150 and 10. The product is formed in double and rounded once to a
        // Single.
        group.f32(c.first).f32(static_cast<float>(0.05 * k)).f32(static_cast<float>(0.15 * k)).f32(static_cast<float>(0.01 * k));
        // Two points of four Singles end the file, 2 * 16 = 32 bytes, so the first 16 of those
        // belong to the first point.
        EXPECT_EQ(bytes.substr(bytes.size() - 32, 16), group.b) << c.instrument;
    }
}

TEST(CollectionFileWriter, Version2OtherStepsAreResampledFromTheOneNanometreSpectrum)
{
    auto s = Lettered(SpectrumType::Reflective);
    // Any step other than 10 sends the encoder to the 1-nm spectrum. DataOriginal keeps its two
    // values, and none of them may turn up in the file.
    s.DataInc = 5;
    s.NMeasurements = 7;
    // A ramp that starts at 0 for 380 nm and rises by 0.001 per nanometre. Each wavelength has its
    // own value, so a reading taken one place off would be noticed.
    for (std::size_t i = 0; i < s.Copy1nm().size(); ++i)
        s.Edit1nm()[i] = 0.001 * static_cast<double>(i);
    // With this mark the encoder takes the spectrum as it is. Without it, it would derive one from
    // the sampled data, as a later test checks.
    s.Data1nmAvailable = true;
    // The reading covers the tens of nanometres within the range the 1-nm spectrum was made from.
    for (const int end : {780, 733}) {
        // The range of the reading comes from these two fields and not from DataStart and DataEnd,
        // which still say 380 to 390.
        s.DataVStart = 380;
        s.DataVEnd = end;
        const auto bytes = EncodeCollection(DocumentOf({s}), 2).bytes;
        // Rounded down to a whole ten: 780 stays and gives 41 points, 733 becomes 730 and gives
        // 36.
        const int last = end / 10 * 10;
        Bytes tail;
        // The measurement count is written as 1 although the specimen says 7: a resampled reading
        // counts as a single measurement.
        tail.i16(1).str("u").i16(380).i16(static_cast<std::int16_t>(last)).i16(10).i16(static_cast<std::int16_t>((last - 380) / 10 + 1));
        for (int w = 380; w <= last; w += 10) {
            const auto v = static_cast<float>(0.001 * (w - 380));
            // For the same reason minimum and maximum equal the value and the deviation is 0,
            // whatever the specimen's own lists hold.
            tail.f32(v).f32(v).f32(v).f32(0.0f);
        }
        // The sizes are unsigned. If the output were shorter than the tail, the subtraction below
        // would wrap round and substr would throw instead of giving a readable failure.
        ASSERT_GE(bytes.size(), tail.b.size());
        EXPECT_EQ(bytes.substr(bytes.size() - tail.b.size()), tail.b) << end;
    }
}

// A step that gives no 1-nm spectrum gives no 10-nm reading: the file is refused naming the specimen,
// never written with values that were not measured.
TEST(CollectionFileWriter, Version2RefusesASpecimenWithoutTenNanometreValues)
{
    BuildReferenceTables();
    Specimen s;
    s.Id1 = "coarse";
    s.Type = SpectrumType::Reflective;
    s.DataStart = 380, s.DataEnd = 780, s.DataInc = 20;
    s.ResizeSampledData(21);
    for (auto& v : s.DataOriginal)
        v = 0.4;
    const auto encoded = EncodeCollection(DocumentOf({s}), 2);
    EXPECT_FALSE(encoded.ok());
    EXPECT_NE(encoded.error.find("\"coarse\""), std::string::npos) << encoded.error;
    // The same specimen is accepted in version 50, which stores the values at their own step and
    // needs no 1-nm spectrum.
    EXPECT_TRUE(EncodeCollection(DocumentOf({s}), 50).ok());
}

// Every value of the specimen fits a Single, but its 1-nm spectrum, which the 10-nm reading is taken from,
// overshoots past the largest one beside a steep fall: the refusal says that the resampling did it, and the
// specimen saves in a file that keeps its own step.
TEST(CollectionFileWriter, Version2RefusalOfAnOvershootingResamplingSaysSo)
{
    BuildReferenceTables();
    Specimen s;
    s.Id1 = "steep";
    s.Type = SpectrumType::Reflective;
    s.DataStart = 380, s.DataEnd = 780, s.DataInc = 4;
    s.ResizeSampledData(101);
    // The points 380, 384, 388 and 392 lie just below the largest Single, about 3.4028235e38, and
    // everything from 396 on is 0. Interpolating across that fall is what exceeds the range.
    for (std::size_t j = 0; j < s.DataOriginal.size(); ++j)
        s.DataOriginal[j] = 380 + 4 * j < 396 ? 3.4028234e38 : 0.0;
    const auto encoded = EncodeCollection(DocumentOf({s}), 2);
    EXPECT_FALSE(encoded.ok());
    EXPECT_EQ(encoded.error, "** Error ** The specimen \"steep\" cannot be saved in a version 2 collection file: its "
                             "resampling to 10 nm overshoots beyond the range of the numbers a collection file holds.");
    EXPECT_TRUE(EncodeCollection(DocumentOf({s}), 50).ok());
}

// A version 2 file holds the emissive values of a Spectrolino or EyeOne times 1000. Values that fit, but not
// times 1000, are refused for that factor, at the specimen's own step and resampled to 10 nm alike; the
// specimen saves in a file that stores it as it stands, and so does one whose values hold times 1000.
TEST(CollectionFileWriter, Version2RefusalOfValuesBeyondTheRangeTimes1000NamesTheFactor)
{
    BuildReferenceTables();
    struct Case {
        const char* what;
        SpectrumType type;
        std::string instrument;
        std::int64_t step;
        double value;
        bool refused;
    };
    // The limit is about 3.4028e38. 1e36 times 1000 is 1e39 and too large, while 3.4e35 times 1000
    // is 3.4e38 and just fits. In the last two rows no factor applies, so 1e36 is stored
    // unchanged.
    const Case cases[] = {
        {"a Spectrolino light at 10 nm", SpectrumType::EmissiveLight, "Spectrolino", 10, 1e36, true},
        {"an EyeOne monitor at 5 nm, resampled", SpectrumType::EmissiveMonitor, "EyeOne", 5, 1e36, true},
        {"an EyeOne light just within times 1000", SpectrumType::EmissiveLight, "EyeOne", 10, 3.4e35, false},
        {"another instrument's light, stored as it stands", SpectrumType::EmissiveLight, "i1Pro", 10, 1e36, false},
        {"a Spectrolino reflectance, stored as it stands", SpectrumType::Reflective, "Spectrolino", 10, 1e36, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Specimen s;
        s.Id1 = "bright";
        s.Type = c.type;
        s.Instrument = c.instrument;
        s.DataStart = 380, s.DataEnd = 780, s.DataInc = c.step;
        // The range is 400 nm wide: 41 values at a step of 10, 81 at a step of 5.
        s.ResizeSampledData(static_cast<std::size_t>(400 / c.step + 1));
        for (auto& v : s.DataOriginal)
            v = c.value;
        const auto encoded = EncodeCollection(DocumentOf({s}), 2);
        if (c.refused)
            EXPECT_EQ(encoded.error, "** Error ** The specimen \"bright\" cannot be saved in a version 2 collection "
                                     "file: that file holds the emissive values of the instrument \"" +
                                         c.instrument + "\" times 1000, and its values times 1000 go beyond the "
                                         "range of the numbers a collection file holds.");
        else
            EXPECT_TRUE(encoded.ok()) << encoded.error;
        EXPECT_TRUE(EncodeCollection(DocumentOf({s}), 50).ok());
    }
}

TEST(CollectionFileWriter, Version2DerivesAMissingOneNanometreSpectrumWithoutChangingTheSpecimen)
{
    BuildReferenceTables();
    Specimen s;
    s.Type = SpectrumType::Reflective;
    s.DataStart = 380, s.DataEnd = 780, s.DataInc = 5;
    s.ResizeSampledData(81);
    for (auto& v : s.DataOriginal)
        v = 0.4;
    const auto doc = DocumentOf({s});
    const auto bytes = EncodeCollection(doc, 2).bytes;
    // The first group: a flat spectrum stays flat on the 1-nm grid.
    Bytes group;
    group.f32(0.4f).f32(0.4f).f32(0.4f).f32(0.0f);
    // The first value follows the 6-byte header, 19 length bytes of empty texts and 12 bytes of
    // numbers. Comparing Singles also absorbs tiny rounding differences from the interpolation in
    // double.
    EXPECT_EQ(bytes.substr(6 + 19 + 12, 16), group.b);
    // The derived spectrum serves the encoding only. Saving must not leave it behind in the
    // specimen, where it would count as available.
    EXPECT_FALSE(doc.specimens()[0]->Data1nmAvailable);
}

TEST(CollectionFileWriter, RecordsFollowTheRowOrder)
{
    const auto doc = DocumentOf({testing::SampleReflective("s0"), testing::SampleReflective("s1"), testing::SampleReflective("s2")});
    // Each entry is the index of the specimen to write at that place, so the file holds s2, s0,
    // s1.
    const std::vector<std::size_t> rows{2, 0, 1};
    const auto inOrder = EncodeCollection(DocumentOf({testing::SampleReflective("s2"), testing::SampleReflective("s0"),
                                                      testing::SampleReflective("s1")}),
                                          50);
    EXPECT_EQ(EncodeCollection(doc, 50, rows).bytes, inOrder.bytes);

    // The rows must name each specimen exactly once. Refused here are a list that is too short, an
    // index past the end, and a repeated index that would drop specimen 2. No bytes come back, so
    // no partial content can be used by mistake.
    for (const std::vector<std::size_t>& bad : {std::vector<std::size_t>{0, 1}, {0, 1, 3}, {0, 0, 1}}) {
        const auto refused = EncodeCollection(doc, 50, bad);
        EXPECT_FALSE(refused.ok());
        EXPECT_TRUE(refused.bytes.empty());
    }
}

TEST(CollectionFileWriter, LongTextsAreCutAtACharacterBoundary)
{
    Specimen s;
    // A text's length is stored in one byte, so 255 bytes is the most it can hold.
    s.Id1 = std::string(255, 'x');                      // fits whole
    s.Id2 = std::string(254, 'y') + "\xC3\xA9";          // 256 bytes: the two-byte character goes
    s.Id3 = std::string(253, 'z') + "\xE2\x82\xAC" "w";  // the euro sign would straddle byte 255
    const auto encoded = EncodeCollection(DocumentOf({s}), 50);
    ASSERT_TRUE(encoded.ok());
    // Cutting is not an error: the encoding succeeds and reports how many texts lost something.
    // Id2 falls from 256 bytes to 254 and Id3 from 257 to 253; Id1 is whole and does not count.
    EXPECT_EQ(encoded.textsCut, 2u);
    Bytes expected;
    expected.raw({0x00, 0x32}).i32(1).str("").str(s.Id1).str(std::string(254, 'y')).str(std::string(253, 'z'));
    EXPECT_EQ(encoded.bytes.substr(0, expected.b.size()), expected.b);
}

TEST(CollectionFileWriter, ValuesThatDoNotFitAreRefused)
{
    // Every call starts from a fresh specimen that can be stored, so a refusal is due to the one
    // change made.
    const auto refused = [](auto change) {
        auto s = Lettered(SpectrumType::Reflective);
        change(s);
        return EncodeCollection(DocumentOf({s}), 50);
    };
    // The numbers of a record are signed 16-bit, -32768 to 32767. A value outside is refused,
    // because writing only its low bytes would store a different number: 40000 would read back as
    // -25536.
    EXPECT_FALSE(refused([](Specimen& s) { s.DataStart = 40000; }).ok());
    EXPECT_FALSE(refused([](Specimen& s) { s.NMeasurements = -40000; }).ok());
    EXPECT_FALSE(refused([](Specimen& s) { s.Type = static_cast<SpectrumType>(70000); }).ok());
    // 3002 would fit in 16 bits, so this refusal has another ground than the width of the field.
    EXPECT_FALSE(refused([](Specimen& s) { s.NumData = 3002; }).ok());
    // Searching backwards from position 0 can only match at the start, so this tests that the
    // message begins with the error mark.
    EXPECT_EQ(refused([](Specimen& s) { s.DataEnd = 40000; }).error.rfind("** Error **", 0), 0u);
    // The lowest 16-bit number is still accepted.
    EXPECT_TRUE(refused([](Specimen& s) { s.DataStart = -32768; }).ok());
    EXPECT_FALSE(EncodeCollection(DocumentOf({Lettered(SpectrumType::Reflective)}), 51).ok());

    CollectionDocument withHole;
    // An empty entry in the list is refused and not skipped; skipping it would make the count in
    // the header disagree with the records.
    withHole.specimens().push_back(nullptr);
    EXPECT_FALSE(EncodeCollection(withHole, 50).ok());
}

// Each test gets its own temporary folder, which is removed with the fixture, so files of one test
// cannot influence another.
class CollectionFileSave : public ::testing::Test {
protected:
    std::string path(const char* name) const { return dir_.filePath(name).toStdString(); }
    static std::string contents(const std::string& file)
    {
        // A file that cannot be opened gives a text no collection file can equal, since those
        // begin with a zero byte. A missing file is thus told apart from an empty one.
        QFile f(QString::fromStdString(file));
        if (!f.open(QIODevice::ReadOnly))
            return "<missing>";
        return f.readAll().toStdString();
    }
    QTemporaryDir dir_;
};

TEST_F(CollectionFileSave, SavingWritesTheFileSetsTheTitleAndClearsTheMark)
{
    auto doc = DocumentOf({Lettered(SpectrumType::Reflective)}, "abc");
    doc.setFileName(path("Sample.kv3"));
    doc.setTitle("before");
    // The mark is set first, so that finding it cleared afterwards proves the save did it.
    doc.setModified();
    const auto result = SaveCollection(doc, 50);
    ASSERT_TRUE(result.written) << result.message;
    EXPECT_TRUE(result.message.empty());
    EXPECT_FALSE(doc.modified());
    EXPECT_EQ(doc.title(), "Sample");
    EXPECT_EQ(contents(doc.fileName()), EncodeCollection(doc, 50).bytes); // Save writes 50 whatever the name
}

TEST_F(CollectionFileSave, ANewFileShorterThanTheOldLeavesNoOldBytesBehind)
{
    // Two records first, then one: writing over the old file without shortening it would leave the
    // second record at the end.
    auto doc = DocumentOf({Lettered(SpectrumType::Reflective), Lettered(SpectrumType::Reflective)});
    doc.setFileName(path("a.kelvandrite"));
    ASSERT_TRUE(SaveCollection(doc, 50).written);
    doc.specimens().pop_back();
    ASSERT_TRUE(SaveCollection(doc, 50).written);
    EXPECT_EQ(contents(doc.fileName()), EncodeCollection(doc, 50).bytes);
}

TEST_F(CollectionFileSave, AFailedSaveLeavesTheOldFileAndTheMark)
{
    auto doc = DocumentOf({Lettered(SpectrumType::Reflective)});
    doc.setFileName(path("keep.kelvandrite"));
    ASSERT_TRUE(SaveCollection(doc, 50).written);
    const std::string before = contents(doc.fileName());

    // A specimen that cannot be stored, after one that can: nothing of the new content reaches the file.
    auto broken = Lettered(SpectrumType::Reflective);
    // 100000 does not fit a 16-bit number. The specimen comes second, so the failure arises after
    // the first has been encoded.
    broken.DataInc = 100000;
    doc.specimens().push_back(Share(broken));
    doc.setModified();
    doc.setTitle("kept title");
    const auto result = SaveCollection(doc, 50);
    EXPECT_FALSE(result.written);
    EXPECT_EQ(result.message.rfind("** Error **", 0), 0u);
    EXPECT_TRUE(doc.modified());
    EXPECT_EQ(doc.title(), "kept title");
    EXPECT_EQ(contents(doc.fileName()), before);

    // A file that cannot be created.
    doc.specimens().pop_back();
    doc.setFileName(path("no such folder/x.kelvandrite"));
    const auto unwritable = SaveCollection(doc, 50);
    EXPECT_FALSE(unwritable.written);
    // The message gives the file's name without its folder.
    EXPECT_EQ(unwritable.message.rfind("** Error ** Unable to save the collection \"x.kelvandrite\"", 0), 0u);
    EXPECT_TRUE(doc.modified());

    // A folder standing where the file should be.
    ASSERT_TRUE(QDir(QString::fromStdString(path(""))).mkdir("folder.kelvandrite"));
    doc.setFileName(path("folder.kelvandrite"));
    EXPECT_FALSE(SaveCollection(doc, 50).written);
    EXPECT_TRUE(doc.modified());
}

TEST_F(CollectionFileSave, ALargeCollectionIsWrittenInPiecesAndAFailureLateInItKeepsTheOldFile)
{
    // Several megabytes of records, so that the file is written in several pieces.
    std::vector<Specimen> many;
    // Each record takes up to about 228 bytes (21 length bytes, up to 31 letters, 12 bytes of
    // numbers, 41 * 4 of values), so 12000 of them come to some 2.7 million bytes, above the 2 MiB
    // checked below.
    for (int i = 0; i < 12000; ++i) {
        many.push_back(Lettered(SpectrumType::Reflective));
        many.back().Id1 = "Patch " + std::to_string(i);
        many.back().ResizeSampledData(41, true);
        many.back().DataEnd = 780;
    }
    auto doc = DocumentOf(std::move(many), "large");
    doc.setFileName(path("large.kelvandrite"));
    ASSERT_TRUE(SaveCollection(doc, 50).written);
    const std::string before = contents(doc.fileName());
    ASSERT_GT(before.size(), std::size_t{2} << 20);
    EXPECT_EQ(before, EncodeCollection(doc, 50).bytes);

    // The last specimen cannot be stored: the pieces written before it never replace the old file.
    doc.specimens().back()->NMeasurements = 70000;
    // The first record is changed too, so that the early pieces differ from the old file and would
    // show if they had reached it.
    doc.specimens().front()->Id1 = "changed";
    const auto result = SaveCollection(doc, 50);
    EXPECT_FALSE(result.written);
    EXPECT_NE(result.message.find("NMeasurements"), std::string::npos) << result.message;
    EXPECT_EQ(contents(doc.fileName()), before);
    // A failed save must also clear up after itself: the old file is the only one in the folder.
    EXPECT_EQ(QDir(QString::fromStdString(path(""))).entryList(QDir::Files), QStringList{"large.kelvandrite"})
        << "no temporary file is left behind";
}

TEST_F(CollectionFileSave, WithoutAFileNothingIsWritten)
{
    auto doc = DocumentOf({Lettered(SpectrumType::Reflective)});
    doc.setModified();
    const auto result = SaveCollection(doc, 50);
    EXPECT_FALSE(result.written);
    // No file name is a case of its own: nothing is written, yet there is no message either. A
    // caller has to look at written, since an empty message does not mean success.
    EXPECT_TRUE(result.message.empty());
    EXPECT_TRUE(doc.modified());
}

TEST_F(CollectionFileSave, SaveAsChoosesTheVersionByExtension)
{
    EXPECT_EQ(VersionForSaveAs("a.kelvandrite"), 50);
    // The extension is compared without regard to case.
    EXPECT_EQ(VersionForSaveAs("a.KV3"), 32);
    EXPECT_EQ(VersionForSaveAs("a.kvc"), 2);
    EXPECT_EQ(VersionForSaveAs("a.kvl"), 50); // the first generation is never written
    EXPECT_EQ(VersionForSaveAs("a.txt"), 50);

    auto doc = DocumentOf({Lettered(SpectrumType::Reflective)}, "d");
    doc.setFileName(path("first.kelvandrite"));
    doc.setModified();
    const auto saved = SaveCollectionAs(doc, path("second.kvc"));
    ASSERT_TRUE(saved.written) << saved.message;
    // After a successful save the document belongs to the new file: name, kind and title follow
    // it, and the mark is cleared.
    EXPECT_EQ(doc.fileName(), path("second.kvc"));
    EXPECT_EQ(doc.fileKind(), CollectionFileKind::Version2);
    EXPECT_EQ(doc.title(), "second");
    EXPECT_FALSE(doc.modified());
    EXPECT_EQ(contents(path("second.kvc")), EncodeCollection(doc, 2).bytes);

    doc.setModified();
    // When the new file cannot be written, the document stays with its previous file and title and
    // remains marked, so a later plain save still goes to second.kvc.
    EXPECT_FALSE(SaveCollectionAs(doc, path("missing folder/third.kv3")).written);
    EXPECT_EQ(doc.fileName(), path("second.kvc"));
    EXPECT_EQ(doc.title(), "second");
    EXPECT_TRUE(doc.modified());
}

} // namespace
} // namespace kv
