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
// It is made and written one 16-row band at a time, bottom band first as BMP stores rows,
// so no whole 24-bit picture is ever held.
namespace annotation {

// Rows [Top(), Top() + Rows()) of a 24-bit picture, in the file's layout: bottom row
// first, each row padded to a multiple of four bytes.
class Band {
public:
    Band(int width, std::size_t stride) : m_width(width), m_stride(stride), m_bytes(16 * stride) {}

    void Reset(int top, int rows)
    {
        m_top = top;
        m_rows = rows;
    }
    int Top() const { return m_top; }
    int Rows() const { return m_rows; }
    int Width() const { return m_width; }
    std::size_t Stride() const { return m_stride; }
    bool Holds(int x, int y) const { return x >= 0 && x < m_width && y >= m_top && y < m_top + m_rows; }

    // Picture row y, which the band must hold.
    std::uint8_t* Row(int y)
    {
        assert(y >= m_top && y < m_top + m_rows);
        return m_bytes.data() + static_cast<std::size_t>(m_top + m_rows - 1 - y) * m_stride;
    }
    // (x, y) must lie in the band: callers draw only inside cells the band holds.
    void Set(int x, int y, std::uint32_t rgb)
    {
        assert(Holds(x, y));
        std::uint8_t* p = Row(y) + 3 * static_cast<std::size_t>(x);
        p[0] = static_cast<std::uint8_t>(rgb);
        p[1] = static_cast<std::uint8_t>(rgb >> 8);
        p[2] = static_cast<std::uint8_t>(rgb >> 16);
    }
    // Any (x, y); points outside the band or the picture are skipped.
    void SetClipped(int x, int y, std::uint32_t rgb)
    {
        if (Holds(x, y)) Set(x, y, rgb);
    }
    const std::uint8_t* Data() const { return m_bytes.data(); }
    std::size_t Bytes() const { return static_cast<std::size_t>(m_rows) * m_stride; }

private:
    int m_width;
    std::size_t m_stride;
    int m_top = 0;
    int m_rows = 0;
    std::vector<std::uint8_t> m_bytes;
};

// Hexadecimal digit (digit & 15) with its top-left pixel at (x, y); the whole glyph must
// lie in the band. Transparent glyph pixels leave the band as it is.
void DrawDigit(Band& band, int x, int y, int digit, std::uint32_t colour);

// Adds the labels of band k (picture rows 16k to 16k + 15) over the doubled picture and grid.
using DrawLabels = std::function<void(Band& band, int k)>;

// Writes `from` at twice its size with the cell grid as a 24-bit BMP, calling drawLabels
// for every band. Bands are drawn on worker threads while earlier ones are written, so
// drawLabels may run on any thread and on two bands at once: it reads shared state and
// writes only its band. False when a write failed or the file would be too large for
// BMP's 32-bit size fields.
bool WriteDoubled(const DibImage& from, platform::ByteSink& out, const DrawLabels& drawLabels);

// Bytes of the file WriteDoubled makes of a w x h picture; above 0xFFFFFFFF it cannot be made.
std::uint64_t DoubledFileBytes(int w, int h);

// Bytes WriteDoubled holds at once for a picture w pixels wide, whatever the cores; above
// kMaxWorkingBytes it refuses before allocating them.
std::uint64_t DoubledWorkingBytes(int w);

} // namespace annotation
