// Writes the example stage: examples/stage1.bmp, a side-view stage in 8-bit colour, and
// examples/background.csv, the footing codes of its ground, bricks and pipes.
// Usage: make_example [OUTPUT_DIR]   (default: the current folder)
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/ChipMaker.h"
#include "platform/fs.h"

namespace {

constexpr int kW = 256;
constexpr int kH = 160;

// Palette blocks; colour 0 of every block is the sky, so a cell never mixes blocks through its background.
enum Block { kSky = 0x00, kEarth = 0x10, kPipe = 0x20, kGreen = 0x30, kBlock = 0x40 };

struct Colour {
    int index;
    int r, g, b;
};
const Colour kColours[] = {
    {0x00, 92, 148, 252}, {0x01, 255, 255, 255}, {0x02, 188, 220, 252}, {0x03, 40, 60, 120},
    {0x10, 92, 148, 252}, {0x11, 80, 40, 16},    {0x12, 200, 76, 12},   {0x13, 252, 188, 148}, {0x14, 0, 0, 0},
    {0x15, 0, 168, 0},    {0x20, 92, 148, 252},  {0x21, 0, 80, 0},      {0x22, 0, 168, 0},     {0x23, 184, 248, 24},
    {0x24, 0, 0, 0},      {0x30, 92, 148, 252},  {0x31, 0, 100, 0},     {0x32, 0, 168, 68},    {0x33, 128, 208, 16},
    {0x34, 252, 252, 252}, {0x35, 228, 0, 88},   {0x40, 92, 148, 252},  {0x41, 136, 20, 0},    {0x42, 252, 160, 68},
    {0x43, 252, 224, 168}, {0x44, 0, 0, 0},
};

using Canvas = std::vector<int>;

void Put(Canvas& c, int x, int y, int index)
{
    if (x >= 0 && y >= 0 && x < kW && y < kH) c[static_cast<std::size_t>(y) * kW + x] = index;
}

// A cloud three cells wide and two high, symmetric about its centre, so its end cells are mirrors.
void Cloud(Canvas& c, int cx, int cy)
{
    const double mid = cx * 8 + 12.0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 24; ++x) {
            const double dx = std::fabs(cx * 8 + x + 0.5 - mid);
            const double dy = y + 0.5;
            const bool body = (dx * dx) / 130.0 + ((dy - 10) * (dy - 10)) / 30.0 < 1.0
                || (dx * dx) / 30.0 + ((dy - 6) * (dy - 6)) / 30.0 < 1.0;
            if (!body) continue;
            const bool shade = dy > 12.5;
            Put(c, cx * 8 + x, cy * 8 + y, kSky | (shade ? 2 : 1));
        }
}

// A hill of the green block, symmetric about its centre column boundary.
void Hill(Canvas& c, int cx, int cellsWide, int groundY)
{
    const double mid = cx * 8 + cellsWide * 4.0;
    for (int y = groundY - cellsWide * 4; y < groundY; ++y)
        for (int x = cx * 8; x < (cx + cellsWide) * 8; ++x) {
            const double dx = std::fabs(x + 0.5 - mid);
            const double top = groundY - (cellsWide * 4.0 - dx) * 0.9;
            if (y + 0.5 < top) continue;
            const bool rim = y + 0.5 < top + 2;
            const bool spot = (static_cast<int>(dx) % 11 == 3) && ((y / 3) % 4 == 1);
            Put(c, x, y, kGreen | (rim ? 1 : spot ? 3 : 2));
        }
}

void Brick(Canvas& c, int cx, int cy)
{
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const bool mortar = y == 0 || y == 4 || (y < 4 ? x == 7 : x == 3);
            Put(c, cx * 8 + x, cy * 8 + y, kEarth | (mortar ? 4 : (y == 1 || y == 5) ? 3 : 2));
        }
}

void QuestionBlock(Canvas& c, int cx, int cy)
{
    static const char* const kArt[8] = {
        "33333334", "32111124", "32122124", "32222124", "32221224", "32222224", "32221224", "44444444",
    };
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) Put(c, cx * 8 + x, cy * 8 + y, kBlock | (kArt[y][x] - '0'));
}

// Ground: a grassy top row over earth; its tiles repeat, so most cells share one pattern.
void Ground(Canvas& c, int topRow)
{
    for (int y = topRow * 8; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const int ty = y - topRow * 8;
            int v;
            if (ty < 2)
                v = 5;
            else if (ty == 2)
                v = (x % 4 == 1) ? 5 : 1;
            else {
                const int lx = x % 8;
                const int ly = ty % 8;
                v = ((lx + ly) % 7 == 0) ? 1 : (lx == 5 && ly == 2) ? 3 : 2;
            }
            Put(c, x, y, kEarth | v);
        }
}

// A flower of the green block standing in a ground cell: these cells mix two palette blocks.
void Flower(Canvas& c, int x, int topRow)
{
    const int y = topRow * 8;
    Put(c, x, y, kGreen | 5);
    Put(c, x - 1, y + 1, kGreen | 5);
    Put(c, x + 1, y + 1, kGreen | 5);
    Put(c, x, y + 1, kGreen | 4);
    Put(c, x, y + 2, kGreen | 1);
}

