#include <gtest/gtest.h>

#include "app/inspector.h"
#include "test_engine_helpers.h"
#include "text/messages.h"

using namespace enginetest;
using inspector::Toggle;
using inspector::Use;
using views::View;

namespace {

// A stage of 4 x 2 cells and 4 pixels past the last column, visited (0,0) (0,1) (1,0) (1,1)
// (2,0) (2,1) (3,0) (3,1): blank; A in block 1 (new 1); A mirrored (reused); B in block 2
// with one pixel of block 3 (new 2, mixed); A in block 4; C (new 3); A turned; blank.
class InspectorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        msg::UseLanguage(msg::Language::English);
        std::mt19937 rng(7);
        const Block a = RandomBlock(rng, 1);
        Block b = RandomBlock(rng, 2);
        At(b, 5, 6) = 0x33;
        Block a4 = a;
        for (int& v : a4) v += 48;
        PutBlock(stage, 0, 1, a);
        PutBlock(stage, 1, 0, Flipped(a, 2));
        PutBlock(stage, 1, 1, b);
        PutBlock(stage, 2, 0, a4);
        PutBlock(stage, 2, 1, RandomBlock(rng, 5));
        PutBlock(stage, 3, 0, Flipped(a, 3));
        stage.colours = DistinctColours(256);
    }
    void TearDown() override { msg::UseLanguage(msg::Language::Japanese); }

    void Build(int start)
    {
        LoadSource(cm, dir, stage);
        BgMapOptions options;
        options.startNumber = start;
        ASSERT_TRUE(cm.BuildBgMap(options).m_bOK);
        inspect.Update(cm);
    }
    // The rectangles of the marks of one colour.
    std::vector<Rect> MarksOf(View v, std::uint32_t rgb) const
    {
        std::vector<Rect> rects;
        for (const views::Mark& m : inspect.Marks(v))
            if (m.rgb == rgb) rects.push_back(m.rect);
        return rects;
    }

    TempDir dir;
    Indexed stage{36, 16};
    ChipMaker cm;
    inspector::Inspector inspect;
};

Rect CellRect(int cx, int cy) { return {8 * cx, 8 * cy, 8 * cx + 8, 8 * cy + 8}; }

} // namespace

TEST_F(InspectorTest, CellsTellPatternFlipsBlockAndUse)
{
    Build(1);
    const std::vector<inspector::Cell> cells = inspector::CellsOf(cm);
    ASSERT_EQ(cells.size(), 8u);
    const struct {
        int x, y, pattern;
        bool flipX, flipY;
        int block;
        Use use;
        bool mixed;
    } want[] = {
        {0, 0, 0, false, false, 0, Use::Kept, false},   {1, 0, 1, true, false, 1, Use::Reused, false},
        {2, 0, 1, false, false, 4, Use::Reused, false}, {3, 0, 1, true, true, 1, Use::Reused, false},
        {0, 1, 1, false, false, 1, Use::New, false},    {1, 1, 2, false, false, 2, Use::New, true},
        {2, 1, 3, false, false, 5, Use::New, false},    {3, 1, 0, false, false, 0, Use::Kept, false},
    };
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const inspector::Cell& c = cells[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(c.x, want[i].x);
        EXPECT_EQ(c.y, want[i].y);
        EXPECT_EQ(c.pattern, want[i].pattern);
        EXPECT_EQ(c.flipX, want[i].flipX);
        EXPECT_EQ(c.flipY, want[i].flipY);
        EXPECT_EQ(c.block, want[i].block);
        EXPECT_EQ(c.use, want[i].use);
        EXPECT_EQ(c.mixed, want[i].mixed);
    }
    EXPECT_EQ(inspector::BudgetText(cm), "Patterns 4 / 256 (limit 1024): 3 new, 1 kept");
}

// The map keeps only the low 8 bits; the inspector gives the whole number, and the budget
// counts the blank slots below the start as kept.
TEST_F(InspectorTest, PatternsFromTheStartNumberAreNewAndTheirWholeNumberIsKept)
{
    Build(0x1FF);
    EXPECT_EQ(inspect.CellAt(1, 1)->pattern, 0x200);
    EXPECT_EQ(cm.BgMap()[5].code(), 0x00);
    EXPECT_EQ(inspect.CellAt(2, 0)->use, Use::Reused);
    EXPECT_EQ(inspector::BudgetText(cm), "Patterns 514 / 256 (limit 1024): 3 new, 511 kept");
    inspect.SetToggle(Toggle::Over256, true);
    EXPECT_EQ(MarksOf(View::Source, inspector::kOver256Rgb).size(), 6u); // every cell but the blank ones
}

