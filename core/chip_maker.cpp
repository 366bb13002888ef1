#include "ChipMaker.h"

#include <cstdio>

#include "core/messages.h"
#include "platform/fs.h"
#include "platform/surface.h"

namespace {

// The read-failure message, with where and why when the system gave a reason.
CRes ReadFailure(const std::string& path, int error)
{
    return error != 0 ? CRes::Failure(msg::kBitmapReadFailed, platform::ErrorDetail(path, error))
                      : CRes::Failure(msg::kBitmapReadFailed);
}

} // namespace

bool CodeImageFits(int width, int height)
{
    const std::uint64_t bytes = 54 + RowBytesFor(2 * static_cast<std::int64_t>(width), 24) * 2 * static_cast<std::uint64_t>(height);
    return width >= 0 && height >= 0 && bytes <= kMaxCodeImageBytes;
}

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
    int error = 0;
    if (!m_srcImage.ReadBmp(path, &error)) return ReadFailure(path, error);
    if (m_srcImage.BitCount() > 8) {
        m_srcImage.Release();
        return CRes::Failure(msg::kTooManyColours);
    }
    // Refused now, not after a long build: the code image must fit BMP's size fields.
    if (!CodeImageFits(m_srcImage.Width(), m_srcImage.Height())) {
        m_srcImage.Release();
        return CRes::Failure(msg::kSourceTooLarge);
    }
    if (m_srcImage.m_bTruncated) m_warnings.push_back(msg::kBitmapShortWarning + ("\n" + path));
    CRes res = PrepareImages();
    if (!res.m_bOK) return res;
    Redraw();
    return CRes::Success();
}

CRes ChipMaker::LoadPresetBmp(const std::string& path)
{
    if (m_pConvDC) m_pConvDC->Clear();
    int error = 0;
    if (!m_convImage.ReadBmp(path, &error)) return ReadFailure(path, error);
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
