#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace platform {

// Where a reader takes its bytes from: an open file read where it is needed, or memory
// in tests and fuzzing. Readers ask for what they need, so no whole-file copy is held.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual std::uint64_t Size() const = 0;
    // Up to `size` bytes from `offset` into `to`; `got` falls short only at the end of the
    // bytes. False when the system failed to read.
    [[nodiscard]] virtual bool ReadAt(std::uint64_t offset, void* to, std::size_t size, std::size_t& got) = 0;
};

class MemorySource final : public ByteSource {
public:
    explicit MemorySource(std::string_view bytes) : m_bytes(bytes) {}
    std::uint64_t Size() const override { return m_bytes.size(); }
    bool ReadAt(std::uint64_t offset, void* to, std::size_t size, std::size_t& got) override
    {
        got = offset < m_bytes.size() ? std::min<std::size_t>(size, m_bytes.size() - offset) : 0;
        if (got > 0) std::memcpy(to, m_bytes.data() + offset, got);
        return true;
    }

private:
    std::string_view m_bytes;
};

} // namespace platform
