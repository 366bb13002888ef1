// libFuzzer target: any bytes as a footing CSV. The read either succeeds or refuses a field;
// it never crashes, and every key it stores is a 12-bit value with a code of 0-255.
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "core/ChipMaker.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::string path = "/tmp/vardune-fuzz-footing-" + std::to_string(::getpid()) + ".csv";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    ChipMaker cm;
    CLogFile log; // not opened: lines are dropped
    log.m_nEnable = 3;
    cm.LoadFootingCsv(path, &log);
    for (const auto& [key, code] : cm.m_footingMap)
        if (key < 0 || key > 0xFFF || code < 0 || code > 255) __builtin_trap();
    return 0;
}
