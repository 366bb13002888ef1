#include "output/annotation.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstring>

#include "core/ordered_pipeline.h"
#include "output/digit_font.h"
#include "platform/cores.h"

namespace annotation {
namespace {

enum class Ink : std::uint8_t { None, White, Stroke };
using GlyphInks = std::array<std::array<Ink, 64>, 16>;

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
    static const GlyphInks inks = CompileGlyphs();
    return inks;
}

constexpr std::uint32_t kWhite = 0xFFFFFF;

// Colour of every index as the file stores a pixel: blue, green, red.
using ColourLut = std::array<std::array<std::uint8_t, 3>, 256>;

ColourLut ColourLookup(const DibImage& from)
{
    ColourLut lut{};
    for (std::size_t i = 0; i < lut.size() && i < from.ColorTable().size(); ++i) {
        const RgbQuad q = from.ColorTable()[i];
        lut[i] = {q.rgbBlue, q.rgbGreen, q.rgbRed};
    }
    return lut;
}

// Source row sy, columns [sx, sx + count), as picture row 2sy from column 2sx: every
// pixel twice.
void FillDoubledRow(const DibImage& from, int sy, int sx, int count, std::uint8_t* indices, const ColourLut& lut,
                    std::uint8_t* row)
{
    if (from.BitCount() <= 8) {
        from.ReadIndices(sx, sy, count, indices);
        for (int x = 0; x < count; ++x) {
            const auto& c = lut[indices[x]];
            std::memcpy(row + 6 * static_cast<std::size_t>(x), c.data(), 3);
            std::memcpy(row + 6 * static_cast<std::size_t>(x) + 3, c.data(), 3);
        }
        return;
    }
    for (int x = 0; x < count; ++x) {
        const RgbQuad q = from.GetPixelColor(sx + x, sy);
        const std::uint8_t c[3] = {q.rgbBlue, q.rgbGreen, q.rgbRed};
        std::memcpy(row + 6 * static_cast<std::size_t>(x), c, 3);
        std::memcpy(row + 6 * static_cast<std::size_t>(x) + 3, c, 3);
    }
}

void DrawGrid(Band& band)
{
    const int firstLine = (band.Left() + 15) / 16 * 16;
    for (int y = band.Top(); y < band.Top() + band.Rows(); ++y) {
        std::uint8_t* row = band.Row(y);
        if (y % 16 == 0) {
            std::memset(row, 0, 3 * static_cast<std::size_t>(band.Cols()));
            continue;
        }
        for (int x = firstLine; x < band.Left() + band.Cols(); x += 16)
            std::memset(row + 3 * static_cast<std::size_t>(x - band.Left()), 0, 3);
    }
}

std::string FileHeaders(int w, int h)
{
    const BmpHeaders headers = PlainBmpHeaders(w, h, 24);
    std::string bytes;
    AppendFileHeader(bytes, headers.file);
    AppendInfoHeader(bytes, headers.info);
    return bytes;
}

} // namespace

void DrawDigit(Band& band, int x, int y, int digit, std::uint32_t colour)
{
    const auto& inks = Glyphs()[static_cast<std::size_t>(digit & 15)];
    const auto inkColour = [&](Ink ink) { return ink == Ink::White ? kWhite : colour; };
    if (!band.HoldsBox(x, y, 8, 8)) {
        for (int r = 0; r < 8; ++r)
            for (int c = 0; c < 8; ++c)
                if (const Ink ink = inks[static_cast<std::size_t>(8 * r + c)]; ink != Ink::None)
                    band.SetClipped(x + c, y + r, inkColour(ink));
        return;
    }
    // A million cells carry three glyphs each: one row address per glyph row, not per pixel.
    for (int r = 0; r < 8; ++r) {
        std::uint8_t* p = band.Row(y + r) + 3 * static_cast<std::size_t>(x - band.Left());
        for (int c = 0; c < 8; ++c, p += 3) {
            const Ink ink = inks[static_cast<std::size_t>(8 * r + c)];
            if (ink == Ink::None) continue;
            const std::uint32_t rgb = inkColour(ink);
            p[0] = static_cast<std::uint8_t>(rgb);
            p[1] = static_cast<std::uint8_t>(rgb >> 8);
            p[2] = static_cast<std::uint8_t>(rgb >> 16);
        }
    }
}

std::uint64_t DoubledFileBytes(int w, int h)
{
    return 54 + RowBytesFor(2 * static_cast<std::int64_t>(w), 24) * 2 * static_cast<std::uint64_t>(h);
}

