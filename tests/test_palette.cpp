// Truecolour pictures read through a palette: the palette files, the exact-colour mapping,
// the refusals, and whole conversions that must equal the indexed ones.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <sstream>

#include <nlohmann/json.hpp>

#include "bmp_builder.h"
#include "engine/ChipMaker.h"
#include "fake_host.h"
#include "picture/DibImage.h"
#include "picture/palette_file.h"
#include "picture/palette_map.h"
#include "run_cli.h"
#include "text/messages.h"
#include "truecolour_pictures.h"
#if VARDUNE_WITH_PNG
#include "png_builder.h"
#endif

namespace fs = std::filesystem;

namespace {

using bmptest::BmpBuilder;
using bmptest::PlainBmp;

using namespace truecolour;

// --- The mapping, picture by picture ---

// Colours 5-bit exact so the 16-bit forms hold them too.
const std::vector<RgbQuad> kSmallPalette = Colours({0x000000, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x840084});

// The first row has the indices 3, 2, 1, 4, 5 in kSmallPalette. Other tests rely on fixed places:
// (1, 0) and (4, 2) are green, and (4, 0) is index 5. Changing a pixel means checking them too.
Rgba SmallPicture()
{
    // 5 x 3, every colour of the palette but the first twice.
    return {5,
            3,
            {0xFF0000FF, 0xFF00FF00, 0xFFFF0000, 0xFFFFFFFF, 0xFF840084, 0xFF840084, 0xFF000000, 0xFF0000FF, 0xFF00FF00,
             0xFFFF0000, 0xFFFFFFFF, 0xFF000000, 0xFF840084, 0xFF0000FF, 0xFF00FF00}};
}

class PaletteForms : public ::testing::TestWithParam<Form> {};

// Three reads into the same DibImage: a picture the palette covers, one with two foreign colours,
// and that second file again with no palette.
TEST_P(PaletteForms, EachPixelBecomesTheIndexOfItsExactColour)
{
    testsupport::TempDir dir;
    const Rgba picture = SmallPicture();
    // The name has no extension and is the same for every form, so the format has to be recognised
    // from the bytes.
    const std::string path = dir / "pic";
    testsupport::WriteAll(path, Encode(picture, GetParam()));
    const PaletteMap palette(kSmallPalette);
    DibImage d;
    PaletteMiss miss;
    ASSERT_EQ(d.ReadPicture(path, palette, miss), PictureRead::Ok);
    EXPECT_EQ(d.BitCount(), 8);
    EXPECT_EQ(d.FileColorCount(), 6);
    EXPECT_EQ(d.ColorTable(), palette.Table());
    for (int y = 0; y < picture.h; ++y)
        for (int x = 0; x < picture.w; ++x)
            EXPECT_EQ(ToRgb(d.GetPixelColor(x, y)), picture.px[static_cast<std::size_t>(y) * picture.w + x] & 0xFFFFFF)
                << x << "," << y;

    // Two colours the palette lacks: the first in reading order is named, whatever order
    // the file stores rows (bottom-up, Adam7 passes) in.
    Rgba off = picture;
    // Row 2 is stored before row 1 in a bottom-up BMP, and pass 5 comes before pass 7 in Adam7. A
    // reader that stopped at the first miss it decoded would name (0, 2) in those forms.
    off.px[1 * 5 + 3] = 0xFF0800F8; // (3, 1): Adam7 pass 7
    off.px[2 * 5 + 0] = 0xFF08F800; // (0, 2): Adam7 pass 5
    testsupport::WriteAll(path, Encode(off, GetParam()));
    ASSERT_EQ(d.ReadPicture(path, palette, miss), PictureRead::NotInPalette);
    // The colour as read: a 16-bit file's 5-bit channels widened (F8 to FF).
    const bool sixteen = GetParam() == Form::Bmp16Rgb555 || GetParam() == Form::Bmp16Masks565;
    // Blue F8 is 31 in five bits and widens to FF, while red 08 is 1 and widens back to 08. A
    // 16-bit file therefore reports 0800FF where the others report 0800F8.
    EXPECT_EQ(miss, (PaletteMiss{3, 1, sixteen ? 0x0800FFu : 0x0800F8u}));
    // The first read left a good picture in d. A refused read must not leave that one, or a
    // half-mapped one, behind.
    EXPECT_FALSE(d.IsValid());

    // Without a palette the same file is no indexed picture.
    const PictureRead plain = d.ReadPicture(path);
    // Two answers are accepted: refusal as not indexed, or a picture of more than eight bits. What
    // must not happen is a truecolour file passing as an indexed one.
    EXPECT_TRUE(plain == PictureRead::NotIndexed || (plain == PictureRead::Ok && d.BitCount() > 8));
}

// The form's name becomes part of the test name, where gtest allows only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Truecolour, PaletteForms, ::testing::ValuesIn(AllForms()),
                         [](const ::testing::TestParamInfo<Form>& p) { return FormName(p.param); });

