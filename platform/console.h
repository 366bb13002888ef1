#pragma once
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The program's arguments after its name, as UTF-8. Windows hands argv over in the ANSI
// code page, so there they are read again from the wide command line.
std::vector<std::string> CommandLineArgs(int argc, char** argv);

// Standard output and error carry exactly the bytes written: no CR LF on Windows either.
void UseBinaryStdStreams();

// True when the descriptor (0, 1 or 2) is an interactive terminal or console.
bool IsTerminal(int fd);

// Writes UTF-8 text to stdout or stderr and flushes it. A Windows console is given the
// text as UTF-16, so Japanese reads right whatever its code page; a file or pipe gets the bytes.
void WriteText(std::FILE* stream, std::string_view utf8);

} // namespace platform
