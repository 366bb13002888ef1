#include <gtest/gtest.h>

#include "app/views.h"
#include "engine/ChipMaker.h"
#include "platform/surface.h"
#include "test_support.h"
#include "text/messages.h"

using testsupport::TempDir;
using testsupport::WriteBmp;

namespace {

using Engine = testsupport::ViewedEngine;

constexpr std::uint32_t kWhite = 0xFFFFFF;

std::uint32_t ToRgbOf(const views::Picture& p, int x, int y) { return p.at(x, y); }

} // namespace

using views::Scale;
using views::View;

// Every choice of the zoom box: Fit picks the largest step at which the whole picture shows
// (the smallest when none does); any other choice is its step. Reductions keep every Nth
// pixel, so a side of n pixels takes ceil(n / N) screen pixels.
TEST(Views, ZoomStepsAndFit)
{
    const struct {
        int w, h, viewW, viewH, choice;
        Scale scale;
        int contentW, contentH;
    } cases[] = {
        {24, 16, 400, 400, views::kFit, {8, 1}, 192, 128},   // fit stops at 8x
        {320, 200, 400, 400, views::kFit, {1, 1}, 320, 200}, // 1.25 would fit: 1x
        {200, 100, 400, 400, views::kFit, {2, 1}, 400, 200},
        {100, 200, 400, 399, views::kFit, {1, 1}, 100, 200},
        {256, 256, 256, 256, views::kFit, {1, 1}, 256, 256},
        {1200, 800, 400, 400, views::kFit, {1, 4}, 300, 200},
        {1200, 800, 600, 400, views::kFit, {1, 2}, 600, 400},
        {1201, 8, 600, 400, views::kFit, {1, 4}, 301, 2},
        {4096, 4096, 400, 400, views::kFit, {1, 8}, 512, 512}, // nothing fits: the smallest step, scrolled
        {1000, 10, 400, 400, views::kFit, {1, 4}, 250, 3},
        {0, 0, 400, 400, views::kFit, {1, 1}, 0, 0},
        {8, 8, 0, 0, views::kFit, {1, 8}, 1, 1},
        {320, 200, 400, 400, 1, {1, 8}, 40, 25},
        {320, 200, 400, 400, 3, {1, 2}, 160, 100},
        {320, 200, 400, 400, 4, {1, 1}, 320, 200},
        {320, 200, 400, 400, 6, {3, 1}, 960, 600},
        {320, 200, 400, 400, 11, {8, 1}, 2560, 1600},
    };
    for (const auto& c : cases) {
        const Scale s = views::ScaleOf(c.choice, c.w, c.h, c.viewW, c.viewH);
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " in " + std::to_string(c.viewW) + "x"
                     + std::to_string(c.viewH) + " choice " + std::to_string(c.choice));
        EXPECT_EQ(s, c.scale);
        EXPECT_EQ(views::ScreenSide(c.w, s), c.contentW);
        EXPECT_EQ(views::ScreenSide(c.h, s), c.contentH);
    }
    EXPECT_EQ(views::kChoiceCount, 12);
    EXPECT_EQ(views::ChoiceText(views::kFit), msg::kZoomFit);
    EXPECT_EQ(views::ChoiceText(2), "1/4");
    EXPECT_EQ(views::ChoiceText(5), msg::Format(msg::kZoomFactor, 2));
}

// Screen and picture pixels map both ways at every step; a point outside the picture has none.
TEST(Views, ScreenAndPictureMapping)
{
    const struct {
        Scale s;
        int screen, picture;
    } cases[] = {{{1, 8}, 3, 24}, {{1, 2}, 5, 10}, {{1, 1}, 7, 7}, {{3, 1}, 7, 2}, {{8, 1}, 15, 1}};
    for (const auto& c : cases) {
        EXPECT_EQ(views::ToPicture(c.screen, c.s), c.picture);
        EXPECT_EQ(views::ToScreen(c.picture, c.s), c.screen - c.screen % c.s.up);
    }
    const views::Layout layout{{2, 1}, 32, 16};
    int x = -1, y = -1;
    EXPECT_TRUE(views::PictureAt(layout, 31, 15, x, y));
    EXPECT_EQ(x, 15);
    EXPECT_EQ(y, 7);
    EXPECT_FALSE(views::PictureAt(layout, 32, 0, x, y));
    EXPECT_FALSE(views::PictureAt(layout, 0, -1, x, y));
}