namespace {

struct Piece {
    int band, top, rows, left, cols;
    std::size_t rowBytes;
};

// Where each piece lies, in file order: bands from the bottom one up, in each band its
// pieces from its bottom row up, a row's pieces from the left.
class Cut {
public:
    Cut(int w, int h, std::size_t budget) : m_w(w), m_h(h), m_stride(static_cast<std::size_t>(RowBytesFor(w, 24)))
    {
        m_bands = (h + 15) / 16;
        m_rowsPer = std::min(16, h);
        if (m_stride * static_cast<std::size_t>(m_rowsPer) > budget)
            m_rowsPer = static_cast<int>(std::max<std::size_t>(1, budget / m_stride));
        m_colsPer = w;
        if (m_stride > budget) m_colsPer = std::min(w, std::max(16, static_cast<int>(budget / 3) / 16 * 16));
        m_colPieces = m_colsPer > 0 ? (w + m_colsPer - 1) / m_colsPer : 1;
    }
    int Count() const { return PiecesIn(LastBandRows()) + (m_bands - 1) * PiecesIn(16); }
    // Bytes a slot needs for any piece.
    std::size_t Capacity() const
    {
        return m_colPieces > 1 ? 3 * static_cast<std::size_t>(m_colsPer) + 3
                               : m_stride * static_cast<std::size_t>(m_rowsPer);
    }
    int ColsPer() const { return m_colsPer; }

    Piece At(int seq) const
    {
        const int first = PiecesIn(LastBandRows());
        const int k = seq < first ? m_bands - 1 : m_bands - 2 - (seq - first) / PiecesIn(16);
        const int j = seq < first ? seq : (seq - first) % PiecesIn(16);
        const int bandRows = seq < first ? LastBandRows() : 16;
        if (m_colPieces > 1) {
            const int c = j % m_colPieces;
            const int left = c * m_colsPer;
            const int cols = std::min(m_colsPer, m_w - left);
            const std::size_t pad = c == m_colPieces - 1 ? m_stride - 3 * static_cast<std::size_t>(m_w) : 0;
            return {k,    16 * k + bandRows - 1 - j / m_colPieces, 1, left,
                    cols, 3 * static_cast<std::size_t>(cols) + pad};
        }
        const int bottom = 16 * k + bandRows - j * m_rowsPer;
        const int top = std::max(16 * k, bottom - m_rowsPer);
        return {k, top, bottom - top, 0, m_w, m_stride};
    }

private:
    int LastBandRows() const { return m_h - 16 * (m_bands - 1); }
    int PiecesIn(int bandRows) const
    {
        return m_colPieces > 1 ? bandRows * m_colPieces : (bandRows + m_rowsPer - 1) / m_rowsPer;
    }

    int m_w, m_h;
    std::size_t m_stride;
    int m_bands, m_rowsPer, m_colsPer, m_colPieces;
};

// A piece of band k: the source rows it covers, the grid, the labels. Rows come in pairs,
// one source row each.
void DrawPiece(const DibImage& from, Band& band, const Piece& p, std::uint8_t* indices, const ColourLut& lut,
               const DrawLabels& drawLabels)
{
    band.Reset(p.top, p.rows, p.left, p.cols, p.rowBytes);
    const std::size_t pixelBytes = 3 * static_cast<std::size_t>(p.cols);
    for (int y = p.top; y < p.top + p.rows; ++y) {
        if (y > p.top && y % 2 == 1) std::memcpy(band.Row(y), band.Row(y - 1), pixelBytes);
        else FillDoubledRow(from, y / 2, p.left / 2, p.cols / 2, indices, lut, band.Row(y));
        if (p.rowBytes > pixelBytes) std::memset(band.Row(y) + pixelBytes, 0, p.rowBytes - pixelBytes);
    }
    DrawGrid(band);
    drawLabels(band, p.band);
}

} // namespace

Cutting DefaultCutting()
{
    // Past three drawers the writing thread is the limit; pieces share about 4 MiB.
    const int drawers = std::min(platform::UsableCores() - 1, 3);
    const std::size_t slots = drawers > 0 ? 2 * static_cast<std::size_t>(drawers) : 1;
    return {std::clamp<std::size_t>((std::size_t{4} << 20) / slots, 64 << 10, 1 << 20), drawers};
}

bool WriteDoubled(const DibImage& from, platform::ByteSink& out, const DrawLabels& drawLabels, const Cutting& cutting)
{
    const int w = 2 * from.Width();
    const int h = 2 * from.Height();
    const std::uint64_t fileBytes = DoubledFileBytes(from.Width(), from.Height());
    if (fileBytes > 0xFFFFFFFFu) return false;
    if (!out.Write(FileHeaders(w, h))) return false;
    if (h == 0) return true;

    const auto lut = ColourLookup(from);
    const Cut cut(w, h, cutting.pieceBytes);
    // Each drawer keeps its own row of indices.
    const std::size_t drawers = static_cast<std::size_t>(std::max(cutting.drawers, 1));
    std::vector<std::uint8_t> indices(drawers * static_cast<std::size_t>(cut.ColsPer() / 2 + 1));
    OrderedPipeline<Band> pipeline(cut.Count(), cutting.drawers, [&] { return Band(cut.Capacity()); });
    return pipeline.Run(
        [&](Band& band, int seq, int drawer) {
            std::uint8_t* row = indices.data() + static_cast<std::size_t>(drawer) * (cut.ColsPer() / 2 + 1);
            DrawPiece(from, band, cut.At(seq), row, lut, drawLabels);
        },
        [&](const Band& band, int) { return out.Write(band.Data(), band.Bytes()); });
}

} // namespace annotation
