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

// Each glyph row as masks over its 8 pixels (24 bytes, three words): white outline and
// stroke, so a row is drawn a word at a time without a branch per pixel.
using RowWords = std::array<std::uint64_t, 3>;
struct GlyphMasks {
    std::array<RowWords, 8> white{}, stroke{};
};

struct Glyphs {
    GlyphInks inks{};
    std::array<GlyphMasks, 16> masks{};
};

Glyphs CompileGlyphs()
{
    Glyphs g;
    for (std::size_t d = 0; d < 16; ++d) {
        for (std::size_t r = 0; r < 8; ++r) {
            const char* row = digit_font::GlyphRow(static_cast<int>(d), static_cast<int>(r));
            std::array<std::uint8_t, 24> white{}, stroke{};
            for (std::size_t c = 0; c < 8; ++c) {
                const Ink ink = row[c] == 'o' ? Ink::White : row[c] == 'X' ? Ink::Stroke : Ink::None;
                g.inks[d][8 * r + c] = ink;
                for (std::size_t b = 3 * c; b < 3 * c + 3; ++b) {
                    white[b] = ink == Ink::White ? 0xFF : 0;
                    stroke[b] = ink == Ink::Stroke ? 0xFF : 0;
                }
            }
            std::memcpy(g.masks[d].white[r].data(), white.data(), white.size());
            std::memcpy(g.masks[d].stroke[r].data(), stroke.data(), stroke.size());
        }
    }
    return g;
}

const Glyphs& CompiledGlyphs()
{
    static const Glyphs glyphs = CompileGlyphs();
    return glyphs;
}

constexpr std::uint32_t kWhite = 0xFFFFFF;

// Every index's colour as the file stores a doubled pixel (blue, green, red twice), in the
// first 6 of 8 bytes, so a pixel pair is one 8-byte store.
using ColourLut = std::array<std::array<std::uint8_t, 8>, 256>;

ColourLut ColourLookup(const DibImage& from)
{
    ColourLut lut{};
    for (std::size_t i = 0; i < lut.size() && i < from.ColorTable().size(); ++i) {
        const RgbQuad q = from.ColorTable()[i];
        lut[i] = {q.rgbBlue, q.rgbGreen, q.rgbRed, q.rgbBlue, q.rgbGreen, q.rgbRed, 0, 0};
    }
    return lut;
}

// Source row sy, columns [sx, sx + count), as picture row 2sy from column 2sx: every
// pixel twice.
void FillDoubledRow(const DibImage& from, int sy, int sx, int count, std::uint8_t* indices, const ColourLut& lut,
                    std::uint8_t* row)
{
    if (count <= 0) return;
    if (from.BitCount() <= 8) {
        from.ReadIndices(sx, sy, count, indices);
        // Each store reaches 2 bytes past its pair, into the next pair; the last is exact.
        for (int x = 0; x + 1 < count; ++x)
            std::memcpy(row + 6 * static_cast<std::size_t>(x), lut[indices[x]].data(), 8);
        std::memcpy(row + 6 * static_cast<std::size_t>(count - 1), lut[indices[count - 1]].data(), 6);
        return;
    }
    for (int x = 0; x < count; ++x) {
        const RgbQuad q = from.GetPixelColor(sx + x, sy);
        const std::uint8_t c[6] = {q.rgbBlue, q.rgbGreen, q.rgbRed, q.rgbBlue, q.rgbGreen, q.rgbRed};
        std::memcpy(row + 6 * static_cast<std::size_t>(x), c, 6);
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
    const Glyphs& glyphs = CompiledGlyphs();
    const std::size_t d = static_cast<std::size_t>(digit & 15);
    // Pieces are cut across rows anywhere but across columns only between cells, so a
    // glyph loses whole rows to a piece's edge.
    const int r0 = std::clamp(band.Top() - y, 0, 8);
    const int r1 = std::clamp(band.Top() + band.Rows() - y, r0, 8);
    if (x < band.Left() || x + 8 > band.Left() + band.Cols()) {
        for (int r = r0; r < r1; ++r)
            for (int c = 0; c < 8; ++c)
                if (const Ink ink = glyphs.inks[d][static_cast<std::size_t>(8 * r + c)]; ink != Ink::None)
                    band.SetClipped(x + c, y + r, ink == Ink::White ? kWhite : colour);
        return;
    }
    // A million cells carry three glyphs each: whole glyph rows through masks, not pixel by pixel.
    std::array<std::uint8_t, 24> strokeBytes;
    for (std::size_t c = 0; c < 8; ++c) {
        strokeBytes[3 * c] = static_cast<std::uint8_t>(colour);
        strokeBytes[3 * c + 1] = static_cast<std::uint8_t>(colour >> 8);
        strokeBytes[3 * c + 2] = static_cast<std::uint8_t>(colour >> 16);
    }
    RowWords stroke;
    std::memcpy(stroke.data(), strokeBytes.data(), sizeof stroke);
    const GlyphMasks& m = glyphs.masks[d];
    for (int r = r0; r < r1; ++r) {
        const std::size_t k = static_cast<std::size_t>(r);
        std::uint8_t* p = band.Row(y + r) + 3 * static_cast<std::size_t>(x - band.Left());
        RowWords row;
        std::memcpy(row.data(), p, sizeof row);
        for (std::size_t i = 0; i < 3; ++i) {
            const std::uint64_t w = m.white[k][i];
            const std::uint64_t s = m.stroke[k][i];
            row[i] = (row[i] & ~(w | s)) | w | (stroke[i] & s);
        }
        std::memcpy(p, row.data(), sizeof row);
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
    // Past two drawers the writing thread is the limit and more only cost CPU time
    // (measured on an 8192x8192 convert); pieces share about 2 MiB.
    const int drawers = std::min(platform::UsableCores() - 1, 2);
    const std::size_t slots = drawers > 0 ? 2 * static_cast<std::size_t>(drawers) : 1;
    return {std::clamp<std::size_t>((std::size_t{2} << 20) / slots, 64 << 10, 1 << 20), drawers};
}

std::uint64_t DoubledWorkingBytes(int w, int h, const Cutting& cutting)
{
    if (w <= 0 || h <= 0) return 0;
    const Cut cut(2 * w, 2 * h, cutting.pieceBytes);
    const auto drawers = static_cast<std::uint64_t>(std::max(cutting.drawers, 1));
    const std::uint64_t slots = cutting.drawers > 0 ? 2 * drawers : 1;
    return slots * cut.Capacity() + drawers * static_cast<std::uint64_t>(cut.ColsPer() / 2 + 1);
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
