#pragma once
#include <string>

namespace platform {

// Temporary files listed here are removed when SIGINT, SIGTERM or SIGHUP (on Windows
// Ctrl+C, Ctrl+Break or the console's close) ends the process; the handlers are
// installed with the first entry.
void RegisterTemp(const std::string& path);
void UnregisterTemp(const std::string& path);

// While any lives, on any thread, those signals only mark themselves pending, whichever
// thread receives them; the last hold to end then acts on one: the listed files are
// removed and the process ends as the signal would have ended it. So a group of moves is
// never cut in half, on every OS alike.
class SignalHold {
public:
    SignalHold();
    ~SignalHold();
    SignalHold(const SignalHold&) = delete;
    SignalHold& operator=(const SignalHold&) = delete;
};

} // namespace platform
