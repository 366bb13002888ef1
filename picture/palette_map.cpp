#include "picture/palette_map.h"

#include <algorithm>
#include <bit>

PaletteMap::PaletteMap(std::vector<RgbQuad> colours) : m_colours(std::move(colours))
{
    if (m_colours.size() > 256) m_colours.resize(256);
    m_slotIndex.fill(-1);
    for (std::size_t i = 0; i < m_colours.size(); ++i) {
        const std::uint32_t rgb = ToRgb(m_colours[i]);
        std::uint32_t at = Slot(rgb);
        while (m_slotIndex[at] >= 0 && m_slotColour[at] != rgb) at = (at + 1) & (kSlots - 1);
        if (m_slotIndex[at] < 0) {
            m_slotColour[at] = rgb;
            m_slotIndex[at] = static_cast<std::int16_t>(i);
        }
    }
    // From the last entry back, so each block keeps its first entry of a colour.
    for (std::size_t i = m_colours.size(); i-- > 0;) {
        const auto first = static_cast<std::uint8_t>(IndexOf(ToRgb(m_colours[i])));
        const int block = static_cast<int>(i / 16);
        m_blocks[first] |= static_cast<std::uint16_t>(1u << block);
        m_inBlock[first][block] = static_cast<std::uint8_t>(i);
    }
    for (std::uint16_t blocks : m_blocks) m_shares = m_shares || std::popcount(blocks) > 1;
}

std::vector<RgbQuad> PaletteMap::Table() const
{
    std::vector<RgbQuad> table(256);
    std::copy(m_colours.begin(), m_colours.end(), table.begin());
    for (RgbQuad& q : table) q.rgbReserved = 0;
    return table;
}

bool MapColours(const PaletteMap& palette, const std::uint32_t* colours, std::size_t count, std::uint8_t* out,
                std::size_t& missAt)
{
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t c = colours[i];
        const int index = c == kTransparentPixel ? 0 : palette.IndexOf(c);
        if (index < 0) {
            missAt = i;
            return false;
        }
        out[i] = static_cast<std::uint8_t>(index);
    }
    return true;
}

void BlockMapper::Start(std::uint32_t width, std::uint32_t height, std::uint8_t* bits, std::size_t rowBytes)
{
    m_width = width;
    m_height = height;
    m_bits = bits;
    m_rowBytes = rowBytes;
    m_open.clear();
    m_missed = false;
}

std::uint64_t BlockMapper::BandPixels(std::uint32_t band) const
{
    return std::uint64_t{m_width} * std::min<std::uint32_t>(8, m_height - 8 * band);
}

bool BlockMapper::Take(std::uint32_t y, std::uint32_t x0, std::uint32_t dx, const std::uint32_t* colours,
                       std::size_t count)
{
    if (y >= m_height || count == 0) return true;
    std::uint8_t* row = Row(y);
    // Rows in order go straight into their place; pass rows are spread out after.
    if (dx != 1) m_row.resize(count);
    std::uint8_t* out = dx == 1 ? row + x0 : m_row.data();
    std::size_t missAt = 0;
    if (!MapColours(m_palette, colours, count, out, missAt)) {
        const PaletteMiss miss{x0 + static_cast<std::uint32_t>(missAt) * dx, y, colours[missAt]};
        // The first miss in reading order wins, whatever order the rows come in.
        if (!m_missed || miss.y < m_miss.y || (miss.y == m_miss.y && miss.x < m_miss.x)) m_miss = miss;
        m_missed = true;
        return dx != 1; // rows in plain order have found the first already
    }
    if (m_missed) return true;
    if (dx != 1)
        for (std::size_t i = 0; i < count; ++i) row[x0 + i * dx] = m_row[i];
    const std::uint32_t bandNo = y / 8;
    Band& band = m_open[bandNo];
    const std::uint64_t base = std::uint64_t{y % 8} * m_width;
    for (std::size_t i = 0; i < count; ++i) {
        if (colours[i] != kTransparentPixel) continue;
        if (band.transparent.empty()) band.transparent.assign((BandPixels(bandNo) + 7) / 8, 0);
        const std::uint64_t at = base + x0 + i * dx;
        band.transparent[at / 8] |= static_cast<std::uint8_t>(1u << (at % 8));
    }
    band.rowArrived[y % 8] += static_cast<std::uint32_t>(count);
    band.arrived += count;
    if (band.arrived >= BandPixels(bandNo)) {
        Close(bandNo, band);
        m_open.erase(bandNo);
    }
    return true;
}