// Only the part in sight is drawn, at the zoom in use: nearest neighbour, square pixels,
// every Nth pixel when reduced, black past the picture, marks outlined over it.
TEST(Views, RenderDrawsThePartInSight)
{
    const views::Picture picture{10, 6, [](int x, int y) { return static_cast<std::uint32_t>(0x010000 * x + y); }};
    const platform::Surface up = views::Render(picture, {3, 1}, {6, 3, 36, 23});
    EXPECT_EQ(up.width, 30);
    EXPECT_EQ(up.height, 20);
    EXPECT_EQ(up.At(0, 0), 0x020001u); // screen (6, 3) is picture (2, 1)
    EXPECT_EQ(up.At(2, 2), 0x020001u);
    EXPECT_EQ(up.At(3, 0), 0x030001u);
    EXPECT_EQ(up.At(23, 14), 0x090005u); // the last picture pixel
    EXPECT_EQ(up.At(24, 0), 0u) << "past the picture's right edge";
    EXPECT_EQ(up.At(0, 15), 0u) << "past its bottom";

    const platform::Surface down = views::Render(picture, {1, 4}, {0, 0, 8, 8});
    EXPECT_EQ(down.At(1, 1), 0x040004u);
    EXPECT_EQ(down.At(2, 1), 0x080004u);
    EXPECT_EQ(down.At(3, 0), 0u);

    const platform::Surface marked = views::Render(picture, {2, 1}, {0, 0, 20, 12}, {{{1, 1, 3, 3}, 0xFF00FF}});
    EXPECT_EQ(marked.At(2, 2), 0xFF00FFu);
    EXPECT_EQ(marked.At(5, 3), 0xFF00FFu);
    EXPECT_EQ(marked.At(3, 3), ToRgbOf(picture, 1, 1));
}

TEST(Views, SourceKeepsItsColours)
{
    TempDir dir;
    WriteBmp(dir / "s.bmp", 2, 2, 8, {1, 2, 3, 4}, {0, 0xFF0000, 0x00FF00, 0x0000FF, kWhite});
    Engine e;
    ASSERT_TRUE(e.LoadSource(dir / "s.bmp").m_bOK);
    const platform::Surface src = e.Shown(View::Source);
    EXPECT_EQ(src.At(0, 0), 0xFF0000u);
    EXPECT_EQ(src.At(1, 0), 0x00FF00u);
    EXPECT_EQ(src.At(0, 1), 0x0000FFu);
    EXPECT_EQ(src.At(1, 1), kWhite);
}

