/*
 * Writes a picture at twice its size as a 24-bit BMP, with a black grid and the caller's labels
 * drawn over it. WriteDoubled sends the headers, then goes through the picture in bands of up to
 * 16 rows, reusing one Band: it fills the rows, draws the grid, calls drawLabels and writes the
 * bytes. DrawDigit is there for such label callbacks and takes its shapes from a table built once.
 */
#include "convert/annotation.h"

#include <array>
#include <cstring>

#include "convert/digit_font.h"

namespace annotation {
namespace {

enum class Ink : std::uint8_t { None, White, Stroke };
using GlyphInks = std::array<std::array<Ink, 64>, 16>;

// Turns the glyph text into one ink per pixel, stored at 8 * r + c, so row 2, column 5 is entry
// 21. Characters other than 'o' and 'X' become None.
GlyphInks CompileGlyphs()
{
    GlyphInks inks{};
    for (int d = 0; d < 16; ++d) {
        for (int r = 0; r < 8; ++r) {
            const char* row = digit_font::GlyphRow(d, r);
            for (int c = 0; c < 8; ++c)
                inks[d][static_cast<std::size_t>(8 * r + c)] = row[c] == 'o'   ? Ink::White
                                                               : row[c] == 'X' ? Ink::Stroke
                                                                               : Ink::None;
        }
    }
    return inks;
}

const GlyphInks& Glyphs()
{
    // Built on the first call and shared by later ones; C++ makes this initialisation happen once
    // even with several threads.
    static const GlyphInks inks = CompileGlyphs();
    return inks;
}

constexpr std::uint32_t kWhite = 0xFFFFFF;

// Colour of every index as the file stores a pixel: blue, green, red.
std::array<std::array<std::uint8_t, 3>, 256> ColourLookup(const DibImage& from)
{
    // Zeroed first, so an index beyond the picture's colour table comes out black.
    std::array<std::array<std::uint8_t, 3>, 256> lut{};
    for (std::size_t i = 0; i < lut.size() && i < from.m_colorTable.size(); ++i) {
        const RgbQuad q = from.m_colorTable[i];
        lut[i] = {q.rgbBlue, q.rgbGreen, q.rgbRed};
    }
    return lut;
}

// Source row sy as picture row 2sy: every pixel twice.
void FillDoubledRow(const DibImage& from, int sy, std::vector<std::uint8_t>& indices,
                    const std::array<std::array<std::uint8_t, 3>, 256>& lut, std::uint8_t* row)
{
    const int w = from.Width();
    if (from.BitCount() <= 8) {
        from.ReadIndices(0, sy, w, indices.data());
        for (int x = 0; x < w; ++x) {
            const auto& c = lut[indices[static_cast<std::size_t>(x)]];
            // A source pixel takes 6 bytes, two pixels of 3: x = 5 fills bytes 30 to 35.
            std::memcpy(row + 6 * static_cast<std::size_t>(x), c.data(), 3);
            std::memcpy(row + 6 * static_cast<std::size_t>(x) + 3, c.data(), 3);
        }
        return;
    }
    for (int x = 0; x < w; ++x) {
        const RgbQuad q = from.GetPixelColor(x, sy);
        const std::uint8_t c[3] = {q.rgbBlue, q.rgbGreen, q.rgbRed};
        std::memcpy(row + 6 * static_cast<std::size_t>(x), c, 3);
        std::memcpy(row + 6 * static_cast<std::size_t>(x) + 3, c, 3);
    }
}

void DrawGrid(Band& band)
{
    for (int y = band.Top(); y < band.Top() + band.Rows(); ++y) {
        std::uint8_t* row = band.Row(y);
        // y counts from the top of the whole picture, not of the band, so the lines fall every 16
        // rows whichever band is drawn.
        if (y % 16 == 0) {
            std::memset(row, 0, 3 * static_cast<std::size_t>(band.Width()));
            continue;
        }
        for (int x = 0; x < band.Width(); x += 16) std::memset(row + 3 * static_cast<std::size_t>(x), 0, 3);
    }
}

std::string FileHeaders(int w, int h, std::uint32_t pixelBytes)
{
    BitmapFileHeader file;
    file.bfType = kBmpMagic;
    // 54 is the 14-byte file header plus the 40-byte info header; the pixels follow at once.
    file.bfSize = 54 + pixelBytes;
    file.bfOffBits = 54;
    BitmapInfoHeader info;
    info.biSize = 40;
    info.biWidth = w;
    // A positive height means that a BMP stores its bottom row first, which is why WriteDoubled
    // starts with the last band.
    info.biHeight = h;
    info.biPlanes = 1;
    info.biBitCount = 24;
    info.biCompression = kBiRgb;
    info.biSizeImage = pixelBytes;
    std::string bytes;
    AppendFileHeader(bytes, file);
    AppendInfoHeader(bytes, info);
    return bytes;
}

} // namespace

void DrawDigit(Band& band, int x, int y, int digit, std::uint32_t colour)
{
    // Only the low four bits count, so 0x1F draws F.
    const auto& inks = Glyphs()[static_cast<std::size_t>(digit & 15)];
    for (int r = 0; r < 8; ++r) {
        for (int c = 0; c < 8; ++c) {
            const Ink ink = inks[static_cast<std::size_t>(8 * r + c)];
            if (ink != Ink::None) band.Set(x + c, y + r, ink == Ink::White ? kWhite : colour);
        }
    }
}

std::uint64_t DoubledFileBytes(int w, int h)
{
    // Widened before doubling, so a large width does not overflow an int. For 256 x 240: 1536
    // bytes a row, 480 rows and 54 give 737334.
    return 54 + RowBytesFor(2 * static_cast<std::int64_t>(w), 24) * 2 * static_cast<std::uint64_t>(h);
}

bool WriteDoubled(const DibImage& from, platform::ByteSink& out, const DrawLabels& drawLabels)
{
    const int w = 2 * from.Width();
    const int h = 2 * from.Height();
    const std::uint64_t fileBytes = DoubledFileBytes(from.Width(), from.Height());
    // The header's size fields have 32 bits; a larger picture is refused before anything is
    // written.
    if (fileBytes > 0xFFFFFFFFu) return false;
    const std::size_t stride = static_cast<std::size_t>(RowBytesFor(w, 24));
    if (!out.Write(FileHeaders(w, h, static_cast<std::uint32_t>(fileBytes - 54)))) return false;

    const auto lut = ColourLookup(from);
    std::vector<std::uint8_t> indices(static_cast<std::size_t>(from.Width()));
    Band band(w, stride);
    // For h = 40 the bands are 2, 1 and 0, and band 2 has only 8 rows. A height of 0 gives no
    // band.
    for (int k = (h + 15) / 16 - 1; k >= 0; --k) {
        const int top = 16 * k;
        band.Reset(top, std::min(16, h - top));
        // Rows come in pairs (h is even and bands start on even rows): one source row each.
        for (int y = top; y < top + band.Rows(); y += 2) {
            FillDoubledRow(from, y / 2, indices, lut, band.Row(y));
            std::memcpy(band.Row(y + 1), band.Row(y), stride);
        }
        // Order matters: the grid covers the picture, and the labels cover the grid.
        DrawGrid(band);
        drawLabels(band, k);
        if (!out.Write(band.Data(), band.Bytes())) return false;
    }
    return true;
}

} // namespace annotation
