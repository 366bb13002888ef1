/*
 * Widens path and mode for _wfopen; a path that widens to nothing gives null.
 */
#include "platform/file_open.h"

#include "platform/wide_win32.h"

namespace platform {

std::FILE* OpenFile(const std::string& path, const char* mode)
{
    const std::wstring wide = Widen(path);
    if (wide.empty()) return nullptr;
    return ::_wfopen(wide.c_str(), Widen(mode).c_str());
}

} // namespace platform
