#pragma once
// The benchmarks' source pictures: 8-bit BMPs in memory.
#include <cstdint>
#include <string>

#include "core/bmp_format.h"

// A side x side 8-bit BMP from its pixel rows, bottom row first, with a colour table that
// gives every index its own colour.
inline std::string EightBitBmp(int side, const std::string& bottomUpRows)
{
    BitmapFileHeader fh;
    fh.bfType = kBmpMagic;
    fh.bfOffBits = 54 + 1024;
    fh.bfSize = static_cast<std::uint32_t>(fh.bfOffBits + bottomUpRows.size());
    BitmapInfoHeader ih;
    ih.biSize = 40;
    ih.biWidth = side;
    ih.biHeight = side;
    ih.biPlanes = 1;
    ih.biBitCount = 8;
    ih.biSizeImage = static_cast<std::uint32_t>(bottomUpRows.size());
    std::string out;
    AppendFileHeader(out, fh);
    AppendInfoHeader(out, ih);
    for (int i = 0; i < 256; ++i)
        out += std::string{static_cast<char>(i), static_cast<char>(255 - i), static_cast<char>(i * 7), 0};
    return out + bottomUpRows;
}
