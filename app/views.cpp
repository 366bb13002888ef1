#include "app/views.h"

#include <algorithm>
#include <cstdlib>

namespace views {
namespace {

// Nearest-neighbour stretch of (sw x sh) picture pixels onto (dw x dh) surface pixels.
// The source rectangle is one pixel larger than the picture; samples there repeat the
// edge pixel, so the picture fills the whole destination however small it is.
void StretchDraw(const DibImage& image, platform::Surface& surface, std::int64_t dw, std::int64_t dh, std::int64_t sw,
                 std::int64_t sh)
{
    if (dw <= 0 || dh <= 0) return;
    for (std::int64_t y = 0; y < dh && y < surface.height; ++y) {
        const int sy = static_cast<int>(std::min<std::int64_t>(y * sh / dh, image.Height() - 1));
        for (std::int64_t x = 0; x < dw && x < surface.width; ++x) {
            const int sx = static_cast<int>(std::min<std::int64_t>(x * sw / dw, image.Width() - 1));
            surface.Set(static_cast<int>(x), static_cast<int>(y), ToRgb(image.GetPixelColor(sx, sy)));
        }
    }
}

void DrawSource(const DibImage& image, platform::Surface& surface)
{
    const int w = image.Width();
    const int h = image.Height();
    const double s = static_cast<double>(surface.height) / std::max(w, h);
    const auto dw = static_cast<std::int64_t>(w * s);
    const auto dh = static_cast<std::int64_t>(h * s);
    StretchDraw(image, surface, std::abs(dw) + 1, std::abs(dh) + 1, std::int64_t{w} + 1, std::int64_t{h} + 1);
}

void DrawOneToOne(const DibImage& image, platform::Surface& surface)
{
    for (int y = 0; y < image.Height() && y < surface.height; ++y)
        for (int x = 0; x < image.Width() && x < surface.width; ++x)
            surface.Set(x, y, ToRgb(image.GetPixelColor(x, y)));
}

// Rows past the view's height are skipped; entries the chip image's table lacks are black.
void DrawSwatches(const DibImage& chip, int sourceBits, platform::Surface& surface)
{
    const int rows = 1 << sourceBits;
    const int entries = chip.BitCount() < 24 ? (1 << chip.BitCount()) : 0;
    for (int r = 0; r < rows && 8 * r < surface.height; ++r) {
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
    if (cm.Source().IsValid()) DrawSource(cm.Source(), views.src);
    if (!cm.Chip().IsValid()) return;
    DrawOneToOne(cm.Chip(), views.conv);
    DrawSwatches(cm.Chip(), cm.Source().BitCount(), views.pal);
}

CRes LoadSource(ChipMaker& cm, const std::string& path, const Targets& views, const StepRunner& run)
{
    views.src.Clear();
    const auto load = [&] { return cm.LoadSourceBmp(path); };
    const CRes res = run ? run(load) : load();
    if (res.m_bOK) views.pal.Clear();
    Render(cm, views);
    return res;
}

CRes LoadPreset(ChipMaker& cm, const std::string& path, const Targets& views, const StepRunner& run)
{
    views.conv.Clear();
    const auto load = [&] { return cm.LoadPresetBmp(path); };
    const CRes res = run ? run(load) : load();
    Render(cm, views);
    return res;
}

} // namespace views
