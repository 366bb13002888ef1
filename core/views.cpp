#include "ChipMaker.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/surface.h"

namespace {

// Nearest-neighbour stretch of (sw x sh) picture pixels onto (dw x dh) surface pixels.
// The source rectangle is one pixel larger than the picture; samples there repeat the
// edge pixel, so the picture fills the whole destination however small it is.
void StretchDraw(const DibImage& image, platform::Surface& surface, int dw, int dh, int sw, int sh)
{
    if (dw <= 0 || dh <= 0) return;
    for (int y = 0; y < dh && y < surface.height; ++y) {
        const int sy = std::min(static_cast<int>(static_cast<long long>(y) * sh / dh), image.Height() - 1);
        for (int x = 0; x < dw && x < surface.width; ++x) {
            const int sx = std::min(static_cast<int>(static_cast<long long>(x) * sw / dw), image.Width() - 1);
            surface.Set(x, y, ToRgb(image.GetPixelColor(sx, sy)));
        }
    }
}

} // namespace

CRes ChipMaker::Redraw()
{
    if (m_srcImage.m_bValid && m_pSrcDC) {
        const int w = m_srcImage.Width();
        const int h = m_srcImage.Height();
        const double s = static_cast<double>(m_rcSrc.bottom - m_rcSrc.top) / std::max(w, h);
        const int dw = static_cast<int>(w * s);
        const int dh = static_cast<int>(h * s);
        StretchDraw(m_srcImage, *m_pSrcDC, std::abs(dw) + 1, std::abs(dh) + 1, std::abs(w) + 1, std::abs(h) + 1);
    }
    if (m_convImage.m_bValid) {
        if (m_pConvDC) m_convImage.Draw(0, 0, *m_pConvDC);
        m_palImage.BeginEdit();
        const int rows = static_cast<int>(std::pow(2.0, m_srcImage.BitCount()));
        const bool palettised = m_convImage.BitCount() < 24;
        const int entries = palettised ? (1 << m_convImage.BitCount()) : 0;
        const bool paint = m_palImage.m_bValid && m_palImage.m_bEditing && m_palImage.BitCount() == 24;
        for (int r = 0; r < rows && paint; ++r) {
            if (8 * r >= m_palImage.Height()) break; // the rest lies outside the palette image
            for (int c = 0; c < 16; ++c) {
                const int k = 16 * r + c;
                const std::uint32_t rgb = k < entries ? ToRgb(m_convImage.m_colorTable[static_cast<std::size_t>(k)]) : 0;
                for (int y = 8 * r; y < 8 * r + 8; ++y)
                    for (int x = 8 * c; x < 8 * c + 8; ++x) m_palImage.SetPixelRgb(x, y, rgb);
            }
        }
        m_palImage.EndEdit();
    }
    if (m_palImage.m_bValid && m_pPalDC) m_palImage.Draw(0, 0, *m_pPalDC);
    return CRes::Success();
}
