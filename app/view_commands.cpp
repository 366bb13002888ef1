// Opening the output folder, the log and the code image with the desktop's programs.
// An open action that no program took says so: silence would look like a hung click.
#include "app/VarduneDlg.h"
#include "app/paths.h"
#include "text/messages.h"

bool CVarduneDlg::CheckOutputDirGiven()
{
    if (m_fields.m_strOutDir.empty()) {
        Error(msg::kOutDirNotGiven);
        return false;
    }
    if (!m_host.Exists(m_fields.m_strOutDir)) {
        Error(msg::kOutDirMissing);
        return false;
    }
    return true;
}

void CVarduneDlg::OnOpenOutDir()
{
    UpdateData(true);
    if (!CheckOutputDirGiven()) return;
    if (!m_host.OpenPath(m_fields.m_strOutDir, ShowMode::Normal)) Error(m_fields.m_strOutDir + msg::kOpenFailed);
}

void CVarduneDlg::OnViewLog() { OpenOutputFile(run::kLog, msg::kLogMissing, ShowMode::Normal); }

// The code image is asked for minimised; a host that cannot start a program so opens it as usual.
void CVarduneDlg::OnViewCodeImage() { OpenOutputFile(run::kCode, msg::kCodeImageMissing, ShowMode::Minimized); }

bool CVarduneDlg::OpenOutputFile(int which, const char* missingMessage, ShowMode mode)
{
    UpdateData(true);
    if (m_fields.m_strOutName.empty()) {
        Error(msg::kOutNameNotGiven);
        return false;
    }
    if (!CheckOutputDirGiven()) return false;
    const std::string path = paths::ComposeOutputPath(m_fields.m_strOutDir, m_fields.m_strOutName,
                                                      run::kFiles[which].suffix);
    if (!m_host.Exists(path)) {
        Error(missingMessage);
        return false;
    }
    const bool opened = which == run::kLog ? m_host.ShowLog(path) : m_host.OpenPath(path, mode);
    if (!opened) Error(path + msg::kOpenFailed);
    return opened;
}
