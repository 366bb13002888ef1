#include "picture/bmp_format.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "picture/palette_map.h"
#include "picture/png_format.h"
#include "platform/memory.h"

// Reads every BMP form the tool accepts into the plain in-memory form. Checks run in a
// fixed order so that a file both too deep and broken gets a predictable answer.
namespace {

constexpr std::size_t kFileHeaderBytes = 14;
constexpr std::size_t kCoreHeaderBytes = 12;
constexpr std::size_t kInfoHeaderBytes = 40;

std::uint16_t U16(std::string_view f, std::size_t at)
{
    return static_cast<std::uint16_t>(static_cast<unsigned char>(f[at]) | (static_cast<unsigned char>(f[at + 1]) << 8));
}

std::uint32_t U32(std::string_view f, std::size_t at)
{
    return static_cast<std::uint32_t>(U16(f, at)) | (static_cast<std::uint32_t>(U16(f, at + 2)) << 16);
}

// The first bytes of the file, enough for every header and the largest colour table,
// and the size of the whole file.
struct Head {
    std::string_view bytes;
    std::uint64_t fileSize = 0;
};
constexpr std::size_t kHeadBytes = kFileHeaderBytes + 124 + 4 * 256;

// The headers as the file gives them, plus what the later stages derive from them.
struct Layout {
    BitmapFileHeader file;
    BitmapInfoHeader info; // a core header is widened into this
    bool core = false;
    bool topDown = false;
    std::uint32_t width = 0;
    std::uint32_t height = 0; // rows, whatever the storage order
    std::uint64_t rowBytes = 0;
    std::uint64_t pixelBytes = 0;
};

bool IsKnownInfoSize(std::uint32_t size)
{
    return size == 12 || size == 40 || size == 52 || size == 56 || size == 108 || size == 124;
}

bool IsKnownBitCount(int bits)
{
    return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32 || bits == 64;
}

bool ReadFileHeader(const Head& head, Layout& l)
{
    const std::string_view f = head.bytes;
    if (head.fileSize < kFileHeaderBytes + 4 || U16(f, 0) != kBmpMagic) return false;
    l.file.bfType = U16(f, 0);
    l.file.bfSize = U32(f, 2);
    l.file.bfReserved1 = U16(f, 6);
    l.file.bfReserved2 = U16(f, 8);
    l.file.bfOffBits = U32(f, 10);
    return true;
}

void ReadCoreHeader(std::string_view f, BitmapInfoHeader& h)
{
    const std::size_t at = kFileHeaderBytes;
    h.biWidth = U16(f, at + 4);
    h.biHeight = U16(f, at + 6);
    h.biPlanes = U16(f, at + 8);
    h.biBitCount = U16(f, at + 10);
}

void ReadWindowsHeader(std::string_view f, BitmapInfoHeader& h)
{
    const std::size_t at = kFileHeaderBytes;
    h.biWidth = static_cast<std::int32_t>(U32(f, at + 4));
    h.biHeight = static_cast<std::int32_t>(U32(f, at + 8));
    h.biPlanes = U16(f, at + 12);
    h.biBitCount = U16(f, at + 14);
    h.biCompression = U32(f, at + 16);
    h.biSizeImage = U32(f, at + 20);
    h.biXPelsPerMeter = static_cast<std::int32_t>(U32(f, at + 24));
    h.biYPelsPerMeter = static_cast<std::int32_t>(U32(f, at + 28));
    h.biClrUsed = U32(f, at + 32);
    h.biClrImportant = U32(f, at + 36);
}

bool ReadInfoHeader(const Head& head, Layout& l)
{
    const std::string_view f = head.bytes;
    const std::uint32_t size = U32(f, kFileHeaderBytes);
    if (!IsKnownInfoSize(size) || head.fileSize - kFileHeaderBytes < size) return false;
    l.info.biSize = size;
    l.core = size == kCoreHeaderBytes;
    if (l.core) ReadCoreHeader(f, l.info);
    else ReadWindowsHeader(f, l.info);
    return true;
}

// Planes, size, depth and the pixel-array cap, all before anything is allocated.
bool CheckGeometry(Layout& l)
{
    const BitmapInfoHeader& h = l.info;
    if (h.biPlanes != 1 || h.biWidth <= 0 || h.biHeight == 0) return false;
    if (!IsKnownBitCount(h.biBitCount)) return false;
    const std::int64_t height = h.biHeight;
    l.topDown = height < 0;
    l.width = static_cast<std::uint32_t>(h.biWidth);
    l.height = static_cast<std::uint32_t>(height < 0 ? -height : height);
    l.rowBytes = RowBytesFor(h.biWidth, h.biBitCount);
    if (l.rowBytes > kMaxPixelBytes) return false; // keeps the product below within 64 bits
    l.pixelBytes = l.rowBytes * l.height;
    return l.pixelBytes <= kMaxPixelBytes;
}

bool CheckCompression(const Layout& l)
{
    const std::uint32_t c = l.core ? kBiRgb : l.info.biCompression;
    if (c == kBiRgb) return true;
    const bool rle = (c == kBiRle8 && l.info.biBitCount == 8) || (c == kBiRle4 && l.info.biBitCount == 4);
    return rle && !l.topDown;
}

// N entries from the file, the rest of the 2^bits table black.
bool ReadColourTable(const Head& head, const Layout& l, DecodedPicture& out)
{
    const std::string_view f = head.bytes;
    const std::uint64_t full = 1u << l.info.biBitCount;
    const std::uint64_t start = kFileHeaderBytes + l.info.biSize;
    const std::uint64_t entryBytes = l.core ? 3 : 4;
    const std::uint64_t offBits = l.file.bfOffBits;
    if (offBits > head.fileSize || offBits < start) return false;
    std::uint64_t n = 0;
    if (l.core) {
        n = std::min(full, (offBits - start) / entryBytes);
    } else {
        n = l.info.biClrUsed == 0 ? full : l.info.biClrUsed;
        if (n > full) {
            if (start + full * entryBytes > offBits) return false;
            n = full;
        }
    }
    if (start + n * entryBytes > offBits) return false;
    out.table.assign(full, RgbQuad{});
    for (std::uint64_t i = 0; i < n; ++i) {
        const std::size_t at = static_cast<std::size_t>(start + i * entryBytes);
        RgbQuad& q = out.table[i];
        q.rgbBlue = static_cast<std::uint8_t>(f[at]);
        q.rgbGreen = static_cast<std::uint8_t>(f[at + 1]);
        q.rgbRed = static_cast<std::uint8_t>(f[at + 2]);
        q.rgbReserved = l.core ? 0 : static_cast<std::uint8_t>(f[at + 3]);
    }
    out.fileColors = static_cast<int>(n);
    return true;
}

// Rows as stored, read straight into their bottom-up places; what the file lacks stays
// zero. False when the system failed to read; `whole` tells whether the file held every
// byte of them.
bool ReadRows(platform::ByteSource& file, const Layout& l, std::vector<std::uint8_t>& pixels, bool& whole)
{
    pixels.reserve(static_cast<std::size_t>(l.pixelBytes));
    platform::PreferLargePages(pixels.data(), pixels.capacity());
    pixels.assign(static_cast<std::size_t>(l.pixelBytes), 0);
    whole = l.pixelBytes == 0;
    if (l.file.bfOffBits >= file.Size()) return true;
    const std::uint64_t dataBytes = file.Size() - l.file.bfOffBits;
    std::size_t got = 0;
    if (!l.topDown) {
        if (!file.ReadAt(l.file.bfOffBits, pixels.data(), static_cast<std::size_t>(std::min(dataBytes, l.pixelBytes)),
                         got))
            return false;
        whole = got == l.pixelBytes;
        return true;
    }
    const std::size_t rowBytes = static_cast<std::size_t>(l.rowBytes);
    std::uint64_t total = 0;
    for (std::size_t i = 0; i < l.height; ++i) {
        const std::uint64_t from = i * l.rowBytes;
        if (from >= dataBytes) break;
        const std::size_t row = l.height - 1 - i;
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(rowBytes, dataBytes - from));
        if (!file.ReadAt(l.file.bfOffBits + from, pixels.data() + row * rowBytes, n, got)) return false;
        total += got;
        if (got < n) break;
    }
    whole = total == l.pixelBytes;
    return true;
}

