// Truecolour cells mapped into palette blocks: the lowest block that holds every colour of
// a cell, shared colours, transparent pixels, mixed cells, and indexed originals that come
// back byte for byte.
#include <gtest/gtest.h>

#include <bit>
#include <filesystem>
#include <map>
#include <random>

#include "picture/DibImage.h"
#include "picture/palette_map.h"
#include "run_cli.h"
#include "test_support.h"
#include "truecolour_pictures.h"

namespace fs = std::filesystem;

namespace {

using namespace truecolour;

constexpr std::uint32_t kBlank = 0x000000;   // entry 0 of blocks 0 and 1
constexpr std::uint32_t kBlank2 = 0x202020;  // entry 0 of block 2
constexpr std::uint32_t kOutline = 0x101010; // in every block
constexpr std::uint32_t kRed = 0xC00000;     // block 0
constexpr std::uint32_t kGreen = 0x00C000;   // blocks 1 and 2
constexpr std::uint32_t kBlue = 0x0000C0;    // block 2
constexpr std::uint32_t kWhite = 0xFFFFFF;   // block 1, twice
constexpr std::uint32_t kClear = 0x00ABCDEF; // alpha 0, a colour no block has

// Three blocks sharing colours; the entries not named are colours of their own.
std::vector<RgbQuad> SharedPalette()
{
    std::vector<std::uint32_t> rgb(48);
    for (std::size_t i = 0; i < rgb.size(); ++i) rgb[i] = 0x804000 + static_cast<std::uint32_t>(i);
    const std::map<int, std::uint32_t> named = {{0, kBlank},   {1, kOutline},  {2, kRed},    {16, kBlank},
                                                {17, kGreen},  {18, kOutline}, {19, kWhite}, {20, kWhite},
                                                {32, kBlank2}, {33, kBlue},    {34, kGreen}, {35, kOutline}};
    for (const auto& [i, c] : named) rgb[static_cast<std::size_t>(i)] = c;
    std::vector<RgbQuad> out;
    for (std::uint32_t c : rgb) out.push_back(RgbQuad{std::uint8_t(c), std::uint8_t(c >> 8), std::uint8_t(c >> 16), 0});
    return out;
}

struct CellCase {
    const char* what;
    std::vector<std::uint32_t> colours; // 0xAARRGGBB; alpha 0 is transparent
    std::vector<int> indices;           // what each colour becomes
};

constexpr std::uint32_t Opaque(std::uint32_t rgb) { return 0xFF000000u | rgb; }

const std::vector<CellCase>& OpaqueCells()
{
    static const std::vector<CellCase> cases = {
        {"a colour of every block: block 0", {Opaque(kOutline)}, {1}},
        {"outline and green: block 1 holds both", {Opaque(kOutline), Opaque(kGreen)}, {18, 17}},
        {"green and blue: block 2", {Opaque(kGreen), Opaque(kBlue)}, {34, 33}},
        {"red and green: no block, first indices", {Opaque(kRed), Opaque(kGreen)}, {2, 17}},
        {"the blank of blocks 0 and 1 with blue: mixed", {Opaque(kBlank), Opaque(kBlue)}, {0, 33}},
        {"block 2's own blank", {Opaque(kBlank2), Opaque(kOutline)}, {32, 35}},
        {"a colour twice in a block: its first entry there", {Opaque(kWhite), Opaque(kGreen)}, {19, 17}},
    };
    return cases;
}

const std::vector<CellCase>& TransparentCells()
{
    static const std::vector<CellCase> cases = {
        {"transparent in block 1: its blank", {kClear, Opaque(kWhite)}, {16, 19}},
        {"all transparent: block 0's blank", {kClear}, {0}},
        {"transparent in block 2", {kClear, Opaque(kBlue), Opaque(kOutline)}, {32, 33, 35}},
        {"transparent in a mixed cell: 0", {kClear, Opaque(kRed), Opaque(kBlue)}, {0, 2, 33}},
    };
    return cases;
}

// Each case is one cell (its colours in turn along the cell), cells side by side, then the
// same row again shifted by one cell, so a band's cells come from two rows of rows.
Rgba CellsPicture(const std::vector<CellCase>& cases, int& columns)
{
    columns = static_cast<int>(cases.size());
    Rgba p{8 * columns, 16, {}};
    p.px.resize(static_cast<std::size_t>(p.w) * p.h);
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x) {
            const CellCase& c = cases[static_cast<std::size_t>((x / 8 + y / 8) % columns)];
            p.px[static_cast<std::size_t>(y) * p.w + x] =
                c.colours[static_cast<std::size_t>(x + 3 * y) % c.colours.size()];
        }
    return p;
}

