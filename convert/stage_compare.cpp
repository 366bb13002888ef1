#include "convert/reverse.h"

namespace reverse {

namespace {

// More than one palette block among the pixels whose lower bits are not 0.
bool MixesBlocks(const DibImage& source, int px, int py)
{
    int block = -1;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            const int v = source.GetPixelIndex(px + x, py + y);
            if (LowerBitsOf(v) == 0) continue;
            if (block >= 0 && PaletteBlockOf(v) != block) return true;
            block = PaletteBlockOf(v);
        }
    }
    return false;
}

std::uint32_t EntryOf(const DibImage& picture, int index)
{
    const std::size_t k = static_cast<std::size_t>(index);
    return k < picture.ColorTable().size() ? ToRgb(picture.ColorTable()[k]) : 0;
}

void CompareTables(const DibImage& source, const DibImage& drawn, Comparison& c)
{
    for (int i = 0; i < 256; ++i) {
        if (EntryOf(source, i) == EntryOf(drawn, i)) continue;
        c.tableEntry = i;
        c.tableChip = EntryOf(drawn, i);
        c.tableSource = EntryOf(source, i);
        return;
    }
}

bool Same(const DibImage& source, const DibImage& drawn, int s, int d, bool byColour)
{
    return byColour ? EntryOf(source, s) == EntryOf(drawn, d) : s == d;
}

// The cell at (cx, cy): nothing when it comes back.
std::optional<CellDifference> CompareCell(const DibImage& source, const DibImage& drawn, int cx, int cy, bool byColour)
{
    std::optional<CellDifference> diff;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            const int px = 8 * cx + x;
            const int py = 8 * cy + y;
            const int s = source.GetPixelIndex(px, py);
            const int d = drawn.GetPixelIndex(px, py);
            if (Same(source, drawn, s, d, byColour)) continue;
            if (!diff) diff = CellDifference{cx, cy, px, py, s, d, 0, MixesBlocks(source, 8 * cx, 8 * cy)};
            ++diff->pixels;
        }
    }
    return diff;
}

} // namespace

Comparison CompareStage(const DibImage& source, const DibImage& drawn)
{
    Comparison c;
    c.byColour = source.IsFromColours();
    CompareTables(source, drawn, c);
    const int columns = drawn.Width() / 8;
    const int rows = drawn.Height() / 8;
    for (int cy = 0; cy < rows; ++cy) {
        for (int cx = 0; cx < columns; ++cx) {
            ++c.cells;
            const std::optional<CellDifference> d = CompareCell(source, drawn, cx, cy, c.byColour);
            if (!d) continue;
            ++c.differingCells;
            if (d->mixed) ++c.mixedCells;
            c.differing.push_back(*d);
        }
    }
    return c;
}

} // namespace reverse
