// The file layer on Windows: UTF-16 names, binary handles, replace-on-rename with write-through.
#include "platform/fs.h"

#include <algorithm>
#include <cerrno>
#include <cwchar>
#include <fcntl.h>
#include <io.h>
#include <random>
#include <vector>
#include <windows.h>

#include "platform/cleanup.h"
#include "platform/fs_internal.h"
#include "platform/wide_win32.h"

namespace platform {
namespace {

// One error domain on every OS: the system's codes become errno numbers.
int ErrnoOf(DWORD code)
{
    switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH: return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT: return EACCES;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: return EBUSY;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return ENOSPC;
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME: return EINVAL;
    case ERROR_DIRECTORY: return ENOTDIR;
    case ERROR_FILENAME_EXCED_RANGE: return ENAMETOOLONG;
    default: return EIO;
    }
}

int LastErrno() { return ErrnoOf(::GetLastError()); }

DWORD AttributesOf(const std::string& path)
{
    const std::wstring wide = Widen(path);
    // Wildcards are not names: the look-up stays exact, as on POSIX. The '?' of the
    // long-path prefix \\?\ is no wildcard.
    const std::size_t from = wide.rfind(L"\\\\?\\", 0) == 0 ? 4 : 0;
    if (wide.empty() || wide.find_first_of(L"*?", from) != std::wstring::npos) return INVALID_FILE_ATTRIBUTES;
    return ::GetFileAttributesW(wide.c_str());
}

bool IsAbsolute(const std::string& path)
{
    if (!path.empty() && (path[0] == '\\' || path[0] == '/')) return true;
    return path.size() >= 3 && path[1] == ':' && (path[2] == '\\' || path[2] == '/');
}

} // namespace

std::string FolderOf(const std::string& path)
{
    const std::size_t cut = path.find_last_of("\\/:");
    return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

// Windows counts a name's limit (255) in UTF-16 units; long paths take the \\?\ prefix.
bool NameFitsFolder(const std::string&, const std::string& name, std::size_t pathBytes)
{
    return Widen(name).size() <= 255 && pathBytes < 32767;
}

std::vector<std::string> ListFolder(const std::string& folder)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAW data;
    const HANDLE find = ::FindFirstFileW(Widen((folder.empty() ? std::string(".\\") : folder) + "*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return names;
    do {
        const std::string name = Narrow(data.cFileName);
        if (name != "." && name != "..") names.push_back(name);
    } while (::FindNextFileW(find, &data));
    ::FindClose(find);
    return names;
}

bool Exists(const std::string& path) { return AttributesOf(path) != INVALID_FILE_ATTRIBUTES; }

std::optional<std::uint64_t> FileSize(const std::string& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!::GetFileAttributesExW(Widen(path).c_str(), GetFileExInfoStandard, &data)
        || (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return std::nullopt;
    return (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

bool IsDirectory(const std::string& path)
{
    const DWORD a = AttributesOf(path);
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::string AbsolutePath(const std::string& path)
{
    if (path.empty() || IsAbsolute(path)) return path;
    // Also resolves a drive-relative "C:name" against that drive's current folder.
    const std::wstring wide = Widen(path);
    const DWORD n = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (n == 0) return path;
    std::wstring full(n, L'\0');
    const DWORD got = ::GetFullPathNameW(wide.c_str(), n, full.data(), nullptr);
    if (got == 0 || got >= n) return path;
    full.resize(got);
    return Narrow(full);
}

namespace {

// What the system says of a file or folder by name, without opening it for reading.
std::optional<BY_HANDLE_FILE_INFORMATION> FileInformation(const std::string& path)
{
    const std::wstring wide = Widen(path);
    if (wide.empty()) return std::nullopt;
    const HANDLE h = ::CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info{};
    const bool ok = ::GetFileInformationByHandle(h, &info) != 0;
    ::CloseHandle(h);
    if (!ok) return std::nullopt;
    return info;
}

std::uint64_t Join(DWORD high, DWORD low) { return (static_cast<std::uint64_t>(high) << 32) | low; }

} // namespace

std::optional<FileId> IdentifyFile(const std::string& path)
{
    const auto info = FileInformation(path);
    if (!info) return std::nullopt;
    return FileId{info->dwVolumeSerialNumber, Join(info->nFileIndexHigh, info->nFileIndexLow)};
}

std::optional<FileStamp> StampFile(const std::string& path)
{
    const auto info = FileInformation(path);
    if (!info) return std::nullopt;
    return FileStamp{
        {info->dwVolumeSerialNumber, Join(info->nFileIndexHigh, info->nFileIndexLow)},
        Join(info->nFileSizeHigh, info->nFileSizeLow),
        static_cast<std::int64_t>(Join(info->ftLastWriteTime.dwHighDateTime, info->ftLastWriteTime.dwLowDateTime))};
}

InputFile::~InputFile() { Close(); }

void InputFile::Close()
{
    if (m_handle) ::CloseHandle(static_cast<HANDLE>(m_handle));
    m_handle = nullptr;
    m_size = 0;
}

bool InputFile::Open(const std::string& path, std::uint64_t maxBytes, int* error)
{
    Close();
    m_error = 0;
    int unused = 0;
    int& err = error ? *error : unused;
    err = 0;
    const std::wstring wide = Widen(path);
    // Without FILE_FLAG_BACKUP_SEMANTICS a folder would not open either, but with a vaguer error.
    if (IsDirectory(path)) err = EISDIR;
    const HANDLE h = wide.empty() || err != 0
                         ? INVALID_HANDLE_VALUE
                         : ::CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        if (err == 0) err = wide.empty() ? ENOENT : LastErrno();
        return false;
    }
    LARGE_INTEGER size{};
    if (::GetFileType(h) != FILE_TYPE_DISK) err = kNotRegularFile;
    else if (!::GetFileSizeEx(h, &size)) err = LastErrno();
    else if (static_cast<std::uint64_t>(size.QuadPart) > maxBytes) err = EFBIG;
    if (err != 0) {
        ::CloseHandle(h);
        return false;
    }
    m_handle = h;
    m_size = static_cast<std::uint64_t>(size.QuadPart);
    return true;
}

bool InputFile::ReadAt(std::uint64_t offset, void* to, std::size_t size, std::size_t& got)
{
    got = 0;
    if (!m_handle) {
        m_error = EBADF;
        return false;
    }
    while (got < size) {
        const std::uint64_t at = offset + got;
        OVERLAPPED where{};
        where.Offset = static_cast<DWORD>(at);
        where.OffsetHigh = static_cast<DWORD>(at >> 32);
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(size - got, 1u << 20));
        DWORD n = 0;
        if (!::ReadFile(static_cast<HANDLE>(m_handle), static_cast<char*>(to) + got, want, &n, &where)) {
            if (::GetLastError() == ERROR_HANDLE_EOF) break;
            if (m_error == 0) m_error = LastErrno();
            return false;
        }
        if (n == 0) break;
        got += n;
    }
    return true;
}

std::FILE* CreateTempFileFor(const std::string& path, std::string& tempPath, int& error)
{
    HANDLE h = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < 16 && h == INVALID_HANDLE_VALUE; ++attempt) {
        tempPath = NewTempPathFor(path);
        h = ::CreateFileW(Widen(tempPath).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                          nullptr);
        if (h == INVALID_HANDLE_VALUE && ::GetLastError() != ERROR_FILE_EXISTS) break;
    }
    if (h == INVALID_HANDLE_VALUE) {
        error = LastErrno();
        tempPath.clear();
        return nullptr;
    }
    RegisterTemp(tempPath);
    const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(h), _O_BINARY | _O_WRONLY);
    std::FILE* fp = fd >= 0 ? ::_fdopen(fd, "wb") : nullptr;
    if (!fp) {
        error = EIO;
        if (fd >= 0) ::_close(fd);
        else ::CloseHandle(h);
    }
    return fp;
}

int LastFileError() { return LastErrno(); }

int SyncToDisk(std::FILE* fp)
{
    const HANDLE h = reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(fp)));
    return ::FlushFileBuffers(h) ? 0 : LastErrno();
}

