#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <new>

#include "core/png_bounds.h"
#include "core/png_format.h"

// libpng reports errors by longjmp, so every call that may fail runs in a function that
// holds no object with a destructor; the C++ side allocates between those calls.
namespace {

constexpr std::size_t kSignatureBytes = 8;
// libpng's own usual cap on one chunk other than IDAT; a larger one is refused.
constexpr png_alloc_size_t kMaxChunkBytes = 8u << 20;

// Every ancillary chunk libpng knows, skipped unread as the unknown ones are: none changes
// the picture, so none is ever held in memory.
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

struct Header {
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int depth = 0;
    int colourType = 0;
    int interlace = 0;
    int paletteSize = 0;
    png_color palette[256];
};

bool ReadHeader(png_structp png, png_infop info, Header* h)
{
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_info(png, info);
    png_get_IHDR(png, info, &h->width, &h->height, &h->depth, &h->colourType, &h->interlace, nullptr, nullptr);
    png_colorp plte = nullptr;
    int n = 0;
    if (h->colourType == PNG_COLOR_TYPE_PALETTE && png_get_PLTE(png, info, &plte, &n) != 0) {
        h->paletteSize = std::min(n, 256);
        std::memcpy(h->palette, plte, sizeof(png_color) * static_cast<std::size_t>(h->paletteSize));
    }
    return true;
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

// PNG's packing is BMP's for 1, 4 and 8 bits; a 2-bit pixel is widened into a nibble.
void StoreRow(const std::uint8_t* from, std::size_t fromBytes, int depth, std::uint32_t width, std::uint8_t* to)
{
    if (depth != 2) {
        std::memcpy(to, from, fromBytes);
        return;
    }
    for (std::uint32_t x = 0; x < width; ++x) {
        const int v = (from[x / 4] >> (6 - 2 * (x % 4))) & 3;
        to[x / 2] = static_cast<std::uint8_t>(to[x / 2] | ((x & 1) ? v : v << 4));
    }
}

void FillHeaders(const Header& h, int bits, std::uint64_t pixelBytes, DecodedBmp& out)
{
    const std::uint32_t tableBytes = 4u << bits;
    out.info.biSize = 40;
    out.info.biWidth = static_cast<std::int32_t>(h.width);
    out.info.biHeight = static_cast<std::int32_t>(h.height);
    out.info.biPlanes = 1;
    out.info.biBitCount = static_cast<std::uint16_t>(bits);
    out.info.biCompression = kBiRgb;
    out.info.biSizeImage = static_cast<std::uint32_t>(pixelBytes);
    out.file.bfType = kBmpMagic;
    out.file.bfOffBits = 54 + tableBytes;
    out.file.bfSize = static_cast<std::uint32_t>(out.file.bfOffBits + pixelBytes);
}

PictureRead DecodeChecked(std::string_view file, DecodedBmp& out)
{
    std::vector<std::string_view> idat;
    if (!WalkPngChunks(file, idat)) return PictureRead::Unreadable;
    ReadSession s;
    if (!s.png() || !s.info()) return PictureRead::Unreadable;
    MemoryReader reader{reinterpret_cast<const unsigned char*>(file.data()), file.size(), 0};
    png_set_read_fn(s.png(), &reader, ReadFromMemory);
    // An index past PLTE reads as a black entry, as in a BMP with a short table.
    png_set_check_for_invalid_index(s.png(), 0);
    // Whatever libpng would only warn about is damage here: a bad CRC in any chunk, a chunk
    // over the cap, data past the last row.
    png_set_benign_errors(s.png(), 0);
    png_set_crc_action(s.png(), PNG_CRC_DEFAULT, PNG_CRC_ERROR_QUIT);
    png_set_chunk_malloc_max(s.png(), kMaxChunkBytes);
    png_set_keep_unknown_chunks(s.png(), PNG_HANDLE_CHUNK_NEVER, nullptr, 0);
    png_set_keep_unknown_chunks(s.png(), PNG_HANDLE_CHUNK_NEVER, kIgnoredChunks, sizeof kIgnoredChunks / 5);
    Header h;
    if (!ReadHeader(s.png(), s.info(), &h)) return PictureRead::Unreadable;
    if (h.colourType != PNG_COLOR_TYPE_PALETTE) return PictureRead::NotIndexed;
    if (h.paletteSize == 0 || h.width > 0x7FFFFFFF || h.height > 0x7FFFFFFF) return PictureRead::Unreadable;

    const int bits = h.depth == 2 ? 4 : h.depth;
    const std::uint64_t rowBytes = RowBytesFor(h.width, bits);
    if (rowBytes > kMaxPixelBytes || rowBytes * h.height > kMaxPixelBytes) return PictureRead::Unreadable;
    if (!PngDataHoldsExactlyRows(idat, PngInflatedBytes(h.width, h.height, h.depth, h.interlace != PNG_INTERLACE_NONE)))
        return PictureRead::Unreadable;
    const std::size_t fileRowBytes = png_get_rowbytes(s.png(), s.info());
    std::vector<std::uint8_t> packed(fileRowBytes * h.height);
    std::vector<png_bytep> rows(h.height);
    for (std::size_t y = 0; y < h.height; ++y) rows[y] = packed.data() + y * fileRowBytes;
    if (!ReadRows(s.png(), s.info(), rows.data())) return PictureRead::Unreadable;

    const std::size_t full = std::size_t{1} << bits;
    const int colours = std::min<int>(h.paletteSize, static_cast<int>(full));
    out.table.assign(full, RgbQuad{});
    for (int i = 0; i < colours; ++i)
        out.table[static_cast<std::size_t>(i)] = RgbQuad{h.palette[i].blue, h.palette[i].green, h.palette[i].red, 0};
    out.fileColors = colours;
    out.bits.assign(static_cast<std::size_t>(rowBytes * h.height), 0);
    for (std::size_t y = 0; y < h.height; ++y)
        StoreRow(rows[y], fileRowBytes, h.depth, h.width, out.bits.data() + (h.height - 1 - y) * rowBytes);
    FillHeaders(h, bits, rowBytes * h.height, out);
    return PictureRead::Ok;
}

} // namespace

bool IsPngSignature(std::string_view file)
{
    return file.size() >= kSignatureBytes
           && png_sig_cmp(reinterpret_cast<png_const_bytep>(file.data()), 0, kSignatureBytes) == 0;
}

PictureRead DecodePng(std::string_view file, DecodedBmp& out)
{
    out = DecodedBmp{};
    PictureRead result = PictureRead::Unreadable;
    try {
        result = DecodeChecked(file, out);
    } catch (const std::bad_alloc&) {
        result = PictureRead::Unreadable;
    }
    if (result != PictureRead::Ok) out = DecodedBmp{};
    return result;
}