// BI_RLE8 / BI_RLE4 into bottom-up rows. Stops at end-of-bitmap or at the end of the
// data; false when a code would put a pixel outside the picture.
class RleDecoder {
public:
    RleDecoder(std::string_view data, const Layout& l, std::vector<std::uint8_t>& pixels)
        : m_data(data), m_l(l), m_pixels(pixels), m_nibbles(l.info.biBitCount == 4)
    {
    }

    bool Run()
    {
        while (m_pos + 2 <= m_data.size()) {
            const std::uint8_t count = Byte();
            const std::uint8_t code = Byte();
            if (count > 0) {
                if (!Encoded(count, code)) return false;
            } else if (code == 0) {
                m_x = 0;
                ++m_y;
            } else if (code == 1) {
                return true;
            } else if (code == 2) {
                if (m_pos + 2 > m_data.size()) return true;
                m_x += Byte();
                m_y += Byte();
                if (m_x > m_l.width || m_y > m_l.height) return false;
            } else if (!Absolute(code)) {
                return false;
            }
        }
        return true;
    }

private:
    std::uint8_t Byte() { return static_cast<std::uint8_t>(m_data[m_pos++]); }

    bool Fits(std::uint32_t count) const { return m_y < m_l.height && m_x + count <= m_l.width; }

