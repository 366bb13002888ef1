/*
 * Builds the headers of an uncompressed BMP and turns headers into file bytes. Each field is
 * appended low byte first through AppendU16 and AppendU32, so neither struct padding nor the
 * machine's byte order reaches the output. In a file the file header goes first, then the info
 * header, with the pixel rows starting at bfOffBits.
 */
#include "picture/bmp_format.h"

void AppendU16(std::string& out, std::uint16_t v)
{
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}

void AppendU32(std::string& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

BmpHeaders PlainBmpHeaders(int width, int height, int bits)
{
    // For 10x4 at 8 bits a row is padded from 10 to 12 bytes, giving 48 pixel bytes; with the
    // 1024-byte table bfOffBits is 1078 and bfSize 1126.
    const std::uint64_t pixelBytes = RowBytesFor(width, bits) * static_cast<std::uint64_t>(height);
    const std::uint32_t tableBytes = bits < 24 ? 4u << bits : 0u;
    BmpHeaders h;
    h.file.bfType = kBmpMagic;
    h.file.bfOffBits = 54 + tableBytes;
    h.file.bfSize = static_cast<std::uint32_t>(h.file.bfOffBits + pixelBytes);
    h.info.biSize = 40;
    h.info.biWidth = width;
    h.info.biHeight = height;
    h.info.biPlanes = 1;
    h.info.biBitCount = static_cast<std::uint16_t>(bits);
    h.info.biCompression = kBiRgb;
    h.info.biSizeImage = static_cast<std::uint32_t>(pixelBytes);
    return h;
}

void AppendFileHeader(std::string& out, const BitmapFileHeader& h)
{
    AppendU16(out, h.bfType);
    AppendU32(out, h.bfSize);
    AppendU16(out, h.bfReserved1);
    AppendU16(out, h.bfReserved2);
    AppendU32(out, h.bfOffBits);
}

void AppendInfoHeader(std::string& out, const BitmapInfoHeader& h)
{
    AppendU32(out, h.biSize);
    AppendU32(out, static_cast<std::uint32_t>(h.biWidth));
    // A negative height keeps its two's complement bits: -2 goes out as FE FF FF FF.
    AppendU32(out, static_cast<std::uint32_t>(h.biHeight));
    AppendU16(out, h.biPlanes);
    AppendU16(out, h.biBitCount);
    AppendU32(out, h.biCompression);
    AppendU32(out, h.biSizeImage);
    AppendU32(out, static_cast<std::uint32_t>(h.biXPelsPerMeter));
    AppendU32(out, static_cast<std::uint32_t>(h.biYPelsPerMeter));
    AppendU32(out, h.biClrUsed);
    AppendU32(out, h.biClrImportant);
}
