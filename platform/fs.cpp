/*
 * Answers questions about paths, reads whole files, and writes new ones so that a single rename
 * swaps them in. An AtomicFile goes through Open, Write, Finish and MoveIntoPlace in that order;
 * the first error sticks in m_error and blocks the later steps. Open lists the temporary name with
 * the cleanup code, and the rename or Discard takes it off again. One hook shared by the whole
 * process can make the writing steps fail for tests.
 */
#include "fs.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/cleanup.h"

namespace platform {
namespace {

// A function-local static, so a test program may set the hook from its own static
// initialisers whatever order the linker gives them.
FaultHook& TheFaultHook()
{
    static FaultHook hook;
    return hook;
}

// The error number the test seam injects for this call, 0 for none.
int InjectedFault(FileStep step, const std::string& path)
{
    const FaultHook& hook = TheFaultHook();
    return hook ? hook(step, path) : 0;
}

std::string FolderOf(const std::string& path)
{
    // The slash is kept so a name can be appended directly: "a/b" gives "a/", while "b" gives ""
    // and stays in the current folder.
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

} // namespace

void SetFaultHook(FaultHook hook) { TheFaultHook() = std::move(hook); }

bool Exists(const std::string& path)
{
    struct stat st;
    return !path.empty() && ::stat(path.c_str(), &st) == 0;
}

bool IsDirectory(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string ErrorDetail(const std::string& path, int error)
{
    // This number is not an errno value, so it must be caught before strerror.
    if (error == kNotRegularFile) return path + ": not a regular file (a folder, FIFO or device)";
    return path + ": " + (error != 0 ? std::strerror(error) : "unknown error");
}

std::string AbsolutePath(const std::string& path)
{
    if (path.empty() || path[0] == '/') return path;
    std::string cwd(4096, '\0');
    // The buffer doubles from 4096 while getcwd finds it too small. Any other error, or a buffer
    // already above 1 MiB, gives the path back still relative.
    while (::getcwd(cwd.data(), cwd.size()) == nullptr) {
        if (errno != ERANGE || cwd.size() > (1u << 20)) return path;
        cwd.resize(cwd.size() * 2);
    }
    cwd.resize(std::strlen(cwd.c_str()));
    // In the root folder cwd already ends in a slash, and a second would give "//name".
    return cwd == "/" ? cwd + path : cwd + '/' + path;
}

std::optional<FileId> IdentifyFile(const std::string& path)
{
    struct stat st;
    // stat follows symbolic links, so a link has the identity of its target.
    if (path.empty() || ::stat(path.c_str(), &st) != 0) return std::nullopt;
    return FileId{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

bool ReadFileBytes(const std::string& path, std::string& out, std::uint64_t maxBytes, int* error)
{
    out.clear();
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
    // The checks ask the open descriptor, not the path, so they hold for the very file that is
    // read.
    if (::fstat(fd, &st) != 0) err = errno;
    else if (S_ISDIR(st.st_mode)) err = EISDIR;
    else if (!S_ISREG(st.st_mode)) err = kNotRegularFile;
    else if (static_cast<std::uint64_t>(st.st_size) > maxBytes) err = EFBIG;
    if (err != 0) {
        ::close(fd);
        return false;
    }
    // The size seen by fstat is the limit: a file that grows meanwhile is cut there, which keeps
    // maxBytes true, and one that shrinks is trimmed to the bytes got.
    out.resize(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    while (got < out.size()) {
        const ssize_t n = ::read(fd, out.data() + got, out.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            err = errno;
            ::close(fd);
            out.clear();
            return false;
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    out.resize(got);
    ::close(fd);
    return true;
}

AtomicFile::~AtomicFile() { Discard(); }

bool AtomicFile::Fail(int error)
{
    // Later errors are mostly results of the first, so that one stays. A 0 becomes EIO, because
    // m_error 0 means no failure.
    if (m_error == 0) m_error = error != 0 ? error : EIO;
    return false;
}

bool AtomicFile::Open(const std::string& path)
{
    // Must come before m_path and m_error are reset: an object used again first drops its
    // unfinished file.
    Discard();
    m_path = path;
    m_error = 0;
    if (IsDirectory(path)) return Fail(EISDIR);
    if (const int e = InjectedFault(FileStep::Open, path)) return Fail(e);
    // A short name, so it fits wherever the final name fits.
    m_tempPath = FolderOf(path) + kTempPrefix + "XXXXXX";
    // mkostemp creates the file and writes the chosen letters over the X's, so m_tempPath then
    // holds the real name.
    const int fd = ::mkostemp(m_tempPath.data(), O_CLOEXEC);
    if (fd < 0) {
        m_tempPath.clear();
        return Fail(errno);
    }
    RegisterTemp(m_tempPath);
    m_fp = ::fdopen(fd, "wb");
    if (!m_fp) {
        // Saved first, since close and Discard may change errno.
        const int e = errno;
        ::close(fd);
        Discard();
        return Fail(e);
    }
    return true;
}

bool AtomicFile::Write(const void* data, std::size_t size)
{
    if (!m_fp || m_error != 0) return false;
    if (const int e = InjectedFault(FileStep::Write, m_path)) return Fail(e);
    if (size > 0 && std::fwrite(data, 1, size, m_fp) != size) return Fail(errno);
    return true;
}

bool AtomicFile::Finish()
{
    if (!m_fp) return Fail(EBADF);
    bool ok = m_error == 0;
    // fflush hands the stream's buffer to the system; fsync before it would miss those bytes.
    if (ok) {
        if (const int e = InjectedFault(FileStep::Flush, m_path)) ok = Fail(e);
        else if (std::fflush(m_fp) != 0) ok = Fail(errno);
    }
    if (ok) {
        if (const int e = InjectedFault(FileStep::Fsync, m_path)) ok = Fail(e);
        else if (::fsync(::fileno(m_fp)) != 0) ok = Fail(errno);
    }
    // mkstemp makes the file 0600; give it the permissions a plain fopen would.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(::fileno(m_fp), 0666 & ~mask);
    const int injected = InjectedFault(FileStep::Close, m_path);
    // Closed even after a failure or an injected fault, because the stream must not be used or
    // closed again whatever fclose returns.
    const bool closed = std::fclose(m_fp) == 0;
    m_fp = nullptr;
    if (ok && (injected != 0 || !closed)) ok = Fail(injected != 0 ? injected : errno);
    if (!ok) Discard();
    return ok;
}

bool AtomicFile::MoveIntoPlace()
{
    // Only a file that Finish has closed without error may move.
    if (m_fp || m_tempPath.empty() || m_error != 0) return Fail(EBADF);
    const int injected = InjectedFault(FileStep::Rename, m_path);
    // Both names are in one folder, so rename replaces the old file in one step and readers see
    // either the old or the new.
    if (injected != 0 || ::rename(m_tempPath.c_str(), m_path.c_str()) != 0) {
        Fail(injected != 0 ? injected : errno);
        Discard();
        return false;
    }
    UnregisterTemp(m_tempPath);
    m_tempPath.clear();
    return true;
}

void AtomicFile::Discard()
{
    if (m_fp) {
        std::fclose(m_fp);
        m_fp = nullptr;
    }
    if (!m_tempPath.empty()) {
        ::unlink(m_tempPath.c_str());
        // Unlisted only after the unlink, so an interrupt between the two still finds the name.
        // m_error and m_path stay for Detail.
        UnregisterTemp(m_tempPath);
        m_tempPath.clear();
    }
}

} // namespace platform
