#include "base/BinaryStream.h"

#include <gtest/gtest.h>

#include <string>

namespace kv {
namespace {

TEST(BinaryStreamTest, BigEndianLayout) {
    BinaryWriter w;
    w.writeInt16(50);
    w.writeInt32(0);
    w.writeString("abc");
    // An empty collection with the description abc: 10 bytes.
    EXPECT_EQ(w.bytes(), std::string("\x00\x32\x00\x00\x00\x00\x03" "abc", 10));

    BinaryWriter v;
    v.writeInt16(-2);
    v.writeInt32(-123456789);
    v.writeSingle(1.0f);
    v.writeDouble(-2.5);
    v.writeInt64(0x0102030405060708);
    EXPECT_EQ(v.bytes(), std::string("\xFF\xFE" "\xF8\xA4\x32\xEB" "\x3F\x80\x00\x00"
                                     "\xC0\x04\x00\x00\x00\x00\x00\x00"
                                     "\x01\x02\x03\x04\x05\x06\x07\x08", 26));
}

TEST(BinaryStreamTest, RoundTrip) {
    BinaryWriter w;
    w.writeInt16(-32768);
    w.writeInt32(2147483647);
    w.writeSingle(0.1f);
    w.writeDouble(683.002);
    w.writeString("");
    w.writeString(std::string(255, 'x'));
    w.writeByte(7);
    const std::string bytes = w.take();
    EXPECT_TRUE(w.bytes().empty());

    BinaryReader r(bytes);
    EXPECT_EQ(r.readInt16(), -32768);
    EXPECT_EQ(r.readInt32(), 2147483647);
    EXPECT_EQ(r.readSingle(), 0.1f);
    EXPECT_EQ(r.readDouble(), 683.002);
    EXPECT_EQ(r.readString(), "");
    EXPECT_EQ(r.readString(), std::string(255, 'x'));
    EXPECT_EQ(r.readByte(), 7);
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r.remaining(), 0u);
}

TEST(BinaryStreamTest, LongTextIsCutAtACharacterBoundary) {
    // 254 ASCII bytes then a two-byte character: 256 bytes, cut before the character.
    const std::string text = std::string(254, 'a') + "\xC3\xA9";
    BinaryWriter w;
    EXPECT_FALSE(w.writeString(text));
    BinaryReader r(w.bytes());
    EXPECT_EQ(r.readString(), std::string(254, 'a'));
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(CutAtUtf8Boundary(text, 255).size(), 254u);
    EXPECT_EQ(CutAtUtf8Boundary(text, 256), text);
    EXPECT_EQ(CutAtUtf8Boundary("\xE2\x82\xAC", 2), "");
}

TEST(BinaryStreamTest, ReaderNeverReadsPastTheEnd) {
    const std::string bytes("\x00\x05\x04" "ab", 5);
    BinaryReader r(bytes);
    EXPECT_EQ(r.readInt16(), 5);
    EXPECT_FALSE(r.canRead(4));
    EXPECT_EQ(r.readString(), "");  // length 4 with 2 bytes left
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.position(), 2u);    // nothing consumed
    EXPECT_EQ(r.readByte(), 0);     // stays failed
    EXPECT_FALSE(r.ok());

    BinaryReader shortInt(std::string_view("\x01\x02\x03", 3));
    EXPECT_EQ(shortInt.readInt32(), 0);
    EXPECT_FALSE(shortInt.ok());

    BinaryReader seeking(bytes);
    EXPECT_TRUE(seeking.seek(5));
    EXPECT_EQ(seeking.remaining(), 0u);
    EXPECT_FALSE(seeking.seek(6));
    EXPECT_FALSE(seeking.ok());

    BinaryReader empty{std::string_view{}};
    EXPECT_EQ(empty.readSingle(), 0.0f);
    EXPECT_EQ(empty.readBytes(1), "");
    EXPECT_FALSE(empty.ok());
}

}  // namespace
}  // namespace kv
