#pragma once
#include <string>

#include "app/DialogHost.h"

// The dialog's host on a command line: the fields come from the arguments, boxes become
// lines on stderr (the success message and the status lines on stdout), and the
// overwrite question is asked only on a terminal.
class CliHost : public IDialogHost {
public:
    CliHost(bool force, bool quiet) : m_force(force), m_quiet(quiet) {}

    DialogFields controls;

    void DoDataExchange(DialogFields& fields, bool saveAndValidate) override;
    void ShowMessage(const std::string& text, const std::string& caption) override;
    bool AskYesNo(const std::string& text, const std::string& caption) override;
    std::optional<std::string> PickOpenFile(const std::string&) override { return std::nullopt; }
    std::optional<std::string> PickFolder(const std::string&) override { return std::nullopt; }
    void OpenPath(const std::string&, ShowMode) override {}
    void Warn(const std::string& text) override;

    // Prints the two status lines the controls show.
    void PrintStatus() const;

    bool ErrorShown() const { return m_errorShown; }
    bool Succeeded() const { return m_succeeded; }

private:
    bool m_force;
    bool m_quiet;
    bool m_errorShown = false;
    bool m_succeeded = false;
};
