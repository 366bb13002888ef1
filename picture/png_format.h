#pragma once
#include <cstdint>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "picture/bmp_format.h"

// What reading a picture file came to: read, unreadable, or readable but not indexed
// (the loaders answer that one with the colour-count message, as for a 24-bit BMP), or,
// read through a palette, a pixel whose colour the palette lacks; a pixel array over
// kMaxPixelBytes (TooLarge); a BMP of 64-bit pixels, which no road reads (Pixels64).
enum class PictureRead { Ok, Unreadable, NotIndexed, NotInPalette, TooLarge, Pixels64 };

// Runs a decoder into `out`: a read that runs out of memory is Unreadable, and a read that
// fails leaves `out` empty, whatever it had filled.
template <class Read>
PictureRead GuardedRead(DecodedPicture& out, const Read& read)
{
    out = DecodedPicture{};
    PictureRead r = PictureRead::Unreadable;
    try {
        r = read();
    } catch (const std::bad_alloc&) {
        r = PictureRead::Unreadable;
    }
    if (r != PictureRead::Ok) out = DecodedPicture{};
    return r;
}

// True when the file's first bytes are PNG's signature.
bool IsPngSignature(std::string_view file);
bool IsPngSignature(platform::ByteSource& file);

// Decodes a palette PNG (bit depth 1, 2, 4 or 8, interlaced or not) into the plain form
// DecodeBmp gives: a 2-bit picture becomes a 4-bit one, PLTE fills the table (black past
// its end). tRNS and every other ancillary chunk are ignored, so equal pixels and palette
// always give equal pictures. Bounded like the BMP reader.
// The file is read whole (bounded when it was opened) and rows go straight into the pixel array.
PictureRead DecodePng(platform::ByteSource& file, DecodedPicture& out);
PictureRead DecodePng(std::string_view file, DecodedPicture& out);
// With a palette, a PNG without one of its own (grey, RGB, with or without alpha, any
// depth) is read into an 8-bit picture whose table is the palette, each pixel the index of
// its colour (16-bit samples rounded to 8 bits; a fully transparent pixel, and one of a grey
// or RGB picture's tRNS colour, is the blank);
// a palette PNG is read as above. NotInPalette sets `miss`, the first such pixel in reading
// order. Rows are mapped one at a time into the pixel array.
PictureRead DecodePng(platform::ByteSource& file, DecodedPicture& out, const PaletteMap& palette, PaletteMiss& miss);

// A PNG to write: rows packed as PNG stores them, top row first.
struct PngPicture {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int bitDepth = 8;
    int colourType = 3; // PNG's own numbers: 0 grey, 2 RGB, 3 palette, 6 RGBA
    bool interlaced = false;
    std::vector<RgbQuad> palette;
    std::vector<std::uint8_t> transparency; // tRNS for a palette picture; none when empty
    std::string text;                       // a tEXt comment; none when empty
    std::vector<std::uint8_t> rows;
};

// The whole file, the same bytes on every system (rows unfiltered, not interlaced); empty when
// the picture cannot be written (sizes or depth PNG does not allow, an interlaced picture, a
// palette picture without a table or with more entries than its depth indexes).
std::string EncodePng(const PngPicture& picture);
