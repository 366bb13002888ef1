#include "LogFile.h"

#include <string>

#include "platform/byte_sink.h"
#include "platform/encoding.h"
#include "platform/file_open.h"

CLogFile::~CLogFile() { Close(); }

void CLogFile::Close()
{
    if (m_fp) std::fclose(m_fp);
    m_fp = nullptr;
}

bool CLogFile::Open(const char* path)
{
    Close();
    // Binary mode: the CR LF line ends are written by VPrintf on every OS.
    m_fp = platform::OpenFile(path, "wb");
    return m_fp != nullptr;
}

void CLogFile::Printf(const char* format, ...)
{
    if (m_nEnable == 0) return;
    va_list args;
    va_start(args, format);
    VPrintf(format, args);
    va_end(args);
    if (m_fp && std::fflush(m_fp) != 0) m_bFailed = true;
}

void CLogFile::Put(const char* bytes, std::size_t size)
{
    if (m_sink) {
        if (!m_sink->Write(bytes, size)) m_bFailed = true;
        return;
    }
    if (std::fwrite(bytes, 1, size, m_fp) != size) m_bFailed = true;
}

void CLogFile::VPrintf(const char* format, va_list args)
{
    if (!m_fp && !m_sink) return; // never opened, or its file could not be made
    va_list copy;
    va_copy(copy, args);
    const int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (n <= 0) return;
    std::string text(static_cast<std::size_t>(n) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, args);
    text.resize(static_cast<std::size_t>(n));
    const std::string bytes = platform::ToTextFile(platform::Utf8ToCp932(text));
    Put(bytes.data(), bytes.size());
}
