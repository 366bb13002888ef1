// The indexed search against the plain scan it replaces: whole builds over many generated
// pictures and presets must agree on every map entry, pattern, log line and mismatch.
#include <gtest/gtest.h>

#include "engine/ChipMaker.h"
#include "test_engine_helpers.h"
#include "text/messages.h"

using namespace enginetest;

namespace {

// Shapes that stress the search: blanks, all-15 cells (which fit the -1 read outside a
// small preset), shapes that several flips map onto themselves, and plain random ones.
Block Shape(std::mt19937& rng, int kind)
{
    Block b{};
    for (int& v : b) v = rng() % 4 == 0 ? 0 : 1 + static_cast<int>(rng() % 15);
    switch (kind) {
    case 0: b.fill(0); break;
    case 1: b.fill(15); break;
    case 2: // left to right
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 4; ++x) At(b, 7 - x, y) = At(b, x, y);
        break;
    case 3: // top to bottom
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 8; ++x) At(b, x, 7 - y) = At(b, x, y);
        break;
    case 4: // half turn
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 8; ++x) At(b, 7 - x, 7 - y) = At(b, x, y);
        break;
    default: break;
    }
    return b;
}

// Colour 0 pixels become index 0 or colour 0 of the block, at random.
Block Painted(const Block& shape, int block, std::mt19937& rng)
{
    Block b{};
    for (std::size_t i = 0; i < b.size(); ++i)
        b[i] = shape[i] == 0 ? (rng() % 2 ? 16 * block : 0) : 16 * block + shape[i];
    return b;
}

struct Case {
    Indexed source{8, 8};
    std::optional<Indexed> preset;
    int offset = 0;
    bool matchBlock = false;
};

Case Generate(std::uint32_t seed)
{
    std::mt19937 rng(seed);
    Case c;
    const bool fourBit = rng() % 5 == 0;
    const int blocks = fourBit ? 1 : 1 + static_cast<int>(rng() % 6);
    const int cw = 1 + static_cast<int>(rng() % 14);
    const int ch = 1 + static_cast<int>(rng() % 12);
    c.source = Indexed(8 * cw + static_cast<int>(rng() % 8), 8 * ch + static_cast<int>(rng() % 8), fourBit ? 4 : 8);
    c.source.colours = DistinctColours(fourBit ? 16 : 256);
    c.matchBlock = rng() % 2 == 0;

    std::vector<Block> shapes;
    const int shapeCount = 1 + static_cast<int>(rng() % 30);
    for (int i = 0; i < shapeCount; ++i) shapes.push_back(Shape(rng, static_cast<int>(rng() % 8)));
    const auto cell = [&] {
        Block b = Flipped(Painted(shapes[rng() % shapes.size()], static_cast<int>(rng() % blocks), rng),
                          static_cast<int>(rng() % 4));
        if (!fourBit && rng() % 10 == 0) At(b, static_cast<int>(rng() % 8), static_cast<int>(rng() % 8)) = 0x51;
        return b;
    };
    for (int cy = 0; cy < ch; ++cy)
        for (int cx = 0; cx < cw; ++cx) PutBlock(c.source, cx, cy, cell());

    // Presets: none, a full sheet, a 4-bit one and narrow ones whose slots partly fall outside.
    const int presetKind = static_cast<int>(rng() % 5);
    int presetCount = 0;
    if (presetKind > 0) {
        const int sizes[4][3] = {{256, 256, 8}, {128, 64, 4}, {40, 24, 8}, {16, 16, 8}};
        const auto& s = sizes[presetKind - 1];
        Indexed preset(s[0], s[1], s[2]);
        preset.colours = DistinctColours(1 << s[2]);
        presetCount = 1 + static_cast<int>(rng() % 40);
        for (int n = 1; n < presetCount; ++n) {
            const SlotOrigin slot = PatternSlot(n);
            if (slot.x + 8 > s[0] || slot.y + 8 > s[1]) continue;
            // Some kept patterns repeat others, so duplicates in a preset are met too.
            Block b = rng() % 4 == 0 && !shapes.empty() ? Painted(shapes[rng() % shapes.size()], 0, rng) : cell();
            for (int& v : b) v = s[2] == 4 ? (v & 15) : v;
            PutBlock(preset, slot.x / 8, slot.y / 8, b);
        }
        c.preset = preset;
    }
    const int offsets[] = {0, 1, presetCount, std::max(1, presetCount - 3), 0x100, 0x3FC};
    c.offset = offsets[rng() % 6];
    return c;
}

