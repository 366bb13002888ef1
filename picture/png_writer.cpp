#include <zlib.h>

#include <array>
#include <limits>
#include <new>
#include <string_view>

#include "picture/png_format.h"
#include "picture/png_layout.h"

// Our own writer over zlib, the same on every system, so both builds write the same bytes:
// every row unfiltered (PNG's advice for palette pictures), deflated at zlib's default level
// (level 9 takes some 30 times as long on pictures of few colours, for a tenth less).
namespace {

int Channels(int colourType)
{
    switch (colourType) {
    case 0:
    case 3: return 1;
    case 2: return 3;
    case 4: return 2;
    case 6: return 4;
    default: return 0;
    }
}

// The bytes of one packed row; 0 when the picture cannot be written as it stands.
std::size_t RowBytes(const PngPicture& p)
{
    constexpr std::uint32_t kMaxSide = std::numeric_limits<std::int32_t>::max(); // PNG's own limit
    if (p.width == 0 || p.height == 0 || p.width > kMaxSide || p.height > kMaxSide) return 0;
    if (p.interlaced || !PngDepthFits(p.colourType, p.bitDepth)) return 0;
    const bool indexed = p.colourType == 3;
    if (indexed && (p.palette.empty() || p.palette.size() > (std::size_t{1} << p.bitDepth))) return 0;
    if (!indexed && !p.palette.empty()) return 0;
    if (p.transparency.size() > (indexed ? p.palette.size() : 0)) return 0;
    const std::size_t rowBytes = (std::size_t{p.width} * Channels(p.colourType) * p.bitDepth + 7) / 8;
    return p.rows.size() / p.height == rowBytes && p.rows.size() % p.height == 0 ? rowBytes : 0;
}

void AppendU32(std::string& out, std::uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xFF);
}

void AppendChunk(std::string& out, const char (&type)[5], std::string_view data)
{
    AppendU32(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t start = out.size();
    out.append(type, 4);
    out += data;
    const auto* bytes = reinterpret_cast<const Bytef*>(out.data() + start);
    AppendU32(out, static_cast<std::uint32_t>(crc32(0, bytes, static_cast<uInt>(out.size() - start))));
}

// Feeds one piece to deflate, taking all it gives; false when zlib fails.
bool Feed(z_stream& z, const Bytef* data, std::size_t n, int flush, std::string& out)
{
    std::array<Bytef, 1 << 16> buffer{};
    z.next_in = const_cast<Bytef*>(data);
    z.avail_in = static_cast<uInt>(n);
    int status = Z_OK;
    do {
        z.next_out = buffer.data();
        z.avail_out = static_cast<uInt>(buffer.size());
        status = deflate(&z, flush);
        if (status == Z_STREAM_ERROR) return false;
        out.append(reinterpret_cast<const char*>(buffer.data()), buffer.size() - z.avail_out);
    } while (z.avail_out == 0);
    return z.avail_in == 0 && (flush != Z_FINISH || status == Z_STREAM_END);
}

// Each row behind its filter-type byte (0, none), deflated as one zlib stream, row by row so
// the picture is never copied whole.
bool Deflate(const PngPicture& p, std::size_t rowBytes, std::string& out)
{
    z_stream z{};
    if (deflateInit(&z, Z_DEFAULT_COMPRESSION) != Z_OK) return false;
    const Bytef none = 0;
    bool ok = true;
    for (std::size_t y = 0; y < p.height && ok; ++y)
        ok = Feed(z, &none, 1, Z_NO_FLUSH, out) && Feed(z, p.rows.data() + y * rowBytes, rowBytes, Z_NO_FLUSH, out);
    ok = ok && Feed(z, nullptr, 0, Z_FINISH, out);
    deflateEnd(&z);
    return ok;
}

std::string Header(const PngPicture& p)
{
    std::string h;
    AppendU32(h, p.width);
    AppendU32(h, p.height);
    h += {static_cast<char>(p.bitDepth), static_cast<char>(p.colourType), 0, 0, 0};
    return h;
}

std::string Palette(const PngPicture& p)
{
    std::string out;
    for (const RgbQuad& q : p.palette)
        out += {static_cast<char>(q.rgbRed), static_cast<char>(q.rgbGreen), static_cast<char>(q.rgbBlue)};
    return out;
}

} // namespace

std::string EncodePng(const PngPicture& p)
{
    try {
        const std::size_t rowBytes = RowBytes(p);
        if (rowBytes == 0 || rowBytes > std::numeric_limits<uInt>::max()) return {};
        std::string data;
        if (!Deflate(p, rowBytes, data)) return {};
        std::string out("\x89PNG\r\n\x1A\n", 8);
        AppendChunk(out, "IHDR", Header(p));
        if (!p.palette.empty()) AppendChunk(out, "PLTE", Palette(p));
        if (!p.transparency.empty())
            AppendChunk(out, "tRNS", std::string(p.transparency.begin(), p.transparency.end()));
        if (!p.text.empty()) AppendChunk(out, "tEXt", std::string("Comment\0", 8) + p.text);
        // One IDAT per 1 MiB keeps every chunk far below PNG's 2^31 - 1 length limit.
        constexpr std::size_t kIdatBytes = std::size_t{1} << 20;
        for (std::size_t at = 0; at < data.size(); at += kIdatBytes)
            AppendChunk(out, "IDAT", std::string_view(data).substr(at, kIdatBytes));
        AppendChunk(out, "IEND", "");
        return out;
    } catch (const std::bad_alloc&) {
        return {};
    }
}
