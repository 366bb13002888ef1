#pragma once
#include <cstdarg>
#include <cstdio>

namespace platform {
class ByteSink;
}

// Conversion log writer. Lines are formatted in UTF-8 and stored in CP932 with CR LF
// line ends on every OS. A file opened here gets each line flushed to the system as it is
// printed (no fsync); an attached file is made durable by whoever commits it.
class CLogFile {
public:
    CLogFile() = default;
    virtual ~CLogFile();
    CLogFile(const CLogFile&) = delete;
    CLogFile& operator=(const CLogFile&) = delete;

    bool Open(const char* path);
    // Lines are dropped until the log is enabled; a run enables it once it is ready.
    void Enable() { m_nEnable = 3; }
    // Lines go to a file the caller opened and commits; Open's path is not used then.
    void Attach(platform::ByteSink* sink) { m_sink = sink; }
    // True once a line could not be written completely.
    bool Failed() const { return m_bFailed; }
    void Printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void VPrintf(const char* format, va_list args);

    std::FILE* m_fp = nullptr;
    int m_nEnable = 0;

private:
    void Close();
    void Put(const char* bytes, std::size_t size);

    platform::ByteSink* m_sink = nullptr;
    bool m_bFailed = false;
};
