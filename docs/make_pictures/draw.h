#pragma once
// Pixel-exact drawing for the walkthrough's pictures: no fonts and no smoothing, so the
// same outputs give the same PNGs on every machine.
#include <QImage>
#include <QString>

namespace draw {

constexpr QRgb kPaper = 0xFF202028; // the background behind every picture
constexpr QRgb kInk = 0xFFE8E8E8;

QImage Canvas(int w, int h);
// The w x h pixels of `from` at (sx, sy), each as a zoom x zoom block at (dx, dy).
void Blit(QImage& to, const QImage& from, int sx, int sy, int w, int h, int dx, int dy, int zoom);
// `value` as `digits` hex digits in the engine's 8x8 font, each glyph pixel scale x scale.
void Hex(QImage& to, int x, int y, int value, int digits, QRgb colour, int scale);
void Rect(QImage& to, int x, int y, int w, int h, QRgb colour);
void Frame(QImage& to, int x, int y, int w, int h, QRgb colour, int thickness);
void Line(QImage& to, int x0, int y0, int x1, int y1, QRgb colour, int thickness);
// An arrow pointing down, for "this becomes that".
void ArrowDown(QImage& to, int x, int y, int length, QRgb colour);

} // namespace draw
