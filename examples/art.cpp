/*
 * Writes a Canvas's colour indices as an indexed bitmap file; each Colour goes to the table entry
 * its own index names, so the palette's order is free.
 */
#include "examples/art.h"

#include "picture/DibImage.h"

namespace art {

bool WriteBmp(const Canvas& c, int bits, const std::vector<Colour>& palette, const std::string& path)
{
    DibImage img;
    if (!img.Create(c.w, c.h, bits)) return false;
    img.BeginEdit();
    for (const Colour& col : palette) img.SetTableEntry(col.index, RgbQuad{col.b, col.g, col.r, 0});
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) img.SetPixelIndex(x, y, c.At(x, y));
    img.EndEdit();
    return img.WriteBmp(path);
}

} // namespace art
