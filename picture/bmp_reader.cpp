#include "picture/bmp_format.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "picture/bmp_layout.h"
#include "picture/png_format.h"
#include "platform/memory.h"

// Reads every indexed BMP form the tool accepts into the plain in-memory form; a
// truecolour one is named by its headers (its pixels are read only where asked for).
namespace {

using bmp::Head;
using bmp::kFileHeaderBytes;
using bmp::kInfoHeaderBytes;
using bmp::Layout;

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

// What the headers say before any pixel is read: Ok for an indexed picture whose
// compression and colour table are sound (the table is in `out`), else why not.
PictureRead ReadIndexedHead(platform::ByteSource& file, Head& head, Layout& l, DecodedPicture& out)
{
    if (const PictureRead r = bmp::ReadLayout(file, head, l); r != PictureRead::Ok) return r;
    if (l.info.biBitCount == 64) return PictureRead::Pixels64;
    if (l.info.biBitCount > 8) return PictureRead::NotIndexed;
    if (!CheckCompression(l) || !ReadColourTable(head, l, out)) return PictureRead::Unreadable;
    return PictureRead::Ok;
}

void FinishHeaders(const Layout& l, DecodedPicture& out)
{
    out.plain = IsPlain(l);
    if (out.plain) {
        out.file = l.file;
        out.info = l.info;
    } else {
        bmp::Normalise(l, out);
    }
}

PictureRead DecodeIndexed(platform::ByteSource& file, DecodedPicture& out)
{
    Head head;
    Layout l;
    if (const PictureRead r = ReadIndexedHead(file, head, l, out); r != PictureRead::Ok) return r;
    bool whole = true;
    const bool rle = !l.core && l.info.biCompression != kBiRgb;
    if (rle ? !DecodeRle(file, l, out.bits) : !ReadRows(file, l, out.bits, whole)) return PictureRead::Unreadable;
    out.truncated = !whole;
    FinishHeaders(l, out);
    return PictureRead::Ok;
}

// The indexed road, and truecolour rows kept only so the caller can name the depth.
bool DecodeChecked(platform::ByteSource& file, DecodedPicture& out)
{
    const PictureRead read = DecodeIndexed(file, out);
    if (read != PictureRead::NotIndexed && read != PictureRead::Pixels64) return read == PictureRead::Ok;
    out = DecodedPicture{};
    Head head;
    Layout l;
    bool whole = true;
    if (bmp::ReadLayout(file, head, l) != PictureRead::Ok || !ReadRows(file, l, out.bits, whole)) return false;
    out.truncated = !whole;
    FinishHeaders(l, out);
    return true;
}

} // namespace

bool DecodeBmp(platform::ByteSource& file, DecodedPicture& out)
{
    return GuardedRead(out, [&] { return DecodeChecked(file, out) ? PictureRead::Ok : PictureRead::Unreadable; })
           == PictureRead::Ok;
}

bool DecodeBmp(std::string_view file, DecodedPicture& out)
{
    platform::MemorySource source(file);
    return DecodeBmp(source, out);
}

PictureRead DecodeIndexedBmp(platform::ByteSource& file, DecodedPicture& out)
{
    return GuardedRead(out, [&] { return DecodeIndexed(file, out); });
}

PictureRead ReadBmpColourTable(platform::ByteSource& file, DecodedPicture& out)
{
    return GuardedRead(out, [&] {
        Head head;
        Layout l;
        const PictureRead r = ReadIndexedHead(file, head, l, out);
        if (r == PictureRead::Ok) FinishHeaders(l, out);
        return r;
    });
}

PictureRead ReadBmpSize(platform::ByteSource& file, std::uint32_t& width, std::uint32_t& height)
{
    Head head;
    Layout l;
    const PictureRead read = bmp::ReadLayout(file, head, l);
    width = read == PictureRead::Ok ? l.width : 0;
    height = read == PictureRead::Ok ? l.height : 0;
    return read;
}
