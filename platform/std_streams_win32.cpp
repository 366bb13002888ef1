#include "platform/std_streams.h"

#include <cstdio>
#include <io.h>

namespace platform {

// A stream the parent gave no handle is opened on NUL, so its messages go nowhere harmful.
void EnsureStandardStreams()
{
    std::FILE* const streams[] = {stdin, stdout, stderr};
    for (int fd = 0; fd <= 2; ++fd)
        if (::_get_osfhandle(fd) < 0) ::_wfreopen(L"NUL", fd == 0 ? L"rb" : L"wb", streams[fd]);
}

} // namespace platform
