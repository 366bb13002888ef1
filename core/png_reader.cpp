// The palette PNG in the plain form: the shared rules, then this build's decoder for the rows.
#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "core/png_bounds.h"
#include "core/png_layout.h"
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

void FillHeaders(const PngLayout& l, int bits, std::uint64_t pixelBytes, DecodedBmp& out)
{
    const std::uint32_t tableBytes = 4u << bits;
    out.info.biSize = 40;
    out.info.biWidth = static_cast<std::int32_t>(l.width);
    out.info.biHeight = static_cast<std::int32_t>(l.height);
    out.info.biPlanes = 1;
    out.info.biBitCount = static_cast<std::uint16_t>(bits);
    out.info.biCompression = kBiRgb;
    out.info.biSizeImage = static_cast<std::uint32_t>(pixelBytes);
    out.file.bfType = kBmpMagic;
    out.file.bfOffBits = 54 + tableBytes;
    out.file.bfSize = static_cast<std::uint32_t>(out.file.bfOffBits + pixelBytes);
}

PictureRead DecodeChecked(std::string_view file, DecodedBmp& out)
{
    PngLayout l;
    if (const PictureRead r = ReadPngLayout(file, l); r != PictureRead::Ok) return r;
    // The image data must inflate to exactly its rows: data past the last row is refused
    // without being inflated to its end, and a file too short for its rows before they
    // are allocated.
    std::vector<std::string_view> idat;
    if (!WalkPngChunks(file, idat)) return PictureRead::Unreadable;
    if (!PngDataHoldsExactlyRows(idat, PngInflatedBytes(l.width, l.height, l.depth, l.interlaced)))
        return PictureRead::Unreadable;
    const int bits = l.depth == 2 ? 4 : l.depth;
    const std::size_t rowBytes = static_cast<std::size_t>(RowBytesFor(l.width, bits));
    const std::size_t fileRowBytes = static_cast<std::size_t>(PngRowBytes(l.width, l.depth));
    // Rows are decoded straight into their places in the pixel array; the padding past
    // each row stays zero.
    out.bits.reserve(rowBytes * l.height);
    platform::PreferLargePages(out.bits.data(), out.bits.capacity());
    out.bits.assign(rowBytes * l.height, 0);
    if (!ReadPngRows(file, l, out.bits.data(), rowBytes)) return PictureRead::Unreadable;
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
    FillHeaders(l, bits, rowBytes * l.height, out);
    return PictureRead::Ok;
}

} // namespace

PictureRead DecodePng(std::string_view file, DecodedBmp& out)
{
    out = DecodedBmp{};
    PictureRead result = PictureRead::Unreadable;
    try {
        result = DecodeChecked(file, out);
    } catch (const std::bad_alloc&) {
        result = PictureRead::Unreadable;
    }
    if (result != PictureRead::Ok) out = DecodedBmp{};
    return result;
}

// A PNG's rows are compressed, so its bytes (bounded when the file was opened) are read
// whole and decoded from memory.
PictureRead DecodePng(platform::ByteSource& file, DecodedBmp& out)
{
    out = DecodedBmp{};
    std::string bytes(static_cast<std::size_t>(file.Size()), '\0');
    std::size_t got = 0;
    if (!file.ReadAt(0, bytes.data(), bytes.size(), got)) return PictureRead::Unreadable;
    bytes.resize(got);
    return DecodePng(std::string_view(bytes), out);
}
