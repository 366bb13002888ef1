#pragma once
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/byte_sink.h"
#include "platform/byte_source.h"

namespace platform {

#ifdef _WIN32
inline constexpr char kSeparator = '\\';
#else
inline constexpr char kSeparator = '/';
#endif

// True when a file-system entry of exactly that name exists (file, folder, or a symbolic
// link itself, dangling or not: a name taken is a name taken).
bool Exists(const std::string& path);
bool IsDirectory(const std::string& path);

// Size of a regular file; nullopt for a folder or a missing file.
std::optional<std::uint64_t> FileSize(const std::string& path);

// Our own error number for an input that is neither a regular file nor a folder.
inline constexpr int kNotRegularFile = -1;

// The folder part of a path with its last separator ("" for a bare name in the current one).
std::string FolderOf(const std::string& path);

// A relative path joined to the current folder; an absolute or empty one as it is.
std::string AbsolutePath(const std::string& path);

// "path: reason" for the second line of a failure message; the reason is the system's text.
std::string ErrorDetail(const std::string& path, int error);

// A regular file opened for reading without ever blocking on it: a folder, FIFO or
// device, a missing file or one larger than maxBytes is refused. error gets the system's
// error number.
class InputFile final : public ByteSource {
public:
    InputFile() = default;
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    [[nodiscard]] bool Open(const std::string& path, std::uint64_t maxBytes, int* error = nullptr);
    std::uint64_t Size() const override { return m_size; }
    [[nodiscard]] bool ReadAt(std::uint64_t offset, void* to, std::size_t size, std::size_t& got) override;
    // The system's error number of the first failed read, 0 when none failed.
    int Error() const { return m_error; }

private:
    void Close();

#ifdef _WIN32
    void* m_handle = nullptr;
#else
    int m_fd = -1;
#endif
    std::uint64_t m_size = 0;
    int m_error = 0;
};

// Reads a regular file whole, refused like InputFile::Open.
bool ReadFileBytes(const std::string& path, std::string& out, std::uint64_t maxBytes, int* error = nullptr);

// Identity of an existing file (device and inode), the same through every link to it.
struct FileId {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    bool operator==(const FileId&) const = default;
};
std::optional<FileId> IdentifyFile(const std::string& path);

// Identity, size and last change of an existing entry: a file replaced by another has a new one.
struct FileStamp {
    FileId id;
    std::uint64_t size = 0;
    std::int64_t modified = 0; // nanoseconds (POSIX) or 100-ns ticks (Windows)
    bool operator==(const FileStamp&) const = default;
};
std::optional<FileStamp> StampFile(const std::string& path);

// Test seam: before each of these calls on a written file the hook may return an error
// number, which the call then fails with as if the system had reported it.
// Link is the second name that keeps an older file while a group moves; Mode gives a
// finished file the mode of the file it replaces; Moved comes after a file of a group took
// its final name (its error is ignored: a point where a test stops the process).
enum class FileStep { Open, Write, Flush, Fsync, Close, Rename, Link, Mode, Moved };
using FaultHook = std::function<int(FileStep step, const std::string& finalPath)>;
void SetFaultHook(FaultHook hook);

// A file written under a short temporary name in its folder and moved into place only
// after its bytes were flushed and synced (fsync), so a failed write never leaves a half-written or
// emptied file. Finish and MoveIntoPlace split Commit for callers that commit a group.
class AtomicFile final : public ByteSink {
public:
    using ByteSink::Write;
    AtomicFile() = default;
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    [[nodiscard]] bool Open(const std::string& path);
    [[nodiscard]] bool Write(const void* data, std::size_t size) override;
    [[nodiscard]] bool Finish(); // flushed, on disk and closed under the temporary name
    bool MoveIntoPlace();        // the finished file takes its final name
    [[nodiscard]] bool Commit() { return Finish() && MoveIntoPlace(); }
    void Discard(); // drops the half-made file; the old one stays
    bool Failed() const { return m_error != 0; }
    const std::string& Path() const { return m_path; }
    const std::string& TempPath() const { return m_tempPath; }
    // The system's reason for the first failure, with the final path.
    std::string Detail() const { return ErrorDetail(m_path, m_error); }
    // A failure of the group this file moves with, found outside the file's own calls.
    void SetFailed(int error) { Fail(error); }

private:
    bool Fail(int error);

    std::string m_path;
    std::string m_tempPath;
    std::FILE* m_fp = nullptr;
    int m_error = 0;
    std::uint64_t m_written = 0;     // bytes handed to the stream
    std::uint64_t m_writingFrom = 0; // bytes before this were sent towards the disk
};

// Every temporary name is ".NAME.vardune-RRRRCC" beside NAME (a kept older file adds
// "-old"): four random characters and two that check them against NAME, all lower-case
// letters or digits, so a leftover says what it belongs to and a name a user gave (such as
// ".NAME.vardune-backup") is not taken for one.
inline constexpr const char* kTempMark = ".vardune-";
// The temporary name of `path` with these four random characters.
std::string TempNameFor(const std::string& path, const std::string& random);
// Whether a name in a folder is one of our temporary names of the file `finalName` (no
// folder), and whether it is a kept older one.
bool IsOurTempName(const std::string& name, const std::string& finalName, bool& older);

// 0 when the temporary names of `path` fit its folder's name and path limits (so the
// final name does too), else ENAMETOOLONG.
int CheckTempNameFits(const std::string& path);

// What a run found of the temporary files killed runs left of its own final names.
struct Leftovers {
    // What became of a commit killed between its moves: its older files back at their
    // names, or its new set kept because every file of it had taken its name.
    enum class Set { Untouched, OlderPutBack, NewKept };
    Set set = Set::Untouched;
    std::vector<std::string> removed;  // unfinished files and spare second names, deleted
    std::vector<std::string> restored; // older files put back at their names
    std::vector<std::string> foreign;  // names like ours that are not our own files: left
};
// The run's final paths; call only while holding the folder's lock, so no live run's file
// is touched.
Leftovers ClearLeftovers(const std::vector<std::string>& paths);

} // namespace platform
