// Placeholder bodies until the dialog logic lands.
#include "app/VarduneDlg.h"

// The constructor just binds the host; the handlers touch no field and call nothing on it.
// Functions with a result return a fixed one, such as 0 from ParsePatternOffset or false from
// LoadInputs, which leaves its bool argument unchanged.
CVarduneDlg::CVarduneDlg(IDialogHost& host) : m_host(host) {}
bool CVarduneDlg::OnInitDialog() { return true; }
bool CVarduneDlg::SetUpViews() { return true; }
void CVarduneDlg::OnPaint() {}
void CVarduneDlg::OnClose() {}
void CVarduneDlg::OnBrowseSrcBmp() {}
void CVarduneDlg::OnBrowsePresetBmp() {}
void CVarduneDlg::OnBrowseFootingCsv() {}
void CVarduneDlg::OnBrowseOutDir() {}
void CVarduneDlg::OnAutoSet() {}
void CVarduneDlg::OnLoad() {}
int CVarduneDlg::ParsePatternOffset() { return 0; }
bool CVarduneDlg::LoadInputs(bool&) { return false; }
void CVarduneDlg::OnConvertAndSave() {}
void CVarduneDlg::OnOpenOutDir() {}
void CVarduneDlg::OnViewLog() {}
void CVarduneDlg::OnViewCodeImage() {}
void CVarduneDlg::Error(const std::string&) {}
void CVarduneDlg::Notify(const std::string&) {}
