#include <array>

#include "core/ChipMaker.h"

namespace {

// The 64 indices of an 8x8 block, row by row from the top-left.
using Block = std::array<int, 64>;

Block ReadBlock(const DibImage& image, int px, int py)
{
    Block b{};
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) b[static_cast<std::size_t>(8 * y + x)] = image.GetPixelIndex(px + x, py + y);
    return b;
}

int At(const Block& b, int x, int y) { return b[static_cast<std::size_t>(8 * y + x)]; }

// Division truncates toward zero, so a missing pixel (-1) has block 0 and lower bits 15.
int BlockOf(int index) { return index / 16; }
int LowerBits(int index) { return index & 15; }

// Row order; the top-left pixel decides when no pixel has non-zero lower bits.
int RowOrderBlock(const Block& cell)
{
    for (int v : cell)
        if (LowerBits(v) != 0) return BlockOf(v);
    return BlockOf(cell[0]);
}

bool SameIndex(int s, int c, bool matchBlock)
{
    return LowerBits(s) == LowerBits(c) && (!matchBlock || BlockOf(s) == BlockOf(c));
}

bool FitsWithFlip(const Block& cell, const Block& pattern, int flip, bool matchBlock)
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

BgMapEntry CompareBlock(const Block& cell, const DibImage& chip, int n, bool matchBlock)
{
    const SlotOrigin slot = PatternSlot(n);
    const Block pattern = ReadBlock(chip, slot.x, slot.y);
    for (int flip : {0, 2, 1, 3}) {
        if (FitsWithFlip(cell, pattern, flip, matchBlock)) return BgMapEntry::Make(flip, 0, RowOrderBlock(cell), n % 256);
    }
    return BgMapEntry::NoFit();
}

struct PixelAt {
    int x = 0;
    int y = 0;
};

// Column order; block 0 at (0, 0) when no pixel has non-zero lower bits.
PixelAt ReferencePixel(const Block& cell)
{
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 8; ++y)
            if (LowerBits(At(cell, x, y)) != 0) return {x, y};
    return {};
}

} // namespace

BgMapEntry ChipMaker::ComparePattern(int px, int py, int n, bool matchBlock) const
{
    return CompareBlock(ReadBlock(m_srcImage, px, py), m_convImage, n, matchBlock);
}

BgMapEntry ChipMaker::MatchCell(int cx, int cy, MismatchSet* mismatchSet, bool matchBlock, CLogFile* log)
{
    const Block cell = ReadBlock(m_srcImage, 8 * cx, 8 * cy);
    for (int n = 0; n < m_nDefCount; ++n) {
        const BgMapEntry e = CompareBlock(cell, m_convImage, n, matchBlock);
        if (e.status() == 0) return e;
    }
    if (m_nDefCount >= kMaxPatterns) {
        if (log) log->Printf("BG定義のパターンが1024を超えました。元画像メッシュ位置：(%d, %d)\n", cx, cy);
        return BgMapEntry::NoFit();
    }

    const int n = m_nDefCount;
    const SlotOrigin slot = PatternSlot(n);
    const PixelAt ref = ReferencePixel(cell);
    const int refBlock = LowerBits(At(cell, ref.x, ref.y)) != 0 ? BlockOf(At(cell, ref.x, ref.y)) : 0;
    bool mixed = false;
    PixelAt odd;
    int oddBlock = 0;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            const int v = At(cell, x, y);
            m_convImage.SetPixelIndex(slot.x + x, slot.y + y, v);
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
    ++m_nDefCount;
    return BgMapEntry::Make(0, 0, refBlock, n % 256);
}
