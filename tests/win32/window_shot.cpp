/*
 * Copies a window's pixels, frame included, into memory, reads single pixels back by client
 * position, and writes the picture out as a BMP. TakeShot fills a Shot with top-down rows and the
 * client area's offset within them. AtClient and SaveShot both index that buffer as y * width + x,
 * so the row order and the size fields must stay in step with it.
 */
#include "tests/win32/window_shot.h"

#include <cstdio>

#include "platform/wide_win32.h"

namespace selftest {

// The offset is added before the range check, so small negative coordinates reach the frame.
// Outside the window the result is 0xFFFFFFFF, which no real pixel can equal because the mask
// clears the top byte.
std::uint32_t Shot::AtClient(int x, int y) const
{
    const int sx = x + clientLeft;
    const int sy = y + clientTop;
    if (sx < 0 || sy < 0 || sx >= width || sy >= height) return 0xFFFFFFFFu;
    return pixels[static_cast<std::size_t>(sy) * width + sx] & 0xFFFFFFu;
}

Shot TakeShot(HWND window)
{
    // RDW_UPDATENOW makes the repaint happen before this call returns, so the copy below does not
    // pick up stale content.
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_FRAME);
    Shot shot;
    RECT outer;
    GetWindowRect(window, &outer);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    shot.width = outer.right - outer.left;
    shot.height = outer.bottom - outer.top;
    shot.clientLeft = origin.x - outer.left;
    shot.clientTop = origin.y - outer.top;

    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = shot.width;
    // A negative height asks for a top-down bitmap, putting the window's top row first in bits.
    info.bmiHeader.biHeight = -shot.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC source = GetWindowDC(window);
    HDC memory = CreateCompatibleDC(source);
    HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    const HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, shot.width, shot.height, source, 0, 0, SRCCOPY);
    // GDI may batch drawing calls; the flush completes the BitBlt before bits is read directly.
    GdiFlush();
    const auto* p = static_cast<const std::uint32_t*>(bits);
    // The pixels must be copied out here, since DeleteObject frees the memory behind bits.
    shot.pixels.assign(p, p + static_cast<std::size_t>(shot.width) * shot.height);
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(window, source);
    return shot;
}

bool SaveShot(const Shot& shot, const std::string& path)
{
    FILE* f = _wfopen(platform::Widen(path).c_str(), L"wb");
    if (!f) return false;
    // BMP rows are padded to a multiple of 4 bytes: width 5 gives 15 + 3 = 18, masked to 16.
    const std::uint32_t stride = (static_cast<std::uint32_t>(shot.width) * 3 + 3) & ~3u;
    const std::uint32_t imageSize = stride * static_cast<std::uint32_t>(shot.height);
    BITMAPFILEHEADER file{};
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
    file.bfSize = file.bfOffBits + imageSize;
    BITMAPINFOHEADER head{};
    head.biSize = sizeof head;
    head.biWidth = shot.width;
    head.biHeight = shot.height;
    head.biPlanes = 1;
    head.biBitCount = 24;
    head.biSizeImage = imageSize;
    bool ok = std::fwrite(&file, sizeof file, 1, f) == 1 && std::fwrite(&head, sizeof head, 1, f) == 1;
    std::vector<unsigned char> row(stride, 0);
    // A positive biHeight means bottom-up rows, so the last row goes first.
    for (int y = shot.height - 1; ok && y >= 0; --y) {
        for (int x = 0; x < shot.width; ++x) {
            const std::uint32_t px = shot.pixels[static_cast<std::size_t>(y) * shot.width + x];
            row[x * 3] = static_cast<unsigned char>(px);
            row[x * 3 + 1] = static_cast<unsigned char>(px >> 8);
            row[x * 3 + 2] = static_cast<unsigned char>(px >> 16);
        }
        ok = std::fwrite(row.data(), 1, row.size(), f) == row.size();
    }
    // fclose comes first so the file is closed even after a failed write, and a failure flushing
    // buffered data also yields false.
    return std::fclose(f) == 0 && ok;
}

} // namespace selftest
