// The palette PNG in the plain form: the shared rules, then this build's decoder for the rows.
#include <algorithm>
#include <cstring>
#include <string>

#include "picture/palette_map.h"
#include "picture/png_bounds.h"
#include "picture/png_layout.h"
#include "platform/memory.h"

namespace {

// PNG's packing is BMP's for 1, 4 and 8 bits. A 2-bit row, decoded at the start of its
// place, is widened into nibbles in place from its end: byte j takes its pixels from
// byte j / 2, which no later step has yet overwritten.
void WidenTwoBitRow(std::uint8_t* row, std::uint32_t width)
{
    const auto pixel = [&](std::uint32_t x) { return x < width ? (row[x / 4] >> (6 - 2 * (x % 4))) & 3 : 0; };
    for (std::uint32_t j = (width + 1) / 2; j-- > 0;)
        row[j] = static_cast<std::uint8_t>((pixel(2 * j) << 4) | pixel(2 * j + 1));
}

void FillHeaders(const PngLayout& l, int bits, DecodedPicture& out)
{
    const BmpHeaders headers = PlainBmpHeaders(static_cast<int>(l.width), static_cast<int>(l.height), bits);
    out.file = headers.file;
    out.info = headers.info;
}

PictureRead DecodeChecked(std::string_view file, DecodedPicture& out)
{
    PngLayout l;
    if (const PictureRead r = ReadPngLayout(file, l); r != PictureRead::Ok) return r;
    // The image data must inflate to exactly its rows (the decoder refuses data past the
    // last row at its first extra byte); data too short to hold them is refused before
    // they are allocated.
    std::vector<std::string_view> idat;
    if (!WalkPngChunks(file, idat)) return PictureRead::Unreadable;
    if (!PngDataCanHoldRows(idat, PngInflatedBytes(l.width, l.height, l.depth, l.interlaced)))
        return PictureRead::Unreadable;
    const int bits = l.depth == 2 ? 4 : l.depth;
    const std::size_t rowBytes = static_cast<std::size_t>(RowBytesFor(l.width, bits));
    const std::size_t fileRowBytes = static_cast<std::size_t>(PngRowBytes(l.width, l.depth));
    // Rows are decoded straight into their places in the pixel array; the padding past
    // each row stays zero.
    out.bits.reserve(rowBytes * l.height);
    platform::PreferLargePages(out.bits.data(), out.bits.capacity());
    out.bits.assign(rowBytes * l.height, 0);
    if (!ReadPngRows(idat, l, out.bits.data(), rowBytes)) return PictureRead::Unreadable;
    // Bits past a row's last pixel are zero in the plain form, whatever the file or the
    // decoder left there.
    const unsigned used = static_cast<unsigned>((std::uint64_t{l.width} * l.depth) % 8);
    for (std::size_t y = 0; y < l.height; ++y) {
        std::uint8_t* row = out.bits.data() + y * rowBytes;
        if (used != 0) row[fileRowBytes - 1] &= static_cast<std::uint8_t>(0xFF << (8 - used));
        if (l.depth == 2) WidenTwoBitRow(row, l.width);
    }

    // An index past PLTE reads as a black entry, as in a BMP with a short table.
    out.table.assign(std::size_t{1} << bits, RgbQuad{});
    std::copy(l.palette.begin(), l.palette.end(), out.table.begin());
    out.fileColors = static_cast<int>(l.palette.size());
    out.decodedBytes = PngInflatedBytes(l.width, l.height, l.depth, l.interlaced);
    FillHeaders(l, bits, out);
    return PictureRead::Ok;
}

// The RGBA rows of a picture without a palette of its own, as colours.
struct RgbaToColours {
    ColourRows* rows = nullptr;
    std::vector<std::uint32_t> colours;
};

bool TakeRgbaRow(void* context, std::uint32_t y, std::uint32_t x0, std::uint32_t dx, const std::uint8_t* rgba,
                 std::uint32_t count)
{
    auto& m = *static_cast<RgbaToColours*>(context);
    m.colours.resize(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint8_t* p = rgba + 4 * std::size_t{i};
        m.colours[i] = p[3] == 0 ? kTransparentPixel
                                 : (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | std::uint32_t{p[2]};
    }
    return m.rows->Take(y, x0, dx, m.colours.data(), count);
}

PictureRead DecodeMapped(std::string_view file, DecodedPicture& out, ColourRows& rows)
{
    PngLayout l;
    if (const PictureRead r = ReadAnyPngLayout(file, l); r != PictureRead::Ok) return r;
    if (l.colourType == 3) return DecodeChecked(file, out);
    std::vector<std::string_view> idat;
    if (!WalkPngChunks(file, idat)) return PictureRead::Unreadable;
    const int pixelBits = l.depth * PngChannels(l.colourType);
    const std::uint64_t inflated = PngInflatedBytes(l.width, l.height, pixelBits, l.interlaced);
    if (!PngDataCanHoldRows(idat, inflated)) return PictureRead::Unreadable;
    const std::uint64_t rowBytes = RowBytesFor(l.width, 8);
    out.bits.reserve(static_cast<std::size_t>(rowBytes * l.height));
    platform::PreferLargePages(out.bits.data(), out.bits.capacity());
    out.bits.assign(static_cast<std::size_t>(rowBytes * l.height), 0);
    rows.Start(l.width, l.height, out.bits.data(), static_cast<std::size_t>(rowBytes));
    RgbaToColours convert;
    convert.rows = &rows;
    const bool read = ReadPngRgbaRows(idat, l, TakeRgbaRow, &convert);
    const PictureRead ended = rows.End();
    // A colour the palette lacks stops the rows; broken data still outranks it.
    if (!read && (ended == PictureRead::Ok || !PngDataHoldsExactlyRows(idat, inflated))) return PictureRead::Unreadable;
    if (ended != PictureRead::Ok) return ended;
    out.table.assign(256, RgbQuad{});
    out.fromColours = true;
    out.decodedBytes = inflated;
    FillHeaders(l, 8, out);
    return PictureRead::Ok;
}

} // namespace

PictureRead DecodePng(platform::ByteSource& file, DecodedPicture& out, ColourRows& rows)
{
    return GuardedRead(out, [&] {
        std::string bytes;
        return ReadWholePng(file, bytes) ? DecodeMapped(bytes, out, rows) : PictureRead::Unreadable;
    });
}

PictureRead DecodePng(platform::ByteSource& file, DecodedPicture& out, const PaletteMap& palette, PaletteMiss& miss)
{
    return ReadThroughPalette(palette, out, miss, [&](ColourRows& rows) { return DecodePng(file, out, rows); });
}

PictureRead DecodePng(std::string_view file, DecodedPicture& out)
{
    return GuardedRead(out, [&] { return DecodeChecked(file, out); });
}

PictureRead DecodePng(platform::ByteSource& file, DecodedPicture& out)
{
    return GuardedRead(out, [&] {
        std::string bytes;
        return ReadWholePng(file, bytes) ? DecodeChecked(bytes, out) : PictureRead::Unreadable;
    });
}
