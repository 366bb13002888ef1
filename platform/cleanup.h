#pragma once
#include <string>

namespace platform {

// Temporary files listed here are removed when SIGINT, SIGTERM or SIGHUP ends the
// process; the handlers are installed with the first entry.
void RegisterTemp(const std::string& path);
void UnregisterTemp(const std::string& path);

// While one lives, those signals wait, so a group of renames is never cut in half.
class SignalHold {
public:
    SignalHold();
    ~SignalHold();
    SignalHold(const SignalHold&) = delete;
    SignalHold& operator=(const SignalHold&) = delete;

private:
    unsigned long m_saved[16];
};

} // namespace platform
