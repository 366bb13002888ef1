// vardune-cli palette: blocks built from the pictures' cells, the files it writes, its
// failures, and a truecolour stage that comes back pixel for pixel through the blocks.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "palette_stage.h"
#include "picture/DibImage.h"
#include "picture/palette_file.h"
#include "run_cli.h"
#include "test_support.h"
#include "text/messages.h"
#include "truecolour_pictures.h"

namespace fs = std::filesystem;

namespace {

using namespace truecolour;

// Stage colours carry no alpha byte, and in an Rgba picture alpha 0 means transparent. Setting the
// top byte to 0xFF makes each stage pixel count as a colour, so 0x102030 becomes 0xFF102030.
Rgba Opaque(const palettestage::Stage& s)
{
    Rgba p{s.w, s.h, {}};
    for (std::uint32_t c : s.rgb) p.px.push_back(0xFF000000u | c);
    return p;
}

// The stage's own form: an RGB PNG where the build reads PNG, else a 24-bit BMP.
Form StageForm() { return VARDUNE_WITH_PNG ? Form::PngRgb : Form::Bmp24; }
// Must switch on the same macro as StageForm, so that the extension agrees with the bytes written
// under it.
std::string StageName() { return VARDUNE_WITH_PNG ? "stage.png" : "stage.bmp"; }

// Compares by colour and not by index, so a picture may number its palette differently and still
// match. A failed ASSERT leaves only this helper; the calling test carries on.
void ExpectSameColours(const std::string& path, const Rgba& want)
{
    DibImage d;
    ASSERT_EQ(d.ReadPicture(path), PictureRead::Ok) << path;
    ASSERT_EQ(d.Width(), want.w);
    ASSERT_EQ(d.Height(), want.h);
    // The sizes are asserted first, so the index into want.px stays in range. Mismatches are added
    // up, giving one failure with a count and not one per pixel; the mask drops want's alpha
    // before comparing.
    int differing = 0;
    for (int y = 0; y < want.h; ++y)
        for (int x = 0; x < want.w; ++x)
            differing += ToRgb(d.GetPixelColor(x, y)) != (want.px[static_cast<std::size_t>(y) * want.w + x] & 0xFFFFFF);
    EXPECT_EQ(differing, 0) << path;
}

// Chains three commands: palette builds stage.gpl from the stage, convert maps the stage through
// it, and reverse rebuilds a picture from the converted files. Each step reads what the one before
// wrote, hence the ASSERT on each status.
TEST(PaletteCommand, AStageGoesThroughItsBlocksAndComesBackPixelForPixel)
{
    testsupport::TempDir dir;
    const Rgba stage = Opaque(palettestage::Draw());
    testsupport::WriteAll(dir / StageName(), Encode(stage, StageForm()));
    fs::create_directory(fs::path(dir.str()) / "indexed");
    std::vector<std::string> args{"palette", StageName(), "-o", "stage.gpl"};
    // Indexed pictures are asked for only when the build has PNG; the last check of this test
    // reads indexed/stage.png under the same condition.
    if (VARDUNE_WITH_PNG) args.insert(args.end(), {"--indexed-dir", "indexed"});
    const CliRun built = RunCli(args, dir.str());
    ASSERT_EQ(built.status, 0) << built.err;
    const PaletteFile palette = ReadPaletteFile(dir / "stage.gpl");
    ASSERT_TRUE(palette.result.m_bOK) << palette.result.m_strMsg;
    // A palette file holds whole blocks of 16. The block count in the expected message and the
    // walk over entry 0 below both rely on it.
    ASSERT_EQ(palette.colours.size() % 16, 0u);
    EXPECT_EQ(built.out,
              msg::Format(msg::kPaletteBuilt, "stage.gpl", static_cast<int>(palette.colours.size() / 16), "1200", 50)
                  + "\n");
    // Entry 0 of every block is the blank, the top-left pixel's colour.
    for (std::size_t b = 0; b < palette.colours.size(); b += 16)
        EXPECT_EQ(ToRgb(palette.colours[b]), palettestage::kSky);

    fs::create_directory(fs::path(dir.str()) / "out");
    const CliRun convert = RunCli({"convert", StageName(), "--palette", "stage.gpl", "--strict", "--out-dir", "out",
                                   "--name", "ST", "--footing", ""},
                                  dir.str());
    ASSERT_EQ(convert.status, 0) << convert.err;
    // The column count has to give back the stage's width, because ExpectSameColours compares the
    // size before any pixel.
    const CliRun back = RunCli({"reverse", "out/ST.bmp", "out/ST.mdt", "--columns", "40", "-o", "back.bmp"}, dir.str());
    ASSERT_EQ(back.status, 0) << back.err;
    ExpectSameColours(dir / "back.bmp", stage);
    if (VARDUNE_WITH_PNG) ExpectSameColours(dir / "indexed/stage.png", stage);
}

TEST(PaletteCommand, EachFormatHoldsTheSameBlocks)
{
    testsupport::TempDir dir;
    // Two cells: the blank and two colours, the blank and a third.
    Rgba p{16, 8, std::vector<std::uint32_t>(128, 0xFF102030u)};
    // The picture is 16 wide, so on the top row x = 1 and 2 fall in the left cell and x = 9 in the
    // right one. The blank and three colours fit one block together.
    p.px[1] = 0xFFAA0000u;
    p.px[2] = 0xFF00AA00u;
    p.px[9] = 0xFF0000AAu;
    testsupport::WriteAll(dir / StageName(), Encode(p, StageForm()));
    std::vector<std::string> names = {"p.gpl", "p.pal", "p.bmp"};
    if (VARDUNE_WITH_PNG) names.push_back("p.png");
    std::vector<RgbQuad> first;
    for (const std::string& name : names) {
        const CliRun r = RunCli({"palette", StageName(), "-o", name}, dir.str());
        ASSERT_EQ(r.status, 0) << name << r.err;
        const PaletteFile read = ReadPaletteFile(dir / name);
        ASSERT_TRUE(read.result.m_bOK) << name << read.result.m_strMsg;
        // The first format read becomes the reference for the others. The size check after the
        // loop catches a reference that came out empty.
        if (first.empty()) first = read.colours;
        EXPECT_EQ(read.colours, first) << name;
    }
    // Both cells share one block. Its colours are in numeric order, 0x0000AA, 0x00AA00, 0xAA0000,
    // although the picture's top row meets them the other way round.
    ASSERT_EQ(first.size(), 16u);
    EXPECT_EQ(ToRgb(first[0]), 0x102030u);
    EXPECT_EQ(ToRgb(first[1]), 0x0000AAu); // a block's colours in colour order
    EXPECT_EQ(ToRgb(first[3]), 0xAA0000u);
    for (std::size_t i = 4; i < 16; ++i) EXPECT_EQ(ToRgb(first[i]), 0x102030u) << "unused entries repeat the blank";
}

#if VARDUNE_WITH_PNG
// Transparent pixels are the blank whatever colour lies under them; they take no entry.
TEST(PaletteCommand, TransparentPixelsAreTheBlank)
{
    testsupport::TempDir dir;
    Rgba p{16, 8, std::vector<std::uint32_t>(128, 0xFF000000u)};
    // Even positions in the first four rows, so both cells get transparent pixels. The green at
    // position 1 is odd and stays clear of them.
    for (int i = 0; i < 64; i += 2) p.px[static_cast<std::size_t>(i)] = 0x00FF00FF; // alpha 0
    p.px[1] = 0xFF00FF00;
    testsupport::WriteAll(dir / "t.png", Encode(p, Form::PngRgba));
    fs::create_directory(fs::path(dir.str()) / "i");
    // The top-left pixel is transparent here, so --blank names the colour outright.
    ASSERT_EQ(RunCli({"palette", "t.png", "-o", "t.gpl", "--blank", "#000000", "--indexed-dir", "i"}, dir.str()).status,
              0);
    const PaletteFile read = ReadPaletteFile(dir / "t.gpl");
    ASSERT_EQ(read.colours.size(), 16u);
    // Green is the only colour besides the blank. Had the magenta under the transparent pixels
    // been counted, 0xFF00FF would sort after 0x00FF00 and show up in entry 2, which must repeat
    // the blank.
    EXPECT_EQ(ToRgb(read.colours[1]), 0x00FF00u);
    EXPECT_EQ(ToRgb(read.colours[2]), 0x000000u);
    DibImage d;
    ASSERT_EQ(d.ReadPicture(dir / "i/t.png"), PictureRead::Ok);
    EXPECT_EQ(d.GetPixelIndex(0, 0), 0);
    EXPECT_EQ(d.GetPixelIndex(1, 0), 1);
}
#endif

// One run of the palette command that must fail. In the table, status 2 goes with a command line
// that is wrong in itself, status 1 with a failure over the pictures, the blocks or the files.
struct FailureCase {
    const char* what;
    std::vector<std::string> args;
    int status;
    std::string message; // found in stderr
};

TEST(PaletteCommand, FailuresSayWhatAndWhereAndWriteNothing)
{
    testsupport::TempDir dir;
    testsupport::WriteAll(dir / StageName(), Encode(Opaque(palettestage::Draw()), StageForm()));
    Rgba many{16, 16, std::vector<std::uint32_t>(256, 0xFF000000u)};
    // Puts 16 colours into the cell at column 1, row 1, counted from 0: one more than the 15 a
    // block holds besides its blank. The product wraps in 32 bits, yet the low 24 bits stay
    // distinct and never black: i = 0 gives 0x101010, i = 14 gives 0xF0F0F0, i = 15 gives
    // 0x010100.
    for (int i = 0; i < 16; ++i)
        many.px[static_cast<std::size_t>(8 * 16 + 8 + i % 8 + 16 * (i / 8))] = 0xFF101010u * (i + 1);
    testsupport::WriteAll(dir / "many.bmp", Encode(many, Form::Bmp24));
    testsupport::WriteAll(dir / "kept.gpl", "GIMP Palette\n1 2 3\n");
    // A BMP in either build, so one case can name the same file as input and output.
    testsupport::WriteAll(dir / "stage24.bmp", Encode(Opaque(palettestage::Draw()), Form::Bmp24));
    // 80 cells of 12 colours each drawn from 240: no two share a block, past any search.
    Rgba noise{80, 64, std::vector<std::uint32_t>(80 * 64)};
    // A fixed seed and a plain remainder give the same cells on each run. At most 240 greys occur,
    // so the colour count alone does not rule out 16 blocks; the search has to fail on how they
    // are grouped.
    std::mt19937 random(5);
    for (int cell = 0; cell < 80; ++cell) {
        std::uint32_t own[12];
        for (std::uint32_t& c : own) c = 0xFF000000u | (0x010101u * static_cast<std::uint32_t>(1 + random() % 240));
        // Cells lie ten to a row. Cell 23 starts at x = 24, y = 16, and its k = 9 lands on x = 25,
        // y = 17 with own[9].
        for (int k = 0; k < 64; ++k)
            noise.px[static_cast<std::size_t>((cell / 10 * 8 + k / 8) * 80 + cell % 10 * 8 + k % 8)] = own[k % 12];
    }
    testsupport::WriteAll(dir / "noise.bmp", Encode(noise, Form::Bmp24));
    // Only the size of noise is kept, as each pixel is overwritten. Multiples of 8 up to 5112 give
    // 639 colours besides black, against 16 x 15 = 240 places. A cell has at most 8 of them, one
    // per row, so no single cell is overfull.
    Rgba wide = noise; // and a colour more than 16 blocks hold
    for (std::size_t i = 0; i < wide.px.size(); ++i)
        wide.px[i] = 0xFF000000u | static_cast<std::uint32_t>(i % 8 == 0 ? i : 0);
    testsupport::WriteAll(dir / "wide.bmp", Encode(wide, Form::Bmp24));
    const std::vector<FailureCase> cases = {
        {"16 colours besides the blank",
         {"many.bmp", "-o", "m.gpl"},
         1,
         msg::Format(msg::en::kPaletteCellOverfull, 16, "many.bmp", 1, 1)},
        {"more blocks than allowed",
         {StageName(), "-o", "m.gpl", "--max-blocks", "2"},
         1,
         msg::Format(msg::en::kPaletteTooManyBlocks, 3, 2)},
        {"the cells left out are named", {StageName(), "-o", "m.gpl", "--max-blocks", "2"}, 1, "... and "},
        {"a search past 4 x the blocks gives up",
         {"noise.bmp", "-o", "m.gpl"},
         1,
         msg::Format(msg::en::kPaletteSearchGaveUp, 64, 16)},
        {"more colours than 16 blocks hold",
         {"wide.bmp", "-o", "m.gpl"},
         1,
         msg::Format(msg::en::kPaletteColoursPastBlocks, 639, 16, 240)},
        {"no picture", {"-o", "m.gpl"}, 2, msg::en::kPaletteNeedsPictures},
        {"no -o", {StageName()}, 2, msg::Format(msg::en::kCliMissingOption, "-o")},
        {"an unknown extension", {StageName(), "-o", "m.txt"}, 2, msg::Format(msg::en::kPaletteBadOutput, "m.txt")},
        {"a blank that is no colour",
         {StageName(), "-o", "m.gpl", "--blank", "red"},
         2,
         msg::Format(msg::en::kPaletteBadBlank, "red")},
        {"no blocks",
         {StageName(), "-o", "m.gpl", "--max-blocks", "0"},
         2,
         msg::Format(msg::en::kPaletteBadMaxBlocks, "0")},
        {"17 blocks",
         {StageName(), "-o", "m.gpl", "--max-blocks", "17"},
         2,
         msg::Format(msg::en::kPaletteBadMaxBlocks, "17")},
        {"over a picture", {"stage24.bmp", "-o", "stage24.bmp", "--force"}, 1, msg::en::kInputIsOutput},
        {"an existing file without --force", {StageName(), "-o", "kept.gpl"}, 1, msg::en::kOverwriteQuestion},
        {"a missing picture", {"missing.png", "-o", "m.gpl"}, 1, msg::en::kBitmapReadFailed},
    };
    // The cases share one directory, so an m.gpl written by one would also fail those after it.
    for (const FailureCase& c : cases) {
        std::vector<std::string> args{"palette"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        // English is forced because the expected texts come from msg::en.
        const CliRun r = RunCli(args, dir.str(), {"VARDUNE_LANG=en"});
        EXPECT_EQ(r.status, c.status) << c.what << ": " << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.what << ": " << r.err;
        EXPECT_FALSE(fs::exists(fs::path(dir.str()) / "m.gpl")) << c.what;
    }
    // Neither the refused overwrite nor another case may have changed a byte of the existing file.
    EXPECT_EQ(testsupport::ReadAll(dir / "kept.gpl"), "GIMP Palette\n1 2 3\n");
}

} // namespace