PictureRead BlockMapper::End()
{
    if (m_missed) return PictureRead::NotInPalette;
    // A short file's bands: the pixels that never came are transparent.
    for (const auto& [bandNo, band] : m_open) Close(bandNo, band);
    m_open.clear();
    return PictureRead::Ok;
}

void BlockMapper::Close(std::uint32_t band, const Band& b)
{
    const bool whole = b.transparent.empty() && b.arrived >= BandPixels(band);
    // Every pixel a colour and no colour in two blocks: the first indices are the answer.
    if (whole && !m_palette.SharesColours()) return;
    for (std::uint32_t x0 = 0; x0 < m_width; x0 += 8) {
        if (whole) MapWholeCell(band, x0);
        else MapCell(band, b, x0);
    }
}

// A cell whose pixels all came, none transparent: one pass for the blocks, one to move.
void BlockMapper::MapWholeCell(std::uint32_t band, std::uint32_t x0)
{
    const std::uint32_t x1 = std::min(x0 + 8, m_width);
    const std::uint32_t rows = std::min<std::uint32_t>(8, m_height - 8 * band);
    std::uint32_t blocks = 0xFFFF;
    for (std::uint32_t r = 0; r < rows; ++r) {
        const std::uint8_t* row = Row(8 * band + r);
        for (std::uint32_t x = x0; x < x1; ++x) blocks &= m_palette.BlocksOf(row[x]);
    }
    // Mixed: each colour keeps its first index. Block 0 holds its colours at their first.
    if (blocks == 0 || (blocks & 1) != 0) return;
    const int block = std::countr_zero(blocks);
    for (std::uint32_t r = 0; r < rows; ++r) {
        std::uint8_t* row = Row(8 * band + r);
        for (std::uint32_t x = x0; x < x1; ++x) row[x] = m_palette.InBlock(row[x], block);
    }
}

// Any cell: a pixel that is transparent, or that a short file lacks, is the block's blank.
void BlockMapper::MapCell(std::uint32_t band, const Band& b, std::uint32_t x0)
{
    const std::uint32_t x1 = std::min(x0 + 8, m_width);
    const std::uint32_t rows = std::min<std::uint32_t>(8, m_height - 8 * band);
    const auto opaque = [&](std::uint32_t r, std::uint32_t x) {
        const std::uint64_t at = std::uint64_t{r} * m_width + x;
        return x < b.rowArrived[r] && (b.transparent.empty() || ((b.transparent[at / 8] >> (at % 8)) & 1) == 0);
    };
    std::uint32_t blocks = 0xFFFF;
    for (std::uint32_t r = 0; r < rows && blocks != 0; ++r) {
        const std::uint8_t* row = Row(8 * band + r);
        for (std::uint32_t x = x0; x < x1; ++x)
            if (opaque(r, x)) blocks &= m_palette.BlocksOf(row[x]);
    }
    if (blocks == 0) return; // mixed: each colour keeps its first index, the blank 0
    const int block = std::countr_zero(blocks);
    for (std::uint32_t r = 0; r < rows; ++r) {
        std::uint8_t* row = Row(8 * band + r);
        for (std::uint32_t x = x0; x < x1; ++x)
            row[x] = opaque(r, x) ? m_palette.InBlock(row[x], block) : static_cast<std::uint8_t>(16 * block);
    }
}
