#include <windows.h>

#include <bitset>
#include <thread>

#include "platform/cores.h"

namespace platform {

int UsableCores()
{
    DWORD_PTR process = 0;
    DWORD_PTR system = 0;
    if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) && process != 0)
        return static_cast<int>(std::bitset<8 * sizeof(DWORD_PTR)>(process).count());
    const unsigned n = std::thread::hardware_concurrency();
    return n > 0 ? static_cast<int>(n) : 1;
}

} // namespace platform
