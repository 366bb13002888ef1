#pragma once
// PNG fixtures: pictures packed at any depth, and chunk surgery for damaged files.
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/DibImage.h"
#include "core/png_format.h"

namespace pngtest {

// Packs one value per pixel (top row first) at the picture's depth and channel count.
inline PngPicture Packed(std::uint32_t w, std::uint32_t h, int depth, int colourType, const std::vector<int>& values)
{
    const int channels = colourType == 2 ? 3 : colourType == 6 ? 4 : 1;
    PngPicture p;
    p.width = w;
    p.height = h;
    p.bitDepth = depth;
    p.colourType = colourType;
    const std::size_t rowBytes = (static_cast<std::size_t>(w) * channels * depth + 7) / 8;
    p.rows.assign(rowBytes * h, 0);
    for (std::uint32_t y = 0; y < h; ++y) {
        for (std::uint32_t x = 0; x < w; ++x) {
            const int v = values[y * w + x];
            for (int c = 0; c < channels; ++c) {
                const std::size_t bit = (static_cast<std::size_t>(x) * channels + c) * depth;
                std::uint8_t& b = p.rows[y * rowBytes + bit / 8];
                b = static_cast<std::uint8_t>(b | ((v & ((1 << depth) - 1)) << (8 - depth - bit % 8)));
            }
        }
    }
    return p;
}

// The picture's indices and its first `colours` table entries as a palette PNG of the same depth.
inline std::string FromDib(const DibImage& d, int colours, bool interlaced = false)
{
    std::vector<int> values;
    for (int y = 0; y < d.Height(); ++y)
        for (int x = 0; x < d.Width(); ++x) values.push_back(d.GetPixelIndex(x, y));
    PngPicture p = Packed(static_cast<std::uint32_t>(d.Width()), static_cast<std::uint32_t>(d.Height()), d.BitCount(),
                          3, values);
    p.palette.assign(d.m_colorTable.begin(), d.m_colorTable.begin() + colours);
    p.interlaced = interlaced;
    return EncodePng(p);
}

// Offset of the first chunk of that type (its length field), npos when absent.
inline std::size_t FindChunk(const std::string& file, const std::string& type)
{
    for (std::size_t at = 8; at + 8 <= file.size();) {
        const std::uint32_t len = (static_cast<std::uint8_t>(file[at]) << 24)
                                  | (static_cast<std::uint8_t>(file[at + 1]) << 16)
                                  | (static_cast<std::uint8_t>(file[at + 2]) << 8)
                                  | static_cast<std::uint8_t>(file[at + 3]);
        if (file.compare(at + 4, 4, type) == 0) return at;
        at += 12 + len;
    }
    return std::string::npos;
}

// Recomputes a chunk's CRC after its data was changed on purpose.
inline void FixCrc(std::string& file, std::size_t chunk)
{
    const std::uint32_t len = (static_cast<std::uint8_t>(file[chunk]) << 24)
                              | (static_cast<std::uint8_t>(file[chunk + 1]) << 16)
                              | (static_cast<std::uint8_t>(file[chunk + 2]) << 8)
                              | static_cast<std::uint8_t>(file[chunk + 3]);
    const auto* data = reinterpret_cast<const Bytef*>(file.data() + chunk + 4);
    const uLong crc = crc32(0, data, 4 + len);
    for (int i = 0; i < 4; ++i) file[chunk + 8 + len + i] = static_cast<char>((crc >> (24 - 8 * i)) & 0xFF);
}

// One chunk: length, type, data and CRC.
inline std::string Chunk(const std::string& type, const std::string& data)
{
    std::string c(4, '\0');
    for (int i = 0; i < 4; ++i) c[i] = static_cast<char>((data.size() >> (24 - 8 * i)) & 0xFF);
    c += type + data + std::string(4, '\0');
    FixCrc(c, 0);
    return c;
}

// The file with its IDAT chunk replaced by one holding `rows` (filter bytes included) deflated.
inline std::string WithImageData(const std::string& file, const std::string& rows)
{
    uLongf size = compressBound(static_cast<uLong>(rows.size()));
    std::string z(size, '\0');
    compress2(reinterpret_cast<Bytef*>(z.data()), &size, reinterpret_cast<const Bytef*>(rows.data()),
              static_cast<uLong>(rows.size()), 9);
    z.resize(size);
    const std::size_t idat = FindChunk(file, "IDAT");
    const std::size_t iend = FindChunk(file, "IEND");
    return file.substr(0, idat) + Chunk("IDAT", z) + file.substr(iend);
}

} // namespace pngtest
