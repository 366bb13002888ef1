#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// Where a writer puts its bytes: a file on its way into place, or memory in tests and
// benchmarks. Writers never open or commit files; the caller decides when a run's
// files replace the old ones.
class ByteSink {
public:
    virtual ~ByteSink() = default;
    // False once any write failed; later writes are then ignored.
    virtual bool Write(const void* data, std::size_t size) = 0;
    bool Write(std::string_view bytes) { return Write(bytes.data(), bytes.size()); }
};

class StringSink final : public ByteSink {
public:
    using ByteSink::Write;
    bool Write(const void* data, std::size_t size) override
    {
        bytes.append(static_cast<const char*>(data), size);
        return true;
    }
    std::string bytes;
};

} // namespace platform
