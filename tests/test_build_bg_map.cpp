/*
 * Checks how BuildBgMap cuts an indexed picture into 8x8 patterns and fills a map with one entry
 * per whole cell. A typical test draws a picture from blocks, writes and loads it through a
 * TempDir, builds, then compares map, pattern count, chip pixels or log bytes. Pattern 0 is the
 * blank one, so default builds number new patterns from 1 and DefCount includes it. Tests with a
 * preset load it after the source and build with keepPatterns.
 */
#include <gtest/gtest.h>

#include <optional>

#include "engine/ChipMaker.h"
#include "test_engine_helpers.h"
#include "tests/support/save_to_paths.h"
#include "text/messages.h"

using namespace enginetest;

namespace {

struct Cell {
    int cx;
    int cy;
    bool operator==(const Cell&) const = default;
};

// A source of w x h cells whose cells are all different (random, block 1) or blank.
Indexed RandomCells(int w, int h, std::uint32_t seed, const std::vector<Cell>& blank = {})
{
    std::mt19937 rng(seed);
    Indexed src(8 * w, 8 * h);
    src.colours = DistinctColours(256);
    for (int cy = 0; cy < h; ++cy)
        for (int cx = 0; cx < w; ++cx)
            if (std::find(blank.begin(), blank.end(), Cell{cx, cy}) == blank.end())
                PutBlock(src, cx, cy, RandomBlock(rng, 1));
    return src;
}

std::string BuildWithLog(ChipMaker& cm, int start, CRes& result, MismatchSet* set = nullptr)
{
    MemoryLog log;
    result = cm.BuildBgMap({.startNumber = start, .mismatchSet = set, .log = &log.log});
    return log.Bytes();
}

BgMapEntry EntryAt(const ChipMaker& cm, int cx, int cy)
{
    // Entries run row by row: on a map 3 cells wide, cell (1, 2) is entry 2 * 3 + 1 = 7. The
    // vector index has no bounds check, so the cell must lie inside the map.
    return cm.BgMap()[static_cast<std::size_t>(cy * cm.MapWidth() + cx)];
}

TEST(BuildBgMap, CellsAreVisitedInTwoByTwoBlocksAndStoredInTheirSlots)
{
    struct Case {
        int w;
        int h;
        std::vector<Cell> order;
    };
    // A block goes down its left column before its right one, and a block cut by an edge keeps
    // that order with the cells it has. 3x3 is the smallest size with a whole block, both kinds of
    // cut block and a single-cell corner.
    const Case cases[] = {
        {3, 3, {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}, {2, 1}, {0, 2}, {1, 2}, {2, 2}}},
        {3, 1, {{0, 0}, {1, 0}, {2, 0}}},
        {1, 3, {{0, 0}, {0, 1}, {0, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.w * 10 + c.h);
        TempDir dir;
        ChipMaker cm;
        const Indexed src = RandomCells(c.w, c.h, 7);
        LoadSource(cm, dir, src);
        ASSERT_TRUE(cm.BuildBgMap({}).m_bOK);
        ASSERT_EQ(cm.BgMap().size(), c.order.size());
        for (std::size_t k = 0; k < c.order.size(); ++k) {
            // Slot 0 holds the blank pattern, so the cell at position k gets k + 1: in the 3x3
            // case (0, 2) is at k = 6 and gets 7.
            const int n = static_cast<int>(k) + 1;
            const Cell cell = c.order[k];
            EXPECT_EQ(EntryAt(cm, cell.cx, cell.cy), BgMapEntry::Make(0, 0, 1, n));
            const SlotOrigin slot = PatternSlot(n);
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x)
                    ASSERT_EQ(cm.Chip().GetPixelIndex(slot.x + x, slot.y + y),
                              src.At(8 * cell.cx + x, 8 * cell.cy + y));
        }
        EXPECT_EQ(cm.DefCount(), static_cast<int>(c.order.size()) + 1);
        EXPECT_FALSE(cm.Chip().IsEditing());
    }
}

TEST(BuildBgMap, StartNumberAndBlankCells)
{
    struct Case {
        int start;
        int firstNew;
    };
    // Start numbers below 1 act as 1, because slot 0 stays blank. 0x3FF is the last of the 1024
    // slots: one new pattern still fits and the count ends at 1024.
    for (const Case c : {Case{-1, 1}, Case{0, 1}, Case{1, 1}, Case{5, 5}, Case{0x100, 0x100}, Case{0x3FF, 0x3FF}}) {
        SCOPED_TRACE(c.start);
        TempDir dir;
        ChipMaker cm;
        LoadSource(cm, dir, RandomCells(2, 1, 3, {{0, 0}}));
        ASSERT_TRUE(cm.BuildBgMap({.startNumber = c.start}).m_bOK);
        EXPECT_EQ(EntryAt(cm, 0, 0), BgMapEntry::Make(0, 0, 0, 0)); // blank cells match pattern 0
        // The entry keeps the number modulo 256, so 0x100 is stored as 0 and 0x3FF as 255, while
        // DefCount gives the full value.
        EXPECT_EQ(EntryAt(cm, 1, 0), BgMapEntry::Make(0, 0, 1, c.firstNew % 256));
        EXPECT_EQ(cm.DefCount(), c.firstNew + 1);
    }
}

TEST(BuildBgMap, SizeLinesAndPatternCountInTheLog)
{
    TempDir dir;
    ChipMaker cm;
    // 20 / 8 and 12 / 8 round down to 2 x 1 cells, leaving 4 pixel columns and 4 pixel rows
    // outside the map. Two drawn cells plus pattern 0 make the logged count of 3.
    Indexed src(20, 12);
    src.colours = DistinctColours(256);
    std::mt19937 rng(5);
    PutBlock(src, 0, 0, RandomBlock(rng, 2));
    PutBlock(src, 1, 0, RandomBlock(rng, 2));
    src.At(19, 11) = 0x33; // beyond the last whole cell: not converted
    LoadSource(cm, dir, src);
    CRes r;
    const std::string log = BuildWithLog(cm, 0, r);
    ASSERT_TRUE(r.m_bOK);
    EXPECT_EQ(log, LogBytes("画像サイズ　　：(20, 12)\nBGマップサイズ：(2, 1)\n定義パターン数：3\n"));
    EXPECT_EQ(cm.BgMap().size(), 2u);
}

TEST(BuildBgMap, WarningAbove256Patterns)
{
    for (const int distinct : {255, 256}) {
        SCOPED_TRACE(distinct);
        TempDir dir;
        ChipMaker cm;
        std::vector<Cell> blank;
        // For 255 this blanks cell (15, 15) alone; for 256 the loop does not run. With pattern 0
        // the totals are 256 and 257, the two sides of the warning limit, and both builds succeed.
        for (int cx = 16 - (256 - distinct); cx < 16; ++cx) blank.push_back({cx, 15});
        LoadSource(cm, dir, RandomCells(16, 16, 11, blank));
        CRes r;
        const std::string log = BuildWithLog(cm, 0, r);
        ASSERT_TRUE(r.m_bOK);
        const std::string tail = distinct == 255 ? "定義パターン数：256\n"
                                                 : "定義パターン数：257\n※最大のBG定義数 256 を超えています。\n";
        EXPECT_EQ(log, LogBytes("画像サイズ　　：(128, 128)\nBGマップサイズ：(16, 16)\n" + tail));
    }
}

TEST(BuildBgMap, FailsWhenThe1024SlotsAreUsedUp)
{
    TempDir dir;
    ChipMaker cm;
    LoadSource(cm, dir, RandomCells(32, 32, 21)); // 1024 different cells, 1023 free slots
    CRes r;
    // With even sides the last cell visited is (31, 31). The 1023 cells before it take numbers 1
    // to 1023, so it is the first without a slot.
    const std::string log = BuildWithLog(cm, 0, r);
    EXPECT_FALSE(r.m_bOK);
    EXPECT_EQ(r.m_strMsg, msg::kTooManyPatterns);
    EXPECT_EQ(r.m_place, (FailurePlace{31, 31, 248, 248}));
    EXPECT_EQ(log, LogBytes("画像サイズ　　：(256, 256)\nBGマップサイズ：(32, 32)\n"
                            "BG定義のパターンが1024を超えました。元画像メッシュ位置：(31, 31)\n"));
    EXPECT_EQ(cm.DefCount(), 1024);
    EXPECT_FALSE(cm.Chip().IsEditing());
    EXPECT_EQ(EntryAt(cm, 31, 30), BgMapEntry::Make(0, 0, 1, 1023 % 256)); // the last one defined
}

// A map of many thousand cells: the numbering and a failure's place are those of one pass
// in the 2x2 order. The later rows bring new tiles, so the 1024th pattern is met late,
// past an odd bottom edge; a map over 4096 cells wide keeps the order across its row pairs.
TEST(BuildBgMap, LargeMapsKeepTheOnePassNumberingAndFailurePlace)
{
    // Rows above lateFrom draw from the first earlyTiles tiles, the others from the first
    // lateTiles. Both ranges start at tile 0, so late rows mix known tiles with new ones. 600
    // tiles fit in the 1023 free slots; 1100 can overflow them.
    struct Row {
        int w, h;
        int lateFrom; // the first cell row of the late tiles
        int earlyTiles;
        int lateTiles;
        bool fails;
    };
    // The last row fails inside the first piece of cells: the run must end, not wait.
    for (const Row& row :
         {Row{257, 75, 60, 300, 600, false}, Row{257, 75, 60, 100, 1100, true}, Row{8203, 3, 2, 300, 600, false},
          Row{8203, 3, 2, 100, 1100, true}, Row{8203, 3, 0, 1100, 1100, true}}) {
        SCOPED_TRACE(testing::Message() << row.w << "x" << row.h << ", " << row.lateTiles);
        const int w = row.w, h = row.h;
        std::mt19937 rng(5);
        std::vector<Block> tiles;
        for (int t = 0; t < row.lateTiles; ++t) tiles.push_back(RandomBlock(rng, 1));
        Indexed src(8 * w, 8 * h);
        src.colours = DistinctColours(256);
        std::vector<int> tileAt(static_cast<std::size_t>(w) * h);
        for (int cy = 0; cy < h; ++cy)
            for (int cx = 0; cx < w; ++cx) {
                const int t = static_cast<int>(
                    rng() % static_cast<unsigned>(cy < row.lateFrom ? row.earlyTiles : row.lateTiles));
                tileAt[static_cast<std::size_t>(cy) * w + cx] = t;
                PutBlock(src, cx, cy, tiles[static_cast<std::size_t>(t)]);
            }

        // Cells the model does not number keep a default entry, so after a failure the real map
        // must also hold default entries from the failing cell on, in visiting order.
        std::vector<BgMapEntry> expected(tileAt.size());
        // Number given to each tile, with 0 meaning none yet; that works as a marker because
        // numbers start at 1 here.
        std::vector<int> number(tiles.size(), 0);
        int next = 1;
        std::optional<Cell> failed;
        ForEachCellTwoByTwo(w, h, [&](int cx, int cy) {
            if (failed) return;
            int& n = number[static_cast<std::size_t>(tileAt[static_cast<std::size_t>(cy) * w + cx])];
            // Tested before a number is handed out: at the limit a tile that already has one still
            // maps, and a new one fails. next then stays at kMaxPatterns, the value DefCount must
            // show.
            if (n == 0 && next == kMaxPatterns) {
                failed = Cell{cx, cy};
                return;
            }
            if (n == 0) n = next++;
            expected[static_cast<std::size_t>(cy) * w + cx] = BgMapEntry::Make(0, 0, 1, n % 256);
        });
        // Checks the test data rather than the engine: the random tiles must really overflow, or
        // not, as the row says.
        ASSERT_EQ(failed.has_value(), row.fails);
        if (failed) {
            ASSERT_GE(failed->cy, row.lateFrom);
        }

        TempDir dir;
        ChipMaker cm;
        LoadSource(cm, dir, src);
        const CRes r = cm.BuildBgMap({});
        EXPECT_EQ(r.m_bOK, !row.fails);
        if (failed) {
            EXPECT_EQ(r.m_place, (FailurePlace{failed->cx, failed->cy, 8 * failed->cx, 8 * failed->cy}));
        }
        EXPECT_EQ(cm.DefCount(), next);
        EXPECT_EQ(cm.BgMap(), expected);
    }
}

TEST(BuildBgMap, ColourTableIsTheSourcesAndZeroBeyondIt)
{
    TempDir dir;
    ChipMaker cm;
    Indexed big(32, 32);
    big.colours = DistinctColours(256);
    Indexed src(8, 8, 4);
    src.colours = DistinctColours(16);
    LoadSource(cm, dir, src);
    LoadPreset(cm, dir, big); // 256 entries that are not black
    ASSERT_TRUE(cm.BuildBgMap({.keepPatterns = true}).m_bOK);
    for (int i = 0; i < 256; ++i) {
        SCOPED_TRACE(i);
        const RgbQuad e = cm.Chip().ColorTable()[static_cast<std::size_t>(i)];
        EXPECT_EQ(e, i < 16 ? cm.Source().ColorTable()[static_cast<std::size_t>(i)] : RgbQuad{});
    }
    EXPECT_EQ(cm.Chip().ColorTable()[3].rgbReserved, 3); // reserved byte copied too
}

TEST(BuildBgMap, KeptPresetPatternsAreMatchedBelowTheStartNumberOnly)
{
    TempDir dir;
    ChipMaker cm;
    std::mt19937 rng(8);
    std::array<Block, 6> preset{};
    for (int n = 0; n < 6; ++n) preset[static_cast<std::size_t>(n)] = RandomBlock(rng, 2);
    const Block fresh = RandomBlock(rng, 2);

    // The map is 4 x 1, so cells are met left to right. With start number 3 the candidates are
    // slots 0 to 2 plus what this build defines: cell 0 overwrites slot 3, cell 1 finds slot 2
    // flipped, and cells 2 and 3 take slots 4 and 5.
    Indexed src(32, 8);
    src.colours = DistinctColours(256);
    PutBlock(src, 0, 0, fresh);
    PutBlock(src, 1, 0, Flipped(preset[2], 1));
    PutBlock(src, 2, 0, preset[5]);
    PutBlock(src, 3, 0, preset[0]);
    LoadSource(cm, dir, src);
    Indexed presetPic(64, 16);
    for (int n = 0; n < 6; ++n) {
        const SlotOrigin s = PatternSlot(n);
        PutBlock(presetPic, s.x / 8, s.y / 8, preset[static_cast<std::size_t>(n)]);
    }
    LoadPreset(cm, dir, presetPic);

    ASSERT_TRUE(cm.BuildBgMap({.startNumber = 3, .keepPatterns = true}).m_bOK);
    EXPECT_EQ(EntryAt(cm, 0, 0), BgMapEntry::Make(0, 0, 2, 3));
    EXPECT_EQ(EntryAt(cm, 1, 0), BgMapEntry::Make(1, 0, 2, 2));
    EXPECT_EQ(EntryAt(cm, 2, 0), BgMapEntry::Make(0, 0, 2, 4)); // pattern 5 is not looked at
    EXPECT_EQ(EntryAt(cm, 3, 0), BgMapEntry::Make(0, 0, 2, 5)); // preset pattern 0 became blank
    EXPECT_EQ(ChipBlock(cm.Chip(), 0), Block{});
    EXPECT_EQ(ChipBlock(cm.Chip(), 3), fresh);
    EXPECT_EQ(ChipBlock(cm.Chip(), 1), preset[1]);
    EXPECT_EQ(cm.Chip().Width(), 64); // the preset keeps its size
}

TEST(BuildBgMap, SecondBuildGivesTheSameChipImageAndMap)
{
    TempDir dir;
    ChipMaker cm;
    LoadSource(cm, dir, RandomCells(5, 3, 4, {{1, 1}}));
    ASSERT_TRUE(cm.BuildBgMap({}).m_bOK);
    const std::vector<std::uint8_t> bits = cm.Chip().PixelBytes();
    const std::vector<BgMapEntry> map = cm.BgMap();
    // This run meets a chip image the first one filled; if old patterns took part in the matching,
    // the numbering could change.
    ASSERT_TRUE(cm.BuildBgMap({}).m_bOK);
    EXPECT_EQ(cm.Chip().PixelBytes(), bits);
    EXPECT_EQ(cm.BgMap(), map);
}

TEST(BuildBgMap, WithoutASourceTheMapIsEmpty)
{
    ChipMaker cm;
    CRes r;
    EXPECT_EQ(BuildWithLog(cm, 0, r), LogBytes("画像サイズ　　：(0, 0)\nBGマップサイズ：(0, 0)\n定義パターン数：1\n"));
    EXPECT_TRUE(r.m_bOK);
    EXPECT_TRUE(cm.BgMap().empty());
}

TEST(BuildBgMap, WholeLogOfASmallConversion)
{
    TempDir dir;
    ChipMaker cm;
    std::mt19937 rng(2);
    Indexed src(24, 8);
    src.colours = DistinctColours(256);
    Block mixed = RandomBlock(rng, 1);
    // Index 0x23 lies in palette block 2 and the rest of the tile in block 1, hence the mismatch
    // line at pixel (4, 2). The flipped copy in cell 1 adds no second line.
    At(mixed, 4, 2) = 0x23;
    PutBlock(src, 0, 0, mixed);
    PutBlock(src, 1, 0, Flipped(mixed, 2));
    LoadSource(cm, dir, src);
    WriteFile(dir / "f.csv", "1:01:9\r\n");
    MismatchSet set;
    MemoryLog log;
    ASSERT_TRUE(cm.LoadFootingCsv(dir / "f.csv", &log.log).m_bOK);
    ASSERT_TRUE(cm.BuildBgMap({.mismatchSet = &set, .log = &log.log}).m_bOK);
    ASSERT_TRUE(testsupport::MakeCodeImage(cm, dir / "w_code.bmp", &set, &log.log).m_bOK);
    // Code 01 counts 2, for the tile and its flipped copy. The third cell is blank and gets no
    // line, while the pattern count of 2 includes pattern 0.
    EXPECT_EQ(log.Bytes(),
              LogBytes("足場コード：0x101:9\n[9]0x101\n"
                       "画像サイズ　　：(24, 8)\nBGマップサイズ：(3, 1)\n"
                       "パレットブロックに不整合があります。code：01, ピクセル位置：(4, 2), BG位置：(0, 0), "
                       "参照パレットブロック：1 (0, 0), 不整合パレットブロック：2 (4, 2)\n"
                       "定義パターン数：2\n"
                       "コード出現回数：\n[01] 2\n"));
}

} // namespace
