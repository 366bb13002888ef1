// Cell matching: which pattern a cell shows and how, and the definition of new patterns.
#include "convert/pattern_matcher.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#include "text/messages.h"

namespace {

int At(const IndexBlock& b, int x, int y) { return b[static_cast<std::size_t>(8 * y + x)]; }

// Row order; the top-left pixel decides when no pixel has non-zero lower bits.
int RowOrderBlock(const IndexBlock& cell)
{
    for (int v : cell)
        if (LowerBitsOf(v) != 0) return PaletteBlockOf(v);
    return PaletteBlockOf(cell[0]);
}

bool SameIndex(int s, int c, bool matchBlock)
{
    return LowerBitsOf(s) == LowerBitsOf(c) && (!matchBlock || PaletteBlockOf(s) == PaletteBlockOf(c));
}

bool FitsWithFlip(const IndexBlock& cell, const IndexBlock& pattern, int flip, bool matchBlock)
{
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            if (!SameIndex(At(cell, x, y), At(pattern, FlippedX(flip, x), FlippedY(flip, y)), matchBlock)) return false;
        }
    }
    return true;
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
            if (LowerBitsOf(At(cell, x, y)) != 0) return {x, y};
    return {};
}

int RefBlock(const IndexBlock& cell, PixelAt ref)
{
    return LowerBitsOf(At(cell, ref.x, ref.y)) != 0 ? PaletteBlockOf(At(cell, ref.x, ref.y)) : 0;
}

// The first pixel, row by row, in another palette block than the reference's (index 0 aside).
bool FindOddPixel(const IndexBlock& cell, int refBlock, PixelAt& odd)
{
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const int v = At(cell, x, y);
            if (PaletteBlockOf(v) != refBlock && v != 0) {
                odd = {x, y};
                return true;
            }
        }
    return false;
}

// A pattern is stored whole or not at all: its slot must lie inside the chip image and
// every index must survive the chip image's bit count, or the map would name a pattern
// the sheet does not hold.
bool ChipHolds(const DibImage& chip, SlotOrigin slot, const IndexBlock& cell)
{
    if (slot.x + 8 > chip.Width() || slot.y + 8 > chip.Height() || chip.BitCount() > 8) return false;
    const int limit = 1 << chip.BitCount();
    for (int v : cell)
        if (v >= limit) return false;
    return true;
}

} // namespace

PatternMatcher::PatternMatcher(DibImage& chip, int count, bool matchBlock, PatternSearch search)
    : m_chip(chip), m_matchBlock(matchBlock)
{
    if (search == PatternSearch::Indexed) m_index.emplace(matchBlock);
    // Past 1024 no slot exists and no pattern can be defined, so more are never needed.
    const int n = std::clamp(count, 0, kMaxPatterns);
    m_patterns.reserve(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k) Keep(k);
}

IndexBlock PatternMatcher::ReadBlock(const DibImage& image, int px, int py)
{
    IndexBlock b{};
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) b[static_cast<std::size_t>(8 * y + x)] = image.GetPixelIndex(px + x, py + y);
    return b;
}

BgMapEntry PatternMatcher::ComparePattern(const IndexBlock& cell, const IndexBlock& pattern, int n, bool matchBlock)
{
    for (int flip : {0, 2, 1, 3}) {
        if (FitsWithFlip(cell, pattern, flip, matchBlock))
            return BgMapEntry::Make(flip, 0, RowOrderBlock(cell), n % 256);
    }
    return BgMapEntry::NoFit();
}

// Read back, not copied from the cell: what the map names is what the chip image holds.
void PatternMatcher::Keep(int n)
{
    const SlotOrigin slot = PatternSlot(n);
    m_patterns.push_back(ReadBlock(m_chip, slot.x, slot.y));
    if (m_index) m_index->Add(n, m_patterns.back());
}

PatternMatcher::CellFacts PatternMatcher::Study(const IndexBlock& cell) const
{
    // MixesPaletteBlocks without stopping at the first odd pixel, which lets the compiler
    // test all 64 at once.
    const int ref = RefBlock(cell, ReferencePixel(cell));
    bool mixes = false;
    for (int v : cell) mixes |= (v != 0) & (PaletteBlockOf(v) != ref);
    return {PatternIndex::MakeKey(cell, m_matchBlock), static_cast<std::uint8_t>(RowOrderBlock(cell)), mixes};
}