    bool Encoded(std::uint32_t count, std::uint8_t value)
    {
        if (!Fits(count)) return false;
        for (std::uint32_t i = 0; i < count; ++i)
            Put(m_nibbles ? static_cast<std::uint8_t>((i & 1) ? value & 0x0F : value >> 4) : value);
        return true;
    }

    // Pixels the data still holds are written; a block cut by the end of the data ends decoding.
    bool Absolute(std::uint32_t count)
    {
        if (!Fits(count)) return false;
        const std::size_t bytes = m_nibbles ? (count + 1) / 2 : count;
        const std::size_t have = std::min(bytes, m_data.size() - m_pos);
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::size_t at = m_nibbles ? i / 2 : i;
            if (at >= have) break;
            const std::uint8_t b = static_cast<std::uint8_t>(m_data[m_pos + at]);
            Put(m_nibbles ? static_cast<std::uint8_t>((i & 1) ? b & 0x0F : b >> 4) : b);
        }
        m_pos = std::min(m_data.size(), m_pos + bytes + (bytes & 1));
        return true;
    }

    void Put(std::uint8_t v)
    {
        std::uint8_t* row = m_pixels.data() + m_l.rowBytes * m_y;
        if (m_nibbles) {
            SetNibble(row, m_x, v);
        } else {
            row[m_x] = v;
        }
        ++m_x;
    }

    std::string_view m_data;
    const Layout& m_l;
    std::vector<std::uint8_t>& m_pixels;
    bool m_nibbles;
    std::size_t m_pos = 0;
    std::uint32_t m_x = 0;
    std::uint32_t m_y = 0;
};

// The coded data is read whole (it is no larger than the file), then decoded. False when
// the data could not be read or a code would put a pixel outside the picture.
bool DecodeRle(platform::ByteSource& file, const Layout& l, std::vector<std::uint8_t>& pixels)
{
    pixels.assign(static_cast<std::size_t>(l.pixelBytes), 0);
    std::string data(static_cast<std::size_t>(file.Size() - l.file.bfOffBits), '\0');
    std::size_t got = 0;
    if (!file.ReadAt(l.file.bfOffBits, data.data(), data.size(), got)) return false;
    data.resize(got);
    RleDecoder decoder(data, l, pixels);
    return decoder.Run();
}

// Already what WriteBmp writes: such a file keeps its own header values.
bool IsPlain(const Layout& l)
{
    const BitmapInfoHeader& h = l.info;
    if (l.core || h.biSize != kInfoHeaderBytes || h.biCompression != kBiRgb || l.topDown) return false;
    if (h.biBitCount > 8) return h.biClrUsed == 0 && l.file.bfOffBits == 54;
    const std::uint32_t full = 1u << h.biBitCount;
    return (h.biClrUsed == 0 || h.biClrUsed == full) && l.file.bfOffBits == 54 + 4 * full;
}

// Headers that agree with the table and rows WriteBmp writes.
void Normalise(const Layout& l, DecodedPicture& out)
{
    const std::uint32_t tableBytes = static_cast<std::uint32_t>(out.table.size() * 4);
    BitmapInfoHeader& h = out.info;
    h = l.info;
    h.biSize = kInfoHeaderBytes;
    h.biHeight = static_cast<std::int32_t>(l.height);
    h.biCompression = kBiRgb;
    h.biSizeImage = static_cast<std::uint32_t>(l.pixelBytes);
    h.biClrUsed = 0;
    if (h.biClrImportant > out.table.size()) h.biClrImportant = 0;
    BitmapFileHeader& fh = out.file;
    fh = BitmapFileHeader{};
    fh.bfType = kBmpMagic;
    fh.bfOffBits = 54 + tableBytes;
    fh.bfSize = fh.bfOffBits + h.biSizeImage;
}