void ExpectCellsIn(const std::string& file, const std::vector<CellCase>& cases, const std::string& what)
{
    testsupport::TempDir dir;
    int columns = 0;
    const Rgba picture = CellsPicture(cases, columns);
    testsupport::WriteAll(dir / "pic", file);
    DibImage d;
    PaletteMiss miss;
    ASSERT_EQ(d.ReadPicture(dir / "pic", PaletteMap(SharedPalette()), miss), PictureRead::Ok) << what;
    for (int y = 0; y < picture.h; ++y)
        for (int x = 0; x < picture.w; ++x) {
            const CellCase& c = cases[static_cast<std::size_t>((x / 8 + y / 8) % columns)];
            const std::size_t k = static_cast<std::size_t>(x + 3 * y) % c.colours.size();
            ASSERT_EQ(d.GetPixelIndex(x, y), c.indices[k]) << what << ": " << c.what << " at " << x << "," << y;
        }
}

void ExpectCells(const std::vector<CellCase>& cases, Form form)
{
    int columns = 0;
    ExpectCellsIn(Encode(CellsPicture(cases, columns), form), cases, FormName(form));
}

TEST(PaletteBlocks, EachCellTakesTheLowestBlockHoldingAllItsColours)
{
    for (Form form : FormsBuilt()) ExpectCells(OpaqueCells(), form);
}

#if VARDUNE_WITH_PNG
TEST(PaletteBlocks, TransparentPixelsAreTheBlankOfTheirCellsBlock)
{
    for (Form form : {Form::PngRgba, Form::PngRgbaAdam7}) {
        ExpectCells(TransparentCells(), form);
        std::vector<CellCase> both = OpaqueCells();
        both.insert(both.end(), TransparentCells().begin(), TransparentCells().end());
        ExpectCells(both, form);
    }
}

// An RGB PNG's tRNS colour is transparent: the blank of its cell's block, like alpha 0.
TEST(PaletteBlocks, ThePngsTransparentColourIsTheBlankToo)
{
    int columns = 0;
    Rgba p = CellsPicture(TransparentCells(), columns);
    for (std::uint32_t& c : p.px)
        if ((c >> 24) == 0) c = Opaque(kClear);
    for (bool sixteen : {false, true}) {
        std::string file = Encode(p, sixteen ? Form::PngRgb16 : Form::PngRgb);
        // At 16 bits the key is the sample v * 257 the picture was written with.
        const std::string key = sixteen ? std::string("\xAB\xAB\xCD\xCD\xEF\xEF", 6)
                                        : std::string("\0\xAB\0\xCD\0\xEF", 6);
        file.insert(pngtest::FindChunk(file, "IDAT"), pngtest::ChunkBytes("tRNS", key));
        ExpectCellsIn(file, TransparentCells(), sixteen ? "rgb16 tRNS" : "rgb8 tRNS");
    }
}
#endif

TEST(PaletteBlocks, LookupKeepsTheFirstIndexAndKnowsEachColoursBlocks)
{
    const PaletteMap map(SharedPalette());
    EXPECT_EQ(map.IndexOf(kOutline), 1);
    EXPECT_EQ(map.IndexOf(kWhite), 19);
    EXPECT_EQ(map.IndexOf(0x123456), -1);
    EXPECT_EQ(map.BlocksOf(1), 0b111);
    EXPECT_EQ(map.BlocksOf(17), 0b110);
    EXPECT_EQ(map.InBlock(1, 2), 35);
    EXPECT_EQ(map.InBlock(19, 1), 19);
    // All 256 colours distinct and many colliding in the hash: each still finds its own.
    std::vector<RgbQuad> many;
    for (std::uint32_t i = 0; i < 256; ++i) many.push_back(RgbQuad{0, 0, static_cast<std::uint8_t>(i), 0});
    const PaletteMap full(many);
    for (std::uint32_t i = 0; i < 256; ++i) ASSERT_EQ(full.IndexOf(i << 16), static_cast<int>(i));
    EXPECT_EQ(full.IndexOf(0x000001), -1);
}

// A short BMP: the pixels it lacks are transparent, the blank of their cell's block.
TEST(PaletteBlocks, PixelsAShortFileLacksAreTheBlank)
{
    testsupport::TempDir dir;
    Rgba p{8, 8, std::vector<std::uint32_t>(64, Opaque(kBlue))};
    std::string bmp = Encode(p, Form::Bmp24);
    bmp.resize(bmp.size() - 24 * 2); // the top two rows of a bottom-up file
    testsupport::WriteAll(dir / "cut.bmp", bmp);
    DibImage d;
    PaletteMiss miss;
    ASSERT_EQ(d.ReadPicture(dir / "cut.bmp", PaletteMap(SharedPalette()), miss), PictureRead::Ok);
    EXPECT_EQ(d.GetPixelIndex(0, 0), 32);
    EXPECT_EQ(d.GetPixelIndex(0, 2), 33);
}

