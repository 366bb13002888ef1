// What both libpng readers share: reading from memory, errors by longjmp, the chunk limits
// and the session that owns libpng's structures. Included only by the libpng row readers.
#pragma once
#include <png.h>

#include <cstring>
#include <string_view>

namespace pngread {

// libpng's own usual cap on one chunk other than IDAT.
inline constexpr png_alloc_size_t kMaxChunkBytes = 8u << 20;

// Every ancillary chunk libpng knows, skipped unread as the unknown ones are: none changes
// the picture (tRNS among them: an RGB picture's one transparent colour is read as its colour).
inline constexpr png_byte kIgnoredChunks[] = "bKGD\0cHRM\0eXIf\0gAMA\0hIST\0iCCP\0iTXt\0oFFs\0pCAL\0pHYs\0"
                                             "sBIT\0sCAL\0sPLT\0sRGB\0tEXt\0tIME\0tRNS\0zTXt";

struct MemoryReader {
    const unsigned char* data;
    std::size_t size;
    std::size_t pos;
};

inline void ReadFromMemory(png_structp png, png_bytep out, std::size_t n)
{
    auto* r = static_cast<MemoryReader*>(png_get_io_ptr(png));
    if (n > r->size - r->pos) png_error(png, "truncated");
    std::memcpy(out, r->data + r->pos, n);
    r->pos += n;
}

[[noreturn]] inline void OnError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
inline void OnWarning(png_structp, png_const_charp) {}

// One read of `file`: nothing but the rows is wanted, so no ancillary chunk is ever held.
class ReadSession {
public:
    explicit ReadSession(std::string_view file)
        : m_reader{reinterpret_cast<const unsigned char*>(file.data()), file.size(), 0}
    {
        m_png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
        if (!m_png) return;
        m_info = png_create_info_struct(m_png);
        png_set_read_fn(m_png, &m_reader, ReadFromMemory);
        png_set_benign_errors(m_png, 1);
        png_set_chunk_malloc_max(m_png, kMaxChunkBytes);
        png_set_keep_unknown_chunks(m_png, PNG_HANDLE_CHUNK_NEVER, nullptr, 0);
        png_set_keep_unknown_chunks(m_png, PNG_HANDLE_CHUNK_NEVER, kIgnoredChunks, sizeof kIgnoredChunks / 5);
    }
    ~ReadSession() { png_destroy_read_struct(&m_png, m_info ? &m_info : nullptr, nullptr); }
    ReadSession(const ReadSession&) = delete;
    ReadSession& operator=(const ReadSession&) = delete;

    bool ok() const { return m_png && m_info; }
    png_structp png() const { return m_png; }
    png_infop info() const { return m_info; }

private:
    MemoryReader m_reader;
    png_structp m_png = nullptr;
    png_infop m_info = nullptr;
};

} // namespace pngread
