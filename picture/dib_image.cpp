/*
 * Holds one picture as BMP headers, a colour table and bottom-up pixel rows, and converts files to
 * that form and back. The reading methods that load a picture meet in Read, which picks the PNG or
 * BMP decoder by signature and takes the result over only when it is Ok; Create makes a black
 * picture instead. The encoders build their bytes from the same members and return an empty string
 * when there is nothing to encode. Pixels and table entries can be changed only between BeginEdit
 * and EndEdit, on a valid picture.
 */
#include "picture/DibImage.h"

#include <algorithm>
#include <new>

#include "picture/palette_map.h"
#include "picture/png_layout.h"
#include "platform/fs.h"

namespace {

// Files larger than this cannot hold a picture we accept, even RLE-coded.
constexpr std::uint64_t kMaxFileBytes = kMaxPixelBytes * 2 + (1u << 20);

// An empty encoding means there is nothing to write.
bool WriteWhole(const std::string& path, const std::string& bytes)
{
    // The chain stops at the first failure, so Commit is reached only after the whole content was
    // written.
    platform::AtomicFile out;
    return !bytes.empty() && out.Open(path) && out.Write(bytes) && out.Commit();
}

} // namespace

void DibImage::Release()
{
    // An image that is not valid is left alone, so code that fails before setting m_bValid must
    // clear its own buffers.
    if (!m_bValid) return;
    m_colorTable.clear();
    m_colorTable.shrink_to_fit();
    m_bits.clear();
    m_bits.shrink_to_fit();
    m_nDecodedBytes = 0;
    m_bFromColours = false;
    m_bValid = false;
    m_bEditing = false; // a later picture must not start out writable
}

PictureRead DibImage::ReadPicture(const std::string& path, int* error) { return Read(path, nullptr, error); }

// Maps a truecolour picture onto the palette while its rows are read. The miss is filled in only
// for NotInPalette; with any other result the caller's value stays as it was.
PictureRead DibImage::ReadPicture(const std::string& path, const PaletteMap& palette, PaletteMiss& miss, int* error)
{
    BlockMapper mapper(palette);
    const PictureRead read = Read(path, &mapper, error);
    if (read == PictureRead::NotInPalette) miss = mapper.Miss();
    // Started tells that the mapper was handed rows. An indexed picture never gets that far and
    // keeps the table from its own file.
    if (read == PictureRead::Ok && mapper.Started()) {
        m_colorTable = palette.Table();
        m_nColors = static_cast<int>(palette.Colours().size());
    }
    return read;
}

PictureRead DibImage::ReadPicture(const std::string& path, ColourRows& rows, int* error)
{
    return Read(path, &rows, error);
}

// For a BMP, a truecolour file ends in NotIndexed before its pixels are read. The flag makes no
// difference to a PNG.
PictureRead DibImage::ReadIndexedPicture(const std::string& path, int* error)
{
    return Read(path, nullptr, error, true);
}

// Leaves the picture held by this object alone. Both sizes are zero unless the result is Ok.
PictureRead DibImage::ReadSize(const std::string& path, int& width, int& height, int* error)
{
    width = height = 0;
    platform::InputFile file;
    if (!file.Open(path, kMaxFileBytes, error)) return PictureRead::Unreadable;
    std::uint32_t w = 0, h = 0;
    PictureRead read = PictureRead::Unreadable;
    try {
        if (IsPngSignature(file)) {
            // The chunks are checked whole, as the reader checks them; no row is decoded.
            std::string bytes;
            PngLayout layout;
            if (ReadWholePng(file, bytes)) read = ReadAnyPngLayout(bytes, layout);
            w = layout.width;
            h = layout.height;
        } else {
            read = ReadBmpSize(file, w, h);
        }
    } catch (const std::bad_alloc&) {
        read = PictureRead::Unreadable;
    }
    // Written only for a non-zero error, so a picture that is merely malformed does not overwrite
    // the caller's value here.
    if (error && file.Error() != 0) *error = file.Error();
    if (read != PictureRead::Ok) return read;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return PictureRead::Ok;
}

