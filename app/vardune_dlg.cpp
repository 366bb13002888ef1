// Start-up, painting, closing and the message boxes of the main dialog.
#include "app/VarduneDlg.h"

#include "app/views.h"
#include "text/messages.h"

CVarduneDlg::CVarduneDlg(IDialogHost& host) : m_host(host) {}

bool CVarduneDlg::OnInitDialog()
{
    UpdateData(false);
    SetUpViews();
    return true;
}

void CVarduneDlg::SetUpViews()
{
    m_fields.m_strPatternOffset = "000";
    m_srcView = platform::Surface(kSrcViewRect.Width(), kSrcViewRect.Height());
    m_convView = platform::Surface(kConvViewRect.Width(), kConvViewRect.Height());
    m_palView = platform::Surface(kPalViewRect.Width(), kPalViewRect.Height());
    m_chipMaker.Init();
    ShowState();
}

void CVarduneDlg::OnClose()
{
    m_chipMaker.Reset();
    m_srcView = platform::Surface();
    m_convView = platform::Surface();
    m_palView = platform::Surface();
}

void CVarduneDlg::Error(const std::string& text) { m_host.ShowMessage(text, BoxKind::Error); }

CRes CVarduneDlg::RunLong(const std::function<CRes()>& step)
{
    CRes res;
    m_host.RunLongStep([&res, &step] { res = step(); });
    return res;
}

views::Targets CVarduneDlg::Views() { return {m_srcView, m_convView, m_palView}; }

void CVarduneDlg::RenderViews() { views::Render(m_chipMaker, Views()); }

void CVarduneDlg::ShowState()
{
    RenderViews();
    m_fields.m_strSrcStatus = SourceStatus();
    // A chip image left from a source whose reload failed is not shown, so not counted either.
    m_fields.m_strConvStatus = m_chipMaker.Source().IsValid() ? m_chipMaker.GetStatusText() : msg::kNotConverted;
    UpdateData(false);
}

// Reading and decoding a picture can take long: off the window's thread like the other steps.
CRes CVarduneDlg::LoadSource()
{
    return views::LoadSource(m_chipMaker, m_fields.m_strSrcBmp, Views(),
                             [this](const auto& step) { return RunLong(step); });
}

CRes CVarduneDlg::LoadPreset()
{
    return views::LoadPreset(m_chipMaker, m_fields.m_strPresetBmp, Views(),
                             [this](const auto& step) { return RunLong(step); });
}

void CVarduneDlg::Notify(const std::string& text) { m_host.ShowMessage(text, BoxKind::Info); }
