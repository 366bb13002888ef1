/*
 * Arguments and text pass through as raw bytes with no conversion, and each write is flushed.
 */
#include "platform/console.h"

#include <unistd.h>

namespace platform {

std::vector<std::string> CommandLineArgs(int argc, char** argv)
{
    // With argc 0, argv + 1 would lie past argv + argc.
    return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>{};
}

void UseBinaryStdStreams() {}

bool IsTerminal(int fd) { return ::isatty(fd) != 0; }

void WriteText(std::FILE* stream, std::string_view utf8)
{
    std::fwrite(utf8.data(), 1, utf8.size(), stream);
    std::fflush(stream);
}

} // namespace platform
