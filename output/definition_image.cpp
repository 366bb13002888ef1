// The definition image: the chip image at twice its size with the cell grid, each slot
// labelled with the number of the pattern it holds. Written band by band like the code image.
#include "output/definition_image.h"

#include <algorithm>

#include "core/bg_map.h"
#include "output/annotation.h"
#include "text/messages.h"

namespace {

// The low two hexadecimal digits of n; the blank pattern 0 is left unlabelled.
void DrawPatternNumber(annotation::Band& band, int n, int cx, int cy, std::uint32_t colour)
{
    if (n == 0) return;
    annotation::DrawDigit(band, 16 * cx + 1, 16 * cy + 3, (n >> 4) & 15, colour);
    annotation::DrawDigit(band, 16 * cx + 7, 16 * cy + 3, n & 15, colour);
}

} // namespace

CRes WriteDefinitionImage(const DibImage& chip, platform::ByteSink& out)
{
    // Slots always count sixteen groups per group row, so a chip image narrower than
    // 256 pixels labels each cell with the number of the slot it holds. Only whole
    // 2x2 groups are labelled; they lie inside the picture whatever its size.
    const int groupsX = chip.Width() / 16;
    const int groupsY = chip.Height() / 16;
    const bool written = annotation::WriteDoubled(chip, out, [&](annotation::Band& band, int cy) {
        const int gy = cy / 2;
        if (gy >= groupsY) return;
        const std::uint32_t colour = gy < 4 ? kBlue : kRed;
        const int end = std::min(2 * groupsX, (band.Left() + band.Cols() + 15) / 16);
        for (int cx = band.Left() / 16; cx < end; ++cx) {
            DrawPatternNumber(band, PatternInSlot(cx, cy), cx, cy, colour);
        }
    });
    return written ? CRes::Success() : CRes::Failure(msg::kDefinitionImageSaveFailed);
}