TEST_F(InspectorTest, HoverReadsOutTheCellUnderThePointer)
{
    Build(1);
    const struct {
        View view;
        int x, y;
        const char* readout;
    } cases[] = {
        {View::Source, 13, 5, "Cell (1, 0), pixel (13, 5): pattern 001, flips left-right, block 1, footing 00, reused"},
        {View::Source, 31, 7, "Cell (3, 0), pixel (31, 7): pattern 001, flips both, block 1, footing 00, reused"},
        {View::Source, 9, 12, "Cell (1, 1), pixel (9, 12): pattern 002, flips none, block 2, footing 00, new"},
        {View::Source, 0, 0, "Cell (0, 0), pixel (0, 0): pattern 000, flips none, block 0, footing 00, kept"},
        {View::Source, 33, 3, "Pixel (33, 3): in no cell"},
        {View::Chip, 1, 9, "Pattern 001: used by 4 cells"},
        {View::Chip, 8, 0, "Pattern 002: used by 1 cells"},
    };
    for (const auto& c : cases) {
        inspect.Point(c.view, true, c.x, c.y);
        EXPECT_EQ(inspect.Readout(), c.readout);
    }
    inspect.Point(View::Source, false, 0, 0);
    EXPECT_EQ(inspect.Readout(), "");
    // The palette view numbers its swatches: entry 16 x row + column, outlined in white.
    inspect.Point(View::Palette, true, 8 * 3 + 1, 8 * 1 + 2);
    EXPECT_EQ(inspect.Readout(), msg::Format("Palette entry 19 (block 1, colour 3): #%06X", stage.colours[19]));
    EXPECT_EQ(MarksOf(View::Palette, inspector::kSwatchRgb), (std::vector<Rect>{Rect{24, 8, 32, 16}}));
}

TEST_F(InspectorTest, TogglesClicksAndSlotsMarkTheirCells)
{
    Build(1);
    EXPECT_TRUE(inspect.Marks(View::Source).empty());
    inspect.SetToggle(Toggle::New, true);
    inspect.SetToggle(Toggle::Mixed, true);
    EXPECT_EQ(MarksOf(View::Source, inspector::kNewRgb),
              (std::vector<Rect>{CellRect(0, 1), CellRect(1, 1), CellRect(2, 1)}));
    EXPECT_EQ(MarksOf(View::Source, inspector::kMixedRgb), (std::vector<Rect>{CellRect(1, 1)}));
    EXPECT_TRUE(MarksOf(View::Source, inspector::kOver256Rgb).empty());
    EXPECT_EQ(inspect.GridOf(View::Source).cell, 0);
    inspect.SetToggle(Toggle::Grid, true);
    EXPECT_EQ(inspect.GridOf(View::Source).cell, 8);
    EXPECT_EQ(inspect.GridOf(View::Chip).cell, 0);

    // A click picks the cell's pattern: its users and its slot.
    EXPECT_TRUE(inspect.Click(View::Source, 13, 5));
    EXPECT_EQ(MarksOf(View::Source, inspector::kSelectedRgb),
              (std::vector<Rect>{CellRect(1, 0), CellRect(2, 0), CellRect(3, 0), CellRect(0, 1)}));
    EXPECT_EQ(MarksOf(View::Chip, inspector::kSelectedRgb), (std::vector<Rect>{Rect{0, 8, 8, 16}}));
    // Hovering a slot marks the cells that use it.
    EXPECT_TRUE(inspect.Point(View::Chip, true, 12, 3));
    EXPECT_EQ(MarksOf(View::Source, inspector::kSlotHoverRgb), (std::vector<Rect>{CellRect(1, 1)}));
    EXPECT_EQ(MarksOf(View::Chip, inspector::kSlotHoverRgb), (std::vector<Rect>{Rect{8, 0, 16, 8}}));
    EXPECT_FALSE(inspect.Point(View::Chip, true, 13, 4)); // the same slot: nothing to redraw
    // A new build drops what was picked.
    inspect.Update(cm);
    EXPECT_TRUE(MarksOf(View::Source, inspector::kSelectedRgb).empty());
    EXPECT_TRUE(MarksOf(View::Chip, inspector::kSlotHoverRgb).empty());
}

