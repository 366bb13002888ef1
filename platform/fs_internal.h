#pragma once
// What the file layer's shared and per-OS files give one another.
#include <string>

#include "platform/fs.h"

namespace platform {

// The error number the test seam injects for this call, 0 for none.
int InjectedFault(FileStep step, const std::string& path);

// A second name for an existing file, without copying it.
bool LinkFile(const std::string& from, const std::string& to);
void RemoveFile(const std::string& path);
// Replaces `to` in one step when it exists.
bool RenameFile(const std::string& from, const std::string& to);

} // namespace platform
