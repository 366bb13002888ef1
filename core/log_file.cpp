/*
 * Formats printf-style log text and writes it to the sink as CP932; Printf adds the enabled check
 * and leaves the rest to VPrintf.
 */
#include "core/LogFile.h"

#include <cstdio>
#include <string>

#include "platform/byte_sink.h"
#include "platform/encoding.h"

void CLogFile::Printf(const char* format, ...)
{
    if (!m_bEnabled) return;
    va_list args;
    va_start(args, format);
    VPrintf(format, args);
    va_end(args);
}

void CLogFile::VPrintf(const char* format, va_list args)
{
    if (!m_sink) return;
    va_list copy;
    // Measuring consumes an argument list, so it runs on a copy and leaves args for the real
    // formatting.
    va_copy(copy, args);
    const int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (n <= 0) return;
    std::string text(static_cast<std::size_t>(n) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, args);
    text.resize(static_cast<std::size_t>(n));
    const std::string bytes = platform::ToTextFile(platform::Utf8ToCp932(text));
    if (!m_sink->Write(bytes.data(), bytes.size())) m_bFailed = true;
}
