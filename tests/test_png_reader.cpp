#include <gtest/gtest.h>

#include <fstream>
#include <random>

#include <zlib.h>

#include "engine/ChipMaker.h"
#include "picture/png_bounds.h"
#include "picture/png_layout.h"
#include "png_builder.h"
#include "test_support.h"
#include "text/messages.h"

using testsupport::TempDir;

namespace {

// The second component, 255 - i, differs for each i up to 255, so no two of 256 entries match even
// where the others wrap round. None is black either: that component reaches 0 at i = 255, where
// the first is 766 mod 256 = 254. A wrong index or an unfilled entry therefore shows.
std::vector<RgbQuad> Colours(int n)
{
    std::vector<RgbQuad> c;
    for (int i = 0; i < n; ++i)
        c.push_back(RgbQuad{static_cast<std::uint8_t>(3 * i + 1), static_cast<std::uint8_t>(255 - i),
                            static_cast<std::uint8_t>(7 * i + 2), 0});
    return c;
}

std::vector<int> RandomIndices(std::size_t n, int depth, std::uint32_t seed)
{
    std::mt19937 rng(seed);
    std::vector<int> v(n);
    // The standard fixes the sequence of mt19937 but not that of its distributions, so the plain
    // remainder gives the same pixels with every library. Depth 2 yields 0 to 3.
    for (int& x : v) x = static_cast<int>(rng() % (1u << depth));
    return v;
}

struct DepthCase {
    int depth;
    bool interlaced;
    int bmpBits;
    std::uint32_t w = 13, h = 11;
};

class PngDepth : public ::testing::TestWithParam<DepthCase> {};

// Odd sizes put the last pixel of a row mid-byte, and Adam7 leaves some passes nearly empty.
TEST_P(PngDepth, ReadsEveryIndexAndTheWholePalette)
{
    const DepthCase c = GetParam();
    const std::uint32_t w = c.w, h = c.h;
    const std::vector<int> values = RandomIndices(w * h, c.depth, static_cast<std::uint32_t>(c.depth));
    PngPicture p = pngtest::Packed(w, h, c.depth, 3, values);
    p.palette = Colours(1 << c.depth);
    p.interlaced = c.interlaced;
    TempDir dir;
    testsupport::WriteAll(dir / "p.png", pngtest::Encode(p));

    DibImage d;
    ASSERT_EQ(d.ReadPicture(dir / "p.png"), PictureRead::Ok);
    EXPECT_EQ(d.Width(), static_cast<int>(w));
    EXPECT_EQ(d.Height(), static_cast<int>(h));
    EXPECT_EQ(d.BitCount(), c.bmpBits);
    for (std::uint32_t y = 0; y < h; ++y)
        for (std::uint32_t x = 0; x < w; ++x)
            ASSERT_EQ(d.GetPixelIndex(static_cast<int>(x), static_cast<int>(y)), values[y * w + x]) << x << "," << y;
    ASSERT_EQ(d.ColorTable().size(), std::size_t{1} << c.bmpBits);
    for (std::size_t i = 0; i < d.ColorTable().size(); ++i)
        EXPECT_EQ(d.ColorTable()[i], i < p.palette.size() ? p.palette[i] : RgbQuad{}) << i;
    // Rows are decoded into their places bottom row first: every byte, padding included, is
    // the plain form's.
    const std::size_t rowBytes = RowBytesFor(w, c.bmpBits);
    std::vector<std::uint8_t> plain(rowBytes * h, 0);
    for (std::uint32_t y = 0; y < h; ++y)
        for (std::uint32_t x = 0; x < w; ++x) {
            const std::size_t bit = std::size_t{x} * static_cast<std::size_t>(c.bmpBits);
            plain[(h - 1 - y) * rowBytes + bit / 8] |= static_cast<std::uint8_t>(values[y * w + x]
                                                                                 << (8 - c.bmpBits - bit % 8));
        }
    EXPECT_EQ(d.PixelBytes(), plain);
}

INSTANTIATE_TEST_SUITE_P(Depths, PngDepth,
                         ::testing::Values(DepthCase{1, false, 1}, DepthCase{2, false, 4}, DepthCase{4, false, 4},
                                           DepthCase{8, false, 8}, DepthCase{1, true, 1}, DepthCase{2, true, 4},
                                           DepthCase{4, true, 4}, DepthCase{8, true, 8},
                                           // 3 x 2: Adam7's passes 2, 4 and 6 hold no pixel and no filter byte.
                                           DepthCase{8, true, 8, 3, 2}, DepthCase{2, true, 4, 3, 2}));

TEST(PngReader, ShortPaletteLeavesTheRestBlack)
{
    PngPicture p = pngtest::Packed(4, 1, 8, 3, {0, 1, 2, 200});
    p.palette = Colours(3);
    TempDir dir;
    testsupport::WriteAll(dir / "p.png", pngtest::Encode(p));
    DibImage d;
    ASSERT_EQ(d.ReadPicture(dir / "p.png"), PictureRead::Ok);
    // The count is that of the file's palette, not of the colour table, which goes on past it.
    EXPECT_EQ(d.FileColorCount(), 3);
    EXPECT_EQ(d.ColorTable()[2], p.palette[2]);
    EXPECT_EQ(d.ColorTable()[3], RgbQuad{});
    EXPECT_EQ(d.GetPixelIndex(3, 0), 200); // past PLTE: kept, drawn black
    EXPECT_EQ(d.GetPixelColor(3, 0), RgbQuad{});
}

// Transparency and comments change the file, never the picture.
TEST(PngReader, AncillaryChunksDoNotChangeThePicture)
{
    PngPicture p = pngtest::Packed(9, 5, 4, 3, RandomIndices(45, 4, 9));
    p.palette = Colours(16);
    PngPicture q = p;
    // Shorter than the palette, which PNG allows: the entries left out count as opaque.
    q.transparency = {0, 128, 255};
    q.text = "made by another editor";
    TempDir dir;
    testsupport::WriteAll(dir / "p.png", pngtest::Encode(p));
    testsupport::WriteAll(dir / "q.png", pngtest::Encode(q));
    // Without this, equal pictures would prove nothing if the encoder dropped the extra chunks.
    ASSERT_NE(testsupport::ReadAll(dir / "p.png"), testsupport::ReadAll(dir / "q.png"));
    DibImage a, b;
    ASSERT_EQ(a.ReadPicture(dir / "p.png"), PictureRead::Ok);
    ASSERT_EQ(b.ReadPicture(dir / "q.png"), PictureRead::Ok);
    EXPECT_EQ(a.EncodeBmp(), b.EncodeBmp());
}

// Another editor may leave bits set past a row's last pixel; the decoders differ in what
// they pass on, so the reader clears them.
TEST(PngReader, BitsPastTheLastPixelReadAsZero)
{
    // Depth 8 is left out because its rows have no spare bits.
    for (const int depth : {1, 2, 4}) {
        PngPicture p = pngtest::Packed(5, 3, depth, 3, RandomIndices(15, depth, 2));
        p.palette = Colours(1 << depth);
        PngPicture junk = p;
        // Picks the last byte of row y and sets the bits after the fifth pixel. At depth 1 five
        // bits are used and the mask is 0x07; at depth 2 ten bits leave 2 in the last byte, giving
        // 0x3F; at depth 4 twenty leave 4, giving 0x0F.
        for (std::size_t y = 0; y < 3; ++y) junk.rows[(y + 1) * (junk.rows.size() / 3) - 1] |= 0xFF >> (5 * depth % 8);
        ASSERT_NE(junk.rows, p.rows);
        DecodedPicture clean, dirty;
        ASSERT_EQ(DecodePng(pngtest::Encode(p), clean), PictureRead::Ok);
        ASSERT_EQ(DecodePng(pngtest::Encode(junk), dirty), PictureRead::Ok);
        EXPECT_EQ(dirty.bits, clean.bits) << depth;
    }
}

// What the loaders say for PNGs they cannot take, as source and as preset.
TEST(PngReader, RefusedFilesGetTheBmpMessages)
{
    TempDir dir;
    auto save = [&](const std::string& name, const std::string& bytes) {
        testsupport::WriteAll(dir / name, bytes);
        return dir / name;
    };
    PngPicture good = pngtest::Packed(16, 16, 8, 3, RandomIndices(256, 8, 3));
    good.palette = Colours(256);
    const std::string file = pngtest::Encode(good);
    const std::size_t ihdr = pngtest::FindChunk(file, "IHDR");
    const std::size_t idat = pngtest::FindChunk(file, "IDAT");
    const std::size_t plte = pngtest::FindChunk(file, "PLTE");
    ASSERT_NE(idat, std::string::npos);

    std::string badCrc = file;
    badCrc[idat + 9] ^= 0x40; // data changed, CRC left
    std::string badPlteCrc = file;
    badPlteCrc[plte + 8] ^= 0x01;
    std::string badText = file; // an ignored chunk, damaged all the same
    badText.insert(idat, pngtest::ChunkBytes("tEXt", std::string("Comment\0made elsewhere", 21)));
    badText[idat + 12] ^= 0x01;
    std::string badZlib = file;
    badZlib[idat + 8] = 0x7F; // not a deflate header
    pngtest::FixCrc(badZlib, idat);
    std::string huge = file; // 100000 x 100000: refused before any allocation
    for (int i = 0; i < 2; ++i) {
        huge[ihdr + 8 + 4 * i + 1] = 0x01;
        huge[ihdr + 8 + 4 * i + 2] = static_cast<char>(0x86);
        huge[ihdr + 8 + 4 * i + 3] = static_cast<char>(0xA0);
    }
    pngtest::FixCrc(huge, ihdr);

    // A truecolour preset has its own text; a picture over the pixel limit gets the limit's.
    struct Row {
        std::string path;
        const char* message;
        const char* presetMessage = nullptr; // when it differs from the source's
    };
    const Row rows[] = {
        {save("grey.png", pngtest::Encode(pngtest::Packed(4, 4, 8, 0, RandomIndices(16, 8, 1)))), msg::kTooManyColours,
         msg::kPresetNotIndexed},
        {save("rgb.png", pngtest::Encode(pngtest::Packed(4, 4, 8, 2, RandomIndices(16, 8, 1)))), msg::kTooManyColours,
         msg::kPresetNotIndexed},
        {save("rgba.png", pngtest::Encode(pngtest::Packed(4, 4, 8, 6, RandomIndices(16, 8, 1)))), msg::kTooManyColours,
         msg::kPresetNotIndexed},
        {save("crc.png", badCrc), msg::kBitmapReadFailed},
        {save("plte.png", badPlteCrc), msg::kBitmapReadFailed},
        {save("text.png", badText), msg::kBitmapReadFailed},
        {save("zlib.png", badZlib), msg::kBitmapReadFailed},
        {save("cut.png", file.substr(0, idat + 30)), msg::kBitmapReadFailed},
        {save("sig.png", file.substr(0, 8)), msg::kBitmapReadFailed},
        {save("huge.png", huge), msg::kPictureTooLarge},
    };
    for (const Row& r : rows) {
        testsupport::ViewedEngine e;
        EXPECT_EQ(testsupport::Headline(e.cm.LoadSourceBmp(r.path).m_strMsg), r.message) << r.path;
        EXPECT_FALSE(e.cm.Source().IsValid()) << r.path;
        EXPECT_EQ(testsupport::Headline(e.cm.LoadPresetBmp(r.path).m_strMsg),
                  r.presetMessage ? r.presetMessage : r.message)
            << r.path;
    }
}

// The chunk rules every build applies before its rows are decoded, so every system takes and
// refuses the same files.
TEST(PngReader, ChunkRulesAreTheSameEverywhere)
{
    PngPicture p = pngtest::Packed(10, 6, 4, 3, RandomIndices(60, 4, 5));
    p.palette = Colours(16);
    const std::string good = pngtest::Encode(p);
    const std::vector<pngtest::Chunk> c = pngtest::Chunks(good); // IHDR PLTE IDAT IEND
    ASSERT_EQ(c.size(), 4u);
    const pngtest::Chunk text{"tEXt", std::string("Comment\0hi", 10)};
    auto with = [&](std::vector<pngtest::Chunk> v) { return pngtest::Join(v); };
    auto header = [&](std::size_t at, const std::string& bytes) {
        std::vector<pngtest::Chunk> v = c;
        v[0].data.replace(at, bytes.size(), bytes);
        return pngtest::Join(v);
    };
    std::string badTextCrc = with({c[0], text, c[1], c[2], c[3]});
    badTextCrc[pngtest::FindChunk(badTextCrc, "tEXt") + 8 + 10] ^= 1;
    std::string overlong = good; // a length above 2^31 - 1
    overlong.insert(pngtest::FindChunk(good, "IDAT"), std::string("\x80\0\0\0tEXt", 8));
    PngPicture grey = pngtest::Packed(4, 4, 8, 0, RandomIndices(16, 8, 1));
    std::string greyBadData = pngtest::Encode(grey);
    greyBadData[pngtest::FindChunk(greyBadData, "IDAT") + 9] ^= 0x40;
    const std::size_t half = c[2].data.size() / 2;

    struct Row {
        const char* what;
        std::string file;
        PictureRead want;
    };
    const Row rows[] = {
        {"a chunk before IHDR", with({text, c[0], c[1], c[2], c[3]}), PictureRead::Unreadable},
        {"two IHDR", with({c[0], c[0], c[1], c[2], c[3]}), PictureRead::Unreadable},
        {"IHDR of 14 bytes", with({{"IHDR", c[0].data + '\0'}, c[1], c[2], c[3]}), PictureRead::Unreadable},
        {"width 0", header(0, std::string(4, '\0')), PictureRead::Unreadable},
        {"width 1000001, though small", header(0, std::string("\0\x0F\x42\x41", 4)), PictureRead::Unreadable},
        {"depth 3", header(8, "\3"), PictureRead::Unreadable},
        {"palette of depth 16", header(8, "\x10"), PictureRead::Unreadable},
        {"colour type 5", header(9, "\5"), PictureRead::Unreadable},
        {"compression 1", header(10, "\1"), PictureRead::Unreadable},
        {"filter method 1", header(11, "\1"), PictureRead::Unreadable},
        {"interlace 2", header(12, "\2"), PictureRead::Unreadable},
        {"no PLTE", with({c[0], c[2], c[3]}), PictureRead::Unreadable},
        {"PLTE after IDAT", with({c[0], c[2], c[1], c[3]}), PictureRead::Unreadable},
        {"a second PLTE", with({c[0], c[1], c[1], c[2], c[3]}), PictureRead::Unreadable},
        {"empty PLTE", with({c[0], {"PLTE", ""}, c[2], c[3]}), PictureRead::Unreadable},
        {"PLTE not of whole entries", with({c[0], {"PLTE", c[1].data + "\1"}, c[2], c[3]}), PictureRead::Unreadable},
        {"PLTE of 257 entries", with({c[0], {"PLTE", std::string(771, '\1')}, c[2], c[3]}), PictureRead::Unreadable},
        {"an unknown critical chunk", with({c[0], c[1], {"ABCD", "x"}, c[2], c[3]}), PictureRead::Unreadable},
        {"a chunk name not of letters", with({c[0], c[1], {"tE1t", "x"}, c[2], c[3]}), PictureRead::Unreadable},
        {"a length past 2^31", overlong, PictureRead::Unreadable},
        {"IEND before IDAT", with({c[0], c[1], c[3], c[2], c[3]}), PictureRead::Unreadable},
        {"no IEND", with({c[0], c[1], c[2]}), PictureRead::Unreadable},
        {"damaged data without a palette", greyBadData, PictureRead::NotIndexed},
        {"cut in the image data without a palette", greyBadData.substr(0, pngtest::FindChunk(greyBadData, "IDAT") + 9),
         PictureRead::NotIndexed},
        {"an ancillary chunk with a bad CRC", badTextCrc, PictureRead::Unreadable},
        {"an unknown ancillary chunk", with({c[0], {"quXx", "x"}, c[1], c[2], c[3]}), PictureRead::Ok},
        {"IDAT in two chunks",
         with({c[0], c[1], {"IDAT", c[2].data.substr(0, half)}, {"IDAT", c[2].data.substr(half)}, c[3]}),
         PictureRead::Ok},
        {"IDAT chunks split by another chunk",
         with({c[0], c[1], {"IDAT", c[2].data.substr(0, half)}, text, {"IDAT", c[2].data.substr(half)}, c[3]}),
         PictureRead::Unreadable},
        {"bytes after IEND", good + "trailing", PictureRead::Ok},
        {"another PLTE after the image data", with({c[0], c[1], c[2], {"PLTE", "\1\2\3"}, c[3]}), PictureRead::Ok},
        {"PLTE longer than the depth needs", with({c[0], {"PLTE", c[1].data + "\1\2\3"}, c[2], c[3]}), PictureRead::Ok},
    };
    DecodedPicture want;
    ASSERT_EQ(DecodePng(good, want), PictureRead::Ok);
    for (const Row& r : rows) {
        DecodedPicture got;
        ASSERT_EQ(DecodePng(r.file, got), r.want) << r.what;
        if (r.want != PictureRead::Ok) continue;
        EXPECT_EQ(got.bits, want.bits) << r.what;
        EXPECT_EQ(got.table, want.table) << r.what;
        EXPECT_EQ(got.fileColors, 16) << r.what;
    }
}

// The pixel limit counts a picture as the plain form it becomes: 2-bit rows are held at 4
// bits, so 65536 x 8192 fills the limit exactly and one row more is over it.
TEST(PngReader, TheLimitCountsThePictureAsItIsHeld)
{
    const auto be32 = [](std::uint32_t v) {
        return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                           static_cast<char>(v)};
    };
    const struct {
        std::uint32_t w, h;
        int depth;
        PictureRead want;
    } rows[] = {
        {65536, 8192, 2, PictureRead::Ok},  {65536, 8193, 2, PictureRead::TooLarge},
        {65536, 8192, 4, PictureRead::Ok},  {65536, 8193, 4, PictureRead::TooLarge},
        {16384, 16384, 8, PictureRead::Ok}, {16384, 16385, 8, PictureRead::TooLarge},
    };
    for (const auto& r : rows) {
        PngPicture p = pngtest::Packed(8, 1, r.depth, 3, std::vector<int>(8, 1));
        p.palette = Colours(4);
        std::vector<pngtest::Chunk> c = pngtest::Chunks(pngtest::Encode(p));
        c[0].data.replace(0, 8, be32(r.w) + be32(r.h));
        PngLayout l;
        EXPECT_EQ(ReadPngLayout(pngtest::Join(c), l), r.want) << r.w << "x" << r.h << " at " << r.depth;
    }
}

