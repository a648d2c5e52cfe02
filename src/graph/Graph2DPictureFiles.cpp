#include "graph/Graph2DPictureFiles.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace kv {

namespace {

void Put16(QByteArray& out, std::uint32_t v) {
    out.append(static_cast<char>(v & 0xFF));
    out.append(static_cast<char>((v >> 8) & 0xFF));
}

void Put32(QByteArray& out, std::uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// Writes LZW codes least significant bit first, in the sub-blocks of at most 255 bytes GIF wants.
class GifBitWriter {
public:
    explicit GifBitWriter(QByteArray& out) : out_(out) {}
    void Put(std::uint32_t code, int size) {
        acc_ |= code << bits_;
        bits_ += size;
        while (bits_ >= 8) {
            Byte(static_cast<char>(acc_ & 0xFF));
            acc_ >>= 8;
            bits_ -= 8;
        }
    }
    void Finish() {
        if (bits_ > 0) Byte(static_cast<char>(acc_ & 0xFF));
        acc_ = 0;
        bits_ = 0;
        FlushBlock();
        out_.append('\0');  // block terminator
    }

private:
    void Byte(char b) {
        block_.append(b);
        if (block_.size() == 255) FlushBlock();
    }
    void FlushBlock() {
        if (block_.isEmpty()) return;
        out_.append(static_cast<char>(block_.size()));
        out_.append(block_);
        block_.clear();
    }
    QByteArray& out_;
    QByteArray block_;
    std::uint32_t acc_ = 0;
    int bits_ = 0;
};

}  // namespace

QByteArray EncodeTiff(const QImage& picture) {
    if (picture.isNull()) return {};
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    const std::uint32_t w = static_cast<std::uint32_t>(rgb.width()), h = static_cast<std::uint32_t>(rgb.height());
    const std::uint32_t dataSize = w * h * 3;
    constexpr std::uint32_t kEntries = 12;
    const std::uint32_t ifdOffset = 8;
    const std::uint32_t ifdSize = 2 + kEntries * 12 + 4;
    const std::uint32_t bpsOffset = ifdOffset + ifdSize;
    const std::uint32_t xResOffset = bpsOffset + 6;
    const std::uint32_t yResOffset = xResOffset + 8;
    const std::uint32_t dataOffset = yResOffset + 8;
    // Resolution in pixels per inch, kept to whole numbers over 100 for a rational.
    const double dpi = picture.dotsPerMeterX() * 0.0254;
    const std::uint32_t resNumerator = static_cast<std::uint32_t>(std::lround(std::clamp(dpi, 1.0, 1.0e6) * 100.0));

    QByteArray out;
    out.reserve(static_cast<qsizetype>(dataOffset + dataSize));
    out.append("II*", 3);
    out.append('\0');
    Put32(out, ifdOffset);
    Put16(out, kEntries);
    auto entry = [&](std::uint32_t tag, std::uint32_t type, std::uint32_t count, std::uint32_t value) {
        Put16(out, tag);
        Put16(out, type);
        Put32(out, count);
        if (type == 3 && count == 1) {
            Put16(out, value);
            Put16(out, 0);
        } else {
            Put32(out, value);
        }
    };
    entry(256, 4, 1, w);              // image width
    entry(257, 4, 1, h);              // image length
    entry(258, 3, 3, bpsOffset);      // bits per sample 8, 8, 8
    entry(259, 3, 1, 1);              // no compression
    entry(262, 3, 1, 2);              // RGB
    entry(273, 4, 1, dataOffset);     // strip offset
    entry(277, 3, 1, 3);              // samples per pixel
    entry(278, 4, 1, h);              // rows per strip
    entry(279, 4, 1, dataSize);       // strip byte count
    entry(282, 5, 1, xResOffset);     // x resolution
    entry(283, 5, 1, yResOffset);     // y resolution
    entry(296, 3, 1, 2);              // resolution unit: inch
    Put32(out, 0);                    // no further directory
    Put16(out, 8);
    Put16(out, 8);
    Put16(out, 8);
    Put32(out, resNumerator);
    Put32(out, 100);
    Put32(out, resNumerator);
    Put32(out, 100);
    for (std::uint32_t y = 0; y < h; ++y)
        out.append(reinterpret_cast<const char*>(rgb.constScanLine(static_cast<int>(y))), static_cast<qsizetype>(w * 3));
    return out;
}

QByteArray EncodeGif(const QImage& picture) {
    if (picture.isNull() || picture.width() > 65535 || picture.height() > 65535) return {};
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    const int w = rgb.width(), h = rgb.height();

    // Colour table: the picture's own colours when they fit, else a fixed 6x7x6 table.
    std::vector<QRgb> table;
    std::unordered_map<QRgb, std::uint8_t> index;
    bool exact = true;
    for (int y = 0; y < h && exact; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            const QRgb c = line[x] & 0xFFFFFFu;
            if (index.count(c)) continue;
            if (table.size() == 256) {
                exact = false;
                break;
            }
            index.emplace(c, static_cast<std::uint8_t>(table.size()));
            table.push_back(c);
        }
    }
    if (!exact) {
        table.clear();
        for (int r = 0; r < 6; ++r)
            for (int g = 0; g < 7; ++g)
                for (int b = 0; b < 6; ++b) table.push_back(qRgb(r * 255 / 5, g * 255 / 6, b * 255 / 5));
    }
    auto indexOf = [&](QRgb c) -> std::uint8_t {
        if (exact) return index.at(c & 0xFFFFFFu);
        const int r = (qRed(c) * 5 + 127) / 255, g = (qGreen(c) * 6 + 127) / 255, b = (qBlue(c) * 5 + 127) / 255;
        return static_cast<std::uint8_t>((r * 7 + g) * 6 + b);
    };
    table.resize(256, qRgb(0, 0, 0));

