/*
 * Writes one list of colours as the bytes of a chosen BMP or PNG variant, so the same picture can
 * be read back through different formats and compared. Encode hands the picture to the BMP or the
 * PNG writer; the form lists say what to loop over, and FormName labels a failing case. ToRgba
 * brings an indexed image into the same colour list, while Gpl and Colours prepare the palettes
 * that go with it. The PNG half exists only when VARDUNE_WITH_PNG is set.
 */
#pragma once
// Truecolour fixtures: a picture as colours, written as every BMP and PNG form the readers
// take, and palette files.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "bmp_builder.h"
#include "picture/DibImage.h"
#if VARDUNE_WITH_PNG
#include "png_builder.h"
#endif

namespace truecolour {

using bmptest::BmpBuilder;

// A picture as 0xAARRGGBB per pixel, top row first.
struct Rgba {
    // px holds w * h entries, row after row: pixel (x, y) is px[y * w + x].
    int w = 0;
    int h = 0;
    std::vector<std::uint32_t> px;
};

// The order counts: IsPng takes everything from PngRgb on as PNG, and FormName uses the value as
// an index into its names.
enum class Form {
    Bmp24,
    Bmp24TopDown,
    Bmp32,
    Bmp16Rgb555,
    Bmp16Masks565,
    PngRgb,
    PngRgba,
    PngRgb16,
    PngRgbAdam7,
    PngRgbaAdam7
};

inline bool IsPng(Form f) { return f >= Form::PngRgb; }

inline std::string Bmp(const Rgba& p, Form f)
{
    BmpBuilder b;
    b.width = p.w;
    // A negative height is how a BMP header says its rows are stored top first; the row choice
    // below has to agree with it.
    b.height = f == Form::Bmp24TopDown ? -p.h : p.h;
    b.bits = f == Form::Bmp32 ? 32 : (f == Form::Bmp16Rgb555 || f == Form::Bmp16Masks565) ? 16 : 24;
    const std::size_t rowBytes = RowBytesFor(p.w, b.bits);
    b.pixels.assign(rowBytes * p.h, '\0');
    for (int y = 0; y < p.h; ++y) {
        // Bottom-up storage: in a picture 3 high, y = 0 goes to stored row 2 and y = 2 to stored
        // row 0.
        const int row = f == Form::Bmp24TopDown ? y : p.h - 1 - y;
        char* at = b.pixels.data() + rowBytes * row;
        for (int x = 0; x < p.w; ++x) {
            const std::uint32_t c = p.px[static_cast<std::size_t>(y) * p.w + x];
            const std::uint32_t r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, bl = c & 0xFF;
            if (b.bits == 16) {
                // The low bits of each channel are cut off. 0xFF8040 has r 255, g 128, b 64: as
                // 555 that is 31, 16, 8 and v = 0x7E08; as 565 it is 31, 32, 8 and v = 0xFC08. The
                // low byte is stored first.
                const std::uint32_t v = f == Form::Bmp16Rgb555 ? ((r >> 3) << 10) | ((g >> 3) << 5) | (bl >> 3)
                                                               : ((r >> 3) << 11) | ((g >> 2) << 5) | (bl >> 3);
                at[2 * x] = static_cast<char>(v & 0xFF);
                at[2 * x + 1] = static_cast<char>(v >> 8);
                continue;
            }
            const int n = b.bits / 8;
            at[n * x] = static_cast<char>(bl);
            at[n * x + 1] = static_cast<char>(g);
            at[n * x + 2] = static_cast<char>(r);
            if (n == 4) at[n * x + 3] = static_cast<char>(0x5A); // not alpha: BI_RGB ignores it
        }
    }
    if (f == Form::Bmp16Masks565) {
        b.compression = kBiBitfields;
        // The masks go in as red, green, blue. Without them a reader would take 16-bit pixels as
        // 555.
        for (std::uint32_t mask : {0xF800u, 0x07E0u, 0x001Fu}) AppendU32(b.gap, mask);
    }
    return b.Bytes();
}

#if VARDUNE_WITH_PNG
inline std::string Png(const Rgba& p, Form f)
{
    PngPicture png;
    png.width = static_cast<std::uint32_t>(p.w);
    png.height = static_cast<std::uint32_t>(p.h);
    // PNG colour type 6 is RGB with alpha, 2 is RGB alone: the RGB forms drop the picture's alpha.
    png.colourType = f == Form::PngRgba || f == Form::PngRgbaAdam7 ? 6 : 2;
    png.bitDepth = f == Form::PngRgb16 ? 16 : 8;
    png.interlaced = f == Form::PngRgbAdam7 || f == Form::PngRgbaAdam7;
    for (std::uint32_t c : p.px) {
        // PNG order is R, G, B, A. Alpha sits last, so stopping after three channels leaves out
        // just that one.
        const std::uint8_t channels[4] = {static_cast<std::uint8_t>(c >> 16), static_cast<std::uint8_t>(c >> 8),
                                          static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(c >> 24)};
        for (int i = 0; i < (png.colourType == 6 ? 4 : 3); ++i) {
            png.rows.push_back(channels[i]);
            if (png.bitDepth == 16) png.rows.push_back(channels[i]); // v * 257: scales back to v
        }
    }
    return pngtest::Encode(png);
}
#endif

inline std::string Encode(const Rgba& p, Form f)
{
#if VARDUNE_WITH_PNG
    // With PNG compiled out, a PNG form falls through to Bmp and becomes a bottom-up 24-bit BMP.
    if (IsPng(f)) return Png(p, f);
#endif
    return Bmp(p, f);
}

// The indexed picture's colours, opaque.
inline Rgba ToRgba(const DibImage& d)
{
    Rgba p{d.Width(), d.Height(), {}};
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x) p.px.push_back(0xFF000000u | ToRgb(d.GetPixelColor(x, y)));
    return p;
}