// 0x102030 stands at 0 and 2 and maps to 0. 0x405061 is one step of blue away from entry 1 and
// still gives -1, because no nearest colour is sought.
TEST(PaletteMap, FirstIndexWinsAndTransparentIsBlank)
{
    const PaletteMap map(Colours({0x102030, 0x405060, 0x102030, 0x708090}));
    EXPECT_EQ(map.IndexOf(0x102030), 0);
    EXPECT_EQ(map.IndexOf(0x708090), 3);
    EXPECT_EQ(map.IndexOf(0x405061), -1);
    const std::uint32_t colours[] = {0x708090, kTransparentPixel, 0x102030, 0x405060, 0x111111};
    std::uint8_t out[5] = {};
    // 99 is outside the five pixels, so the check below shows that the call really set it.
    std::size_t missAt = 99;
    EXPECT_FALSE(MapColours(map, colours, 5, out, missAt));
    EXPECT_EQ(missAt, 4u);
    // The four pixels before the miss are mapped even though the call fails. The transparent one
    // becomes 0 without being looked up.
    EXPECT_EQ((std::vector<int>(out, out + 4)), (std::vector<int>{3, 0, 0, 1}));
}

#if VARDUNE_WITH_PNG
// An editor stores any colour under a fully transparent pixel: it reads as index 0.
TEST(PaletteMap, FullyTransparentPngPixelsAreIndexZero)
{
    testsupport::TempDir dir;
    Rgba picture = SmallPicture();
    picture.px[0] = 0x00123456; // alpha 0, a colour the palette lacks
    picture.px[1] = 0x800000FF; // half transparent: its colour counts
    testsupport::WriteAll(dir / "a.png", Encode(picture, Form::PngRgba));
    DibImage d;
    PaletteMiss miss;
    ASSERT_EQ(d.ReadPicture(dir / "a.png", PaletteMap(kSmallPalette), miss), PictureRead::Ok);
    EXPECT_EQ(d.GetPixelIndex(0, 0), 0);
    // Index 3 is blue in kSmallPalette. Any alpha above zero leaves the pixel to the normal
    // lookup, and the alpha itself is not kept.
    EXPECT_EQ(d.GetPixelIndex(1, 0), 3);
}
#endif

// The 8-bit array is sized from the header before any row is read: a header past the
// limit is refused without allocating, a short file reads its missing rows as index 0.
TEST(PaletteMap, BoundedAndShortFiles)
{
    testsupport::TempDir dir;
    BmpBuilder huge;
    huge.width = 20000;
    huge.height = 20000;
    huge.bits = 24;
    huge.pixels = std::string(64, '\0');
    testsupport::WriteAll(dir / "huge.bmp", huge.Bytes());
    DibImage d;
    PaletteMiss miss;
    const PaletteMap palette(kSmallPalette);
    EXPECT_EQ(d.ReadPicture(dir / "huge.bmp", palette, miss), PictureRead::TooLarge);

    std::string cut = Encode(SmallPicture(), Form::Bmp24);
    cut.resize(cut.size() - 16 * 2); // the top two rows of a bottom-up file
    testsupport::WriteAll(dir / "cut.bmp", cut);
    ASSERT_EQ(d.ReadPicture(dir / "cut.bmp", palette, miss), PictureRead::Ok);
    EXPECT_TRUE(d.IsTruncated());
    EXPECT_EQ(d.GetPixelIndex(4, 0), 0);
    EXPECT_EQ(d.GetPixelIndex(4, 2), 2);
}

// --- Palette files ---

