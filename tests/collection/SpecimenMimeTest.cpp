// The private drag form of specimens: it names its source by registry number, survives a round trip, and
// anything malformed, foreign or stale is refused before a specimen is touched.
#include "CollectionTestSupport.h"

#include "collection/SpecimenMime.h"

#include <QCoreApplication>
#include <QMimeData>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace kv {
namespace {

// Stands in for a window that offers specimens. An index missing from the map gives null, the
// answer that makes ResolveSpecimenDrag refuse the drag.
class FakeSource : public SpecimenSource {
public:
    std::map<std::size_t, std::shared_ptr<Specimen>> specimens;
    std::shared_ptr<Specimen> draggedSpecimen(std::size_t index) const override
    {
        const auto it = specimens.find(index);
        return it == specimens.end() ? nullptr : it->second;
    }
};

TEST(SpecimenMime, RoundTripKeepsSourceProcessAndIndicesInOrder)
{
    test::EnsureApplication();
    // The indices are out of order and the last, 123456789012, is above the 32-bit limit of
    // 4294967295, so sorting them or cutting them to 32 bits on the way would show.
    const SpecimenDragData data{4242, 17, {9, 2, 5, 0, 123456789012ULL}};
    const auto back = DecodeSpecimenDrag(EncodeSpecimenDrag(data));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->processId, 4242);
    EXPECT_EQ(back->sourceId, 17u);
    EXPECT_EQ(back->indices, data.indices);

    // The caller owns the returned object, hence the unique_ptr. LocalSpecimenDrag finding a value
    // below also shows that this process's own id was written into the drag.
    std::unique_ptr<QMimeData> mime(MakeSpecimenMimeData(3, {1, 4}, QStringLiteral("records")));
    EXPECT_TRUE(mime->hasFormat(QString::fromLatin1(kSpecimenMimeType)));
    EXPECT_EQ(mime->text(), "records");
    const auto local = LocalSpecimenDrag(mime.get());
    ASSERT_TRUE(local.has_value());
    EXPECT_EQ(local->sourceId, 3u);
    EXPECT_EQ(local->indices, (std::vector<std::size_t>{1, 4}));
}

// The text form of a drag is written when a receiver first asks for it, once, and offered from the start:
// a drop within the program reads the private form alone.
TEST(SpecimenMime, TextFormIsWrittenOnceWhenFirstAskedFor)
{
    test::EnsureApplication();
    int written = 0;
    // The callback counts its own runs. The count must still be 0 after the formats and the
    // private form have been read, and must stay at 1 when text() and data() both ask for the
    // text.
    std::unique_ptr<QMimeData> mime(MakeSpecimenMimeDataWritingText(3, {1, 4}, [&written] {
        ++written;
        return QStringLiteral("r\u00e9cords").toUtf8();
    }));
    EXPECT_TRUE(mime->hasText());
    EXPECT_TRUE(mime->formats().contains(QStringLiteral("text/plain")));
    const auto local = LocalSpecimenDrag(mime.get());
    ASSERT_TRUE(local.has_value());
    EXPECT_EQ(local->indices, (std::vector<std::size_t>{1, 4}));
    EXPECT_EQ(written, 0);
    EXPECT_EQ(mime->text(), QStringLiteral("r\u00e9cords"));
    EXPECT_EQ(mime->data(QStringLiteral("text/plain")), QStringLiteral("r\u00e9cords").toUtf8());
    EXPECT_EQ(written, 1);
}