// The old picture is dropped first, so after a failed read the object holds none. Decoding goes
// into a local DecodedPicture, and the members change only once the result is Ok.
PictureRead DibImage::Read(const std::string& path, ColourRows* rows, int* error, bool indexedOnly)
{
    Release();
    // Read where the decoders need it, so the file's bytes are never held beside the pixels.
    platform::InputFile file;
    if (!file.Open(path, kMaxFileBytes, error)) return PictureRead::Unreadable;
    DecodedPicture decoded;
    PictureRead read = PictureRead::Unreadable;
    try {
        const bool png = IsPngSignature(file);
        // Given rows take precedence over indexedOnly. The plain BMP decoder returns a bool, so
        // its failure leaves `read` at Unreadable, the value it started with.
        if (rows) read = png ? DecodePng(file, decoded, *rows) : DecodeBmp(file, decoded, *rows);
        else if (png) read = DecodePng(file, decoded);
        else if (indexedOnly) read = DecodeIndexedBmp(file, decoded);
        else if (DecodeBmp(file, decoded)) read = PictureRead::Ok;
    } catch (const std::bad_alloc&) {
        read = PictureRead::Unreadable;
    }
    if (error && file.Error() != 0) *error = file.Error();
    if (read != PictureRead::Ok) return read;
    m_fileHeader = decoded.file;
    m_infoHeader = decoded.info;
    m_nColors = decoded.fileColors;
    m_bTruncated = decoded.truncated;
    m_nDecodedBytes = decoded.decodedBytes;
    m_bFromColours = decoded.fromColours;
    m_colorTable = std::move(decoded.table);
    m_bits = std::move(decoded.bits);
    m_bValid = true;
    return PictureRead::Ok;
}

// Only indexed pictures of up to 8 bits can be encoded. PNG wants the top row first and no row
// padding, so the stored rows are walked backwards and cut to their used bytes.
std::string DibImage::EncodePng() const
{
    if (!m_bValid || BitCount() > 8) return {};
    PngPicture p;
    p.width = static_cast<std::uint32_t>(Width());
    p.height = static_cast<std::uint32_t>(Height());
    p.bitDepth = BitCount();
    p.palette = m_colorTable;
    const std::size_t rowBytes = RowBytes();
    // Rounded up to whole bytes: 10 pixels of 4 bits take (40 + 7) / 8 = 5 bytes, while the BMP
    // row is padded to 8.
    const std::size_t pngRowBytes = (static_cast<std::size_t>(Width()) * BitCount() + 7) / 8;
    p.rows.reserve(pngRowBytes * p.height);
    for (std::size_t y = p.height; y-- > 0;) {
        const auto row = m_bits.begin() + static_cast<std::ptrdiff_t>(y * rowBytes);
        p.rows.insert(p.rows.end(), row, row + static_cast<std::ptrdiff_t>(pngRowBytes));
    }
    return ::EncodePng(p);
}

// Depths below 24 get a full table of 2^bits black entries, 16 of them for 4 bits; 24 and above
// get none. A zero width or height is accepted and gives an empty pixel array.
bool DibImage::Create(int width, int height, int bits)
{
    Release();
    if (width < 0 || height < 0 || bits <= 0 || bits > 32) return false;
    // Multiplied in 64 bits and checked against the limit before it is narrowed to size_t for the
    // allocation.
    const std::uint64_t size = RowBytesFor(width, bits) * static_cast<std::uint64_t>(height);
    if (size > kMaxWorkingBytes) return false;
    try {
        m_colorTable.assign(bits < 24 ? (std::size_t{1} << bits) : 0, RgbQuad{});
        m_bits.assign(static_cast<std::size_t>(size), 0);
    } catch (const std::bad_alloc&) {
        // Release would skip these, as m_bValid is still false; the table may already be allocated
        // when the pixels fail.
        m_colorTable.clear();
        m_bits.clear();
        return false;
    }
    const BmpHeaders headers = PlainBmpHeaders(width, height, bits);
    m_fileHeader = headers.file;
    m_infoHeader = headers.info;
    m_nColors = bits < 24 ? (1 << bits) : 0;
    m_bValid = true;
    return true;
}

