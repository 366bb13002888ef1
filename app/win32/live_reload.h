#pragma once
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

// Follows the files a load read by polling their stamps from a window timer; when one
// changes, loads again by the shared reload rule.
class CLiveReload {
public:
    // load(quiet) runs the load and tells whether it read; ready() is false while the
    // window cannot load (a step or a box is running).
    CLiveReload(std::function<bool(bool quiet)> load, std::function<bool()> ready);

    void Watch(const std::vector<std::string>& paths);
    const std::vector<std::string>& Watched() const { return m_paths; }
    // Called from the window's timer every kPollMs.
    void Tick();

    static constexpr UINT kPollMs = 100;

private:
    struct Stamp {
        bool exists = false;
        FILETIME written{};
        ULONGLONG size = 0;
        bool operator==(const Stamp& o) const;
    };
    static Stamp StampOf(const std::string& path);

    std::function<bool(bool)> m_load;
    std::function<bool()> m_ready;
    std::vector<std::string> m_paths;
    std::vector<Stamp> m_stamps;
    ULONGLONG m_changedAt = 0; // when the first unhandled change was seen; 0: none
    ULONGLONG m_lastChange = 0;
};
