#pragma once
// The rules every build applies to a PNG before its rows are decoded (by our own decoder on
// every system), so a file is taken or refused alike wherever the tool runs.
#include <cstdint>
#include <string>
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
    // tRNS of a grey or RGB picture: the one colour (grey in [0]) whose pixels have alpha 0,
    // at the file's own depth.
    bool hasTransparentColour = false;
    std::uint16_t transparentColour[3] = {};
};

// The bit depths PNG allows for a colour type.
bool PngDepthFits(int colourType, int depth);

// Samples in one pixel of a colour type: grey, RGB, grey and alpha, RGBA (palette: 1).
inline int PngChannels(int colourType) { return colourType == 2 ? 3 : colourType == 4 ? 2 : colourType == 6 ? 4 : 1; }

// Walks the chunks up to IEND: signature, lengths, names, the CRC of every
// chunk, IHDR's fields and limits, one PLTE before the image data. A valid picture
// without a palette is NotIndexed, as soon as its image data starts.
PictureRead ReadPngLayout(std::string_view file, PngLayout& out);
// The same rules for a picture to be read through a palette: one without a palette of its
// own (grey, RGB, with or without alpha) is read too, counted as the 8-bit picture it becomes.
PictureRead ReadAnyPngLayout(std::string_view file, PngLayout& out);

// The rows of a picture without a palette of its own (the IDAT chunks' data in order), as
// 8-bit red, green, blue and alpha (255 where the file has no alpha, 0 for the tRNS colour;
// 16-bit samples rounded as libpng's 16-to-8 scaling does), handed over in pieces of at most
// 1024 pixels: `take(y, x0, dx, rgba, count)` gets pixel x0 + i * dx of row y for i below
// count. An interlaced picture comes pass by pass. False when the data is broken or `take`
// said stop.
using RgbaRowSink = bool (*)(void* context, std::uint32_t y, std::uint32_t x0, std::uint32_t dx,
                             const std::uint8_t* rgba, std::uint32_t count);
bool ReadPngRgbaRows(const std::vector<std::string_view>& idat, const PngLayout& layout, RgbaRowSink take,
                     void* context);

std::uint32_t PngCrc(std::string_view bytes);

// A PNG's chunks are checked and its rows inflated from memory, so the file (bounded when it
// was opened) is read whole, into large pages where the system has them. False when it
// cannot be read.
bool ReadWholePng(platform::ByteSource& file, std::string& bytes);

// Bytes in one row as the file packs it, without the filter byte.
inline std::uint64_t PngRowBytes(std::uint32_t width, int depth)
{
    return (static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(depth) + 7) / 8;
}

// Decodes a palette picture's image data into rows packed as the file packs them, Adam7
// merged, bottom row first as the plain form keeps them: picture row y starts at
// `rows + (height - 1 - y) * stride`, stride >= PngRowBytes, the rows zero before.
bool ReadPngRows(const std::vector<std::string_view>& idat, const PngLayout& layout, std::uint8_t* rows,
                 std::size_t stride);
