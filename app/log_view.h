#pragma once
#include <cstdint>
#include <optional>
#include <string>

// What a window's log viewer shows of a conversion log: at most its last kLogViewBytes,
// starting at a line, decoded from CP932, and a note when the start was left out. Both
// windows apply it; reading may take a while, so a window calls it off its UI thread.
inline constexpr std::uint64_t kLogViewBytes = 4u << 20;

struct LogView {
    std::string text; // UTF-8
    std::string note; // empty when the whole log is shown
};

// nullopt when the file cannot be read.
std::optional<LogView> ReadLogView(const std::string& path);