bool DecodeChecked(platform::ByteSource& file, DecodedPicture& out)
{
    std::string headBytes(static_cast<std::size_t>(std::min<std::uint64_t>(file.Size(), kHeadBytes)), '\0');
    std::size_t got = 0;
    if (!file.ReadAt(0, headBytes.data(), headBytes.size(), got) || got != headBytes.size()) return false;
    const Head head{headBytes, file.Size()};
    Layout l;
    if (!ReadFileHeader(head, l) || !ReadInfoHeader(head, l) || !CheckGeometry(l)) return false;
    bool whole = true;
    if (l.info.biBitCount > 8) {
        // Kept only so the caller can name the depth; masks and compression stay unread.
        if (!ReadRows(file, l, out.bits, whole)) return false;
    } else {
        if (!CheckCompression(l) || !ReadColourTable(head, l, out)) return false;
        const bool rle = !l.core && l.info.biCompression != kBiRgb;
        if (rle) {
            if (!DecodeRle(file, l, out.bits)) return false;
        } else if (!ReadRows(file, l, out.bits, whole)) {
            return false;
        }
    }
    out.truncated = !whole;
    out.plain = IsPlain(l);
    if (out.plain) {
        out.file = l.file;
        out.info = l.info;
    } else {
        Normalise(l, out);
    }
    return true;
}

// Truecolour rows through a palette.

// One colour channel of a 16 or 32-bit pixel as the mask places it, widened to 8 bits by
// repeating its bits (5-bit 31 is 255) or narrowed to its top 8.
struct Channel {
    std::uint32_t mask = 0;
    int shift = 0;
    int bits = 0;

    static Channel Of(std::uint32_t mask)
    {
        Channel c;
        c.mask = mask;
        if (mask == 0) return c;
        while (((mask >> c.shift) & 1) == 0) ++c.shift;
        while (c.shift + c.bits < 32 && ((mask >> (c.shift + c.bits)) & 1) != 0) ++c.bits;
        return c;
    }

    std::uint32_t Eight(std::uint32_t pixel) const
    {
        if (bits == 0) return 0;
        const std::uint32_t v = (pixel & mask) >> shift;
        if (bits >= 8) return v >> (bits - 8);
        std::uint32_t wide = 0;
        for (int have = 0; have < 8; have += bits) wide = (wide << bits) | v;
        const int extra = ((8 + bits - 1) / bits) * bits - 8;
        return (wide >> extra) & 0xFF;
    }
};

// How a truecolour row's pixels give their colours.
struct TruecolourFormat {
    int bytes = 3;
    Channel red, green, blue;
    bool masks = false; // 16 or 32 bits: through the channels; 24 bits: blue, green, red
};

bool ReadTruecolourFormat(const Head& head, const Layout& l, TruecolourFormat& f)
{
    const int bits = l.info.biBitCount;
    const std::uint32_t c = l.core ? kBiRgb : l.info.biCompression;
    f.bytes = bits / 8;
    if (bits == 24) return c == kBiRgb;
    if (bits != 16 && bits != 32) return false; // 64-bit pixels are not a colour an editor saves
    f.masks = true;
    if (c == kBiRgb) {
        f.red = Channel::Of(bits == 16 ? 0x7C00 : 0xFF0000);
        f.green = Channel::Of(bits == 16 ? 0x03E0 : 0x00FF00);
        f.blue = Channel::Of(bits == 16 ? 0x001F : 0x0000FF);
        return true;
    }
    if (c != kBiBitfields) return false;
    // The masks follow a 40-byte header and are part of the larger ones, at the same place.
    const std::size_t at = kFileHeaderBytes + kInfoHeaderBytes;
    if (head.bytes.size() < at + 12 || (l.info.biSize == kInfoHeaderBytes && l.file.bfOffBits < at + 12)) return false;
    f.red = Channel::Of(U32(head.bytes, at));
    f.green = Channel::Of(U32(head.bytes, at + 4));
    f.blue = Channel::Of(U32(head.bytes, at + 8));
    return true;
}

void ColoursOf(const TruecolourFormat& f, const std::uint8_t* row, std::size_t count, std::uint32_t* colours)
{
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* p = row + i * static_cast<std::size_t>(f.bytes);
        if (!f.masks) {
            colours[i] = (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) | p[0];
            continue;
        }
        std::uint32_t v = std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8);
        if (f.bytes == 4) v |= (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[3]} << 24);
        colours[i] = (f.red.Eight(v) << 16) | (f.green.Eight(v) << 8) | f.blue.Eight(v);
    }
}

