#pragma once
#include <cstdio>
#include <string>

namespace platform {

// std::fopen for a UTF-8 path on every OS (Windows takes the name as UTF-16).
std::FILE* OpenFile(const std::string& path, const char* mode);

} // namespace platform
