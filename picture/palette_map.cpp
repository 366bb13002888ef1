#include "picture/palette_map.h"

#include <algorithm>

PaletteMap::PaletteMap(std::vector<RgbQuad> colours) : m_colours(std::move(colours))
{
    if (m_colours.size() > 256) m_colours.resize(256);
    for (std::size_t i = 0; i < m_colours.size(); ++i)
        m_sorted.emplace_back(ToRgb(m_colours[i]), static_cast<std::uint8_t>(i));
    // Stable, so among equal colours the first index comes first and is the one kept.
    std::stable_sort(m_sorted.begin(), m_sorted.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    m_sorted.erase(
        std::unique(m_sorted.begin(), m_sorted.end(), [](const auto& a, const auto& b) { return a.first == b.first; }),
        m_sorted.end());
}

int PaletteMap::IndexOf(std::uint32_t rgb) const
{
    const auto it = std::lower_bound(m_sorted.begin(), m_sorted.end(), rgb,
                                     [](const auto& entry, std::uint32_t c) { return entry.first < c; });
    return it != m_sorted.end() && it->first == rgb ? it->second : -1;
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
    // Pixel art repeats a colour along a row: the last lookup is kept.
    std::uint32_t last = 0;
    int lastIndex = palette.IndexOf(0);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t c = colours[i];
        if (c == kTransparentPixel) {
            out[i] = 0;
            continue;
        }
        if (c != last) {
            last = c;
            lastIndex = palette.IndexOf(c);
        }
        if (lastIndex < 0) {
            missAt = i;
            return false;
        }
        out[i] = static_cast<std::uint8_t>(lastIndex);
    }
    return true;
}