    QByteArray out;
    out.append("GIF89a", 6);
    Put16(out, static_cast<std::uint32_t>(w));
    Put16(out, static_cast<std::uint32_t>(h));
    out.append(static_cast<char>(0xF7));  // global table of 256 entries, 8 bits per primary
    out.append('\0');                     // background colour index
    out.append('\0');                     // no aspect ratio
    for (QRgb c : table) {
        out.append(static_cast<char>(qRed(c)));
        out.append(static_cast<char>(qGreen(c)));
        out.append(static_cast<char>(qBlue(c)));
    }
    out.append(',');  // image descriptor
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, static_cast<std::uint32_t>(w));
    Put16(out, static_cast<std::uint32_t>(h));
    out.append('\0');  // no local table, not interlaced

    // LZW with a minimum code size of 8.
    constexpr std::uint32_t kClear = 256, kEnd = 257;
    out.append(static_cast<char>(8));
    GifBitWriter bits(out);
    std::unordered_map<std::uint32_t, std::uint32_t> dictionary;
    dictionary.reserve(8192);
    int codeSize = 9;
    std::uint32_t lastCode = kEnd;
    bits.Put(kClear, codeSize);
    bool first = true;
    std::uint32_t prefix = 0;
    for (int y = 0; y < h; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            const std::uint32_t k = indexOf(line[x]);
            if (first) {
                prefix = k;
                first = false;
                continue;
            }
            const std::uint32_t key = (prefix << 8) | k;
            const auto found = dictionary.find(key);
            if (found != dictionary.end()) {
                prefix = found->second;
                continue;
            }
            bits.Put(prefix, codeSize);
            dictionary.emplace(key, ++lastCode);
            if (lastCode >= (1u << codeSize)) ++codeSize;
            if (lastCode == 4095) {
                bits.Put(kClear, codeSize);
                dictionary.clear();
                codeSize = 9;
                lastCode = kEnd;
            }
            prefix = k;
        }
    }
    if (!first) bits.Put(prefix, codeSize);
    bits.Put(kEnd, codeSize);
    bits.Finish();
    out.append(';');  // trailer
    return out;
}

}  // namespace kv
