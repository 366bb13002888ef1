// libFuzzer target: any bytes as a footing CSV, read in memory (no file is written).
// The read either succeeds or refuses a field; it never crashes, and every key it
// stores is a 12-bit value with a code of 0-255.
#include <cstdint>
#include <string_view>

#include "convert/footing_csv.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CLogFile log; // not opened: lines are dropped
    log.Enable();
    const FootingRead read = ParseFootingCsv(std::string_view(reinterpret_cast<const char*>(data), size), &log);
    for (const auto& [key, code] : read.footingMap)
        if (key < 0 || key > 0xFFF || code < 0 || code > 255) __builtin_trap();
    return 0;
}