// The pixels go out unchanged because they are already bottom-up and padded as the file needs
// them. The headers are written as held, so their offset and size fields must agree with the table
// and pixel array.
std::string DibImage::EncodeBmp() const
{
    if (!m_bValid) return {};
    std::string bytes;
    bytes.reserve(54 + m_colorTable.size() * 4 + m_bits.size());
    AppendFileHeader(bytes, m_fileHeader);
    AppendInfoHeader(bytes, m_infoHeader);
    for (const RgbQuad& q : m_colorTable) {
        bytes.push_back(static_cast<char>(q.rgbBlue));
        bytes.push_back(static_cast<char>(q.rgbGreen));
        bytes.push_back(static_cast<char>(q.rgbRed));
        bytes.push_back(static_cast<char>(q.rgbReserved));
    }
    bytes.append(reinterpret_cast<const char*>(m_bits.data()), m_bits.size());
    return bytes;
}

// Writes a 32-bit picture in which index 0 is black and other indices are white, all of it opaque.
// The pixels start at 122: 14 bytes of file header and 108 of V4 header.
std::string DibImage::EncodeMaskBmp() const
{
    if (!m_bValid) return {};
    const int w = Width();
    const int h = Height();
    const std::uint64_t fileBytes = 122
                                    + std::uint64_t{4} * static_cast<std::uint64_t>(w) * static_cast<std::uint64_t>(h);
    if (fileBytes > 0xFFFFFFFFu) return {}; // bfSize could not hold it
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(fileBytes));
    BitmapFileHeader file;
    file.bfType = kBmpMagic;
    file.bfSize = static_cast<std::uint32_t>(fileBytes);
    file.bfOffBits = 122;
    BitmapInfoHeader info; // the first 40 bytes of the 108-byte V4 header
    info.biSize = 108;
    info.biWidth = w;
    info.biHeight = h;
    info.biPlanes = 1;
    info.biBitCount = 32;
    info.biCompression = kBiBitfields;
    AppendFileHeader(bytes, file);
    AppendInfoHeader(bytes, info);
    // Red, green, blue and alpha masks in that order; red is the lowest byte, so a pixel's bytes
    // run red, green, blue, alpha.
    AppendU32(bytes, 0x000000FF);
    AppendU32(bytes, 0x0000FF00);
    AppendU32(bytes, 0x00FF0000);
    AppendU32(bytes, 0xFF000000);
    AppendU32(bytes, 0x73524742); // LCS_sRGB
    // These 48 bytes complete the header: 40 + 16 for the masks + 4 for the colour space + 48 =
    // 108.
    bytes.append(36 + 12, '\0');  // endpoints and gammas
    const int mask = (1 << (BitCount() & 31)) - 1;
    // A positive height means the bottom row comes first. Four-byte pixels need no row padding.
    for (int y = h - 1; y >= 0; --y) {
        for (int x = 0; x < w; ++x) {
            const char v = (GetPixelIndex(x, y) & mask) != 0 ? '\xFF' : '\0';
            bytes.push_back(v);
            bytes.push_back(v);
            bytes.push_back(v);
            bytes.push_back('\xFF');
        }
    }
    return bytes;
}

bool DibImage::WriteBmp(const std::string& path) const { return WriteWhole(path, EncodeBmp()); }

// A position outside the picture, an index past the table or a depth not handled here gives an
// all-zero colour.
RgbQuad DibImage::GetPixelColor(int x, int y) const
{
    if (!m_bValid || x < 0 || y < 0 || x >= Width() || y >= Height()) return RgbQuad{};
    const std::uint8_t* row = Row(y);
    switch (BitCount()) {
    case 1:
    case 4:
    case 8: {
        const int index = GetPixelIndex(x, y);
        return static_cast<std::size_t>(index) < m_colorTable.size() ? m_colorTable[index] : RgbQuad{};
    }
    case 24: {
        const std::uint8_t* p = row + static_cast<std::size_t>(x) * 3;
        // The file stores blue, green, red, which is also the member order of RgbQuad.
        return RgbQuad{p[0], p[1], p[2], 0};
    }
    case 32: {
        const std::uint8_t* p = row + static_cast<std::size_t>(x) * 4;
        return RgbQuad{p[0], p[1], p[2], 0};
    }
    default: return RgbQuad{};
    }
}

