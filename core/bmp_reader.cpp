/*
 * Decodes an uncompressed BMP held in memory into headers, colour table and pixel bytes. DecodeBmp
 * reads the fixed 54-byte header through the little-endian helpers, refuses what it cannot handle,
 * then fills the table and the pixels. A file whose table or pixel data is cut short still
 * succeeds, with zeros for what is absent. On false, out may already hold some header fields.
 */
#include "bmp_format.h"

#include <cstring>

// Minimal plain-form reader; the full reader (all header forms, RLE) replaces it.
namespace {
// Reads four bytes from the highest down, so 36 04 00 00 gives 0x436 = 1078. The unsigned char
// cast stops bytes above 7F from sign-extending. The caller must ensure that at + 3 lies inside
// the file.
std::uint32_t U32(std::string_view f, std::size_t at)
{
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(f[at + i]);
    return v;
}
std::uint16_t U16(std::string_view f, std::size_t at)
{
    return static_cast<std::uint16_t>(static_cast<unsigned char>(f[at]) | (static_cast<unsigned char>(f[at + 1]) << 8));
}
} // namespace

bool DecodeBmp(std::string_view f, DecodedBmp& out)
{
    // The size test must come first: it covers every fixed header read below, the last being bytes
    // 50 to 53.
    if (f.size() < 54 || U16(f, 0) != kBmpMagic) return false;
    out.file.bfType = U16(f, 0);
    out.file.bfSize = U32(f, 2);
    out.file.bfReserved1 = U16(f, 6);
    out.file.bfReserved2 = U16(f, 8);
    out.file.bfOffBits = U32(f, 10);
    BitmapInfoHeader& h = out.info;
    h.biSize = U32(f, 14);
    h.biWidth = static_cast<std::int32_t>(U32(f, 18));
    h.biHeight = static_cast<std::int32_t>(U32(f, 22));
    h.biPlanes = U16(f, 26);
    h.biBitCount = U16(f, 28);
    h.biCompression = U32(f, 30);
    h.biSizeImage = U32(f, 34);
    h.biXPelsPerMeter = static_cast<std::int32_t>(U32(f, 38));
    h.biYPelsPerMeter = static_cast<std::int32_t>(U32(f, 42));
    h.biClrUsed = U32(f, 46);
    h.biClrImportant = U32(f, 50);
    if (h.biSize != 40 || h.biWidth <= 0 || h.biHeight <= 0 || h.biCompression != kBiRgb) return false;
    const int bits = h.biBitCount;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return false;
    const std::uint64_t rowBytes = RowBytesFor(h.biWidth, bits);
    // Multiplied in 64 bits so that the cap is tested on the true size, before it is narrowed for
    // the allocation.
    const std::uint64_t size = rowBytes * static_cast<std::uint64_t>(h.biHeight);
    if (size > kMaxPixelBytes) return false;
    std::size_t pos = 54;
    if (bits <= 8) {
        const std::uint32_t full = 1u << bits;
        // Zero or an oversized count means a full table: at 4 bits, both 0 and 20 give 16.
        const std::uint32_t n = h.biClrUsed == 0 || h.biClrUsed > full ? full : h.biClrUsed;
        out.fileColors = static_cast<int>(n);
        // Sized for every index the depth can express, so entries the file leaves out stay zero.
        out.table.assign(full, RgbQuad{});
        for (std::uint32_t i = 0; i < n && pos + 4 <= f.size(); ++i, pos += 4)
            out.table[i] = RgbQuad{static_cast<std::uint8_t>(f[pos]), static_cast<std::uint8_t>(f[pos + 1]),
                                   static_cast<std::uint8_t>(f[pos + 2]), static_cast<std::uint8_t>(f[pos + 3])};
        // At 8 bits, plain needs the pixels to start at 54 + 1024 = 1078.
        out.plain = (h.biClrUsed == 0 || h.biClrUsed == full) && out.file.bfOffBits == 54 + 4 * full;
    } else {
        out.plain = out.file.bfOffBits == 54;
    }
    pos = out.file.bfOffBits;
    out.bits.assign(static_cast<std::size_t>(size), 0);
    if (pos < f.size()) {
        const std::size_t n = std::min<std::size_t>(f.size() - pos, out.bits.size());
        std::memcpy(out.bits.data(), f.data() + pos, n);
    }
    // The headers are rewritten to describe the full table with the pixels straight after it; a
    // 16-entry table puts them at 54 + 64 = 118. The file's own colour count survives in
    // fileColors.
    if (!out.plain) {
        h.biClrUsed = 0;
        h.biSizeImage = static_cast<std::uint32_t>(size);
        out.file.bfOffBits = 54 + static_cast<std::uint32_t>(out.table.size() * 4);
        out.file.bfSize = out.file.bfOffBits + static_cast<std::uint32_t>(size);
    }
    return true;
}
