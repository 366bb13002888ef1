// The palette packer: cells' colour sets into as few 15-colour blocks as it can find.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

#include "convert/palette_pack.h"

namespace {

ColourSet Sorted(std::set<std::uint32_t> s) { return ColourSet(s.begin(), s.end()); }

void ExpectHolds(const Packing& p, const std::vector<ColourSet>& sets, int capacity)
{
    ASSERT_EQ(p.blockOf.size(), sets.size());
    for (const ColourSet& b : p.blocks) EXPECT_LE(static_cast<int>(b.size()), capacity);
    for (std::size_t i = 0; i < sets.size(); ++i) {
        const int b = p.blockOf[i];
        ASSERT_GE(b, 0) << "set " << i;
        const ColourSet& block = p.blocks[static_cast<std::size_t>(b)];
        EXPECT_TRUE(std::includes(block.begin(), block.end(), sets[i].begin(), sets[i].end())) << "set " << i;
        for (int lower = 0; lower < b; ++lower) {
            const ColourSet& l = p.blocks[static_cast<std::size_t>(lower)];
            EXPECT_FALSE(std::includes(l.begin(), l.end(), sets[i].begin(), sets[i].end())) << "set " << i;
        }
    }
}

// K blocks of 15 colours, many of them shared (outlines, darks: each block takes 6 of a pool
// of 9), and cells drawn from one block each: a packing into K blocks exists by construction.
std::vector<ColourSet> Constructed(std::uint32_t seed, int k, int cells)
{
    std::mt19937 random(seed);
    std::vector<std::vector<std::uint32_t>> blocks(static_cast<std::size_t>(k));
    std::uint32_t next = 0x100;
    for (auto& b : blocks) {
        std::vector<std::uint32_t> pool = {0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70, 0x80, 0x90};
        std::shuffle(pool.begin(), pool.end(), random);
        b.assign(pool.begin(), pool.begin() + 6);
        while (b.size() < 15) b.push_back(next++);
    }
    std::vector<ColourSet> sets;
    for (int i = 0; i < cells; ++i) {
        const auto& b = blocks[random() % blocks.size()];
        std::set<std::uint32_t> s;
        const std::size_t n = 2 + random() % 7; // small cells: most colours are shared ones
        while (s.size() < n) s.insert(b[random() % b.size()]);
        sets.push_back(Sorted(s));
    }
    return sets;
}

TEST(PalettePack, SetsPackableIntoKBlocksNeedAtMostK)
{
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        const int k = 2 + static_cast<int>(seed % 15);
        const std::vector<ColourSet> sets = Constructed(seed, k, 40 + static_cast<int>(seed * 37 % 400));
        const Packing p = PackColourSets(sets);
        EXPECT_LE(static_cast<int>(p.blocks.size()), k) << "seed " << seed;
        ExpectHolds(p, sets, 15);
        EXPECT_EQ(PackColourSets(sets).blocks, p.blocks) << "deterministic, seed " << seed;
    }
}

// Cases that trip simple packers: merging by overlap alone joins the two sets that share
// most and then cannot place the rest.
TEST(PalettePack, KnownTraps)
{
    const auto range = [](std::uint32_t from, std::uint32_t to) {
        ColourSet s;
        for (std::uint32_t c = from; c < to; ++c) s.push_back(c);
        return s;
    };
    struct Case {
        const char* what;
        std::vector<ColourSet> sets;
        std::size_t blocks;
    };
    ColourSet eightA = range(0, 8), sevenA = range(8, 15), eightB = range(100, 108), sevenB = range(108, 115);
    ColourSet overlap = range(4, 12); // shares 4 with each A half
    const std::vector<Case> cases = {
        {"nothing", {}, 0},
        {"one colour", {{5}}, 1},
        {"subsets are free", {range(0, 15), range(0, 3), range(3, 9), {14}}, 1},
        {"two halves and a bridge", {eightA, sevenA, overlap, eightB, sevenB}, 2},
        {"fifteen apart", {range(0, 15), range(15, 30), range(30, 45)}, 3},
        {"pairs that all fit one", {{1, 2}, {2, 3}, {3, 4}, {4, 5}, {1, 5}}, 1},
    };
    for (const Case& c : cases) {
        const Packing p = PackColourSets(c.sets);
        EXPECT_EQ(p.blocks.size(), c.blocks) << c.what;
        ExpectHolds(p, c.sets, 15);
    }
}

// Sets that no two share a block: past 4 x the limit the search stops, incomplete, at once.
TEST(PalettePack, AHopelessPackingStopsAndSaysSo)
{
    std::vector<ColourSet> sets;
    for (std::uint32_t i = 0; i < 40; ++i) {
        ColourSet s;
        for (std::uint32_t k = 0; k < 10; ++k) s.push_back(i * 10 + k);
        sets.push_back(s);
    }
    const Packing p = PackColourSets(sets, 15, 2);
    EXPECT_FALSE(p.complete);
    EXPECT_LE(p.blocks.size(), 9u);
    EXPECT_EQ(std::count(p.blockOf.begin(), p.blockOf.end(), -1), static_cast<long>(sets.size() - p.blocks.size()));
    const Packing all = PackColourSets(sets, 15, 40);
    EXPECT_TRUE(all.complete);
    EXPECT_EQ(all.blocks.size(), 40u);
}

} // namespace
