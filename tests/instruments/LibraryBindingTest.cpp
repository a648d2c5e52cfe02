/*
 * Checks the layer that ties entry points to instrument libraries loaded at run time, and the
 * helpers that turn raw buffers into text, doubles and integers. An EntryPoint looks up its
 * function through a LibraryBinding when called and returns an empty optional if library or
 * function is missing; the binding then holds the explanation.
 */
#include "instruments/LibraryBinding.h"

#include "SimLibrary.h"

#include <gtest/gtest.h>

namespace kv {
namespace {

TEST(LibraryBinding, MissingLibraryAndEntryPointNameBothAndAreTriedAgain)
{
    LibraryBinding absent(QStringLiteral("NoSuchInstrumentLibrary"), test::SimFolder());
    EntryPoint<std::int64_t(void*)> open(absent, "I1_OpenDevice");
    EXPECT_FALSE(open(nullptr).has_value());
    EXPECT_TRUE(absent.missing().missingLibrary);
    EXPECT_FALSE(absent.missing().ok);
    // An absent library is named with the folder it was looked for in and what to do about it.
    EXPECT_TRUE(absent.missingText().contains(QLatin1String("NoSuchInstrumentLibrary")));
    EXPECT_TRUE(absent.missingText().contains(QDir::toNativeSeparators(test::SimFolder())));
    EXPECT_TRUE(absent.missingText().contains(QLatin1String("Preferences > Miscellaneous")));
    LibraryBinding onPath(QStringLiteral("NoSuchInstrumentLibrary"));
    EXPECT_FALSE(EntryPoint<std::int64_t(void*)>(onPath, "I1_OpenDevice")(nullptr).has_value());
    EXPECT_TRUE(onPath.missingText().contains(QLatin1String("the system's library path")));

    LibraryBinding present(QStringLiteral("i1Pro64"), test::SimFolder());
    EntryPoint<std::int64_t(void*)> missing(present, "I1_NoSuchEntry");
    EXPECT_FALSE(missing(nullptr).has_value());
    EXPECT_TRUE(present.missingText().contains(QLatin1String("I1_NoSuchEntry")));
    EXPECT_TRUE(present.missingText().contains(QLatin1String("i1Pro64")));
    // A found entry point is kept and called.
    EntryPoint<std::int64_t(void*)> close(present, "I1_CloseDevice");
    // The 9 is the library's own answer to a null handle. An error code is still a value, so it
    // stays distinct from the empty optional of a missing function.
    EXPECT_EQ(close(nullptr), std::optional<std::int64_t>(9));
    EXPECT_EQ(close(nullptr), std::optional<std::int64_t>(9));
}

TEST(LibraryBinding, TextStopsAtTheFirstNulOrTheBufferEnd)
{
    const char withNul[] = {'a', 'b', 0, 'c', 'd'};
    EXPECT_EQ(TextFromBuffer(withNul, sizeof withNul), QStringLiteral("ab"));
    // No closing nul here, so only the given size ends the text.
    const char full[] = {'x', 'y', 'z'};
    EXPECT_EQ(TextFromBuffer(full, sizeof full), QStringLiteral("xyz"));
}

TEST(LibraryBinding, FloatsWidenAndLeaveLaterValuesAlone)
{
    const float buffer[3] = {0.25f, 0.5f, -1.0f};
    std::vector<double> values(5, 9.0);
    FloatsToDoubles(buffer, 3, values);
    EXPECT_EQ(values, (std::vector<double>{0.25, 0.5, -1.0, 9.0, 9.0}));
    // An empty target grows to the count, while the longer one above kept its length and its last
    // two values.
    std::vector<double> shorter;
    FloatsToDoubles(buffer, 3, shorter);
    EXPECT_EQ(shorter.size(), 3u);
}

TEST(LibraryBinding, LittleEndianFieldsAreUnsigned)
{
    const unsigned char record[] = {0x40, 0xE2, 0x01, 0x00, 0xFF, 0xFF, 0xFF, 0xFF};
    // The lowest byte comes first: 0x40 + 0xE2 * 256 + 0x01 * 65536 = 64 + 57856 + 65536 = 123456.
    EXPECT_EQ(LittleEndian32(record, 0), 123456u);
    // The offset counts bytes, not fields. Four 0xFF bytes would read as -1 if the field were
    // signed.
    EXPECT_EQ(LittleEndian32(record, 4), 4294967295u);
}

} // namespace
} // namespace kv
