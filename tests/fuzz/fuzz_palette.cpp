// libFuzzer target: any bytes as a text palette, and as a truecolour BMP read through the
// palette it gave (or a fixed one). Never a crash; at most 256 colours; a mapped picture's
// indices all lie inside the palette.
#include <cstdint>
#include <string_view>

#include "picture/bmp_format.h"
#include "picture/palette_file.h"
#include "picture/palette_map.h"
#include "picture/png_format.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const PaletteFile palette = ParsePaletteText(bytes);
    if (palette.colours.size() > 256 || (palette.result.m_bOK && palette.colours.empty())) __builtin_trap();
    const PaletteMap map(palette.result.m_bOK ? palette.colours
                                              : std::vector<RgbQuad>{RgbQuad{0, 0, 0, 0}, RgbQuad{255, 255, 255, 0}});
    platform::MemorySource source(bytes);
    DecodedPicture picture;
    PaletteMiss miss;
    // Only a truecolour file is mapped; an indexed one keeps its own indices.
    const auto byte = [&](std::size_t at) { return at < size ? std::uint32_t{data[at]} : 0u; };
    const std::size_t depthAt = 14 + (byte(14) == 12 ? 10 : 14);
    const bool truecolour = (byte(depthAt) | (byte(depthAt + 1) << 8)) > 8;
    if (DecodeBmp(source, picture, map, miss) == PictureRead::Ok && truecolour)
        for (const std::uint8_t index : picture.bits)
            if (index >= map.Colours().size() && index != 0) __builtin_trap();
    return 0;
}
