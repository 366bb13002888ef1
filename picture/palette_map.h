#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "picture/bmp_format.h"

// Truecolour pixels to the indices of a palette, by exact colour: no nearest colour and no
// dithering, so a picture drawn in the palette's colours reads back as the indexed picture
// it was made from.
class PaletteMap {
public:
    PaletteMap() = default;
    // At most 256 colours; a colour listed twice keeps its first index.
    explicit PaletteMap(std::vector<RgbQuad> colours);

    // The index of 0x00RRGGBB, or -1 when the palette lacks it.
    int IndexOf(std::uint32_t rgb) const;
    const std::vector<RgbQuad>& Colours() const { return m_colours; }
    bool Empty() const { return m_colours.empty(); }
    // The colour table of the 8-bit picture a mapped read makes: the palette, then black.
    std::vector<RgbQuad> Table() const;

private:
    std::vector<RgbQuad> m_colours;
    std::vector<std::pair<std::uint32_t, std::uint8_t>> m_sorted; // colour, first index
};

// Set in a colour (above 0x00FFFFFF) for a fully transparent pixel: it reads as index 0,
// the blank colour, whatever colour the editor stored under it.
inline constexpr std::uint32_t kTransparentPixel = 0xFF000000u;

// A pixel whose colour the palette lacks, top-left origin.
struct PaletteMiss {
    std::uint32_t x = 0;
    std::uint32_t y = 0;
    std::uint32_t rgb = 0;
    bool operator==(const PaletteMiss&) const = default;
};

// Maps count colours to indices. False at the first colour the palette lacks, with its
// place in the row in `missAt`.
bool MapColours(const PaletteMap& palette, const std::uint32_t* colours, std::size_t count, std::uint8_t* out,
                std::size_t& missAt);
