// Start-up, painting, closing and the message boxes of the main dialog.
#include "app/VarduneDlg.h"

#include "core/messages.h"

CVarduneDlg::CVarduneDlg(IDialogHost& host) : m_host(host) {}

bool CVarduneDlg::OnInitDialog()
{
    UpdateData(false);
    if (!SetUpViews()) Error(msg::kInitFailed);
    return true;
}

bool CVarduneDlg::SetUpViews()
{
    m_strPatternOffset = "000";
    m_srcView = platform::Surface(kSrcViewRect.Width(), kSrcViewRect.Height());
    m_convView = platform::Surface(kConvViewRect.Width(), kConvViewRect.Height());
    m_palView = platform::Surface(kPalViewRect.Width(), kPalViewRect.Height());
    m_pSrcViewDC = &m_srcView;
    m_pConvViewDC = &m_convView;
    m_pPalViewDC = &m_palView;
    const Rect rcSrc{0, 0, m_srcView.width, m_srcView.height};
    const Rect rcConv{0, 0, m_convView.width, m_convView.height};
    const Rect rcPal{0, 0, m_palView.width, m_palView.height};
    m_chipMaker.Init(m_pSrcViewDC, m_pConvViewDC, m_pPalViewDC, rcSrc, rcConv, rcPal);
    m_strSrcStatus = m_chipMaker.GetInfoText();
    m_strConvStatus = m_chipMaker.GetStatusText();
    UpdateData(false);
    return true;
}

void CVarduneDlg::OnPaint() { m_chipMaker.Redraw(); }

void CVarduneDlg::OnClose()
{
    m_chipMaker.Reset();
    // The engine keeps its pointers; an empty surface takes no drawing.
    m_pSrcViewDC = nullptr;
    m_pConvViewDC = nullptr;
    m_pPalViewDC = nullptr;
    m_srcView = platform::Surface();
    m_convView = platform::Surface();
    m_palView = platform::Surface();
}

void CVarduneDlg::Error(const std::string& text) { m_host.ShowMessage(text, msg::kErrorCaption); }

CRes CVarduneDlg::RunLong(const std::function<CRes()>& step)
{
    CRes res;
    m_host.RunLongStep([&res, &step] { res = step(); });
    return res;
}

void CVarduneDlg::Notify(const std::string& text) { m_host.ShowMessage(text, msg::kAppName); }
