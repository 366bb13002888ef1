#include <gtest/gtest.h>

#include <tuple>

#include "engine/ChipMaker.h"
#include "run_cli.h"
#include "test_engine_helpers.h"
#include "tests/support/save_to_paths.h"
#include "text/messages.h"

using namespace enginetest;

namespace {

// Lower bits 0-15, about one pixel in five of colour 0.
Block RandomShape(std::mt19937& rng)
{
    Block b{};
    for (int& v : b) v = rng() % 5 == 0 ? 0 : 1 + static_cast<int>(rng() % 15);
    return b;
}

// The shape in one palette block; its colour-0 pixels are index 0 or colour 0 of the block.
Block InBlock(const Block& shape, int block, std::mt19937& rng)
{
    Block b{};
    for (std::size_t i = 0; i < b.size(); ++i)
        b[i] = shape[i] == 0 ? (rng() % 2 ? 16 * block : 0) : 16 * block + shape[i];
    return b;
}

struct Generated {
    Indexed source{96, 80};
    Indexed preset{256, 128}; // room for every slot below 256
    int presetCount = 0;
};

Generated Generate(std::uint32_t seed, bool withPreset)
{
    std::mt19937 rng(seed);
    Generated g;
    g.source.colours = DistinctColours(256);
    std::vector<Block> shapes;
    for (int i = 0; i < 12; ++i) shapes.push_back(RandomShape(rng));
    if (withPreset) {
        g.presetCount = 20;
        for (int n = 1; n < g.presetCount; ++n) {
            const Block shape = n % 3 == 0 ? shapes[static_cast<std::size_t>(n) % shapes.size()] : RandomShape(rng);
            const SlotOrigin s = PatternSlot(n);
            PutBlock(g.preset, s.x / 8, s.y / 8, InBlock(shape, static_cast<int>(rng() % 4), rng));
            if (n % 3 != 0) shapes.push_back(shape);
        }
    }
    for (int cy = 0; cy < 10; ++cy) {
        for (int cx = 0; cx < 12; ++cx) {
            const Block& shape = shapes[rng() % shapes.size()];
            Block cell = Flipped(InBlock(shape, static_cast<int>(rng() % 4), rng), static_cast<int>(rng() % 4));
            if (rng() % 8 == 0) At(cell, static_cast<int>(rng() % 8), static_cast<int>(rng() % 8)) = 0x51; // mixed
            PutBlock(g.source, cx, cy, cell);
        }
    }
    return g;
}

// The one palette block of the pixels whose lower bits are not 0; -1 when mixed or none.
int SingleBlock(const Indexed& src, int cx, int cy)
{
    int block = -1;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            const int v = src.At(8 * cx + x, 8 * cy + y);
            if ((v & 15) == 0) continue;
            if (block >= 0 && v / 16 != block) return -1;
            block = v / 16;
        }
    }
    return block;
}

class RoundTrip : public ::testing::TestWithParam<std::tuple<std::uint32_t, bool, bool>> {};

TEST_P(RoundTrip, EachCellIsItsPatternDrawnWithItsFlipAndBlock)
{
    const auto [seed, matchBlock, withPreset] = GetParam();
    const Generated g = Generate(seed, withPreset);
    TempDir dir;
    ChipMaker cm;
    LoadSource(cm, dir, g.source);
    if (withPreset) LoadPreset(cm, dir, g.preset);
    MismatchSet set;
    const BgMapOptions options{
        .startNumber = g.presetCount, .keepPatterns = withPreset, .matchBlock = matchBlock, .mismatchSet = &set};
    ASSERT_TRUE(cm.BuildBgMap(options).m_bOK);
    ASSERT_LT(cm.DefCount(), 256) << "codes must be pattern numbers for this check";

    int checkedBlocks = 0;
    int flipped = 0;
    int presetUses = 0;
    for (int cy = 0; cy < 10; ++cy) {
        for (int cx = 0; cx < 12; ++cx) {
            SCOPED_TRACE(testing::Message() << "cell " << cx << "," << cy);
            const BgMapEntry e = cm.BgMap()[static_cast<std::size_t>(cy * 12 + cx)];
            ASSERT_EQ(e.status(), 0);
            flipped += e.flip() != 0;
            presetUses += e.code() > 0 && e.code() < g.presetCount;
            const Block pattern = ChipBlock(cm.Chip(), e.code());
            const int block = SingleBlock(g.source, cx, cy);
            for (int y = 0; y < 8; ++y) {
                for (int x = 0; x < 8; ++x) {
                    const int s = g.source.At(8 * cx + x, 8 * cy + y);
                    const int p = At(Flipped(pattern, e.flip()), x, y);
                    ASSERT_EQ(p & 15, s & 15) << x << "," << y;
                    if (matchBlock) {
                        ASSERT_EQ(p, s) << x << "," << y;
                    }
                    if (block >= 0 && (s & 15) != 0) {
                        ASSERT_EQ((e.palBlock() << 4) | (p & 15), s) << x << "," << y;
                        ++checkedBlocks;
                    }
                }
            }
        }
    }
    EXPECT_GT(checkedBlocks, 0);
    EXPECT_GT(flipped, 0);
    EXPECT_EQ(presetUses > 0, withPreset);

    // The same conversion checked from its files, as a user checks one.
    const CRes saved = testsupport::SaveChipAndMap(cm, dir / "gen.bmp", dir / "gen.mdt", dir / "gen.pwm",
                                                   dir / "gen_pworld.csv");
    ASSERT_TRUE(saved.m_bOK);
    const CliRun v = RunCli({"verify", "source.bmp", "--out-dir", ".", "--name", "gen"}, dir.str());
    EXPECT_EQ(v.status, 0) << v.out << v.err;
    EXPECT_EQ(v.out, msg::Format(msg::kVerifyAllMatch, 120) + "\n");
}

INSTANTIATE_TEST_SUITE_P(Generated, RoundTrip,
                         ::testing::Combine(::testing::Values(1u, 2u, 3u), ::testing::Bool(), ::testing::Bool()));

} // namespace
