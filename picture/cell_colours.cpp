/*
 * Splits truecolour rows into bands eight pixels high and each closed band into 8x8 cells, whose
 * sorted colour sets are kept once each. Take fills a band in m_open and passes it to Close when
 * its last pixel arrives; End closes what a short file left unfinished. Start drops only the open
 * bands, so the blank, the sets and the counts run on across pictures.
 */
#include "picture/cell_colours.h"

#include <algorithm>

void CellColours::Start(std::uint32_t width, std::uint32_t height, std::uint8_t*, std::size_t)
{
    m_started = true;
    m_width = width;
    m_height = height;
    m_open.clear();
}

bool CellColours::Take(std::uint32_t y, std::uint32_t x0, std::uint32_t dx, const std::uint32_t* colours,
                       std::size_t count)
{
    if (y >= m_height || count == 0) return true;
    if (!m_blank && y == 0 && x0 == 0) m_blank = colours[0] == kTransparentPixel ? 0 : colours[0];
    const std::uint32_t bandNo = y / 8;
    // The bottom band may be lower: a height of 20 leaves 4 rows for band 2, which is then full
    // after 4 * width pixels.
    const std::uint64_t bandPixels = std::uint64_t{m_width} * std::min<std::uint32_t>(8, m_height - 8 * bandNo);
    Band& band = m_open[bandNo];
    if (band.colours.empty()) band.colours.assign(static_cast<std::size_t>(bandPixels), kTransparentPixel);
    const std::size_t base = static_cast<std::size_t>(y % 8) * m_width;
    for (std::size_t i = 0; i < count; ++i) band.colours[base + x0 + i * dx] = colours[i];
    // This counts arrivals, not places, so each pixel must come just once.
    band.arrived += count;
    if (band.arrived >= bandPixels) {
        Close(bandNo, band);
        m_open.erase(bandNo);
    }
    return true;
}

PictureRead CellColours::End()
{
    for (const auto& [bandNo, band] : m_open) Close(bandNo, band);
    m_open.clear();
    return PictureRead::Ok;
}

void CellColours::Close(std::uint32_t bandNo, const Band& b)
{
    const std::uint32_t rows = std::min<std::uint32_t>(8, m_height - 8 * bandNo);
    std::vector<std::uint32_t> set;
    for (std::uint32_t x0 = 0; x0 < m_width; x0 += 8) {
        set.clear();
        for (std::uint32_t r = 0; r < rows; ++r)
            for (std::uint32_t x = x0; x < std::min(x0 + 8, m_width); ++x) {
                const std::uint32_t c = b.colours[static_cast<std::size_t>(r) * m_width + x];
                if (c != kTransparentPixel && c != Blank()) set.push_back(c);
            }
        std::sort(set.begin(), set.end());
        set.erase(std::unique(set.begin(), set.end()), set.end());
        const Place place{m_picture, static_cast<int>(x0 / 8), static_cast<int>(bandNo)};
        ++m_cells;
        // Such a cell still counts in m_cells but adds no set.
        if (set.size() > 15) {
            if (!m_overfull) m_overfull = {place, static_cast<int>(set.size())};
            continue;
        }
        // The number stored is the place push_back is about to fill, so m_sets may only grow at
        // its end.
        const auto [it, added] = m_index.emplace(set, m_sets.size());
        if (added) m_sets.push_back(Set{set, place, 0});
        ++m_sets[it->second].cells;
    }
}
