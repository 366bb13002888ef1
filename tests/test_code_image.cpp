#include <gtest/gtest.h>

#include <random>

#include "engine/ChipMaker.h"
#include "output/code_image.h"
#include "test_engine_helpers.h"
#include "text/messages.h"

using namespace enginetest;

namespace {

constexpr std::uint32_t kRedRgb = 0xFF0000;
constexpr std::uint32_t kBlueRgb = 0x0000FF;

// A source of w x h cells in one flat colour (index 7), with a map and footing table set by hand.
class CodeImageFixture : public ::testing::Test {
protected:
    void Source(int w, int h, std::vector<BgMapEntry> cells)
    {
        Indexed src(8 * w, 8 * h);
        src.colours = DistinctColours(256);
        for (int& v : src.pixels) v = 7;
        src.At(8 * w - 1, 8 * h - 1) = 9;
        LoadSource(cm, dir, src);
        map = std::move(cells);
    }
    std::uint32_t SourceRgb(int index) const
    {
        const RgbQuad q = cm.Source().ColorTable()[static_cast<std::size_t>(index)];
        return (static_cast<std::uint32_t>(q.rgbRed) << 16) | (q.rgbGreen << 8) | q.rgbBlue;
    }
    Rgb24File Make(const MismatchSet* set = nullptr) { return Make(set, sink); }
    Rgb24File Make(const MismatchSet* set, platform::ByteSink& out,
                   const annotation::Cutting& cutting = annotation::DefaultCutting())
    {
        sink.bytes.clear();
        MemoryLog log;
        result = WriteCodeImage(cm.Source(), map, footing, set, out, &log.log, cutting);
        logText = log.Bytes();
        return Rgb24File(sink.bytes);
    }