#ifdef __linux__
// Peak resident bytes since the last call: the kernel's high-water mark, reset each time.
std::uint64_t PeakResidentSinceLast()
{
    std::uint64_t kb = 0;
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) kb = std::stoull(line.substr(6));
    std::ofstream("/proc/self/clear_refs") << "5";
    return kb << 10;
}
#endif

// A chunk that claims 2^31-1 bytes in a file of a few hundred is refused before anything is
// allocated for it, whichever ancillary type it has.
TEST(PngReader, ChunkClaimingMoreThanTheFileIsRefusedUnallocated)
{
#ifndef __linux__
    GTEST_SKIP() << "reads the peak from /proc";
#else
    PngPicture p = pngtest::Packed(8, 8, 8, 3, RandomIndices(64, 8, 5));
    p.palette = Colours(256);
    const std::string good = pngtest::Encode(p);
    const std::size_t idat = pngtest::FindChunk(good, "IDAT");
    for (const char* type : {"tEXt", "zTXt", "iTXt", "sPLT"}) {
        // 7F FF FF FF is the largest length PNG allows, so the size of the file, not the length
        // rule, has to give it away. The "k" and the zero after it form a valid keyword.
        std::string bomb = good.substr(0, idat) + std::string("\x7F\xFF\xFF\xFF", 4) + type + "k"
                           + std::string(40, '\0');
        bomb += good.substr(idat);
        DecodedPicture out;
        // This call also resets the mark, so the next one covers the decoding.
        const std::uint64_t before = PeakResidentSinceLast();
        EXPECT_EQ(DecodePng(bomb, out), PictureRead::Unreadable) << type;
        const std::uint64_t peak = PeakResidentSinceLast();
        // The 64 MiB margin absorbs ordinary use yet is far below the 2 GiB claimed.
        EXPECT_LT(peak, before + (64u << 20)) << type;
    }
#endif
}

