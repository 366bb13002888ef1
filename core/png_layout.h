#pragma once
// The rules every build applies to a PNG before any decoder sees it, so a file is taken or
// refused alike whichever library turns its compressed rows into indices.
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/bmp_format.h"
#include "core/png_format.h"

// What the chunks of a palette PNG say.
struct PngLayout {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int depth = 0; // 1, 2, 4 or 8
    bool interlaced = false;
    std::vector<RgbQuad> palette; // PLTE, cut to 2^depth entries
};

// Walks the chunks up to IEND: signature, lengths, names, the CRC of every
// chunk, IHDR's fields and limits, one PLTE before the image data. A valid picture
// without a palette is NotIndexed, as soon as its image data starts.
PictureRead ReadPngLayout(std::string_view file, PngLayout& out);

std::uint32_t PngCrc(std::string_view bytes);

// Bytes in one row as the file packs it, without the filter byte.
inline std::uint64_t PngRowBytes(std::uint32_t width, int depth)
{
    return (static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(depth) + 7) / 8;
}

// Decodes the image data into rows packed as the file packs them, Adam7 merged, bottom row
// first as the plain form keeps them: picture row y starts at
// `rows + (height - 1 - y) * stride`, stride >= PngRowBytes. Each build has one: libpng,
// or the system's own decoder on Windows.
bool ReadPngRows(std::string_view file, const PngLayout& layout, std::uint8_t* rows, std::size_t stride);
