/*
 * Writes small BMP files into a temp folder, loads them through a ViewedEngine and reads pixels
 * back from its three surfaces, so file reading, engine state and drawing are checked in one go.
 * Expected colours come from the colour table or pixels the test itself put in the file. Where a
 * test loads both pictures, the source goes first and the preset after it. Zoom is plain
 * arithmetic and is called directly with numbers.
 */
#include <gtest/gtest.h>

#include "app/views.h"
#include "engine/ChipMaker.h"
#include "platform/surface.h"
#include "test_support.h"

using testsupport::TempDir;
using testsupport::WriteBmp;

namespace {

using Engine = testsupport::ViewedEngine;

constexpr std::uint32_t kWhite = 0xFFFFFF;

} // namespace

// The source is kept 1:1; only a side above kMaxSourceSide shrinks it by a whole divisor.
TEST(Views, SourceIsKeptOneToOneOrShrunkByAWholeDivisor)
{
    // A side of 4096 is still kept. 4104 x 8 is halved to 2052 x 4. For 9000 the divisor 2 leaves
    // 4500, still too long, so 3 is used: 9000 / 3 = 3000, and 8 / 3 rounds down to 2.
    const struct {
        int w, h;
        int keptW, keptH;
    } cases[] = {
        {256, 256, 256, 256}, {320, 200, 320, 200}, {8, 8, 8, 8},
        {4096, 8, 4096, 8},   {4104, 8, 2052, 4},   {8, 9000, 2, 3000},
    };
    for (const auto& c : cases) {
        TempDir dir;
        std::vector<std::uint32_t> px(static_cast<std::size_t>(c.w) * c.h, 1);
        px.back() = 2; // the last pixel is kept only when nothing shrinks
        WriteBmp(dir / "s.bmp", c.w, c.h, 8, px, {0x000000, kWhite, 0xFF0000});
        Engine e;
        ASSERT_TRUE(e.LoadSource(dir / "s.bmp").m_bOK);
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        EXPECT_EQ(e.src.width, c.keptW);
        EXPECT_EQ(e.src.height, c.keptH);
        EXPECT_EQ(e.src.At(0, 0), kWhite);
        // In a shrunk case the last kept pixel must be pure white: the single red corner pixel is
        // neither picked nor blended in.
        const bool whole = c.keptW == c.w;
        EXPECT_EQ(e.src.At(c.keptW - 1, c.keptH - 1), whole ? 0xFF0000u : kWhite);
    }
}

TEST(Views, SourceKeepsItsColours)
{
    TempDir dir;
    // The pixels take entries 1 to 4, top row first, so swapped channels, a flipped row order or
    // an index off by one would each change an expected value.
    WriteBmp(dir / "s.bmp", 2, 2, 8, {1, 2, 3, 4}, {0, 0xFF0000, 0x00FF00, 0x0000FF, kWhite});
    Engine e;
    ASSERT_TRUE(e.LoadSource(dir / "s.bmp").m_bOK);
    EXPECT_EQ(e.src.At(0, 0), 0xFF0000u);
    EXPECT_EQ(e.src.At(1, 0), 0x00FF00u);
    EXPECT_EQ(e.src.At(0, 1), 0x0000FFu);
    EXPECT_EQ(e.src.At(1, 1), kWhite);
}

