#pragma once
#include <string>

#include "app/DialogHost.h"

// The dialog's host on a command line: the fields come from the arguments, boxes become
// lines on stderr (the success message and the status lines on stdout), and the
// overwrite question is asked only on a terminal. A silent host prints nothing: its
// caller reads the last error and says what it means.
class CliHost : public IDialogHost {
public:
    CliHost(bool force, bool quiet, bool silent = false) : m_force(force), m_quiet(quiet), m_silent(silent) {}

    DialogFields controls;
    // The palette the road reads truecolour pictures through; named after the source's line.
    std::string palette;
    // Only a report that lists the cells tells them (info --json --cells).
    bool tellsCells = false;

    void DoDataExchange(DialogFields& fields, bool saveAndValidate) override;
    void ShowMessage(const std::string& text, BoxKind kind) override;
    void ShowSuccess(const std::string& text) override;
    void ShowFailure(const CRes& res) override;
    bool AskYesNo(const std::string& text, const std::string& caption) override;
    std::optional<std::string> PickOpenFile(pickers::Kind, const std::string&) override { return std::nullopt; }
    std::optional<std::string> PickFolder(const std::string&) override { return std::nullopt; }
    bool OpenPath(const std::string&, ShowMode) override { return false; }
    void Warn(const std::string& text) override;
    // On stderr at once, unless quiet; Ctrl-C ends the wait as it ends any run.
    void ShowWaiting(const std::string& text) override;
    bool TellsCells() const override { return tellsCells; }

    // Prints the two status lines the controls show.
    void PrintStatus() const;

    // The last error box's text and the place its failure named, for --json.
    const std::string& LastError() const { return m_lastError; }
    const std::optional<FailurePlace>& LastPlace() const { return m_lastPlace; }

private:
    bool m_force;
    bool m_quiet;
    bool m_silent;
    std::string m_lastError;
    std::optional<FailurePlace> m_lastPlace;
};