    TempDir dir;
    ChipMaker cm; // reads the source as the product does
    std::vector<BgMapEntry> map;
    std::unordered_map<int, int> footing;
    platform::StringSink sink;
    CRes result;
    std::string logText;
};

// A disk that is full from the first byte.
class FullSink final : public platform::ByteSink {
public:
    using ByteSink::Write;
    bool Write(const void*, std::size_t) override { return false; }
};

BgMapEntry E(int block, int code) { return BgMapEntry::Make(0, 0, block, code); }

// `n` picture pixels from (x, y) as the font spells them: 'X' stroke, 'o' white outline, '.' untouched.
std::string DrawnRow(const Rgb24File& pic, int x, int y, std::uint32_t stroke, int n = 8)
{
    std::string row;
    for (int c = 0; c < n; ++c) {
        const std::uint32_t p = pic.At(x + c, y);
        row += p == stroke ? 'X' : p == kWhite ? 'o' : '.';
    }
    return row;
}

TEST_F(CodeImageFixture, GlyphsAsDrawn)
{
    // Labels showing the digits 0, 3, 4, 7, A and F; a few rows of each tell the font from
    // a near miss. A cell's block digit stands at (7, 0), its code's digits at (1, 8) and (7, 8),
    // the first cut to six columns by the second.
    Source(3, 1, {E(0xA, 0x4F), E(4, 0x37), E(0, 0x30)});
    const Rgb24File pic = Make();
    ASSERT_TRUE(result.m_bOK);
    const struct {
        int x, y, columns;
        const char* row;
    } rows[] = {
        {32 + 7, 6, 8, ".oXXXoo."},     // 0, row 6
        {16 + 1, 8 + 4, 6, "..oooX"},   // 3, row 4
        {16 + 7, 4, 8, "oXXXXXXo"},     // 4, row 4
        {16 + 7, 6, 8, "....Xo.."},     // 4, row 6
        {16 + 7, 8 + 7, 8, "..o....."}, // 7, row 7
        {7, 6, 8, "oXo..Xo."},          // A, row 6
        {7, 8 + 7, 8, ".o......"},      // F, row 7
    };
    for (const auto& r : rows) EXPECT_EQ(DrawnRow(pic, r.x, r.y, kRedRgb, r.columns), r.row) << r.x << "," << r.y;
}

TEST_F(CodeImageFixture, NewPatternsAreLabelledInRedAndCounted)
{
    Source(2, 2, {E(3, 1), E(3, 3), E(3, 2), E(3, 4)}); // visiting order gives codes 1 to 4
    const Rgb24File pic = Make();
    ASSERT_TRUE(result.m_bOK);
    ASSERT_EQ(pic.Width(), 32);
    ASSERT_EQ(pic.Height(), 32);
    for (int cy = 0; cy < 2; ++cy) {
        for (int cx = 0; cx < 2; ++cx) {
            const int code = map[static_cast<std::size_t>(2 * cy + cx)].code();
            ExpectGlyph(pic, 16 * cx + 7, 16 * cy, 3, kRedRgb);
            ExpectGlyph(pic, 16 * cx + 1, 16 * cy + 8, 0, kRedRgb, 0, 5);
            ExpectGlyph(pic, 16 * cx + 7, 16 * cy + 8, code, kRedRgb);
        }
    }
    // Block digit 3 in cell (0, 0): row 1 is "oXXXXo..".
    EXPECT_EQ(pic.At(7, 1), kWhite);
    EXPECT_EQ(pic.At(8, 1), kRedRgb);
    EXPECT_EQ(pic.At(13, 1), SourceRgb(7));
    EXPECT_EQ(logText, LogBytes("コード出現回数：\n[01] 1\n[02] 1\n[03] 1\n[04] 1\n"));
}

TEST_F(CodeImageFixture, LaterCellsWithTheSameCodeAreBlueInTwoByTwoOrder)
{
    // (0, 1) belongs to the first 2x2 block, so it comes before (2, 0).
    Source(3, 2, {E(0, 0x22), E(0, 0x10), E(0, 0x1A), E(0, 0x1A), E(0, 0x22), E(0, 0x10)});
    const Rgb24File pic = Make();
    ExpectGlyph(pic, 7, 16 + 8, 0xA, kRedRgb);      // (0, 1)
    ExpectGlyph(pic, 32 + 7, 8, 0xA, kBlueRgb);     // (2, 0)
    ExpectGlyph(pic, 32 + 1, 8, 1, kBlueRgb, 0, 5); // high digit of 1A
    ExpectGlyph(pic, 7, 8, 2, kRedRgb);             // (0, 0) first 22
    ExpectGlyph(pic, 16 + 7, 16 + 8, 2, kBlueRgb);  // (1, 1) second 22
    EXPECT_EQ(logText, LogBytes("コード出現回数：\n[10] 2\n[1A] 2\n[22] 2\n"));
}

TEST_F(CodeImageFixture, CodeZeroHasNoDigitsAndZeroAndFFAreNotListed)
{
    // 01 and FE, the first and last codes listed, are.
    Source(5, 1, {E(5, 0), E(5, 0xFF), E(2, 0), E(2, 0xFE), E(2, 0x01)});
    const Rgb24File pic = Make();
    EXPECT_EQ(pic.At(9, 1), SourceRgb(7)); // where a block digit would stand
    EXPECT_EQ(pic.At(9, 9), SourceRgb(7));
    ExpectGlyph(pic, 16 + 7, 0, 5, kRedRgb);
    ExpectGlyph(pic, 16 + 7, 8, 0xF, kRedRgb);
    EXPECT_EQ(logText, LogBytes("コード出現回数：\n[01] 1\n[FE] 1\n"));
}

TEST_F(CodeImageFixture, FootingFramesTakeTheColourOfTheCodeModEight)
{
    const std::uint32_t colours[8] = {0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF, 0xFF8080};
    for (int code : {0, 1, 2, 3, 4, 5, 6, 7, 9, 255}) {
        SCOPED_TRACE(code);
        footing = {{0x305, code}};
        Source(2, 1, {E(0, 0), E(3, 5)});
        const Rgb24File pic = Make();
        const std::uint32_t c = colours[code % 8];
        for (const auto& [x, y] : {std::pair{16, 0}, {31, 1}, {17, 8}, {30, 14}, {31, 15}, {16, 15}})
            EXPECT_EQ(pic.At(x, y), c) << x << "," << y;
        EXPECT_EQ(pic.At(18, 2), SourceRgb(7));
        EXPECT_EQ(pic.At(1, 1), SourceRgb(7)); // key 0x000 has no footing code
    }
}

TEST_F(CodeImageFixture, GridAndDoubledPixels)
{
    Source(2, 2, {E(0, 0), E(0, 0), E(0, 0), E(0, 0)});
    const Rgb24File pic = Make();
    for (int t = 0; t < 32; ++t) {
        EXPECT_EQ(pic.At(t, 0), 0u);
        EXPECT_EQ(pic.At(t, 16), 0u);
        EXPECT_EQ(pic.At(0, t), 0u);
        EXPECT_EQ(pic.At(16, t), 0u);
    }
    EXPECT_EQ(pic.At(5, 5), SourceRgb(7));
    // The source's last pixel (15, 15) is index 9: four picture pixels, no grid line after it.
    for (const auto& [x, y] : {std::pair{30, 30}, {31, 30}, {30, 31}, {31, 31}}) EXPECT_EQ(pic.At(x, y), SourceRgb(9));
    EXPECT_EQ(pic.At(29, 31), SourceRgb(7));
}

TEST_F(CodeImageFixture, MismatchDotsReachIntoTheNeighboursAndFramesCoverThem)
{
    footing[0x105] = 1;
    Source(3, 3, {E(0, 0), E(0, 0), E(0, 0), E(0, 0), E(1, 5), E(0, 0), E(0, 0), E(0, 0), E(0, 0)});
    MismatchSet set{5};
    const Rgb24File pic = Make(&set);
    EXPECT_EQ(pic.At(16 + 2, 16 + 2), kRedRgb);
    EXPECT_EQ(pic.At(16 + 4, 16 + 6), kRedRgb);
    EXPECT_EQ(pic.At(16 + 3, 16 + 2), SourceRgb(7));
    EXPECT_EQ(pic.At(32, 16 + 4), kRedRgb);   // i = 8: first column of the right neighbour
    EXPECT_EQ(pic.At(16 + 4, 32), kRedRgb);   // j = 8: first row of the cell below
    EXPECT_EQ(pic.At(16, 16 + 4), 0x00FF00u); // the green frame covers the dots on the edges
    EXPECT_EQ(pic.At(16 + 2, 16), 0x00FF00u);
    EXPECT_EQ(pic.At(2, 2), SourceRgb(7)); // code 0 is not in the set
}

TEST_F(CodeImageFixture, SetIsAskedWithTheEightBitCode)
{
    Source(1, 1, {E(1, 5)});
    MismatchSet set{0x105};
    const Rgb24File pic = Make(&set);
    EXPECT_EQ(pic.At(2, 2), SourceRgb(7));
}

TEST_F(CodeImageFixture, PictureThatCannotBeWrittenIsAFailureAfterTheCounts)
{
    Source(1, 1, {E(1, 5)});
    FullSink full;
    Make(nullptr, full);
    EXPECT_FALSE(result.m_bOK);
    EXPECT_EQ(result.m_strMsg, msg::kCodeImageSaveFailed);
    EXPECT_EQ(logText, LogBytes("コード出現回数：\n[05] 1\n"));
}

// The picture is made in 16-row bands from the bottom: dots that the last cell row and
// column drop past the map land in the rows and columns that belong to no cell, and
// those rows keep their doubled pixels and grid.
TEST_F(CodeImageFixture, PixelsPastTheLastWholeCellsKeepPixelsGridAndSpilledDots)
{
    Indexed src(8 * 3 + 5, 8 * 2 + 3);
    src.colours = DistinctColours(256);
    for (int& v : src.pixels) v = 7;
    src.At(8 * 3 + 4, 8 * 2 + 2) = 9; // the bottom-right pixel, in no cell
    LoadSource(cm, dir, src);
    map.assign(6, E(0, 3));
    MismatchSet set{3};
    const Rgb24File pic = Make(&set);
    ASSERT_EQ(pic.Width(), 58);
    ASSERT_EQ(pic.Height(), 38);
    EXPECT_EQ(pic.At(48, 16 + 6), kRedRgb); // i = 8 of cell (2, 1), past the last cell column
    EXPECT_EQ(pic.At(32 + 6, 32), kRedRgb); // j = 8 of cell (2, 1), in the first row past the map
    EXPECT_EQ(pic.At(48, 32), kRedRgb);     // both
    EXPECT_EQ(pic.At(50, 32), 0u);          // the rest of that row is grid
    EXPECT_EQ(pic.At(49, 33), SourceRgb(7));
    EXPECT_EQ(pic.At(50, 34), SourceRgb(7));
    for (const auto& [x, y] : {std::pair{56, 36}, {57, 36}, {56, 37}, {57, 37}}) EXPECT_EQ(pic.At(x, y), SourceRgb(9));
    EXPECT_EQ(pic.At(48, 37), 0u); // grid column past the map
}

// However the picture is cut and however many threads draw it, the file is the same:
// labels, frames and dots that a piece's edges cut are drawn in parts, a row's padding
// comes with its last piece.
TEST_F(CodeImageFixture, EveryCuttingWritesTheSameBytes)
{
    Indexed src(8 * 5 + 5, 8 * 3 + 3); // 90 pixels doubled: 272-byte rows, 2 of them padding
    src.colours = DistinctColours(256);
    std::mt19937 rng(7);
    for (int& v : src.pixels) v = static_cast<int>(rng() % 256);
    LoadSource(cm, dir, src);
    for (int k = 0; k < 15; ++k) map.push_back(E(k % 16, k % 4 == 3 ? 0 : 1 + k % 6));
    footing = {{0x102, 3}, {0x405, 6}, {0x003, 1}};
    const MismatchSet set{2, 5};
    const annotation::Cutting whole{std::size_t{1} << 30, 0};
    Make(&set, sink, whole);
    const std::string expected = sink.bytes;
    ASSERT_EQ(Rgb24File(expected).Width(), 90);
    const annotation::Cutting cuttings[] = {
        {272 * 16, 2}, // whole bands
        {272 * 5, 1},  // five rows a piece: glyphs and frames cut across
        {272, 3},      // one row a piece
        {271, 0},      // rows in two pieces of 80 and 10 pixels
        {48, 2},       // pieces of one cell, dots spilled over each edge
        {100, 3},      // 32 pixels, the last piece 26 with the padding
    };
    for (const annotation::Cutting& c : cuttings) {
        SCOPED_TRACE(testing::Message() << c.pieceBytes << " bytes, " << c.drawers << " drawers");
        platform::StringSink cut;
        Make(&set, cut, c);
        ASSERT_TRUE(result.m_bOK);
        EXPECT_TRUE(cut.bytes == expected);
    }
}

} // namespace
