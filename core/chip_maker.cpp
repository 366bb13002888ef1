#include "ChipMaker.h"

#include <cstdio>

#include "core/messages.h"
#include "platform/surface.h"

ChipMaker::~ChipMaker()
{
    Reset();
    m_palImage.Release();
}

CRes ChipMaker::Init(platform::Surface* src, platform::Surface* conv, platform::Surface* pal, const Rect& rcSrc,
                     const Rect& rcConv, const Rect& rcPal)
{
    CRes res = Reset();
    m_pSrcDC = src;
    m_pConvDC = conv;
    m_pPalDC = pal;
    m_rcSrc = rcSrc;
    m_rcConv = rcConv;
    m_rcPal = rcPal;
    m_srcImage.Release();
    m_convImage.Release();
    m_palImage.Release();
    m_nDefCount = 0;
    return res;
}

CRes ChipMaker::Reset()
{
    m_srcImage.Release();
    m_convImage.Release();
    return CRes::Success();
}

CRes ChipMaker::LoadSourceBmp(const std::string& path)
{
    if (m_pSrcDC) m_pSrcDC->Clear();
    if (!m_srcImage.ReadBmp(path)) return CRes::Failure(msg::kBitmapReadFailed);
    if (m_srcImage.BitCount() > 8) {
        m_srcImage.Release();
        return CRes::Failure(msg::kTooManyColours);
    }
    CRes res = PrepareImages();
    if (!res.m_bOK) return res;
    Redraw();
    return CRes::Success();
}

CRes ChipMaker::LoadPresetBmp(const std::string& path)
{
    if (m_pConvDC) m_pConvDC->Clear();
    if (!m_convImage.ReadBmp(path)) return CRes::Failure(msg::kBitmapReadFailed);
    if (m_convImage.BitCount() > 8) {
        m_convImage.Release();
        return CRes::Failure(msg::kTooManyColours);
    }
    if (m_convImage.Width() > 256 || m_convImage.Height() > 256) {
        m_convImage.Release();
        return CRes::Failure(msg::kPresetTooLarge);
    }
    Redraw();
    return CRes::Success();
}

CRes ChipMaker::PrepareImages()
{
    m_convImage.Create(256, 256, 8);
    m_nDefCount = 0;
    m_palImage.Release();
    m_palImage.Create(m_rcPal.Width(), m_rcPal.Height(), 24);
    return CRes::Success();
}

std::string ChipMaker::GetInfoText() const
{
    if (!m_srcImage.m_bValid) return msg::kNotLoaded;
    char buf[160];
    std::snprintf(buf, sizeof buf, "サイズ：(%d, %d) 色数：%d, BGサイズ：(%d, %d)\n", m_srcImage.Width(),
                  m_srcImage.Height(), 1 << m_srcImage.BitCount(), m_srcImage.Width() / 8, m_srcImage.Height() / 8);
    return buf;
}

std::string ChipMaker::GetStatusText() const
{
    if (!m_convImage.m_bValid) return msg::kNotConverted;
    char buf[96];
    std::snprintf(buf, sizeof buf, "BGパターン数：%d", m_nDefCount);
    std::string text = buf;
    if (m_nDefCount > 256) text += " ※BG最大定義数を超過";
    return text;
}