struct PaletteFileCase {
    // Printed with a failed check to tell the cases apart, since they all use the same file name.
    const char* what;
    std::string bytes;
    std::vector<RgbQuad> colours; // empty: a failure
    std::string message;          // its first line
};

TEST(PaletteFile, EachFormatGivesItsColoursInOrder)
{
    const std::vector<RgbQuad> three = Colours({0x000000, 0xFFA000, 0x0010FF});
    std::vector<std::uint32_t> table = {0x000000, 0xFFA000, 0x0010FF};
    std::vector<PaletteFileCase> cases = {
        {"gpl", "GIMP Palette\nName: stage\nColumns: 16\n# comment\n  0   0   0\tBlank\n255 160 0 Orange\n0 16 255\n",
         three, ""},
        {"gpl CR LF, no final line end", "GIMP Palette\r\n0 0 0\r\n255 160 0\r\n\r\n0 16 255", three, ""},
        {"gpl with CR alone ending its lines", "GIMP Palette\rName: x\r0 0 0\r255 160 0\r\r0 16 255\r", three, ""},
        {"pal with CR alone ending its lines", "JASC-PAL\r0100\r3\r0 0 0\r255 160 0\r0 16 255", three, ""},
        {"pal", "JASC-PAL\r\n0100\r\n3\r\n0 0 0\r\n255 160 0\r\n0 16 255\r\n", three, ""},
        // Editors on Windows save UTF-8 with a byte-order mark.
        {"gpl with a UTF-8 byte-order mark", "\xEF\xBB\xBFGIMP Palette\nName: x\n0 0 0\n255 160 0\n0 16 255\n", three,
         ""},
        {"pal with a UTF-8 byte-order mark", "\xEF\xBB\xBFJASC-PAL\r\n0100\r\n3\r\n0 0 0\r\n255 160 0\r\n0 16 255\r\n",
         three, ""},
        {"indexed bmp: the entries the file holds", PlainBmp(2, 2, 8, {0, 1, 2, 1}, table, 3), three, ""},
        {"gpl: a value above 255", "GIMP Palette\n0 0 0\n256 0 0\n", {}, msg::Format(msg::kPaletteBadLine, 3)},
        {"gpl: two values", "GIMP Palette\n\n10 20\n", {}, msg::Format(msg::kPaletteBadLine, 3)},
        {"gpl: a sign", "GIMP Palette\n-1 0 0\n", {}, msg::Format(msg::kPaletteBadLine, 2)},
        {"gpl: no colours", "GIMP Palette\nName: x\n", {}, msg::kPaletteNoColours},
        {"pal: no version", "JASC-PAL\n3\n0 0 0\n", {}, msg::Format(msg::kPaletteBadHeader, 2)},
        {"pal: count and lines differ",
         "JASC-PAL\n0100\n4\n0 0 0\n1 1 1\n",
         {},
         msg::Format(msg::kPaletteCountMismatch, 4, 2)},
        {"pal: a name after the colour", "JASC-PAL\n0100\n1\n0 0 0 black\n", {}, msg::Format(msg::kPaletteBadLine, 4)},
        {"neither", "0 0 0\n", {}, msg::kPaletteUnknownFormat},
        {"truecolour bmp", PlainBmp(1, 1, 24, {0x123456}), {}, msg::kPaletteNotIndexed},
        {"over 1 MiB", "GIMP Palette\n" + std::string(kMaxPaletteTextBytes, '#'), {}, msg::kPaletteTooLarge},
    };
    std::string many = "GIMP Palette\n";
    for (int i = 0; i < 257; ++i) many += "1 2 3\n";
    cases.push_back({"257 colours", many, {}, msg::Format(msg::kPaletteTooManyColours, 258)});
    // The table is taken without the pixels: pixel data that would not decode does not matter,
    // nor does a pixel array of the largest size (a 62-byte header).
    BmpBuilder brokenRle;
    brokenRle.width = 4;
    brokenRle.height = 2;
    brokenRle.compression = kBiRle8;
    brokenRle.clrUsed = 3;
    brokenRle.colours = table;
    brokenRle.pixels = std::string("\x05\x07", 2); // a run past the row's end
    cases.push_back({"indexed bmp whose pixels would not decode", brokenRle.Bytes(), three, ""});
    BmpBuilder wide;
    wide.width = 0x7FFFFFFF;
    wide.bits = 1;
    wide.colours = {0x000000, 0xFFA000};
    cases.push_back({"62-byte header of a 2^31-pixel row", wide.Bytes(), Colours({0x000000, 0xFFA000}), ""});
    wide.height = 2;
    cases.push_back({"a header past the pixel limit", wide.Bytes(), {}, msg::kPictureTooLarge});
#if VARDUNE_WITH_PNG
    PngPicture png = pngtest::Packed(2, 1, 4, 3, {0, 2});
    png.palette = three;
    const std::string file = pngtest::Encode(png);
    cases.push_back({"indexed png: its PLTE", file, three, ""});
    std::string badData = file;
    const std::size_t idat = pngtest::FindChunk(badData, "IDAT");
    badData[idat + 8] = 0x7F; // not a deflate header: the rows would not decode
    pngtest::FixCrc(badData, idat);
    cases.push_back({"indexed png whose rows would not decode", badData, three, ""});
    // 16384 x 16384 by its header, a few bytes of rows: the table is read, no row decoded.
    std::string huge = file;
    const std::size_t ihdr = pngtest::FindChunk(huge, "IHDR");
    for (const std::size_t at : {ihdr + 8, ihdr + 12}) huge.replace(at, 4, std::string("\0\0\x40\0", 4));
    pngtest::FixCrc(huge, ihdr);
    cases.push_back({"indexed png: the table without its rows", huge, three, ""});
    std::string badCrc = file;
    badCrc[pngtest::FindChunk(badCrc, "IDAT") + 8] ^= 1;
    cases.push_back({"indexed png: a chunk's CRC wrong", badCrc, {}, msg::kPaletteReadFailed});
    cases.push_back({"grey png", pngtest::Encode(pngtest::Packed(2, 1, 8, 0, {0, 9})), {}, msg::kPaletteNotIndexed});
#endif
    testsupport::TempDir dir;
    for (const PaletteFileCase& c : cases) {
        const std::string path = dir / "palette";
        testsupport::WriteAll(path, c.bytes);
        const PaletteFile read = ReadPaletteFile(path);
        EXPECT_EQ(read.result.m_bOK, !c.colours.empty()) << c.what << ": " << read.result.m_strMsg;
        EXPECT_EQ(read.colours, c.colours) << c.what;
        if (c.colours.empty()) {
            EXPECT_EQ(read.result.m_strMsg, c.message + "\n" + path) << c.what;
        }
    }
    const PaletteFile missing = ReadPaletteFile(dir / "missing.gpl");
    EXPECT_EQ(testsupport::Headline(missing.result.m_strMsg), msg::kPaletteReadFailed);
}

