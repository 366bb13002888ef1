#pragma once
// A conversion log kept in memory, enabled from the start: the bytes a run's log file
// would hold, CP932 and CR LF.
#include <string>

#include "core/LogFile.h"
#include "platform/byte_sink.h"

namespace testsupport {

struct MemoryLog {
    MemoryLog()
    {
        log.Attach(&sink);
        log.Enable();
    }
    MemoryLog(const MemoryLog&) = delete;
    MemoryLog& operator=(const MemoryLog&) = delete;
    const std::string& Bytes() const { return sink.bytes; }

    platform::StringSink sink;
    CLogFile log;
};

} // namespace testsupport