namespace {

constexpr std::uint64_t kEvery = 0x0101010101010101ull;
constexpr std::uint64_t kLowerBits = 15 * kEvery;

// The top bit of each byte of x that is not zero.
std::uint64_t NonZeroBytes(std::uint64_t x)
{
    constexpr std::uint64_t kLow7 = 0x7F * kEvery;
    return (((x & kLow7) + kLow7) | x) & (0x80 * kEvery);
}

// Byte x of a row is pixel x, whatever the machine's byte order.
std::uint64_t RowWord(const ByteBlock& cell, int y)
{
    std::uint64_t w = 0;
    for (int x = 7; x >= 0; --x) w = (w << 8) | cell[static_cast<std::size_t>(8 * y + x)];
    return w;
}

int FirstByte(std::uint64_t nonZero) { return std::countr_zero(nonZero) / 8; }

} // namespace

// RowOrderBlock, ReferencePixel, RefBlock and the block test of Study on rows as words.
PatternMatcher::CellFacts PatternMatcher::Study(const ByteBlock& cell) const
{
    std::uint64_t rows[8];
    std::uint64_t anyLower = 0;
    int rowOrder = cell[0] >> 4;
    bool rowOrderFound = false;
    for (int y = 0; y < 8; ++y) {
        rows[y] = RowWord(cell, y);
        const std::uint64_t lower = rows[y] & kLowerBits;
        if (lower != 0 && !rowOrderFound) {
            rowOrder = cell[static_cast<std::size_t>(8 * y + FirstByte(lower))] >> 4;
            rowOrderFound = true;
        }
        anyLower |= lower;
    }
    int ref = 0;
    if (anyLower != 0) {
        const int x = FirstByte(anyLower); // the first column holding non-zero lower bits
        for (int y = 0; y < 8; ++y) {
            const std::uint8_t v = cell[static_cast<std::size_t>(8 * y + x)];
            if ((v & 15) != 0) {
                ref = v >> 4;
                break;
            }
        }
    }
    std::uint64_t mixes = 0;
    for (const std::uint64_t w : rows)
        mixes |= NonZeroBytes(((w >> 4) & kLowerBits) ^ (static_cast<std::uint64_t>(ref) * kEvery)) & NonZeroBytes(w);
    return {PatternIndex::MakeKey(cell, m_matchBlock), static_cast<std::uint8_t>(rowOrder), mixes != 0};
}

PatternMatcher::Outcome PatternMatcher::Find(const IndexBlock& cell) const
{
    if (m_index) {
        const auto fit = m_index->Find(cell);
        if (fit) return {BgMapEntry::Make(fit->flip, 0, RowOrderBlock(cell), fit->n % 256), nullptr, fit->n};
        return {BgMapEntry::NoFit(), nullptr};
    }
    for (std::size_t n = 0; n < m_patterns.size(); ++n) {
        const BgMapEntry e = ComparePattern(cell, m_patterns[n], static_cast<int>(n), m_matchBlock);
        if (e.status() == 0) return {e, nullptr, static_cast<int>(n)};
    }
    return {BgMapEntry::NoFit(), nullptr};
}

PatternMatcher::Outcome PatternMatcher::MatchCell(const IndexBlock& cell, int cx, int cy, MismatchSet* mismatchSet,
                                                  CLogFile* log)
{
    const Outcome found = Find(cell);
    if (found.entry.status() == 0) return found;
    return DefinePattern(cell, cx, cy, mismatchSet, log);
}

PatternMatcher::Outcome PatternMatcher::DefinePattern(const IndexBlock& cell, int cx, int cy, MismatchSet* mismatchSet,
                                                      CLogFile* log)
{
    const int n = Count();
    if (n >= kMaxPatterns) {
        if (log) log->Write<logline::kTooManyPatterns>(cx, cy);
        return {BgMapEntry::NoFit(), msg::kTooManyPatterns};
    }
    const SlotOrigin slot = PatternSlot(n);
    if (!ChipHolds(m_chip, slot, cell)) {
        if (log) log->Write<logline::kPatternOutsidePreset>(cx, cy);
        return {BgMapEntry::NoFit(), msg::kPatternOutsidePreset};
    }

    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) m_chip.SetPixelIndex(slot.x + x, slot.y + y, At(cell, x, y));
    const PixelAt ref = ReferencePixel(cell);
    const int refBlock = RefBlock(cell, ref);
    PixelAt odd;
    const bool mixed = FindOddPixel(cell, refBlock, odd);
    const int oddBlock = PaletteBlockOf(At(cell, odd.x, odd.y));
    if (mixed && log) {
        log->Write<logline::kMixedBlocks>(n, odd.x, odd.y, cx, cy, refBlock, ref.x, ref.y, oddBlock, odd.x, odd.y);
        if (mismatchSet) mismatchSet->insert(n);
    }
    Keep(n);
    return {BgMapEntry::Make(0, 0, refBlock, n % 256), nullptr, n};
}

bool MixesPaletteBlocks(const IndexBlock& cell)
{
    PixelAt odd;
    return FindOddPixel(cell, RefBlock(cell, ReferencePixel(cell)), odd);
}
