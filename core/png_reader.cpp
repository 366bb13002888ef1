#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <new>

#include "core/png_format.h"

// libpng reports errors by longjmp, so every call that may fail runs in a function that
// holds no object with a destructor; the C++ side allocates between those calls.
namespace {

constexpr std::size_t kSignatureBytes = 8;

// The file as libpng asks for it, through a small buffer so its many short reads cost
// no system call each.
struct SourceReader {
    platform::ByteSource* file;
    std::uint64_t pos;     // file offset of buffer[0]
    std::size_t have;      // bytes in the buffer
    std::size_t used;      // bytes of the buffer already given out
    unsigned char* buffer; // kReadBufferBytes long
};
constexpr std::size_t kReadBufferBytes = std::size_t{64} << 10;

bool Refill(SourceReader* r)
{
    r->pos += r->have;
    r->used = 0;
    r->have = 0;
    return r->file->ReadAt(r->pos, r->buffer, kReadBufferBytes, r->have) && r->have > 0;
}

void ReadFromSource(png_structp png, png_bytep out, std::size_t n)
{
    auto* r = static_cast<SourceReader*>(png_get_io_ptr(png));
    while (n > 0) {
        if (r->used == r->have && !Refill(r)) png_error(png, "truncated");
        const std::size_t take = std::min(n, r->have - r->used);
        std::memcpy(out, r->buffer + r->used, take);
        r->used += take;
        out += take;
        n -= take;
    }
}

[[noreturn]] void OnError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void OnWarning(png_structp, png_const_charp) {}

struct Header {
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int depth = 0;
    int colourType = 0;
    int paletteSize = 0;
    png_color palette[256];
};

bool ReadHeader(png_structp png, png_infop info, Header* h)
{
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_info(png, info);
    int interlace = 0;
    png_get_IHDR(png, info, &h->width, &h->height, &h->depth, &h->colourType, &interlace, nullptr, nullptr);
    png_colorp plte = nullptr;
    int n = 0;
    if (h->colourType == PNG_COLOR_TYPE_PALETTE && png_get_PLTE(png, info, &plte, &n) != 0) {
        h->paletteSize = std::min(n, 256);
        std::memcpy(h->palette, plte, sizeof(png_color) * static_cast<std::size_t>(h->paletteSize));
    }
    return true;
}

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

// The rows of a 2-bit picture without interlacing, one at a time through `row`, each
// widened into its place in `bits` (bottom row first, rowBytes apart).
bool ReadWidenedRows(png_structp png, png_infop info, png_bytep row, std::uint32_t width, std::uint32_t height,
                     std::uint8_t* bits, std::size_t rowBytes)
{
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_update_info(png, info);
    const std::size_t fileRowBytes = png_get_rowbytes(png, info);
    for (std::uint32_t y = 0; y < height; ++y) {
        png_read_row(png, row, nullptr);
        StoreRow(row, fileRowBytes, 2, width, bits + (height - 1 - y) * rowBytes);
    }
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

PictureRead DecodeChecked(platform::ByteSource& file, DecodedBmp& out)
{
    ReadSession s;
    if (!s.png() || !s.info()) return PictureRead::Unreadable;
    std::vector<unsigned char> buffer(kReadBufferBytes);
    SourceReader reader{&file, 0, 0, 0, buffer.data()};
    png_set_read_fn(s.png(), &reader, ReadFromSource);
    // An index past PLTE reads as a black entry, as in a BMP with a short table.
    png_set_check_for_invalid_index(s.png(), 0);
    png_set_benign_errors(s.png(), 1);
    Header h;
    if (!ReadHeader(s.png(), s.info(), &h)) return PictureRead::Unreadable;
    if (h.colourType != PNG_COLOR_TYPE_PALETTE) return PictureRead::NotIndexed;
    if (h.paletteSize == 0 || h.width > 0x7FFFFFFF || h.height > 0x7FFFFFFF) return PictureRead::Unreadable;

    const int bits = h.depth == 2 ? 4 : h.depth;
    const std::uint64_t rowBytes = RowBytesFor(h.width, bits);
    if (rowBytes > kMaxPixelBytes || rowBytes * h.height > kMaxPixelBytes) return PictureRead::Unreadable;
    const std::size_t full = std::size_t{1} << bits;
    const int colours = std::min<int>(h.paletteSize, static_cast<int>(full));
    out.table.assign(full, RgbQuad{});
    for (int i = 0; i < colours; ++i)
        out.table[static_cast<std::size_t>(i)] = RgbQuad{h.palette[i].blue, h.palette[i].green, h.palette[i].red, 0};
    out.fileColors = colours;
    out.bits.assign(static_cast<std::size_t>(rowBytes * h.height), 0);

    // PNG packs 1, 4 and 8 bits as BMP does: libpng writes each row straight into its
    // place. A 2-bit row is widened into nibbles on the way, one row at a time, except
    // that an interlaced one needs every pass's pixels before any row is whole.
    const std::size_t fileRowBytes = png_get_rowbytes(s.png(), s.info());
    const bool interlaced = png_get_interlace_type(s.png(), s.info()) != PNG_INTERLACE_NONE;
    bool read = false;
    if (h.depth != 2) {
        std::vector<png_bytep> rows(h.height);
        for (std::size_t y = 0; y < h.height; ++y) rows[y] = out.bits.data() + (h.height - 1 - y) * rowBytes;
        read = ReadRows(s.png(), s.info(), rows.data());
    } else if (!interlaced) {
        std::vector<std::uint8_t> row(fileRowBytes);
        read = ReadWidenedRows(s.png(), s.info(), row.data(), h.width, h.height, out.bits.data(),
                               static_cast<std::size_t>(rowBytes));
    } else {
        std::vector<std::uint8_t> packed(fileRowBytes * h.height);
        std::vector<png_bytep> rows(h.height);
        for (std::size_t y = 0; y < h.height; ++y) rows[y] = packed.data() + y * fileRowBytes;
        read = ReadRows(s.png(), s.info(), rows.data());
        for (std::size_t y = 0; read && y < h.height; ++y)
            StoreRow(rows[y], fileRowBytes, h.depth, h.width, out.bits.data() + (h.height - 1 - y) * rowBytes);
    }
    if (!read) return PictureRead::Unreadable;
    FillHeaders(h, bits, rowBytes * h.height, out);
    return PictureRead::Ok;
}

} // namespace

bool IsPngSignature(std::string_view file)
{
    return file.size() >= kSignatureBytes
           && png_sig_cmp(reinterpret_cast<png_const_bytep>(file.data()), 0, kSignatureBytes) == 0;
}

bool IsPngSignature(platform::ByteSource& file)
{
    char head[kSignatureBytes];
    std::size_t got = 0;
    return file.ReadAt(0, head, sizeof head, got) && IsPngSignature(std::string_view(head, got));
}

PictureRead DecodePng(platform::ByteSource& file, DecodedBmp& out)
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

PictureRead DecodePng(std::string_view file, DecodedBmp& out)
{
    platform::MemorySource source(file);
    return DecodePng(source, out);
}