struct Build {
    CRes result;
    std::vector<BgMapEntry> map;
    std::vector<std::uint8_t> chip;
    int defCount = 0;
    MismatchSet mismatches;
    std::string log;
};

Build BuildWith(const Case& c, PatternSearch search, const TempDir& dir)
{
    Build b;
    ChipMaker cm;
    cm.SetPatternSearch(search);
    LoadSource(cm, dir, c.source);
    if (c.preset) LoadPreset(cm, dir, *c.preset);
    MemoryLog log;
    b.result = cm.BuildBgMap({.startNumber = c.offset,
                              .keepPatterns = c.preset.has_value(),
                              .matchBlock = c.matchBlock,
                              .mismatchSet = &b.mismatches,
                              .log = &log.log});
    b.log = log.Bytes();
    b.map = cm.BgMap();
    b.chip = cm.Chip().PixelBytes();
    b.defCount = cm.DefCount();
    return b;
}

TEST(IndexedSearch, IndexedSearchBuildsExactlyWhatThePlainScanBuilds)
{
    TempDir dir;
    int failures = 0;
    for (std::uint32_t seed = 1; seed <= 300; ++seed) {
        SCOPED_TRACE(seed);
        const Case c = Generate(seed);
        const Build plain = BuildWith(c, PatternSearch::PlainScan, dir);
        const Build fast = BuildWith(c, PatternSearch::Indexed, dir);
        ASSERT_EQ(fast.result.m_bOK, plain.result.m_bOK);
        ASSERT_EQ(fast.result.m_strMsg, plain.result.m_strMsg);
        ASSERT_EQ(fast.defCount, plain.defCount);
        ASSERT_EQ(fast.map, plain.map);
        ASSERT_EQ(fast.chip, plain.chip);
        ASSERT_EQ(fast.mismatches, plain.mismatches);
        ASSERT_EQ(fast.log, plain.log);
        failures += plain.result.m_bOK ? 0 : 1;
    }
    // The generator must reach the failing roads too, or they go untested.
    EXPECT_GT(failures, 10);
    EXPECT_LT(failures, 200);
}

// A new pattern whose slot lies outside the chip image, or whose indices its bit count
// cannot hold, is refused instead of being dropped while the map points at it.
TEST(IndexedSearch, NewPatternThatAPresetCannotHoldEndsTheBuild)
{
    struct Row {
        const char* what;
        int presetW, presetH, presetBits;
        int index;  // the colour of the new cell but for its first pixel
        int offset; // first new pattern
        bool fits;
    };
    const Row rows[] = {
        {"slot inside a small preset", 16, 16, 8, 0x21, 1, true},
        {"slot past a small preset's right edge", 16, 16, 8, 0x21, 4, false},
        {"slot below a short preset", 256, 8, 8, 0x21, 1, false},
        {"index a 4-bit preset holds", 256, 256, 4, 0x0E, 1, true},
        {"index a 4-bit preset cannot hold", 256, 256, 4, 0x1E, 1, false},
        {"highest index of a 4-bit preset", 256, 256, 4, 15, 1, true},
        {"lowest index past a 4-bit preset", 256, 256, 4, 16, 1, false},
        {"highest index of a 1-bit preset", 256, 256, 1, 1, 1, true},
        {"lowest index past a 1-bit preset", 256, 256, 1, 2, 1, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        TempDir dir;
        ChipMaker cm;
        Indexed src(8, 8);
        src.colours = DistinctColours(256);
        for (int& v : src.pixels) v = r.index;
        src.At(0, 0) = 1; // lower bits 0 alone (index 16) would match the blank pattern
        LoadSource(cm, dir, src);
        Indexed preset(r.presetW, r.presetH, r.presetBits);
        LoadPreset(cm, dir, preset);
        MemoryLog log;
        const CRes res = cm.BuildBgMap({.startNumber = r.offset, .keepPatterns = true, .log = &log.log});
        EXPECT_EQ(res.m_bOK, r.fits);
        if (r.fits) continue;
        EXPECT_EQ(res.m_strMsg, msg::kPatternOutsidePreset);
        EXPECT_EQ(res.m_place, (FailurePlace{0, 0, 0, 0}));
        EXPECT_NE(
            log.Bytes().find(LogBytes("BG定義のパターンがプリセット画像に収まりません。元画像メッシュ位置：(0, 0)\n")),
            std::string::npos);
        EXPECT_EQ(cm.DefCount(), r.offset);
    }
}

} // namespace