// One line per colour, in the order given: red 32, green 64, blue 128 becomes "32 64 128", a tab
// and the name c.
inline std::string Gpl(const std::vector<RgbQuad>& colours)
{
    std::string s = "GIMP Palette\nName: test\nColumns: 16\n#\n";
    for (const RgbQuad& q : colours)
        s += std::to_string(q.rgbRed) + " " + std::to_string(q.rgbGreen) + " " + std::to_string(q.rgbBlue) + "\tc\n";
    return s;
}

inline std::vector<RgbQuad> Colours(std::initializer_list<std::uint32_t> rgb)
{
    std::vector<RgbQuad> out;
    // RgbQuad starts with blue, so the low byte goes first: 0x204080 gives blue 0x80, green 0x40,
    // red 0x20.
    for (std::uint32_t c : rgb)
        out.push_back(RgbQuad{static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(c >> 8),
                              static_cast<std::uint8_t>(c >> 16), 0});
    return out;
}

inline std::vector<Form> FormsBuilt()
{
    std::vector<Form> forms{Form::Bmp24, Form::Bmp24TopDown, Form::Bmp32};
    // An ordinary if will do, because Form names the PNG forms in both builds; the macro must
    // therefore be defined as a value, 0 or 1.
    if (VARDUNE_WITH_PNG)
        for (Form f : {Form::PngRgb, Form::PngRgba, Form::PngRgb16, Form::PngRgbAdam7}) forms.push_back(f);
    return forms;
}

// The 16-bit BMP forms hold only colours of 5 and 6-bit channels: not every picture fits.
inline std::vector<Form> AllForms()
{
    std::vector<Form> forms = FormsBuilt();
    forms.insert(forms.end(), {Form::Bmp16Rgb555, Form::Bmp16Masks565});
    return forms;
}

inline std::string FormName(Form f)
{
    // Same order as Form; a new form needs its name at the same place here.
    static const char* const names[] = {"Bmp24",  "Bmp24TopDown", "Bmp32",    "Bmp16Rgb555", "Bmp16Masks565",
                                        "PngRgb", "PngRgba",      "PngRgb16", "PngRgbAdam7", "PngRgbaAdam7"};
    return names[static_cast<int>(f)];
}

} // namespace truecolour