// Image data must inflate to exactly the declared rows: data past the last row is refused
// (not decoded to its end), and so is data short of them; the rows alone read.
TEST(PngReader, DataPastOrShortOfTheLastRowIsRefused)
{
    const std::uint32_t w = 8, h = 8;
    PngPicture p = pngtest::Packed(w, h, 8, 3, RandomIndices(w * h, 8, 11));
    p.palette = Colours(256);
    const std::string file = pngtest::Encode(p);
    std::string rows;
    for (std::uint32_t y = 0; y < h; ++y)
        rows += '\0' + std::string(reinterpret_cast<const char*>(p.rows.data()) + y * w, w);
    // Sizes tried are 72, 73, 72 plus 64 MiB, and 71. The zeros compress to very little, so a
    // small file stands for a huge output.
    const struct {
        std::string data;
        PictureRead result;
    } table[] = {
        {rows, PictureRead::Ok},
        {rows + '\0', PictureRead::Unreadable},
        {rows + std::string(64u << 20, '\0'), PictureRead::Unreadable},
        {rows.substr(0, rows.size() - 1), PictureRead::Unreadable},
    };
    for (const auto& r : table) {
        DecodedPicture out;
        EXPECT_EQ(DecodePng(pngtest::WithImageData(file, r.data), out), r.result) << r.data.size();
    }
}

