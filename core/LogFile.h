#pragma once
#include <cstdarg>
#include <cstddef>

#include "text/format_attribute.h"
#include "text/log_lines.h"

namespace platform {
class ByteSink;
}

// Conversion log writer. Lines are formatted in UTF-8 and stored in CP932 with CR LF
// line ends on every OS, into a file the caller opened and commits (or memory in tests).
class CLogFile {
public:
    CLogFile() = default;
    CLogFile(const CLogFile&) = delete;
    CLogFile& operator=(const CLogFile&) = delete;

    // Lines are dropped until the log is enabled; a run enables it once it is ready.
    void Enable() { m_bEnabled = true; }
    // Where the lines go; without one they are dropped.
    void Attach(platform::ByteSink* sink) { m_sink = sink; }
    // True once a line could not be written completely.
    bool Failed() const { return m_bFailed; }
    // One line (or piece) of the log's table, its conversions filled; the compiler checks
    // the arguments against the table's format where it can.
    template <const LogLine& line, class... Args>
    void Write(Args... args)
    {
        Printf(line.format, args...);
    }

private:
    void Printf(const char* format, ...) VARDUNE_PRINTF_FORMAT(2, 3);
    void VPrintf(const char* format, va_list args);

    platform::ByteSink* m_sink = nullptr;
    bool m_bEnabled = false;
    bool m_bFailed = false;
};