// Returns -1 for a position outside the picture and for depths that have no indices, so callers
// must test before using it as a subscript.
int DibImage::GetPixelIndex(int x, int y) const
{
    if (!m_bValid || x < 0 || y < 0 || x >= Width() || y >= Height()) return -1;
    const std::uint8_t* row = Row(y);
    switch (BitCount()) {
    case 8: return row[x];
    case 4: return NibbleAt(row, x);
    case 1:
        // Leftmost pixel in the most significant bit.
        return (row[x / 8] >> (7 - (x & 7))) & 1;
    default: return -1;
    }
}

// Unlike GetPixelIndex, this checks neither validity nor range: the caller must pass a span inside
// a valid picture and room for count bytes. Depths without indices give zeros, not -1.
void DibImage::ReadIndices(int x0, int y, int count, std::uint8_t* out) const
{
    const std::uint8_t* row = Row(y);
    switch (BitCount()) {
    case 8: std::copy(row + x0, row + x0 + count, out); return;
    case 4:
        for (int x = x0; x < x0 + count; ++x) *out++ = NibbleAt(row, x);
        return;
    case 1:
        for (int x = x0; x < x0 + count; ++x) *out++ = static_cast<std::uint8_t>((row[x / 8] >> (7 - (x & 7))) & 1);
        return;
    default: std::fill(out, out + count, std::uint8_t{0});
    }
}

bool DibImage::SetPixelIndex(int x, int y, int index)
{
    if (!m_bValid || !m_bEditing || x < 0 || y < 0 || x >= Width() || y >= Height()) return false;
    // Rows are bottom-up, so y = 0 is the last one in m_bits.
    std::uint8_t* row = m_bits.data() + RowBytes() * static_cast<std::size_t>(Height() - 1 - y);
    switch (BitCount()) {
    case 8: row[x] = static_cast<std::uint8_t>(index); return true;
    case 4: SetNibble(row, x, index); return true;
    case 1: {
        std::uint8_t& b = row[x / 8];
        const int bit = 7 - (x & 7);
        // Clears the pixel's bit, then sets it from the lowest bit of index; the other seven
        // pixels stay. For x = 10 that is bit 5 of byte 1.
        b = static_cast<std::uint8_t>((b & ~(1 << bit)) | ((index & 1) << bit));
        return true;
    }
    default: return false;
    }
}

// Takes 0x00RRGGBB and stores it as blue, green, red. Outside an edit, outside the picture or at a
// depth other than 24 it does nothing and reports nothing.
void DibImage::SetPixelRgb(int x, int y, std::uint32_t rgb)
{
    if (!m_bValid || !m_bEditing || BitCount() != 24 || x < 0 || y < 0 || x >= Width() || y >= Height()) return;
    std::uint8_t* p = m_bits.data() + RowBytes() * static_cast<std::size_t>(Height() - 1 - y)
                      + static_cast<std::size_t>(x) * 3;
    p[0] = static_cast<std::uint8_t>(rgb & 0xFF);
    p[1] = static_cast<std::uint8_t>((rgb >> 8) & 0xFF);
    p[2] = static_cast<std::uint8_t>((rgb >> 16) & 0xFF);
}

// Has no effect without a valid picture, so it must follow a successful read or Create; both of
// those start by ending any earlier edit of a valid picture.
void DibImage::BeginEdit()
{
    if (m_bValid && !m_bEditing) m_bEditing = true;
}

void DibImage::EndEdit()
{
    if (m_bValid && m_bEditing) m_bEditing = false;
}

// Recolours every pixel that uses index i without touching the pixels. Pictures with an empty
// table, such as those Create makes at 24 bits, refuse every i.
bool DibImage::SetTableEntry(int i, RgbQuad colour)
{
    if (!m_bValid || !m_bEditing || i < 0 || static_cast<std::size_t>(i) >= m_colorTable.size()) return false;
    m_colorTable[static_cast<std::size_t>(i)] = colour;
    return true;
}
