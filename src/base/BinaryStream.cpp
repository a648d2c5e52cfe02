#include "base/BinaryStream.h"

#include <bit>

namespace kv {

std::string_view CutAtUtf8Boundary(std::string_view text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) return text;
    std::size_t cut = maxBytes;
    // Step back over continuation bytes so the cut falls before the lead byte of a split character.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return text.substr(0, cut);
}

bool BinaryReader::take(std::size_t n, const unsigned char*& at) {
    if (!canRead(n)) {
        ok_ = false;
        return false;
    }
    at = reinterpret_cast<const unsigned char*>(bytes_.data()) + pos_;
    pos_ += n;
    return true;
}

namespace {
template <class U>
U BigEndian(const unsigned char* p) {
    U v = 0;
    for (std::size_t i = 0; i < sizeof(U); ++i) v = static_cast<U>((v << 8) | p[i]);
    return v;
}
}  // namespace

std::uint8_t BinaryReader::readByte() {
    const unsigned char* p = nullptr;
    return take(1, p) ? p[0] : 0;
}

std::int16_t BinaryReader::readInt16() {
    const unsigned char* p = nullptr;
    return take(2, p) ? static_cast<std::int16_t>(BigEndian<std::uint16_t>(p)) : 0;
}

std::int32_t BinaryReader::readInt32() {
    const unsigned char* p = nullptr;
    return take(4, p) ? static_cast<std::int32_t>(BigEndian<std::uint32_t>(p)) : 0;
}

std::int64_t BinaryReader::readInt64() {
    const unsigned char* p = nullptr;
    return take(8, p) ? static_cast<std::int64_t>(BigEndian<std::uint64_t>(p)) : 0;
}

float BinaryReader::readSingle() {
    const unsigned char* p = nullptr;
    return take(4, p) ? std::bit_cast<float>(BigEndian<std::uint32_t>(p)) : 0.0f;
}

double BinaryReader::readDouble() {
    const unsigned char* p = nullptr;
    return take(8, p) ? std::bit_cast<double>(BigEndian<std::uint64_t>(p)) : 0.0;
}

std::string BinaryReader::readString() {
    if (!canRead(1)) {
        ok_ = false;
        return {};
    }
    const auto length = static_cast<std::size_t>(static_cast<unsigned char>(bytes_[pos_]));
    if (!canRead(1 + length)) {
        ok_ = false;
        return {};
    }
    std::string out(bytes_.substr(pos_ + 1, length));
    pos_ += 1 + length;
    return out;
}

std::string BinaryReader::readBytes(std::size_t n) {
    const unsigned char* p = nullptr;
    if (!take(n, p)) return {};
    return std::string(reinterpret_cast<const char*>(p), n);
}

bool BinaryReader::seek(std::size_t position) {
    if (!ok_ || position > bytes_.size()) {
        ok_ = false;
        return false;
    }
    pos_ = position;
    return true;
}

bool BinaryReader::skip(std::size_t n) {
    const unsigned char* p = nullptr;
    return take(n, p);
}

namespace {
template <class U>
void PutBigEndian(std::string& out, U v) {
    for (std::size_t i = sizeof(U); i-- > 0;) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFFu));
}
}  // namespace

void BinaryWriter::writeByte(std::uint8_t v) { bytes_.push_back(static_cast<char>(v)); }
void BinaryWriter::writeInt16(std::int16_t v) { PutBigEndian(bytes_, static_cast<std::uint16_t>(v)); }
void BinaryWriter::writeInt32(std::int32_t v) { PutBigEndian(bytes_, static_cast<std::uint32_t>(v)); }
void BinaryWriter::writeInt64(std::int64_t v) { PutBigEndian(bytes_, static_cast<std::uint64_t>(v)); }
void BinaryWriter::writeSingle(float v) { PutBigEndian(bytes_, std::bit_cast<std::uint32_t>(v)); }
void BinaryWriter::writeDouble(double v) { PutBigEndian(bytes_, std::bit_cast<std::uint64_t>(v)); }

bool BinaryWriter::writeString(std::string_view text) {
    const std::string_view kept = CutAtUtf8Boundary(text, 255);
    bytes_.push_back(static_cast<char>(static_cast<unsigned char>(kept.size())));
    bytes_ += kept;
    return kept.size() == text.size();
}

void BinaryWriter::writeBytes(std::string_view bytes) { bytes_ += bytes; }

std::string BinaryWriter::take() {
    std::string out = std::move(bytes_);
    bytes_.clear();
    return out;
}

}  // namespace kv
