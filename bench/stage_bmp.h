#pragma once
// The benchmarks' source pictures: 8-bit BMPs in memory.
#include <cstdint>
#include <string>

#include "picture/bmp_format.h"

// A width x height 8-bit BMP from its pixel rows, bottom row first, with a colour table
// that gives every index its own colour.
inline std::string EightBitBmp(int width, int height, const std::string& bottomUpRows)
{
    const BmpHeaders headers = PlainBmpHeaders(width, height, 8);
    std::string out;
    AppendFileHeader(out, headers.file);
    AppendInfoHeader(out, headers.info);
    for (int i = 0; i < 256; ++i)
        out += std::string{static_cast<char>(i), static_cast<char>(255 - i), static_cast<char>(i * 7), 0};
    return out + bottomUpRows;
}

inline std::string EightBitBmp(int side, const std::string& bottomUpRows)
{
    return EightBitBmp(side, side, bottomUpRows);
}
