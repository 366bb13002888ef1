#include "convert/annotation.h"

namespace annotation {

void DrawDoubled(const DibImage& from, DibImage& picture)
{
    for (int y = 0; y < from.Height(); ++y) {
        for (int x = 0; x < from.Width(); ++x) {
            const std::uint32_t rgb = ToRgb(from.GetPixelColor(x, y));
            for (int k = 0; k < 4; ++k) picture.SetPixelRgb(2 * x + k % 2, 2 * y + k / 2, rgb);
        }
    }
}

void DrawCellGrid(DibImage& picture)
{
    for (int y = 0; y < picture.Height(); y += 16)
        for (int x = 0; x < picture.Width(); ++x) picture.SetPixelRgb(x, y, 0);
    for (int x = 0; x < picture.Width(); x += 16)
        for (int y = 0; y < picture.Height(); ++y) picture.SetPixelRgb(x, y, 0);
}

} // namespace annotation