#if VARDUNE_WITH_PNG
// A PNG is read in one pass, so a colour the palette lacks is seen before the data's end:
// data short of its rows or past them is still what the read says.
TEST(PaletteBlocks, BrokenPngDataOutranksAColourThePaletteLacks)
{
    const struct {
        std::uint32_t first; // the top-left pixel; the rest is blue
        int extraBytes;      // of the image data past its rows: -1 is one short
        PictureRead result;
    } table[] = {
        {kBlue, 0, PictureRead::Ok},
        {0x123456, 0, PictureRead::NotInPalette},
        {kBlue, -1, PictureRead::Unreadable},
        {0x123456, -1, PictureRead::Unreadable},
        {0x123456, 1, PictureRead::Unreadable},
    };
    testsupport::TempDir dir;
    for (const auto& c : table) {
        Rgba p{8, 8, std::vector<std::uint32_t>(64, Opaque(kBlue))};
        p.px[0] = Opaque(c.first);
        std::string rows;
        for (int y = 0; y < 8; ++y) {
            rows += '\0';
            for (int x = 0; x < 8; ++x)
                for (int shift : {16, 8, 0}) rows += static_cast<char>(p.px[std::size_t(8 * y + x)] >> shift);
        }
        if (c.extraBytes < 0) rows.pop_back();
        rows += std::string(static_cast<std::size_t>(std::max(0, c.extraBytes)), '\0');
        testsupport::WriteAll(dir / "p.png", pngtest::WithImageData(Encode(p, Form::PngRgb), rows));
        DibImage d;
        PaletteMiss miss;
        EXPECT_EQ(d.ReadPicture(dir / "p.png", PaletteMap(SharedPalette()), miss), c.result)
            << std::hex << c.first << ' ' << c.extraBytes;
    }
}
#endif

// --- Indexed originals drawn in colours come back as they were ---

// Cells drawn as an artist draws them: each in one block (or, now and then, mixing two),
// using the lowest block that holds its colours, each colour at its first place there.
void RandomOriginal(DibImage& d, std::uint32_t seed, int columns, int rows)
{
    const std::vector<RgbQuad> palette = SharedPalette();
    const PaletteMap map(palette);
    std::mt19937 random(seed);
    ASSERT_TRUE(d.Create(8 * columns, 8 * rows, 8));
    d.BeginEdit();
    for (std::size_t i = 0; i < palette.size(); ++i) d.SetTableEntry(static_cast<int>(i), palette[i]);
    for (int cy = 0; cy < rows; ++cy)
        for (int cx = 0; cx < columns; ++cx) {
            const int block = static_cast<int>(random() % 3);
            std::vector<int> entries{16 * block};
            for (int k = 0; k < 3; ++k) entries.push_back(16 * block + static_cast<int>(random() % 6));
            const bool mixed = random() % 8 == 0;
            if (mixed) entries.push_back(block == 0 ? 33 : 2);
            std::uint16_t blocks = 0xFFFF;
            for (int e : entries) blocks &= map.BlocksOf(static_cast<std::uint8_t>(map.IndexOf(ToRgb(palette[e]))));
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x) {
                    const int e = entries[random() % entries.size()];
                    const auto first = static_cast<std::uint8_t>(map.IndexOf(ToRgb(palette[e])));
                    d.SetPixelIndex(8 * cx + x, 8 * cy + y,
                                    blocks ? map.InBlock(first, std::countr_zero(blocks)) : first);
                }
        }
    d.EndEdit();
}

TEST(PaletteBlocks, AnIndexedOriginalDrawnInColoursConvertsToTheOriginalsBytes)
{
    for (std::uint32_t seed : {1u, 2u, 3u}) {
        testsupport::TempDir dir;
        DibImage original;
        RandomOriginal(original, seed, 12, 9);
        ASSERT_TRUE(original.WriteBmp(dir / "original.bmp"));
        for (Form form : FormsBuilt()) {
            const std::string rgb = IsPng(form) ? "rgb.png" : "rgb.bmp";
            testsupport::WriteAll(dir / rgb, Encode(ToRgba(original), form));
            DibImage read;
            PaletteMiss miss;
            ASSERT_EQ(read.ReadPicture(dir / rgb, PaletteMap(SharedPalette()), miss), PictureRead::Ok);
            ASSERT_EQ(read.PixelBytes(), original.PixelBytes()) << FormName(form) << " seed " << seed;
        }
        fs::create_directories(fs::path(dir.str()) / "a");
        fs::create_directories(fs::path(dir.str()) / "b");
        const CliRun a = RunCli({"convert", "original.bmp", "--out-dir", "a", "--name", "st", "--footing", ""},
                                dir.str());
        const CliRun b = RunCli(
            {"convert", "rgb.bmp", "--palette", "original.bmp", "--out-dir", "b", "--name", "st", "--footing", ""},
            dir.str());
        ASSERT_EQ(a.status, 0) << a.err;
        ASSERT_EQ(b.status, 0) << b.err;
        for (const char* file : {"st.bmp", "st.mdt", "st_a.bmp", "st_code.bmp", "st_def.bmp"})
            EXPECT_TRUE(testsupport::ReadAll(dir / (std::string("a/") + file))
                        == testsupport::ReadAll(dir / (std::string("b/") + file)))
                << file << " seed " << seed;
    }
}

} // namespace
