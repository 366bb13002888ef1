/*
 * Decides whether a PNG can be read at all, and gathers what the row decoder needs, without
 * inflating any image data. A file is first loaded whole, then its chunks are walked once from the
 * signature to IEND, with flags recording which chunks have passed so that order and duplicates
 * can be judged. Both public layout readers run this same walk and differ only in whether a
 * picture without a palette is accepted. The palette and transparent colour are stored during the
 * walk but the sizes only at its end, so a layout is complete only when the answer is Ok.
 */
#include "picture/png_layout.h"

#include <zlib.h>

#include "platform/memory.h"

namespace {

constexpr std::string_view kSignature{"\x89PNG\r\n\x1A\n", 8};
// libpng's default limits, kept so every build refuses the same sizes.
constexpr std::uint32_t kMaxSide = 1000000;
constexpr std::uint32_t kMaxChunkLength = 0x7FFFFFFF;

std::uint32_t Be32(std::string_view s, std::size_t at)
{
    // Each char goes through uint8_t first: where char is signed, 0x89 would otherwise widen to
    // 0xFFFFFF89 and spoil the higher bytes. The caller must have checked that four bytes exist at
    // `at`.
    return (static_cast<std::uint32_t>(static_cast<std::uint8_t>(s[at])) << 24)
           | (static_cast<std::uint32_t>(static_cast<std::uint8_t>(s[at + 1])) << 16)
           | (static_cast<std::uint32_t>(static_cast<std::uint8_t>(s[at + 2])) << 8)
           | static_cast<std::uint8_t>(s[at + 3]);
}

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

struct Header {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int depth = 0;
    int colourType = 0;
    bool interlaced = false;
};

// May leave `h` partly filled on false, so the caller must drop it then. Passing guarantees a
// depth from 1 to 16, which the later shifts by depth rely on.
bool ParseHeader(std::string_view data, Header& h)
{
    if (data.size() != 13) return false;
    h.width = Be32(data, 0);
    h.height = Be32(data, 4);
    h.depth = static_cast<std::uint8_t>(data[8]);
    h.colourType = static_cast<std::uint8_t>(data[9]);
    const int compression = static_cast<std::uint8_t>(data[10]);
    const int filter = static_cast<std::uint8_t>(data[11]);
    const int interlace = static_cast<std::uint8_t>(data[12]);
    h.interlaced = interlace == 1;
    return h.width != 0 && h.width <= kMaxSide && h.height != 0 && h.height <= kMaxSide
           && PngDepthFits(h.colourType, h.depth) && compression == 0 && filter == 0 && interlace <= 1;
}

// The picture must fit the plain form's limit, counted as the BMP it becomes.
bool WithinLimits(const Header& h)
{
    // A 2-bit palette picture is widened to 4 bits and one without a palette becomes 8-bit, so
    // those depths are counted, not the file's.
    const int bits = h.colourType != 3 ? 8 : h.depth == 2 ? 4 : h.depth;
    const std::uint64_t rowBytes = RowBytesFor(h.width, bits);
    return rowBytes * h.height <= kMaxPixelBytes;
}

// tRNS of a grey (2 bytes) or RGB (6 bytes) picture; masked to the depth as PNG says. Any
// other is ignored, as it changes no palette picture's indices.
void ReadTransparentColour(std::string_view data, const Header& h, PngLayout& out)
{
    const std::size_t samples = h.colourType == 0 ? 1 : h.colourType == 2 ? 3 : 0;
    if (samples == 0 || data.size() != 2 * samples) return;
    // At depth 4 the mask is 15, so a stored 0x123F is kept as 0x000F.
    const unsigned mask = h.depth == 16 ? 0xFFFF : (1u << h.depth) - 1;
    for (std::size_t i = 0; i < samples; ++i) {
        const unsigned v = (static_cast<unsigned>(static_cast<std::uint8_t>(data[2 * i])) << 8)
                           | static_cast<std::uint8_t>(data[2 * i + 1]);
        out.transparentColour[i] = static_cast<std::uint16_t>(v & mask);
    }
    out.hasTransparentColour = true;
}

void ReadPalette(std::string_view data, int depth, std::vector<RgbQuad>& palette)
{
    // Entries no index can reach are dropped: nine entries at depth 2 become four.
    const std::size_t n = std::min(data.size() / 3, std::size_t{1} << depth);
    palette.clear();
    // PLTE stores red, green, blue, while the table entry takes blue first, so entry 1 is built
    // from bytes 5, 4 and 3.
    for (std::size_t i = 0; i < n; ++i)
        palette.push_back(RgbQuad{static_cast<std::uint8_t>(data[3 * i + 2]),
                                  static_cast<std::uint8_t>(data[3 * i + 1]), static_cast<std::uint8_t>(data[3 * i]),
                                  0});
}

} // namespace

bool ReadWholePng(platform::ByteSource& file, std::string& bytes)
{
    const auto size = static_cast<std::size_t>(file.Size());
    bytes.clear();
    bytes.reserve(size);
    // Asked for between reserve and resize, because resize writes the pages, and within the
    // reserved capacity it keeps the same buffer.
    platform::PreferLargePages(bytes.data(), bytes.capacity());
    bytes.resize(size);
    std::size_t got = 0;
    if (!file.ReadAt(0, bytes.data(), size, got)) return false;
    bytes.resize(got); // a file cut since it was opened: what it still holds
    return true;
}