// Top row first, so the first pixel the palette lacks is the first in reading order. Each
// row is read alone and handed on in pieces; pixels the file lacks never come.
PictureRead ReadTruecolourRows(platform::ByteSource& file, const Layout& l, const TruecolourFormat& f,
                               DecodedPicture& out, ColourRows& rows)
{
    constexpr std::size_t kPiece = 4096;
    const std::size_t outRowBytes = static_cast<std::size_t>(RowBytesFor(l.width, 8));
    out.bits.assign(outRowBytes * l.height, 0);
    rows.Start(static_cast<std::uint32_t>(l.width), static_cast<std::uint32_t>(l.height), out.bits.data(), outRowBytes);
    std::vector<std::uint8_t> row(static_cast<std::size_t>(l.rowBytes));
    std::uint32_t colours[kPiece];
    const std::uint64_t dataStart = l.file.bfOffBits;
    bool whole = true;
    bool going = true;
    for (std::uint32_t y = 0; y < l.height && going; ++y) {
        const std::uint64_t fileRow = l.topDown ? y : l.height - 1 - y;
        const std::uint64_t from = dataStart + fileRow * l.rowBytes;
        std::size_t got = 0;
        if (from < file.Size() && !file.ReadAt(from, row.data(), row.size(), got)) return PictureRead::Unreadable;
        if (got < row.size()) whole = false;
        const std::size_t pixels = std::min<std::size_t>(l.width, got / static_cast<std::size_t>(f.bytes));
        for (std::size_t x = 0; x < pixels && going; x += kPiece) {
            const std::size_t n = std::min(kPiece, pixels - x);
            ColoursOf(f, row.data() + x * static_cast<std::size_t>(f.bytes), n, colours);
            going = rows.Take(y, static_cast<std::uint32_t>(x), 1, colours, n);
        }
    }
    if (const PictureRead r = rows.End(); r != PictureRead::Ok) return r;
    out.truncated = !whole;
    return PictureRead::Ok;
}

PictureRead DecodeMapped(platform::ByteSource& file, DecodedPicture& out, ColourRows& rows)
{
    std::string headBytes(static_cast<std::size_t>(std::min<std::uint64_t>(file.Size(), kHeadBytes)), '\0');
    std::size_t got = 0;
    if (!file.ReadAt(0, headBytes.data(), headBytes.size(), got) || got != headBytes.size())
        return PictureRead::Unreadable;
    const Head head{headBytes, file.Size()};
    Layout l;
    if (!ReadFileHeader(head, l) || !ReadInfoHeader(head, l) || !CheckGeometry(l)) return PictureRead::Unreadable;
    if (l.info.biBitCount <= 8) return DecodeChecked(file, out) ? PictureRead::Ok : PictureRead::Unreadable;
    TruecolourFormat format;
    if (!ReadTruecolourFormat(head, l, format)) return PictureRead::Unreadable;
    if (const PictureRead r = ReadTruecolourRows(file, l, format, out, rows); r != PictureRead::Ok) return r;
    out.table.assign(256, RgbQuad{});
    Layout eight = l;
    eight.info.biBitCount = 8;
    eight.info.biClrImportant = 0;
    eight.info.biCompression = kBiRgb;
    eight.pixelBytes = out.bits.size();
    Normalise(eight, out);
    return PictureRead::Ok;
}

} // namespace

PictureRead DecodeBmp(platform::ByteSource& file, DecodedPicture& out, ColourRows& rows)
{
    out = DecodedPicture{};
    PictureRead read = PictureRead::Unreadable;
    try {
        read = DecodeMapped(file, out, rows);
    } catch (const std::bad_alloc&) {
        read = PictureRead::Unreadable;
    }
    if (read != PictureRead::Ok) out = DecodedPicture{};
    return read;
}

PictureRead DecodeBmp(platform::ByteSource& file, DecodedPicture& out, const PaletteMap& palette, PaletteMiss& miss)
{
    BlockMapper mapper(palette);
    const PictureRead read = DecodeBmp(file, out, mapper);
    if (read == PictureRead::NotInPalette) miss = mapper.Miss();
    if (read == PictureRead::Ok && mapper.Started()) {
        out.table = palette.Table();
        out.fileColors = static_cast<int>(palette.Colours().size());
    }
    return read;
}

bool DecodeBmp(platform::ByteSource& file, DecodedPicture& out)
{
    out = DecodedPicture{};
    try {
        if (DecodeChecked(file, out)) return true;
    } catch (const std::bad_alloc&) {
    }
    out = DecodedPicture{};
    return false;
}

bool DecodeBmp(std::string_view file, DecodedPicture& out)
{
    platform::MemorySource source(file);
    return DecodeBmp(source, out);
}
