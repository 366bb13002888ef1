/*
 * Checks how one 8x8 cell becomes a map entry: it either reuses a pattern already in the chip
 * image, in one of four orientations, or is stored there as a new one. In the fixture tests Reset
 * sets up a blank chip and a pattern count, Put draws known patterns, and Match runs one matcher
 * and carries its count back, so calls in a row build on one another. The tests outside the
 * fixture cover the slot layout, a single comparison, and the facts studied for the indexed
 * search.
 */
#include <gtest/gtest.h>

#include "convert/pattern_matcher.h"
#include "test_engine_helpers.h"

using namespace enginetest;

namespace {

// A blank 256x256 chip image with `count` patterns taken as defined; cells are matched
// against it as the build matches them, with the plain scan (the index is held equal to
// it by the differential test).
class MatchFixture : public ::testing::Test {
protected:
    // A count of n means patterns 0 to n-1 are defined and the next new one gets number n. Slots
    // not drawn with Put stay blank, so they can only match a cell whose lower colour bits are all
    // 0.
    void Reset(int count = 1)
    {
        ASSERT_TRUE(chip.Create(256, 256, 8));
        defCount = count;
    }
    void Put(int n, const Block& pattern) { PutChipBlock(chip, n, pattern); }
    // Builds a fresh matcher from defCount and writes its count back, so a second call without
    // Reset sees the pattern the first one added.
    BgMapEntry Match(const Block& cell, int cx = 0, bool matchBlock = false, CLogFile* log = nullptr,
                     MismatchSet* set = nullptr)
    {
        chip.BeginEdit();
        PatternMatcher matcher(chip, defCount, matchBlock, PatternSearch::PlainScan);
        const BgMapEntry e = matcher.MatchCell(cell, cx, 0, set, log).entry;
        defCount = matcher.Count();
        chip.EndEdit();
        return e;
    }
    // Returns the log's bytes; the map entry is left in `last`.
    std::string MatchWithLog(const Block& cell, int cx, bool matchBlock, MismatchSet* set = nullptr)
    {
        MemoryLog log;
        last = Match(cell, cx, matchBlock, &log.log, set);
        return log.Bytes();
    }

    TempDir dir;
    DibImage chip;
    int defCount = 1;
    // The fixed seed gives the same random blocks on each run, so a failure can be repeated.
    std::mt19937 rng{1234};
    BgMapEntry last;
};

Block Filled(int index)
{
    Block b;
    b.fill(index);
    return b;
}

TEST_F(MatchFixture, NewPatternGoesToItsSlotInTwoByTwoGroups)
{
    struct Case {
        int n;
        int slotX;
        int slotY;
    };
    // Patterns fill 2x2 groups down, then across, with 16 groups to a row. 63 is the last of group
    // 15, at (31, 1); 64 starts group 16, which opens the next row of groups at (0, 2).
    const Case cases[] = {{1, 0, 1}, {2, 1, 0}, {3, 1, 1}, {4, 2, 0}, {63, 31, 1}, {64, 0, 2}, {1023, 31, 31}};
    const Block cell = RandomBlock(rng, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        Reset(c.n);
        const BgMapEntry e = Match(cell);
        // The entry keeps only the low 8 bits of the number: 1023 is stored as 255.
        EXPECT_EQ(e, BgMapEntry::Make(0, 0, 1, c.n % 256));
        EXPECT_EQ(defCount, c.n + 1);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) ASSERT_EQ(chip.GetPixelIndex(8 * c.slotX + x, 8 * c.slotY + y), At(cell, x, y));
    }
}

TEST(PatternSlot, EverySlotNamesThePatternStoredInIt)
{
    std::vector<bool> seen(1024);
    for (int n = 0; n < kMaxPatterns; ++n) {
        const SlotOrigin s = PatternSlot(n);
        ASSERT_EQ(PatternInSlot(s.x / 8, s.y / 8), n);
        // Slots are marked by row * 32 + column. A slot used twice would leave another unmarked,
        // and the count below would fall short of 1024.
        seen[static_cast<std::size_t>(s.y / 8 * 32 + s.x / 8)] = true;
    }
    EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 1024) << "the 1024 slots fill the sheet";
}

