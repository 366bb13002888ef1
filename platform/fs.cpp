#include "fs.h"

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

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

std::optional<std::uint64_t> FileSize(const std::string& path)
{
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return static_cast<std::uint64_t>(st.st_size);
}

bool ReadFileBytes(const std::string& path, std::string& out, std::uint64_t maxBytes)
{
    out.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)
        || static_cast<std::uint64_t>(st.st_size) > maxBytes) {
        ::close(fd);
        return false;
    }
    out.resize(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    while (got < out.size()) {
        const ssize_t n = ::read(fd, out.data() + got, out.size() - got);
        if (n < 0) {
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

bool AtomicFile::Open(const std::string& path)
{
    Discard();
    if (IsDirectory(path)) return false;
    m_path = path;
    m_tempPath = path + ".vardune-XXXXXX";
    const int fd = ::mkstemp(m_tempPath.data());
    if (fd < 0) {
        m_tempPath.clear();
        return false;
    }
    m_fp = ::fdopen(fd, "wb");
    if (!m_fp) {
        ::close(fd);
        ::unlink(m_tempPath.c_str());
        m_tempPath.clear();
        return false;
    }
    m_failed = false;
    return true;
}

bool AtomicFile::Write(const void* data, std::size_t size)
{
    if (!m_fp || m_failed) return false;
    if (size > 0 && std::fwrite(data, 1, size, m_fp) != size) m_failed = true;
    return !m_failed;
}

bool AtomicFile::Commit()
{
    if (!m_fp) return false;
    bool ok = !m_failed && std::fflush(m_fp) == 0;
    // mkstemp makes the file 0600; give it the permissions a plain fopen would.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(::fileno(m_fp), 0666 & ~mask);
    ok = (std::fclose(m_fp) == 0) && ok;
    m_fp = nullptr;
    if (ok) ok = ::rename(m_tempPath.c_str(), m_path.c_str()) == 0;
    if (!ok) ::unlink(m_tempPath.c_str());
    m_tempPath.clear();
    return ok;
}

void AtomicFile::Discard()
{
    if (m_fp) {
        std::fclose(m_fp);
        m_fp = nullptr;
    }
    if (!m_tempPath.empty()) {
        ::unlink(m_tempPath.c_str());
        m_tempPath.clear();
    }
}

} // namespace platform
