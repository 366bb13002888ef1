#pragma once
// The plain data a build makes and every writer reads: BG map entries, pattern slots and
// the order in which cells are visited.
#include <cstdint>
#include <set>
#include <string>

// One BG map cell: flip (bits 0-1), status (2-3), palBlock (4-7), code (8-15).
struct BgMapEntry {
    std::uint32_t value = 0;

    int flip() const { return static_cast<int>(value & 3u); }
    int status() const { return static_cast<int>((value >> 2) & 3u); }
    int palBlock() const { return static_cast<int>((value >> 4) & 0xFu); }
    int code() const { return static_cast<int>((value >> 8) & 0xFFu); }

    static BgMapEntry Make(int flip, int status, int palBlock, int code)
    {
        return BgMapEntry{(static_cast<std::uint32_t>(flip) & 3u) | ((static_cast<std::uint32_t>(status) & 3u) << 2)
                          | ((static_cast<std::uint32_t>(palBlock) & 0xFu) << 4)
                          | ((static_cast<std::uint32_t>(code) & 0xFFu) << 8)};
    }
    static BgMapEntry NoFit() { return Make(0, 1, 0, 0); }
    bool operator==(const BgMapEntry&) const = default;
};

// A .mdt record, two bytes a cell: palBlock + 1 in bits 0-4 of the first, the horizontal
// flip in its bit 6 and the vertical flip in its bit 7; the code in the second.
inline constexpr int kMdtRecordBytes = 2;
inline void AppendMdtRecord(std::string& out, BgMapEntry e)
{
    const int flip = e.flip();
    const int b0 = (e.palBlock() + 1) | ((flip & 2) << 5) | ((flip & 1) << 7);
    out.push_back(static_cast<char>(b0));
    out.push_back(static_cast<char>(e.code()));
}
// False for a first byte AppendMdtRecord never writes.
inline bool DecodeMdtRecord(std::uint8_t b0, std::uint8_t b1, BgMapEntry& e)
{
    const int block = (b0 & 0x1F) - 1;
    if (block < 0 || block > 15 || (b0 & 0x20) != 0) return false;
    const int flip = ((b0 >> 5) & 2) | ((b0 >> 7) & 1);
    e = BgMapEntry::Make(flip, 0, block, b1);
    return true;
}

// A colour index is a palette block (high four bits) and a colour within it (the lower
// bits). Division truncates toward zero, so a missing pixel (-1) has block 0 and lower bits 15.
inline int PaletteBlockOf(int index) { return index / 16; }
inline int LowerBitsOf(int index) { return index & 15; }
inline int IndexOf(int palBlock, int lowerBits) { return 16 * palBlock + lowerBits; }

// The pattern pixel that pixel (x, y) of a cell shows under a flip: bit 1 mirrors left
// and right, bit 0 top and bottom.
inline int FlippedX(int flip, int x) { return (flip & 2) ? 7 - x : x; }
inline int FlippedY(int flip, int y) { return (flip & 1) ? 7 - y : y; }

// Pattern numbers whose defining cell mixed palette blocks; lives for one convert run.
using MismatchSet = std::set<int>;

inline constexpr int kMaxPatterns = 1024;

// Slot origin of pattern n: 2x2 groups (TL, BL, TR, BR), sixteen groups across.
struct SlotOrigin {
    int x;
    int y;
};
inline SlotOrigin PatternSlot(int n)
{
    const int g = n / 4;
    const int k = n % 4;
    return {8 * (2 * (g % 16) + k / 2), 8 * (2 * (n / 64) + k % 2)};
}
// The pattern whose slot is cell (cx, cy) of the chip image: PatternSlot read backwards.
inline int PatternInSlot(int cx, int cy) { return 4 * (16 * (cy / 2) + cx / 2) + 2 * (cx % 2) + cy % 2; }

// Visits the cells of a mapW x mapH map in 2x2 blocks, block rows from the top, each
// block's cells top-left, bottom-left, top-right, bottom-right: the order in which new
// patterns are numbered and first uses of a code are found. Cells past an odd edge are skipped.
template <class Visit>
void ForEachCellTwoByTwo(int mapW, int mapH, Visit&& visit)
{
    for (int y0 = 0; y0 < mapH; y0 += 2)
        for (int x0 = 0; x0 < mapW; x0 += 2)
            for (int k = 0; k < 4; ++k) {
                const int cx = x0 + k / 2;
                const int cy = y0 + k % 2;
                if (cx < mapW && cy < mapH) visit(cx, cy);
            }
}

// Colours as 0x00RRGGBB, the form the annotated pictures and surfaces use.
inline constexpr std::uint32_t kRed = 0xFF0000;
inline constexpr std::uint32_t kBlue = 0x0000FF;
