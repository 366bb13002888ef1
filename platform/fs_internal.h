#pragma once
// What the file layer's shared and per-OS files give one another.
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "platform/fs.h"

namespace platform {

// The error number the test seam injects for this call, 0 for none.
int InjectedFault(FileStep step, const std::string& path);

// ".NAME.vardune-" beside NAME: the temporary names of `path` add six characters.
std::string TempStemFor(const std::string& path);
// A new temporary path for `path`, its four random characters drawn afresh.
std::string NewTempPathFor(const std::string& path);
// The longest tail a temporary name adds to its final name: ".vardune-XXXXXX-old" and the dot.
inline constexpr std::size_t kTempExtraBytes = 20;
// Whether a name (UTF-8) fits the folder's limit for one name, and a whole path the system's.
bool NameFitsFolder(const std::string& folder, const std::string& name, std::size_t pathBytes);
// The names in a folder (UTF-8), without "." and "..".
std::vector<std::string> ListFolder(const std::string& folder);

// Makes and opens a new temporary file for writing beside `path`, named TempStemFor(path)
// and six characters, and lists it for clean-up. On failure returns null with
// `error` set; `tempPath` then names a file made before the failure, or is empty.
std::FILE* CreateTempFileFor(const std::string& path, std::string& tempPath, int& error);

// The error number of the last failed file call of this OS.
int LastFileError();

// The two steps of finishing a written file that differ by OS, on its still open stream.
// Asks the system to put the flushed bytes on the disk; an error number, 0 on success.
int SyncToDisk(std::FILE* fp);
// Asks the system to start putting bytes [from, from + size) of the flushed stream on
// the disk without waiting, so the final sync finds little left; nothing where the
// system has no such call.
void StartWriteBack(std::FILE* fp, std::uint64_t from, std::uint64_t size);
// Gives a finished file the mode of the regular file at finalPath that it will replace
// (and its owner and group where the system allows), or, when there is none, what a plain
// fopen would have given it; an error number, 0 on success.
int GiveModeOf(std::FILE* fp, const std::string& finalPath);

// An entry as it stands, a symbolic link not followed.
struct Entry {
    bool regular = false; // a plain file (no folder, link, FIFO or device)
    bool ours = false;    // owned by the user this process runs as
    FileId id;
};
std::optional<Entry> LookAt(const std::string& path);

// The read-only attribute, which Windows keeps on the file that all its links share;
// nothing elsewhere, where a file's mode stays with the file.
bool IsReadOnly(const std::string& path);
void SetReadOnly(const std::string& path, bool readOnly);

// A second name for an existing file, without copying it.
bool LinkFile(const std::string& from, const std::string& to);
void RemoveFile(const std::string& path);
// Replaces `to` in one step when it exists.
bool RenameFile(const std::string& from, const std::string& to);

} // namespace platform
