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

// The source is drawn (|w*s|+1) x (|h*s|+1) from the top-left corner, s = 400 / max(w, h).
TEST(Views, SourceIsScaledByTheViewHeightOverTheLongerSide)
{
    const struct {
        int w, h;
        int drawnW, drawnH; // destination size, clipped to the 400x400 view
    } cases[] = {
        {256, 256, 400, 400}, {320, 200, 400, 251}, {1000, 10, 400, 5}, {10, 1000, 5, 400}, {100, 50, 400, 201},
    };
    for (const auto& c : cases) {
        TempDir dir;
        WriteBmp(dir / "s.bmp", c.w, c.h, 8, std::vector<std::uint32_t>(static_cast<std::size_t>(c.w) * c.h, 1),
                 {0x000000, kWhite});
        Engine e;
        ASSERT_TRUE(e.LoadSource(dir / "s.bmp").m_bOK);
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        EXPECT_EQ(e.src.At(0, 0), kWhite);
        EXPECT_EQ(e.src.At(c.drawnW - 1, c.drawnH - 1), kWhite);
        if (c.drawnH < 400) {
            EXPECT_EQ(e.src.At(0, c.drawnH), 0u);
        }
        if (c.drawnW < 400) {
            EXPECT_EQ(e.src.At(c.drawnW, 0), 0u);
        }
    }
}

TEST(Views, SourceKeepsItsColoursWhenEnlarged)
{
    TempDir dir;
    // 2x2 picture: red, green / blue, white; scale 200, destination 401x401.
    WriteBmp(dir / "s.bmp", 2, 2, 8, {1, 2, 3, 4}, {0, 0xFF0000, 0x00FF00, 0x0000FF, kWhite});
    Engine e;
    ASSERT_TRUE(e.LoadSource(dir / "s.bmp").m_bOK);
    EXPECT_EQ(e.src.At(10, 10), 0xFF0000u);
    EXPECT_EQ(e.src.At(300, 10), 0x00FF00u);
    EXPECT_EQ(e.src.At(10, 300), 0x0000FFu);
    EXPECT_EQ(e.src.At(300, 300), kWhite);
}

TEST(Views, FreshChipImageShowsBlackSwatchesAndPresetColoursShowAfterLoad)
{
    TempDir dir;
    WriteBmp(dir / "s.bmp", 8, 8, 8, std::vector<std::uint32_t>(64, 1), {0, kWhite});
    std::vector<std::uint32_t> colours(256);
    for (int i = 0; i < 256; ++i)
        colours[static_cast<std::size_t>(i)] = static_cast<std::uint32_t>(0x010000 * i + 0x80);
    WriteBmp(dir / "p.bmp", 16, 16, 8, std::vector<std::uint32_t>(256, 0), colours);
    Engine e;
    ASSERT_TRUE(e.LoadSource(dir / "s.bmp").m_bOK);
    for (int k : {0, 1, 17, 239}) EXPECT_EQ(e.pal.At(8 * (k % 16) + 3, 8 * (k / 16) + 3), 0u) << k;
    ASSERT_TRUE(e.LoadPreset(dir / "p.bmp").m_bOK);
    // Swatch k sits in column k mod 16, row k div 16; rows 0-14 fit the 120-pixel view.
    for (int k : {1, 17, 100, 239}) EXPECT_EQ(e.pal.At(8 * (k % 16) + 4, 8 * (k / 16) + 4), 0x010000u * k + 0x80) << k;
    EXPECT_EQ(e.conv.At(0, 0), 0x80u) << "the chip image is drawn 1:1";
}

TEST(Views, SwatchRowsFollowTheSourceBitCount)
{
    TempDir dir;
    std::vector<std::uint32_t> colours(256, kWhite);
    WriteBmp(dir / "p.bmp", 16, 16, 8, std::vector<std::uint32_t>(256, 0), colours);
    WriteBmp(dir / "s4.bmp", 8, 8, 4, std::vector<std::uint32_t>(64, 1), {0, kWhite});
    WriteBmp(dir / "s1.bmp", 8, 8, 1, std::vector<std::uint32_t>(64, 1), {0, kWhite});

    Engine four;
    ASSERT_TRUE(four.LoadSource(dir / "s4.bmp").m_bOK);
    ASSERT_TRUE(four.LoadPreset(dir / "p.bmp").m_bOK);
    EXPECT_EQ(four.pal.At(4, 8 * 14 + 4), kWhite) << "a 4-bit source paints 16 rows; 15 fit";

    Engine one;
    ASSERT_TRUE(one.LoadSource(dir / "s1.bmp").m_bOK);
    ASSERT_TRUE(one.LoadPreset(dir / "p.bmp").m_bOK);
    EXPECT_EQ(one.pal.At(4, 4), kWhite);
    EXPECT_EQ(one.pal.At(4, 8 + 4), kWhite);
    EXPECT_EQ(one.pal.At(4, 16 + 4), 0u) << "a 1-bit source paints two rows";

    Engine none; // a chip image but no source (a later source load failed): one row
    ASSERT_TRUE(none.LoadSource(dir / "s1.bmp").m_bOK);
    ASSERT_TRUE(none.LoadPreset(dir / "p.bmp").m_bOK);
    ASSERT_FALSE(none.LoadSource(dir / "missing.bmp").m_bOK);
    none.pal.Clear();
    none.Render();
    EXPECT_EQ(none.pal.At(120, 4), kWhite);
    EXPECT_EQ(none.pal.At(4, 12), 0u);
}

TEST(Views, NothingLoadedDrawsNothing)
{
    Engine e;
    for (int y = 0; y < e.src.height; ++y)
        for (int x = 0; x < e.src.width; ++x) e.src.Set(x, y, 0x123456);
    e.Render();
    EXPECT_EQ(e.src.At(5, 5), 0x123456u);
    EXPECT_EQ(e.pal.At(5, 5), 0u);
}

// A failed load leaves its own view black and the others as they were; a refused preset
// leaves the swatches of the source load, which remade the sheet.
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
    EXPECT_EQ(e.conv.At(4, 4), 0u);
    EXPECT_EQ(e.pal.At(4, 4), 0x00FF00u) << "no chip image: the swatches stay";
    EXPECT_EQ(e.src.At(4, 4), kWhite);

    EXPECT_FALSE(e.LoadSource(dir / "rgb.bmp").m_bOK);
    EXPECT_EQ(e.src.At(4, 4), 0u);
    EXPECT_EQ(e.pal.At(4, 4), 0x00FF00u);

    ASSERT_TRUE(e.LoadSource(dir / "s.bmp").m_bOK);
    EXPECT_EQ(e.pal.At(4, 4), 0u) << "a new source's blank chip image has a black table";
}
