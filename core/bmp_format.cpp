#include "bmp_format.h"

namespace {

void Put16(std::string& out, std::uint16_t v)
{
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}

void Put32(std::string& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

} // namespace

void AppendFileHeader(std::string& out, const BitmapFileHeader& h)
{
    Put16(out, h.bfType);
    Put32(out, h.bfSize);
    Put16(out, h.bfReserved1);
    Put16(out, h.bfReserved2);
    Put32(out, h.bfOffBits);
}

void AppendInfoHeader(std::string& out, const BitmapInfoHeader& h)
{
    Put32(out, h.biSize);
    Put32(out, static_cast<std::uint32_t>(h.biWidth));
    Put32(out, static_cast<std::uint32_t>(h.biHeight));
    Put16(out, h.biPlanes);
    Put16(out, h.biBitCount);
    Put32(out, h.biCompression);
    Put32(out, h.biSizeImage);
    Put32(out, static_cast<std::uint32_t>(h.biXPelsPerMeter));
    Put32(out, static_cast<std::uint32_t>(h.biYPelsPerMeter));
    Put32(out, h.biClrUsed);
    Put32(out, h.biClrImportant);
}