TEST_F(InspectorTest, NothingBeforeABuildOrAfterAFailedOne)
{
    Indexed full(33 * 8, 32 * 8); // 1056 cells, each its own pattern: the 1025th fails
    std::mt19937 rng(3);
    for (int cy = 0; cy < 32; ++cy)
        for (int cx = 0; cx < 33; ++cx) PutBlock(full, cx, cy, RandomBlock(rng, 1));
    LoadSource(cm, dir, full);
    ASSERT_FALSE(cm.BuildBgMap({}).m_bOK);
    inspect.Update(cm);
    EXPECT_TRUE(inspector::CellsOf(cm).empty());
    EXPECT_EQ(inspector::BudgetText(cm), "");

    LoadSource(cm, dir, stage);
    inspect.Update(cm);
    EXPECT_TRUE(inspector::CellsOf(cm).empty());
    EXPECT_EQ(inspector::BudgetText(cm), "");
    inspect.Point(View::Source, true, 3, 3);
    EXPECT_EQ(inspect.Readout(), "");
    EXPECT_FALSE(inspect.Click(View::Source, 3, 3));
}

// A build for a host that tells no cells keeps none, and its map, chip image and count are
// the build's that keeps them.
TEST_F(InspectorTest, ABuildThatTellsNoCellsKeepsNoneAndTheSameMap)
{
    Build(1);
    const std::vector<BgMapEntry> map = cm.BgMap();
    const std::vector<std::uint8_t> chip = cm.Chip().PixelBytes();
    const int count = cm.DefCount();
    ASSERT_FALSE(inspector::CellsOf(cm).empty());
    BgMapOptions options;
    options.startNumber = 1;
    options.cellPatterns = false;
    LoadSource(cm, dir, stage);
    ASSERT_TRUE(cm.BuildBgMap(options).m_bOK);
    EXPECT_TRUE(cm.CellPatterns().empty());
    EXPECT_TRUE(inspector::CellsOf(cm).empty());
    EXPECT_EQ(cm.BgMap(), map);
    EXPECT_EQ(cm.Chip().PixelBytes(), chip);
    EXPECT_EQ(cm.DefCount(), count);
}

// The grid is a dotted line where each cell starts, whatever the zoom; marks nest by their inset.
TEST(InspectorDrawing, GridAndNestedMarks)
{
    const views::Picture grey{24, 16, [](int, int) { return 0x808080u; }};
    const platform::Surface up = views::Render(grey, {2, 1}, {0, 0, 48, 32},
                                               {{{8, 0, 16, 8}, 0x00FF00, 1}, {{8, 0, 16, 8}, 0xFF00FF, 2}}, {8});
    for (int y = 0; y < 32; ++y) EXPECT_EQ(up.At(16, y), (y & 1) ? 0xFFFFFFu : 0u) << y; // x + y odd: white
    EXPECT_EQ(up.At(15, 5), 0x808080u);
    EXPECT_EQ(up.At(17, 1), 0x00FF00u); // inset 1 from (16, 0)
    EXPECT_EQ(up.At(18, 2), 0xFF00FFu);
    EXPECT_EQ(up.At(30, 14), 0x00FF00u);
    EXPECT_EQ(up.At(20, 8), 0x808080u);
    const platform::Surface down = views::Render(grey, {1, 2}, {0, 0, 12, 8}, {}, {8});
    for (int x = 0; x < 12; ++x) EXPECT_EQ(down.At(x, 1) != 0x808080u, x % 4 == 0) << x;
    // At 1/4 a cell is 2x2 on screen: a mark of any inset fills it.
    const platform::Surface small = views::Render(grey, {1, 4}, {0, 0, 6, 4}, {{{8, 8, 16, 16}, 0xFF00FF, 3}});
    for (const auto& [x, y] : {std::pair{2, 2}, {3, 2}, {2, 3}, {3, 3}}) EXPECT_EQ(small.At(x, y), 0xFF00FFu);
    EXPECT_EQ(small.At(1, 2), 0x808080u);
}
