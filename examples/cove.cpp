// The first example: a small cove at night in one 16-colour palette (4 bits per pixel).
#include <cstdlib>

#include "examples/scenes.h"

namespace {

// Numbered 0 to 15, so a pixel fits 4 bits. kNight must stay 0: a new canvas is filled with 0, and
// what no shape paints is sky.
enum : int {
    kNight,
    kStar,
    kMoon,
    kMoonShade,
    kRockDark,
    kRock,
    kRockLight,
    kGrass,
    kDeep,
    kSea,
    kFoam,
    kTower,
    kRoof,
    kLamp,
    kHull,
    kSail
};

// Takes cell coordinates, so the pattern repeats in each cell. Dark lines slant where x + 2y is a
// multiple of 7; (2, 5) gives 12, so the light speck stays clear of them.
int Rock(int x, int y) { return (x + 2 * y) % 7 == 0 ? kRockDark : (x == 2 && y == 5) ? kRockLight : kRock; }

void Cliff(art::Canvas& c)
{
    for (int cy = 6; cy < 12; ++cy)
        for (int cx = 0; cx < 5; ++cx) {
            // The last column starts two rows lower, which leaves a ledge with its own grass at
            // row 8.
            if (cx == 4 && cy < 8) continue;
            const bool top = cy == 6 || (cx == 4 && cy == 8);
            c.Cell(cx, cy, [&](int x, int y) -> int {
                if (top && y < 2) return (y == 0 && x % 3 == 1) ? kNight : kGrass;
                if (cx == 4 && x > 5) return cy == 8 && y < 2 ? -1 : kRockDark;
                return Rock(x, y);
            });
        }
}

// A white tower with a lamp room, standing on the cliff across two cell columns.
void Lighthouse(art::Canvas& c)
{
    for (int y = 12; y < 48; ++y)
        for (int x = 11; x < 21; ++x) {
            // The half-width grows with y: only x = 16 at y = 12, four pixels to each side at y =
            // 17.
            const bool roof = y < 18 && std::abs(x - 16) <= (y - 12) / 1.2;
            const bool lamp = y >= 18 && y < 25 && x > 11 && x < 20;
            // Integer division steps the walls out once: x 13 to 18 down to y = 36, 12 to 19 from
            // y = 37.
            const bool body = y >= 25 && x > 11 + (48 - y) / 12 && x < 20 - (48 - y) / 12;
            if (roof) c.Put(x, y, kRoof);
            else if (lamp) c.Put(x, y, (x == 12 || x == 19 || y == 18) ? kRoof : kLamp);
            else if (body) c.Put(x, y, (y % 8 == 3 && x == 15) ? kRoof : x > 17 ? kRockLight : kTower);
        }
    // Two dotted beams out over the water.
    for (int x = 22; x < 70; x += 2) {
        c.Put(x, 20 - (x - 22) / 8, kLamp);
        c.Put(x + 1, 22 + (x - 22) / 6, kLamp);
    }
}

void Sea(art::Canvas& c)
{
    for (int cy = 9; cy < 12; ++cy)
        for (int cx = 5; cx < 16; ++cx)
            c.Cell(cx, cy, [&](int x, int y) -> int {
                if (cy == 9) return y < 2 ? kNight : y == 2 ? (x < 4 ? kFoam : kSea) : y < 5 ? kSea : kDeep;
                // Row 11's dash crosses the cell border: x 6 and 7 of one cell meet x 0 and 1 of
                // the next.
                const bool dash = cy == 10 ? (y == 3 && x > 1 && x < 6) : (y == 6 && (x < 2 || x > 5));
                return dash ? kSea : kDeep;
            });
}

// A little sailing boat riding on the water line.
void Boat(art::Canvas& c)
{
    for (int y = 68; y < 72; ++y)
        for (int x = 80 + (y - 68); x < 96 - (y - 68); ++x) c.Put(x, y, y == 68 ? kRoof : kHull);
    for (int y = 46; y < 68; ++y) {
        c.Put(88, y, kHull);
        for (int x = 89; x < 89 + (y - 46) / 3; ++x) c.Put(x, y, kSail);
        for (int x = 87 - (y - 50) / 4; x < 88 && y >= 50; ++x) c.Put(x, y, kSail);
    }
}

void Moon(art::Canvas& c)
{
    for (int y = 8; y < 34; ++y)
        for (int x = 92; x < 120; ++x) {
            const int dx = x - 104, dy = y - 20, sx = x - 109, sy = y - 16;
            // The moon has radius 10; its shade, a disc of radius 8 around (109, 16), is cut off
            // here at the moon's rim.
            if (dx * dx + dy * dy > 100) continue;
            c.Put(x, y, sx * sx + sy * sy < 64 ? kMoonShade : kMoon);
        }
}

void Stars(art::Canvas& c)
{
    art::Lcg rng{7};
    for (int i = 0; i < 10; ++i) {
        const int cx = 4 + rng.Next(8), cy = rng.Next(5);
        c.Put(cx * 8 + 1 + rng.Next(6), cy * 8 + 1 + rng.Next(6), kStar);
    }
}

} // namespace

namespace scenes {

const std::vector<art::Colour>& CovePalette()
{
    static const std::vector<art::Colour> p = {
        {kNight, 12, 16, 40},    {kStar, 230, 230, 210}, {kMoon, 240, 226, 170},      {kMoonShade, 150, 140, 110},
        {kRockDark, 40, 36, 48}, {kRock, 72, 66, 80},    {kRockLight, 110, 104, 118}, {kGrass, 40, 78, 60},
        {kDeep, 10, 28, 58},     {kSea, 22, 54, 96},     {kFoam, 120, 160, 200},      {kTower, 220, 220, 210},
        {kRoof, 50, 50, 60},     {kLamp, 255, 220, 100}, {kHull, 110, 70, 40},        {kSail, 200, 190, 170},
    };
    return p;
}

art::Canvas Cove()
{
    // Painted back to front, as later shapes overwrite earlier ones. No cell is marked, so each
    // footing kind stays kNone.
    art::Canvas c(128, 96);
    Stars(c);
    Moon(c);
    Cliff(c);
    Lighthouse(c);
    Sea(c);
    Boat(c);
    return c;
}

} // namespace scenes
