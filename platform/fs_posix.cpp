// The file layer on POSIX systems.
#include "platform/fs.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/cleanup.h"
#include "platform/fs_internal.h"

namespace platform {

// The slash stays with the folder, so folder plus name gives the path again: "a/b.txt" yields
// "a/", "/x" yields "/", and a bare "b.txt" yields an empty string, which the functions below read
// as the current folder.
std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

bool NameFitsFolder(const std::string& folder, const std::string& name, std::size_t pathBytes)
{
    const char* where = folder.empty() ? "." : folder.c_str();
    // pathconf returns -1 both for an error, such as a folder that does not exist, and for no
    // fixed limit; either way the compile-time constants stand in.
    const long nameMax = ::pathconf(where, _PC_NAME_MAX);
    const long pathMax = ::pathconf(where, _PC_PATH_MAX);
    if (name.size() > static_cast<std::size_t>(nameMax > 0 ? nameMax : NAME_MAX)) return false;
    // Strictly less, because the path limit counts the terminating null while the name limit does
    // not.
    return pathBytes < static_cast<std::size_t>(pathMax > 0 ? pathMax : PATH_MAX);
}

std::vector<std::string> ListFolder(const std::string& folder)
{
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    // A folder that cannot be opened gives the same empty list as one with no entries.
    if (!dir) return names;
    while (const dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(dir);
    return names;
}

bool Exists(const std::string& path)
{
    struct stat st;
    // lstat does not follow a link, so a dangling symbolic link still counts as a name that is
    // taken.
    return !path.empty() && ::lstat(path.c_str(), &st) == 0;
}

bool IsDirectory(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::optional<std::uint64_t> FileSize(const std::string& path)
{
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return static_cast<std::uint64_t>(st.st_size);
}

std::string AbsolutePath(const std::string& path)
{
    if (path.empty() || path[0] == '/') return path;
    std::string cwd(4096, '\0');
    while (::getcwd(cwd.data(), cwd.size()) == nullptr) {
        // Only a buffer that is too small is worth another try, with the size doubled from 4096
        // bytes. After any other error, or once a buffer above 1 MiB has failed, the path comes
        // back still relative.
        if (errno != ERANGE || cwd.size() > (1u << 20)) return path;
        cwd.resize(cwd.size() * 2);
    }
    cwd.resize(std::strlen(cwd.c_str()));
    return cwd == "/" ? cwd + path : cwd + '/' + path;
}

std::optional<FileId> IdentifyFile(const std::string& path)
{
    struct stat st;
    if (path.empty() || ::stat(path.c_str(), &st) != 0) return std::nullopt;
    // Device and inode together name one file, so hard links, symbolic links and other spellings
    // of a path compare equal.
    return FileId{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

std::optional<FileStamp> StampFile(const std::string& path)
{
    struct stat st;
    if (path.empty() || ::stat(path.c_str(), &st) != 0) return std::nullopt;
    // The time is in nanoseconds since the epoch: 5 s and 7 ns become 5000000007.
    return FileStamp{{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)},
                     static_cast<std::uint64_t>(st.st_size),
                     static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

InputFile::~InputFile() { Close(); }

void InputFile::Close()
{
    // Resetting the descriptor makes a second Close harmless, which Open and the destructor rely
    // on. m_error is kept, so a read error can still be seen after closing.
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
    m_size = 0;
}

bool InputFile::Open(const std::string& path, std::uint64_t maxBytes, int* error)
{
    Close();
    m_error = 0;
    int unused = 0;
    int& err = error ? *error : unused;
    err = 0;
    // Non-blocking, so a FIFO or a terminal is refused at once instead of waiting for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        err = errno;
        return false;
    }
    struct stat st;
    // The checks ask the open descriptor rather than the path, so they hold for the very file that
    // will be read even if the name is replaced meanwhile.
    if (::fstat(fd, &st) != 0) err = errno;
    else if (S_ISDIR(st.st_mode)) err = EISDIR;
    else if (!S_ISREG(st.st_mode)) err = kNotRegularFile;
    else if (static_cast<std::uint64_t>(st.st_size) > maxBytes) err = EFBIG;
    if (err != 0) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    // The size is the one at opening; a file that grows or shrinks later does not change it.
    m_size = static_cast<std::uint64_t>(st.st_size);
    return true;
}

bool InputFile::ReadAt(std::uint64_t offset, void* to, std::size_t size, std::size_t& got)
{
    got = 0;
    if (m_fd < 0) {
        m_error = EBADF;
        return false;
    }
    // pread may deliver less than asked, so the loop goes on until the request is filled. It takes
    // its own offset and leaves the descriptor's position alone.
    while (got < size) {
        const ssize_t n = ::pread(m_fd, static_cast<char*>(to) + got, size - got, static_cast<off_t>(offset + got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // The first read error is kept until the next Open; later ones do not overwrite it.
            if (m_error == 0) m_error = errno;
            return false;
        }
        // End of file is no failure: the result is true with got below size, so the caller must
        // compare the two.
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    return true;
}

std::FILE* CreateTempFileFor(const std::string& path, std::string& tempPath, int& error)
{
    int fd = -1;
    // Only a name that already exists leads to another attempt, 64 at most; any other error would
    // come back under a new name too.
    for (int attempt = 0; attempt < 64 && fd < 0; ++attempt) {
        tempPath = NewTempPathFor(path);
        // Made and listed for clean-up as one step: an interrupt between the two would
        // leave the file behind.
        const SignalHold hold;
        fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd >= 0) RegisterTemp(tempPath);
        else if (errno != EEXIST) break;
    }
    if (fd < 0) {
        error = errno;
        tempPath.clear();
        return nullptr;
    }
    std::FILE* fp = ::fdopen(fd, "wb");
    if (!fp) {
        // Saved before close, which may change errno. tempPath stays set and registered, since the
        // file exists by now.
        error = errno;
        ::close(fd);
    }
    return fp;
}

// Reads errno, so it must be called right after the failing call; EIO stands in for 0 so that a
// failure never looks like success.
int LastFileError() { return errno != 0 ? errno : EIO; }

int SyncToDisk(std::FILE* fp)
{
    // fsync covers only what the kernel has been given, so the stream must be flushed first.
    if (::fsync(::fileno(fp)) == 0) return 0;
    return errno != 0 ? errno : EIO;
}

void StartWriteBack(std::FILE* fp, std::uint64_t from, std::uint64_t size)
{
#ifdef __linux__
    // Only a hint: a failure here shows again at the final fsync.
    ::sync_file_range(::fileno(fp), static_cast<off_t>(from), static_cast<off_t>(size), SYNC_FILE_RANGE_WRITE);
#else
    (void)fp;
    (void)from;
    (void)size;
#endif
}

int GiveModeOf(std::FILE* fp, const std::string& finalPath)
{
    const int fd = ::fileno(fp);
    struct stat older;
    if (::lstat(finalPath.c_str(), &older) == 0 && S_ISREG(older.st_mode)) {
        // Owner and group where the system lets us (root), else the group where we belong
        // to it; a file that cannot keep them still keeps its mode.
        if (::fchown(fd, older.st_uid, older.st_gid) != 0) (void)!::fchown(fd, static_cast<uid_t>(-1), older.st_gid);
        // The mask drops the set-user-ID, set-group-ID and sticky bits.
        return ::fchmod(fd, older.st_mode & 0777) == 0 ? 0 : errno;
    }
    // The file was made 0600; a new output gets what a plain fopen would give it.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    // With a umask of 022 the mode becomes 0644.
    return ::fchmod(fd, 0666 & ~mask) == 0 ? 0 : errno;
}

std::optional<Entry> LookAt(const std::string& path)
{
    struct stat st;
    if (path.empty() || ::lstat(path.c_str(), &st) != 0) return std::nullopt;
    // With lstat a symbolic link is described itself and so is not regular.
    return Entry{S_ISREG(st.st_mode), st.st_uid == ::geteuid(),
                 FileId{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)}};
}

bool IsReadOnly(const std::string&) { return false; }
void SetReadOnly(const std::string&, bool) {}

bool LinkFile(const std::string& from, const std::string& to) { return ::link(from.c_str(), to.c_str()) == 0; }
void RemoveFile(const std::string& path) { ::unlink(path.c_str()); }
// Replaces an existing target in one step, whereas link above fails on one.
bool RenameFile(const std::string& from, const std::string& to) { return ::rename(from.c_str(), to.c_str()) == 0; }

} // namespace platform