// Deflate gives at most 258 bytes from two bits. zlib's best stream of zeros passes the
// bound that refuses a few bytes claiming a large picture before its rows are allocated,
// and the same stream claiming twice its bytes does not.
TEST(PngReader, ImageDataTooShortForItsRowsAtAnyRatioIsRefusedUndecoded)
{
    const std::string zeros(std::size_t{8} << 20, '\0');
    uLongf size = compressBound(static_cast<uLong>(zeros.size()));
    std::string z(size, '\0');
    compress2(reinterpret_cast<Bytef*>(z.data()), &size, reinterpret_cast<const Bytef*>(zeros.data()),
              static_cast<uLong>(zeros.size()), 9);
    z.resize(size);
    const std::vector<std::string_view> idat{z};
    EXPECT_TRUE(PngDataCanHoldRows(idat, zeros.size()));
    EXPECT_FALSE(PngDataCanHoldRows(idat, 2 * zeros.size()));
    EXPECT_FALSE(PngDataCanHoldRows({}, 1));
}

// Our writer against the tests' own encoder, at every depth and widths that end mid-byte:
// the same picture comes back, and a picture read from our file is written as the same bytes.
TEST(PngReader, WritesWhatItReadsAtEveryDepth)
{
    // The last holds over 1 MiB of image data: more than one IDAT chunk.
    const struct {
        int depth;
        std::uint32_t w, h;
    } table[] = {{1, 1, 1},  {1, 9, 3},  {2, 5, 4}, {2, 3, 1},      {4, 7, 3},
                 {4, 10, 2}, {8, 13, 5}, {8, 1, 7}, {8, 1501, 1000}};
    for (const auto& c : table) {
        const std::string name = std::to_string(c.depth) + "-bit " + std::to_string(c.w) + "x" + std::to_string(c.h);
        PngPicture p = pngtest::Packed(c.w, c.h, c.depth, 3, RandomIndices(std::size_t{c.w} * c.h, c.depth, c.w));
        p.palette = Colours(1 << c.depth);
        const std::string file = EncodePng(p);
        if (c.w > 1000) EXPECT_NE(file.find("IDAT", file.find("IDAT") + 4), std::string::npos) << name;
        DecodedPicture ours, theirs;
        ASSERT_EQ(DecodePng(file, ours), PictureRead::Ok) << name;
        ASSERT_EQ(DecodePng(pngtest::Encode(p), theirs), PictureRead::Ok) << name;
        EXPECT_EQ(ours.info.biWidth, theirs.info.biWidth) << name;
        EXPECT_EQ(ours.info.biHeight, theirs.info.biHeight) << name;
        EXPECT_EQ(ours.info.biBitCount, theirs.info.biBitCount) << name;
        EXPECT_EQ(ours.table, theirs.table) << name;
        EXPECT_EQ(ours.bits, theirs.bits) << name;
        if (c.depth == 2) continue; // read as a 4-bit picture, so written back at 4 bits
        TempDir dir;
        testsupport::WriteAll(dir / "p.png", file);
        DibImage d;
        ASSERT_EQ(d.ReadPicture(dir / "p.png"), PictureRead::Ok) << name;
        EXPECT_EQ(d.EncodePng(), file) << name;
    }
}

