/*
 * Checks the bytes that a chip-and-map save produces and what remains on disk when it fails.
 * Record and footing tests write hand-made maps into memory sinks, so exact bytes can be compared
 * without files; the MDT record test calls the encoder and decoder directly. The file tests build
 * a map in a ChipMaker from a generated source, save it into a temporary folder and read the
 * results back. There the source must be loaded and the map built before the save. The mask path
 * is never passed to the save, which derives it from the chip path.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/ChipMaker.h"
#include "output/save_chip_and_map.h"
#include "test_engine_helpers.h"
#include "tests/support/save_to_paths.h"
#include "text/messages.h"

using namespace enginetest;

namespace {

struct Outputs {
    std::string chip, mask, mdt, pwm, csv;
};

// The mask entry has to match the name the save derives from the chip path, here o.bmp to o_a.bmp,
// or tests would look at the wrong file.
Outputs PathsIn(const TempDir& dir)
{
    return {dir / "o.bmp", dir / "o_a.bmp", dir / "o.mdt", dir / "o.pwm", dir / "o_pworld.csv"};
}

// Leaves out o.mask, so changing that field alters only where a test looks, not where the mask is
// written.
CRes Save(ChipMaker& cm, const Outputs& o) { return testsupport::SaveChipAndMap(cm, o.chip, o.mdt, o.pwm, o.csv); }

// A w x h cell source, built.
void Prepare(ChipMaker& cm, const TempDir& dir, int w, int h)
{
    Indexed src(8 * w, 8 * h);
    src.colours = DistinctColours(256);
    // The marked pixel that the chip image test later looks for in both the sheet and the mask.
    src.At(3, 0) = 0x21;
    LoadSource(cm, dir, src);
    // A failed assertion returns from this helper only; the calling test carries on.
    ASSERT_TRUE(cm.BuildBgMap({}).m_bOK);
}

struct MapBytes {
    std::string mdt, pwm, csv;
};

// The three map files of a map and footing table set by hand.
MapBytes WriteMap(const std::vector<BgMapEntry>& map, int mapW, int mapH, const std::unordered_map<int, int>& footing)
{
    DibImage chip;
    EXPECT_TRUE(chip.Create(256, 256, 8));
    platform::StringSink chipBytes, mask, mdt, pwm, csv;
    EXPECT_TRUE(WriteChipAndMap(chip, map, mapW, mapH, footing, MapSinks{chipBytes, mask, mdt, pwm, csv}).m_bOK);
    return {mdt.bytes, pwm.bytes, csv.bytes};
}

TEST(SaveChipAndMap, MapRecordsCarryBlockPlusOneAndSwappedFlipBits)
{
    struct Case {
        BgMapEntry e;
        unsigned char b0;
        unsigned char b1;
    };
    // The first byte holds block + 1 in its low bits, flip bit 0 in bit 7 and flip bit 1 in bit 6.
    // Flip 3 with block 15 gives 0xC0 + 0x10 = 0xD0; flip 1 with block 2 gives 0x80 + 3 = 0x83.
    // The second byte is the last argument of Make unchanged.
    const Case cases[] = {
        {BgMapEntry::Make(0, 0, 0, 0x25), 0x01, 0x25},
        {BgMapEntry::Make(3, 0, 15, 0x25), 0xD0, 0x25},
        {BgMapEntry::Make(1, 0, 2, 0xFF), 0x83, 0xFF},
        {BgMapEntry::Make(2, 0, 7, 0x00), 0x48, 0x00},
    };
    std::vector<BgMapEntry> map;
    std::string expected;
    for (const Case& c : cases) {
        map.push_back(c.e);
        expected += static_cast<char>(c.b0);
        expected += static_cast<char>(c.b1);
    }
    EXPECT_EQ(WriteMap(map, 2, 2, {}).mdt, expected);
}

// Each record the writer makes reads back as its entry, and no other first byte reads.
TEST(MdtRecord, TheReaderTakesExactlyTheFirstBytesTheWriterMakes)
{
    std::set<int> written;
    for (int flip = 0; flip < 4; ++flip) {
        for (int block = 0; block < 16; ++block) {
            const BgMapEntry e = BgMapEntry::Make(flip, 0, block, 0x5A);
            std::string record;
            AppendMdtRecord(record, e);
            ASSERT_EQ(record.size(), static_cast<std::size_t>(kMdtRecordBytes));
            const auto b0 = static_cast<std::uint8_t>(record[0]);
            BgMapEntry back;
            EXPECT_TRUE(DecodeMdtRecord(b0, static_cast<std::uint8_t>(record[1]), back));
            EXPECT_EQ(back, e);
            written.insert(b0);
        }
    }
    // Four flips times sixteen blocks, with no two sharing a first byte. Since block + 1 runs from
    // 1 to 16, bytes such as 0x00 and 0x11 are never written and must be refused below.
    EXPECT_EQ(written.size(), 64u);
    for (int b0 = 0; b0 < 256; ++b0) {
        BgMapEntry back;
        EXPECT_EQ(DecodeMdtRecord(static_cast<std::uint8_t>(b0), 0, back), written.count(b0) == 1) << b0;
    }
}

TEST(SaveChipAndMap, FootingBytesAndGrid)
{
    // Only the reader keeps codes within 0-255; the writers take what the table holds.
    // 99 and 100 on either side of the two-digit fast path; the count of the CSV's bytes is
    // the bytes written.
    const std::unordered_map<int, int> footing = {{0x125, 7}, {0x025, 123}, {0x301, 300}, {0x000, 100}, {0x202, 99}};
    const std::vector<BgMapEntry> map = {
        BgMapEntry::Make(0, 0, 1, 0x25), BgMapEntry::Make(3, 0, 0, 0x25), BgMapEntry::Make(0, 0, 2, 0x25),
        BgMapEntry::Make(1, 0, 3, 0x01), BgMapEntry::Make(0, 0, 0, 0),    BgMapEntry::Make(2, 0, 1, 0x25),
        BgMapEntry::Make(0, 0, 2, 0x02), BgMapEntry::Make(0, 0, 0, 0),    BgMapEntry::Make(0, 0, 0, 0)};
    const MapBytes files = WriteMap(map, 3, 3, footing);
    // PWM keeps only the low byte of a code, so 300 becomes 0x2C, while the CSV prints it in full.
    // The explicit length 9 is needed because the third byte is zero and would end the literal.
    EXPECT_EQ(files.pwm, std::string("\x07\x7B\x00\x2C\x64\x07\x63\x64\x64", 9));
    EXPECT_EQ(files.csv, "07, 123, 00\r\n300, 100, 07\r\n99, 100, 100\r\n");
    // The rows take 13, 14 and 14 bytes with their line ends, 41 in total.
    EXPECT_EQ(FootingCsvBytes(map, 3, 3, footing), files.csv.size());
}

// A row wider than the pieces it is written in comes out whole: no value cut, no line end lost.
TEST(SaveChipAndMap, WideRowsAreWrittenWhole)
{
    const int mapW = 40000, mapH = 2;
    std::vector<BgMapEntry> map;
    std::string pwm, csv;
    for (int r = 0; r < mapH; ++r) {
        for (int c = 0; c < mapW; ++c) {
            // Every third column uses key 0x102, the only one in the table. The pattern restarts
            // on each row, as 40000 is not a multiple of 3.
            map.push_back(BgMapEntry::Make(0, 0, 1, c % 3));
            pwm.push_back(static_cast<char>(c % 3 == 2 ? 9 : 0));
            csv += c == 0 ? "" : ", ";
            csv += c % 3 == 2 ? "09" : "00";
        }
        csv += "\r\n";
    }
    const MapBytes files = WriteMap(map, mapW, mapH, {{0x102, 9}});
    // Two bytes per cell over two rows.
    EXPECT_EQ(files.mdt.size(), 4u * mapW);
    EXPECT_TRUE(files.pwm == pwm);
    EXPECT_TRUE(files.csv == csv);
}

TEST(SaveChipAndMap, FileSizesFollowTheWholeCells)
{
    struct Case {
        int w, h;          // source pixels
        std::size_t cells; // map cells
        std::string csv;
    };
    // Only whole 8-pixel cells count: 100 x 60 gives 12 x 7. With no columns, each of the two rows
    // still writes its line end; with no rows the CSV is empty.
    const Case cases[] = {
        {100, 60, 12 * 7, ""},
        {4, 16, 0, "\r\n\r\n"},
        {16, 4, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.w);
        TempDir dir;
        ChipMaker cm;
        Indexed src(c.w, c.h);
        LoadSource(cm, dir, src);
        ASSERT_TRUE(cm.BuildBgMap({}).m_bOK);
        const Outputs o = PathsIn(dir);
        ASSERT_TRUE(Save(cm, o).m_bOK);
        EXPECT_EQ(ReadFile(o.mdt).size(), 2 * c.cells);
        EXPECT_EQ(ReadFile(o.pwm).size(), c.cells);
        if (c.cells == 0) {
            EXPECT_EQ(ReadFile(o.csv), c.csv);
        }
    }
    TempDir dir;
    ChipMaker cm;
    Prepare(cm, dir, 12, 7);
    const Outputs o = PathsIn(dir);
    ASSERT_TRUE(Save(cm, o).m_bOK);
    // No footing was set, so each of the 12 x 7 cells reads 00.
    std::string line = "00";
    for (int i = 1; i < 12; ++i) line += ", 00";
    std::string csv;
    for (int i = 0; i < 7; ++i) csv += line + "\r\n";
    EXPECT_EQ(ReadFile(o.csv), csv);
}

TEST(SaveChipAndMap, ChipImageAndMaskOfTheUsualSheet)
{
    TempDir dir;
    ChipMaker cm;
    Prepare(cm, dir, 2, 1);
    const Outputs o = PathsIn(dir);
    ASSERT_TRUE(Save(cm, o).m_bOK);
    const std::string chip = ReadFile(o.chip);
    // 54 header bytes, 256 palette entries of 4 bytes and 256 x 256 one-byte pixels: 54 + 1024 +
    // 65536.
    ASSERT_EQ(chip.size(), 66614u);
    // Colour entry 0x21 as the source has it, reserved byte included.
    const RgbQuad e = cm.Source().ColorTable()[0x21];
    EXPECT_EQ(chip.substr(54 + 4 * 0x21, 4), std::string({static_cast<char>(e.rgbBlue), static_cast<char>(e.rgbGreen),
                                                          static_cast<char>(e.rgbRed), static_cast<char>(0x21)}));
    // Pattern 1 at slot (0, 1): its pixel (3, 0) is picture pixel (3, 8), storage row 247.
    EXPECT_EQ(static_cast<unsigned char>(chip[1078 + 247 * 256 + 3]), 0x21);
    const std::string mask = ReadFile(o.mask);
    ASSERT_EQ(mask.size(), 122u + 4 * 256 * 256);
    // The mask has four bytes per pixel, starting at 122. The marked pixel is white and its right
    // neighbour black, both with a fourth byte of 0xFF.
    EXPECT_EQ(mask.substr(122 + 4 * (247 * 256 + 3), 4), "\xFF\xFF\xFF\xFF");
    EXPECT_EQ(mask.substr(122 + 4 * (247 * 256 + 4), 4), std::string("\0\0\0\xFF", 4));
}

// Failures: what stands on disk afterwards. Older outputs are written first: a failed
// save replaces none of them.
struct FailCase {
    const char* what;
    // A case with parentIsFile must not name the mask, because a changed mask path never reaches
    // the save.
    std::string Outputs::*blocked; // made into a folder, or given a file as its parent
    bool parentIsFile;
    const char* message;
};

TEST(SaveChipAndMap, FailuresLeaveOlderFilesInPlace)
{
    const FailCase cases[] = {
        {"chip parent is a file", &Outputs::chip, true, msg::kChipSaveFailed},
        {"chip is a folder", &Outputs::chip, false, msg::kChipSaveFailed},
        {"mask is a folder", &Outputs::mask, false, msg::kChipSaveFailed},
        {"mdt is a folder", &Outputs::mdt, false, msg::kMdtOpenFailed},
        {"pwm is a folder", &Outputs::pwm, false, msg::kPwmOpenFailed},
        {"csv is a folder", &Outputs::csv, false, msg::kCsvOpenFailed},
        {"csv parent is a file", &Outputs::csv, true, msg::kCsvOpenFailed},
    };
    for (const FailCase& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        ChipMaker cm;
        Prepare(cm, dir, 2, 1);
        Outputs o = PathsIn(dir);
        if (c.parentIsFile) {
            WriteFile(dir / "plain", "x");
            o.*c.blocked = dir / "plain/o.x";
        } else {
            // Has to come before the old files are written, so that the loop below finds the
            // folder and passes over it.
            std::filesystem::create_directory(o.*c.blocked);
        }
        for (const std::string* p : {&o.chip, &o.mask, &o.mdt, &o.pwm, &o.csv}) {
            if (!std::filesystem::exists(*p)) WriteFile(*p, "old");
        }
        const CRes r = Save(cm, o);
        EXPECT_FALSE(r.m_bOK);
        EXPECT_EQ(r.m_strMsg, c.message);
        for (const std::string* p : {&o.chip, &o.mask, &o.mdt, &o.pwm, &o.csv}) {
            // Skips the blocked path, which is a folder or lies beneath a plain file. The other
            // outputs must still read "old", even when only the CSV, the last path given, is
            // blocked.
            if (std::filesystem::is_regular_file(*p)) {
                EXPECT_EQ(ReadFile(*p), "old") << *p;
            }
        }
        // Nor may a failed save leave behind a file whose name carries this marker.
        for (const std::string& name : dir.Names()) EXPECT_EQ(name.find(".vardune-"), std::string::npos) << name;
    }
}

TEST(SaveChipAndMap, MaskPathReplacesTheLastFourCharacters)
{
    TempDir dir;
    ChipMaker cm;
    Prepare(cm, dir, 1, 1);
    Outputs o = PathsIn(dir);
    o.chip = dir / "sheet.xyz";
    ASSERT_TRUE(Save(cm, o).m_bOK);
    // The four characters ".xyz" are dropped and "_a.bmp" added, whatever the extension was. The
    // path is spelled out because o.mask still holds the name for o.bmp.
    EXPECT_TRUE(std::filesystem::is_regular_file(dir / "sheet_a.bmp"));
}

} // namespace
