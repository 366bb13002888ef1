#pragma once
#include <cstddef>
#include <cstdint>

#include "picture/bmp_format.h"
#include "picture/png_format.h"

// Set in a colour (above 0x00FFFFFF) for a fully transparent pixel: it reads as the blank
// of its cell's block, whatever colour the editor stored under it.
inline constexpr std::uint32_t kTransparentPixel = 0xFF000000u;

// Where a reader hands a truecolour picture's rows: colours as 0x00RRGGBB or
// kTransparentPixel, in whatever order the file stores them.
class ColourRows {
public:
    virtual ~ColourRows() = default;
    // Before any row: the size and the zeroed 8-bit pixel array the read fills (bottom-up
    // rows of rowBytes).
    virtual void Start(std::uint32_t width, std::uint32_t height, std::uint8_t* bits, std::size_t rowBytes) = 0;
    // Pixels x0 + i * dx of row y (top-left origin) for i below count. False stops the read.
    virtual bool Take(std::uint32_t y, std::uint32_t x0, std::uint32_t dx, const std::uint32_t* colours,
                      std::size_t count) = 0;
    // After the last row the file gave (a short file's missing pixels never come): Ok, or
    // what the rows themselves made of the read.
    virtual PictureRead End() = 0;
};

// With rows, a 16, 24 or 32-bit BMP or a PNG without a palette of its own is handed to
// `rows` (out gets the 8-bit headers and array, no table); an indexed one is read as it is.
PictureRead DecodeBmp(platform::ByteSource& file, DecodedPicture& out, ColourRows& rows);
PictureRead DecodePng(platform::ByteSource& file, DecodedPicture& out, ColourRows& rows);
