/*
 * Checks how DibImage creates, edits, reads and writes bitmaps, against bytes built by hand and
 * against sample files. Create and ReadPicture each replace the held picture and leave it outside
 * edit mode; pixels can be set only after BeginEdit. Coordinates count y from the top, while
 * PixelBytes and written files hold the bottom row first, so byte offsets in the tests start at
 * the bottom row. Rows are padded to a multiple of four bytes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "bmp_builder.h"
#include "picture/DibImage.h"
#include "picture/bmp_format.h"
#include "test_support.h"

using bmptest::BmpBuilder;
using bmptest::Get32;
using bmptest::PackRows;
using testsupport::ReadAll;
using testsupport::TempDir;
using testsupport::WriteAll;

namespace {

std::string Suite(const std::string& name) { return std::string(VARDUNE_TEST_DATA) + "/bmpsuite/" + name; }

std::uint16_t Get16(const std::string& s, std::size_t at)
{
    // The casts keep bytes from 0x80 up from turning negative, which would fill the high bits and
    // spoil the result. The low byte comes first.
    return static_cast<std::uint16_t>(static_cast<unsigned char>(s[at]) | (static_cast<unsigned char>(s[at + 1]) << 8));
}

TEST(DibImageCreate, Blank256x256x8Layout)
{
    TempDir dir;
    DibImage img;
    ASSERT_TRUE(img.Create(256, 256, 8));
    EXPECT_EQ(img.RowBytes(), 256u);
    // 14 bytes of file header, 40 of info header and 256 table entries of 4 bytes make 1078.
    EXPECT_EQ(img.FileHeader().bfOffBits, 1078u);
    EXPECT_EQ(img.FileHeader().bfSize, 1078u + 65536u);
    EXPECT_EQ(img.FileColorCount(), 256);
    ASSERT_TRUE(img.WriteBmp(dir / "blank.bmp"));
    const std::string f = ReadAll(dir / "blank.bmp");
    ASSERT_EQ(f.size(), 1078u + 65536u);
    EXPECT_EQ(f.substr(0, 2), "BM");
    EXPECT_EQ(Get32(f, 2), 1078u + 65536u);
    EXPECT_EQ(Get32(f, 6), 0u);
    EXPECT_EQ(Get32(f, 10), 1078u);
    // The ten words of the 40-byte info header, from offset 14. The fourth packs two 16-bit
    // fields, 1 plane in the low half and 8 bits per pixel in the high half; 65536 is the pixel
    // size, 256 x 256.
    const std::uint32_t info[] = {40, 256, 256, 0x00080001, 0, 65536, 0, 0, 0, 0};
    for (std::size_t i = 0; i < std::size(info); ++i) EXPECT_EQ(Get32(f, 14 + 4 * i), info[i]) << "info word " << i;
    // Offset 54 is the end of both headers, so this covers the table and all pixels.
    EXPECT_EQ(f.find_first_not_of('\0', 54), std::string::npos) << "black table and index-0 pixels";
}

// Mask of a 3x2 8-bit picture, built byte by byte from the documented layout.
TEST(DibImageMask, LayoutByteByByte)
{
    DibImage img;
    ASSERT_TRUE(img.Create(3, 2, 8));
    img.BeginEdit();
    ASSERT_TRUE(img.SetPixelIndex(1, 0, 7));   // top row
    ASSERT_TRUE(img.SetPixelIndex(0, 1, 255)); // bottom row
    ASSERT_TRUE(img.SetPixelIndex(2, 1, 16));
    img.EndEdit();
    std::string want = "BM";
    // The words after "BM": the file size of 122 bytes plus 3 x 2 pixels of 4 bytes, a reserved 0,
    // the pixel offset 122, then a 108-byte info header. 0x00200001 is 1 plane and 32 bits, and
    // the 3 after it selects bit masks. The masks put red in the first byte and alpha in the last.
    // With the mark, these 18 words fill 74 bytes, and 48 zeros complete the 122.
    const std::uint32_t words[] = {122 + 24, 0, 122, 108, 3,          2,          0x00200001, 3,          0,
                                   0,        0, 0,   0,   0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000, 0x73524742};
    for (std::uint32_t w : words) AppendU32(want, w);
    want.append(48, '\0');
    ASSERT_EQ(want.size(), 122u);
    // Any index other than 0 turns white: the bottom row 255, 0, 16 gives FF 00 FF, and the top
    // row 0, 7, 0 gives 00 FF 00. Every pixel is opaque.
    for (int v : {0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00}) { // bottom row, then top row
        want.append(3, static_cast<char>(v));
        want.push_back('\xFF');
    }
    EXPECT_EQ(img.EncodeMaskBmp(), want);
}

TEST(DibImageMask, AllIndexZeroIsBlackOpaque)
{
    DibImage img;
    ASSERT_TRUE(img.Create(5, 4, 8));
    const std::string f = img.EncodeMaskBmp();
    ASSERT_EQ(f.size(), 122u + 4 * 5 * 4);
    // The fourth byte of each pixel is alpha; the other three stay 0.
    for (std::size_t i = 122; i < f.size(); ++i) EXPECT_EQ(f[i], (i - 122) % 4 == 3 ? '\xFF' : '\0') << i;
}

// Odd width 9 at 4 bits: 8-byte rows; pixel 8 is the high nibble of byte 4.
TEST(DibImageFourBit, OddWidthReadsAddressesAndWrites)
{
    TempDir dir;
    const std::vector<std::vector<int>> rows = {{1, 2, 3, 4, 5, 6, 7, 8, 9}, {15, 14, 13, 12, 11, 10, 0, 1, 12}};
    BmpBuilder b;
    b.bits = 4;
    b.width = 9;
    b.height = 2;
    b.colours = testsupport::RampColours(16);
    b.pixels = PackRows(rows, 4);
    // Nine pixels of 4 bits take 5 bytes, padded to 8, and there are two rows.
    ASSERT_EQ(b.pixels.size(), 16u);
    const std::string original = b.Bytes();
    WriteAll(dir / "in.bmp", original);
    DibImage img;
    ASSERT_EQ(img.ReadPicture(dir / "in.bmp"), PictureRead::Ok);
    EXPECT_EQ(img.RowBytes(), 8u);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 9; ++x) EXPECT_EQ(img.GetPixelIndex(x, y), rows[y][x]) << x << "," << y;
    EXPECT_EQ(img.PixelBytes()[4] >> 4, 12);    // bottom row (y = 1), pixel 8
    EXPECT_EQ(img.PixelBytes()[8 + 4] >> 4, 9); // top row (y = 0), pixel 8
    img.BeginEdit();
    // 0x13 is cut to 3, which goes into the high nibble of its byte. The low nibble is padding and
    // stays 0, hence 0x30 below.
    ASSERT_TRUE(img.SetPixelIndex(8, 0, 0x13)); // low 4 bits only
    // Pixel 7 is the low nibble of byte 3. Its neighbour, pixel 6, shares the byte and must keep
    // its 0.
    ASSERT_TRUE(img.SetPixelIndex(7, 1, 6));
    img.EndEdit();
    EXPECT_EQ(img.PixelBytes()[8 + 4], 0x30);
    EXPECT_EQ(img.PixelBytes()[3], 0x06);
    EXPECT_EQ(img.GetPixelIndex(6, 1), 0);
    ASSERT_TRUE(img.WriteBmp(dir / "out.bmp"));
    std::string want = original;
    // 54 bytes of headers, 64 of table (16 x 4) and 8 for the bottom row lead to the top row; its
    // byte 4 holds pixel 8. Nothing else in the file may change.
    want[54 + 64 + 8 + 4] = '\x30';
    want[54 + 64 + 3] = '\x06';
    EXPECT_EQ(ReadAll(dir / "out.bmp"), want);
}

TEST(DibImagePixels, SetPixelIndexRefusals)
{
    DibImage img;
    ASSERT_TRUE(img.Create(4, 3, 8));
    EXPECT_FALSE(img.SetPixelIndex(1, 1, 9)) << "outside edit mode";
    EXPECT_EQ(img.GetPixelIndex(1, 1), 0);
    img.BeginEdit();
    // One step past each edge of the 4 x 3 picture. Reading there gives -1 as the index and an
    // all-zero colour.
    const struct {
        int x;
        int y;
    } outside[] = {{-1, 0}, {4, 0}, {0, -1}, {0, 3}};
    for (const auto& p : outside) {
        EXPECT_FALSE(img.SetPixelIndex(p.x, p.y, 9)) << p.x << "," << p.y;
        EXPECT_EQ(img.GetPixelIndex(p.x, p.y), -1);
        EXPECT_EQ(img.GetPixelColor(p.x, p.y), RgbQuad{});
    }
    EXPECT_TRUE(img.SetPixelIndex(3, 2, 9));
    EXPECT_EQ(img.GetPixelIndex(3, 2), 9);
    // Every refused call also tried to write 9, so a single 9 in the buffer proves that none of
    // them landed in another row.
    EXPECT_EQ(std::count(img.PixelBytes().begin(), img.PixelBytes().end(), 9), 1);
}

TEST(DibImagePixels, NewPictureStartsOutsideEditMode)
{
    TempDir dir;
    DibImage img;
    ASSERT_TRUE(img.Create(4, 3, 8));
    ASSERT_TRUE(img.WriteBmp(dir / "a.bmp"));
    // Edit mode is on when the new picture arrives, so the refusal below shows that reading has
    // ended it. Create gets the same test afterwards.
    img.BeginEdit();
    ASSERT_EQ(img.ReadPicture(dir / "a.bmp"), PictureRead::Ok);
    EXPECT_FALSE(img.SetPixelIndex(0, 0, 1));
    img.BeginEdit();
    ASSERT_TRUE(img.Create(2, 2, 4));
    EXPECT_FALSE(img.SetPixelIndex(0, 0, 1));
}

TEST(DibImagePixels, TrueColourHasNoIndices)
{
    TempDir dir;
    BmpBuilder b;
    b.bits = 24;
    b.width = 2;
    b.height = 2;
    // The length is given because the data contains zero bytes, at which a plain literal would
    // end. Each row is 6 bytes of colour and 2 of padding.
    b.pixels = std::string("\x01\x02\x03\x04\x05\x06\0\0\x0A\x0B\x0C\x0D\x0E\x0F\0\0", 16); // bottom row first
    WriteAll(dir / "rgb.bmp", b.Bytes());
    DibImage img;
    ASSERT_EQ(img.ReadPicture(dir / "rgb.bmp"), PictureRead::Ok);
    EXPECT_EQ(img.BitCount(), 24);
    EXPECT_TRUE(img.ColorTable().empty());
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) EXPECT_EQ(img.GetPixelIndex(x, y), -1);
    // The first three bytes in the file belong to the bottom left pixel, so they appear at y = 1,
    // in the stored order blue, green, red.
    EXPECT_EQ(img.GetPixelColor(0, 1), (RgbQuad{1, 2, 3, 0}));
    EXPECT_EQ(img.GetPixelColor(1, 1), (RgbQuad{4, 5, 6, 0}));
    EXPECT_EQ(img.GetPixelColor(0, 0), (RgbQuad{0x0A, 0x0B, 0x0C, 0}));
    EXPECT_EQ(img.GetPixelColor(1, 0), (RgbQuad{0x0D, 0x0E, 0x0F, 0}));
    img.BeginEdit();
    // Refused even in edit mode, as there is no index to set.
    EXPECT_FALSE(img.SetPixelIndex(0, 0, 1));
}

// Leaves out the fourth byte of the quad, so pictures from files with different table layouts can
// be compared by visible colour.
bool SameRgb(RgbQuad a, RgbQuad b)
{
    return a.rgbRed == b.rgbRed && a.rgbGreen == b.rgbGreen && a.rgbBlue == b.rgbBlue;
}

// The asserts end only this helper, not the calling test, but they keep the loops from comparing
// pictures of different sizes. Differences are counted so that a bad picture gives one failure and
// not one per pixel.
void ExpectSamePicture(const DibImage& a, const DibImage& b)
{
    ASSERT_EQ(a.Width(), b.Width());
    ASSERT_EQ(a.Height(), b.Height());
    ASSERT_EQ(a.BitCount(), b.BitCount());
    int differing = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            if (a.GetPixelIndex(x, y) != b.GetPixelIndex(x, y) || !(a.GetPixelColor(x, y) == b.GetPixelColor(x, y)))
                ++differing;
    EXPECT_EQ(differing, 0);
}

// The headers agree with the bytes: plain form, 2^bits entries, exact sizes. A file kept
// with its own headers may leave biSizeImage 0, as BI_RGB allows.
void ExpectAgreeingHeaders(const std::string& f, int bits, int w, int h, bool sizeImageMayBeZero = false)
{
    // 2^bits entries of 4 bytes: 64 bytes at 4 bits, 1024 at 8.
    const std::uint32_t table = 4u << bits;
    const std::uint32_t pixels = static_cast<std::uint32_t>(RowBytesFor(w, bits) * static_cast<std::uint64_t>(h));
    // Ends the helper before the header fields are read at fixed offsets.
    ASSERT_GE(f.size(), 54u);
    EXPECT_EQ(f.size(), 54u + table + pixels);
    EXPECT_EQ(Get32(f, 2), f.size()) << "bfSize";
    EXPECT_EQ(Get32(f, 10), 54 + table) << "bfOffBits";
    EXPECT_EQ(Get32(f, 14), 40u) << "biSize";
    EXPECT_EQ(static_cast<std::int32_t>(Get32(f, 18)), w);
    EXPECT_EQ(static_cast<std::int32_t>(Get32(f, 22)), h) << "bottom-up";
    EXPECT_EQ(Get16(f, 26), 1);
    EXPECT_EQ(Get16(f, 28), bits);
    EXPECT_EQ(Get32(f, 30), kBiRgb);
    if (!sizeImageMayBeZero || Get32(f, 34) != 0) {
        EXPECT_EQ(Get32(f, 34), pixels) << "biSizeImage";
    }
    // 0 is the format's way of saying that the table has its full 2^bits entries.
    const std::uint32_t used = Get32(f, 46);
    EXPECT_TRUE(used == 0 || used == (1u << bits)) << "biClrUsed " << used;
}

TEST(DibImageRoundTrip, ReadWriteReadKeepsIndicesAndColours)
{
    // The last three names differ in width: 124 pixels fill an 8-bit row exactly, while 125 and
    // 126 need 3 and 2 bytes of padding.
    for (const char* name : {"g/pal1.bmp", "g/pal4.bmp", "g/pal8.bmp", "g/pal8-0.bmp", "g/pal8w124.bmp",
                             "g/pal8w125.bmp", "g/pal8w126.bmp"}) {
        SCOPED_TRACE(name);
        TempDir dir;
        DibImage first;
        ASSERT_EQ(first.ReadPicture(Suite(name)), PictureRead::Ok);
        ASSERT_TRUE(first.WriteBmp(dir / "copy.bmp"));
        ExpectAgreeingHeaders(ReadAll(dir / "copy.bmp"), first.BitCount(), first.Width(), first.Height(), true);
        DibImage second;
        ASSERT_EQ(second.ReadPicture(dir / "copy.bmp"), PictureRead::Ok);
        ExpectSamePicture(first, second);
        EXPECT_EQ(second.ColorTable(), first.ColorTable());
    }
}

// Widths that fill whole bytes and words, at every depth, larger than a few pixels.
TEST(DibImageRoundTrip, WholeByteWidthsAtEveryDepth)
{
    // Some of these rows need no padding, such as 32 pixels at 1 bit, which take 4 bytes. Others
    // do: 8 pixels at 1 bit take one byte and 3 of padding.
    const struct {
        int bits;
        int w;
        int h;
    } cases[] = {{1, 32, 17}, {1, 8, 24}, {4, 16, 12}, {4, 8, 9}, {8, 32, 10}, {8, 16, 33}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bits << " bits " << c.w << "x" << c.h);
        TempDir dir;
        DibImage img;
        ASSERT_TRUE(img.Create(c.w, c.h, c.bits));
        img.BeginEdit();
        // The index depends on both x and y and wraps at 2^bits: at 4 bits, x = 2 and y = 1 give
        // 14 + 3 + 2 = 19, which becomes 3.
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) ASSERT_TRUE(img.SetPixelIndex(x, y, (x * 7 + y * 3 + x * y) % (1 << c.bits)));
        // Every entry gets its own colour, so a wrong index also shows as a wrong colour.
        for (int i = 0; i < (1 << c.bits); ++i)
            ASSERT_TRUE(
                img.SetTableEntry(i, RgbQuad{static_cast<std::uint8_t>(i), 1, static_cast<std::uint8_t>(255 - i), 0}));
        img.EndEdit();
        ASSERT_TRUE(img.WriteBmp(dir / "p.bmp"));
        const std::string f = ReadAll(dir / "p.bmp");
        ExpectAgreeingHeaders(f, c.bits, c.w, c.h);
        DibImage back;
        ASSERT_EQ(back.ReadPicture(dir / "p.bmp"), PictureRead::Ok);
        ExpectSamePicture(img, back);
        // Compared with the formula again, because img and back could agree on pixels that were
        // set wrongly in the first place.
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) ASSERT_EQ(back.GetPixelIndex(x, y), (x * 7 + y * 3 + x * y) % (1 << c.bits));
    }
}

TEST(DibImageWrite, PlainFilesComeBackByteIdentical)
{
    // These two are already in the form the writer uses, so even their headers must survive
    // unchanged.
    for (const char* name : {"g/pal1.bmp", "g/pal8-0.bmp"}) {
        SCOPED_TRACE(name);
        TempDir dir;
        DibImage img;
        ASSERT_EQ(img.ReadPicture(Suite(name)), PictureRead::Ok);
        ASSERT_TRUE(img.WriteBmp(dir / "copy.bmp"));
        EXPECT_EQ(ReadAll(dir / "copy.bmp"), ReadAll(Suite(name)));
    }
}

TEST(DibImageWrite, OtherFormsAreWrittenWithAgreeingHeaders)
{
    const struct {
        // The forms differ in row order, header kind or compression. The reference holds the same
        // picture, which catches a reader that decodes wrongly but consistently.
        const char* name;
        const char* reference; // same picture in the plain-layout file
    } cases[] = {
        {"g/pal4.bmp", "g/pal4.bmp"},   {"g/pal8topdown.bmp", "g/pal8.bmp"}, {"g/pal8os2.bmp", "g/pal8.bmp"},
        {"g/pal8v5.bmp", "g/pal8.bmp"}, {"g/pal4rle.bmp", "g/pal4.bmp"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        DibImage img;
        ASSERT_EQ(img.ReadPicture(Suite(c.name)), PictureRead::Ok);
        ASSERT_TRUE(img.WriteBmp(dir / "copy.bmp"));
        const std::string f = ReadAll(dir / "copy.bmp");
        // The height must come out positive, also for the file stored from the top down.
        ExpectAgreeingHeaders(f, img.BitCount(), 127, 64);
        DecodedPicture decoded;
        ASSERT_TRUE(DecodeBmp(f, decoded));
        EXPECT_TRUE(decoded.plain) << "a written file is already in the plain form";
        DibImage back;
        DibImage reference;
        ASSERT_EQ(back.ReadPicture(dir / "copy.bmp"), PictureRead::Ok);
        ASSERT_EQ(reference.ReadPicture(Suite(c.reference)), PictureRead::Ok);
        ExpectSamePicture(img, back);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 127; ++x)
                ASSERT_TRUE(SameRgb(back.GetPixelColor(x, y), reference.GetPixelColor(x, y))) << x << "," << y;
    }
}

TEST(DibImageWrite, FailedWriteLeavesNoFile)
{
    TempDir dir;
    std::filesystem::create_directory(dir / "folder");
    DibImage img;
    ASSERT_TRUE(img.Create(8, 8, 8));
    // The parent folder is missing, and the write must not create it.
    EXPECT_FALSE(img.WriteBmp(dir / "missing/x.bmp"));
    EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
    EXPECT_FALSE(img.WriteBmp(dir / "folder"));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "folder"));
    EXPECT_TRUE(std::filesystem::is_empty(dir / "folder"));
    // Listing the whole folder also catches a partial file left under some other name.
    std::vector<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(dir.str())) left.push_back(e.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"folder"});
    // A holder without a picture has nothing to write and must not leave an empty file behind.
    DibImage empty;
    EXPECT_FALSE(empty.WriteBmp(dir / "empty.bmp"));
    EXPECT_FALSE(std::filesystem::exists(dir / "empty.bmp"));
}

// The picture is read from the file where it is needed instead of from a copy of the
// whole file; every form, cut anywhere, must come out as the bytes decode in memory.
TEST(DibImageRead, ReadingFromTheFileGivesWhatTheBytesDecodeTo)
{
    TempDir dir;
    for (const char* name : {"g/pal8.bmp", "g/pal8topdown.bmp", "g/pal4rle.bmp", "g/pal8os2.bmp", "g/rgb24.bmp"}) {
        const std::string whole = ReadAll(Suite(name));
        // The cuts fall in different parts: 1100 is 22 bytes past the end of a full 256-entry
        // table, and 60 is just past the 54 bytes of plain headers, inside the table of an indexed
        // file.
        for (std::size_t cut : {whole.size(), whole.size() - 100, std::size_t{1100}, std::size_t{60}}) {
            SCOPED_TRACE(std::string(name) + " cut at " + std::to_string(cut));
            const std::string bytes = whole.substr(0, cut);
            WriteAll(dir / "in.bmp", bytes);
            DecodedPicture decoded;
            // The decoder working on bytes in memory sets the expectation, so the test need not
            // know which cuts are refused and which give a truncated picture.
            const bool decodes = DecodeBmp(bytes, decoded);
            DibImage img;
            ASSERT_EQ(img.ReadPicture(dir / "in.bmp") == PictureRead::Ok, decodes);
            if (!decodes) continue;
            EXPECT_EQ(img.PixelBytes(), decoded.bits);
            EXPECT_EQ(img.IsTruncated(), decoded.truncated);
            EXPECT_EQ(img.FileColorCount(), decoded.fileColors);
            EXPECT_EQ(img.InfoHeader().biHeight, decoded.info.biHeight);
        }
    }
}

TEST(DibImageRead, RefusedFileLeavesTheHolderEmpty)
{
    TempDir dir;
    DibImage img;
    // A good picture is held first, so the empty state checked below can only come from the
    // refused read.
    ASSERT_EQ(img.ReadPicture(Suite("g/pal8.bmp")), PictureRead::Ok);
    std::string bytes = ReadAll(Suite("g/pal8.bmp"));
    // Breaks the "BM" mark and nothing else.
    bytes[0] = 'X';
    WriteAll(dir / "bad.bmp", bytes);
    EXPECT_NE(img.ReadPicture(dir / "bad.bmp"), PictureRead::Ok);
    EXPECT_FALSE(img.IsValid());
    EXPECT_EQ(img.Width(), 0);
    EXPECT_EQ(img.GetPixelIndex(0, 0), -1);
    // A folder and a missing path are refused in the same way as a damaged file.
    EXPECT_NE(img.ReadPicture(dir.str()), PictureRead::Ok);
    EXPECT_NE(img.ReadPicture(dir / "none.bmp"), PictureRead::Ok);
}

} // namespace
