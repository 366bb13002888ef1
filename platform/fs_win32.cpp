// The file layer on Windows: UTF-16 names, binary handles, replace-on-rename.
#include "platform/fs.h"

#include <algorithm>
#include <cwchar>
#include <fcntl.h>
#include <io.h>
#include <random>
#include <windows.h>

#include "platform/wide_win32.h"

namespace platform {
namespace {

DWORD AttributesOf(const std::string& path)
{
    const std::wstring wide = Widen(path);
    // Wildcards are not names: the look-up stays exact, as on POSIX. The '?' of the
    // long-path prefix \\?\ is no wildcard.
    const std::size_t from = wide.rfind(L"\\\\?\\", 0) == 0 ? 4 : 0;
    if (wide.empty() || wide.find_first_of(L"*?", from) != std::wstring::npos) return INVALID_FILE_ATTRIBUTES;
    return ::GetFileAttributesW(wide.c_str());
}

std::wstring TempNameBeside(const std::wstring& path)
{
    static thread_local std::mt19937 rng{std::random_device{}()};
    wchar_t suffix[16];
    std::swprintf(suffix, 16, L"%08x", static_cast<unsigned>(rng()));
    return path + L".vardune-" + suffix;
}

} // namespace

bool Exists(const std::string& path) { return AttributesOf(path) != INVALID_FILE_ATTRIBUTES; }

bool IsDirectory(const std::string& path)
{
    const DWORD a = AttributesOf(path);
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool ReadFileBytes(const std::string& path, std::string& out, std::uint64_t maxBytes)
{
    out.clear();
    const std::wstring wide = Widen(path);
    if (wide.empty()) return false;
    // Without FILE_FLAG_BACKUP_SEMANTICS a folder does not open: it fails like a missing file.
    const HANDLE h = ::CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    LARGE_INTEGER size{};
    const bool ok = ::GetFileType(h) == FILE_TYPE_DISK && ::GetFileSizeEx(h, &size)
                    && static_cast<std::uint64_t>(size.QuadPart) <= maxBytes;
    if (!ok) {
        ::CloseHandle(h);
        return false;
    }
    out.resize(static_cast<std::size_t>(size.QuadPart));
    std::size_t got = 0;
    while (got < out.size()) {
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(out.size() - got, 1u << 20));
        DWORD n = 0;
        if (!::ReadFile(h, out.data() + got, want, &n, nullptr)) {
            ::CloseHandle(h);
            out.clear();
            return false;
        }
        if (n == 0) break;
        got += n;
    }
    out.resize(got);
    ::CloseHandle(h);
    return true;
}

AtomicFile::~AtomicFile() { Discard(); }

bool AtomicFile::Open(const std::string& path)
{
    Discard();
    const std::wstring wide = Widen(path);
    if (wide.empty() || IsDirectory(path)) return false;
    HANDLE h = INVALID_HANDLE_VALUE;
    std::wstring temp;
    for (int attempt = 0; attempt < 16 && h == INVALID_HANDLE_VALUE; ++attempt) {
        temp = TempNameBeside(wide);
        h = ::CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE && ::GetLastError() != ERROR_FILE_EXISTS) break;
    }
    if (h == INVALID_HANDLE_VALUE) return false;
    const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(h), _O_BINARY | _O_WRONLY);
    m_fp = fd >= 0 ? ::_fdopen(fd, "wb") : nullptr;
    if (!m_fp) {
        if (fd >= 0) ::_close(fd);
        else ::CloseHandle(h);
        ::DeleteFileW(temp.c_str());
        return false;
    }
    m_path = path;
    m_tempPath = Narrow(temp);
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
    const HANDLE h = reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(m_fp)));
    ok = ok && ::FlushFileBuffers(h) != 0;
    ok = (std::fclose(m_fp) == 0) && ok;
    m_fp = nullptr;
    const std::wstring temp = Widen(m_tempPath);
    // rename() on Windows refuses an existing target; this replaces it in one step.
    if (ok) ok = ::MoveFileExW(temp.c_str(), Widen(m_path).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
    if (!ok) ::DeleteFileW(temp.c_str());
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
        ::DeleteFileW(Widen(m_tempPath).c_str());
        m_tempPath.clear();
    }
}

} // namespace platform
