#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/byte_source.h"

enum class PictureRead;

// BMP on-disk structures, kept as plain values; (de)serialised little-endian by hand.
struct BitmapFileHeader {
    std::uint16_t bfType = 0;
    std::uint32_t bfSize = 0;
    std::uint16_t bfReserved1 = 0;
    std::uint16_t bfReserved2 = 0;
    std::uint32_t bfOffBits = 0;
};

struct BitmapInfoHeader {
    std::uint32_t biSize = 0;
    std::int32_t biWidth = 0;
    std::int32_t biHeight = 0;
    std::uint16_t biPlanes = 0;
    std::uint16_t biBitCount = 0;
    std::uint32_t biCompression = 0;
    std::uint32_t biSizeImage = 0;
    std::int32_t biXPelsPerMeter = 0;
    std::int32_t biYPelsPerMeter = 0;
    std::uint32_t biClrUsed = 0;
    std::uint32_t biClrImportant = 0;
};

struct RgbQuad {
    std::uint8_t rgbBlue = 0;
    std::uint8_t rgbGreen = 0;
    std::uint8_t rgbRed = 0;
    std::uint8_t rgbReserved = 0;
    bool operator==(const RgbQuad&) const = default;
};

// A table entry as 0x00RRGGBB, the colour form the engine passes around.
inline std::uint32_t ToRgb(const RgbQuad& q)
{
    return (static_cast<std::uint32_t>(q.rgbRed) << 16) | (static_cast<std::uint32_t>(q.rgbGreen) << 8) | q.rgbBlue;
}

inline constexpr std::uint16_t kBmpMagic = 0x4D42; // "BM"
inline constexpr std::uint32_t kBiRgb = 0;
inline constexpr std::uint32_t kBiRle8 = 1;
inline constexpr std::uint32_t kBiRle4 = 2;
inline constexpr std::uint32_t kBiBitfields = 3;

// Largest pixel array a picture may have; bigger headers are refused before any allocation.
inline constexpr std::uint64_t kMaxPixelBytes = 256ull << 20;
// Largest block one step may allocate for a picture beside its pixel array (the annotated
// pictures, a stage's working rows); checked before it is allocated.
inline constexpr std::uint64_t kMaxWorkingBytes = 4 * kMaxPixelBytes;

// 4-bit rows hold the left pixel of each pair in the high nibble.
inline std::uint8_t NibbleAt(const std::uint8_t* row, std::int64_t x)
{
    const std::uint8_t b = row[x / 2];
    return static_cast<std::uint8_t>((x & 1) ? (b & 0x0F) : (b >> 4));
}
inline void SetNibble(std::uint8_t* row, std::int64_t x, int index)
{
    std::uint8_t& b = row[x / 2];
    const std::uint8_t v = static_cast<std::uint8_t>(index & 0x0F);
    b = (x & 1) ? static_cast<std::uint8_t>((b & 0xF0) | v) : static_cast<std::uint8_t>((b & 0x0F) | (v << 4));
}

// Smallest multiple of 4 bytes holding one row.
inline std::uint64_t RowBytesFor(std::int64_t width, int bits)
{
    return ((static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(bits) + 31) / 32) * 4;
}

// A BMP or PNG file decoded into the plain form: 40-byte header, BI_RGB, bottom-up rows,
// a colour table of 2^bits entries (zero past the file's own count) for bits <= 8.
struct DecodedPicture {
    BitmapFileHeader file;
    BitmapInfoHeader info;  // plain form; biHeight positive
    bool plain = false;     // the file was already in the plain form: keep its headers
    int fileColors = 0;     // colour-table entries the file itself gave
    bool truncated = false; // the pixel data ended early (the rest reads as zero)
    // Bytes of samples the file's data decoded to before it became this picture (a 16-bit
    // RGBA PNG's, say); 0 when they are the pixel array's own.
    std::uint64_t decodedBytes = 0;
    bool fromColours = false;   // the indices were mapped from colours through a palette
    std::vector<RgbQuad> table; // 2^bits entries, empty above 8 bits
    std::vector<std::uint8_t> bits;
};

// Decodes a whole BMP file. False for anything unreadable (also a failed read). The pixel
// array is sized from the header (a short file reads with its missing tail zero), never
// above kMaxPixelBytes; uncompressed rows are read from the file straight into it.
bool DecodeBmp(platform::ByteSource& file, DecodedPicture& out);
bool DecodeBmp(std::string_view file, DecodedPicture& out);
// The same for the roads that take only indexed pictures: a truecolour file is named by its
// headers (NotIndexed, or Pixels64) and its pixels are never read; TooLarge over the cap.
PictureRead DecodeIndexedBmp(platform::ByteSource& file, DecodedPicture& out);
// An indexed file's headers and colour table alone (`out.bits` stays empty), as
// DecodeIndexedBmp checks them.
PictureRead ReadBmpColourTable(platform::ByteSource& file, DecodedPicture& out);
// The picture's size from its headers alone, whatever its depth.
PictureRead ReadBmpSize(platform::ByteSource& file, std::uint32_t& width, std::uint32_t& height);

// The headers of a picture the tool makes: uncompressed bottom-up rows, the 40-byte info
// header and, below 24 bits, a full table of 2^bits entries. The caller keeps the file
// within BMP's 32-bit sizes.
struct BmpHeaders {
    BitmapFileHeader file;
    BitmapInfoHeader info;
};
BmpHeaders PlainBmpHeaders(int width, int height, int bits);

// With a palette, a 16, 24 or 32-bit BMP is read into an 8-bit picture whose table is the
// palette, each pixel the index of its exact colour; an indexed BMP is read as DecodeBmp
// reads it. Masks and the start of the pixel data are checked as the indexed reader checks
// them. NotInPalette sets `miss`. Rows are read and mapped in pieces into the pixel array.
class PaletteMap;
struct PaletteMiss;
PictureRead DecodeBmp(platform::ByteSource& file, DecodedPicture& out, const PaletteMap& palette, PaletteMiss& miss);

// Little-endian serialisation: numbers, and the headers (14 bytes, and biSize's 40).
void AppendU16(std::string& out, std::uint16_t v);
void AppendU32(std::string& out, std::uint32_t v);
void AppendFileHeader(std::string& out, const BitmapFileHeader& h);
void AppendInfoHeader(std::string& out, const BitmapInfoHeader& h);
