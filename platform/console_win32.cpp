/*
 * Converts the system's UTF-16 arguments to UTF-8, and turns UTF-8 back into UTF-16 for output to
 * a real console, while a file or pipe gets the bytes through stdio.
 */
#include "platform/console.h"

#include <algorithm>
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <shellapi.h> // after windows.h, which it needs

#include "platform/wide_win32.h"

namespace platform {
namespace {

HANDLE HandleOf(int fd) { return reinterpret_cast<HANDLE>(::_get_osfhandle(fd)); }

// A console answers GetConsoleMode; the NUL device, which _isatty also calls a terminal, does not.
bool IsConsole(HANDLE h)
{
    DWORD mode = 0;
    return h != INVALID_HANDLE_VALUE && h != nullptr && ::GetConsoleMode(h, &mode) != 0;
}

} // namespace

std::vector<std::string> CommandLineArgs(int argc, char** argv)
{
    int n = 0;
    LPWSTR* wide = ::CommandLineToArgvW(::GetCommandLineW(), &n);
    // If the wide line cannot be split, argv is used as it came, in the ANSI code page.
    if (!wide) return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>{};
    std::vector<std::string> args;
    for (int i = 1; i < n; ++i) args.push_back(Narrow(wide[i]));
    ::LocalFree(wide);
    return args;
}

void UseBinaryStdStreams()
{
    ::_setmode(::_fileno(stdout), _O_BINARY);
    ::_setmode(::_fileno(stderr), _O_BINARY);
}

bool IsTerminal(int fd) { return IsConsole(HandleOf(fd)); }

void WriteText(std::FILE* stream, std::string_view utf8)
{
    // WriteConsoleW bypasses stdio, so text still in the stream's buffer has to go out first to
    // keep the order.
    std::fflush(stream);
    const HANDLE h = HandleOf(::_fileno(stream));
    if (IsConsole(h)) {
        const std::wstring wide = Widen(utf8);
        DWORD done = 0;
        // Advances by the count really written: 20000 units go as 8192, 8192 and 3616 when each
        // call takes all. A call that writes nothing ends the loop.
        for (std::size_t at = 0; at < wide.size(); at += done) {
            const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(wide.size() - at, 8192));
            if (!::WriteConsoleW(h, wide.data() + at, chunk, &done, nullptr) || done == 0) break;
        }
        return;
    }
    std::fwrite(utf8.data(), 1, utf8.size(), stream);
    std::fflush(stream);
}

} // namespace platform