// --- The engine and the command line ---

TEST(PaletteEngine, TruecolourWithoutPaletteSaysHowToMakeOneInEachLanguage)
{
    testsupport::TempDir dir;
    testsupport::WriteAll(dir / "rgb.bmp", Encode(SmallPicture(), Form::Bmp24));
    ChipMaker cm;
    const CRes r = cm.LoadSourceBmp(dir / "rgb.bmp");
    EXPECT_EQ(r.m_strMsg, std::string(msg::kTooManyColours) + "\n" + msg::kNotIndexedHint);
    // The first half checks the engine directly. This loop checks the same two lines through the
    // command line, once for each language set by the environment.
    for (const auto& [lang, first, hint] : {std::tuple{"ja", msg::ja::kTooManyColours, msg::ja::kNotIndexedHint},
                                            std::tuple{"en", msg::en::kTooManyColours, msg::en::kNotIndexedHint}}) {
        const CliRun run = RunCli({"info", "rgb.bmp"}, dir.str(), {std::string("VARDUNE_LANG=") + lang});
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find(std::string(first) + "\n" + hint), std::string::npos) << run.err;
    }
}

TEST(PaletteEngine, AColourNotInThePaletteIsNamedInEachLanguage)
{
    testsupport::TempDir dir;
    Rgba picture = SmallPicture();
    // Element 14 is the last pixel, (4, 2), which is the place the message must give.
    picture.px[2 * 5 + 4] = 0xFFABCDEF;
    testsupport::WriteAll(dir / "rgb.bmp", Encode(picture, Form::Bmp24));
    testsupport::WriteAll(dir / "pal.gpl", Gpl(kSmallPalette));
    for (const auto& [lang, text] :
         {std::pair{"ja", msg::ja::kColourNotInPalette}, std::pair{"en", msg::en::kColourNotInPalette}}) {
        const CliRun run = RunCli({"info", "rgb.bmp", "--palette", "pal.gpl"}, dir.str(),
                                  {std::string("VARDUNE_LANG=") + lang});
        EXPECT_EQ(run.status, 1);
        char want[256];
        // The message text is itself the printf format and takes x, y and the colour in this
        // order. A translation must keep the same three arguments.
        std::snprintf(want, sizeof want, text, 4u, 2u, 0xABCDEFu);
        EXPECT_NE(run.err.find(want), std::string::npos) << run.err;
        // The text above is built from the program's own format, so a wrong colour format would
        // match itself. This check fixes the form on its own: a hash and six capital hex digits.
        EXPECT_NE(run.err.find("#ABCDEF"), std::string::npos);
    }
}

