#pragma once

namespace digit_font {

// The glyph row r (0-7) of digit d (0-15), eight characters of '.', 'o' and 'X'.
const char* GlyphRow(int d, int r);

} // namespace digit_font