// A pipe two cells wide; the lip is one cell row, the body repeats downwards.
void Pipe(Canvas& c, int cx, int topRow, int groundRow)
{
    for (int y = topRow * 8; y < groundRow * 8; ++y)
        for (int x = cx * 8 - (y < topRow * 8 + 8 ? 1 : 0); x < (cx + 2) * 8 + (y < topRow * 8 + 8 ? 1 : 0); ++x) {
            const bool lip = y < topRow * 8 + 8;
            const int lx = x - cx * 8;
            int v;
            if ((lip && (y == topRow * 8 || y == topRow * 8 + 7)) || lx == (lip ? -1 : 0) || lx == (lip ? 16 : 15))
                v = 4;
            else if (lx < 3 || lx == 5)
                v = 3;
            else if (lx > 11)
                v = 1;
            else
                v = 2;
            Put(c, x, y, kPipe | v);
        }
}

bool WriteStage(const Canvas& canvas, const std::string& path)
{
    DibImage img;
    if (!img.Create(kW, kH, 8)) return false;
    img.BeginEdit();
    for (const Colour& col : kColours)
        img.SetTableEntry(col.index, RgbQuad{static_cast<std::uint8_t>(col.b), static_cast<std::uint8_t>(col.g),
                                             static_cast<std::uint8_t>(col.r), 0});
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) img.SetPixelIndex(x, y, canvas[static_cast<std::size_t>(y) * kW + x]);
    img.EndEdit();
    return img.WriteBmp(path);
}

// Footing codes by what a cell shows: 1 ground, 2 bricks and blocks, 3 pipes. The keys are those
// the conversion gives with the default pattern offset and without the palette-block condition.
bool WriteFootingCsv(const std::string& stagePath, const std::string& csvPath)
{
    ChipMaker maker;
    const Rect none{};
    maker.Init(nullptr, nullptr, nullptr, none, none, Rect{0, 0, 128, 120});
    if (!maker.LoadSourceBmp(stagePath).m_bOK) return false;
    if (!maker.BuildBgMap(0, false, nullptr, false, nullptr).m_bOK) return false;
    std::map<int, int> footing; // key -> code
    for (int cy = 0; cy < maker.MapHeight(); ++cy)
        for (int cx = 0; cx < maker.MapWidth(); ++cx) {
            const BgMapEntry e = maker.m_bgMap[static_cast<std::size_t>(cy) * maker.MapWidth() + cx];
            const int code = e.palBlock() == 1 ? (cy >= 17 ? 1 : 2) : e.palBlock() == 4 ? 2 : e.palBlock() == 2 ? 3 : 0;
            if (code != 0 && e.code() != 0) footing.emplace((e.palBlock() << 8) | e.code(), code);
        }
    std::string text = "# Vardune example stage: footing codes, block:code:footing (1 ground, 2 bricks, 3 pipes)\r\n";
    int onLine = 0;
    for (const auto& [key, code] : footing) {
        char field[32];
        std::snprintf(field, sizeof field, "%s%X:%02X:%d", onLine ? ", " : "", key >> 8, key & 0xFF, code);
        text += field;
        if (++onLine == 6) {
            text += "\r\n";
            onLine = 0;
        }
    }
    if (onLine) text += "\r\n";
    platform::AtomicFile out;
    return out.Open(csvPath) && out.Write(text) && out.Commit();
}

} // namespace

int main(int argc, char** argv)
{
    const std::string dir = argc > 1 ? argv[1] : ".";
    Canvas c(static_cast<std::size_t>(kW) * kH, kSky);
    constexpr int groundRow = 17;
    for (const auto& [x, y] : {std::pair{2, 2}, {11, 1}, {19, 3}, {27, 1}}) Cloud(c, x, y);
    Hill(c, 1, 6, groundRow * 8);
    Hill(c, 14, 4, groundRow * 8);
    Ground(c, groundRow);
    for (int x : {60, 61 + 8 * 9, 205}) Flower(c, x, groundRow);
    for (int x = 8; x <= 13; ++x) (x == 10 || x == 12) ? QuestionBlock(c, x, 11) : Brick(c, x, 11);
    QuestionBlock(c, 10, 6);
    for (int x = 24; x <= 26; ++x) Brick(c, x, 8);
    Pipe(c, 20, 14, groundRow);
    Pipe(c, 29, 13, groundRow);
    const std::string stage = dir + "/stage1.bmp";
    const std::string csv = dir + "/background.csv";
    if (!WriteStage(c, stage)) {
        std::fprintf(stderr, "make_example: cannot write %s\n", stage.c_str());
        return 1;
    }
    if (!WriteFootingCsv(stage, csv)) {
        std::fprintf(stderr, "make_example: cannot write %s\n", csv.c_str());
        return 1;
    }
    std::printf("wrote %s and %s\n", stage.c_str(), csv.c_str());
    return 0;
}
