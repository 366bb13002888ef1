#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "picture/colour_rows.h"

// The colours of each 8x8 cell of truecolour pictures (the pieces at the right and bottom
// edges too), as the palette builder packs them: the blank and transparent pixels left out,
// each distinct set kept once with the first cell that has it. Rows may come in any order;
// a band's colours are held until all its pixels have come (one band for rows in order).
class CellColours final : public ColourRows {
public:
    struct Place {
        int picture = 0;
        int cellX = 0;
        int cellY = 0;
    };
    struct Set {
        std::vector<std::uint32_t> colours; // sorted
        Place first;
        int cells = 0;
    };
    // The blank: given, or else the first picture's top-left pixel (black if transparent).
    explicit CellColours(std::optional<std::uint32_t> blank) : m_blank(blank) {}

    // The next picture's rows follow.
    void NextPicture(int picture) { m_picture = picture; }
    void Start(std::uint32_t width, std::uint32_t height, std::uint8_t* bits, std::size_t rowBytes) override;
    bool Take(std::uint32_t y, std::uint32_t x0, std::uint32_t dx, const std::uint32_t* colours,
              std::size_t count) override;
    PictureRead End() override;

    std::uint32_t Blank() const { return m_blank.value_or(0); }
    // In order of first appearance.
    const std::vector<Set>& Sets() const { return m_sets; }
    // The first cell with more than 15 colours besides the blank, and its count.
    const std::optional<std::pair<Place, int>>& Overfull() const { return m_overfull; }
    bool Started() const { return m_started; }
    long long Cells() const { return m_cells; }

private:
    struct Band {
        std::uint64_t arrived = 0;
        std::vector<std::uint32_t> colours; // kTransparentPixel where none came
    };
    void Close(std::uint32_t band, const Band& b);

    std::optional<std::uint32_t> m_blank;
    int m_picture = 0;
    bool m_started = false;
    std::uint32_t m_width = 0;
    std::uint32_t m_height = 0;
    std::map<std::uint32_t, Band> m_open;
    std::map<std::vector<std::uint32_t>, std::size_t> m_index; // set -> place in m_sets
    std::vector<Set> m_sets;
    std::optional<std::pair<Place, int>> m_overfull;
    long long m_cells = 0;
};
