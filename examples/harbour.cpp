// The second and third examples: a harbour at night, drawn from shared tiles so the
// second stage reuses most of the first stage's patterns.
#include "examples/scenes.h"

namespace {

using art::Canvas;

// The high hex digit is the palette block of 16 colours: sky 0, stone 1, wood 2, water 3, lamp 4,
// boat 5. kNight must stay 0, the value a new canvas is filled with.
enum : int {
    kNight = 0x00,
    kStar = 0x01,
    kStarDim = 0x02,
    kMoon = 0x03,
    kMoonShade = 0x04,
    kMortar = 0x11,
    kStone = 0x12,
    kStoneLight = 0x13,
    kWoodDark = 0x21,
    kWood = 0x22,
    kWoodLight = 0x23,
    kIron = 0x24,
    kDeep = 0x31,
    kSea = 0x32,
    kCrest = 0x33,
    kGlow = 0x34,
    kLampIron = 0x41,
    kLampOrange = 0x42,
    kLampYellow = 0x43,
    kLampCore = 0x44,
    kHullDark = 0x51,
    kHull = 0x52,
    kPaint = 0x53,
};

int QuayTop(int x, int y)
{
    // The y tests come before the x test so that the light top line runs unbroken over the joint
    // at x = 7.
    if (y == 0) return kStoneLight;
    if (y == 1) return x == 7 ? kStone : kStoneLight;
    if (x == 7 || y == 7) return kMortar;
    return (x == 2 && y == 4) ? kStoneLight : kStone;
}

// Brick courses shift by half a brick every cell row.
int Wall(int x, int y, int cy)
{
    // Only the parity of cy matters: the upright joint is at x = 3 in odd rows and x = 7 in even
    // ones, so two tiles make a wall of any height.
    if (y == 0 || x == (cy % 2 ? 3 : 7)) return kMortar;
    return (x == 5 && y == 4) ? kStoneLight : kStone;
}

int Deck(int x, int y, bool end)
{
    if (y == 7) return kNight;
    if (y == 0) return kWoodLight;
    if (y == 6 || x == 7 || (end && x == 6)) return kWoodDark;
    return (x == 3 && y == 3) ? kIron : kWood;
}

int Post(int x, int y)
{
    // Beside the four-pixel post, -1 makes Cell keep what was painted there before.
    if (x < 2 || x > 5) return -1;
    if (y == 3) return kIron;
    return x == 2 ? kWoodLight : x == 5 ? kWoodDark : kWood;
}

int Surface(int x, int y)
{
    if (y < 2) return kNight;
    if (y == 2) return x < 4 ? kCrest : kSea;
    if (y == 3) return (x == 4 || x == 5) ? kCrest : kSea;
    return y < 6 ? kSea : kDeep;
}

int Deep(int x, int y, int cy)
{
    const bool dash = cy % 2 ? (y == 6 && x > 3) : (y == 3 && x > 0 && x < 5);
    return dash ? kSea : kDeep;
}

int Crate(int x, int y)
{
    if (x == 0 || x == 7 || y == 0 || y == 7) return kWoodDark;
    return (x == y || x + y == 7) ? kWoodLight : kWood;
}

// A quay of stone from cell column x0 to x1; its open side gets a dark edge.
void Quay(Canvas& c, int x0, int x1, int top, bool openRight)
{
    for (int cy = top; cy < c.h / 8; ++cy)
        for (int cx = x0; cx <= x1; ++cx) {
            const bool edge = cx == (openRight ? x1 : x0);
            c.Cell(cx, cy, [&](int x, int y) -> int {
                const int ex = openRight ? x : 7 - x; // the left edge is the right one mirrored
                const int v = cy == top ? QuayTop(edge ? ex : x, y) : Wall(edge ? ex : x, y, cy);
                // On a left edge x = 0 becomes ex = 7, so the dark line falls on the outer side.
                // The y > 0 test spares the light line along the quay's top.
                return edge && ex == 7 && y > 0 ? kMortar : v;
            });
            c.Mark(cx, cy, cy == top ? art::kGround : art::kWall);
        }
}

// A pier deck on row `row` with posts down to the water; the posts' feet stand in the
// waves, so those cells mix the wood and water blocks on purpose.
void Pier(Canvas& c, int x0, int x1, int row, std::initializer_list<int> posts, int waterRow)
{
    for (int cx = x0; cx <= x1; ++cx) {
        c.Cell(cx, row, [&](int x, int y) -> int { return Deck(x, y, cx == x1); });
        c.Mark(cx, row, art::kGround);
    }
    // With the deck in row 11 and water from row 14, posts fill rows 12 and 13 and reach five
    // pixels into row 14. Post cells get no mark here, so a foot keeps the kHazard that Water gave
    // it.
    for (int cx : posts) {
        for (int cy = row + 1; cy < waterRow; ++cy) c.Cell(cx, cy, Post);
        c.Cell(cx, waterRow, [](int x, int y) -> int { return y < 5 ? Post(x, y) : -1; });
    }
}

// Neither water tile gives -1, so each cell is painted over in full. Run after Pier or Lantern,
// this would wipe out the posts' feet and the glow.
void Water(Canvas& c, int x0, int x1, int row)
{
    for (int cy = row; cy < c.h / 8; ++cy)
        for (int cx = x0; cx <= x1; ++cx) {
            c.Cell(cx, cy, [&](int x, int y) -> int { return cy == row ? Surface(x, y) : Deep(x, y, cy); });
            c.Mark(cx, cy, art::kHazard);
        }
}

// A lantern hanging from its pole's arm: pole and arm are wood, the light its own block,
// so the lantern's cell mixes blocks on purpose.
void Lantern(Canvas& c, int cx, int deckRow, int waterRow)
{
    // The lamp hangs two rows above the deck, and the pole goes on through the cell below. Inside
    // the iron frame, x 2 to 6 and y 1 to 6, (4, 3) is core, (3, 3) yellow and (3, 2) orange.
    c.Cell(cx, deckRow - 2, [](int x, int y) -> int {
        if (x < 2) return x == 0 ? kWood : kWoodDark;
        if (y == 0) return x < 5 ? kWoodDark : -1;
        if (x < 2 || x > 6 || y > 6) return -1;
        if (y == 1 || y == 6 || x == 2 || x == 6) return kLampIron;
        return x == 4 ? kLampCore : (y == 2 || y == 5) ? kLampOrange : kLampYellow;
    });
    c.Cell(cx, deckRow - 1, [](int x, int) -> int { return x == 0 ? kWood : x == 1 ? kWoodDark : -1; });
    // Its light on the water, shorter with depth.
    for (int d = 1; d <= 3; ++d)
        c.Cell(cx, waterRow + d,
               [d](int x, int y) -> int { return (y == 1 || y == 5) && x >= 2 + d && x <= 7 - d ? kGlow : -1; });
}

void Crates(Canvas& c, int cx, int cy)
{
    for (int dy = 0; dy < 2; ++dy)
        for (int dx = 0; dx < 2; ++dx) {
            // (cx, cy) is the top left of the 2x2 stack, so for a deck in row 11 cy is 9.
            c.Cell(cx + dx, cy + dy, Crate);
            c.Mark(cx + dx, cy + dy, art::kWall);
        }
}

void Bollard(Canvas& c, int cx, int cy)
{
    c.Cell(cx, cy, [](int x, int y) -> int {
        return (y >= 3 && x >= 2 && x <= 5) || (y == 2 && x >= 1 && x <= 6) ? kIron : -1;
    });
}

void Stars(Canvas& c, std::uint32_t seed, int rows, int count)
{
    art::Lcg rng{seed};
    for (int i = 0; i < count; ++i) {
        // A star takes two numbers for its place and one for its shape, and a small one takes
        // another for its brightness. Adding or reordering a draw changes the stars after it.
        const int x = rng.Next(c.w), y = rng.Next(rows * 8);
        if (rng.Next(3) == 0) {
            c.Put(x, y, kStar);
            for (auto [dx, dy] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}}) c.Put(x + dx, y + dy, kStarDim);
        } else {
            c.Put(x, y, rng.Next(2) ? kStar : kStarDim);
        }
    }
}

