// The rows of a palette PNG through libpng (Linux), untransformed.
#include <png.h>

#include <csetjmp>
#include <cstring>
#include <vector>

#include "core/png_layout.h"

// libpng reports errors by longjmp, so every call that may fail runs in a function that
// holds no object with a destructor; the C++ side allocates between those calls.
namespace {

// libpng's own usual cap on one chunk other than IDAT.
constexpr png_alloc_size_t kMaxChunkBytes = 8u << 20;

// Every ancillary chunk libpng knows, skipped unread as the unknown ones are: none changes
// the picture.
constexpr png_byte kIgnoredChunks[] = "bKGD\0cHRM\0eXIf\0gAMA\0hIST\0iCCP\0iTXt\0oFFs\0pCAL\0pHYs\0"
                                      "sBIT\0sCAL\0sPLT\0sRGB\0tEXt\0tIME\0tRNS\0zTXt";

struct MemoryReader {
    const unsigned char* data;
    std::size_t size;
    std::size_t pos;
};

void ReadFromMemory(png_structp png, png_bytep out, std::size_t n)
{
    auto* r = static_cast<MemoryReader*>(png_get_io_ptr(png));
    if (n > r->size - r->pos) png_error(png, "truncated");
    std::memcpy(out, r->data + r->pos, n);
    r->pos += n;
}

[[noreturn]] void OnError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void OnWarning(png_structp, png_const_charp) {}

// The header libpng read must be the one the shared rules read.
bool ReadHeader(png_structp png, png_infop info, const PngLayout* l)
{
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_info(png, info);
    png_uint_32 width = 0, height = 0;
    int depth = 0, colourType = 0, interlace = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &colourType, &interlace, nullptr, nullptr);
    return width == l->width && height == l->height && depth == l->depth && colourType == PNG_COLOR_TYPE_PALETTE
           && (interlace == PNG_INTERLACE_ADAM7) == l->interlaced;
}

// Rows as the file packs them (no transformation touches an index), Adam7 merged.
bool ReadRows(png_structp png, png_infop info, png_bytepp rows)
{
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    png_read_image(png, rows);
    png_read_end(png, nullptr);
    return true;
}

class ReadSession {
public:
    ReadSession()
    {
        m_png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
        if (m_png) m_info = png_create_info_struct(m_png);
    }
    ~ReadSession() { png_destroy_read_struct(&m_png, m_info ? &m_info : nullptr, nullptr); }
    ReadSession(const ReadSession&) = delete;
    ReadSession& operator=(const ReadSession&) = delete;

    png_structp png() const { return m_png; }
    png_infop info() const { return m_info; }

private:
    png_structp m_png = nullptr;
    png_infop m_info = nullptr;
};

} // namespace

bool ReadPngRows(std::string_view file, const PngLayout& layout, std::uint8_t* rows, std::size_t stride)
{
    ReadSession s;
    if (!s.png() || !s.info()) return false;
    MemoryReader reader{reinterpret_cast<const unsigned char*>(file.data()), file.size(), 0};
    png_set_read_fn(s.png(), &reader, ReadFromMemory);
    // Indices past PLTE are kept; the plain form draws them black.
    png_set_check_for_invalid_index(s.png(), 0);
    png_set_benign_errors(s.png(), 1);
    // Nothing but the rows is wanted: no ancillary chunk is ever held in memory.
    png_set_chunk_malloc_max(s.png(), kMaxChunkBytes);
    png_set_keep_unknown_chunks(s.png(), PNG_HANDLE_CHUNK_NEVER, nullptr, 0);
    png_set_keep_unknown_chunks(s.png(), PNG_HANDLE_CHUNK_NEVER, kIgnoredChunks, sizeof kIgnoredChunks / 5);
    if (!ReadHeader(s.png(), s.info(), &layout)) return false;
    const std::size_t rowBytes = static_cast<std::size_t>(PngRowBytes(layout.width, layout.depth));
    if (png_get_rowbytes(s.png(), s.info()) != rowBytes) return false;
    if (stride < rowBytes) return false;
    std::vector<png_bytep> rowPointers(layout.height);
    for (std::size_t y = 0; y < layout.height; ++y) rowPointers[y] = rows + (layout.height - 1 - y) * stride;
    return ReadRows(s.png(), s.info(), rowPointers.data());
}