TEST(SpecimenMime, MalformedBytesAreRefused)
{
    // The edits below rely on the layout: the magic comes first, the version is byte 4, and the
    // count of indices fills bytes 21 to 24 with its lowest byte last.
    const QByteArray good = EncodeSpecimenDrag({1, 2, {3, 4}});
    QByteArray badMagic = good;
    badMagic[0] = 'X';
    QByteArray badVersion = good;
    badVersion[4] = 9;
    QByteArray countTooLarge = good;
    countTooLarge[24] = 3; // claims 3 indices, holds 2
    // The header up to the count, then a count of 4294967295 with no index after it. The count has
    // to be checked against the bytes that are left before room is made for that many indices.
    QByteArray hugeCount = good.left(21) + QByteArray("\xFF\xFF\xFF\xFF", 4);
    // Ten bytes end inside the header, one byte less cuts the last index, and one byte more leaves
    // something over: the length must match exactly, not merely suffice.
    const QByteArray cases[] = {QByteArray(), good.left(10), good.left(good.size() - 1), good + "x", badMagic,
                                badVersion, countTooLarge, hugeCount};
    for (const QByteArray& bytes : cases)
        EXPECT_FALSE(DecodeSpecimenDrag(bytes).has_value()) << bytes.toHex().toStdString();
    EXPECT_TRUE(DecodeSpecimenDrag(EncodeSpecimenDrag({1, 2, {}})).has_value()) << "an empty drag is well formed";
}

TEST(SpecimenMime, ADragFromAnotherRunningProgramIsNotResolvedHere)
{
    test::EnsureApplication();
    QMimeData mime;
    // Any process id but our own will do. HasSpecimenDrag asks only whether the format is there,
    // while LocalSpecimenDrag compares the process too, because a source number means something
    // only in the process that gave it out.
    const SpecimenDragData foreign{QCoreApplication::applicationPid() + 1, 1, {0}};
    mime.setData(QString::fromLatin1(kSpecimenMimeType), EncodeSpecimenDrag(foreign));
    EXPECT_TRUE(HasSpecimenDrag(&mime));
    EXPECT_FALSE(LocalSpecimenDrag(&mime).has_value());
    QMimeData plain;
    plain.setText("text");
    EXPECT_FALSE(HasSpecimenDrag(&plain));
}

TEST(SpecimenMime, RegistryResolvesLiveSourcesOnlyAndNeverReusesNumbers)
{
    FakeSource a;
    a.specimens[0] = test::FlatSpecimen("A0", 10);
    a.specimens[2] = test::FlatSpecimen("A2", 20);
    // The registry hands back the very address it was given, so a source must stay alive until its
    // number is unregistered.
    const std::uint64_t idA = RegisterSpecimenSource(&a);
    FakeSource b;
    const std::uint64_t idB = RegisterSpecimenSource(&b);
    EXPECT_NE(idA, idB);
    EXPECT_EQ(FindSpecimenSource(idA), &a);

    // Process id 0 does no harm here, as resolving looks only at the source number and the
    // indices. Asking for 2 before 0 shows that the specimens come in the drag's order, not the
    // map's.
    ResolvedDrag ok = ResolveSpecimenDrag({0, idA, {2, 0}});
    ASSERT_TRUE(ok.ok());
    ASSERT_EQ(ok.specimens.size(), 2u);
    EXPECT_EQ(ok.specimens[0]->Id1, "A2");
    EXPECT_EQ(ok.specimens[1]->Id1, "A0");

    // An index the source does not hold refuses the whole drag.
    ResolvedDrag missing = ResolveSpecimenDrag({0, idA, {0, 1}});
    EXPECT_FALSE(missing.ok());
    EXPECT_TRUE(missing.specimens.empty());

    UnregisterSpecimenSource(idA);
    EXPECT_EQ(FindSpecimenSource(idA), nullptr);
    ResolvedDrag gone = ResolveSpecimenDrag({0, idA, {0}});
    EXPECT_FALSE(gone.ok());
    EXPECT_TRUE(gone.specimens.empty());

    // Registered after idA was given up, the moment at which a registry that reused free numbers
    // would hand out idA again.
    FakeSource c;
    const std::uint64_t idC = RegisterSpecimenSource(&c);
    EXPECT_NE(idC, idA) << "a stale drag must not reach a later window";
    UnregisterSpecimenSource(idB);
    UnregisterSpecimenSource(idC);
}

} // namespace
} // namespace kv
