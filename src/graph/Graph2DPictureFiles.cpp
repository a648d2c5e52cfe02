/*
 * Turns a QImage into the bytes of a GIF held in memory. The picture becomes a colour table plus
 * one index per pixel: ExactIndices tries first, and QuantizedIndices takes over when it meets too
 * many colours. EncodeGif then pads the table and hands it and the rows to giflib, whose output
 * reaches the result through AppendToBuffer. A failure at any stage gives an empty array, so
 * callers test for emptiness.
 */
#include "graph/Graph2DPictureFiles.h"

#include <gif_lib.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace kv {

namespace {

constexpr int kMaxColours = 256;

// giflib calls this for each block of output. UserData is the QByteArray given to EGifOpen, and
// returning the full length tells giflib that nothing was cut short.
int AppendToBuffer(GifFileType* gif, const GifByteType* data, int length) {
    static_cast<QByteArray*>(gif->UserData)->append(reinterpret_cast<const char*>(data), length);
    return length;
}

// The picture's pixels as indices into a table of its own colours, when it has no more than 256.
bool ExactIndices(const QImage& rgb, std::vector<GifColorType>& table, std::vector<GifByteType>& indices) {
    std::unordered_map<std::uint32_t, GifByteType> seen;
    std::uint32_t lastKey = 0x1000000u;  // no colour: runs of one colour skip the table
    GifByteType lastIndex = 0;
    const int w = rgb.width(), h = rgb.height();
    indices.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    for (int y = 0; y < h; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            // Dropping the top byte keeps keys at or below 0xFFFFFF, so the first pixel can't
            // match the starting lastKey.
            const std::uint32_t key = line[x] & 0xFFFFFFu;
            const std::size_t at = static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x);
            if (key == lastKey) {
                indices[at] = lastIndex;
                continue;
            }
            auto it = seen.find(key);
            if (it == seen.end()) {
                // The 257th distinct colour ends the scan, leaving table and indices partly
                // filled; the caller must not use them.
                if (seen.size() == kMaxColours) return false;
                // The size is read before the insertion, so the first colour gets 0 and the last
                // possible one 255, matching its position in table.
                it = seen.emplace(key, static_cast<GifByteType>(seen.size())).first;
                table.push_back(GifColorType{static_cast<GifByteType>(qRed(key)), static_cast<GifByteType>(qGreen(key)),
                                             static_cast<GifByteType>(qBlue(key))});
            }
            indices[at] = it->second;
            lastKey = key;
            lastIndex = it->second;
        }
    }
    return true;
}

// giflib's median cut reduces a richer picture to 256 colours.
bool QuantizedIndices(const QImage& rgb, std::vector<GifColorType>& table, std::vector<GifByteType>& indices) {
    const int w = rgb.width(), h = rgb.height();
    const std::size_t n = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    // GifQuantizeBuffer takes each channel as a separate plane, so the packed pixels are split
    // first.
    std::vector<GifByteType> red(n), green(n), blue(n);
    for (int y = 0; y < h; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x);
            red[i] = static_cast<GifByteType>(qRed(line[x]));
            green[i] = static_cast<GifByteType>(qGreen(line[x]));
            blue[i] = static_cast<GifByteType>(qBlue(line[x]));
        }
    }
    // Goes in as the room in the table and comes back as the number of colours produced, to which
    // the table is then cut.
    int size = kMaxColours;
    table.assign(kMaxColours, GifColorType{0, 0, 0});
    indices.resize(n);
    if (GifQuantizeBuffer(static_cast<unsigned>(w), static_cast<unsigned>(h), &size, red.data(), green.data(),
                          blue.data(), indices.data(), table.data()) != GIF_OK)
        return false;
    table.resize(static_cast<std::size_t>(size));
    return true;
}

}  // namespace

QByteArray EncodeGif(const QImage& picture) {
    // GIF stores width and height in 16 bits each.
    if (picture.isNull() || picture.width() > 65535 || picture.height() > 65535) return {};
    // RGB32 has one 32-bit value per pixel, which lets both index functions read scan lines as
    // QRgb.
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    std::vector<GifColorType> table;
    std::vector<GifByteType> indices;
    if (!ExactIndices(rgb, table, indices)) {
        table.clear();
        if (!QuantizedIndices(rgb, table, indices)) return {};
    }
    // The colour table's size must be a power of two; unused entries stay black.
    int bits = 1;
    while ((1 << bits) < static_cast<int>(table.size())) ++bits;
    // Five colours give bits = 3 and 8 entries; a single colour still gives bits = 1 and 2
    // entries.
    table.resize(static_cast<std::size_t>(1) << bits, GifColorType{0, 0, 0});

    QByteArray out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, AppendToBuffer, &error);
    if (gif == nullptr) return {};
    ColorMapObject* map = GifMakeMapObject(static_cast<int>(table.size()), table.data());
    bool ok = map != nullptr;
    if (ok) {
        EGifSetGifVersion(gif, true);
        // The screen descriptor must precede the image descriptor, and both the rows. The first
        // failure stops the rest, but the file is still closed below.
        ok = EGifPutScreenDesc(gif, rgb.width(), rgb.height(), bits, 0, map) == GIF_OK &&
             EGifPutImageDesc(gif, 0, 0, rgb.width(), rgb.height(), false, nullptr) == GIF_OK;
        for (int y = 0; ok && y < rgb.height(); ++y)
            ok = EGifPutLine(gif, indices.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(rgb.width()),
                             rgb.width()) == GIF_OK;
    }
    // Closing writes the trailer and frees the file (and the screen's copy of the map).
    if (EGifCloseFile(gif, &error) != GIF_OK) ok = false;
    // This map stays ours because giflib works from its own copy, so it is freed on success and
    // failure alike.
    GifFreeMapObject(map);
    // After a failure out may hold part of a file, so it is dropped.
    return ok ? out : QByteArray();
}

}  // namespace kv
