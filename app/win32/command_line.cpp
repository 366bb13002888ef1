/*
 * Turns the program's arguments into full paths, leaving out its own name and whatever starts with
 * a hyphen.
 */
#include "app/win32/command_line.h"

#include <windows.h>

#include <shellapi.h>

#include "platform/wide_win32.h"

std::vector<std::string> GivenFiles()
{
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    std::vector<std::string> files;
    for (int i = 1; argv && i < argc; ++i) {
        if (argv[i][0] == L'-') continue;
        std::wstring full(GetFullPathNameW(argv[i], 0, nullptr, nullptr), L'\0');
        const DWORD length = GetFullPathNameW(argv[i], static_cast<DWORD>(full.size()), full.data(), nullptr);
        // Success gives the length without the terminator, so below the buffer's size; otherwise
        // the argument is kept as given.
        full.resize(length < full.size() ? length : 0);
        files.push_back(platform::Narrow(full.empty() ? std::wstring(argv[i]) : full));
    }
    LocalFree(argv);
    return files;
}
