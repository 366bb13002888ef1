/*
 * Converts text between UTF-8 and UTF-16 by calling the system twice, first to learn the length
 * and then to fill a string of exactly that size. Empty input, input too long for an int and a
 * failed conversion all give an empty string.
 */
#include "platform/wide_win32.h"

#include <windows.h>

namespace platform {

std::wstring Widen(std::string_view utf8)
{
    if (utf8.empty() || utf8.size() > 0x7FFFFFFF) return {};
    const int size = static_cast<int>(utf8.size());
    const int n = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
    // The length was given explicitly, so n counts no terminating null and the string needs no
    // trimming.
    std::wstring out(static_cast<std::size_t>(n > 0 ? n : 0), L'\0');
    if (n > 0) ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, out.data(), n);
    return out;
}

std::string Narrow(std::wstring_view wide)
{
    if (wide.empty() || wide.size() > 0x7FFFFFFF) return {};
    const int size = static_cast<int>(wide.size());
    const int n = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
    if (n > 0) ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, out.data(), n, nullptr, nullptr);
    return out;
}

} // namespace platform
