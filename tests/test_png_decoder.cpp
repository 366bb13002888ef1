// Our PNG decoder, the same code on every system: samples to RGBA by one rule, every depth,
// filter and Adam7 pass, and the refusals. The files are built here, so both suites run it.
#include <gtest/gtest.h>

#include <random>

#include "engine/ChipMaker.h"
#include "picture/palette_map.h"
#include "picture/png_bounds.h"
#include "picture/png_decode_rows.h"
#include "picture/png_layout.h"
#include "png_builder.h"
#include "test_support.h"

namespace {

struct Decoded {
    bool ok = false;
    std::vector<std::uint8_t> rgba; // top row first
    std::uint32_t widestPiece = 0;
    std::uint64_t pixels = 0; // handed over, counted again for every time
};

bool Keep(void* context, std::uint32_t y, std::uint32_t x0, std::uint32_t dx, const std::uint8_t* rgba,
          std::uint32_t count)
{
    auto& d = *static_cast<std::pair<Decoded*, std::uint32_t>*>(context);
    d.first->widestPiece = std::max(d.first->widestPiece, count);
    d.first->pixels += count;
    for (std::uint32_t i = 0; i < count; ++i)
        std::copy(rgba + 4 * i, rgba + 4 * i + 4,
                  d.first->rgba.begin() + 4 * (std::size_t{y} * d.second + x0 + std::size_t{i} * dx));
    return true;
}

// RGBA for a picture without a palette, the plain form's pixel array for a palette picture.
Decoded DecodeRgba(const std::string& file)
{
    Decoded d;
    DecodedPicture indexed;
    if (DecodePng(file, indexed) == PictureRead::Ok) {
        d.ok = true;
        d.rgba = indexed.bits;
        return d;
    }
    PngLayout l;
    std::vector<std::string_view> idat;
    if (ReadAnyPngLayout(file, l) != PictureRead::Ok || !WalkPngChunks(file, idat)) return d;
    d.rgba.assign(std::size_t{l.width} * l.height * 4, 0xEE);
    std::pair<Decoded*, std::uint32_t> context{&d, l.width};
    d.ok = ReadPngRgbaRows(idat, l, Keep, &context);
    return d;
}

std::string WithTransparency(PngPicture p, const std::string& trns)
{
    std::string file = pngtest::Encode(p);
    const std::size_t idat = pngtest::FindChunk(file, "IDAT");
    return file.insert(idat, pngtest::ChunkBytes("tRNS", trns));
}

std::string Be16(std::initializer_list<unsigned> v)
{
    std::string s;
    for (const unsigned x : v) s += {static_cast<char>(x >> 8), static_cast<char>(x & 0xFF)};
    return s;
}

struct SampleCase {
    const char* name;
    int depth;
    int colourType;
    std::vector<unsigned> samples; // one row
    std::string trns;              // none when empty
    std::vector<std::uint8_t> rgba;
};

class PngSamples : public ::testing::TestWithParam<SampleCase> {};

// The same on both systems: 16-bit samples rounded as libpng's scaling does (cutting them
// differs), and the tRNS colour transparent, compared at the file's own depth.
TEST_P(PngSamples, EachSampleBecomesTheSameEightBits)
{
    const SampleCase& c = GetParam();
    const std::uint32_t width = static_cast<std::uint32_t>(c.rgba.size() / 4);
    const PngPicture p = pngtest::Samples(width, 1, c.depth, c.colourType, c.samples);
    const Decoded d = DecodeRgba(c.trns.empty() ? pngtest::Encode(p) : WithTransparency(p, c.trns));
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.rgba, c.rgba);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, PngSamples,
    ::testing::Values(
        SampleCase{"grey1", 1, 0, {0, 1}, "", {0, 0, 0, 255, 255, 255, 255, 255}},
        SampleCase{
            "grey2", 2, 0, {0, 1, 2, 3}, "", {0, 0, 0, 255, 85, 85, 85, 255, 170, 170, 170, 255, 255, 255, 255, 255}},
        SampleCase{"grey4", 4, 0, {0, 5, 15}, "", {0, 0, 0, 255, 85, 85, 85, 255, 255, 255, 255, 255}},
        SampleCase{"grey16Rounded",
                   16,
                   0,
                   {0x0080, 0x0081, 0x0180, 0x01C0, 0x10A0, 0xFFFF},
                   "",
                   {0, 0, 0, 255, 1, 1, 1, 255, 1, 1, 1, 255, 2, 2, 2, 255, 17, 17, 17, 255, 255, 255, 255, 255}},
        SampleCase{"rgb16Rounded", 16, 2, {0x01C0, 0x10A0, 0x7F80}, "", {2, 17, 127, 255}},
        SampleCase{"greyAlpha16", 16, 4, {0x10A0, 0x01C0}, "", {17, 17, 17, 2}},
        SampleCase{"rgba8", 8, 6, {1, 2, 3, 4}, "", {1, 2, 3, 4}},
        SampleCase{"rgba16", 16, 6, {0x01C0, 0x0080, 0xFFFF, 0x10A0}, "", {2, 0, 255, 17}},
        SampleCase{"greyKey8", 8, 0, {0x40, 0x41}, Be16({0x40}), {0x40, 0x40, 0x40, 0, 0x41, 0x41, 0x41, 255}},
        // Equal after scaling, but only the key itself is transparent.
        SampleCase{"greyKey16", 16, 0, {0x1234, 0x1235}, Be16({0x1234}), {18, 18, 18, 0, 18, 18, 18, 255}},
        // The key's bits above the depth are not part of it.
        SampleCase{"greyKey2Masked", 2, 0, {2, 1}, Be16({0xFF02}), {170, 170, 170, 0, 85, 85, 85, 255}},
        SampleCase{"rgbKey8", 8, 2, {1, 2, 3, 1, 2, 4}, Be16({1, 2, 3}), {1, 2, 3, 0, 1, 2, 4, 255}},
        SampleCase{"rgbKey16",
                   16,
                   2,
                   {0x0100, 0x0200, 0x0300, 0x0100, 0x0200, 0x0301},
                   Be16({0x0100, 0x0200, 0x0300}),
                   {1, 2, 3, 0, 1, 2, 3, 255}},
        // A key of the wrong size, or on a picture with alpha, changes nothing.
        SampleCase{"greyKeyWrongSize", 8, 0, {0x40}, Be16({0x40, 0x40, 0x40}), {0x40, 0x40, 0x40, 255}},
        SampleCase{"rgbaKeyIgnored", 8, 6, {1, 2, 3, 9}, Be16({1, 2, 3}), {1, 2, 3, 9}}),
    [](const auto& row) { return std::string(row.param.name); });

