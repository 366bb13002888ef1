/*
 * Appends BMP headers to a byte string field by field, low byte first, so the result depends on
 * neither the host's byte order nor padding in the structs.
 */
#include "bmp_format.h"

void AppendU16(std::string& out, std::uint16_t v)
{
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}

void AppendU32(std::string& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// The fields add up to 14 bytes: 2 + 4 + 2 + 2 + 4.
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
    // The cast keeps the two's complement bits of a negative height: -8 is written as F8 FF FF FF.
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