// The whole file of a small picture, pinned, so the suite under Wine checks that Windows
// writes Linux's bytes (IHDR, PLTE, one IDAT of unfiltered rows at zlib's default level, IEND).
TEST(PngReader, WritesTheSameBytesOnEverySystem)
{
    PngPicture p = pngtest::Packed(3, 2, 4, 3, {0, 1, 2, 2, 1, 0});
    p.palette = {RgbQuad{0, 0, 0, 0}, RgbQuad{10, 20, 30, 0}, RgbQuad{255, 255, 255, 0}};
    const std::string file = EncodePng(p);
    std::string hex;
    for (const unsigned char c : file) hex += "0123456789abcdef"[c >> 4], hex += "0123456789abcdef"[c & 15];
    EXPECT_EQ(hex, "89504e470d0a1a0a0000000d49484452000000030000000204030000006f5a7b2900000009504c54450000001e140af"
                   "fffff40dc7d1f0000000e49444154789c636054605064000000cd0043673095db0000000049454e44ae426082");
}

// What cannot be a PNG is not written: no bytes rather than a file readers refuse.
TEST(PngReader, WritesNothingForAPictureWithoutAPlace)
{
    const PngPicture good = pngtest::Packed(3, 2, 4, 3, {1, 2, 3, 4, 5, 6});
    std::vector<PngPicture> bad(7, good);
    bad[0].palette.clear();               // a palette picture without its table
    bad[1].palette.assign(17, RgbQuad{}); // more entries than 4 bits index
    bad[2].rows.pop_back();               // rows short of the sides
    bad[3].bitDepth = 3;                  // no such depth
    bad[4].width = 0;                     // no pixels
    bad[5].interlaced = true;             // Adam7 is read, never written
    bad[6].transparency.assign(17, 0);    // tRNS longer than the table
    PngPicture withPalette = good;
    withPalette.palette.assign(16, RgbQuad{});
    EXPECT_FALSE(EncodePng(withPalette).empty());
    for (std::size_t i = 0; i < bad.size(); ++i) {
        if (i != 0 && i != 1) bad[i].palette = withPalette.palette;
        EXPECT_TRUE(EncodePng(bad[i]).empty()) << i;
    }
}

TEST(PngReader, WritesWhatItReads)
{
    DibImage d;
    ASSERT_TRUE(d.Create(10, 3, 8));
    d.BeginEdit();
    for (int i = 0; i < 30; ++i) d.SetPixelIndex(i % 10, i / 10, 7 * i);
    d.SetTableEntry(7, RgbQuad{1, 2, 3, 0});
    d.EndEdit();
    TempDir dir;
    testsupport::WriteAll(dir / "d.png", d.EncodePng());
    DibImage back;
    ASSERT_EQ(back.ReadPicture(dir / "d.png"), PictureRead::Ok);
    EXPECT_EQ(back.EncodeBmp(), d.EncodeBmp());
}

} // namespace
