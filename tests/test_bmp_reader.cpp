/*
 * Checks the BMP reader against files on disk and against small pictures built in memory. The
 * suite table gives the expected outcome for a load through ChipMaker, and pixel tests then
 * compare encoded variants with plain references. Built files cover what must be refused, RLE
 * streams, cut data, colour tables and rewritten headers; they start from a valid BmpBuilder that
 * a case changes in one respect, so a failure points at that change. The last tests read
 * truecolour files through a three-colour palette. Expected rows are written top row first, while
 * the decoded bits are stored bottom row first.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "bmp_builder.h"
#include "engine/ChipMaker.h"
#include "picture/DibImage.h"
#include "picture/bmp_format.h"
#include "text/messages.h"

using bmptest::BmpBuilder;
using bmptest::PackRows;

namespace {

// VARDUNE_TEST_DATA is a string literal supplied by the build; the name may be a file such as
// "g/pal8.bmp" or just a folder such as "g".
std::string Suite(const std::string& name) { return std::string(VARDUNE_TEST_DATA) + "/bmpsuite/" + name; }

enum class Outcome { Read, Unreadable, TooManyColours, TooLarge, Bits64 };

// The bit count and size are compared only when the outcome is Read, so refused files leave them
// at 0. A table of -1 skips the colour count check.
struct SuiteCase {
    const char* file;
    Outcome outcome;
    int bits = 0;
    int width = 0;
    int height = 0;
    int table = -1; // colour-table entries the file gives, where the suite's notes name them
};

// One-letter names keep a table row on one line.
constexpr Outcome R = Outcome::Read;
constexpr Outcome U = Outcome::Unreadable;
constexpr Outcome T = Outcome::TooManyColours;
constexpr Outcome L = Outcome::TooLarge;
constexpr Outcome D = Outcome::Bits64;

const SuiteCase kSuite[] = {
    {"g/pal1.bmp", R, 1, 127, 64},
    {"g/pal1bg.bmp", R, 1, 127, 64},
    {"g/pal1wb.bmp", R, 1, 127, 64},
    {"g/pal4.bmp", R, 4, 127, 64, 12},
    {"g/pal4gs.bmp", R, 4, 127, 64, 12},
    {"g/pal4rle.bmp", R, 4, 127, 64},
    {"g/pal8-0.bmp", R, 8, 127, 64, 256},
    {"g/pal8.bmp", R, 8, 127, 64, 252},
    {"g/pal8gs.bmp", R, 8, 127, 64, 252},
    {"g/pal8nonsquare.bmp", R, 8, 127, 32},
    {"g/pal8os2.bmp", R, 8, 127, 64, 256},
    {"g/pal8rle.bmp", R, 8, 127, 64},
    {"g/pal8topdown.bmp", R, 8, 127, 64},
    {"g/pal8v4.bmp", R, 8, 127, 64},
    {"g/pal8v5.bmp", R, 8, 127, 64},
    {"g/pal8w124.bmp", R, 8, 124, 61},
    {"g/pal8w125.bmp", R, 8, 125, 62},
    {"g/pal8w126.bmp", R, 8, 126, 63},
    {"g/rgb16-565.bmp", T},
    {"g/rgb16-565pal.bmp", T},
    {"g/rgb16.bmp", T},
    {"g/rgb16bfdef.bmp", T},
    {"g/rgb24.bmp", T},
    {"g/rgb24pal.bmp", T},
    {"g/rgb32.bmp", T},
    {"g/rgb32bf.bmp", T},
    {"g/rgb32bfdef.bmp", T},

    {"q/pal1huffmsb.bmp", U},
    {"q/pal1p1.bmp", R, 1, 127, 64, 1},
    {"q/pal2.bmp", U},
    {"q/pal2color.bmp", U},
    {"q/pal4rlecut.bmp", R, 4, 127, 64},
    {"q/pal4rletrns.bmp", R, 4, 127, 64},
    {"q/pal8offs.bmp", R, 8, 127, 64},
    {"q/pal8os2-hs.bmp", R, 8, 127, 64},
    {"q/pal8os2-sz.bmp", R, 8, 127, 64},
    {"q/pal8os2sp.bmp", R, 8, 127, 64, 252},
    {"q/pal8os2v2-16.bmp", U},
    {"q/pal8os2v2-40sz.bmp", R, 8, 127, 64},
    {"q/pal8os2v2-sz.bmp", U},
    {"q/pal8os2v2.bmp", U},
    {"q/pal8oversizepal.bmp", R, 8, 127, 64, 256},
    {"q/pal8rlecut.bmp", R, 8, 127, 64},
    {"q/pal8rletrns.bmp", R, 8, 127, 64},
    {"q/rgb16-231.bmp", T},
    {"q/rgb16-3103.bmp", T},
    {"q/rgb16faketrns.bmp", T},
    {"q/rgb24jpeg.bmp", U},
    {"q/rgb24largepal.bmp", T},
    {"q/rgb24lprof.bmp", T},
    {"q/rgb24png.bmp", U},
    {"q/rgb24rle24.bmp", U},
    {"q/rgb32-111110.bmp", T},
    {"q/rgb32-7187.bmp", T},
    {"q/rgb32-xbgr.bmp", T},
    {"q/rgb32fakealpha.bmp", T},
    {"q/rgb32h52.bmp", T},
    {"q/rgba16-1924.bmp", T},
    {"q/rgba16-4444.bmp", T},
    {"q/rgba16-5551.bmp", T},
    {"q/rgba32-1.bmp", T},
    {"q/rgba32-1010102.bmp", T},
    {"q/rgba32-2.bmp", T},
    {"q/rgba32-61754.bmp", T},
    {"q/rgba32-81284.bmp", T},
    {"q/rgba32abf.bmp", T},
    {"q/rgba32h56.bmp", T},
    {"q/rgba64.bmp", D},

    {"b/badbitcount.bmp", U},
    {"b/badbitssize.bmp", R, 1, 127, 64},
    {"b/baddens1.bmp", R, 1, 127, 64},
    {"b/baddens2.bmp", R, 1, 127, 64},
    {"b/badfilesize.bmp", R, 1, 127, 64},
    {"b/badheadersize.bmp", U},
    {"b/badpalettesize.bmp", U},
    {"b/badplanes.bmp", U},
    {"b/badrle.bmp", U},
    {"b/badrle4.bmp", U},
    {"b/badrle4bis.bmp", U},
    {"b/badrle4ter.bmp", U},
    {"b/badrlebis.bmp", U},
    {"b/badrleter.bmp", U},
    {"b/badwidth.bmp", U},
    {"b/pal8badindex.bmp", R, 8, 127, 64, 101},
    {"b/reallybig.bmp", L},
    {"b/rgb16-880.bmp", T},
    {"b/rletopdown.bmp", U},
    {"b/shortfile.bmp", R, 1, 127, 64},
};

class BmpSuite : public ::testing::TestWithParam<SuiteCase> {};

// Loads through a fresh ChipMaker, so a refused file is also shown to leave no valid source
// picture behind.
TEST_P(BmpSuite, ReadOrRefusedAsListed)
{
    const SuiteCase& c = GetParam();
    ChipMaker maker;
    const CRes res = maker.LoadSourceBmp(Suite(c.file));
    const DibImage& img = maker.Source();
    switch (c.outcome) {
    case Outcome::Read:
        ASSERT_TRUE(res.m_bOK) << res.m_strMsg;
        EXPECT_EQ(img.BitCount(), c.bits);
        EXPECT_EQ(img.Width(), c.width);
        EXPECT_EQ(img.Height(), c.height);
        // The table is filled up to the full index range whatever the file gives: pal4.bmp has 12
        // entries, yet 16 are expected here, while FileColorCount still reports 12.
        EXPECT_EQ(img.ColorTable().size(), std::size_t{1} << c.bits);
        // The pixel block is full size even for files cut short, such as shortfile.bmp.
        EXPECT_EQ(img.PixelBytes().size(), img.RowBytes() * static_cast<std::size_t>(c.height));
        if (c.table >= 0) {
            EXPECT_EQ(img.FileColorCount(), c.table);
        }
        // The build reads cells through the bulk form; it must see what single pixels give.
        for (int y = 0; y < c.height; ++y) {
            std::vector<std::uint8_t> row(static_cast<std::size_t>(c.width));
            img.ReadIndices(0, y, c.width, row.data());
            for (int x = 0; x < c.width; ++x)
                ASSERT_EQ(row[static_cast<std::size_t>(x)], img.GetPixelIndex(x, y)) << x << "," << y;
        }
        break;
    case Outcome::Unreadable:
        EXPECT_FALSE(res.m_bOK);
        EXPECT_EQ(res.m_strMsg, msg::kBitmapReadFailed);
        EXPECT_FALSE(img.IsValid());
        break;
    case Outcome::TooManyColours:
        EXPECT_FALSE(res.m_bOK);
        // The refusal carries a second line with a hint, so the whole text is compared, not just
        // its first line.
        EXPECT_EQ(res.m_strMsg, std::string(msg::kTooManyColours) + "\n" + msg::kNotIndexedHint);
        EXPECT_FALSE(img.IsValid());
        break;
    case Outcome::TooLarge:
    case Outcome::Bits64:
        EXPECT_FALSE(res.m_bOK);
        // These two refusals name the file on their second line, with the same path that was
        // passed to the load.
        EXPECT_EQ(res.m_strMsg,
                  std::string(c.outcome == Outcome::TooLarge ? msg::kPictureTooLarge : msg::kPicture64Bits) + "\n"
                      + Suite(c.file));
        EXPECT_FALSE(img.IsValid());
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(BmpFiles, BmpSuite, ::testing::ValuesIn(kSuite),
                         [](const ::testing::TestParamInfo<SuiteCase>& param) {
                             // Test names may hold only letters, digits and underscores, so
                             // "g/pal8-0.bmp" becomes "g_pal8_0_bmp". Two files whose names differ
                             // only in punctuation would collide and need another scheme.
                             std::string name = param.param.file;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

// Comparing the sets catches both a file on disk without a row and a row without a file. The count
// also catches a file dropped from the disk and the table together. Add a row and raise the count
// when a file is added.
TEST(BmpSuiteFiles, EveryFileOfTheSuiteIsListed)
{
    std::set<std::string> onDisk;
    for (const char* folder : {"g", "q", "b"})
        for (const auto& e : std::filesystem::directory_iterator(Suite(folder)))
            onDisk.insert(std::string(folder) + "/" + e.path().filename().string());
    std::set<std::string> listed;
    for (const SuiteCase& c : kSuite) listed.insert(c.file);
    EXPECT_EQ(listed, onDisk);
    EXPECT_EQ(listed.size(), 88u);
}

// Leaves out the reserved byte, which is no part of the visible colour.
bool SameRgb(RgbQuad a, RgbQuad b)
{
    return a.rgbRed == b.rgbRed && a.rgbGreen == b.rgbGreen && a.rgbBlue == b.rgbBlue;
}

// An ASSERT here returns from this helper only, not from the calling test, which goes on with
// whatever the image then holds. The function returns void because ASSERT macros require it.
void ReadSuite(const std::string& name, DibImage& img)
{
    ASSERT_EQ(img.ReadPicture(Suite(name)), PictureRead::Ok) << name;
}

// The variants draw the reference picture; only their encoding differs.
TEST(BmpSuitePixels, VariantsMatchThePlainReference)
{
    // Colours are compared rather than indices, so a variant may order its table differently from
    // its reference.
    const struct {
        const char* variant;
        const char* reference;
    } cases[] = {
        {"g/pal8rle.bmp", "g/pal8.bmp"},         {"g/pal8topdown.bmp", "g/pal8.bmp"},
        {"g/pal8os2.bmp", "g/pal8.bmp"},         {"g/pal8v4.bmp", "g/pal8.bmp"},
        {"g/pal8v5.bmp", "g/pal8.bmp"},          {"q/pal8os2sp.bmp", "g/pal8.bmp"},
        {"q/pal8offs.bmp", "g/pal8.bmp"},        {"q/pal8os2-hs.bmp", "g/pal8.bmp"},
        {"q/pal8oversizepal.bmp", "g/pal8.bmp"}, {"q/pal8os2v2-40sz.bmp", "g/pal8.bmp"},
        {"g/pal4rle.bmp", "g/pal4.bmp"},         {"b/badfilesize.bmp", "g/pal1.bmp"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.variant);
        DibImage variant;
        DibImage reference;
        ReadSuite(c.variant, variant);
        ReadSuite(c.reference, reference);
        ASSERT_EQ(variant.Width(), reference.Width());
        ASSERT_EQ(variant.Height(), reference.Height());
        // Differences are counted and reported once, so a broken decoder gives one number rather
        // than thousands of failures.
        int differing = 0;
        for (int y = 0; y < reference.Height(); ++y)
            for (int x = 0; x < reference.Width(); ++x)
                if (!SameRgb(variant.GetPixelColor(x, y), reference.GetPixelColor(x, y))) ++differing;
        EXPECT_EQ(differing, 0);
    }
}

// Pixels the RLE stream skips or never reaches are index 0, which these files keep for a
// colour of their own (their tables are the reference's shifted up by one); the rest match.
TEST(BmpSuitePixels, SkippedRlePixelsAreIndexZero)
{
    // The flag marks the streams that stop early. RLE rows run from the bottom up, so what such a
    // stream leaves out is at the top of the picture.
    const struct {
        const char* variant;
        const char* reference;
        bool topRowsUnwritten;
    } cases[] = {
        {"q/pal8rlecut.bmp", "g/pal8.bmp", true},
        {"q/pal4rlecut.bmp", "g/pal4.bmp", true},
        {"q/pal8rletrns.bmp", "g/pal8.bmp", false},
        {"q/pal4rletrns.bmp", "g/pal4.bmp", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.variant);
        DibImage variant;
        DibImage reference;
        ReadSuite(c.variant, variant);
        ReadSuite(c.reference, reference);
        int skipped = 0;
        int drawn = 0;
        for (int y = 0; y < reference.Height(); ++y) {
            for (int x = 0; x < reference.Width(); ++x) {
                const int v = variant.GetPixelIndex(x, y);
                // The first five rows must be wholly unwritten in the cut files; in the others,
                // skipped pixels may lie anywhere.
                if (c.topRowsUnwritten && y < 5) {
                    EXPECT_EQ(v, 0) << x << "," << y;
                }
                if (v == 0) {
                    ++skipped;
                } else {
                    EXPECT_TRUE(SameRgb(variant.GetPixelColor(x, y), reference.GetPixelColor(x, y))) << x << "," << y;
                    ++drawn;
                }
            }
        }
        // More than one row's worth of 127 pixels must be skipped, and more drawn than skipped;
        // otherwise a decoder that filled in or dropped nearly everything could pass.
        EXPECT_GT(skipped, 127);
        EXPECT_GT(drawn, skipped);
    }
}

TEST(BmpSuitePixels, ShortFileKeepsTheRowsItHolds)
{
    DibImage cut;
    DibImage whole;
    ReadSuite("b/shortfile.bmp", cut);
    ReadSuite("g/pal1.bmp", whole);
    // 211 of 16-byte rows: 13 whole bottom rows, then 3 bytes (24 pixels) of the next.
    for (int y = 0; y < 64; ++y) {
        // Counts rows from the bottom, as the file stores them. Row 0 is y = 63, the 13 whole rows
        // end at y = 51, and the partly present row 13 is y = 50. A row of 127 one-bit pixels
        // takes 16 bytes with padding.
        const int row = 63 - y;
        for (int x = 0; x < 127; ++x) {
            const bool present = row < 13 || (row == 13 && x < 24);
            EXPECT_EQ(cut.GetPixelIndex(x, y), present ? whole.GetPixelIndex(x, y) : 0) << x << "," << y;
        }
    }
}

TEST(BmpSuitePixels, IndicesPastTheTableAreKeptAndShowBlack)
{
    DibImage img;
    ReadSuite("b/pal8badindex.bmp", img);
    int outside = 0;
    for (int y = 0; y < img.Height(); ++y) {
        for (int x = 0; x < img.Width(); ++x) {
            // The file gives 101 colours, so 0 to 100 are real entries and anything from 101 up
            // lies past its table.
            if (img.GetPixelIndex(x, y) < 101) continue;
            ++outside;
            EXPECT_EQ(img.GetPixelColor(x, y), RgbQuad{});
        }
    }
    // The exact count shows that the raw indices were kept: had the reader clamped them into the
    // table, the loop would have found none to check.
    EXPECT_EQ(outside, 4793);
}

// ---- Fixtures made here, for what the suite lacks ----

bool Decodes(const std::string& bytes)
{
    DecodedPicture out;
    return DecodeBmp(bytes, out);
}

// A negative height makes a top-down file, so the pixel array is sized from its absolute value.
// Rows are padded to four bytes: 3 by 2 pixels give 8 bytes. The pixels are all index 1 and the
// 256 colours are all alike.
BmpBuilder Plain8(int w, int h)
{
    BmpBuilder b;
    b.width = w;
    b.height = h;
    b.bits = 8;
    b.colours.assign(256, 0x102030);
    b.pixels.assign(RowBytesFor(w, 8) * static_cast<std::size_t>(std::abs(h)), '\x01');
    return b;
}

// Takes numbers because RLE streams are full of zero bytes, at which a string built from a plain
// literal would end.
std::string Rle(std::initializer_list<int> bytes)
{
    std::string s;
    for (int b : bytes) s.push_back(static_cast<char>(b));
    return s;
}

// The data replaces the pixel array as it is, with no end-of-bitmap code added, so a case can
// leave that code out on purpose.
BmpBuilder Rle8(int w, int h, std::string data)
{
    BmpBuilder b = Plain8(w, h);
    b.compression = kBiRle8;
    b.pixels = std::move(data);
    return b;
}

// Builds on the 8-bit form and then replaces the bit count, the compression and the table, since
// 4-bit indices reach just 16 colours.
BmpBuilder Rle4(int w, int h, std::string data)
{
    BmpBuilder b = Rle8(w, h, std::move(data));
    b.bits = 4;
    b.compression = kBiRle4;
    b.colours.assign(16, 0x405060);
    return b;
}

// Patches the finished bytes, because a case that points past the end must know the total size
// first. The pixel offset is the four-byte field at byte 10 of the file header.
std::string WithOffBits(std::string bytes, std::uint32_t off)
{
    std::string field;
    AppendU32(field, off);
    return bytes.replace(10, 4, field);
}

// The RLE cases sit one step past what the reader takes. In a picture 4 wide, a delta to x = 5 is
// refused, while one to x = 4 is accepted in RleStreams as long as nothing is drawn there.
// Likewise, two end-of-line codes in a 2-row picture put the position above the top row, and the
// run that follows is refused.
TEST(BmpReaderRefuses, BrokenAndUnsupportedFiles)
{
    // This is 54 bytes of headers, 1024 of table and 8 of pixels, 1086 in all; the cut lengths and
    // offsets below are measured against that layout.
    const std::string good = Plain8(4, 2).Bytes();
    // The unchanged file must decode, or the refusals below would prove nothing.
    ASSERT_TRUE(Decodes(good));
    struct Case {
        const char* what;
        std::string bytes;
    };
    // Starts again from an unchanged file for each case, so changes do not add up.
    auto with = [](auto change) {
        BmpBuilder b = Plain8(4, 2);
        change(b);
        return b.Bytes();
    };
    const Case cases[] = {
        {"empty", ""},
        {"shorter than the header size field", good.substr(0, 17)},
        {"not BM", "XY" + good.substr(2)},
        {"ends inside the info header", good.substr(0, 40)},
        {"ends inside the core header", with([](BmpBuilder& b) { b.infoSize = 12; }).substr(0, 20)},
        {"ends inside the colour table", good.substr(0, 54 + 100)},
        {"header size 64", with([](BmpBuilder& b) { b.infoSize = 64; })},
        {"width 0", with([](BmpBuilder& b) { b.width = 0; })},
        {"height 0", with([](BmpBuilder& b) { b.height = 0; })},
        {"core width 0", with([](BmpBuilder& b) {
             b.infoSize = 12;
             b.width = 0;
         })},
        {"planes 0", with([](BmpBuilder& b) { b.planes = 0; })},
        {"2 bits", with([](BmpBuilder& b) {
             b.bits = 2;
             // The table shrinks with the bit count, so that the depth is the only thing wrong
             // with the file.
             b.colours.resize(4);
         })},
        {"bfOffBits past the end", WithOffBits(good, static_cast<std::uint32_t>(good.size() + 1))},
        {"bfOffBits inside the table", with([](BmpBuilder& b) { b.offBits = 54 + 1020; })},
        {"biClrUsed 300 with no room for 256", with([](BmpBuilder& b) {
             // The 200 entries take 800 bytes and the pixels 8, short of the 1024 bytes that a
             // full table of 256 would need.
             b.clrUsed = 300;
             b.colours.resize(200);
         })},
        {"BITFIELDS at 8 bits", with([](BmpBuilder& b) { b.compression = kBiBitfields; })},
        {"RLE4 at 8 bits", with([](BmpBuilder& b) { b.compression = kBiRle4; })},
        {"RLE8 top-down", Rle8(4, -2, Rle({0, 1})).Bytes()},
        {"rows over the cap", with([](BmpBuilder& b) {
             // A row comes to 2^28 bytes, and nearly 2^31 such rows make about 2^59: far too much
             // to allocate, though it still fits in 64 bits.
             b.width = 0x7FFFFFFF;
             b.height = 0x7FFFFFFF;
             b.bits = 1;
             b.colours.resize(2);
         })},
        {"huge 64-bit rows, tall", with([](BmpBuilder& b) {
             // Here the product overflows even 64 bits: almost 2^34 bytes a row times 2^31 rows is
             // close to 2^65, so a size check that multiplies first could wrap round to a small
             // number.
             b.width = 0x7FFFFFFF;
             // Written as a subtraction because the literal 0x80000000 does not fit an int. The
             // value has no positive counterpart in 32 bits, so a reader cannot simply negate it.
             b.height = -0x7FFFFFFF - 1;
             b.bits = 64;
             b.colours.clear();
         })},
        {"RLE8 run past the row end", Rle8(4, 2, Rle({5, 7})).Bytes()},
        {"RLE8 absolute past the row end", Rle8(4, 2, Rle({0, 2, 3, 0, 0, 3, 1, 2, 3, 0})).Bytes()},
        {"RLE8 run above the top row", Rle8(4, 2, Rle({0, 0, 0, 0, 1, 7})).Bytes()},
        {"RLE8 delta past the row end", Rle8(4, 2, Rle({0, 2, 5, 0, 0, 1})).Bytes()},
        {"RLE8 delta above the top row", Rle8(4, 2, Rle({0, 2, 0, 3, 0, 1})).Bytes()},
        {"RLE4 run past the row end", Rle4(5, 2, Rle({6, 0x12})).Bytes()},
    };
    for (const Case& c : cases) {
        DecodedPicture out;
        EXPECT_FALSE(DecodeBmp(c.bytes, out)) << c.what;
        // A refusal must hand back no partial result, even when it comes late, as in the middle of
        // an RLE stream.
        EXPECT_TRUE(out.bits.empty() && out.table.empty()) << c.what;
    }
}

// (file, rows expected top row first) for the small pictures the reader must take.
struct PixelCase {
    const char* what;
    std::string bytes;
    std::vector<std::vector<int>> rows;
};

// Expected rows are packed at the decoded bit count and compared byte for byte, so the padding
// must match too. The rows must not be empty and must all have the width of the first.
void ExpectPixels(const PixelCase& c)
{
    SCOPED_TRACE(c.what);
    DecodedPicture out;
    ASSERT_TRUE(DecodeBmp(c.bytes, out));
    const int h = static_cast<int>(c.rows.size());
    const int w = static_cast<int>(c.rows[0].size());
    EXPECT_EQ(out.info.biWidth, w);
    // The expected height is positive, so a top-down file passes only if its height was turned
    // round along with its rows.
    EXPECT_EQ(out.info.biHeight, h);
    EXPECT_EQ(std::string(out.bits.begin(), out.bits.end()), PackRows(c.rows, out.info.biBitCount));
}

// Widths of 10 at one bit and 9 at four bits end partway through a byte, so turning the rows round
// must carry part-filled bytes and padding along.
TEST(BmpReaderPixels, TopDownFilesAreStoredBottomUp)
{
    const std::vector<std::vector<int>> one = {
        {1, 0, 0, 1, 1, 0, 1, 0, 1, 1}, {0, 1, 1, 0, 0, 0, 0, 1, 0, 0}, {1, 1, 1, 1, 1, 1, 1, 1, 0, 1}};
    const std::vector<std::vector<int>> four = {{1, 2, 3, 4, 5, 6, 7, 8, 9}, {15, 14, 13, 12, 11, 10, 0, 1, 2}};
    auto topDown = [](int bits, const std::vector<std::vector<int>>& rows) {
        BmpBuilder b;
        b.bits = static_cast<std::uint16_t>(bits);
        b.width = static_cast<std::int32_t>(rows[0].size());
        b.height = -static_cast<std::int32_t>(rows.size());
        // The colours do not matter here, since only indices are compared; the table just has to
        // be complete.
        b.colours.assign(std::size_t{1} << bits, 0);
        b.pixels = PackRows(rows, bits, true);
        return b.Bytes();
    };
    ExpectPixels({"1-bit top-down", topDown(1, one), one});
    ExpectPixels({"4-bit top-down", topDown(4, four), four});
}

TEST(BmpReaderPixels, RleStreams)
{
    // Streams fill the bottom row first. In the first case, 2,9 draws two 9s, then 0,3 copies 1,
    // 2, 3 and passes over a pad byte that keeps the data even; 0,0 ends the row, and 5,4 fills
    // the row above. In the second, 1,5 draws one pixel, and the delta 0,2,2,1 moves from x = 1 to
    // x = 3 one row up, where the 6 lands. Pixels passed over stay 0.
    const PixelCase cases[] = {
        {"RLE8 runs, absolute with pad, end-of-line",
         Rle8(5, 2, Rle({2, 9, 0, 3, 1, 2, 3, 0, 0, 0, 5, 4, 0, 1})).Bytes(),
         {{4, 4, 4, 4, 4}, {9, 9, 1, 2, 3}}},
        {"RLE8 delta skips pixels and rows",
         Rle8(4, 3, Rle({1, 5, 0, 2, 2, 1, 1, 6, 0, 1})).Bytes(),
         {{0, 0, 0, 0}, {0, 0, 0, 6}, {5, 0, 0, 0}}},
        {"RLE8 without end-of-bitmap", Rle8(4, 2, Rle({4, 3, 0, 0, 2, 8})).Bytes(), {{8, 8, 0, 0}, {3, 3, 3, 3}}},
        {"RLE8 absolute run cut by the end of the data", Rle8(6, 1, Rle({0, 5, 1, 2})).Bytes(), {{1, 2, 0, 0, 0, 0}}},
        {"RLE4 run alternates nibbles, odd absolute",
         Rle4(5, 2, Rle({5, 0x12, 0, 0, 0, 3, 0xAB, 0xC0, 0, 1})).Bytes(),
         {{10, 11, 12, 0, 0}, {1, 2, 1, 2, 1}}},
        {"RLE4 absolute run cut by the end of the data", Rle4(6, 1, Rle({0, 6, 0x34})).Bytes(), {{3, 4, 0, 0, 0, 0}}},
        {"RLE ending with half a code", Rle8(3, 1, Rle({3, 7, 0})).Bytes(), {{7, 7, 7}}},
        {"RLE delta cut by the end of the data", Rle8(3, 1, Rle({1, 7, 0, 2, 1})).Bytes(), {{7, 0, 0}}},
        {"RLE delta onto the row end",
         Rle8(4, 2, Rle({2, 7, 0, 2, 2, 0, 0, 0, 1, 9, 0, 1})).Bytes(),
         {{9, 0, 0, 0}, {7, 7, 0, 0}}},
        {"RLE delta onto the row above the top",
         Rle8(3, 2, Rle({1, 5, 0, 2, 0, 2, 0, 1})).Bytes(),
         {{0, 0, 0}, {5, 0, 0}}},
    };
    for (const PixelCase& c : cases) ExpectPixels(c);
}

TEST(BmpReaderPixels, ShortUncompressedArrayReadsZeroTail)
{
    BmpBuilder b = Plain8(4, 3);
    // Six bytes for three rows of four: the bottom row is whole, the middle row gets 5 and 6, and
    // the rest must read as 0 rather than fail the file.
    b.pixels = "\x01\x02\x03\x04\x05\x06";
    ExpectPixels({"6 of 12 bytes", b.Bytes(), {{0, 0, 0, 0}, {5, 6, 0, 0}, {1, 2, 3, 4}}});
    b.pixels.clear();
    ExpectPixels({"no pixel bytes at all", b.Bytes(), {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}});
}

// Separates two numbers: how many colours the file really gives, and the decoded table's size,
// which is always 2 to the power of the bit count.
TEST(BmpReaderTable, EntriesAndCounts)
{
    struct Case {
        const char* what;
        BmpBuilder b;
        int fileColors;
    };
    // With a core header there is no colour count field, so the count comes from the room before
    // the pixels. Five 3-byte entries give 5; two entries plus a 7-byte gap leave room for four,
    // which is capped at the 2 that one bit can index.
    auto make = [](std::uint32_t infoSize, int bits, std::size_t entries, std::uint32_t clrUsed, std::size_t gap) {
        BmpBuilder b;
        b.infoSize = infoSize;
        b.bits = static_cast<std::uint16_t>(bits);
        b.clrUsed = clrUsed;
        // Red, green and blue get different multiples of the entry number, so swapped channels or
        // a shifted entry show: the second entry is 0x020406.
        for (std::size_t i = 0; i < entries; ++i) b.colours.push_back(0x010203u * static_cast<std::uint32_t>(i + 1));
        // The filler is not zero, so gap bytes wrongly read as colours would differ from the black
        // expected past the file's own entries.
        b.gap.assign(gap, '\x55');
        b.pixels.assign(4, '\0');
        return b;
    };
    const Case cases[] = {
        {"short table", make(40, 4, 3, 3, 0), 3},
        {"clrUsed 0", make(40, 4, 16, 0, 0), 16},
        {"clrUsed above 2^bits, room for all", make(40, 4, 20, 20, 0), 16},
        {"1-bit core header", make(12, 1, 2, 0, 0), 2},
        {"4-bit core header, count from bfOffBits", make(12, 4, 5, 0, 0), 5},
        {"core header, more room than 2^bits", make(12, 1, 2, 0, 7), 2},
        {"V5 header with a gap before the pixels", make(124, 8, 10, 10, 33), 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DecodedPicture out;
        ASSERT_TRUE(DecodeBmp(c.b.Bytes(), out));
        EXPECT_EQ(out.fileColors, c.fileColors);
        ASSERT_EQ(out.table.size(), std::size_t{1} << c.b.bits);
        for (std::size_t i = 0; i < out.table.size(); ++i) {
            const std::uint32_t v = static_cast<std::uint32_t>(i + 1);
            // RgbQuad lists blue first, hence 3, 2 and 1 times the number. Entries past the file's
            // count must be all zero.
            const RgbQuad want = static_cast<int>(i) < c.fileColors
                                     ? RgbQuad{static_cast<std::uint8_t>(3 * v), static_cast<std::uint8_t>(2 * v),
                                               static_cast<std::uint8_t>(v), 0}
                                     : RgbQuad{};
            EXPECT_EQ(out.table[i], want) << i;
        }
    }
}

TEST(BmpReaderHeaders, PlainFileKeepsItsOwnHeaderValues)
{
    BmpBuilder b = Plain8(3, 2);
    b.xPels = 1234;
    b.yPels = -5;
    b.clrImportant = 7;
    b.reserved1 = 9;
    // Naming the full 256 means the same as 0, and the file still counts as plain; the 256 must
    // come back unchanged.
    b.clrUsed = 256;
    DecodedPicture out;
    ASSERT_TRUE(DecodeBmp(b.Bytes(), out));
    EXPECT_TRUE(out.plain);
    EXPECT_EQ(out.file.bfReserved1, 9);
    // 14 bytes of file header, 40 of info header and 256 entries of 4 bytes.
    EXPECT_EQ(out.file.bfOffBits, 1078u);
    EXPECT_EQ(out.info.biClrUsed, 256u);
    EXPECT_EQ(out.info.biSizeImage, 0u); // as the file gave it
    EXPECT_EQ(out.info.biXPelsPerMeter, 1234);
    EXPECT_EQ(out.info.biYPelsPerMeter, -5);
    EXPECT_EQ(out.info.biClrImportant, 7u);
}

// Each picture departs from the plain form in its own way, yet all must end with the same 40-byte
// uncompressed, bottom-up layout and a size field that agrees with the decoded data.
TEST(BmpReaderHeaders, OtherFormsAreRewrittenToThePlainForm)
{
    BmpBuilder shortTable = Plain8(3, 2);
    shortTable.colours.resize(10);
    shortTable.clrUsed = 10;
    // More than the 10 colours in the file but fewer than the 256 in the decoded table; the V4
    // case below goes past 256 as well, which the limit on biClrImportant checks.
    shortTable.clrImportant = 200;
    BmpBuilder core = Plain8(3, 2);
    core.infoSize = 12;
    BmpBuilder topDown = Plain8(3, -2);
    BmpBuilder v4 = Plain8(3, 2);
    v4.infoSize = 108;
    v4.clrImportant = 300;
    BmpBuilder gap = Plain8(3, 2);
    gap.gap = "pad";
    // The stream is just the end-of-bitmap code, so the expected 8 bytes of pixels come from
    // decoding, not from the file.
    BmpBuilder rle = Rle8(3, 2, Rle({0, 1}));
    BmpBuilder deep = Plain8(3, 2);
    deep.bits = 24;
    deep.colours.resize(3);
    const struct {
        const char* what;
        BmpBuilder b;
    } cases[] = {
        {"short table", shortTable},  {"core", core}, {"top-down", topDown}, {"V4", v4}, {"gap", gap}, {"RLE8", rle},
        {"24-bit with a table", deep}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DecodedPicture out;
        ASSERT_TRUE(DecodeBmp(c.b.Bytes(), out));
        EXPECT_FALSE(out.plain);
        // Sizes follow the decoded table, not the file's. The short table of 10 grows to 256
        // entries, so the pixels start at 54 + 1024 = 1078 and the file size becomes 1086.
        const std::uint32_t table = static_cast<std::uint32_t>(out.table.size()) * 4;
        const std::uint32_t pixels = static_cast<std::uint32_t>(RowBytesFor(3, c.b.bits) * 2);
        EXPECT_EQ(out.file.bfType, kBmpMagic);
        EXPECT_EQ(out.file.bfOffBits, 54 + table);
        EXPECT_EQ(out.file.bfSize, 54 + table + pixels);
        EXPECT_EQ(out.info.biSize, 40u);
        EXPECT_EQ(out.info.biWidth, 3);
        EXPECT_EQ(out.info.biHeight, 2);
        EXPECT_EQ(out.info.biPlanes, 1);
        EXPECT_EQ(out.info.biCompression, kBiRgb);
        EXPECT_EQ(out.info.biSizeImage, pixels);
        EXPECT_EQ(out.info.biClrUsed, 0u);
        EXPECT_LE(out.info.biClrImportant, out.table.size());
        EXPECT_EQ(out.bits.size(), pixels);
    }
}

// Rows are turned bottom-up but their bytes are not converted: two 3-byte pixels and two pad bytes
// move as one 8-byte row, so the second row of the file comes out first.
TEST(BmpReaderDeep, DeepFilesReadWithRawRows)
{
    BmpBuilder b;
    b.bits = 24;
    b.width = 2;
    b.height = -2;                // top-down
    b.compression = kBiBitfields; // masks are never looked at
    // The length is given because the data holds zero bytes, at which the string would otherwise
    // stop.
    b.pixels = std::string("\x01\x02\x03\x04\x05\x06\0\0\x07\x08\x09\x0A\x0B\x0C\0\0", 16);
    DecodedPicture out;
    ASSERT_TRUE(DecodeBmp(b.Bytes(), out));
    EXPECT_TRUE(out.table.empty());
    EXPECT_EQ(out.fileColors, 0);
    EXPECT_EQ(out.info.biBitCount, 24);
    EXPECT_EQ(std::string(out.bits.begin(), out.bits.end()),
              std::string("\x07\x08\x09\x0A\x0B\x0C\0\0\x01\x02\x03\x04\x05\x06\0\0", 16));
}

} // namespace

// ---- Truecolour files read through a palette ----

namespace {

// A 2x1 16-bit BI_BITFIELDS picture: red then blue in 5-6-5, masks after the 40-byte header.
BmpBuilder Masked16(std::uint32_t red, std::uint32_t green, std::uint32_t blue)
{
    BmpBuilder b;
    b.width = 2;
    b.height = 1;
    b.bits = 16;
    b.compression = kBiBitfields;
    // The picture has no colour table, so the gap after the 40-byte header is where the three
    // masks belong.
    for (std::uint32_t mask : {red, green, blue}) AppendU32(b.gap, mask);
    // Little-endian pixels: 00 F8 is 0xF800, all red bits, and 1F 00 is 0x001F, all blue bits.
    // Together they fill a four-byte row.
    b.pixels = std::string("\x00\xF8\x1F\x00", 4);
    return b;
}

PictureRead ReadThroughPalette(const std::string& bytes, DecodedPicture& out, PaletteMiss& miss)
{
    // Index 0 is black, 1 is red and 2 is blue, with the blue byte first in RgbQuad. Tests rely on
    // this order, and on green being absent.
    const PaletteMap palette({RgbQuad{0, 0, 0, 0}, RgbQuad{0, 0, 0xFF, 0}, RgbQuad{0xFF, 0, 0, 0}});
    platform::MemorySource source(bytes);
    return DecodeBmp(source, out, palette, miss);
}

} // namespace

// The truecolour reader refuses what the indexed reader refuses: masks that are missing,
// outside the pixel, overlapping or holed, and pixel data that starts inside the headers,
// masks or table, or past the end.
TEST(BmpTruecolourRefuses, DamagedMasksAndPixelStarts)
{
    DecodedPicture out;
    PaletteMiss miss;
    // The undamaged file must read, and it leaves pixels in the shared result, so the first
    // refusal below also shows that old pixels are cleared.
    ASSERT_EQ(ReadThroughPalette(Masked16(0xF800, 0x07E0, 0x001F).Bytes(), out, miss), PictureRead::Ok);
    EXPECT_EQ(out.bits[0], 1); // red
    EXPECT_EQ(out.bits[1], 2); // blue
    auto with = [](BmpBuilder b, auto change) {
        change(b);
        return b.Bytes();
    };
    const BmpBuilder good = Masked16(0xF800, 0x07E0, 0x001F);
    BmpBuilder rgb24;
    rgb24.bits = 24;
    // One red pixel, blue byte first, then one byte to pad the row to four.
    rgb24.pixels = std::string("\x00\x00\xFF\x00", 4);
    // The mask cases differ from the good set by little: green 0x0FE0 shares bit 0x0800 with red,
    // blue 0x003F shares 0x0020 with green, and 0x07A0 lacks 0x0040 in its middle. An offset of 54
    // + 8 leaves room for just two of the three 4-byte masks.
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"all masks zero", Masked16(0, 0, 0).Bytes()},
        {"blue mask zero", Masked16(0xFF00, 0x00FF, 0).Bytes()},
        {"red mask past 16 bits", Masked16(0x1F0000, 0x07E0, 0x001F).Bytes()},
        {"green overlaps red", Masked16(0xF800, 0x0FE0, 0x001F).Bytes()},
        {"blue overlaps green", Masked16(0xF800, 0x07E0, 0x003F).Bytes()},
        {"a mask with a hole", Masked16(0xF800, 0x07A0, 0x001F).Bytes()},
        {"masks cut off by bfOffBits", with(good, [](BmpBuilder& b) { b.offBits = 54 + 8; })},
        {"bfOffBits 0", with(good, [](BmpBuilder& b) { b.offBits = 0; })},
        {"bfOffBits 0 at 24 bits", with(rgb24, [](BmpBuilder& b) { b.offBits = 0; })},
        {"bfOffBits inside the header", with(rgb24, [](BmpBuilder& b) { b.offBits = 30; })},
        {"bfOffBits inside the table", with(rgb24,
                                            [](BmpBuilder& b) {
                                                b.clrUsed = 4;
                                                b.colours.assign(4, 0);
                                                // The table takes 16 bytes, so this offset falls
                                                // after its second entry.
                                                b.offBits = 54 + 8;
                                            })},
        {"bfOffBits past the end", WithOffBits(rgb24.Bytes(), static_cast<std::uint32_t>(rgb24.Bytes().size() + 1))},
        {"BITFIELDS at 24 bits", with(rgb24, [](BmpBuilder& b) { b.compression = kBiBitfields; })},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReadThroughPalette(c.bytes, out, miss), PictureRead::Unreadable) << c.what;
        EXPECT_TRUE(out.bits.empty()) << c.what;
    }
}

// Rows are read and mapped in pieces: a row far wider than a piece maps every pixel, names
// the first one the palette lacks exactly, and a file cut inside a row keeps what it has.
TEST(BmpTruecolourPieces, WideRowsMapAcrossPieces)
{
    constexpr int kWidth = 10000;
    BmpBuilder b;
    b.width = kWidth;
    b.height = 2;
    b.bits = 24;
    // Pixels are listed top row first as 0xRRGGBB, so the bottom row starts at kWidth.
    std::vector<std::uint32_t> px(2 * kWidth, 0xFF0000); // red; the palette's index 1
    px[5000] = 0x0000FF;                                 // top row: blue, index 2
    b.pixels = bmptest::PackPixels(kWidth, 2, 24, px);
    DecodedPicture out;
    PaletteMiss miss;
    ASSERT_EQ(ReadThroughPalette(b.Bytes(), out, miss), PictureRead::Ok);
    const std::size_t rowBytes = RowBytesFor(kWidth, 8);
    // The result holds one byte per pixel with the bottom row first, so the top row begins one row
    // length in.
    const std::uint8_t* top = out.bits.data() + rowBytes; // bottom-up
    EXPECT_EQ(top[4999], 1);
    EXPECT_EQ(top[5000], 2);
    EXPECT_EQ(top[kWidth - 1], 1);
    EXPECT_FALSE(out.truncated);

    px[9000 + kWidth] = 0x00FF00; // bottom row: a colour the palette lacks
    b.pixels = bmptest::PackPixels(kWidth, 2, 24, px);
    EXPECT_EQ(ReadThroughPalette(b.Bytes(), out, miss), PictureRead::NotInPalette);
    // The miss is given in picture coordinates: y = 1 is the bottom row counted from the top,
    // although that row comes first in the file.
    EXPECT_EQ(miss, (PaletteMiss{9000, 1, 0x00FF00}));

    // Puts the known colour back, so that the next read tests the cut alone.
    px[9000 + kWidth] = 0xFF0000;
    // Keeps 18000 of the row's 30000 bytes, which is pixels 0 to 5999.
    b.pixels = bmptest::PackPixels(kWidth, 2, 24, px).substr(0, 3 * 6000); // the bottom row, cut
    ASSERT_EQ(ReadThroughPalette(b.Bytes(), out, miss), PictureRead::Ok);
    // A cut file still reads as Ok; this flag is what tells the caller that pixels were missing.
    EXPECT_TRUE(out.truncated);
    EXPECT_EQ(out.bits[5999], 1);
    // The first pixel past the cut is index 0, not the red that the full file would have given.
    EXPECT_EQ(out.bits[6000], 0);
    EXPECT_EQ(out.bits[rowBytes + 5000], 0); // the top row is not in the file
}
