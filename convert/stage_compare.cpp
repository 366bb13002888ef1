/*
 * Compares a redrawn stage with its source, cell by cell. CompareStage asks OneBlock how strict to
 * be, then walks the pixels until Same reports a difference. Cells whose coloured pixels span
 * several blocks are held to the lower bits alone, because a map entry carries one block.
 */
#include <array>

#include "convert/reverse.h"

namespace reverse {

namespace {

// One palette block among the pixels whose lower bits are not 0.
bool OneBlock(const DibImage& source, int px, int py)
{
    // -1 means no coloured pixel yet; a cell without any counts as one block.
    int block = -1;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            const int v = source.GetPixelIndex(px + x, py + y);
            if (LowerBitsOf(v) == 0) continue;
            if (block >= 0 && PaletteBlockOf(v) != block) return false;
            block = PaletteBlockOf(v);
        }
    }
    return true;
}

bool Same(int source, int drawn, bool wholeIndex)
{
    if (LowerBitsOf(source) != LowerBitsOf(drawn)) return false;
    // 16 and 0 are the same even here, while 18 and 34 differ if the whole index counts.
    return !wholeIndex || LowerBitsOf(source) == 0 || source == drawn;
}

} // namespace

Comparison CompareStage(const DibImage& source, const DibImage& drawn, std::size_t listed)
{
    Comparison c;
    const int columns = drawn.Width() / 8;
    const int rows = drawn.Height() / 8;
    for (int cy = 0; cy < rows; ++cy) {
        for (int cx = 0; cx < columns; ++cx) {
            ++c.cells;
            const bool wholeIndex = OneBlock(source, 8 * cx, 8 * cy);
            bool differs = false;
            for (int y = 0; y < 8 && !differs; ++y) {
                for (int x = 0; x < 8 && !differs; ++x) {
                    const int px = 8 * cx + x;
                    const int py = 8 * cy + y;
                    const int s = source.GetPixelIndex(px, py);
                    const int d = drawn.GetPixelIndex(px, py);
                    if (Same(s, d, wholeIndex)) continue;
                    differs = true;
                    // The list stops at `listed`; the count goes on.
                    if (c.first.size() < listed) c.first.push_back({cx, cy, px, py, s, d});
                }
            }
            if (differs) ++c.differingCells;
        }
    }
    return c;
}

} // namespace reverse
