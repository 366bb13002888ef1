// Cell matching: which pattern a cell shows and how, and the definition of new patterns.
#include "core/ChipMaker.h"
#include "core/messages.h"

namespace {

// Blocks are stored row by row, so (x, y) = (3, 2) is element 19; x and y must be 0-7.
int At(const IndexBlock& b, int x, int y) { return b[static_cast<std::size_t>(8 * y + x)]; }

// Division truncates toward zero, so a missing pixel (-1) has block 0 and lower bits 15.
int BlockOf(int index) { return index / 16; }
int LowerBits(int index) { return index & 15; }

IndexBlock ReadBlock(const DibImage& image, int px, int py)
{
    IndexBlock b{};
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) b[static_cast<std::size_t>(8 * y + x)] = image.GetPixelIndex(px + x, py + y);
    return b;
}

// Row order; the top-left pixel decides when no pixel has non-zero lower bits.
int RowOrderBlock(const IndexBlock& cell)
{
    // Row order can settle on another block than ReferencePixel's column order: with 17 at (1, 0),
    // 33 at (0, 1) and 0 elsewhere, this gives block 1, the other block 2.
    for (int v : cell)
        if (LowerBits(v) != 0) return BlockOf(v);
    return BlockOf(cell[0]);
}

// Without matchBlock 19 and 35 are equal, both having lower bits 3; with it they differ, being of
// blocks 1 and 2.
bool SameIndex(int s, int c, bool matchBlock)
{
    return LowerBits(s) == LowerBits(c) && (!matchBlock || BlockOf(s) == BlockOf(c));
}

// Bit 1 of flip mirrors x and bit 0 mirrors y, so with flip 2 the cell's pixel (0, 0) is held
// against the pattern's (7, 0). DrawStage uses the same mapping to undo it.
bool FitsWithFlip(const IndexBlock& cell, const IndexBlock& pattern, int flip, bool matchBlock)
{
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            const int X = (flip & 2) ? 7 - x : x;
            const int Y = (flip & 1) ? 7 - y : y;
            if (!SameIndex(At(cell, x, y), At(pattern, X, Y), matchBlock)) return false;
        }
    }
    return true;
}

BgMapEntry CompareBlock(const IndexBlock& cell, const DibImage& chip, int n, bool matchBlock)
{
    const SlotOrigin slot = PatternSlot(n);
    const IndexBlock pattern = ReadBlock(chip, slot.x, slot.y);
    // The first fitting flip wins, so a pattern that is its own mirror image is reported with flip
    // 0. Another order would change the entries written for such patterns.
    for (int flip : {0, 2, 1, 3}) {
        // The block comes from the cell, not the pattern, so one pattern can serve cells in
        // different palettes. The code keeps eight bits: pattern 300 becomes 44.
        if (FitsWithFlip(cell, pattern, flip, matchBlock)) return BgMapEntry::Make(flip, 0, RowOrderBlock(cell), n % 256);
    }
    return BgMapEntry::NoFit();
}

struct PixelAt {
    int x = 0;
    int y = 0;
};

// Column order; block 0 at (0, 0) when no pixel has non-zero lower bits.
PixelAt ReferencePixel(const IndexBlock& cell)
{
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 8; ++y)
            if (LowerBits(At(cell, x, y)) != 0) return {x, y};
    return {};
}

// A pattern is stored whole or not at all: its slot must lie inside the chip image and
// every index must survive the chip image's bit count, or the map would name a pattern
// the sheet does not hold.
bool ChipHolds(const DibImage& chip, SlotOrigin slot, const IndexBlock& cell)
{
    // Testing the bit count first bounds the shift below: 8 bits give a limit of 256, 4 bits a
    // limit of 16.
    if (slot.x + 8 > chip.Width() || slot.y + 8 > chip.Height() || chip.BitCount() > 8) return false;
    const int limit = 1 << chip.BitCount();
    for (int v : cell)
        if (v >= limit) return false;
    return true;
}

} // namespace

IndexBlock ChipMaker::ReadCell(int cx, int cy) const
{
    // Above 8 bits per pixel the cell is read pixel by pixel; otherwise eight indices at a time
    // arrive as bytes and are widened to int.
    if (m_srcImage.BitCount() > 8) return ReadBlock(m_srcImage, 8 * cx, 8 * cy);
    IndexBlock cell;
    std::uint8_t row[8];
    for (int y = 0; y < 8; ++y) {
        m_srcImage.ReadIndices(8 * cx, 8 * cy + y, 8, row);
        for (int x = 0; x < 8; ++x) cell[static_cast<std::size_t>(8 * y + x)] = row[x];
    }
    return cell;
}