TEST(PaletteEngine, IndexedPicturesAreReadAsTheyAreAndADifferentTableIsSaid)
{
    testsupport::TempDir dir;
    WriteSmallSource(dir / "src.bmp");
    DibImage src;
    ASSERT_EQ(src.ReadPicture(dir / "src.bmp"), PictureRead::Ok);
    std::vector<RgbQuad> same(src.ColorTable().begin(), src.ColorTable().end());
    std::vector<RgbQuad> other = same;
    // Changes the lowest bit of one channel in one entry. The warning must still appear and must
    // name entry 17.
    other[17].rgbGreen ^= 1;
    for (const auto& [palette, warned] : {std::pair{same, false}, std::pair{other, true}}) {
        ChipMaker cm;
        cm.SetPalette(PaletteMap(palette));
        ASSERT_TRUE(cm.LoadSourceBmp(dir / "src.bmp").m_bOK);
        // The pixels must be equal under both palettes: for an indexed source the palette is
        // compared with the table but does not remap anything.
        EXPECT_EQ(cm.Source().PixelBytes(), src.PixelBytes());
        const std::vector<Warning> w = cm.TakeWarnings();
        EXPECT_EQ(w.size(), warned ? 1u : 0u);
        if (warned) {
            EXPECT_EQ(w[0].text, msg::Format(msg::kWarnPaletteDiffers, 17) + "\n" + (dir / "src.bmp"));
        }
    }
}

// A picture's table past the entries its file holds is zero-filled, not the artist's: only
// the entries it holds are compared with the palette.
TEST(PaletteEngine, OnlyTheEntriesThePictureHoldsAreCompared)
{
    testsupport::TempDir dir;
    const std::vector<std::uint32_t> own = {0x000000, 0xFFA000, 0x0010FF};
    testsupport::WriteAll(dir / "short.bmp", PlainBmp(8, 8, 8, std::vector<std::uint32_t>(64, 1), own, 3));
    const struct {
        std::vector<RgbQuad> palette;
        int differsAt; // -1: no warning
    } cases[] = {
        {Colours({0x000000, 0xFFA000, 0x0010FF, 0x123456, 0xABCDEF}), -1},
        {Colours({0x000000, 0xFFA001, 0x0010FF, 0x123456}), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.differsAt);
        ChipMaker cm;
        cm.SetPalette(PaletteMap(c.palette));
        ASSERT_TRUE(cm.LoadSourceBmp(dir / "short.bmp").m_bOK);
        const std::vector<Warning> w = cm.TakeWarnings();
        ASSERT_EQ(w.size(), c.differsAt < 0 ? 0u : 1u);
        if (c.differsAt >= 0) {
            EXPECT_EQ(w[0].text, msg::Format(msg::kWarnPaletteDiffers, c.differsAt) + "\n" + (dir / "short.bmp"));
        }
    }
}

// A golden case's source drawn in truecolour, read through its own palette: every output
// is the indexed run's, byte for byte.
class PaletteGolden : public ::testing::TestWithParam<std::tuple<std::string, Form>> {};

