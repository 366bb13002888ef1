#pragma once
#include <cstdint>

#include "core/DibImage.h"

namespace digit_font {

// Draws the 8x8 glyph of hexadecimal digit (digit & 15) with its top-left pixel at
// (x, y) of a 24-bit picture in edit mode: '.' leaves the picture, 'o' paints white,
// 'X' paints colour (0x00RRGGBB). Pixels outside the picture are skipped.
void DrawDigit(DibImage& picture, int x, int y, int digit, std::uint32_t colour);

// The glyph row r (0-7) of digit d (0-15), eight characters of '.', 'o' and 'X'.
const char* GlyphRow(int d, int r);

} // namespace digit_font
