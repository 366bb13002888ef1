#pragma once
#include <cstdint>
#include <vector>

namespace platform {

// Drawing surface of one view: a pixel buffer of the view's size, 0x00RRGGBB per pixel.
struct Surface {
    Surface() = default;
    Surface(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h, 0) {}

    void Clear() { pixels.assign(pixels.size(), 0); }
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    std::uint32_t At(int x, int y) const { return Contains(x, y) ? pixels[Index(x, y)] : 0; }
    void Set(int x, int y, std::uint32_t rgb)
    {
        if (Contains(x, y)) pixels[Index(x, y)] = rgb;
    }

    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

private:
    std::size_t Index(int x, int y) const { return static_cast<std::size_t>(y) * width + x; }
};

} // namespace platform
