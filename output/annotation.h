#pragma once
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "picture/DibImage.h"
#include "platform/byte_sink.h"

// The common ground of the code image and the definition image: a picture at twice its
// size with a black top row and left column for every 16x16 cell, labelled cell by cell.
// It is made and written a piece at a time, bottom rows first as BMP stores them, so no
// whole 24-bit picture, nor even one whole row of a very wide one, is ever held.
namespace annotation {

// A piece of the doubled picture: rows [Top(), Top() + Rows()) and columns [Left(),
// Left() + Cols()), in the file's layout (bottom row first). A piece is whole rows, each
// padded to four bytes, or a part of one row, so its bytes follow each other in the file;
// it never reaches past its 16-row band.
class Band {
public:
    explicit Band(std::size_t capacity) : m_bytes(capacity) {}

    void Reset(int top, int rows, int left, int cols, std::size_t rowBytes)
    {
        assert(rowBytes * static_cast<std::size_t>(rows) <= m_bytes.size());
        m_top = top;
        m_rows = rows;
        m_left = left;
        m_cols = cols;
        m_rowBytes = rowBytes;
    }
    int Top() const { return m_top; }
    int Rows() const { return m_rows; }
    int Left() const { return m_left; }
    int Cols() const { return m_cols; }
    std::size_t RowBytes() const { return m_rowBytes; }
    bool Holds(int x, int y) const { return x >= m_left && x < m_left + m_cols && y >= m_top && y < m_top + m_rows; }
    // The whole of the w x h box at (x, y) lies in the piece.
    bool HoldsBox(int x, int y, int w, int h) const { return Holds(x, y) && Holds(x + w - 1, y + h - 1); }

    // Pixel Left() of picture row y, which the piece must hold.
    std::uint8_t* Row(int y)
    {
        assert(y >= m_top && y < m_top + m_rows);
        return m_bytes.data() + static_cast<std::size_t>(m_top + m_rows - 1 - y) * m_rowBytes;
    }
    // (x, y) must lie in the piece: callers draw only inside cells the piece holds.
    void Set(int x, int y, std::uint32_t rgb)
    {
        assert(Holds(x, y));
        std::uint8_t* p = Row(y) + 3 * static_cast<std::size_t>(x - m_left);
        p[0] = static_cast<std::uint8_t>(rgb);
        p[1] = static_cast<std::uint8_t>(rgb >> 8);
        p[2] = static_cast<std::uint8_t>(rgb >> 16);
    }
    // Any (x, y); points outside the piece or the picture are skipped.
    void SetClipped(int x, int y, std::uint32_t rgb)
    {
        if (Holds(x, y)) Set(x, y, rgb);
    }
    const std::uint8_t* Data() const { return m_bytes.data(); }
    std::size_t Bytes() const { return static_cast<std::size_t>(m_rows) * m_rowBytes; }

private:
    int m_top = 0;
    int m_rows = 0;
    int m_left = 0;
    int m_cols = 0;
    std::size_t m_rowBytes = 0;
    std::vector<std::uint8_t> m_bytes;
};

// How the picture is cut and drawn: pieces of at most `pieceBytes` (whole 16-row bands
// where they fit, else fewer whole rows, else one row in column pieces) on `drawers`
// threads beside the writing one (0: drawn in turn).
struct Cutting {
    std::size_t pieceBytes;
    int drawers;
};
// Drawers for the cores this process may use (none on one core), pieces for a few MiB in all.
Cutting DefaultCutting();
// Bytes WriteDoubled holds at once for a w x h picture cut so.
std::uint64_t DoubledWorkingBytes(int w, int h, const Cutting& cutting);

// Hexadecimal digit (digit & 15) with its top-left pixel at (x, y), clipped to the piece.
// Transparent glyph pixels leave the piece as it is.
void DrawDigit(Band& band, int x, int y, int digit, std::uint32_t colour);

// Adds the labels of band k (picture rows 16k to 16k + 15) over the doubled picture and
// grid, inside `band`, which is band k or a piece of it: labels are drawn clipped to it.
using DrawLabels = std::function<void(Band& band, int k)>;

// Writes `from` at twice its size with the cell grid as a 24-bit BMP, calling drawLabels
// for every piece. Pieces are drawn on worker threads while earlier ones are written, so
// drawLabels may run on any thread and on several pieces at once: it reads shared state
// and writes only its piece. False when a write failed or the file would be too large for
// BMP's 32-bit size fields; an exception from drawLabels stops every thread and is thrown.
bool WriteDoubled(const DibImage& from, platform::ByteSink& out, const DrawLabels& drawLabels,
                  const Cutting& cutting = DefaultCutting());

// Bytes of the file WriteDoubled makes of a w x h picture; above 0xFFFFFFFF it cannot be made.
std::uint64_t DoubledFileBytes(int w, int h);

} // namespace annotation