void Moon(Canvas& c, int mx, int my)
{
    for (int y = my - 13; y <= my + 13; ++y)
        for (int x = mx - 13; x <= mx + 13; ++x) {
            const int dx = x - mx, dy = y - my, sx = x - mx - 6, sy = y - my + 4;
            // The moon has radius 12. Its shade is a disc a little under radius 10 around (mx + 6,
            // my - 4), drawn only where it lies inside the moon.
            if (dx * dx + dy * dy <= 144) c.Put(x, y, sx * sx + sy * sy < 100 ? kMoonShade : kMoon);
        }
}

// A moored boat with a painted hull, a wooden cabin and a sail on a painted mast.
void Boat(Canvas& c, int cx, int row)
{
    const int x0 = cx * 8, y0 = row * 8;
    // The hull is six cells wide and loses a pixel at each end per line: 48 pixels at t = 0, 34 at
    // t = 7. The cut corners keep what was behind them.
    for (int t = 0; t < 8; ++t)
        for (int x = x0 + t; x < x0 + 48 - t; ++x) {
            const bool rim = t == 0 || x == x0 + t || x == x0 + 47 - t;
            c.Put(x, y0 + t, rim ? kHullDark : t == 2 ? kPaint : kHull);
        }
    for (int x = 0; x < 6; ++x) c.Mark(cx + x, row, art::kGround);
    for (int dx = 1; dx <= 2; ++dx) {
        c.Cell(cx + dx, row - 1, [](int x, int y) -> int {
            if (y < 2) return y == 0 ? kWoodDark : kWoodLight;
            return (y == 4 && (x == 2 || x == 5)) ? kIron : kWood;
        });
        c.Mark(cx + dx, row - 1, art::kWall);
    }
    const int mast = x0 + 28;
    for (int y = y0 - 40; y < y0; ++y) {
        c.Put(mast, y, kHullDark);
        // The sail widens by a pixel every two lines, to 14 at most. The y test sits in this loop
        // so that the sail stops ten lines above the hull while the mast goes on down.
        for (int x = mast + 1; x <= mast + (y - (y0 - 40)) / 2 && y < y0 - 10; ++x)
            c.Put(x, y, x == mast + (y - (y0 - 40)) / 2 ? kHullDark : kPaint);
    }
}

} // namespace

