#pragma once
// Every line the conversion log writes, from one table (log_lines.inc). Japanese only,
// whatever the user's language: other tools read the log, and the golden files pin its
// bytes. CLogFile::Write takes nothing else.
struct LogLine {
    const char* format; // printf conversions, UTF-8; the log stores it in CP932
};

namespace logline {

#define LOG_LINE(name, text) inline constexpr LogLine name{text};
#include "text/log_lines.inc"
#undef LOG_LINE

inline constexpr const LogLine* kAll[] = {
#define LOG_LINE(name, text) &name,
#include "text/log_lines.inc"
#undef LOG_LINE
};

} // namespace logline