bool IsPngSignature(std::string_view file) { return file.starts_with(kSignature); }

bool IsPngSignature(platform::ByteSource& file)
{
    char head[8];
    std::size_t got = 0;
    // Only the bytes really read are compared, so a file shorter than eight bytes simply fails to
    // match.
    return file.ReadAt(0, head, sizeof head, got) && IsPngSignature(std::string_view(head, got));
}

// zlib's CRC is PNG's, computed several bytes at a step: every chunk of the file is checked.
std::uint32_t PngCrc(std::string_view bytes)
{
    return static_cast<std::uint32_t>(
        crc32_z(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<z_size_t>(bytes.size())));
}

namespace {

PictureRead ReadLayout(std::string_view file, PngLayout& out, bool anyColour)
{
    out = PngLayout{};
    if (!IsPngSignature(file)) return PictureRead::Unreadable;
    Header h;
    bool haveHeader = false, havePalette = false, haveData = false, dataEnded = false, haveTransparency = false;
    for (std::size_t at = kSignature.size();;) {
        // The subtraction cannot wrap: `at` starts after a matched signature and moves only past
        // chunks already found to fit.
        if (file.size() - at < 8) return PictureRead::Unreadable; // cut short, or no IEND
        const std::uint32_t length = Be32(file, at);
        const std::string_view type = file.substr(at + 4, 4);
        if (length > kMaxChunkLength || !IsLetter(type[0]) || !IsLetter(type[1]) || !IsLetter(type[2])
            || !IsLetter(type[3]))
            return PictureRead::Unreadable;
        // Without a palette the answer is known once the header has passed.
        if (type == "IDAT" && haveHeader && h.colourType != 3 && !anyColour) return PictureRead::NotIndexed;
        // Twelve bytes surround the data: length, type and CRC. Testing for them first keeps the
        // second subtraction from wrapping.
        if (file.size() - at < 12 || length > file.size() - at - 12) return PictureRead::Unreadable;
        const std::string_view data = file.substr(at + 8, length);
        // Bit 0x20 is the lower-case bit: a capital first letter, as in IDAT, marks a chunk a
        // reader may not skip.
        const bool critical = (type[0] & 0x20) == 0;
        // The CRC covers the type and data but not the length. For a 13-byte IHDR at 8, it sums 17
        // bytes from 12 and compares with the value at 29; the next chunk starts at 33.
        if (PngCrc(file.substr(at + 4, 4 + length)) != Be32(file, at + 8 + length)) return PictureRead::Unreadable;
        at += 12 + std::size_t{length};
        // Set before the branches, so IDAT, tEXt, IDAT is refused at the second IDAT.
        if (haveData && type != "IDAT") dataEnded = true;

        if (!haveHeader) {
            if (type != "IHDR" || !ParseHeader(data, h)) return PictureRead::Unreadable;
            haveHeader = true;
        } else if (type == "IHDR") {
            return PictureRead::Unreadable;
        } else if (type == "PLTE") {
            if (haveData) continue; // too late to matter; libpng lets it pass
            if (havePalette) return PictureRead::Unreadable;
            havePalette = true;
            if (h.colourType != 3) continue; // a suggestion for true-colour viewers
            if (length == 0 || length % 3 != 0 || length > 3 * 256) return PictureRead::Unreadable;
            ReadPalette(data, h.depth, out.palette);
        } else if (type == "IDAT") {
            // The image data is one run of chunks.
            if (dataEnded || (!havePalette && h.colourType == 3)) return PictureRead::Unreadable;
            haveData = true;
        } else if (type == "tRNS") {
            // The first tRNS before the image data uses up the turn, even if its length is wrong.
            if (haveData || haveTransparency) continue; // out of place: ignored
            haveTransparency = true;
            ReadTransparentColour(data, h, out);
        } else if (type == "IEND") {
            // Bytes after IEND are not looked at.
            if (!haveData) return PictureRead::Unreadable;
            break;
        } else if (critical) {
            return PictureRead::Unreadable; // a critical chunk no reader knows
        }
    }
    // Tested after the walk, so a damaged file that is also too large is Unreadable, not TooLarge.
    if (!WithinLimits(h)) return PictureRead::TooLarge;
    out.width = h.width;
    out.height = h.height;
    out.depth = h.depth;
    out.interlaced = h.interlaced;
    out.colourType = h.colourType;
    return PictureRead::Ok;
}

} // namespace

PictureRead ReadPngLayout(std::string_view file, PngLayout& out) { return ReadLayout(file, out, false); }

PictureRead ReadAnyPngLayout(std::string_view file, PngLayout& out) { return ReadLayout(file, out, true); }

bool PngDepthFits(int colourType, int depth)
{
    switch (colourType) {
    case 0: return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
    case 3: return depth == 1 || depth == 2 || depth == 4 || depth == 8;
    case 2:
    case 4:
    case 6: return depth == 8 || depth == 16;
    default: return false;
    }
}
