#pragma once
#include <cstdint>
#include <vector>

namespace platform {

// Drawing surface of one view: a pixel buffer of the view's size. Pixels are kept as
// 0xFFRRGGBB, the opaque form a window system takes as it is, so a view is shown
// without a copy; At and Set speak 0x00RRGGBB like the rest of the program.
struct Surface {
    Surface() = default;
    Surface(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h, kOpaque) {}

    void Clear() { pixels.assign(pixels.size(), kOpaque); }
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    std::uint32_t At(int x, int y) const { return Contains(x, y) ? pixels[Index(x, y)] & 0xFFFFFFu : 0; }
    void Set(int x, int y, std::uint32_t rgb)
    {
        if (Contains(x, y)) pixels[Index(x, y)] = kOpaque | rgb;
    }

    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

private:
    static constexpr std::uint32_t kOpaque = 0xFF000000u;
    std::size_t Index(int x, int y) const { return static_cast<std::size_t>(y) * width + x; }
};

} // namespace platform
