// libFuzzer target: any bytes given to the PNG reader. Must never crash, hang or allocate
// without bound; a picture it accepts has the plain form's sizes, and a truecolour one's
// rows name only pixels inside the picture, each once.
#include <cstdint>
#include <string_view>
#include <vector>

#include "picture/png_bounds.h"
#include "picture/png_format.h"
#include "picture/png_layout.h"

namespace {

struct Seen {
    std::uint32_t width = 0, height = 0;
    std::vector<bool> pixels;
};

bool Take(void* context, std::uint32_t y, std::uint32_t x0, std::uint32_t dx, const std::uint8_t*, std::uint32_t count)
{
    auto& s = *static_cast<Seen*>(context);
    if (count == 0 || count > 1024 || dx == 0 || y >= s.height) __builtin_trap();
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint64_t x = x0 + std::uint64_t{i} * dx;
        if (x >= s.width || s.pixels[y * std::size_t{s.width} + x]) __builtin_trap();
        s.pixels[y * std::size_t{s.width} + x] = true;
    }
    return true;
}

// The colour road as a palette mapping takes it: layout, bounds, then the rows.
void ReadColours(std::string_view file)
{
    PngLayout l;
    std::vector<std::string_view> idat;
    if (ReadAnyPngLayout(file, l) != PictureRead::Ok || l.colourType == 3 || !WalkPngChunks(file, idat)) return;
    const int pixelBits = l.depth * PngChannels(l.colourType);
    if (!PngDataCanHoldRows(idat, PngInflatedBytes(l.width, l.height, pixelBits, l.interlaced))) return;
    if (std::uint64_t{l.width} * l.height > (1u << 24)) return; // the bitmap of seen pixels, not the reader
    Seen s{l.width, l.height, std::vector<bool>(std::size_t{l.width} * l.height)};
    ReadPngRgbaRows(idat, l, Take, &s);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view file(reinterpret_cast<const char*>(data), size);
    ReadColours(file);
    DecodedPicture out;
    if (DecodePng(file, out) != PictureRead::Ok) return 0;
    const std::uint64_t rowBytes = RowBytesFor(out.info.biWidth, out.info.biBitCount);
    if (out.bits.size() != rowBytes * static_cast<std::uint64_t>(out.info.biHeight)) __builtin_trap();
    if (out.table.size() != (std::size_t{1} << out.info.biBitCount)) __builtin_trap();
    return 0;
}
