#pragma once
// Drawing helpers of the example generator: an indexed canvas that also records, per
// 8x8 cell, what the cell is to a player (its footing kind).
#include <cstdint>
#include <string>
#include <vector>

namespace art {

struct Colour {
    int index;
    std::uint8_t r, g, b;
};

// Footing kinds; the footing CSV gives each its code.
enum Kind { kNone = 0, kGround = 1, kWall = 2, kHazard = 3 };

struct Canvas {
    int w = 0;
    int h = 0;
    std::vector<int> px;   // colour index per pixel, row by row from the top
    std::vector<int> kind; // Kind per cell

    Canvas(int width, int height)
        : w(width), h(height), px(static_cast<std::size_t>(width) * height, 0),
          kind(static_cast<std::size_t>(width / 8) * (height / 8), kNone)
    {
    }
    void Put(int x, int y, int index)
    {
        if (x >= 0 && y >= 0 && x < w && y < h) px[static_cast<std::size_t>(y) * w + x] = index;
    }
    int At(int x, int y) const { return px[static_cast<std::size_t>(y) * w + x]; }
    void Mark(int cx, int cy, Kind k) { kind[static_cast<std::size_t>(cy) * (w / 8) + cx] = k; }
    Kind KindAt(int cx, int cy) const { return static_cast<Kind>(kind[static_cast<std::size_t>(cy) * (w / 8) + cx]); }

    // Paints cell (cx, cy) with tile(x, y) for x, y in 0..7; a tile returning -1 leaves the pixel.
    template <class Tile>
    void Cell(int cx, int cy, Tile tile)
    {
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                if (const int v = tile(x, y); v >= 0) Put(cx * 8 + x, cy * 8 + y, v);
    }
};

// A fixed pseudo-random sequence, so every run draws the same stars.
struct Lcg {
    std::uint32_t s;
    int Next(int n)
    {
        s = s * 1103515245u + 12345u;
        return static_cast<int>((s >> 16) % static_cast<std::uint32_t>(n));
    }
};

bool WriteBmp(const Canvas& c, int bits, const std::vector<Colour>& palette, const std::string& path);

} // namespace art