// Whole numbers only: "fit" is the largest factor that shows the whole picture, never below 1.
TEST(Views, ZoomIsAWholeNumber)
{
    // Choice 0 means fit, and the smaller quotient wins: 400 / 24 = 16 and 400 / 16 = 25 give 16.
    // A choice of 3 holds even where 960 x 600 overflows the view, while 99 is cut to 8; that cap
    // does not apply to fit. An empty picture or view gives 1.
    const struct {
        int w, h, viewW, viewH, choice, zoom;
    } cases[] = {
        {24, 16, 400, 400, 0, 16},  // fit has no ceiling but the view
        {320, 200, 400, 400, 0, 1}, // 1.25 would fit: 1
        {200, 100, 400, 400, 0, 2}, {100, 200, 400, 399, 0, 1}, {256, 256, 256, 256, 0, 1},  {1000, 10, 400, 400, 0, 1},
        {0, 0, 400, 400, 0, 1},     {320, 200, 400, 400, 3, 3}, {320, 200, 400, 400, 99, 8}, {8, 8, 0, 0, 0, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(views::Zoom(c.w, c.h, c.viewW, c.viewH, c.choice), c.zoom)
            << c.w << "x" << c.h << " in " << c.viewW << "x" << c.viewH << " choice " << c.choice;
}

TEST(Views, FreshChipImageShowsBlackSwatchesAndPresetColoursShowAfterLoad)
{
    TempDir dir;
    WriteBmp(dir / "s.bmp", 8, 8, 8, std::vector<std::uint32_t>(64, 1), {0, kWhite});
    // Red carries the index and blue is 0x80 throughout, so even entry 0 differs from the black of
    // a blank table.
    std::vector<std::uint32_t> colours(256);
    for (int i = 0; i < 256; ++i)
        colours[static_cast<std::size_t>(i)] = static_cast<std::uint32_t>(0x010000 * i + 0x80);
    WriteBmp(dir / "p.bmp", 16, 16, 8, std::vector<std::uint32_t>(256, 0), colours);
    Engine e;
    ASSERT_TRUE(e.LoadSource(dir / "s.bmp").m_bOK);
    // Swatch 17 is column 1, row 1, read at pixel (11, 11). All are black although the source's
    // own table holds white.
    for (int k : {0, 1, 17, 239}) EXPECT_EQ(e.pal.At(8 * (k % 16) + 3, 8 * (k / 16) + 3), 0u) << k;
    ASSERT_TRUE(e.LoadPreset(dir / "p.bmp").m_bOK);
    // Swatch k sits in column k mod 16, row k div 16.
    for (int k : {1, 17, 100, 239, 255})
        EXPECT_EQ(e.pal.At(8 * (k % 16) + 4, 8 * (k / 16) + 4), 0x010000u * k + 0x80) << k;
    EXPECT_EQ(e.conv.At(0, 0), 0x80u) << "the chip image is drawn 1:1";
}

TEST(Views, SwatchRowsFollowTheSourceBitCount)
{
    TempDir dir;
    // With an all-white preset table a drawn swatch is white whatever its index, so only the
    // number of rows depends on the source.
    std::vector<std::uint32_t> colours(256, kWhite);
    WriteBmp(dir / "p.bmp", 16, 16, 8, std::vector<std::uint32_t>(256, 0), colours);
    WriteBmp(dir / "s4.bmp", 8, 8, 4, std::vector<std::uint32_t>(64, 1), {0, kWhite});
    WriteBmp(dir / "s1.bmp", 8, 8, 1, std::vector<std::uint32_t>(64, 1), {0, kWhite});

    Engine four;
    ASSERT_TRUE(four.LoadSource(dir / "s4.bmp").m_bOK);
    ASSERT_TRUE(four.LoadPreset(dir / "p.bmp").m_bOK);
    EXPECT_EQ(four.pal.height, 128) << "a 4-bit source paints 16 rows";
    // The first swatch of the last row, at y = 124: the surface is tall enough and also filled
    // that far.
    EXPECT_EQ(four.pal.At(4, 8 * 15 + 4), kWhite);

    Engine one;
    ASSERT_TRUE(one.LoadSource(dir / "s1.bmp").m_bOK);
    ASSERT_TRUE(one.LoadPreset(dir / "p.bmp").m_bOK);
    EXPECT_EQ(one.pal.At(4, 4), kWhite);
    EXPECT_EQ(one.pal.At(4, 8 + 4), kWhite);
    EXPECT_EQ(one.pal.height, 16) << "a 1-bit source paints two rows";

    Engine eight;
    WriteBmp(dir / "s8.bmp", 8, 8, 8, std::vector<std::uint32_t>(64, 1), {0, kWhite});
    ASSERT_TRUE(eight.LoadSource(dir / "s8.bmp").m_bOK);
    // No preset is loaded here: loading the source alone already sets the height.
    EXPECT_EQ(eight.pal.height, 128) << "256 entries are 16 rows";
}

TEST(Views, NothingLoadedDrawsNothing)
{
    Engine e;
    // The marker colour would be lost if Render cleared or redrew the source view.
    for (int y = 0; y < e.src.height; ++y)
        for (int x = 0; x < e.src.width; ++x) e.src.Set(x, y, 0x123456);
    e.Render();
    EXPECT_EQ(e.src.At(5, 5), 0x123456u);
    EXPECT_EQ(e.pal.At(5, 5), 0u);
}

// A failed load shows nothing in place of what it replaced: a refused preset empties the chip
// view and its swatches; a refused source every view, since the chip image left behind
// belongs to no loaded source.
TEST(Views, FailedLoadsShowWhatTheyCleared)
{
    TempDir dir;
    WriteBmp(dir / "s.bmp", 8, 8, 8, std::vector<std::uint32_t>(64, 1), {0, kWhite});
    std::vector<std::uint32_t> colours(256, 0x00FF00);
    WriteBmp(dir / "p.bmp", 16, 16, 8, std::vector<std::uint32_t>(256, 1), colours);
    WriteBmp(dir / "rgb.bmp", 8, 8, 24, std::vector<std::uint32_t>(64, 0xFF0000));
    Engine e;
    ASSERT_TRUE(e.LoadSource(dir / "s.bmp").m_bOK);
    ASSERT_TRUE(e.LoadPreset(dir / "p.bmp").m_bOK);
    EXPECT_EQ(e.pal.At(4, 4), 0x00FF00u);
    EXPECT_EQ(e.conv.At(4, 4), 0x00FF00u);

    EXPECT_FALSE(e.LoadPreset(dir / "rgb.bmp").m_bOK);
    EXPECT_TRUE(e.conv.pixels.empty());
    EXPECT_TRUE(e.pal.pixels.empty());
    EXPECT_EQ(e.src.At(4, 4), kWhite);

    // Fills the chip view again; otherwise it would be empty already and the refused source would
    // have nothing to clear.
    ASSERT_TRUE(e.LoadPreset(dir / "p.bmp").m_bOK);
    EXPECT_FALSE(e.LoadSource(dir / "rgb.bmp").m_bOK);
    for (const platform::Surface* view : {&e.src, &e.conv, &e.pal}) EXPECT_TRUE(view->pixels.empty());
    e.Render();
    EXPECT_TRUE(e.conv.pixels.empty()) << "a later paint does not bring the old chip image back";

    // The same engine recovers after a refusal: a good source gives the swatch view pixels again.
    ASSERT_TRUE(e.LoadSource(dir / "s.bmp").m_bOK);
    EXPECT_EQ(e.pal.At(4, 4), 0u) << "a new source's blank chip image has a black table";
}
