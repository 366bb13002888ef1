/*
 * Makes test pictures with predictable colours and counts where a view on screen departs from the
 * engine's picture. LookAt asks the window's rules for the layout and the engine for the picture,
 * then walks the visible part in screen pixels and maps each one back through the scale.
 */
#include "tests/win32/view_checks.h"

#include <algorithm>
#include <fstream>
#include <vector>

#include "platform/wide_win32.h"
#include "tests/bmp_builder.h"

namespace selftest {

namespace {

bool WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(platform::Widen(path).c_str(), std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

} // namespace

bool WriteStage(const std::string& path, int w, int h)
{
    std::vector<std::uint32_t> table(256);
    // Entries are 0xRRGGBB: entry 1 is 37, 91, 254, or 0x255BFE. The blue part, 255 - i, differs
    // for every i, so no two entries are the same colour.
    for (int i = 0; i < 256; ++i)
        table[static_cast<std::size_t>(i)] = static_cast<std::uint32_t>(((i * 37) & 0xFF) << 16 | ((i * 91) & 0xFF) << 8
                                                                        | (255 - i));
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * h);
    // The index steps by 7 from cell to cell across and by 13 down: pixel (16, 8) is in cell (2,
    // 1) and gets 2 * 7 + 13 = 27.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            pixels[static_cast<std::size_t>(y) * w + x] = static_cast<std::uint32_t>((x / 8 * 7 + y / 8 * 13) % 256);
    return WriteFile(path, bmptest::PlainBmp(w, h, 8, pixels, table));
}

bool WriteTruecolour(const std::string& picture, const std::string& palette)
{
    // The left half is 32 64 128 and the right half 240 224 208, the palette's second and third
    // colours.
    std::vector<std::uint32_t> pixels(16 * 8, 0x204080);
    for (int y = 0; y < 8; ++y)
        for (int x = 8; x < 16; ++x) pixels[static_cast<std::size_t>(y) * 16 + x] = 0xF0E0D0;
    return WriteFile(picture, bmptest::PlainBmp(16, 8, 24, pixels))
           && WriteFile(palette, "GIMP Palette\nName: t\n#\n0 0 0 blank\n32 64 128 a\n240 224 208 b\n");
}

ViewLook LookAt(const Shot& shot, HWND window, HWND view, CWindowRules& rules, views::View v, int step)
{
    RECT r;
    GetClientRect(view, &r);
    POINT origin{0, 0};
    MapWindowPoints(view, window, &origin, 1);
    RECT whole;
    GetWindowRect(view, &whole);
    // The layout is given the view's outer size, with any border and scroll bars; the loops below
    // stay inside the client area.
    const views::Layout layout = rules.LayOut(v, whole.right - whole.left, whole.bottom - whole.top);
    const views::Picture picture = views::PictureOf(rules.Dialog().Engine(), v);
    ViewLook look;
    look.shownW = std::min<int>(layout.contentW, r.right);
    look.shownH = std::min<int>(layout.contentH, r.bottom);
    for (int y = 0; y < look.shownH; y += step)
        for (int x = 0; x < look.shownW; x += step) {
            // No scroll offset is added: the view must stand at the picture's top left corner.
            const std::uint32_t want = picture.at(views::ToPicture(x, layout.scale), views::ToPicture(y, layout.scale));
            look.differ += shot.AtClient(origin.x + x, origin.y + y) != want;
            // Lets the caller tell a real match from black compared with black.
            look.lit += want != 0;
        }
    return look;
}

} // namespace selftest
