#pragma once
// UTF-8 in memory, UTF-16 at the Windows API: the two conversions at that edge.
#include <string>
#include <string_view>

namespace platform {

std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view wide);

} // namespace platform
