#pragma once
// PNG fixtures: pictures packed at any depth, and chunk surgery for damaged files.
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "picture/DibImage.h"
#include "picture/png_format.h"

namespace pngtest {

// Packs the samples of each pixel in turn (top row first) at the picture's depth: one for
// grey or an index, two for grey and alpha, three for RGB, four for RGBA.
inline PngPicture Samples(std::uint32_t w, std::uint32_t h, int depth, int colourType,
                          const std::vector<unsigned>& samples)
{
    const int channels = colourType == 2 ? 3 : colourType == 4 ? 2 : colourType == 6 ? 4 : 1;
    PngPicture p;
    p.width = w;
    p.height = h;
    p.bitDepth = depth;
    p.colourType = colourType;
    const std::size_t rowBytes = (static_cast<std::size_t>(w) * channels * depth + 7) / 8;
    p.rows.assign(rowBytes * h, 0);
    for (std::size_t k = 0; k < std::min(samples.size(), std::size_t{w} * h * channels); ++k) {
        const std::size_t y = k / (std::size_t{w} * channels), inRow = k % (std::size_t{w} * channels);
        const unsigned v = samples[k] & ((1u << depth) - 1);
        if (depth == 16) {
            p.rows[y * rowBytes + 2 * inRow] = static_cast<std::uint8_t>(v >> 8);
            p.rows[y * rowBytes + 2 * inRow + 1] = static_cast<std::uint8_t>(v);
            continue;
        }
        const std::size_t bit = inRow * depth;
        std::uint8_t& b = p.rows[y * rowBytes + bit / 8];
        b = static_cast<std::uint8_t>(b | (v << (8 - depth - bit % 8)));
    }
    return p;
}

// Packs one value per pixel (top row first) at the picture's depth, the same value in each
// of the pixel's channels.
inline PngPicture Packed(std::uint32_t w, std::uint32_t h, int depth, int colourType, const std::vector<int>& values)
{
    const int channels = colourType == 2 ? 3 : colourType == 4 ? 2 : colourType == 6 ? 4 : 1;
    std::vector<unsigned> samples;
    samples.reserve(values.size() * static_cast<std::size_t>(channels));
    for (const int v : values)
        samples.insert(samples.end(), static_cast<std::size_t>(channels), static_cast<unsigned>(v));
    return Samples(w, h, depth, colourType, samples);
}

inline void AppendChunk(std::string& file, const char* type, const std::string& data)
{
    for (int i = 0; i < 4; ++i) file += static_cast<char>((data.size() >> (24 - 8 * i)) & 0xFF);
    const std::string body = type + data;
    file += body;
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()));
    for (int i = 0; i < 4; ++i) file += static_cast<char>((crc >> (24 - 8 * i)) & 0xFF);
}

// One row filtered by PNG's filter `type` against the row above it (`prev`, zeros for a
// pass's first); a type above 4 is written as it is, the row unfiltered, to damage a file.
inline std::string FilterRow(int type, const std::vector<std::uint8_t>& row, const std::vector<std::uint8_t>& prev,
                             std::size_t bpp)
{
    std::string out(1, static_cast<char>(type));
    for (std::size_t i = 0; i < row.size(); ++i) {
        const int a = i >= bpp ? row[i - bpp] : 0, b = prev[i], c = i >= bpp ? prev[i - bpp] : 0;
        const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
        const int predictor = type == 1   ? a
                              : type == 2 ? b
                              : type == 3 ? (a + b) / 2
                              : type == 4 ? (pa <= pb && pa <= pc ? a
                                             : pb <= pc           ? b
                                                                  : c)
                                          : 0;
        out += static_cast<char>((row[i] - predictor) & 0xFF);
    }
    return out;
}

// Every row filtered by one type, or by types 0-4 in turn (row number mod 5).
inline constexpr int kEveryFilter = -1;

