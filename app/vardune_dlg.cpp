// Start-up, painting, closing and the message boxes of the main dialog.
#include "app/VarduneDlg.h"

#include <new>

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
    m_chipMaker.Init();
    ShowState();
}

void CVarduneDlg::OnClose()
{
    m_chipMaker.Reset();
    m_views = {};
}

void CVarduneDlg::Error(const std::string& text) { m_host.ShowMessage(text, BoxKind::Error); }

CRes CVarduneDlg::RunLong(const std::function<CRes()>& step)
{
    CRes res;
    bool outOfMemory = false;
    m_host.RunLongStep([&res, &step, &outOfMemory] {
        try {
            res = step();
        } catch (const std::bad_alloc&) {
            outOfMemory = true; // answered on this thread, where the road can
        }
    });
    if (outOfMemory) throw std::bad_alloc();
    return res;
}

void CVarduneDlg::OutOfMemory()
{
    m_chipMaker.Reset();
    Error(msg::kOutOfMemory);
    ShowState();
}

void CVarduneDlg::ShowState()
{
    m_fields.m_strSrcStatus = m_chipMaker.GetInfoText();
    // A chip image left from a source whose reload failed is not shown, so not counted either.
    m_fields.m_strConvStatus = m_chipMaker.Source().IsValid() ? m_chipMaker.GetStatusText() : msg::kNotConverted;
    UpdateData(false);
}

// Reading and decoding a picture can take long: off the window's thread like the other steps.
CRes CVarduneDlg::LoadSource()
{
    return views::LoadSource(m_chipMaker, m_fields.m_strSrcBmp, m_views,
                             [this](const auto& step) { return RunLong(step); });
}

CRes CVarduneDlg::LoadPreset()
{
    return views::LoadPreset(m_chipMaker, m_fields.m_strPresetBmp, m_views,
                             [this](const auto& step) { return RunLong(step); });
}

void CVarduneDlg::Notify(const std::string& text) { m_host.ShowMessage(text, BoxKind::Info); }
