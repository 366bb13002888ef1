/*
 * Builds a palette file in memory as one byte string, in any of four formats. PaletteFormatOf
 * picks the format from a path, and EncodePalette checks the number of colours before it calls the
 * writer for that format. The writers rely on that check and make none of their own.
 */
#include "picture/palette_write.h"

#include "picture/png_format.h"
#include "platform/encoding.h"

namespace {

std::string Numbers(const RgbQuad& q, const char* between)
{
    return std::to_string(q.rgbRed) + between + std::to_string(q.rgbGreen) + between + std::to_string(q.rgbBlue);
}

std::string Gpl(const std::vector<RgbQuad>& colours, const std::string& name)
{
    std::string out = "GIMP Palette\nName: " + name + "\nColumns: 16\n#\n";
    // The text after the tab stands where a colour's name goes: entry 19 is labelled "block 1
    // entry 3".
    for (std::size_t i = 0; i < colours.size(); ++i)
        out += Numbers(colours[i], " ") + "\tblock " + std::to_string(i / 16) + " entry " + std::to_string(i % 16)
               + "\n";
    return out;
}

std::string Pal(const std::vector<RgbQuad>& colours)
{
    std::string out = "JASC-PAL\r\n0100\r\n" + std::to_string(colours.size()) + "\r\n";
    for (const RgbQuad& q : colours) out += Numbers(q, " ") + "\r\n";
    return out;
}

std::string Bmp(const std::vector<RgbQuad>& colours)
{
    // Rounds up to whole rows: 20 colours take 2 rows.
    const int rows = static_cast<int>((colours.size() + 15) / 16);
    BmpHeaders h = PlainBmpHeaders(16, rows, 8);
    const std::uint32_t tableBytes = static_cast<std::uint32_t>(4 * colours.size());
    h.info.biClrUsed = static_cast<std::uint32_t>(colours.size());
    // Pixels start after the two headers and a table of only the colours present: 20 colours give
    // 14 + 40 + 80 = 134. biClrUsed must state the same count, or a reader would expect a full
    // table.
    h.file.bfOffBits = 14 + 40 + tableBytes;
    h.file.bfSize = h.file.bfOffBits + h.info.biSizeImage;
    std::string out;
    AppendFileHeader(out, h.file);
    AppendInfoHeader(out, h.info);
    for (const RgbQuad& q : colours) {
        out += static_cast<char>(q.rgbBlue);
        out += static_cast<char>(q.rgbGreen);
        out += static_cast<char>(q.rgbRed);
        out += '\0';
    }
    // BMP rows run bottom to top, so the last block is written first. Rows of 16 bytes need no
    // padding. Places past the last colour repeat its index: with 20 colours, 20 to 31 all become
    // 19.
    for (int y = rows; y-- > 0;)
        for (int x = 0; x < 16; ++x) out += static_cast<char>(std::min<std::size_t>(16 * y + x, colours.size() - 1));
    return out;
}

std::string Png(const std::vector<RgbQuad>& colours)
{
    PngPicture p;
    p.width = 16;
    p.height = static_cast<std::uint32_t>((colours.size() + 15) / 16);
    p.palette = colours;
    // Rows run from the top here, with the same repeat of the last index in an unfilled row.
    for (std::size_t i = 0; i < std::size_t{16} * p.height; ++i)
        p.rows.push_back(static_cast<std::uint8_t>(std::min(i, colours.size() - 1)));
    return EncodePng(p);
}

} // namespace

std::optional<PaletteFormat> PaletteFormatOf(const std::string& path)
{
    const std::string upper = platform::ToUpperLetters(path);
    for (const auto& [ext, format] : {std::pair{".GPL", PaletteFormat::Gpl}, std::pair{".PAL", PaletteFormat::Pal},
                                      std::pair{".PNG", PaletteFormat::Png}, std::pair{".BMP", PaletteFormat::Bmp}})
        if (upper.ends_with(ext)) return format;
    return std::nullopt;
}

std::string EncodePalette(const std::vector<RgbQuad>& colours, PaletteFormat format, const std::string& name)
{
    // An empty list would make size() - 1 wrap around in the picture writers, and an index above
    // 255 would not fit its byte.
    if (colours.empty() || colours.size() > 256) return {};
    switch (format) {
    case PaletteFormat::Gpl: return Gpl(colours, name);
    case PaletteFormat::Pal: return Pal(colours);
    case PaletteFormat::Png: return Png(colours);
    case PaletteFormat::Bmp: return Bmp(colours);
    }
    return {};
}