IndexBlock ChipMaker::ReadPattern(int n) const
{
    const SlotOrigin slot = PatternSlot(n);
    return ReadBlock(m_convImage, slot.x, slot.y);
}

// Here px and py are pixels, so the block need not lie on the cell grid; MatchCell takes cell
// numbers and multiplies by 8.
BgMapEntry ChipMaker::ComparePattern(int px, int py, int n, bool matchBlock) const
{
    return CompareBlock(ReadBlock(m_srcImage, px, py), m_convImage, n, matchBlock);
}

BgMapEntry ChipMaker::ScanPatterns(const IndexBlock& cell, bool matchBlock) const
{
    // Numbers rise from 0, so the lowest fitting pattern wins. Patterns are read from the chip
    // image on every call, which lets a cell match one defined just before it.
    for (int n = 0; n < m_nDefCount; ++n) {
        const BgMapEntry e = CompareBlock(cell, m_convImage, n, matchBlock);
        if (e.status() == 0) return e;
    }
    return BgMapEntry::NoFit();
}

BgMapEntry ChipMaker::FitOf(const IndexBlock& cell, int n, int flip)
{
    return BgMapEntry::Make(flip, 0, RowOrderBlock(cell), n % 256);
}

BgMapEntry ChipMaker::MatchCell(int cx, int cy, MismatchSet* mismatchSet, bool matchBlock, CLogFile* log)
{
    const IndexBlock cell = ReadBlock(m_srcImage, 8 * cx, 8 * cy);
    const BgMapEntry e = ScanPatterns(cell, matchBlock);
    // Status 0 marks a fit. Otherwise the cell becomes a new pattern, and if that fails the caller
    // sees a status 1 entry without the failure text.
    if (e.status() == 0) return e;
    return DefinePattern(cx, cy, cell, mismatchSet, log).entry;
}

ChipMaker::CellOutcome ChipMaker::DefinePattern(int cx, int cy, const IndexBlock& cell, MismatchSet* mismatchSet,
                                                CLogFile* log)
{
    // Both refusals come before the first pixel is written, so a failed definition leaves the chip
    // image and the count as they were.
    if (m_nDefCount >= kMaxPatterns) {
        if (log) log->Printf("BG定義のパターンが1024を超えました。元画像メッシュ位置：(%d, %d)\n", cx, cy);
        return {BgMapEntry::NoFit(), msg::kTooManyPatterns};
    }
    const int n = m_nDefCount;
    const SlotOrigin slot = PatternSlot(n);
    if (!ChipHolds(m_convImage, slot, cell)) {
        if (log) log->Printf("BG定義のパターンがプリセット画像に収まりません。元画像メッシュ位置：(%d, %d)\n", cx, cy);
        return {BgMapEntry::NoFit(), msg::kPatternOutsidePreset};
    }

    const PixelAt ref = ReferencePixel(cell);
    // The test is repeated because ReferencePixel also returns (0, 0) when it finds nothing; block
    // 0 is then used whatever index stands there.
    const int refBlock = LowerBits(At(cell, ref.x, ref.y)) != 0 ? BlockOf(At(cell, ref.x, ref.y)) : 0;
    bool mixed = false;
    PixelAt odd;
    int oddBlock = 0;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            const int v = At(cell, x, y);
            m_convImage.SetPixelIndex(slot.x + x, slot.y + y, v);
            // Index 0 alone is exempt: a 16 in a cell with reference block 0 counts as odd
            // although its lower bits are 0. Only the first odd pixel is kept, but the loop runs
            // on to store the rest of the pattern.
            if (!mixed && BlockOf(v) != refBlock && v != 0) {
                mixed = true;
                odd = {x, y};
                oddBlock = BlockOf(v);
            }
        }
    }
    if (mixed && log) {
        log->Printf("パレットブロックに不整合があります。code：%02X, ピクセル位置：(%d, %d), BG位置：(%d, %d), "
                    "参照パレットブロック：%d (%d, %d), 不整合パレットブロック：%d (%d, %d)\n",
                    n, odd.x, odd.y, cx, cy, refBlock, ref.x, ref.y, oddBlock, odd.x, odd.y);
        if (mismatchSet) mismatchSet->insert(n);
    }
    // Counted once its pixels are stored, since ScanPatterns reads every slot below the count.
    ++m_nDefCount;
    return {BgMapEntry::Make(0, 0, refBlock, n % 256), nullptr};
}