TEST_F(MatchFixture, FlipsAreFoundInTheOrderNoneHorizontalVerticalBoth)
{
    const Block pattern = RandomBlock(rng, 1);
    for (int flip : {0, 1, 2, 3}) {
        SCOPED_TRACE(flip);
        // Patterns 0 to 4 stay blank, so only 5 can fit. The count staying at 6 shows the cell was
        // matched and not added.
        Reset(6);
        Put(5, pattern);
        EXPECT_EQ(Match(Flipped(pattern, flip)), BgMapEntry::Make(flip, 0, 1, 5));
        EXPECT_EQ(defCount, 6);
    }
    // Symmetric left to right: fits unflipped and mirrored, reported unflipped.
    Block sym = pattern;
    // Copies the left half onto the right, column 0 to 7, 1 to 6 and so on.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 4; ++x) At(sym, 7 - x, y) = At(sym, x, y);
    Reset(6);
    Put(5, sym);
    EXPECT_EQ(Match(sym).flip(), 0);
    // Unchanged by a half turn: the mirrored cell fits flips 2 and 1; 2 is tried first.
    Block turn = pattern;
    // Copies the top half, turned by 180 degrees, onto the bottom: (0, 0) goes to (7, 7).
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) At(turn, 7 - x, 7 - y) = At(turn, x, y);
    // If the block were its own mirror image too, flip 0 would fit and the order of 2 and 1 would
    // go untested.
    ASSERT_NE(Flipped(turn, 2), turn);
    Reset(6);
    Put(5, turn);
    EXPECT_EQ(Match(Flipped(turn, 2)).flip(), 2);
}

TEST_F(MatchFixture, LowestPatternNumberWinsOverOrientation)
{
    const Block x = RandomBlock(rng, 2);
    Reset(8);
    // Pattern 7 fits x as it stands, but 3 is reached first and fits with flip 3: all orientations
    // of one pattern are tried before the next pattern.
    Put(3, Flipped(x, 3));
    Put(7, x);
    EXPECT_EQ(Match(x), BgMapEntry::Make(3, 0, 2, 3));
}