// The image data before compression: every row (of each Adam7 pass) after its filter byte.
// Rows of a picture without Adam7 go in as given, bits past the last pixel included.
inline std::string FilterRows(const PngPicture& p, std::size_t rowBytes, int pixelBits, int filter = 0)
{
    struct Pass {
        std::uint32_t x0, y0, dx, dy;
    };
    const std::vector<Pass> passes = p.interlaced
                                         ? std::vector<Pass>{{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                                             {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}}
                                         : std::vector<Pass>{{0, 0, 1, 1}};
    const std::size_t bpp = static_cast<std::size_t>(std::max(1, pixelBits / 8));
    std::string out;
    std::size_t n = 0;
    for (const Pass& pass : passes) {
        if (pass.x0 >= p.width) continue;
        std::vector<std::uint8_t> prev;
        for (std::uint32_t y = pass.y0; y < p.height; y += pass.dy) {
            std::vector<std::uint8_t> row;
            if (!p.interlaced) {
                row.assign(p.rows.begin() + y * rowBytes, p.rows.begin() + (y + 1) * rowBytes);
            } else {
                std::size_t bit = 0;
                for (std::uint32_t x = pass.x0; x < p.width; x += pass.dx, bit += pixelBits) {
                    if (row.size() < (bit + pixelBits + 7) / 8) row.resize((bit + pixelBits + 7) / 8, 0);
                    for (int b = 0; b < pixelBits; ++b) {
                        const std::size_t from = static_cast<std::size_t>(x) * pixelBits + b;
                        const int v = (p.rows[y * rowBytes + from / 8] >> (7 - from % 8)) & 1;
                        row[(bit + b) / 8] = static_cast<std::uint8_t>(row[(bit + b) / 8] | (v << (7 - (bit + b) % 8)));
                    }
                }
            }
            if (prev.empty()) prev.assign(row.size(), 0);
            out += FilterRow(filter == kEveryFilter ? static_cast<int>(n % 5) : filter, row, prev, bpp);
            prev = row;
            ++n;
        }
    }
    return out;
}

// The whole file, written here rather than by the engine so the reader is checked against
// an encoder of its own on every OS.
inline std::string Encode(const PngPicture& p, int filter = 0)
{
    const int channels = p.colourType == 2 ? 3 : p.colourType == 4 ? 2 : p.colourType == 6 ? 4 : 1;
    const std::size_t rowBytes = p.rows.size() / p.height;
    std::string header;
    for (const std::uint32_t v : {p.width, p.height})
        for (int i = 0; i < 4; ++i) header += static_cast<char>((v >> (24 - 8 * i)) & 0xFF);
    header += {static_cast<char>(p.bitDepth), static_cast<char>(p.colourType), 0, 0, static_cast<char>(p.interlaced)};
    std::string palette, transparency(p.transparency.begin(), p.transparency.end());
    for (const RgbQuad& q : p.palette)
        palette += {static_cast<char>(q.rgbRed), static_cast<char>(q.rgbGreen), static_cast<char>(q.rgbBlue)};
    const std::string raw = FilterRows(p, rowBytes, channels * p.bitDepth, filter);
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(packedSize, '\0');
    compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(raw.data()),
              static_cast<uLong>(raw.size()), 9);
    packed.resize(packedSize);

    std::string file("\x89PNG\r\n\x1A\n", 8);
    AppendChunk(file, "IHDR", header);
    if (!palette.empty()) AppendChunk(file, "PLTE", palette);
    if (!transparency.empty()) AppendChunk(file, "tRNS", transparency);
    if (!p.text.empty()) AppendChunk(file, "tEXt", std::string("Comment\0", 8) + p.text);
    AppendChunk(file, "IDAT", packed);
    AppendChunk(file, "IEND", "");
    return file;
}

// The picture's indices and its first `colours` table entries as a palette PNG of the same depth.
inline std::string FromDib(const DibImage& d, int colours, bool interlaced = false)
{
    std::vector<int> values;
    for (int y = 0; y < d.Height(); ++y)
        for (int x = 0; x < d.Width(); ++x) values.push_back(d.GetPixelIndex(x, y));
    PngPicture p = Packed(static_cast<std::uint32_t>(d.Width()), static_cast<std::uint32_t>(d.Height()), d.BitCount(),
                          3, values);
    p.palette.assign(d.ColorTable().begin(), d.ColorTable().begin() + colours);
    p.interlaced = interlaced;
    return Encode(p);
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

// A file as its chunks, for tests that move, drop or add them; Join writes fresh CRCs.
struct Chunk {
    std::string type;
    std::string data;
};

inline std::vector<Chunk> Chunks(const std::string& file)
{
    std::vector<Chunk> chunks;
    for (std::size_t at = 8; at + 12 <= file.size();) {
        const std::uint32_t len = (static_cast<std::uint8_t>(file[at]) << 24)
                                  | (static_cast<std::uint8_t>(file[at + 1]) << 16)
                                  | (static_cast<std::uint8_t>(file[at + 2]) << 8)
                                  | static_cast<std::uint8_t>(file[at + 3]);
        chunks.push_back({file.substr(at + 4, 4), file.substr(at + 8, len)});
        at += 12 + len;
    }
    return chunks;
}

inline std::string Join(const std::vector<Chunk>& chunks)
{
    std::string file("\x89PNG\r\n\x1A\n", 8);
    for (const Chunk& c : chunks) AppendChunk(file, c.type.c_str(), c.data);
    return file;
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
inline std::string ChunkBytes(const std::string& type, const std::string& data)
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
    return file.substr(0, idat) + ChunkBytes("IDAT", z) + file.substr(iend);
}

} // namespace pngtest
