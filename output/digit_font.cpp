/*
 * Holds sixteen 8x8 glyphs as text pictures and hands them out a row at a time, so a caller draws
 * a digit by walking eight rows and the characters in each. The table is built at compile time and
 * never changes, so the returned pointers stay good for the whole run and need no freeing. A
 * glyph's position in the table is its digit value, which makes the order of the entries part of
 * the contract: swapping two would swap the labels drawn from them.
 */
#include "output/digit_font.h"

#include <array>

namespace digit_font {
namespace {

using Glyph = std::array<const char*, 8>;

// '.' transparent, 'o' white outline, 'X' stroke. Laid out as the glyphs look.
// clang-format off
constexpr std::array<Glyph, 16> kGlyphs = {{
    {{ // 0
        "..ooo...",
        ".oXXXo..",
        "oXoooXo.",
        "oXo.oXo.",
        "oXo.oXo.",
        "oXoooXo.",
        ".oXXXoo.",
        "..oooo..",
    }},
    {{ // 1
        "...o....",
        "..oXo...",
        "..oXo...",
        "..oXo...",
        "..oXo...",
        "..oXo...",
        "..oXo...",
        "...o....",
    }},
    {{ // 2
        "..ooo...",
        ".oXXXo..",
        "oXoooXo.",
        ".o..oXo.",
        "..oXXo..",
        ".oXooo..",
        "oXXXXXo.",
        ".ooooo..",
    }},
    {{ // 3
        ".oooo...",
        "oXXXXo..",
        ".ooooXo.",
        ".oXXXo..",
        "..oooX..",
        ".ooooXo.",
        "oXXXXo..",
        ".oooo...",
    }},
    {{ // 4
        ".o..o...",
        "oXooXo..",
        "oXooXo..",
        "oXooXoo.",
        "oXXXXXXo",
        "ooooXoo.",
        "....Xo..",
        "....o...",
    }},
    {{ // 5
        "oooooo..",
        "oXXXXXo.",
        "oXoooo..",
        "oXXXXoo.",
        ".ooooXo.",
        ".ooooXo.",
        "oXXXXo..",
        ".oooo...",
    }},
    {{ // 6
        "..oooo..",
        ".oXXXXo.",
        "oXooooo.",
        "oXXXXo..",
        "oXoooXo.",
        "oXoooXo.",
        ".oXXXo..",
        "..ooo...",
    }},
    {{ // 7
        ".ooooo..",
        "oXXXXXo.",
        ".ooooXo.",
        "....oXo.",
        "...oXo..",
        "..oXo...",
        ".oXo....",
        "..o.....",
    }},
    {{ // 8
        "..ooo...",
        ".oXXXo..",
        "oXoooXo.",
        ".oXXXo..",
        "oXoooXo.",
        "oXoooXo.",
        ".oXXXo..",
        "..ooo...",
    }},
    {{ // 9
        "..ooo...",
        ".oXXXo..",
        "oXoooXo.",
        "oXoooXo.",
        ".oXXXXo.",
        ".ooooXo.",
        "oXXXXo..",
        ".ooooo..",
    }},
    {{ // A
        "..ooo...",
        ".oXXXo..",
        "oXoooXo.",
        "oXoooXo.",
        "oXXXXXo.",
        "oXoooXo.",
        "oXo..Xo.",
        ".o...o..",
    }},
    {{ // B
        "ooooo...",
        "oXXXXo..",
        "oXoooXo.",
        "oXXXXoo.",
        "oXoooXo.",
        "oXoooXo.",
        "oXXXXo..",
        ".ooooo..",
    }},
    {{ // C
        "..oooo..",
        ".oXXXXo.",
        "oXoooo..",
        "oXo.....",
        "oXo.....",
        "oXoooo..",
        ".oXXXXo.",
        "..oooo..",
    }},
    {{ // D
        ".oooo...",
        "oXXXXo..",
        "oXoooXo.",
        "oXo.oXo.",
        "oXo.oXo.",
        "oXoooXo.",
        "oXXXXo..",
        ".oooo...",
    }},
    {{ // E
        ".ooooo..",
        "oXXXXXo.",
        "oXooooo.",
        "oXXXXo..",
        "oXooo...",
        "oXooooo.",
        "oXXXXXo.",
        ".ooooo..",
    }},
    {{ // F
        ".ooooo..",
        "oXXXXXo.",
        "oXooooo.",
        "oXXXXo..",
        "oXooo...",
        "oXo.....",
        "oXo.....",
        ".o......",
    }},
}};
// clang-format on

} // namespace

// Returns the row as a pointer into the static table, nothing copied. The compiler rejects a ninth
// row in a glyph but not a row of the wrong length, and a glyph with too few rows would be filled
// up with null pointers, so an edited glyph must keep eight rows of eight characters.
const char* GlyphRow(int d, int r)
{
    // The masks keep both indices inside the table for every int: d = 18, r = 9 gives row 1 of
    // digit 2, ".oXXXo..".
    return kGlyphs[static_cast<std::size_t>(d & 15)][static_cast<std::size_t>(r & 7)];
}

} // namespace digit_font
