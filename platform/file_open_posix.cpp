/*
 * Hands the path's bytes to fopen unchanged; null means failure.
 */
#include "platform/file_open.h"

namespace platform {

std::FILE* OpenFile(const std::string& path, const char* mode) { return std::fopen(path.c_str(), mode); }

} // namespace platform
