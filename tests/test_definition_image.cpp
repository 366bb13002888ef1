/*
 * Saves the definition picture as a BMP, reads it back and checks its size, pixels and slot
 * numbers. Each test first loads a source, and one also a preset, into the engine; Save() then
 * leaves the outcome in `result` and returns the picture for ExpectNumber or direct pixel checks.
 * An 8-pixel cell is 16 pixels wide in the picture, so positions are in doubled pixels.
 */
#include <gtest/gtest.h>

#include "engine/ChipMaker.h"
#include "test_engine_helpers.h"
#include "tests/support/save_to_paths.h"
#include "text/messages.h"

using namespace enginetest;

namespace {

// A label shows two hex digits only, so its colour tells the rest: blue for slots below 256, red
// from 256 up.
constexpr std::uint32_t kRedRgb = 0xFF0000;
constexpr std::uint32_t kBlueRgb = 0x0000FF;

// Number n (its low two hex digits) in cell (cx, cy).
void ExpectNumber(const Rgb24File& pic, int cx, int cy, int n, std::uint32_t colour)
{
    SCOPED_TRACE(n);
    // The low digit starts at column 7 and covers the end of this one, so only columns 0 to 5 are
    // compared.
    ExpectGlyph(pic, 16 * cx + 1, 16 * cy + 3, (n >> 4) & 15, colour, 0, 5);
    ExpectGlyph(pic, 16 * cx + 7, 16 * cy + 3, n & 15, colour);
}

std::uint32_t Rgb(const RgbQuad& q)
{
    return (static_cast<std::uint32_t>(q.rgbRed) << 16) | (q.rgbGreen << 8) | q.rgbBlue;
}

class DefinitionFixture : public ::testing::Test {
protected:
    Rgb24File Save()
    {
        result = testsupport::SaveDefinitionImage(cm, dir / "d_def.bmp");
        return Rgb24File(ReadFile(dir / "d_def.bmp"));
    }
    TempDir dir;
    ChipMaker cm;
    CRes result;
};

TEST_F(DefinitionFixture, UsualSheetIsLabelledInSlotOrder)
{
    Indexed src(8, 8);
    src.colours = DistinctColours(256);
    LoadSource(cm, dir, src);
    ASSERT_TRUE(cm.BuildBgMap({}).m_bOK);
    const Rgb24File pic = Save();
    ASSERT_TRUE(result.m_bOK);
    ASSERT_EQ(pic.Width(), 512);
    ASSERT_EQ(pic.Height(), 512);
    // 54 bytes of headers plus 512 * 512 * 3 of pixels.
    EXPECT_EQ(pic.Size(), 786486u);
    struct Case {
        int cx, cy, n;
        std::uint32_t colour;
    };
    // Slots run down before across in 2x2 groups, 16 groups to a row. Cell (3, 9) is slot 3 of
    // group (1, 4): 4 * (4 * 16 + 1) + 3 = 263 = 0x107, so a red 07.
    const Case cases[] = {{0, 1, 0x01, kBlueRgb},  {1, 0, 0x02, kBlueRgb},  {1, 1, 0x03, kBlueRgb},
                          {2, 0, 0x04, kBlueRgb},  {31, 7, 0xFF, kBlueRgb}, {0, 8, 0x00, kRedRgb},
                          {31, 31, 0xFF, kRedRgb}, {3, 9, 0x07, kRedRgb}};
    for (const Case& c : cases) ExpectNumber(pic, c.cx, c.cy, c.n, c.colour);
    // Pattern 0 has no label: its cell shows colour 0 of the source and the grid.
    const std::uint32_t colour0 = Rgb(cm.Source().ColorTable()[0]);
    for (int y = 1; y < 16; ++y)
        for (int x = 1; x < 16; ++x) ASSERT_EQ(pic.At(x, y), colour0) << x << "," << y;
    for (int t = 0; t < 512; ++t) {
        ASSERT_EQ(pic.At(t, 496), 0u);
        ASSERT_EQ(pic.At(496, t), 0u);
    }
    EXPECT_EQ(pic.At(511, 511), colour0); // no grid line along the bottom and right edges
}

TEST_F(DefinitionFixture, PatternPixelsAreDoubled)
{
    Indexed src(8, 8);
    src.colours = DistinctColours(256);
    src.At(6, 6) = 0x47;
    LoadSource(cm, dir, src);
    ASSERT_TRUE(cm.BuildBgMap({}).m_bOK);
    const Rgb24File pic = Save();
    // Pattern 1 sits in slot (0, 1); its pixel (6, 6) covers (12..13, 28..29).
    const std::uint32_t c = Rgb(cm.Source().ColorTable()[0x47]);
    for (const auto& [x, y] : {std::pair{12, 28}, {13, 28}, {12, 29}, {13, 29}}) EXPECT_EQ(pic.At(x, y), c);
}

TEST_F(DefinitionFixture, NarrowChipImageShowsTheSlotNumbers)
{
    Indexed src(8, 8);
    LoadSource(cm, dir, src);
    Indexed preset(48, 80, 4); // three group columns, five group rows
    LoadPreset(cm, dir, preset);
    const Rgb24File pic = Save();
    ASSERT_EQ(pic.Width(), 96);
    ASSERT_EQ(pic.Height(), 160);
    // Numbering still steps by 16 groups a row, though this picture is only three groups wide.
    ExpectNumber(pic, 2, 2, 0x44, kBlueRgb); // group (1, 1): 4 * 17
    ExpectNumber(pic, 2, 3, 0x45, kBlueRgb);
    ExpectNumber(pic, 5, 3, 0x4B, kBlueRgb); // group (2, 1), last slot
    ExpectNumber(pic, 4, 8, 0x08, kRedRgb);  // group (2, 4): 264
    ExpectNumber(pic, 0, 9, 0x01, kRedRgb);
}

TEST_F(DefinitionFixture, PictureThatCannotBeWrittenIsAFailure)
{
    Indexed src(8, 8);
    LoadSource(cm, dir, src);
    // A directory already holding the output's name makes the write fail.
    std::filesystem::create_directory(dir / "d_def.bmp");
    Save();
    EXPECT_FALSE(result.m_bOK);
    EXPECT_EQ(result.m_strMsg, msg::kDefinitionImageSaveFailed);
}

} // namespace