namespace scenes {

const std::vector<art::Colour>& HarbourPalette()
{
    // Indices reach 0x53, too high for 4 bits per pixel. Entry 0 of each block repeats the night
    // colour.
    static const std::vector<art::Colour> p = {
        {0x00, 14, 20, 48}, {0x01, 235, 235, 210}, {0x02, 120, 130, 170}, {0x03, 240, 226, 170}, {0x04, 190, 175, 120},
        {0x10, 14, 20, 48}, {0x11, 52, 56, 70},    {0x12, 96, 100, 112},  {0x13, 140, 142, 150}, {0x20, 14, 20, 48},
        {0x21, 60, 36, 24}, {0x22, 110, 70, 40},   {0x23, 150, 104, 60},  {0x24, 40, 40, 44},    {0x30, 14, 20, 48},
        {0x31, 10, 30, 60}, {0x32, 20, 52, 92},    {0x33, 110, 150, 190}, {0x34, 200, 160, 70},  {0x40, 14, 20, 48},
        {0x41, 30, 30, 34}, {0x42, 230, 120, 30},  {0x43, 255, 210, 90},  {0x44, 255, 245, 200}, {0x50, 14, 20, 48},
        {0x51, 90, 24, 28}, {0x52, 150, 44, 40},   {0x53, 220, 214, 196},
    };
    return p;
}

art::Canvas HarbourStage1()
{
    Canvas c(256, 160);
    Stars(c, 11, 9, 22);
    Moon(c, 216, 30);
    Quay(c, 0, 9, 11, true);
    Bollard(c, 6, 10);
    Water(c, 10, 31, 14);
    Pier(c, 10, 25, 11, {12, 16, 20, 24}, 14);
    Lantern(c, 14, 11, 14);
    Lantern(c, 22, 11, 14);
    Crates(c, 18, 9);
    return c;
}

art::Canvas HarbourStage2()
{
    Canvas c(256, 160);
    Stars(c, 23, 8, 18);
    Water(c, 0, 23, 14);
    Pier(c, 0, 11, 11, {2, 6, 10}, 14);
    Lantern(c, 4, 11, 14);
    Crates(c, 8, 9);
    Boat(c, 14, 13);
    Quay(c, 24, 31, 11, false);
    // Drawn over the first quay, this raises columns 28 to 31 by three rows and turns their row 11
    // from ground into wall.
    Quay(c, 28, 31, 8, false);
    Bollard(c, 26, 10);
    return c;
}

} // namespace scenes
