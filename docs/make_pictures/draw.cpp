/*
 * Paints simple shapes, enlarged picture parts and hexadecimal numbers onto a QImage. Hex, Frame,
 * Line and ArrowDown all end in Rect, which, like Blit, tests every pixel against the image, so
 * shapes may run over the edge and are clipped.
 */
#include "docs/make_pictures/draw.h"

#include <algorithm>
#include <cstdlib>

#include "output/digit_font.h"

namespace draw {

QImage Canvas(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(kPaper);
    return image;
}

void Blit(QImage& to, const QImage& from, int sx, int sy, int w, int h, int dx, int dy, int zoom)
{
    for (int y = 0; y < h * zoom; ++y)
        for (int x = 0; x < w * zoom; ++x) {
            // Integer division repeats each source pixel: at zoom 3, x = 0 to 2 read column sx and
            // x = 3 reads sx + 1.
            const int fx = sx + x / zoom, fy = sy + y / zoom, tx = dx + x, ty = dy + y;
            if (from.valid(fx, fy) && to.valid(tx, ty)) to.setPixel(tx, ty, from.pixel(fx, fy));
        }
}

void Hex(QImage& to, int x, int y, int value, int digits, QRgb colour, int scale)
{
    for (int d = 0; d < digits; ++d) {
        // Takes the highest digit first: 0x3FF with three digits shifts by 8, 4 and 0, giving 3,
        // 15, 15. Digits above the requested count are dropped.
        const int digit = (value >> (4 * (digits - 1 - d))) & 15;
        for (int r = 0; r < 8; ++r) {
            const char* row = digit_font::GlyphRow(digit, r);
            for (int c = 0; c < 8; ++c) {
                // A dot leaves the background showing; X takes the colour and any other mark is
                // white.
                if (row[c] == '.') continue;
                Rect(to, x + (8 * d + c) * scale, y + r * scale, scale, scale, row[c] == 'X' ? colour : 0xFFFFFFFF);
            }
        }
    }
}

void Rect(QImage& to, int x, int y, int w, int h, QRgb colour)
{
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i)
            if (to.valid(i, j)) to.setPixel(i, j, colour);
}

void Frame(QImage& to, int x, int y, int w, int h, QRgb colour, int thickness)
{
    Rect(to, x, y, w, thickness, colour);
    Rect(to, x, y + h - thickness, w, thickness, colour);
    Rect(to, x, y, thickness, h, colour);
    Rect(to, x + w - thickness, y, thickness, h, colour);
}

void Line(QImage& to, int x0, int y0, int x1, int y1, QRgb colour, int thickness)
{
    // One step per pixel of the longer axis leaves no gaps; equal end points give zero steps,
    // hence the guards against dividing by zero.
    const int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
    for (int s = 0; s <= steps; ++s) {
        const int x = steps ? x0 + (x1 - x0) * s / steps : x0;
        const int y = steps ? y0 + (y1 - y0) * s / steps : y0;
        Rect(to, x - thickness / 2, y - thickness / 2, thickness, thickness, colour);
    }
}

void ArrowDown(QImage& to, int x, int y, int length, QRgb colour)
{
    Line(to, x, y, x, y + length, colour, 3);
    // Rows widen upwards from a one-pixel tip at y + length to 15 pixels seven rows above.
    for (int t = 0; t < 8; ++t) Rect(to, x - t, y + length - t, 2 * t + 1, 1, colour);
}

} // namespace draw
