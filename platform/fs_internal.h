#pragma once
// What the file layer's shared and per-OS files give one another.
#include <cstdio>
#include <string>

#include "platform/fs.h"

namespace platform {

// The error number the test seam injects for this call, 0 for none.
int InjectedFault(FileStep step, const std::string& path);

// The two steps of finishing a written file that differ by OS, on its still open stream.
// Asks the system to put the flushed bytes on the disk; an error number, 0 on success.
int SyncToDisk(std::FILE* fp);
// Gives a new file the permissions a plain fopen would have given it.
void GivePlainPermissions(std::FILE* fp);

// A second name for an existing file, without copying it.
bool LinkFile(const std::string& from, const std::string& to);
void RemoveFile(const std::string& path);
// Replaces `to` in one step when it exists.
bool RenameFile(const std::string& from, const std::string& to);

} // namespace platform