// Windows has no call that starts a range towards the disk without waiting for it; the
// system's lazy writer and the final FlushFileBuffers do it.
void StartWriteBack(std::FILE*, std::uint64_t, std::uint64_t) {}

// A new file already takes its folder's access rules, as one made by fopen would; the
// read-only attribute of the file it replaces is given when the group has moved.
int GiveModeOf(std::FILE*, const std::string&) { return 0; }

std::optional<Entry> LookAt(const std::string& path)
{
    const DWORD a = AttributesOf(path);
    if (a == INVALID_FILE_ATTRIBUTES) return std::nullopt;
    Entry e;
    e.regular = (a & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE)) == 0;
    e.ours = true; // the folder's access rules decide on Windows
    if (const auto id = IdentifyFile(path)) e.id = *id;
    return e;
}

bool IsReadOnly(const std::string& path)
{
    const DWORD a = AttributesOf(path);
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_READONLY) != 0;
}

void SetReadOnly(const std::string& path, bool readOnly)
{
    const DWORD a = AttributesOf(path);
    if (a == INVALID_FILE_ATTRIBUTES) return;
    const DWORD want = readOnly ? (a | FILE_ATTRIBUTE_READONLY) : (a & ~DWORD{FILE_ATTRIBUTE_READONLY});
    if (want != a) ::SetFileAttributesW(Widen(path).c_str(), want == 0 ? FILE_ATTRIBUTE_NORMAL : want);
}

bool LinkFile(const std::string& from, const std::string& to)
{
    return ::CreateHardLinkW(Widen(to).c_str(), Widen(from).c_str(), nullptr) != 0;
}

void RemoveFile(const std::string& path) { ::DeleteFileW(Widen(path).c_str()); }

bool RenameFile(const std::string& from, const std::string& to)
{
    const std::wstring source = Widen(from);
    const std::wstring target = Widen(to);
    // rename() on Windows refuses an existing target; this replaces it in one step. A
    // reader holding the old file for a moment (a scanner, an indexer, another run's
    // look-up) makes the move fail briefly: it is tried again for up to about a second.
    for (int attempt = 0;; ++attempt) {
        if (::MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return true;
        const DWORD code = ::GetLastError();
        if (attempt >= 50 || (code != ERROR_ACCESS_DENIED && code != ERROR_SHARING_VIOLATION)) return false;
        ::Sleep(20);
    }
}

} // namespace platform
