#pragma once
// The rules every build applies to a PNG before any decoder sees it, so a file is taken or
// refused alike whichever library turns its compressed rows into indices.
#include <cstdint>
#include <string_view>
#include <vector>

#include "picture/bmp_format.h"
#include "picture/png_format.h"

// What the chunks of a palette PNG say.
struct PngLayout {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int depth = 0; // 1, 2, 4 or 8
    bool interlaced = false;
    std::vector<RgbQuad> palette; // PLTE, cut to 2^depth entries
    int colourType = 3;           // PNG's own number; other than 3 only when read through a palette
};

// Walks the chunks up to IEND: signature, lengths, names, the CRC of every
// chunk, IHDR's fields and limits, one PLTE before the image data. A valid picture
// without a palette is NotIndexed, as soon as its image data starts.
PictureRead ReadPngLayout(std::string_view file, PngLayout& out);
// The same rules for a picture to be read through a palette: one without a palette of its
// own (grey, RGB, with or without alpha) is read too, counted as the 8-bit picture it becomes.
PictureRead ReadAnyPngLayout(std::string_view file, PngLayout& out);

// The rows of a picture without a palette of its own, as 8-bit red, green, blue and alpha
// (255 where the file has no alpha; 16-bit samples scaled), handed over one at a time:
// `take(y, x0, dx, rgba, count)` gets pixel x0 + i * dx of row y for i below count. An
// interlaced picture comes pass by pass. False when the data is broken or `take` said stop.
using RgbaRowSink = bool (*)(void* context, std::uint32_t y, std::uint32_t x0, std::uint32_t dx,
                             const std::uint8_t* rgba, std::uint32_t count);
bool ReadPngRgbaRows(std::string_view file, const PngLayout& layout, RgbaRowSink take, void* context);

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
