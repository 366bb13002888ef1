#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/byte_sink.h"

namespace platform {

#ifdef _WIN32
inline constexpr char kSeparator = '\\';
#else
inline constexpr char kSeparator = '/';
#endif

// True when a file-system entry of exactly that name exists (file or folder).
bool Exists(const std::string& path);
bool IsDirectory(const std::string& path);

// Reads a regular file whole; a folder, a missing file or one larger than maxBytes fails.
bool ReadFileBytes(const std::string& path, std::string& out, std::uint64_t maxBytes);

// A file written beside its final name and moved into place only when every byte
// reached the disk, so a failed write never leaves a half-written or emptied file.
class AtomicFile final : public ByteSink {
public:
    using ByteSink::Write;
    AtomicFile() = default;
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    bool Open(const std::string& path);
    bool Write(const void* data, std::size_t size) override;
    bool Commit();   // true when the file now stands complete under its name
    void Discard();  // drops the half-made file; the old one stays
    bool IsOpen() const { return m_fp != nullptr; }

private:
    std::string m_path;
    std::string m_tempPath;
    std::FILE* m_fp = nullptr;
    bool m_failed = false;
};

} // namespace platform
