/*
 * Compares a source picture with the stage that comes back from the outputs, cell by cell. Both
 * CompareStage overloads wrap their input in an adapter with the same members, DrawnPicture or
 * DrawnFromChip, so CompareCells runs one loop over either. It compares the colour tables first,
 * then collects what CompareCell returns for the cells that differ.
 */
#include "convert/reverse.h"

namespace reverse {

namespace {

// More than one palette block among the pixels whose lower bits are not 0.
bool MixesBlocks(const DibImage& source, int px, int py)
{
    // Stays -1 until a pixel with nonzero lower bits is seen. Indices 18, 32, 19 do not mix, since
    // 32 is skipped; 18 and 35 do, being of blocks 1 and 2.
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
    // An index of -1 becomes a huge unsigned value, so it gives 0 (black) instead of reading
    // before the table.
    const std::size_t k = static_cast<std::size_t>(index);
    return k < picture.ColorTable().size() ? ToRgb(picture.ColorTable()[k]) : 0;
}

void CompareTables(const DibImage& source, const DibImage& drawn, Comparison& c)
{
    for (int i = 0; i < 256; ++i) {
        if (EntryOf(source, i) == EntryOf(drawn, i)) continue;
        // Only the first difference is recorded; tableEntry stays -1 when all 256 agree, which
        // Whole() relies on.
        c.tableEntry = i;
        c.tableChip = EntryOf(drawn, i);
        c.tableSource = EntryOf(source, i);
        return;
    }
}

bool Same(const DibImage& source, const DibImage& table, int s, int d, bool byColour)
{
    // By colour, indices 5 and 21 match if their entries hold the same colour; by index they
    // differ whatever the tables say.
    return byColour ? EntryOf(source, s) == EntryOf(table, d) : s == d;
}

// The stage as a picture, or drawn cell by cell from a chip image and a map; `Table()` is
// the picture whose colour table the stage has.
struct DrawnPicture {
    const DibImage& picture;
    int Columns() const { return picture.Width() / 8; }
    int Rows() const { return picture.Height() / 8; }
    int Pixel(int cx, int cy, int x, int y) const { return picture.GetPixelIndex(8 * cx + x, 8 * cy + y); }
    const DibImage& Table() const { return picture; }
};

struct DrawnFromChip {
    const DibImage& chip;
    const StageMap& map;
    int Columns() const { return map.columns; }
    int Rows() const { return map.rows; }
    int Pixel(int cx, int cy, int x, int y) const
    {
        return StagePixel(chip, map.cells[static_cast<std::size_t>(cy) * map.columns + cx], x, y);
    }
    const DibImage& Table() const { return chip; }
};

// The cell at (cx, cy): nothing when it comes back.
template <class Drawn>
std::optional<CellDifference> CompareCell(const DibImage& source, const Drawn& drawn, int cx, int cy, bool byColour)
{
    std::optional<CellDifference> diff;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            const int px = 8 * cx + x;
            const int py = 8 * cy + y;
            const int s = source.GetPixelIndex(px, py);
            const int d = drawn.Pixel(cx, cy, x, y);
            if (Same(source, drawn.Table(), s, d, byColour)) continue;
            // The pixel count starts at 0 because the increment below counts this first pixel too.
            // MixesBlocks may scan the whole cell, so it runs once, and only for a cell that
            // differs.
            if (!diff) diff = CellDifference{cx, cy, px, py, s, d, 0, MixesBlocks(source, 8 * cx, 8 * cy)};
            ++diff->pixels;
        }
    }
    return diff;
}

template <class Drawn>
Comparison CompareCells(const DibImage& source, const Drawn& drawn)
{
    Comparison c;
    c.byColour = source.IsFromColours();
    CompareTables(source, drawn.Table(), c);
    // The drawn side sets the bounds: against 2 columns, a source 20 pixels wide has its last 4
    // pixel columns left out.
    for (int cy = 0; cy < drawn.Rows(); ++cy) {
        for (int cx = 0; cx < drawn.Columns(); ++cx) {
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

} // namespace

Comparison CompareStage(const DibImage& source, const DibImage& drawn)
{
    return CompareCells(source, DrawnPicture{drawn});
}

Comparison CompareStage(const DibImage& source, const DibImage& chip, const StageMap& map)
{
    return CompareCells(source, DrawnFromChip{chip, map});
}

} // namespace reverse
