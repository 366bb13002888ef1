#pragma once
// A truecolour stage of our own, drawn as a pixel artist draws one: regions of sky,
// mountains, forest, water and ground, each with a handful of colour combinations over a
// few tile shapes, a dark outline in every combination and colours shared between regions
// (the clouds' and snow's white, the forest's and ground's browns, the stone greys), on a
// blank sky colour. Its cells pack into a few blocks, and it defines fewer than 256 patterns.
#include <cstdint>
#include <vector>

namespace palettestage {

struct Stage {
    int w = 0;
    int h = 0;
    std::vector<std::uint32_t> rgb; // 0x00RRGGBB, top row first
};

inline constexpr std::uint32_t kSky = 0x6090D0;
inline constexpr std::uint32_t kOutline = 0x181820;

inline Stage Draw(int columns = 40, int rows = 30)
{
    // Seven colours a region besides the blank and the outline; some in two regions.
    constexpr std::uint32_t white = 0xF0F0F0, brown = 0x704828, darkBrown = 0x402818, grey = 0x808890;
    const std::vector<std::vector<std::uint32_t>> regions = {
        {white, 0xC8D8F0, 0xA0B8E0, 0xD0E0F8, 0x90A8D8, 0x7098D8, 0x80A8E0},
        {grey, 0x505058, white, 0x9098A0, 0xB0B8C0, 0x404048, 0x687078},
        {0x306828, 0x408838, brown, 0x285820, 0x50A040, darkBrown, 0x60B050},
        {0x204080, 0x3060A8, white, 0x2850A0, 0x4070B8, 0x5080C8, 0x6898D0},
        {brown, darkBrown, grey, 0x886038, 0xA07848, 0x604020, 0xB89060},
    };
    Stage s{8 * columns, 8 * rows, {}};
    s.rgb.assign(static_cast<std::size_t>(s.w) * s.h, kSky);
    for (int cy = 0; cy < rows; ++cy)
        for (int cx = 0; cx < columns; ++cx) {
            const int band = cy * 5 / rows;
            const std::size_t region = static_cast<std::size_t>(band);
            // The last row of cells of a region meets the next one: colours of both.
            const bool edge = band < 4 && (cy + 1) * 5 / rows != band;
            // Colours change from one group of 10 x 3 cells to the next, shapes from cell to cell.
            const unsigned hash = static_cast<unsigned>((cx / 10) * 7 + (cy / 3) * 13 + (cx / 10) * (cy / 3));
            std::uint32_t combo[3];
            for (unsigned k = 0; k < 3; ++k) {
                const auto& from = edge && k == 2 ? regions[region + 1] : regions[region];
                combo[k] = from[(hash / (k + 1) + 2 * k) % from.size()];
            }
            const unsigned shape = static_cast<unsigned>(cx + 2 * cy) % 4 * 3;
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x) {
                    // Stripes, checks, diagonals and framed blobs, in four slots.
                    const int v = shape < 4            ? (x + y * static_cast<int>(shape + 1)) / 3 % 4
                                  : shape < 8          ? ((x / static_cast<int>(shape - 3)) + (y / 2)) % 4
                                  : (x == 0 || y == 7) ? 3
                                                       : (x * y + static_cast<int>(shape)) % 3;
                    const bool sky = region == 0 && v == 0;
                    const std::uint32_t c = v == 3 ? kOutline : sky ? kSky : combo[v];
                    s.rgb[static_cast<std::size_t>(8 * cy + y) * s.w + 8 * cx + x] = c;
                }
        }
    return s;
}

} // namespace palettestage
