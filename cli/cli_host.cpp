#include "cli/cli_host.h"

#include <algorithm>
#include <cstdio>
#include <iostream>

#include "picture/palette_file.h"
#include "platform/console.h"
#include "text/messages.h"

namespace {

// A box's text as one line: the trailing line break some messages carry is dropped.
void PrintLine(std::FILE* f, std::string text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    platform::WriteText(f, text + "\n");
}

} // namespace

void CliHost::DoDataExchange(DialogFields& fields, bool saveAndValidate)
{
    if (saveAndValidate) fields = controls;
    else controls = fields;
}

void CliHost::ShowMessage(const std::string& text, BoxKind kind)
{
    if (kind == BoxKind::Error) {
        m_lastError = text;
        m_lastPlace.reset();
    }
    if (!m_silent) PrintLine(stderr, text);
}

// The one box of a successful convert: its text and the status lines go to stdout.
void CliHost::ShowSuccess(const std::string& text)
{
    if (m_quiet || m_silent) return;
    PrintLine(stdout, text);
    PrintStatus();
}

// A place in the picture is named on the same line, so a script's log shows where to look.
void CliHost::ShowFailure(const CRes& res)
{
    if (!res.m_place) {
        ShowMessage(res.m_strMsg, BoxKind::Error);
        return;
    }
    m_lastError = res.m_strMsg;
    m_lastPlace = res.m_place;
    if (m_silent) return;
    const FailurePlace& p = *res.m_place;
    // After the first line: a second one names the file.
    std::string text = res.m_strMsg;
    text.insert(std::min(text.find('\n'), text.size()),
                msg::Format(msg::kCliPlace, p.cellX, p.cellY, p.pixelX, p.pixelY));
    PrintLine(stderr, text);
}

void CliHost::Warn(const std::string& text)
{
    if (!m_silent) PrintLine(stderr, text);
}

// The window's Japanese status line has a command-line counterpart that says how to stop.
void CliHost::ShowWaiting(const std::string&)
{
    if (!m_silent && !m_quiet) PrintLine(stderr, msg::kWaitingForFolderCli);
}

bool CliHost::AskYesNo(const std::string& text, const std::string&)
{
    if (m_force) return true;
    PrintLine(stderr, text);
    if (!platform::IsTerminal(0) || !platform::IsTerminal(2)) {
        m_lastError = msg::kCliNothingOverwritten;
        PrintLine(stderr, m_lastError);
        return false;
    }
    platform::WriteText(stderr, msg::kCliAskYesNo);
    std::string answer;
    std::getline(std::cin, answer);
    const bool yes = answer == "y" || answer == "Y" || answer == "yes" || answer == "Yes" || answer == "YES";
    if (!yes) {
        m_lastError = msg::kOverwriteDeclined;
        PrintLine(stderr, m_lastError);
    }
    return yes;
}

void CliHost::PrintStatus() const
{
    std::string source = controls.m_strSrcStatus;
    if (!palette.empty()) {
        if (!source.ends_with('\n')) source += '\n';
        source += msg::Format(msg::kStatusPalette, PaletteDisplayName(palette).c_str());
    }
    PrintLine(stdout, source);
    PrintLine(stdout, controls.m_strConvStatus);
}
