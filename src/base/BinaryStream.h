#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kv {

// Big-endian codec of the binary collection files: Int16, Int32, Int64, Single (IEEE 754 binary32),
// Double (binary64) and strings with a one-byte length.

// The longest prefix of text of at most maxBytes bytes that does not end inside a UTF-8 character.
std::string_view CutAtUtf8Boundary(std::string_view text, std::size_t maxBytes);

// Reads from a byte buffer that the caller keeps alive. It never reads past the end: a read that does
// not fit in the bytes left returns 0 (or an empty string), consumes nothing and clears ok() for good,
// so a whole record may be read and checked once. Check counts against remaining() before allocating.
class BinaryReader {
public:
    explicit BinaryReader(std::string_view bytes) : bytes_(bytes) {}

    std::uint8_t readByte();
    std::int16_t readInt16();
    std::int32_t readInt32();
    std::int64_t readInt64();
    float readSingle();
    double readDouble();
    // One length byte n, then n bytes, returned unchanged.
    std::string readString();
    // n raw bytes.
    std::string readBytes(std::size_t n);
    // Moves the read position; a position beyond the end fails like a read.
    bool seek(std::size_t position);
    bool skip(std::size_t n);

    bool ok() const { return ok_; }
    bool canRead(std::size_t n) const { return ok_ && n <= remaining(); }
    std::size_t remaining() const { return bytes_.size() - pos_; }
    std::size_t position() const { return pos_; }
    std::size_t size() const { return bytes_.size(); }

private:
    bool take(std::size_t n, const unsigned char*& at);

    std::string_view bytes_;
    std::size_t pos_ = 0;
    bool ok_ = true;
};

class BinaryWriter {
public:
    void writeByte(std::uint8_t v);
    void writeInt16(std::int16_t v);
    void writeInt32(std::int32_t v);
    void writeInt64(std::int64_t v);
    void writeSingle(float v);
    void writeDouble(double v);
    // One length byte, then the bytes. A text over 255 bytes is cut at a UTF-8 character boundary;
    // returns false when it was cut.
    bool writeString(std::string_view text);
    void writeBytes(std::string_view bytes);

    const std::string& bytes() const { return bytes_; }
    std::size_t size() const { return bytes_.size(); }
    std::string take();

private:
    std::string bytes_;
};

}  // namespace kv