// The pane paints from the engine, and while frozen (a step is changing the engine) shows
// the last frame again; a picture being replaced shows black.
TEST(Views, FrozenPaneShowsItsLastFrame)
{
    TempDir dir;
    WriteBmp(dir / "s.bmp", 16, 8, 8, std::vector<std::uint32_t>(128, 1), {0, kWhite});
    Engine e;
    ASSERT_TRUE(e.LoadSource(dir / "s.bmp").m_bOK);
    views::Pane& pane = views::PaneOf(e.panes, View::Source);
    EXPECT_EQ(pane.LayOut(e.cm, View::Source, 400, 400), (views::Layout{{8, 1}, 128, 64}));
    EXPECT_EQ(pane.Paint(e.cm, View::Source, {0, 0, 400, 400}).At(127, 63), kWhite);
    pane.Freeze(true);
    e.cm.Reset();
    EXPECT_EQ(pane.LayOut(e.cm, View::Source, 400, 400).contentW, 128);
    EXPECT_EQ(pane.Paint(e.cm, View::Source, {0, 0, 10, 10}).At(127, 63), kWhite);
    pane.Blank();
    EXPECT_TRUE(pane.Paint(e.cm, View::Source, {0, 0, 10, 10}).pixels.empty());
    pane.Freeze(false);
    EXPECT_EQ(pane.Paint(e.cm, View::Source, {0, 0, 10, 10}).At(5, 5), 0u);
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
    for (int k : {0, 1, 17, 239}) EXPECT_EQ(e.Shown(View::Palette).At(8 * (k % 16) + 3, 8 * (k / 16) + 3), 0u) << k;
    ASSERT_TRUE(e.LoadPreset(dir / "p.bmp").m_bOK);
    // Swatch k sits in column k mod 16, row k div 16.
    for (int k : {1, 17, 100, 239, 255})
        EXPECT_EQ(e.Shown(View::Palette).At(8 * (k % 16) + 4, 8 * (k / 16) + 4), 0x010000u * k + 0x80) << k;
    EXPECT_EQ(e.Shown(View::Chip).At(0, 0), 0x80u) << "the chip image is drawn 1:1";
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
    EXPECT_EQ(four.Shown(View::Palette).height, 128) << "a 4-bit source paints 16 rows";
    EXPECT_EQ(four.Shown(View::Palette).At(4, 8 * 15 + 4), kWhite);

    Engine one;
    ASSERT_TRUE(one.LoadSource(dir / "s1.bmp").m_bOK);
    ASSERT_TRUE(one.LoadPreset(dir / "p.bmp").m_bOK);
    EXPECT_EQ(one.Shown(View::Palette).At(4, 4), kWhite);
    EXPECT_EQ(one.Shown(View::Palette).At(4, 8 + 4), kWhite);
    EXPECT_EQ(one.Shown(View::Palette).height, 16) << "a 1-bit source paints two rows";

    Engine eight;
    WriteBmp(dir / "s8.bmp", 8, 8, 8, std::vector<std::uint32_t>(64, 1), {0, kWhite});
    ASSERT_TRUE(eight.LoadSource(dir / "s8.bmp").m_bOK);
    EXPECT_EQ(eight.Shown(View::Palette).height, 128) << "256 entries are 16 rows";
}

TEST(Views, NothingLoadedDrawsBlack)
{
    Engine e;
    for (View v : {View::Source, View::Chip, View::Palette}) {
        EXPECT_TRUE(views::PictureOf(e.cm, v).Empty());
        const platform::Surface frame = views::Render(views::PictureOf(e.cm, v), {1, 1}, {0, 0, 8, 8});
        EXPECT_EQ(frame.At(5, 5), 0u);
    }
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
    EXPECT_EQ(e.Shown(View::Palette).At(4, 4), 0x00FF00u);
    EXPECT_EQ(e.Shown(View::Chip).At(4, 4), 0x00FF00u);

    EXPECT_FALSE(e.LoadPreset(dir / "rgb.bmp").m_bOK);
    EXPECT_TRUE(e.Shown(View::Chip).pixels.empty());
    EXPECT_TRUE(e.Shown(View::Palette).pixels.empty());
    EXPECT_EQ(e.Shown(View::Source).At(4, 4), kWhite);

    ASSERT_TRUE(e.LoadPreset(dir / "p.bmp").m_bOK);
    EXPECT_FALSE(e.LoadSource(dir / "rgb.bmp").m_bOK);
    for (View v : {View::Source, View::Chip, View::Palette}) EXPECT_TRUE(e.Shown(v).pixels.empty());

    ASSERT_TRUE(e.LoadSource(dir / "s.bmp").m_bOK);
    EXPECT_EQ(e.Shown(View::Palette).At(4, 4), 0u) << "a new source's blank chip image has a black table";
}
