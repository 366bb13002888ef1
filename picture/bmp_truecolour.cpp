// Truecolour BMP rows through a palette: each pixel's exact colour becomes its index.
#include <algorithm>

#include "picture/bmp_format.h"
#include "picture/bmp_layout.h"
#include "picture/colour_rows.h"
#include "picture/palette_map.h"

namespace {

using bmp::Head;
using bmp::kFileHeaderBytes;
using bmp::kInfoHeaderBytes;
using bmp::Layout;

// One colour channel of a 16 or 32-bit pixel as the mask places it, widened to 8 bits by
// repeating its bits (5-bit 31 is 255) or narrowed to its top 8.
struct Channel {
    std::uint32_t mask = 0;
    int shift = 0;
    int bits = 0;

    static Channel Of(std::uint32_t mask)
    {
        Channel c;
        c.mask = mask;
        if (mask == 0) return c;
        while (((mask >> c.shift) & 1) == 0) ++c.shift;
        while (c.shift + c.bits < 32 && ((mask >> (c.shift + c.bits)) & 1) != 0) ++c.bits;
        return c;
    }

    // One run of bits: a mask with holes would read bits of another channel.
    bool Contiguous() const { return bits > 0 && (mask >> shift) == (bits == 32 ? ~0u : (1u << bits) - 1); }

    std::uint32_t Eight(std::uint32_t pixel) const
    {
        const std::uint32_t v = (pixel & mask) >> shift;
        if (bits >= 8) return v >> (bits - 8);
        std::uint32_t wide = 0;
        for (int have = 0; have < 8; have += bits) wide = (wide << bits) | v;
        const int extra = ((8 + bits - 1) / bits) * bits - 8;
        return (wide >> extra) & 0xFF;
    }
};

// How a truecolour row's pixels give their colours.
struct TruecolourFormat {
    int bytes = 3;
    Channel red, green, blue;
    bool masks = false; // 16 or 32 bits: through the channels; 24 bits: blue, green, red
};

// Masks as the indexed reader would ask of them: each present, inside the pixel, in one
// run, none sharing a bit with another.
bool MasksSound(const TruecolourFormat& f, int bits)
{
    const std::uint32_t inside = bits == 32 ? ~0u : (1u << bits) - 1;
    for (const Channel* c : {&f.red, &f.green, &f.blue})
        if (c->mask == 0 || (c->mask & ~inside) != 0 || !c->Contiguous()) return false;
    return (f.red.mask & f.green.mask) == 0 && (f.red.mask & f.blue.mask) == 0 && (f.green.mask & f.blue.mask) == 0;
}

// The pixel data starts past the headers, the masks a 40-byte header is followed by, and
// the table the header announces; and inside the file.
bool PixelsAfterHeaders(const Head& head, const Layout& l, bool bitfields)
{
    std::uint64_t end = kFileHeaderBytes + std::uint64_t{l.info.biSize};
    if (bitfields && l.info.biSize == kInfoHeaderBytes) end += 12;
    end += std::uint64_t{l.core ? 3u : 4u} * l.info.biClrUsed;
    return l.file.bfOffBits >= end && l.file.bfOffBits <= head.fileSize;
}

bool ReadTruecolourFormat(const Head& head, const Layout& l, TruecolourFormat& f)
{
    const int bits = l.info.biBitCount;
    const std::uint32_t c = l.core ? kBiRgb : l.info.biCompression;
    if (!PixelsAfterHeaders(head, l, c == kBiBitfields)) return false;
    f.bytes = bits / 8;
    if (bits == 24) return c == kBiRgb;
    if (bits != 16 && bits != 32) return false;
    f.masks = true;
    if (c == kBiRgb) {
        f.red = Channel::Of(bits == 16 ? 0x7C00 : 0xFF0000);
        f.green = Channel::Of(bits == 16 ? 0x03E0 : 0x00FF00);
        f.blue = Channel::Of(bits == 16 ? 0x001F : 0x0000FF);
        return true;
    }
    if (c != kBiBitfields) return false;
    // The masks follow a 40-byte header and are part of the larger ones, at the same place.
    const std::size_t at = kFileHeaderBytes + kInfoHeaderBytes;
    if (head.bytes.size() < at + 12) return false;
    f.red = Channel::Of(bmp::U32(head.bytes, at));
    f.green = Channel::Of(bmp::U32(head.bytes, at + 4));
    f.blue = Channel::Of(bmp::U32(head.bytes, at + 8));
    return MasksSound(f, bits);
}

void ColoursOf(const TruecolourFormat& f, const std::uint8_t* row, std::size_t count, std::uint32_t* colours)
{
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* p = row + i * static_cast<std::size_t>(f.bytes);
        if (!f.masks) {
            colours[i] = (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) | p[0];
            continue;
        }
        std::uint32_t v = std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8);
        if (f.bytes == 4) v |= (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[3]} << 24);
        colours[i] = (f.red.Eight(v) << 16) | (f.green.Eight(v) << 8) | f.blue.Eight(v);
    }
}

