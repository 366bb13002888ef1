// A PNG's rows from our own decoder: indices into the plain form, or RGBA for the palette
// mapping. The one rule for samples: 16 bits scale to 8 as round(v * 255 / 65535) (libpng's
// 16-to-8 scaling), fewer bits repeat theirs (v * 255 / (2^depth - 1)), and the tRNS colour,
// compared at the file's own depth, has alpha 0.
#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

#include "picture/png_decode_rows.h"
#include "picture/png_layout.h"

namespace {

// RGBA is handed over in pieces of this many pixels, so a very wide row never exists in colour.
constexpr std::uint32_t kPiecePixels = 1024;

// Sample k of a row packed at `depth` bits (1, 2, 4, 8 or 16).
unsigned SampleAt(const std::uint8_t* row, std::size_t k, int depth)
{
    if (depth == 8) return row[k];
    if (depth == 16) return (unsigned{row[2 * k]} << 8) | row[2 * k + 1];
    const std::size_t bit = k * static_cast<std::size_t>(depth);
    return (row[bit / 8] >> (8 - depth - static_cast<int>(bit % 8))) & ((1u << depth) - 1);
}

std::uint8_t ToEightBits(unsigned v, int depth)
{
    if (depth == 16) return static_cast<std::uint8_t>((v * 255 + 32895) >> 16);
    if (depth == 8) return static_cast<std::uint8_t>(v);
    return static_cast<std::uint8_t>(v * (255u / ((1u << depth) - 1)));
}

struct IndexRows {
    std::uint8_t* rows;
    std::size_t stride;
    std::uint32_t height;
    int depth;
};

// A pass's indices into their places, bottom row first as the plain form keeps them.
bool PlaceIndices(void* context, const PngPass& pass, std::uint32_t j, const std::uint8_t* row)
{
    const auto& t = *static_cast<IndexRows*>(context);
    const std::uint32_t y = pass.y0 + j * pass.dy;
    std::uint8_t* out = t.rows + (t.height - 1 - y) * t.stride;
    if (pass.dx == 1) {
        std::memcpy(out, row, static_cast<std::size_t>(PngRowBytes(pass.columns, t.depth)));
        return true;
    }
    for (std::uint32_t i = 0; i < pass.columns; ++i) {
        const unsigned v = SampleAt(row, i, t.depth);
        const std::size_t bit = static_cast<std::size_t>(pass.x0 + i * pass.dx) * static_cast<std::size_t>(t.depth);
        out[bit / 8] = static_cast<std::uint8_t>(out[bit / 8] | (v << (8 - t.depth - static_cast<int>(bit % 8))));
    }
    return true;
}

struct ColourRows {
    const PngLayout* layout;
    int channels;
    RgbaRowSink take;
    void* context;
    std::array<std::uint8_t, 4 * kPiecePixels> rgba;
};

void ToRgba(const ColourRows& t, const std::uint8_t* row, std::uint32_t i, std::uint8_t* px)
{
    const PngLayout& l = *t.layout;
    const std::size_t k = static_cast<std::size_t>(i) * static_cast<std::size_t>(t.channels);
    unsigned s[4] = {};
    for (int c = 0; c < t.channels; ++c) s[c] = SampleAt(row, k + static_cast<std::size_t>(c), l.depth);
    const bool colour = (l.colourType & 2) != 0;
    const bool alpha = (l.colourType & 4) != 0;
    for (int c = 0; c < 3; ++c) px[c] = ToEightBits(colour ? s[c] : s[0], l.depth);
    px[3] = alpha ? ToEightBits(s[colour ? 3 : 1], l.depth) : 255;
    if (l.hasTransparentColour && !alpha && s[0] == l.transparentColour[0]
        && (!colour || (s[1] == l.transparentColour[1] && s[2] == l.transparentColour[2])))
        px[3] = 0;
}

// The same for 8-bit samples, by far the most common, a pixel at a time instead of a sample.
void EightBitsToRgba(const PngLayout& l, const std::uint8_t* in, std::uint32_t count, std::uint8_t* px)
{
    switch (l.colourType) {
    case 6: std::memcpy(px, in, 4 * std::size_t{count}); return;
    case 4:
        for (std::uint32_t i = 0; i < count; ++i, in += 2, px += 4) px[0] = px[1] = px[2] = in[0], px[3] = in[1];
        return;
    case 2:
        for (std::uint32_t i = 0; i < count; ++i, in += 3, px += 4) {
            px[0] = in[0], px[1] = in[1], px[2] = in[2];
            px[3] = l.hasTransparentColour && in[0] == l.transparentColour[0] && in[1] == l.transparentColour[1]
                            && in[2] == l.transparentColour[2]
                        ? 0
                        : 255;
        }
        return;
    default:
        for (std::uint32_t i = 0; i < count; ++i, ++in, px += 4) {
            px[0] = px[1] = px[2] = in[0];
            px[3] = l.hasTransparentColour && in[0] == l.transparentColour[0] ? 0 : 255;
        }
    }
}

bool HandOverColours(void* context, const PngPass& pass, std::uint32_t j, const std::uint8_t* row)
{
    auto& t = *static_cast<ColourRows*>(context);
    const std::uint32_t y = pass.y0 + j * pass.dy;
    for (std::uint32_t start = 0; start < pass.columns; start += kPiecePixels) {
        const std::uint32_t count = std::min(kPiecePixels, pass.columns - start);
        if (t.layout->depth == 8)
            EightBitsToRgba(*t.layout, row + std::size_t{start} * static_cast<std::size_t>(t.channels), count,
                            t.rgba.data());
        else
            for (std::uint32_t i = 0; i < count; ++i) ToRgba(t, row, start + i, t.rgba.data() + 4 * std::size_t{i});
        if (!t.take(t.context, y, pass.x0 + start * pass.dx, pass.dx, t.rgba.data(), count)) return false;
    }
    return true;
}

} // namespace

bool ReadPngRows(const std::vector<std::string_view>& idat, const PngLayout& layout, std::uint8_t* rows,
                 std::size_t stride)
{
    if (stride < PngRowBytes(layout.width, layout.depth)) return false;
    IndexRows t{rows, stride, layout.height, layout.depth};
    return DecodePngRows(idat, layout.width, layout.height, layout.depth, layout.interlaced, PlaceIndices, &t);
}

bool ReadPngRgbaRows(const std::vector<std::string_view>& idat, const PngLayout& layout, RgbaRowSink take,
                     void* context)
{
    if (layout.colourType == 3) return false;
    auto t = std::make_unique<ColourRows>();
    t->layout = &layout;
    t->channels = PngChannels(layout.colourType);
    t->take = take;
    t->context = context;
    return DecodePngRows(idat, layout.width, layout.height, layout.depth * t->channels, layout.interlaced,
                         HandOverColours, t.get());
}
