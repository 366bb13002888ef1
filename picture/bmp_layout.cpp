/*
 * Reads a BMP's first bytes, widens either header form into one BitmapInfoHeader and works out the
 * picture's size before memory for its pixels is needed. ReadLayout runs the steps in order, the
 * later ones relying on the checks of the earlier, and stops at the first that fails. Once the
 * colour table has been filled, Normalise writes the headers that describe the decoded picture
 * instead of the file.
 */
#include "picture/bmp_layout.h"

#include <algorithm>

// Checks run in a fixed order so that a file both too deep and broken gets a predictable answer.
namespace bmp {
namespace {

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
    // Eighteen bytes cover the file header and the info header's size field, which ReadInfoHeader
    // reads before it knows the form.
    if (head.fileSize < kFileHeaderBytes + 4 || U16(f, 0) != kBmpMagic) return false;
    l.file.bfType = U16(f, 0);
    l.file.bfSize = U32(f, 2);
    l.file.bfReserved1 = U16(f, 6);
    l.file.bfReserved2 = U16(f, 8);
    l.file.bfOffBits = U32(f, 10);
    return true;
}

// These sizes are 16-bit and unsigned, so a core picture is never top-down. Compression and the
// colour counts stay at the zeros a fresh Layout starts with, which reads as BI_RGB.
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
    // The subtraction cannot wrap, since ReadFileHeader demanded 18 bytes. With the header's full
    // length present, the fixed offsets read below lie inside head.bytes.
    if (!IsKnownInfoSize(size) || head.fileSize - kFileHeaderBytes < size) return false;
    l.info.biSize = size;
    l.core = size == kCoreHeaderBytes;
    if (l.core) ReadCoreHeader(f, l.info);
    else ReadWindowsHeader(f, l.info);
    return true;
}

// Planes, size, depth and the pixel-array cap, all before anything is allocated.
PictureRead CheckGeometry(Layout& l)
{
    const BitmapInfoHeader& h = l.info;
    if (h.biPlanes != 1 || h.biWidth <= 0 || h.biHeight == 0) return PictureRead::Unreadable;
    if (!IsKnownBitCount(h.biBitCount)) return PictureRead::Unreadable;
    // Widened to 64 bits because negating a height of -2147483648 would overflow an int.
    const std::int64_t height = h.biHeight;
    l.topDown = height < 0;
    l.width = static_cast<std::uint32_t>(h.biWidth);
    l.height = static_cast<std::uint32_t>(height < 0 ? -height : height);
    l.rowBytes = RowBytesFor(h.biWidth, h.biBitCount);
    if (l.rowBytes > kMaxPixelBytes) return PictureRead::TooLarge; // keeps the product below within 64 bits
    l.pixelBytes = l.rowBytes * l.height;
    return l.pixelBytes <= kMaxPixelBytes ? PictureRead::Ok : PictureRead::TooLarge;
}

} // namespace

PictureRead ReadLayout(platform::ByteSource& file, Head& head, Layout& l)
{
    head.fileSize = file.Size();
    head.bytes.assign(static_cast<std::size_t>(std::min<std::uint64_t>(head.fileSize, kHeadBytes)), '\0');
    std::size_t got = 0;
    if (!file.ReadAt(0, head.bytes.data(), head.bytes.size(), got) || got != head.bytes.size())
        return PictureRead::Unreadable;
    if (!ReadFileHeader(head, l) || !ReadInfoHeader(head, l)) return PictureRead::Unreadable;
    return CheckGeometry(l);
}

void Normalise(const Layout& l, DecodedPicture& out)
{
    // The table must be filled by now: 256 entries give 1024 bytes and a pixel offset of 1078, an
    // empty table gives 54.
    const std::uint32_t tableBytes = static_cast<std::uint32_t>(out.table.size() * 4);
    BitmapInfoHeader& h = out.info;
    h = l.info;
    h.biSize = kInfoHeaderBytes;
    h.biHeight = static_cast<std::int32_t>(l.height);
    h.biCompression = kBiRgb;
    h.biSizeImage = static_cast<std::uint32_t>(l.pixelBytes);
    h.biClrUsed = 0;
    // A count larger than the table falls back to 0, which in BMP means every colour is important.
    if (h.biClrImportant > out.table.size()) h.biClrImportant = 0;
    BitmapFileHeader& fh = out.file;
    fh = BitmapFileHeader{};
    fh.bfType = kBmpMagic;
    fh.bfOffBits = 54 + tableBytes;
    fh.bfSize = fh.bfOffBits + h.biSizeImage;
}

} // namespace bmp