// Top row first, so the first pixel the palette lacks is the first in reading order. Each
// row is read and handed on in pieces of a few thousand pixels, so no whole truecolour row
// is ever held; pixels the file lacks never come.
PictureRead ReadTruecolourRows(platform::ByteSource& file, const Layout& l, const TruecolourFormat& f,
                               DecodedPicture& out, ColourRows& rows)
{
    constexpr std::size_t kPiece = 4096;
    const std::size_t outRowBytes = static_cast<std::size_t>(RowBytesFor(l.width, 8));
    out.bits.assign(outRowBytes * l.height, 0);
    rows.Start(l.width, l.height, out.bits.data(), outRowBytes);
    const std::size_t pixelBytes = static_cast<std::size_t>(f.bytes);
    std::uint8_t piece[kPiece * 4];
    std::uint32_t colours[kPiece];
    bool whole = true;
    bool going = true;
    for (std::uint32_t y = 0; y < l.height && going; ++y) {
        const std::uint64_t fileRow = l.topDown ? y : l.height - 1 - y;
        const std::uint64_t from = l.file.bfOffBits + fileRow * l.rowBytes;
        for (std::size_t x = 0; x < l.width && going; x += kPiece) {
            const std::size_t n = std::min<std::size_t>(kPiece, l.width - x);
            std::size_t got = 0;
            const std::uint64_t at = from + x * pixelBytes;
            if (at < file.Size() && !file.ReadAt(at, piece, n * pixelBytes, got)) return PictureRead::Unreadable;
            if (got < n * pixelBytes) whole = false;
            const std::size_t have = got / pixelBytes;
            if (have == 0) break;
            ColoursOf(f, piece, have, colours);
            going = rows.Take(y, static_cast<std::uint32_t>(x), 1, colours, have);
            if (have < n) break;
        }
    }
    if (const PictureRead r = rows.End(); r != PictureRead::Ok) return r;
    out.truncated = !whole;
    return PictureRead::Ok;
}

PictureRead DecodeMapped(platform::ByteSource& file, DecodedPicture& out, ColourRows& rows)
{
    Head head;
    Layout l;
    if (const PictureRead r = bmp::ReadLayout(file, head, l); r != PictureRead::Ok) return r;
    if (l.info.biBitCount <= 8) return DecodeIndexedBmp(file, out);
    if (l.info.biBitCount == 64) return PictureRead::Pixels64;
    TruecolourFormat format;
    if (!ReadTruecolourFormat(head, l, format)) return PictureRead::Unreadable;
    if (const PictureRead r = ReadTruecolourRows(file, l, format, out, rows); r != PictureRead::Ok) return r;
    out.table.assign(256, RgbQuad{});
    out.fromColours = true;
    Layout eight = l;
    eight.info.biBitCount = 8;
    eight.info.biClrImportant = 0;
    eight.info.biCompression = kBiRgb;
    eight.pixelBytes = out.bits.size();
    bmp::Normalise(eight, out);
    return PictureRead::Ok;
}

} // namespace

PictureRead DecodeBmp(platform::ByteSource& file, DecodedPicture& out, ColourRows& rows)
{
    return GuardedRead(out, [&] { return DecodeMapped(file, out, rows); });
}

PictureRead DecodeBmp(platform::ByteSource& file, DecodedPicture& out, const PaletteMap& palette, PaletteMiss& miss)
{
    return ReadThroughPalette(palette, out, miss, [&](ColourRows& rows) { return DecodeBmp(file, out, rows); });
}
