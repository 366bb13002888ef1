#pragma once
#include <cstdarg>
#include <cstdio>

// Conversion log writer. Lines are formatted in UTF-8 and stored in CP932 with CR LF
// line ends on every OS; each line reaches the disk before Printf returns.
class CLogFile {
public:
    CLogFile() = default;
    virtual ~CLogFile();
    CLogFile(const CLogFile&) = delete;
    CLogFile& operator=(const CLogFile&) = delete;

    bool Open(const char* path);
    void Printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void VPrintf(const char* format, va_list args);

    char* m_pszPath = nullptr;
    std::FILE* m_fp = nullptr;
    int m_nEnable = 0;

private:
    void Clear();
};