std::string WithoutTableReserved(std::string bmp)
{
    // Reads the low two bytes of the header's pixel offset. With a full table that is 54 + 256 * 4
    // = 1078, stored as 36 04, so two bytes are enough.
    const std::size_t offBits = static_cast<std::uint8_t>(bmp[10]) | (static_cast<std::uint8_t>(bmp[11]) << 8);
    // The table starts after 14 + 40 header bytes and has four bytes an entry, so the fourth bytes
    // stand at 57, 61 and so on up to the pixels.
    for (std::size_t at = 54 + 3; at < offBits && at < bmp.size(); at += 4) bmp[at] = 0;
    return bmp;
}

TEST_P(PaletteGolden, SameFilesAsTheIndexedSource)
{
    const auto& [name, form] = GetParam();
    const fs::path src = fs::path(VARDUNE_TEST_DATA) / "reference" / name;
    testsupport::TempDir work;
    DibImage indexed;
    ASSERT_EQ(indexed.ReadPicture((src / "source.bmp").string()), PictureRead::Ok);
    const std::string source = IsPng(form) ? "source.png" : "source.bmp";
    testsupport::WriteAll(work / source, Encode(ToRgba(indexed), form));
    const std::vector<RgbQuad> table(indexed.ColorTable().begin(),
                                     indexed.ColorTable().begin() + indexed.FileColorCount());
    testsupport::WriteAll(work / "palette.gpl", Gpl(table));
    for (const auto& e : fs::directory_iterator(src))
        if (e.is_regular_file() && e.path().filename() != "cmd.txt" && e.path().filename() != "source.bmp")
            fs::copy_file(e.path(), fs::path(work.str()) / e.path().filename());
    fs::create_directory(work / "out");
    std::vector<std::string> args{"convert"};
    std::istringstream words(testsupport::ReadAll((src / "cmd.txt").string()));
    for (auto it = std::istream_iterator<std::string>(words); it != std::istream_iterator<std::string>(); ++it)
        args.push_back(*it == "source.bmp" ? source : *it);
    args.insert(args.end(), {"--palette", "palette.gpl"});
    const CliRun r = RunCli(args, work.str());
    ASSERT_EQ(r.status, 0) << r.err;
    for (const auto& e : fs::directory_iterator(src / "expected")) {
        const std::string file = e.path().filename().string();
        if (file.starts_with("_")) continue;
        std::string want = testsupport::ReadAll(e.path().string());
        std::string got = testsupport::ReadAll(work / ("out/" + file));
        // The chip image takes the source's table: a palette file has no fourth byte.
        if (file == name + ".bmp") {
            want = WithoutTableReserved(want);
            got = WithoutTableReserved(got);
        }
        EXPECT_TRUE(want == got) << file << " differs";
    }
    // verify reads the source through the same palette and compares colours: the cells that
    // do not come back are the indexed source's (these tables hold no colour twice).
    std::vector<std::string> verify{"verify"};
    for (std::size_t i = 1; i < args.size(); ++i)
        if (args[i] == "--footing") ++i;
        else verify.push_back(args[i]);
    verify.push_back("--json");
    const CliRun v = RunCli(verify, work.str());
    fs::copy_file(src / "source.bmp", work / "indexed.bmp");
    std::vector<std::string> indexedVerify = verify;
    std::replace(indexedVerify.begin(), indexedVerify.end(), source, std::string("indexed.bmp"));
    const CliRun w = RunCli(indexedVerify, work.str());
    const nlohmann::json byColour = nlohmann::json::parse(v.out), byIndex = nlohmann::json::parse(w.out);
    EXPECT_EQ(byColour["comparedBy"], "colours");
    EXPECT_EQ(byIndex["comparedBy"], "indices");
    EXPECT_GT(byColour["differingCells"].get<int>(), 0); // both golden cases mix blocks
    EXPECT_EQ(byColour["cells"], byIndex["cells"]);
    EXPECT_EQ(byColour["mixedCells"], byIndex["mixedCells"]);
    EXPECT_EQ(v.status, 1) << v.out << v.err;
}

// A case added here needs different colours for the indices its pixels use: a repeated colour maps
// to its first index, and the output would then differ from the indexed run's.
INSTANTIATE_TEST_SUITE_P(Golden, PaletteGolden,
                         ::testing::Combine(::testing::Values("b8_basic", "p8_full"),
                                            ::testing::ValuesIn(FormsBuilt())),
                         [](const auto& p) { return std::get<0>(p.param) + "_" + FormName(std::get<1>(p.param)); });

} // namespace
