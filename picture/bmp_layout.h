#pragma once
// What the BMP readers share: the headers as the file gives them, read and checked before
// anything that grows with the picture is allocated. Only the BMP readers include this.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "picture/bmp_format.h"
#include "picture/png_format.h"
#include "platform/byte_source.h"

namespace bmp {

inline constexpr std::size_t kFileHeaderBytes = 14;
inline constexpr std::size_t kCoreHeaderBytes = 12;
inline constexpr std::size_t kInfoHeaderBytes = 40;
// Enough for every header and the largest colour table.
inline constexpr std::size_t kHeadBytes = kFileHeaderBytes + 124 + 4 * 256;

inline std::uint16_t U16(std::string_view f, std::size_t at)
{
    return static_cast<std::uint16_t>(static_cast<unsigned char>(f[at]) | (static_cast<unsigned char>(f[at + 1]) << 8));
}

inline std::uint32_t U32(std::string_view f, std::size_t at)
{
    return static_cast<std::uint32_t>(U16(f, at)) | (static_cast<std::uint32_t>(U16(f, at + 2)) << 16);
}

// The first bytes of the file and the size of the whole file.
struct Head {
    std::string bytes;
    std::uint64_t fileSize = 0;
};

// The headers as the file gives them, plus what the later stages derive from them.
struct Layout {
    BitmapFileHeader file;
    BitmapInfoHeader info; // a core header is widened into this
    bool core = false;
    bool topDown = false;
    std::uint32_t width = 0;
    std::uint32_t height = 0; // rows, whatever the storage order
    std::uint64_t rowBytes = 0;
    std::uint64_t pixelBytes = 0;
};

// The head, the headers and the picture's size: Unreadable for a damaged or unknown form,
// TooLarge for a pixel array over kMaxPixelBytes; nothing that grows with it is allocated.
PictureRead ReadLayout(platform::ByteSource& file, Head& head, Layout& l);

// The headers of the plain form that agree with `out`'s table and rows.
void Normalise(const Layout& l, DecodedPicture& out);

} // namespace bmp