TEST_F(MatchFixture, PaletteBlockOfMatchedAndNewCells)
{
    // Shape of pattern 9 drawn in block 1; cells below are its shape in other blocks.
    Block shape = RandomBlock(rng, 1);
    // Colour 0 in the corner lets zeroLead put colour 0 of another block there and still fit,
    // since 0x10 and 0x50 share the lower bits 0.
    At(shape, 0, 0) = 0x10;
    auto inBlock = [&](int block) {
        Block b = shape;
        // Swaps the block and keeps the colour: 0x1A in block 3 becomes 0x3A.
        for (int& v : b) v = 16 * block + (v & 15);
        return b;
    };
    Block zeroLead = inBlock(3);
    At(zeroLead, 0, 0) = 0x50; // colour 0 of block 5 first in row order: skipped
    // Lower bits all 0 fit blank pattern 0, and with no other colour to go by the block is that of
    // the top-left pixel, 2. With matchBlock, block 2 differs from the blank pattern's block 0, so
    // the cell becomes new pattern 10.
    Block topLeftOnly = Filled(0x20);

    struct Case {
        const char* what;
        Block cell;
        bool matchBlock;
        BgMapEntry expected;
    };
    const Case cases[] = {
        {"other block, no matchBlock", inBlock(3), false, BgMapEntry::Make(0, 0, 3, 9)},
        {"other block, matchBlock: new", inBlock(3), true, BgMapEntry::Make(0, 0, 3, 10)},
        {"same block, matchBlock", inBlock(1), true, BgMapEntry::Make(0, 0, 1, 9)},
        {"colour 0 first in row order", zeroLead, false, BgMapEntry::Make(0, 0, 3, 9)},
        {"only colour 0: blank pattern, top-left block", topLeftOnly, false, BgMapEntry::Make(0, 0, 2, 0)},
        {"only colour 0 with matchBlock: new, block 0", topLeftOnly, true, BgMapEntry::Make(0, 0, 0, 10)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reset(10);
        Put(9, shape);
        EXPECT_EQ(Match(c.cell, 0, c.matchBlock), c.expected);
    }
}

TEST_F(MatchFixture, NewCellTakesItsBlockInColumnOrderAndMatchedCellInRowOrder)
{
    // Row order meets (7, 0) of block 4 first; column order meets (0, 7) of block 6 first.
    Block cell{};
    At(cell, 7, 0) = 0x41;
    At(cell, 0, 7) = 0x62;
    Reset(1);
    // The first call stores the cell as pattern 1. The second finds it there, as there is no Reset
    // between them, so the same cell gets block 6 when new and 4 when matched.
    EXPECT_EQ(Match(cell), BgMapEntry::Make(0, 0, 6, 1));
    EXPECT_EQ(Match(cell), BgMapEntry::Make(0, 0, 4, 1));
}

TEST_F(MatchFixture, InconsistentNewCellIsLoggedAndAddedToTheSet)
{
    Block cell = Filled(0x11);
    At(cell, 5, 0) = 0x00; // index 0 never counts
    At(cell, 6, 2) = 0x20; // colour 0 of another block does
    At(cell, 1, 3) = 0x35;
    // With 0x105 patterns defined the entry can hold only the low byte, 5, while the log and the
    // set keep the full number.
    Reset(0x105);
    MismatchSet set;
    // Two pixels clash with block 1, but one line is logged. The check runs along rows, so (6, 2)
    // is named; by columns (1, 3) would come first.
    const std::string log = MatchWithLog(cell, 1, false, &set);
    EXPECT_EQ(last, BgMapEntry::Make(0, 0, 1, 5));
    EXPECT_EQ(log, LogBytes("パレットブロックに不整合があります。code：105, ピクセル位置：(6, 2), BG位置：(1, 0), "
                            "参照パレットブロック：1 (0, 0), 不整合パレットブロック：2 (6, 2)\n"));
    EXPECT_EQ(set, MismatchSet{0x105});
    // The cell is still stored unchanged.
    EXPECT_EQ(ChipBlock(chip, 0x105), cell);
}

TEST_F(MatchFixture, ColourZeroOnlyCellWithMatchBlockIsInconsistentAtTheOrigin)
{
    Reset(1);
    MismatchSet set;
    // matchBlock keeps the cell from fitting blank pattern 0. A new cell without any colour but 0
    // takes block 0, so its own top-left pixel, in block 2, already clashes.
    const std::string log = MatchWithLog(Filled(0x20), 1, true, &set);
    EXPECT_EQ(log, LogBytes("パレットブロックに不整合があります。code：01, ピクセル位置：(0, 0), BG位置：(1, 0), "
                            "参照パレットブロック：0 (0, 0), 不整合パレットブロック：2 (0, 0)\n"));
    EXPECT_EQ(set, MismatchSet{1});
}

TEST_F(MatchFixture, WithoutALogNothingIsAddedToTheSet)
{
    Block cell = Filled(0x11);
    At(cell, 3, 3) = 0x21;
    Reset(1);
    MismatchSet set;
    // The mix of blocks 1 and 2 changes nothing in the entry: the cell is stored as pattern 1 with
    // the block met first.
    EXPECT_EQ(Match(cell, 0, false, nullptr, &set), BgMapEntry::Make(0, 0, 1, 1));
    EXPECT_TRUE(set.empty());
}

TEST_F(MatchFixture, ConsistentCellsAreNotLogged)
{
    Block cell = Filled(0x11);
    At(cell, 2, 2) = 0;
    Reset(1);
    MismatchSet set;
    EXPECT_EQ(MatchWithLog(cell, 1, false, &set), "");
    EXPECT_TRUE(set.empty());
}

TEST_F(MatchFixture, SlotLimitOf1024)
{
    const Block cell = RandomBlock(rng, 1);
    // The last free slot: pattern 1023 lies at (31, 31), pixel (248, 248), and its entry keeps
    // 0xFF.
    Reset(1023);
    EXPECT_EQ(Match(cell, 1), BgMapEntry::Make(0, 0, 1, 0xFF));
    EXPECT_EQ(chip.GetPixelIndex(248, 248), At(cell, 0, 0));

    // With the sheet full, the cell gets the value 4 that ComparePattern also returns for no fit.
    // The count stays at 1024 and only the overflow is logged.
    Reset(1024);
    MismatchSet set;
    const std::string log = MatchWithLog(cell, 1, false, &set);
    EXPECT_EQ(last.value, 4u);
    EXPECT_EQ(defCount, 1024);
    EXPECT_EQ(log, LogBytes("BG定義のパターンが1024を超えました。元画像メッシュ位置：(1, 0)\n"));
    EXPECT_TRUE(set.empty());
}

TEST(ComparePattern, ReportsNoFitAndSeesMissingChipPixelsAsIndexMinusOne)
{
    DibImage chip;
    ASSERT_TRUE(chip.Create(256, 256, 8));
    const Block blank = PatternMatcher::ReadBlock(chip, 8, 0);
    EXPECT_EQ(PatternMatcher::ComparePattern(Filled(0x1F), blank, 1, false).value, 4u);
    // A slot beyond a small chip image reads -1: lower bits 15, block 0.
    ASSERT_TRUE(chip.Create(16, 16, 8));
    // Slot 4 starts at x = 16, just outside the 16 pixel wide image.
    const Block missing = PatternMatcher::ReadBlock(chip, PatternSlot(4).x, PatternSlot(4).y);
    EXPECT_EQ(missing, Filled(-1));
    // The block in the entry comes from the cell, not the pattern: 0x1F gives 1 and 0x2F below
    // gives 2, both with lower bits 15.
    EXPECT_EQ(PatternMatcher::ComparePattern(Filled(0x1F), missing, 4, false), BgMapEntry::Make(0, 0, 1, 4));
    EXPECT_EQ(PatternMatcher::ComparePattern(Filled(0x1F), missing, 4, true).value, 4u);
    EXPECT_EQ(PatternMatcher::ComparePattern(Filled(0x2F), missing, 4, false), BgMapEntry::Make(0, 0, 2, 4));
}

} // namespace

