/*
 * Measures a PNG's image data without keeping any decoded pixels. WalkPngChunks collects views of
 * the IDAT contents, and PngInflatedBytes works out how many bytes the rows should unpack to. Both
 * results feed the two checks: a quick one by compressed size alone, and a full one that inflates
 * the data and counts.
 */
#include "picture/png_bounds.h"

#include <zlib.h>

#include <array>

namespace {

constexpr std::size_t kSignatureBytes = 8;
constexpr std::uint32_t kMaxChunkLength = 0x7FFFFFFF;

std::uint32_t BigEndian32(const char* p)
{
    // Read as unsigned, since a plain char of 0x80 or more may be negative and would spoil the
    // sum.
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return (std::uint32_t{b[0]} << 24) | (std::uint32_t{b[1]} << 16) | (std::uint32_t{b[2]} << 8) | b[3];
}

} // namespace

// The views point into `file`, which must outlive them. True needs an IEND chunk; on false, `idat`
// may hold the chunks found so far.
bool WalkPngChunks(std::string_view file, std::vector<std::string_view>& idat)
{
    idat.clear();
    std::size_t at = kSignatureBytes;
    while (at <= file.size() && file.size() - at >= 12) {
        const std::uint32_t length = BigEndian32(file.data() + at);
        // The loop condition leaves at least 12 bytes (length, type, checksum), so this
        // subtraction cannot wrap, whereas adding `length` to the position might.
        if (length > kMaxChunkLength || length > file.size() - at - 12) return false;
        const std::string_view type = file.substr(at + 4, 4);
        if (type == "IDAT") idat.push_back(file.substr(at + 8, length));
        if (type == "IEND") return true;
        at += 12 + std::size_t{length};
    }
    return false;
}

std::uint64_t PngInflatedBytes(std::uint32_t width, std::uint32_t height, int depth, bool interlaced)
{
    // Each row has one filter byte before its packed pixels: 10 pixels of 4 bits take 1 + 5 = 6
    // bytes. A pass without columns has no rows at all, so not even filter bytes count.
    auto rows = [&](std::uint64_t w, std::uint64_t h) { return w == 0 ? 0 : h * (1 + (w * depth + 7) / 8); };
    if (!interlaced) return rows(width, height);
    struct Pass {
        std::uint32_t x0, y0, dx, dy;
    };
    constexpr Pass kAdam7[] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                               {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    std::uint64_t total = 0;
    for (const Pass& p : kAdam7) {
        // Counts the pass's columns, rounding up: for the pass starting at column 4 with step 8, a
        // width of 5 gives 1 and a width of 4 gives 0.
        const std::uint64_t w = width > p.x0 ? (std::uint64_t{width} - p.x0 + p.dx - 1) / p.dx : 0;
        const std::uint64_t h = height > p.y0 ? (std::uint64_t{height} - p.y0 + p.dy - 1) / p.dy : 0;
        total += rows(w, h);
    }
    return total;
}

bool PngDataCanHoldRows(const std::vector<std::string_view>& idat, std::uint64_t rowBytes)
{
    // Deflate cannot expand data beyond about 1032 to one, so a larger claim is refused without
    // inflating.
    constexpr std::uint64_t kMostBytesFromOne = 1032;
    std::uint64_t compressed = 0;
    for (const std::string_view chunk : idat) compressed += chunk.size();
    return rowBytes <= compressed * kMostBytesFromOne;
}

bool PngDataHoldsExactlyRows(const std::vector<std::string_view>& idat, std::uint64_t rowBytes)
{
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return false;
    std::array<unsigned char, 64 * 1024> scratch;
    std::uint64_t produced = 0;
    bool over = false;
    int ret = Z_OK;
    for (std::size_t i = 0; i < idat.size() && ret == Z_OK && !over; ++i) {
        // A chunk holds at most 2^31-1 bytes, so one call takes all of it.
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(idat[i].data()));
        z.avail_in = static_cast<uInt>(idat[i].size());
        do {
            // The same buffer is overwritten each time, as only the count matters. A full buffer
            // may mean more output is waiting, hence another round on the same input.
            z.next_out = scratch.data();
            z.avail_out = static_cast<uInt>(scratch.size());
            ret = inflate(&z, Z_NO_FLUSH);
            produced += scratch.size() - z.avail_out;
            over = produced > rowBytes;
        } while (ret == Z_OK && z.avail_out == 0 && !over);
        if (ret == Z_BUF_ERROR) ret = Z_OK; // wants the next chunk's bytes
    }
    inflateEnd(&z);
    // Data that runs out early counts short, and data that runs over stopped the loop above the
    // mark, so equality rules out both.
    return produced == rowBytes;
}
