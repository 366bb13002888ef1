/*
 * Builds seeded random stages, converts them with ChipMaker and checks the map and chip image
 * against the source pixels. A stage is cut from a pool of shapes that are flipped and recoloured,
 * so the conversion has repeats to find, and some cells mix palette blocks. The expected
 * differences are worked out here from source and map, then compared with what the verify command
 * reports on the saved files. Two further tests hold the two CompareStage overloads to the same
 * findings and run ReadMap over a map long enough to be read in pieces.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include <nlohmann/json.hpp>

#include "convert/reverse.h"
#include "engine/ChipMaker.h"
#include "run_cli.h"
#include "test_engine_helpers.h"
#include "tests/support/save_to_paths.h"
#include "text/messages.h"

using namespace enginetest;
using json = nlohmann::json;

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
    // With block 2, shape value 5 becomes index 37, while value 0 becomes 32 or 0 at random. Cells
    // with the same lower bits can therefore still differ in their full indices.
    for (std::size_t i = 0; i < b.size(); ++i)
        b[i] = shape[i] == 0 ? (rng() % 2 ? 16 * block : 0) : 16 * block + shape[i];
    return b;
}

// The source is 12 by 10 cells of 8 by 8 pixels, the 120 cells that the loops below count on.
// Without a preset presetCount stays 0.
struct Generated {
    Indexed source{96, 80};
    Indexed preset{256, 128}; // room for every slot below 256
    int presetCount = 0;
};

// The pool starts with twelve random shapes, and new shapes drawn into the preset join it. Stage
// cells are picked from the same pool, which is what lets some of them match a preset pattern.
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
            // Every third slot repeats a pooled shape, so the preset holds duplicates in the lower
            // bits. At n = 12 the pool has 20 shapes and number 12 is the one slot 1 added; its
            // palette block is drawn anew.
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
            // 0x51 is colour 1 of block 5, and the cells use blocks 0 to 3 only. One such pixel
            // mixes the cell, unless no other pixel in it has a colour.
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
            // Colour-0 pixels have no say: InBlock may write them as index 0 whatever the cell's
            // block is.
            if ((v & 15) == 0) continue;
            if (block >= 0 && v / 16 != block) return -1;
            block = v / 16;
        }
    }
    return block;
}

// Tells a mixed cell from a blank one, since SingleBlock returns -1 for both.
bool HasColour(const Indexed& src, int cx, int cy)
{
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            if ((src.At(8 * cx + x, 8 * cy + y) & 15) != 0) return true;
    return false;
}

// The parameters are the seed, matchBlock and withPreset, in that order.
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
    // A cell comes back as drawn when every pixel, blank ones too, is in its entry's block.
    json notBack = json::array();
    int mixed = 0;
    for (int cy = 0; cy < 10; ++cy) {
        for (int cx = 0; cx < 12; ++cx) {
            SCOPED_TRACE(testing::Message() << "cell " << cx << "," << cy);
            const BgMapEntry e = cm.BgMap()[static_cast<std::size_t>(cy * 12 + cx)];
            ASSERT_EQ(e.status(), 0);
            flipped += e.flip() != 0;
            // Codes 1 to 19 count as the preset's; slot 0 is left out because Generate draws
            // nothing there. Without a preset the range is empty, so the count must stay 0.
            presetUses += e.code() > 0 && e.code() < g.presetCount;
            const Block pattern = ChipBlock(cm.Chip(), e.code());
            const int block = SingleBlock(g.source, cx, cy);
            int away = 0;
            // Index 0 in a cell whose entry says block 2 counts as away: it would be drawn as
            // index 32. Lower bits are not looked at here, as the loop below asserts them.
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x) away += g.source.At(8 * cx + x, 8 * cy + y) / 16 != e.palBlock();
            const bool mixes = block < 0 && HasColour(g.source, cx, cy);
            // Keys, values and cell order must be those of verify's JSON, because the whole array
            // is compared with its "cells" below.
            if (away > 0) notBack.push_back({{"cell", {cx, cy}}, {"pixels", away}, {"mixed", mixes}});
            mixed += away > 0 && mixes;
            for (int y = 0; y < 8; ++y) {
                for (int x = 0; x < 8; ++x) {
                    const int s = g.source.At(8 * cx + x, 8 * cy + y);
                    const int p = At(Flipped(pattern, e.flip()), x, y);
                    ASSERT_EQ(p & 15, s & 15) << x << "," << y;
                    // With matchBlock the pattern must hold the source's full indices, not just
                    // the lower four bits.
                    if (matchBlock) {
                        ASSERT_EQ(p, s) << x << "," << y;
                    }
                    // The entry's block and the pattern's lower bits must rebuild the index: block
                    // 2 and colour 5 give 37. Mixed cells have no single block to test, and
                    // colour-0 pixels may be index 0.
                    if (block >= 0 && (s & 15) != 0) {
                        ASSERT_EQ((e.palBlock() << 4) | (p & 15), s) << x << "," << y;
                        ++checkedBlocks;
                    }
                }
            }
        }
    }
    // These counts keep the test from passing on a stage that never exercised the block, flip or
    // preset checks.
    EXPECT_GT(checkedBlocks, 0);
    EXPECT_GT(flipped, 0);
    EXPECT_EQ(presetUses > 0, withPreset);

    // The same conversion checked from its files, as a user checks one.
    const CRes saved = testsupport::SaveChipAndMap(cm, dir / "gen.bmp", dir / "gen.mdt", dir / "gen.pwm",
                                                   dir / "gen_pworld.csv");
    ASSERT_TRUE(saved.m_bOK);
    const CliRun v = RunCli({"verify", "source.bmp", "--out-dir", ".", "--name", "gen", "--json"}, dir.str());
    // Parsing text that is not JSON would throw, so it is tested first and the command's output is
    // shown instead.
    ASSERT_TRUE(json::accept(v.out)) << "status " << v.status << ", stdout \"" << v.out << "\", stderr " << v.err;
    const json report = json::parse(v.out);
    EXPECT_EQ(report["cells"], notBack);
    EXPECT_EQ(report["mixedCells"], mixed);
    EXPECT_EQ(v.status, notBack.empty() ? 0 : 1) << v.out << v.err;
}

// verify compares from the chip image and the map, cell by cell, without drawing the
// stage: it must find what the drawn stage shows, damaged records, chip pixels and colour
// table entries included.
TEST(CompareStage, FromTheChipImageAsFromTheDrawnStage)
{
    const Generated g = Generate(4, false);
    TempDir dir;
    ChipMaker cm;
    LoadSource(cm, dir, g.source);
    ASSERT_TRUE(cm.BuildBgMap({}).m_bOK);
    DibImage chip;
    // A separate copy of the chip image, so that it can be damaged while the engine's own stays as
    // built.
    ASSERT_TRUE(chip.Create(256, 256, 8));
    chip.BeginEdit();
    for (int i = 0; i < 256; ++i) chip.SetTableEntry(i, cm.Chip().ColorTable()[static_cast<std::size_t>(i)]);
    chip.EndEdit();
    for (int n = 0; n < cm.DefCount(); ++n) PutChipBlock(chip, n, ChipBlock(cm.Chip(), n));
    reverse::StageMap map{12, 10, cm.BgMap()};
    std::vector<std::size_t> whole; // cells that come back before any damage
    // Damage adds up: none, then a map record, then chip pixels too, then a colour table entry
    // too. Round 0 has to come first because it fills `whole`, which the later rounds index.
    for (int damaged : {0, 1, 2, 3}) {
        SCOPED_TRACE(damaged);
        if (damaged == 1) {
            const BgMapEntry e = map.cells[whole[0]];
            // Only the palette block changes, wrapping from 15 to 0; flip and code are kept.
            map.cells[whole[0]] = BgMapEntry::Make(e.flip(), 0, (e.palBlock() + 1) % 16, e.code());
        }
        if (damaged == 2) {
            Block b = ChipBlock(chip, map.cells[whole[1]].code());
            // Inverts the lower four bits, so 0x25 becomes 0x2A: every pixel changes but stays in
            // its block. Other cells that use this pattern are damaged as well.
            for (int& v : b) v ^= 0x0F;
            PutChipBlock(chip, map.cells[whole[1]].code(), b);
        }
        if (damaged == 3) {
            chip.BeginEdit();
            chip.SetTableEntry(40, RgbQuad{1, 2, 3, 0});
            chip.EndEdit();
        }
        DibImage drawn;
        ASSERT_TRUE(reverse::DrawStage(chip, map, drawn).m_bOK);
        const reverse::Comparison a = reverse::CompareStage(cm.Source(), drawn);
        const reverse::Comparison b = reverse::CompareStage(cm.Source(), chip, map);
        EXPECT_EQ(b.cells, 120);
        EXPECT_EQ(b.tableEntry, damaged == 3 ? 40 : -1);
        const auto differs = [&](std::size_t k) {
            // Cells are numbered row by row, so column 3 of row 2 is number 27.
            return std::any_of(b.differing.begin(), b.differing.end(), [&](const reverse::CellDifference& d) {
                return static_cast<std::size_t>(d.cellY * 12 + d.cellX) == k;
            });
        };
        if (damaged == 0) {
            // Cells using pattern 0 are passed over, so neither the record nor the pixel damage
            // falls on that pattern.
            for (std::size_t k = 0; k < map.cells.size(); ++k)
                if (!differs(k) && map.cells[k].code() != 0) whole.push_back(k);
            ASSERT_GE(whole.size(), 2u);
        }
        if (damaged >= 1) {
            EXPECT_TRUE(differs(whole[0]));
        }
        if (damaged >= 2) {
            EXPECT_TRUE(differs(whole[1]));
        }
        EXPECT_EQ(std::tie(b.cells, b.differingCells, b.mixedCells, b.tableEntry, b.tableChip, b.tableSource),
                  std::tie(a.cells, a.differingCells, a.mixedCells, a.tableEntry, a.tableChip, a.tableSource));
        ASSERT_EQ(b.differing.size(), a.differing.size());
        // Both lists must also be in the same order, as they are compared position by position.
        for (std::size_t i = 0; i < a.differing.size(); ++i) {
            const auto& x = a.differing[i];
            const auto& y = b.differing[i];
            EXPECT_EQ(std::tie(x.cellX, x.cellY, x.pixelX, x.pixelY, x.source, x.drawn, x.pixels, x.mixed),
                      std::tie(y.cellX, y.cellY, y.pixelX, y.pixelY, y.source, y.drawn, y.pixels, y.mixed));
        }
    }
}

// The map file is read in pieces: every record is decoded wherever a piece ends, and a
// damaged one far past the first piece is named by its own cell.
TEST(ReadMap, RecordsPastTheFirstPieceAreReadAndNamed)
{
    const int columns = 300, rows = 250; // 150,000 bytes: three pieces
    std::string bytes;
    std::vector<BgMapEntry> cells;
    for (int k = 0; k < columns * rows; ++k) {
        cells.push_back(BgMapEntry::Make(k % 4, 0, k % 16, k % 256));
        AppendMdtRecord(bytes, cells.back());
    }
    reverse::StageMap map;
    ASSERT_TRUE(reverse::ReadMap(bytes, columns, map).m_bOK);
    // The row count is not passed in; it follows from the length: 150,000 bytes / (2 * 300) = 250.
    EXPECT_EQ(map.rows, rows);
    EXPECT_TRUE(map.cells == cells);
    // Two bytes per record put row 201, column 7 at byte 2 * (201 * 300 + 7) = 120,614. The
    // message checked below names the column first.
    const std::size_t damaged = 2 * (static_cast<std::size_t>(201) * columns + 7);
    bytes[damaged] = static_cast<char>(0xFF);
    const CRes r = reverse::ReadMap(bytes, columns, map);
    ASSERT_FALSE(r.m_bOK);
    EXPECT_EQ(r.m_strMsg, msg::Format(msg::kStageRecordDamaged, 7, 201, 0xFF));
    // The map still held the cells of the good read, so a failed read has to clear them.
    EXPECT_TRUE(map.cells.empty());
}

// Three seeds with both settings of each flag make twelve runs.
INSTANTIATE_TEST_SUITE_P(Generated, RoundTrip,
                         ::testing::Combine(::testing::Values(1u, 2u, 3u), ::testing::Bool(), ::testing::Bool()));

} // namespace