struct FormCase {
    int depth;
    int colourType;
};

class PngForms : public ::testing::TestWithParam<FormCase> {};

// Every depth of every colour type, filtered and interlaced, gives the RGBA of the same
// picture stored plainly (no filter, no Adam7); odd sizes leave Adam7 passes nearly empty.
TEST_P(PngForms, FiltersAndAdam7GiveThePlainPicture)
{
    const FormCase c = GetParam();
    const int channels = PngChannels(c.colourType);
    for (const auto& [w, h] : {std::pair{1u, 1u}, {3u, 5u}, {13u, 11u}, {17u, 2u}}) {
        std::mt19937 rng(w * 31 + h);
        std::vector<unsigned> samples(std::size_t{w} * h * static_cast<std::size_t>(channels));
        for (unsigned& s : samples) s = static_cast<unsigned>(rng());
        PngPicture p = pngtest::Samples(w, h, c.depth, c.colourType, samples);
        if (c.colourType == 3) p.palette.assign(std::size_t{1} << c.depth, RgbQuad{1, 2, 3, 0});
        const Decoded plain = DecodeRgba(pngtest::Encode(p));
        ASSERT_TRUE(plain.ok);
        for (const bool interlaced : {false, true}) {
            for (const int filter : {1, 2, 3, 4, pngtest::kEveryFilter}) {
                p.interlaced = interlaced;
                const Decoded d = DecodeRgba(pngtest::Encode(p, filter));
                ASSERT_TRUE(d.ok) << w << "x" << h << " filter " << filter << " interlaced " << interlaced;
                EXPECT_EQ(d.rgba, plain.rgba) << w << "x" << h << " filter " << filter << " interlaced " << interlaced;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Depths, PngForms,
                         ::testing::Values(FormCase{1, 3}, FormCase{2, 3}, FormCase{4, 3}, FormCase{8, 3},
                                           FormCase{1, 0}, FormCase{2, 0}, FormCase{4, 0}, FormCase{8, 0},
                                           FormCase{16, 0}, FormCase{8, 2}, FormCase{16, 2}, FormCase{8, 4},
                                           FormCase{16, 4}, FormCase{8, 6}, FormCase{16, 6}),
                         [](const auto& row) {
                             return "type" + std::to_string(row.param.colourType) + "depth"
                                    + std::to_string(row.param.depth);
                         });

// A wide row reaches the mapping in bounded pieces, every pixel of it once.
TEST(PngDecoder, WideRowsComeInBoundedPieces)
{
    const std::uint32_t w = 5000;
    std::vector<unsigned> samples(std::size_t{w} * 4);
    // 0x0101 * k is exactly k in 8 bits.
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = 0x0101u * static_cast<unsigned>(i % 200);
    const Decoded d = DecodeRgba(pngtest::Encode(pngtest::Samples(w, 1, 16, 6, samples)));
    ASSERT_TRUE(d.ok);
    EXPECT_LE(d.widestPiece, 1024u);
    EXPECT_EQ(d.pixels, w);
    for (std::size_t i = 0; i < samples.size(); ++i) ASSERT_EQ(d.rgba[i], i % 200) << i;
}

struct RawRows {
    int pixelBits = 0;
    std::vector<std::uint8_t> bytes; // every row of every pass, in file order
};

bool KeepRaw(void* context, const PngPass& pass, std::uint32_t, const std::uint8_t* row)
{
    auto& r = *static_cast<RawRows*>(context);
    r.bytes.insert(r.bytes.end(), row,
                   row + (std::size_t{pass.columns} * static_cast<std::size_t>(r.pixelBits) + 7) / 8);
    return true;
}

// A picture's 32-bit pixels in the order its passes store them.
std::vector<std::uint8_t> InPassOrder(const PngPicture& p)
{
    std::vector<std::uint8_t> out;
    for (const PngPass& pass : PngPasses(p.width, p.height, p.interlaced))
        for (std::uint32_t j = 0; j < pass.rows; ++j)
            for (std::uint32_t i = 0; i < pass.columns; ++i) {
                const std::size_t at = 4 * (std::size_t{pass.y0 + j * pass.dy} * p.width + pass.x0 + i * pass.dx);
                out.insert(out.end(), p.rows.begin() + static_cast<std::ptrdiff_t>(at),
                           p.rows.begin() + static_cast<std::ptrdiff_t>(at + 4));
            }
    return out;
}

// A thread inflating ahead of the rows gives the same rows and the same refusals as one
// thread doing all, wherever its pieces' edges cut the rows and passes.
TEST(PngDecoder, InflatingAheadOnAThreadChangesNothing)
{
    const std::uint32_t w = 700, h = 301; // over a MiB of RGBA: several pieces
    std::mt19937 rng(7);
    std::vector<unsigned> samples(std::size_t{w} * h * 4);
    for (unsigned& v : samples) v = static_cast<unsigned>(rng() % 7); // runs, so that it deflates as art does
    PngPicture p = pngtest::Samples(w, h, 8, 6, samples);
    for (const bool interlaced : {false, true}) {
        p.interlaced = interlaced;
        const std::string rows = pngtest::FilterRows(p, std::size_t{w} * 4, 32, pngtest::kEveryFilter);
        std::string lastFilterBad = rows;
        lastFilterBad[rows.size() - std::size_t{w} * 4 - 1] = 5;
        const struct {
            const char* name;
            std::string data;
            bool ok;
        } table[] = {
            {"whole", rows, true},
            {"last row's filter 5", lastFilterBad, false},
            {"a byte short", rows.substr(0, rows.size() - 1), false},
            {"a byte past", rows + '\0', false},
        };
        for (const auto& c : table) {
            const std::string file = pngtest::WithImageData(pngtest::Encode(p), c.data);
            std::vector<std::string_view> idat;
            ASSERT_TRUE(WalkPngChunks(file, idat));
            RawRows inTurn{32, {}}, ahead{32, {}};
            EXPECT_EQ(DecodePngRows(idat, w, h, 32, interlaced, KeepRaw, &inTurn, 0), c.ok) << c.name;
            EXPECT_EQ(DecodePngRows(idat, w, h, 32, interlaced, KeepRaw, &ahead, 1), c.ok) << c.name;
            EXPECT_EQ(inTurn.bytes, ahead.bytes) << c.name << " interlaced " << interlaced;
            if (c.ok) {
                EXPECT_EQ(inTurn.bytes, InPassOrder(p)) << c.name;
            }
        }
    }
}

// Damaged image data is refused by the decoder itself, in colour and in indices.
TEST(PngDecoder, BadFilterTypesAndShortDataAreRefused)
{
    for (const int colourType : {2, 3}) {
        PngPicture p = pngtest::Samples(
            6, 4, 8, colourType, std::vector<unsigned>(24 * static_cast<std::size_t>(PngChannels(colourType)), 9));
        if (colourType == 3) p.palette.assign(16, RgbQuad{1, 2, 3, 0});
        const std::size_t rowBytes = p.rows.size() / 4;
        const std::string good = pngtest::FilterRows(p, rowBytes, 8 * PngChannels(colourType));
        std::string badFilter = good;
        badFilter[(rowBytes + 1) * 2] = 5;
        const struct {
            const char* name;
            std::string file;
        } table[] = {
            {"filter type 5", pngtest::Encode(p, 5)},
            {"one row of filter type 255", pngtest::WithImageData(pngtest::Encode(p),
                                                                  [&] {
                                                                      std::string rows = good;
                                                                      rows[rowBytes + 1] = static_cast<char>(255);
                                                                      return rows;
                                                                  }())},
            {"third row's filter 5", pngtest::WithImageData(pngtest::Encode(p), badFilter)},
            {"a row short", pngtest::WithImageData(pngtest::Encode(p), good.substr(0, good.size() - rowBytes - 1))},
            {"a byte short", pngtest::WithImageData(pngtest::Encode(p), good.substr(0, good.size() - 1))},
        };
        for (const auto& r : table) {
            PngLayout l;
            std::vector<std::string_view> idat;
            ASSERT_EQ(ReadAnyPngLayout(r.file, l), PictureRead::Ok) << r.name;
            ASSERT_TRUE(WalkPngChunks(r.file, idat));
            std::vector<std::uint8_t> rows(rowBytes * 4 * 4, 0);
            Decoded d;
            d.rgba.resize(6 * 4 * 4);
            std::pair<Decoded*, std::uint32_t> context{&d, 6};
            const bool read = colourType == 3 ? ReadPngRows(idat, l, rows.data(), 8)
                                              : ReadPngRgbaRows(idat, l, Keep, &context);
            EXPECT_FALSE(read) << r.name << " type " << colourType;
            if (colourType == 3) {
                DecodedPicture out;
                EXPECT_EQ(DecodePng(r.file, out), PictureRead::Unreadable) << r.name;
            }
        }
    }
}

// A 16-bit RGBA picture of one transparent colour deflates a thousandfold: its samples are
// eight times its indices, and they are what the warning weighs against the file.
TEST(PngDecoder, FarLargerWarningWeighsTheDecodedSamples)
{
    const std::uint32_t w = 2048, h = 512;
    testsupport::TempDir dir;
    const std::string file = pngtest::Encode(pngtest::Samples(w, h, 16, 6, {}));
    testsupport::WriteAll(dir / "bomb.png", file);
    ChipMaker cm;
    cm.SetPalette(PaletteMap({RgbQuad{0, 0, 0, 0}}));
    ASSERT_TRUE(cm.LoadSourceBmp(dir / "bomb.png").m_bOK);
    EXPECT_LT(cm.Source().PixelBytes().size(), 1000 * file.size()); // so the indices alone say nothing
    const std::vector<Warning> warnings = cm.TakeWarnings();
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].kind, "picture-far-larger");
    EXPECT_NE(warnings[0].text.find(std::to_string(std::uint64_t{h} * (1 + 8 * w))), std::string::npos)
        << warnings[0].text;
}

} // namespace
