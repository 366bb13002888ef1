#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "picture/bmp_format.h"
#include "picture/colour_rows.h"

// Truecolour pixels to the indices of a palette, by exact colour: no nearest colour and no
// dithering, so a picture drawn in the palette's colours reads back as the indexed picture
// it was made from. The palette is cut into 16-entry blocks; a colour may be in several.
class PaletteMap {
public:
    PaletteMap() = default;
    // At most 256 colours; a colour listed twice keeps its first index.
    explicit PaletteMap(std::vector<RgbQuad> colours);

    // The first index of 0x00RRGGBB, or -1 when the palette lacks it.
    int IndexOf(std::uint32_t rgb) const
    {
        for (std::uint32_t at = Slot(rgb);; at = (at + 1) & (kSlots - 1)) {
            if (m_slotIndex[at] < 0 || m_slotColour[at] == rgb) return m_slotIndex[at];
        }
    }
    // Bit b set when block b holds the colour whose first index is `first`.
    std::uint16_t BlocksOf(std::uint8_t first) const { return m_blocks[first]; }
    // True when some colour is in more than one block: only then can a cell's block change
    // a first index.
    bool SharesColours() const { return m_shares; }
    // The index of that colour within block b (the first there), b among BlocksOf.
    std::uint8_t InBlock(std::uint8_t first, int block) const { return m_inBlock[first][block]; }

    const std::vector<RgbQuad>& Colours() const { return m_colours; }
    bool Empty() const { return m_colours.empty(); }
    // The colour table of the 8-bit picture a mapped read makes: the palette, then black.
    std::vector<RgbQuad> Table() const;

private:
    // Sixteen times the most colours: nearly every lookup ends at its first slot.
    static constexpr std::uint32_t kSlots = 4096;
    static std::uint32_t Slot(std::uint32_t rgb) { return (rgb * 0x9E3779B1u) >> 20; }

    std::vector<RgbQuad> m_colours;
    std::array<std::uint32_t, kSlots> m_slotColour{};
    std::array<std::int16_t, kSlots> m_slotIndex{};
    std::array<std::uint16_t, 256> m_blocks{};
    std::array<std::array<std::uint8_t, 16>, 256> m_inBlock{};
    bool m_shares = false;
};

// A pixel whose colour the palette lacks, top-left origin.
struct PaletteMiss {
    std::uint32_t x = 0;
    std::uint32_t y = 0;
    std::uint32_t rgb = 0;
    bool operator==(const PaletteMiss&) const = default;
};

// Maps count colours to their first indices (a transparent pixel to 0). False at the first
// colour the palette lacks, with its place in the row in `missAt`.
bool MapColours(const PaletteMap& palette, const std::uint32_t* colours, std::size_t count, std::uint8_t* out,
                std::size_t& missAt);

// A truecolour picture into the palette's indices, cell by cell: each 8x8 cell takes the
// lowest-numbered block that holds all its colours, its transparent pixels that block's
// blank (entry 0); a cell no block holds keeps each colour's first index (a mixed cell).
// Rows are mapped to first indices as they come, so the first miss in reading order is
// found; each band of 8 rows is moved into its blocks once all its pixels have come.
// Memory: a bit a pixel for open bands that have transparent pixels (one band when rows
// come in order). A palette without shared colours, with no transparency, is done then.
class BlockMapper final : public ColourRows {
public:
    explicit BlockMapper(const PaletteMap& palette) : m_palette(palette) {}
    void Start(std::uint32_t width, std::uint32_t height, std::uint8_t* bits, std::size_t rowBytes) override;
    bool Take(std::uint32_t y, std::uint32_t x0, std::uint32_t dx, const std::uint32_t* colours,
              std::size_t count) override;
    PictureRead End() override;
    const PaletteMiss& Miss() const { return m_miss; }
    // A truecolour picture came (an indexed one is read as it is).
    bool Started() const { return m_bits != nullptr; }

private:
    struct Band {
        std::uint64_t arrived = 0;
        std::array<std::uint32_t, 8> rowArrived{}; // pixels of each row: a short file's rows stop early
        std::vector<std::uint8_t> transparent;     // a bit a pixel, made at the first transparent one
    };
    std::uint8_t* Row(std::uint32_t y) const { return m_bits + (m_height - 1 - y) * m_rowBytes; }
    std::uint64_t BandPixels(std::uint32_t band) const;
    void Close(std::uint32_t band, const Band& b);
    void MapCell(std::uint32_t band, const Band& b, std::uint32_t x0);
    void MapWholeCell(std::uint32_t band, std::uint32_t x0);

    const PaletteMap& m_palette;
    std::uint32_t m_width = 0;
    std::uint32_t m_height = 0;
    std::uint8_t* m_bits = nullptr;
    std::size_t m_rowBytes = 0;
    std::map<std::uint32_t, Band> m_open; // bands some of whose pixels have come
    std::vector<std::uint8_t> m_row;
    bool m_missed = false;
    PaletteMiss m_miss;
};

// A reader's colour rows through the palette's blocks (`read` gets the rows to fill): a
// colour the palette lacks is told in `miss`, and a picture read by colours takes the
// palette as its table.
template <class Read>
PictureRead ReadThroughPalette(const PaletteMap& palette, DecodedPicture& out, PaletteMiss& miss, const Read& read)
{
    BlockMapper mapper(palette);
    const PictureRead result = read(mapper);
    if (result == PictureRead::NotInPalette) miss = mapper.Miss();
    if (result == PictureRead::Ok && mapper.Started()) {
        out.table = palette.Table();
        out.fileColors = static_cast<int>(palette.Colours().size());
    }
    return result;
}
