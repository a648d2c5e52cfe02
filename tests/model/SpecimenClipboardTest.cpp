#include "model/SpecimenClipboard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <thread>
#include <vector>

namespace kv {
namespace {

std::size_t CountOf(const std::string& text, char c) { return static_cast<std::size_t>(std::count(text.begin(), text.end(), c)); }

std::vector<std::string> Fields(std::string_view record)
{
    std::vector<std::string> fields;
    std::size_t from = 0;
    for (;;) {
        const auto tab = record.find('\t', from);
        if (tab == std::string_view::npos) {
            fields.emplace_back(record.substr(from));
            return fields;
        }
        fields.emplace_back(record.substr(from, tab - from));
        from = tab + 1;
    }
}

// A reflective specimen with every clipboard field set; its values have at most seven significant digits.
std::shared_ptr<Specimen> FullSpecimen()
{
    auto s = std::make_shared<Specimen>();
    s->Id1 = "Patch A1";
    s->Id2 = "Fogra \xC3\xA9" "chelle";
    s->Id3 = "third";
    s->Type = SpectrumType::Transmissive;
    s->observer = 1;
    s->IlluminantIndex = 2;
    s->CIECAM02La = 63.66198;
    s->CIECAM02ccoef = 0.69;
    s->CIECAM02Nc = 1.0;
    s->CIECAM02F = 0.9;
    s->Material = "Film";
    s->Manufacturer = "Maker";
    s->Model = "M-1";
    s->SerialNumber = "SN 42";
    s->ProductionDate = "2020-05-07";
    s->Surface = "Glossy";
    s->Originator = "Lab";
    s->AcquireDate = "2021-01-02 10:11";
    s->Note = "line one\r\nline two";
    s->Instrument = "Spectro";
    s->InstrSerNum = "12345";
    s->Filter = "UV-Cut";
    s->Geometry = "45/0";
    s->Aperture = "4 mm";
    s->Reference = "White";
    s->InstrIlluminant = "D50";
    s->Backing = "Black";
    s->NMeasurements = 3;
    s->AcquireNote = "note";
    s->DataStart = 380;
    s->DataEnd = 420;
    s->DataInc = 10;
    s->ResizeSampledData(5);
    s->DataOriginal = {0.1234567, 1.0, 123.4567, -0.001234567, 0.0};
    return s;
}

void ExpectSameClipboardFields(const Specimen& a, const Specimen& b)
{
    EXPECT_EQ(a.Id1, b.Id1);
    EXPECT_EQ(a.Id2, b.Id2);
    EXPECT_EQ(a.Id3, b.Id3);
    EXPECT_EQ(a.Type, b.Type);
    EXPECT_EQ(a.observer, b.observer);
    EXPECT_EQ(a.IlluminantIndex, b.IlluminantIndex);
    EXPECT_DOUBLE_EQ(a.CIECAM02La, b.CIECAM02La);
    EXPECT_DOUBLE_EQ(a.CIECAM02ccoef, b.CIECAM02ccoef);
    EXPECT_DOUBLE_EQ(a.CIECAM02Nc, b.CIECAM02Nc);
    EXPECT_DOUBLE_EQ(a.CIECAM02F, b.CIECAM02F);
    EXPECT_EQ(a.Material, b.Material);
    EXPECT_EQ(a.Manufacturer, b.Manufacturer);
    EXPECT_EQ(a.Model, b.Model);
    EXPECT_EQ(a.SerialNumber, b.SerialNumber);
    EXPECT_EQ(a.ProductionDate, b.ProductionDate);
    EXPECT_EQ(a.Surface, b.Surface);
    EXPECT_EQ(a.Originator, b.Originator);
    EXPECT_EQ(a.AcquireDate, b.AcquireDate);
    EXPECT_EQ(a.Note, b.Note);
    EXPECT_EQ(a.Instrument, b.Instrument);
    EXPECT_EQ(a.InstrSerNum, b.InstrSerNum);
    EXPECT_EQ(a.Filter, b.Filter);
    EXPECT_EQ(a.Geometry, b.Geometry);
    EXPECT_EQ(a.Aperture, b.Aperture);
    EXPECT_EQ(a.Reference, b.Reference);
    EXPECT_EQ(a.InstrIlluminant, b.InstrIlluminant);
    EXPECT_EQ(a.Backing, b.Backing);
    EXPECT_EQ(a.NMeasurements, b.NMeasurements);
    EXPECT_EQ(a.AcquireNote, b.AcquireNote);
    EXPECT_EQ(a.DataStart, b.DataStart);
    EXPECT_EQ(a.DataEnd, b.DataEnd);
    EXPECT_EQ(a.DataInc, b.DataInc);
    EXPECT_EQ(a.NumData, b.NumData);
    ASSERT_EQ(a.DataOriginal.size(), b.DataOriginal.size());
    for (std::size_t j = 0; j < a.DataOriginal.size(); ++j)
        EXPECT_DOUBLE_EQ(a.DataOriginal[j], b.DataOriginal[j]) << j;
}

TEST(SpecimenClipboardTest, RoundTripKeepsEveryField)
{
    for (const char decimal : {'.', ','}) {
        const auto a = FullSpecimen();
        auto b = FullSpecimen();
        b->Id1 = "Second";
        b->Type = SpectrumType::Unknown;
        b->observer = 0;
        b->IlluminantIndex = 30;
        b->NMeasurements = 9007199254740993; // 2^53 + 1, which no double holds
        const std::vector<std::shared_ptr<Specimen>> list{a, b};
        const std::string text = SpecimenClipboardText(list, decimal);
        const auto read = ReadSpecimenClipboardText(text, decimal);
        ASSERT_TRUE(read.ok()) << read.error;
        ASSERT_EQ(read.specimens.size(), 2u);
        ExpectSameClipboardFields(*a, *read.specimens[0]);
        ExpectSameClipboardFields(*b, *read.specimens[1]);
        // A reader in a point locale also reads a comma text, and the other way round.
        const auto other = ReadSpecimenClipboardText(text, decimal == '.' ? ',' : '.');
        ASSERT_TRUE(other.ok()) << other.error;
        ExpectSameClipboardFields(*a, *other.specimens[0]);
    }
}

TEST(SpecimenClipboardTest, RecordLayout)
{
    Specimen s;
    s.Id1 = std::string("A"); // not a literal assignment: GCC 12 warns falsely (-Wrestrict) on one here
    s.Type = SpectrumType::Reflective;
    s.IlluminantIndex = 4;
    s.CIECAM02La = 200.0;
    s.CIECAM02ccoef = 0.5;
    s.CIECAM02Nc = 1.0;
    s.CIECAM02F = 0.000123;
    s.DataStart = 400;
    s.DataEnd = 410;
    s.DataInc = 10;
    s.ResizeSampledData(2);
    s.DataOriginal = {0.5, -12.5};
    const std::string record = SpecimenClipboardRecord(s);
    EXPECT_EQ(CountOf(record, '\f'), 1u);
    ASSERT_EQ(record.back(), '\f');
    const auto fields = Fields(std::string_view(record).substr(0, record.size() - 1));
    ASSERT_EQ(fields.size(), 35u);
    EXPECT_EQ(fields[0], "A");
    EXPECT_EQ(fields[3], "Reflective");
    EXPECT_EQ(fields[4], "1931 2-degree");
    EXPECT_EQ(fields[5], "4");
    EXPECT_EQ(fields[6], "2.000000E02");
    EXPECT_EQ(fields[7], "5.000000E-01");
    EXPECT_EQ(fields[8], "1.000000E00");
    EXPECT_EQ(fields[9], "1.230000E-04");
    EXPECT_EQ(fields[27], "0");
    EXPECT_EQ(fields[29], "400");
    EXPECT_EQ(fields[30], "410");
    EXPECT_EQ(fields[31], "10");
    EXPECT_EQ(fields[32], "2");
    EXPECT_EQ(fields[33], "5.000000E-01");
    EXPECT_EQ(fields[34], "-1.250000E01");
    EXPECT_EQ(SpecimenClipboardRecord(s, ',').substr(record.size() - 13), "-1,250000E01\f");

    // No values: exactly 33 fields, the count followed by the form feed.
    Specimen empty;
    const std::string bare = SpecimenClipboardRecord(empty);
    EXPECT_EQ(CountOf(bare, '\t'), 32u);
    EXPECT_EQ(bare.substr(bare.size() - 3), "\t0\f");
    EXPECT_EQ(SpecimenClipboardText(std::vector<std::shared_ptr<Specimen>>{}), "");
}

// Records of every width a field can take: reals at the edges of the real form's widths (zero and negative
// zero, either side of 1 where rounding reaches it, beyond 9E99 and below 1E-99 where a third exponent digit
// comes, subnormals, the largest doubles, not-a-number and the infinities), whole numbers of every length and
// sign, texts holding separators, counts beyond the values held, no values, and null entries between.
std::vector<std::shared_ptr<Specimen>> VariedSpecimens(std::size_t n)
{
    const double edges[] = {0.0, -0.0, 1.0, 0.99999996, 0.99999994, -0.99999996, 9.9999995e99, 9e99, 8.9999e99,
                            1e-99, 9.9999996e-100, 9.99999e-100, -1e-300, 5e-324, 1.7976931348623157e308,
                            -1.7976931348623157e308, std::numeric_limits<double>::quiet_NaN(),
                            std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                            0.5, -123.4567, 0.1234565, 63.66198};
    const std::int64_t wholes[] = {0, 7, -1, 380, 1234567890123, std::numeric_limits<std::int64_t>::max(),
                                   std::numeric_limits<std::int64_t>::min()};
    std::vector<std::shared_ptr<Specimen>> list;
    for (std::size_t i = 0; i < n; ++i) {
        if (i % 7 == 3) {
            list.push_back(nullptr);
            continue;
        }
        auto s = FullSpecimen();
        s->Id1 = "Patch " + std::to_string(i) + (i % 5 == 0 ? "\tand\fmore" : "");
        s->Note = std::string(i % 300, 'n');
        s->IlluminantIndex = static_cast<int>(wholes[i % 7] % 31);
        s->NMeasurements = wholes[(i / 7) % 7];
        s->DataStart = wholes[(i + 3) % 7];
        s->CIECAM02La = edges[i % std::size(edges)];
        s->CIECAM02F = edges[(i * 7 + 1) % std::size(edges)];
        s->ResizeSampledData(static_cast<std::int64_t>(i % 61));
        for (std::size_t k = 0; k < s->DataOriginal.size(); ++k)
            s->DataOriginal[k] = k % 3 == 0 ? edges[(i + k) % std::size(edges)] : 0.001 * static_cast<double>((i * 31 + k) % 1000);
        if (i % 11 == 0)
            s->NumData += 4; // a count beyond the values held: the values held are written
        list.push_back(std::move(s));
    }
    return list;
}

TEST(SpecimenClipboardTest, TextWrittenOverTheCoresIsTheOneThreadText)
{
    const auto specimens = VariedSpecimens(20000); // records of every size in many runs
    // Work on each run that leaves it as it is, makes it longer than its room, or shorter.
    struct Work {
        const char* what;
        ClipboardRunWork work;
        std::function<std::string(const std::string&)> same; // the same change made to the whole text
    };
    const auto replaced = [](std::string text, char from, std::string_view to) {
        std::string out;
        for (const char c : text)
            c == from ? out.append(to) : out.append(1, c);
        return out;
    };
    // Far longer than any room left over: each record's "Patch" gains a hundred characters.
    const std::string longer = "P" + std::string(100, '+');
    const Work works[] = {
        {"none", {}, [](const std::string& text) { return text; }},
        {"longer", [&](std::string& run) { run = replaced(run, 'P', longer); },
         [&](const std::string& text) { return replaced(text, 'P', longer); }},
        {"shorter", [&](std::string& run) { run = replaced(run, 'E', ""); },
         [&](const std::string& text) { return replaced(text, 'E', ""); }},
    };
    for (const char decimal : {'.', ','}) {
        const std::string oneThread = SpecimenClipboardText(specimens, decimal);
        std::string records;
        for (const auto& s : specimens)
            if (s)
                records += SpecimenClipboardRecord(*s, decimal);
        ASSERT_EQ(oneThread, records) << "the text is its records one after the other";
        for (const Work& w : works)
            for (const unsigned threads : {1u, 0u}) {
                SCOPED_TRACE(std::string(w.what) + " on " + std::to_string(threads) + " threads, separator " + decimal);
                std::string text;
                ParallelControl control;
                control.threads = threads;
                std::size_t reached = 0;
                control.progress = [&](std::size_t done, std::size_t total) {
                    EXPECT_EQ(total, specimens.size());
                    EXPECT_GE(done, reached);
                    reached = done;
                };
                ASSERT_TRUE(WriteSpecimenClipboardText(specimens, decimal, [&](std::size_t size) {
                    text.resize(size);
                    return text.data();
                }, control, w.work));
                EXPECT_TRUE(text == w.same(oneThread)) << "the texts part at byte "
                    << std::mismatch(text.begin(), text.end(), w.same(oneThread).begin(), w.same(oneThread).end()).first - text.begin();
                EXPECT_EQ(reached, specimens.size());
            }
    }
}

TEST(SpecimenClipboardTest, TextWrittenOverTheCoresTakesTheRoomOfTheTextAlone)
{
    // Measured values below 1 and viewing conditions such as a collection holds: the room asked for is the
    // text's own size, so that a copy of many specimens holds the text once.
    std::vector<std::shared_ptr<Specimen>> specimens;
    for (int i = 0; i < 5000; ++i) {
        auto s = FullSpecimen();
        s->ResizeSampledData(41);
        for (std::size_t k = 0; k < 41; ++k)
            s->DataOriginal[k] = 0.003 + 0.9 * static_cast<double>((i * 41 + static_cast<int>(k)) % 997) / 997.0;
        specimens.push_back(std::move(s));
    }
    std::vector<std::size_t> asked;
    std::string text;
    ASSERT_TRUE(WriteSpecimenClipboardText(specimens, ',', [&](std::size_t size) {
        asked.push_back(size);
        text.resize(size);
        return text.data();
    }));
    EXPECT_EQ(text, SpecimenClipboardText(specimens, ','));
    EXPECT_EQ(asked, std::vector<std::size_t>{text.size()});

    // No record, no room asked; a stop, or a storage without room, gives no text.
    EXPECT_TRUE(WriteSpecimenClipboardText(std::vector<std::shared_ptr<Specimen>>(3), '.', [&](std::size_t) -> char* {
        ADD_FAILURE() << "room asked for no record";
        return nullptr;
    }));
    ParallelControl stop;
    stop.stopRequested = [] { return true; };
    EXPECT_FALSE(WriteSpecimenClipboardText(specimens, '.', [&](std::size_t size) {
        text.resize(size);
        return text.data();
    }, stop));
    EXPECT_FALSE(WriteSpecimenClipboardText(specimens, '.', [](std::size_t) -> char* { return nullptr; }));
}

TEST(SpecimenClipboardTest, SeparatorsInsideFieldsDoNotSplitRecords)
{
    auto s = FullSpecimen();
    s->Id1 = "a\tb";
    s->Note = "first\fsecond\tthird\r\nfourth";
    const std::vector<std::shared_ptr<Specimen>> list{s, FullSpecimen()};
    const std::string text = SpecimenClipboardText(list);
    EXPECT_EQ(CountOf(text, '\f'), 2u);
    const auto read = ReadSpecimenClipboardText(text);
    ASSERT_TRUE(read.ok()) << read.error;
    ASSERT_EQ(read.specimens.size(), 2u);
    EXPECT_EQ(read.specimens[0]->Id1, "a b");
    EXPECT_EQ(read.specimens[0]->Note, "first second third\r\nfourth");
    EXPECT_EQ(read.specimens[0]->Material, "Film"); // fields behind did not shift
    EXPECT_EQ(read.specimens[0]->NumData, 5);
}

TEST(SpecimenClipboardTest, WordsAreReadWithoutRegardToCase)
{
    auto s = FullSpecimen();
    std::string record = SpecimenClipboardRecord(*s);
    const auto replaceField = [](std::string r, std::size_t index, const std::string& word) {
        std::size_t from = 0;
        for (std::size_t k = 0; k < index; ++k)
            from = r.find('\t', from) + 1;
        return r.replace(from, r.find('\t', from) - from, word);
    };
    struct Case {
        const char* type;
        const char* observer;
        SpectrumType expectedType;
        int expectedObserver;
        bool known; // the type word is one of the program's, so a type 0 is a real light source
    };
    const Case cases[] = {
        {"REFLECTIVE", "1964 10-DEGREE", SpectrumType::Reflective, 1, true},
        {"transmissive", "1931 2-Degree", SpectrumType::Transmissive, 0, true},
        {"Emissive-Monitor", "1931 2-degree", SpectrumType::EmissiveMonitor, 0, true},
        {"unknown", "1964 10-degree", SpectrumType::Unknown, 1, true},
        {"emissive-LIGHT", "1931 2-DEGREE", SpectrumType::EmissiveLight, 0, true},
        {"", "1931 2-degree", SpectrumType::EmissiveLight, 0, false},
        {"Reflectance", "1964 10-Degree", SpectrumType::EmissiveLight, 1, false},
    };
    for (const auto& c : cases) {
        const std::string changed = replaceField(replaceField(record, 3, c.type), 4, c.observer);
        const auto read = ReadSpecimenClipboardText(changed);
        ASSERT_TRUE(read.ok()) << read.error;
        EXPECT_EQ(read.specimens[0]->Type, c.expectedType) << c.type;
        EXPECT_EQ(read.specimens[0]->observer, c.expectedObserver) << c.observer;
        ASSERT_EQ(read.typeWordKnown.size(), 1u);
        EXPECT_EQ(read.typeWordKnown[0], c.known) << c.type;
    }
}

TEST(SpecimenClipboardTest, RecordsEndAtFormFeeds)
{
    const std::vector<std::shared_ptr<Specimen>> list{FullSpecimen(), FullSpecimen(), FullSpecimen()};
    const std::string text = SpecimenClipboardText(list);
    // Line breaks and blanks another program appended are no record.
    for (const char* appended : {"\r\n", "\n", " \t\r\n"}) {
        const auto read = ReadSpecimenClipboardText(text + appended);
        ASSERT_TRUE(read.ok()) << read.error;
        EXPECT_EQ(read.specimens.size(), 3u);
    }

    const auto plain = ReadSpecimenClipboardText("Some ordinary text\twith a tab\r\n");
    EXPECT_TRUE(plain.ok());
    EXPECT_TRUE(plain.specimens.empty());
    EXPECT_TRUE(ReadSpecimenClipboardText("").specimens.empty());
}

// A record with the given grid fields and illuminant index, holding `values` values of 1.
std::string GridRecord(const std::string& illuminant, const std::string& start, const std::string& end,
                       const std::string& step, const std::string& count, int values)
{
    std::string r = "Bad\t\t\tReflective\t1931 2-degree\t" + illuminant + "\t1\t1\t1\t1";
    for (int k = 10; k <= 29; ++k) // ends fields 10 to 29
        r += "\t";
    r += start + "\t" + end + "\t" + step + "\t" + count;
    for (int j = 0; j < values; ++j)
        r += "\t1";
    return r + "\f";
}

// The record with its k-th field (counted from 1) replaced by text.
std::string WithField(const std::string& record, std::size_t k, const std::string& text)
{
    std::size_t begin = 0;
    for (std::size_t i = 1; i < k; ++i)
        begin = record.find('\t', begin) + 1;
    const std::size_t end = record.find_first_of("\t\f", begin);
    return record.substr(0, begin) + text + record.substr(end);
}

// A bad record between two good ones refuses the whole text: nothing is read, and the message names the
// record as the second (`named`) and says what `part` says.
void ExpectRefusedAsRecordTwo(const std::string& record, const std::string& what, const char* part,
                              const char* named = "record 2 (\"Bad\")")
{
    static const std::string good = SpecimenClipboardText(std::vector<std::shared_ptr<Specimen>>{FullSpecimen()});
    const auto read = ReadSpecimenClipboardText(good + record + good);
    EXPECT_FALSE(read.ok()) << what;
    EXPECT_TRUE(read.specimens.empty()) << what;
    EXPECT_NE(read.error.find(named), std::string::npos) << what << ": " << read.error;
    EXPECT_NE(read.error.find(part), std::string::npos) << what << ": " << read.error;
}

TEST(SpecimenClipboardTest, BadRecordsAreRefusedAndNothingIsRead)
{
    struct Case {
        const char* what;
        std::string record;
        const char* messagePart;
    };
    const Case cases[] = {
        {"no values", GridRecord("4", "380", "380", "10", "0", 0), "0 spectral values"},
        {"negative count", GridRecord("4", "380", "380", "10", "-3", 0), "-3 spectral values"},
        {"too many values", GridRecord("4", "380", "30390", "10", "3002", 3002), "3002 spectral values"},
        {"step of zero", GridRecord("4", "380", "780", "0", "41", 41), "step is 0 nm"},
        {"negative step", GridRecord("4", "780", "380", "-10", "41", 41), "step is -10 nm"},
        {"end before start", GridRecord("4", "780", "380", "10", "41", 41), "does not agree"},
        {"count too small for the range", GridRecord("4", "380", "780", "10", "40", 40), "does not agree"},
        {"end off the step", GridRecord("4", "380", "785", "10", "41", 41), "does not agree"},
        {"huge span", GridRecord("4", "-4611686018427387904", "4611686018427387904", "10", "41", 41), "does not agree"},
        // One value stands at one wavelength: its end is its start, whatever its step.
        {"one value ending after its start", GridRecord("4", "550", "560", "0", "1", 1),
         "it runs from 550 nm to 560 nm in steps of 0 nm, which does not agree with its 1 spectral values"},
        {"one value ending before its start", GridRecord("4", "550", "540", "0", "1", 1), "does not agree"},
        {"one value ending a step after its start", GridRecord("4", "550", "560", "10", "1", 1), "does not agree"},
        {"illuminant above the table", GridRecord("31", "380", "780", "10", "41", 41), "illuminant index 31"},
        {"negative illuminant", GridRecord("-1", "380", "780", "10", "41", 41), "illuminant index -1"},
        {"empty record", "\f", "spectral values"},
        {"value beyond a double", WithField(GridRecord("4", "380", "390", "10", "2", 2), 35, "1e999"),
         "field 35 (the spectral value at 390 nm) holds \"1e999\", which is not a finite number"},
        {"value below minus the largest double", WithField(GridRecord("4", "380", "390", "10", "2", 2), 34, " -1.5E+400"),
         "field 34 (the spectral value at 380 nm) holds \"-1.5E+400\""},
        // A collection file holds Singles: beyond the largest, once rounded, a value would be saved as infinity.
        {"value beyond a Single", WithField(GridRecord("4", "380", "390", "10", "2", 2), 35, "1e39"),
         "field 35 (the spectral value at 390 nm) holds \"1e39\", which is beyond the range of a collection file's "
         "values"},
        {"value below minus the largest Single", WithField(GridRecord("4", "380", "390", "10", "2", 2), 34, "-1e39"),
         "field 34 (the spectral value at 380 nm) holds \"-1e39\", which is beyond the range"},
        {"value just beyond the largest Single", WithField(GridRecord("4", "380", "390", "10", "2", 2), 35, "3.4028236E+38"),
         "field 35 (the spectral value at 390 nm) holds \"3.4028236E+38\", which is beyond the range"},
        {"infinite adapting luminance", WithField(GridRecord("4", "380", "390", "10", "2", 2), 7, "2e308"),
         "field 7 (the adapting luminance La) holds \"2e308\""},
        {"infinite surround", WithField(GridRecord("4", "380", "390", "10", "2", 2), 10, "-9e9999"), "field 10"},
    };
    for (const auto& c : cases) {
        const auto alone = ReadSpecimenClipboardText(c.record);
        EXPECT_FALSE(alone.ok()) << c.what;
        EXPECT_NE(alone.error.find(c.messagePart), std::string::npos) << c.what << ": " << alone.error;
        // Behind a good record the bad one still refuses the whole text, and names itself.
        ExpectRefusedAsRecordTwo(c.record, c.what, "", "record 2");
    }
    // The largest double is finite, but no Single: a collection file could not hold it.
    const auto largest = ReadSpecimenClipboardText(WithField(GridRecord("4", "380", "390", "10", "2", 2), 35, "1.7976931348623157E+308"));
    EXPECT_FALSE(largest.ok());
    EXPECT_NE(largest.error.find("which is beyond the range of a collection file's values"), std::string::npos)
        << largest.error;
    // The limits themselves are accepted: one value, and 3001 values.
    EXPECT_TRUE(ReadSpecimenClipboardText(GridRecord("30", "550", "550", "5", "1", 1)).ok());
    const auto longest = ReadSpecimenClipboardText(GridRecord("0", "380", "3380", "1", "3001", 3001));
    ASSERT_TRUE(longest.ok()) << longest.error;
    EXPECT_EQ(longest.specimens[0]->DataOriginal.size(), 3001u);
}

// A long text is read over the cores: it gives the specimens, in order, that reading each record alone
// gives, and a refusal names the first bad record in the text, wherever it stands and whatever follows.
// The largest Single, as a writer prints it rounded, is a value a collection file holds: it is taken.
TEST(SpecimenClipboardTest, ValuesUpToTheLargestSingleAreTaken)
{
    const std::string record = WithField(WithField(GridRecord("4", "380", "390", "10", "2", 2), 34, "3.4028235E+38"),
                                         35, "-3.40282347E+38");
    const auto read = ReadSpecimenClipboardText(record);
    ASSERT_TRUE(read.ok()) << read.error;
    ASSERT_EQ(read.specimens.size(), 1u);
    EXPECT_EQ(read.specimens[0]->DataOriginal, (std::vector<double>{3.4028235e38, -3.40282347e38}));
}

TEST(SpecimenClipboardTest, ALongTextIsReadAsRecordByRecordAndRefusedAtItsFirstBadRecord)
{
    std::vector<std::string> records;
    for (int i = 0; i < 3000; ++i) {
        std::string record = WithField(GridRecord(std::to_string(i % 20), "380", "400", "10", "3", 3), 1,
                                       "Lamp " + std::to_string(i));
        record = WithField(record, 34 + i % 3, std::to_string(i) + ".25");
        if (i % 499 == 0 || i == 2999) // a spectrum of one value, with no step, wherever the threads' runs begin
            record = WithField(GridRecord(std::to_string(i % 20), "550", "550", "0", "1", 1), 1,
                               "Lamp " + std::to_string(i));
        if (i % 7 == 3)
            record = WithField(record, 4, "Not a type"); // read, with its type word marked unknown
        records.push_back(record);
    }
    const auto joined = [](const std::vector<std::string>& parts) {
        std::string text;
        for (const auto& part : parts)
            text += part;
        return text;
    };
    const auto read = ReadSpecimenClipboardText(joined(records));
    ASSERT_TRUE(read.ok()) << read.error;
    ASSERT_EQ(read.specimens.size(), records.size());
    ASSERT_EQ(read.typeWordKnown.size(), records.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        const auto alone = ReadSpecimenClipboardText(records[i]);
        ASSERT_TRUE(alone.ok());
        EXPECT_EQ(read.specimens[i]->Id1, alone.specimens[0]->Id1);
        EXPECT_EQ(read.specimens[i]->IlluminantIndex, alone.specimens[0]->IlluminantIndex);
        EXPECT_EQ(read.specimens[i]->DataOriginal, alone.specimens[0]->DataOriginal);
        EXPECT_EQ(read.typeWordKnown[i], alone.typeWordKnown[0]) << i;
    }
    // Work on each specimen as it is read: done once on every one, which comes with it in the text's order.
    std::atomic<int> calls{0};
    const ClipboardRecordWork work = [&calls](Specimen& s, bool typeWordKnown) {
        ++calls;
        s.Note += typeWordKnown ? "known" : "unknown";
    };
    const auto worked = ReadSpecimenClipboardText(joined(records), '.', work);
    ASSERT_TRUE(worked.ok()) << worked.error;
    EXPECT_EQ(calls.load(), static_cast<int>(records.size()));
    ASSERT_EQ(worked.specimens.size(), records.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        EXPECT_EQ(worked.specimens[i]->Id1, read.specimens[i]->Id1);
        EXPECT_EQ(worked.specimens[i]->Note, read.typeWordKnown[i] ? "known" : "unknown") << i;
        EXPECT_EQ(worked.typeWordKnown[i], read.typeWordKnown[i]) << i;
    }
    // How far the reading has come, told on the reading's own thread as it goes, up to the last record.
    std::vector<std::size_t> told;
    bool toldElsewhere = false;
    const auto caller = std::this_thread::get_id();
    const auto followed = ReadSpecimenClipboardText(joined(records), '.', work, [&](std::size_t done) {
        toldElsewhere = toldElsewhere || std::this_thread::get_id() != caller;
        told.push_back(done);
    });
    ASSERT_TRUE(followed.ok()) << followed.error;
    EXPECT_FALSE(toldElsewhere);
    ASSERT_GT(told.size(), 1u);
    EXPECT_TRUE(std::is_sorted(told.begin(), told.end()));
    EXPECT_EQ(told.back(), records.size());

    const std::string bad = GridRecord("4", "380", "780", "0", "41", 41); // a step of 0 nm
    for (const std::size_t first : {std::size_t{0}, std::size_t{1700}, std::size_t{2999}}) {
        std::vector<std::string> damaged = records;
        damaged[first] = bad;
        for (std::size_t later = first + 1; later < damaged.size(); later += 97)
            damaged[later] = WithField(damaged[later], 36, "x"); // not a number
        const auto refused = ReadSpecimenClipboardText(joined(damaged));
        EXPECT_FALSE(refused.ok());
        EXPECT_TRUE(refused.specimens.empty());
        EXPECT_NE(refused.error.find("record " + std::to_string(first + 1) + " (\"Bad\")"), std::string::npos)
            << refused.error;
        EXPECT_NE(refused.error.find("step is 0 nm"), std::string::npos) << refused.error;
        const auto refusedWithWork = ReadSpecimenClipboardText(joined(damaged), '.', work);
        EXPECT_EQ(refusedWithWork.error, refused.error);
        EXPECT_TRUE(refusedWithWork.specimens.empty());
    }
}

// A number that is missing or not a number is never read as a zero: the record is refused, and the message
// names the field and what it stands for. Only an integer field may be empty (some writers give zero so).
TEST(SpecimenClipboardTest, DamagedNumberFieldsRefuseTheTextNamingTheField)
{
    const std::string grid = GridRecord("4", "380", "430", "10", "6", 6);
    std::string cut = grid.substr(0, grid.size() - 5) + "\f"; // the last two values gone with their TABs
    struct Case {
        const char* what;
        std::string record;
        const char* messagePart;
    };
    const Case cases[] = {
        {"empty value", WithField(grid, 36, ""), "field 36 (the spectral value at 400 nm) is empty"},
        {"blank value", WithField(grid, 36, "  "), "field 36 (the spectral value at 400 nm) is empty"},
        {"letters in a value", WithField(grid, 39, "abc"), "field 39 (the spectral value at 430 nm) holds \"abc\", which is not a number"},
        {"number with letters behind it", WithField(grid, 34, "0.5x"), "field 34 (the spectral value at 380 nm) holds \"0.5x\""},
        {"placeholder for a value", WithField(grid, 35, "----.----"), "field 35 (the spectral value at 390 nm)"},
        {"row cut inside its values", cut, "ends after field 37, before its field 38 (the spectral value at 420 nm); its 6 spectral values need 39 fields"},
        {"record of too few fields", "Bad\tB\tC\tReflective\t1931 2-degree\t4\t1\f", "ends after field 7, where a record holds 33 fields"},
        {"empty viewing condition", WithField(grid, 9, ""), "field 9 (the chromatic induction factor Nc) is empty"},
        {"letters in a viewing condition", WithField(grid, 10, "high"), "field 10 (the degree-of-adaptation factor F) holds \"high\""},
        {"letters in the count", WithField(grid, 33, "six"), "field 33 (the number of spectral values) holds \"six\""},
        {"letters in the step", WithField(grid, 32, "10nm"), "field 32 (the wavelength step) holds \"10nm\""},
        {"letters in the illuminant index", WithField(grid, 6, "D65"), "field 6 (the illuminant index) holds \"D65\""},
        {"letters in the number of measurements", WithField(grid, 28, "three"), "field 28 (the number of measurements)"},
        {"integer beyond 64 bits", WithField(grid, 28, "1e30"), "field 28 (the number of measurements) holds \"1e30\", which is not a whole number"},
    };
    for (const auto& c : cases)
        ExpectRefusedAsRecordTwo(c.record, c.what, c.messagePart);

    // Empty integer fields read as 0; text fields may be anything; values in a comma locale are numbers.
    const auto emptyIntegers = ReadSpecimenClipboardText(WithField(WithField(grid, 6, ""), 28, ""));
    ASSERT_TRUE(emptyIntegers.ok()) << emptyIntegers.error;
    EXPECT_EQ(emptyIntegers.specimens[0]->IlluminantIndex, 0);
    EXPECT_EQ(emptyIntegers.specimens[0]->NMeasurements, 0);
    const auto comma = ReadSpecimenClipboardText(WithField(grid, 36, " 2,5E-01 "), ',');
    ASSERT_TRUE(comma.ok()) << comma.error;
    EXPECT_DOUBLE_EQ(comma.specimens[0]->DataOriginal[2], 0.25);
    // Empty fields behind the last value hold nothing that could be lost.
    const auto extra = ReadSpecimenClipboardText(grid.substr(0, grid.size() - 1) + "\t \t\f");
    ASSERT_TRUE(extra.ok()) << extra.error;
    EXPECT_EQ(extra.specimens[0]->DataOriginal.size(), 6u);
}

// A whole-number field holds a whole number written in digits, the observer one of the two observer words,
// and a record as many values as its count says; a record that the clipboard cut off before its form feed
// is no shorter text to be dropped quietly. Each of these refuses the paste, naming the record and field.
TEST(SpecimenClipboardTest, NumbersAndWordsAreTakenExactlyOrThePasteIsRefused)
{
    const std::string grid = GridRecord("4", "380", "430", "10", "6", 6);
    const std::string open = grid.substr(0, grid.size() - 1); // without its form feed
    struct Case {
        const char* what;
        std::string record;
        const char* messagePart; // empty: the record is read
    };
    const Case cases[] = {
        {"sound record", grid, ""},
        {"blanks around whole numbers, empty illuminant", WithField(WithField(grid, 30, " 380 "), 6, ""), ""},
        {"signed whole number", WithField(grid, 28, "+3"), ""},
        {"two signs", WithField(grid, 28, "+-3"), "field 28 (the number of measurements) holds \"+-3\", which is not a whole number"},
        {"fraction in the first wavelength", WithField(WithField(grid, 30, "400.7"), 31, "450"),
         "field 30 (the first wavelength) holds \"400.7\", which is not a whole number"},
        {"fraction in the last wavelength", WithField(grid, 31, "430.2"), "field 31 (the last wavelength) holds \"430.2\""},
        {"fraction in the step", WithField(grid, 32, "10.9"),
         "field 32 (the wavelength step) holds \"10.9\", which is not a whole number"},
        {"fraction in the count", WithField(GridRecord("4", "380", "400", "10", "3", 3), 33, "3.9"),
         "field 33 (the number of spectral values) holds \"3.9\""},
        {"grouped thousands", WithField(grid, 28, "1,000"), "field 28 (the number of measurements) holds \"1,000\""},
        {"whole number with decimals", WithField(grid, 6, "4.0"), "field 6 (the illuminant index) holds \"4.0\""},
        {"whole number in exponent form", WithField(grid, 33, "6E0"), "field 33 (the number of spectral values)"},
        {"whole number beyond 64 bits", WithField(grid, 28, "9223372036854775808"),
         "field 28 (the number of measurements) holds \"9223372036854775808\", which is not a whole number the program can hold"},
        {"unknown observer", WithField(grid, 5, "10 degree"),
         "field 5 (the observer) holds \"10 degree\", which is neither \"1931 2-degree\" nor \"1964 10-degree\""},
        {"no observer", WithField(grid, 5, ""), "field 5 (the observer) is empty"},
        {"value beyond the count", open + "\t0.5\f", "field 40 holds \"0.5\", behind its 6 spectral values"},
        {"text beyond the count", open + "\t\tnote\f", "field 41 holds \"note\", behind its 6 spectral values"},
        {"empty fields far beyond the count", open + std::string(100'000, '\t') + " \f", ""},
        {"text far beyond the count", open + std::string(100'000, '\t') + " note \t\t\f",
         "field 100039 holds \"note\", behind its 6 spectral values"},
    };
    const std::string good = SpecimenClipboardText(std::vector<std::shared_ptr<Specimen>>{FullSpecimen()});
    for (const auto& c : cases) {
        if (*c.messagePart == 0) {
            const auto read = ReadSpecimenClipboardText(good + c.record + good);
            ASSERT_TRUE(read.ok()) << c.what << ": " << read.error;
            EXPECT_EQ(read.specimens.size(), 3u) << c.what;
            continue;
        }
        ExpectRefusedAsRecordTwo(c.record, c.what, c.messagePart);
    }
    const auto whole = ReadSpecimenClipboardText(WithField(WithField(grid, 28, "9223372036854775807"), 6, "-0"));
    ASSERT_TRUE(whole.ok()) << whole.error;
    EXPECT_EQ(whole.specimens[0]->NMeasurements, 9223372036854775807);
    EXPECT_EQ(whole.specimens[0]->IlluminantIndex, 0);

    // Two records pasted, the second without its form feed: both or neither, never one.
    const std::string two = good + grid;
    for (const std::size_t keep : {two.size() - 1, two.size() - 9, good.size() + 2}) {
        const auto cut = ReadSpecimenClipboardText(two.substr(0, keep));
        EXPECT_FALSE(cut.ok()) << keep;
        EXPECT_TRUE(cut.specimens.empty()) << keep;
        EXPECT_NE(cut.error.find("record 2 (\"Ba"), std::string::npos) << cut.error;
        EXPECT_NE(cut.error.find("without the form feed"), std::string::npos) << cut.error;
    }
    EXPECT_NE(ReadSpecimenClipboardText(two.substr(0, two.size() - 1)).error.find("ends in its field 39"), std::string::npos);
}

TEST(SpecimenClipboardTest, ViewingSpecimenFields)
{
    auto light = FullSpecimen();
    light->Type = SpectrumType::EmissiveLight;
    light->DataStart = 380;
    light->DataEnd = 780;
    light->DataInc = 10;
    light->ResizeSampledData(41);
    std::fill(light->DataOriginal.begin(), light->DataOriginal.end(), 2.0);
    auto reflective = FullSpecimen();
    reflective->Type = SpectrumType::Reflective;
    auto observer = FullSpecimen();
    observer->Type = SpectrumType::Observer;
    const auto text = [](const std::shared_ptr<Specimen>& s) {
        return SpecimenClipboardText(std::vector<std::shared_ptr<Specimen>>{s});
    };

    // The first record only; a text without a form feed is one record.
    std::string lightText = text(light);
    const auto custom = ReadViewingSpecimen(lightText + text(reflective), ViewingSpecimenField::CustomIlluminant);
    ASSERT_TRUE(custom.ok()) << custom.error;
    ASSERT_EQ(custom.specimens.size(), 1u);
    EXPECT_TRUE(custom.specimens[0]->Data1nmAvailable);
    EXPECT_DOUBLE_EQ(custom.specimens[0]->Copy1nm()[200], 2.0);
    lightText.pop_back();
    EXPECT_TRUE(ReadViewingSpecimen(lightText, ViewingSpecimenField::CustomIlluminant).ok());

    const auto refusedCustom = ReadViewingSpecimen(text(reflective), ViewingSpecimenField::CustomIlluminant);
    EXPECT_EQ(refusedCustom.error, "The custom illuminant specimen must be of the type emissive-light.");
    EXPECT_TRUE(refusedCustom.specimens.empty());
    const auto refusedReference = ReadViewingSpecimen(text(observer), ViewingSpecimenField::RelativeReference);
    EXPECT_EQ(refusedReference.error, "The reference illuminant specimen cannot be of the type observer.");
    EXPECT_EQ(ViewingSpecimenRefusal(*observer, ViewingSpecimenField::RelativeReference, false),
              "The reference specimen cannot be of type observer.");
    EXPECT_EQ(ViewingSpecimenRefusal(*reflective, ViewingSpecimenField::RelativeReference, false), "");
    auto unknown = FullSpecimen();
    unknown->Type = SpectrumType::Unknown;
    EXPECT_NE(ViewingSpecimenRefusal(*unknown, ViewingSpecimenField::CustomIlluminant, false), "");
    EXPECT_EQ(ViewingSpecimenRefusal(*unknown, ViewingSpecimenField::RelativeReference, false), "");

    // Ordinary text is no specimen, and a spectrum that misses the visible range contributes nothing.
    EXPECT_FALSE(ReadViewingSpecimen("just some words", ViewingSpecimenField::RelativeReference).ok());
    auto infrared = FullSpecimen();
    infrared->DataStart = 800;
    infrared->DataEnd = 840;
    const auto far = ReadViewingSpecimen(text(infrared), ViewingSpecimenField::RelativeReference);
    EXPECT_FALSE(far.ok());
    EXPECT_TRUE(far.specimens.empty());
}

// The whole-number fields are decided on their digits, as in every reader: exact at the limits of 64 bits,
// refused beyond them, and refused in a separator's or an exponent's form, which this text never writes.
TEST(SpecimenClipboardTest, WholeNumbersAreExactToTheLimitsOf64Bits)
{
    const std::string grid = GridRecord("4", "380", "430", "10", "6", 6);
    for (const auto& [text, value] : std::vector<std::pair<std::string, std::int64_t>>{
             {"1234567890123456789", 1234567890123456789}, {"-9223372036854775808", std::numeric_limits<std::int64_t>::min()}}) {
        const auto read = ReadSpecimenClipboardText(WithField(grid, 28, text));
        ASSERT_TRUE(read.ok()) << text << ": " << read.error;
        EXPECT_EQ(read.specimens[0]->NMeasurements, value);
    }
    for (const char* text : {"-9223372036854775809", "99999999999999999999"})
        ExpectRefusedAsRecordTwo(WithField(grid, 28, text), text,
                                 "field 28 (the number of measurements) holds \"", "record 2 (\"Bad\")");
    ExpectRefusedAsRecordTwo(WithField(grid, 28, "99999999999999999999"), "twenty nines", "which is not a whole number the program can hold");
    for (const char* text : {"1e19", "380.00000000000001", "3,0"})
        ExpectRefusedAsRecordTwo(WithField(grid, 30, text), text, "field 30 (the first wavelength)");
}

} // namespace
} // namespace kv
