#include "app/views.h"

#include <algorithm>

namespace views {
namespace {

// Nearest-neighbour: every divisor-th pixel of every divisor-th row.
void DrawSource(const DibImage& image, platform::Surface& surface)
{
    const int w = image.Width();
    const int h = image.Height();
    int divisor = 1;
    while (w / divisor > kMaxSourceSide || h / divisor > kMaxSourceSide) ++divisor;
    surface = platform::Surface(std::max(w / divisor, 1), std::max(h / divisor, 1));
    for (int y = 0; y < surface.height; ++y)
        for (int x = 0; x < surface.width; ++x)
            surface.Set(x, y, ToRgb(image.GetPixelColor(std::min(x * divisor, w - 1), std::min(y * divisor, h - 1))));
}

void DrawOneToOne(const DibImage& image, platform::Surface& surface)
{
    surface = platform::Surface(image.Width(), image.Height());
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x) surface.Set(x, y, ToRgb(image.GetPixelColor(x, y)));
}

// Entries the chip image's table lacks are black.
void DrawSwatches(const DibImage& chip, int sourceBits, platform::Surface& surface)
{
    const int rows = std::min(1 << sourceBits, 16);
    const int entries = chip.BitCount() < 24 ? (1 << chip.BitCount()) : 0;
    surface = platform::Surface(128, 8 * rows);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < 16; ++c) {
            const int k = 16 * r + c;
            const std::uint32_t rgb = k < entries ? ToRgb(chip.ColorTable()[static_cast<std::size_t>(k)]) : 0;
            for (int y = 8 * r; y < 8 * r + 8; ++y)
                for (int x = 8 * c; x < 8 * c + 8; ++x) surface.Set(x, y, rgb);
        }
    }
}

} // namespace

void Render(const ChipMaker& cm, const Targets& views)
{
    if (!cm.Source().IsValid()) return;
    DrawSource(cm.Source(), views.src);
    if (!cm.Chip().IsValid()) return;
    DrawOneToOne(cm.Chip(), views.conv);
    DrawSwatches(cm.Chip(), cm.Source().BitCount(), views.pal);
}

CRes LoadSource(ChipMaker& cm, const std::string& path, const Targets& views, const StepRunner& run)
{
    views.src = platform::Surface();
    const auto load = [&] { return cm.LoadSourceBmp(path); };
    const CRes res = run ? run(load) : load();
    // A new source remakes the chip image; a failed one leaves nothing the views could use.
    views.conv = platform::Surface();
    views.pal = platform::Surface();
    Render(cm, views);
    return res;
}

CRes LoadPreset(ChipMaker& cm, const std::string& path, const Targets& views, const StepRunner& run)
{
    views.conv = platform::Surface();
    views.pal = platform::Surface();
    const auto load = [&] { return cm.LoadPresetBmp(path); };
    const CRes res = run ? run(load) : load();
    Render(cm, views);
    return res;
}

int Zoom(int w, int h, int viewW, int viewH, int choice)
{
    if (choice > 0) return std::min(choice, kMaxZoom);
    if (w <= 0 || h <= 0) return 1;
    return std::max(std::min(viewW / w, viewH / h), 1);
}

} // namespace views