// The facts studied ahead of the ordered matching are the rules' own: the mix of palette
// blocks and the block a matched cell takes, over cells with blanks, missing pixels (-1),
// one block or several; and the same read as bytes.
TEST(PatternMatcherStudy, FactsAreThoseOfTheRules)
{
    DibImage chip;
    ASSERT_TRUE(chip.Create(256, 256, 8));
    chip.BeginEdit();
    // Both settings of matchBlock are studied, since neither the mix nor the row-order block may
    // depend on it.
    const PatternMatcher byLowerBits(chip, 1, false, PatternSearch::Indexed);
    const PatternMatcher byBlock(chip, 1, true, PatternSearch::Indexed);
    std::mt19937 rng(77);
    const int values[] = {0, 0, -1, 15, 16, 0x21, 0x2F, 0x30, 0x51, 0xF0, 0xFF};
    for (int round = 0; round < 2000; ++round) {
        Block cell;
        const int kinds = 1 + round % 4; // how many different values the cell draws from
        std::vector<int> pick;
        // Draws can repeat, so a cell may end up with fewer different values than `kinds`.
        for (int k = 0; k < kinds; ++k) pick.push_back(values[rng() % std::size(values)]);
        for (int& v : cell) v = pick[rng() % pick.size()];
        const PatternMatcher::CellFacts facts = (round % 2 == 0 ? byBlock : byLowerBits).Study(cell);
        ASSERT_EQ(facts.mixesBlocks, MixesPaletteBlocks(cell)) << round;
        // A cell always fits itself, so this entry carries the block the plain rules give a
        // matched cell.
        const BgMapEntry self = PatternMatcher::ComparePattern(cell, cell, 1, false);
        ASSERT_EQ(facts.rowOrderBlock, self.palBlock()) << round;
        // A cell inside an indexed picture, read as bytes, has the same facts.
        if (std::find(cell.begin(), cell.end(), -1) != cell.end()) continue;
        // Cells with -1 were skipped above because a byte would turn it into 255, a real index.
        ByteBlock bytes;
        std::transform(cell.begin(), cell.end(), bytes.begin(), [](int v) { return static_cast<std::uint8_t>(v); });
        for (const PatternMatcher* m : {&byLowerBits, &byBlock}) {
            const PatternMatcher::CellFacts a = m->Study(cell), b = m->Study(bytes);
            ASSERT_EQ(a.key, b.key) << round;
            // Equal keys must also hash alike, or a lookup by hash would miss them.
            ASSERT_EQ(a.key.hash, b.key.hash) << round;
            ASSERT_EQ(a.rowOrderBlock, b.rowOrderBlock) << round;
            ASSERT_EQ(a.mixesBlocks, b.mixesBlocks) << round;
        }
    }
}
