// verify promises that the picture comes back as drawn; reverse --source reads a truecolour
// source through its palette. Run as a user runs them: vardune-cli as a process.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <random>

#include "bmp_builder.h"
#include "run_cli.h"
#include "test_engine_helpers.h"
#include "text/messages.h"

namespace fs = std::filesystem;
using json = nlohmann::json;
using namespace enginetest;

namespace {

// 4 x 2 cells, each drawn in one palette block, its blank pixels that block's entry 0.
Indexed Stage()
{
    Indexed p(32, 16);
    p.colours = DistinctColours(256);
    std::mt19937 rng(5);
    for (int cy = 0; cy < 2; ++cy)
        for (int cx = 0; cx < 4; ++cx) {
            const int block = (cx + 2 * cy) % 4;
            Block b = RandomBlock(rng, block);
            for (int i = 0; i < 64; i += 7) b[static_cast<std::size_t>(i)] = 16 * block;
            PutBlock(p, cx, cy, b);
        }
    return p;
}

json Verify(const TempDir& dir, const std::vector<std::string>& more, CliRun& run)
{
    std::vector<std::string> args{"verify", "source.bmp", "--out-dir", ".", "--name", "st", "--json"};
    args.insert(args.end(), more.begin(), more.end());
    run = RunCli(args, dir.str());
    return json::parse(run.out);
}

void Convert(const TempDir& dir, const std::vector<std::string>& more = {})
{
    std::vector<std::string> args{"convert", "source.bmp", "--out-dir", ".", "--name", "st", "--force"};
    args.insert(args.end(), more.begin(), more.end());
    const CliRun c = RunCli(args, dir.str());
    ASSERT_EQ(c.status, 0) << c.err;
}

// One byte of a file changed.
void Patch(const std::string& path, std::size_t at, char value)
{
    std::string bytes = testsupport::ReadAll(path);
    ASSERT_LT(at, bytes.size());
    bytes[at] = value;
    testsupport::WriteAll(path, bytes);
}

// Entry k of a plain 8-bit BMP's colour table, as 0x00RRGGBB.
std::uint32_t TableEntry(const std::string& bmp, int k)
{
    return bmptest::Get32(bmp, 54 + 4 * static_cast<std::size_t>(k)) & 0xFFFFFF;
}

struct IndexedCase {
    const char* what;
    std::function<void(Indexed&)> source;        // drawn differently before the run
    std::function<void(const TempDir&)> outputs; // damaged after it
    int status;
    int differing;
    int mixed;
    std::function<std::string(const TempDir&)> message; // empty when none
};

// Each way an indexed source fails to come back, and the one where it does.
TEST(VerifyComesBack, IndexedSourcesInFullIndices)
{
    const auto none = [](Indexed&) {};
    const auto untouched = [](const TempDir&) {};
    const IndexedCase cases[] = {
        {"every cell in its block", none, untouched, 0, 0, 0, nullptr},
        {"a cell that mixes blocks", [](Indexed& p) { p.At(9, 2) = 0x35; }, untouched, 1, 1, 1,
         [](const TempDir&) { return msg::Format(msg::kVerifyDiffering, 1, 8, 1); }},
        // Lower bits 0 match any block while patterns are compared, but the map draws block 3's.
        {"a blank pixel of another block", [](Indexed& p) { p.At(3 * 8 + 1, 0 + 4) = 0x00; }, untouched, 1, 1, 0,
         [](const TempDir&) { return msg::Format(msg::kVerifyDiffering, 1, 8, 0); }},
        {"a damaged colour table", none, [](const TempDir& d) { Patch(d / "st.bmp", 54 + 4 * 0x35 + 1, 0x7F); }, 1, 0,
         0,
         [](const TempDir& d) {
             const std::uint32_t chip = TableEntry(testsupport::ReadAll(d / "st.bmp"), 0x35);
             return msg::Format(msg::kVerifyTableDiffers, 0x35, chip, DistinctColours(256)[0x35]);
         }},
        {"a map one row short", none,
         [](const TempDir& d) {
             const std::string map = testsupport::ReadAll(d / "st.mdt");
             testsupport::WriteAll(d / "st.mdt", map.substr(0, map.size() - 8));
         },
         1, 0, 0, [](const TempDir&) { return msg::Format(msg::kVerifyRowsDiffer, 1, 2); }},
        {"a map one row long", none,
         [](const TempDir& d) {
             const std::string map = testsupport::ReadAll(d / "st.mdt");
             testsupport::WriteAll(d / "st.mdt", map + map.substr(0, 8));
         },
         1, 0, 0, [](const TempDir&) { return msg::Format(msg::kVerifyRowsDiffer, 3, 2); }},
    };
    for (const IndexedCase& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        Indexed source = Stage();
        c.source(source);
        WriteFile(dir / "source.bmp", BmpBytes(source));
        Convert(dir);
        c.outputs(dir);
        CliRun run;
        const json r = Verify(dir, {}, run);
        EXPECT_EQ(run.status, c.status) << run.out << run.err;
        EXPECT_EQ(r["ok"], c.status == 0);
        if (c.message) {
            EXPECT_EQ(r["message"], c.message(dir)) << run.out;
        } else {
            EXPECT_FALSE(r.contains("message")) << run.out;
        }
        if (!r.contains("cells")) continue; // the check could not run
        EXPECT_EQ(r["comparedBy"], "indices");
        EXPECT_EQ(r["cellCount"], 8);
        EXPECT_EQ(r["differingCells"], c.differing);
        EXPECT_EQ(r["mixedCells"], c.mixed);
        ASSERT_EQ(r["cells"].size(), static_cast<std::size_t>(c.differing));
        for (const json& cell : r["cells"]) EXPECT_GE(cell["pixels"].get<int>(), 1);
        EXPECT_EQ(r["colourTable"].is_null(), c.differing > 0 || c.status == 0);
    }
}

// Block b's entry 0 is black in every block (the shared blank), the others distinct.
std::uint32_t PaletteColour(int index)
{
    const auto i = static_cast<std::uint32_t>(index);
    return index % 16 == 0 ? 0 : ((i * 37) % 256) << 16 | ((i * 91) % 256) << 8 | (i * 53 + 7) % 256;
}

std::string Gpl(int entries)
{
    std::string s = "GIMP Palette\nName: stage\n#\n";
    for (int i = 0; i < entries; ++i) {
        const std::uint32_t c = PaletteColour(i);
        s += std::to_string(c >> 16) + " " + std::to_string((c >> 8) & 0xFF) + " " + std::to_string(c & 0xFF) + "\tc\n";
    }
    return s;
}

// Three cells in colours: cell 0 of block 1, cell 1 of block 2, cell 2 of block 1 or, when
// `mixed`, of blocks 1 and 2; a quarter of every cell the shared black.
struct Truecolour {
    std::vector<std::uint32_t> rgb; // 24 x 8, top row first
    std::string Bmp() const
    {
        bmptest::BmpBuilder b;
        b.width = 24;
        b.height = 8;
        b.bits = 24;
        for (int y = 7; y >= 0; --y)
            for (int x = 0; x < 24; ++x) {
                const std::uint32_t c = rgb[static_cast<std::size_t>(y * 24 + x)];
                b.pixels += {static_cast<char>(c & 0xFF), static_cast<char>((c >> 8) & 0xFF),
                             static_cast<char>(c >> 16)};
            }
        return b.Bytes();
    }
};

Truecolour ColourStage(bool mixed)
{
    Truecolour t;
    std::mt19937 rng(9);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 24; ++x) {
            const int cell = x / 8;
            int block = cell == 1 ? 2 : 1;
            if (mixed && cell == 2 && x % 2 == 1) block = 2;
            const int lower = rng() % 4 == 0 ? 0 : 1 + static_cast<int>(rng() % 15);
            t.rgb.push_back(PaletteColour(16 * block + lower));
        }
    return t;
}

// Read through its palette, a source is compared by colour: its black comes back from any
// block's blank, and a cell of two blocks' colours does not come back.
TEST(VerifyComesBack, TruecolourSourcesInColoursThroughThePalette)
{
    for (const bool mixed : {false, true}) {
        SCOPED_TRACE(mixed ? "mixed" : "in blocks");
        TempDir dir;
        WriteFile(dir / "source.bmp", ColourStage(mixed).Bmp());
        WriteFile(dir / "stage.gpl", Gpl(48));
        Convert(dir, {"--palette", "stage.gpl"});
        CliRun run;
        json r = Verify(dir, {"--palette", "stage.gpl"}, run);
        EXPECT_EQ(r["comparedBy"], "colours");
        EXPECT_EQ(r["cellCount"], 3);
        if (!mixed) {
            EXPECT_EQ(run.status, 0) << run.out << run.err;
            // The chip image's table must be the palette's.
            Patch(dir / "st.bmp", 54 + 4 * 17, 0x55);
            r = Verify(dir, {"--palette", "stage.gpl"}, run);
            EXPECT_EQ(run.status, 1);
            EXPECT_EQ(r["message"],
                      msg::Format(msg::kVerifyTableDiffersFromPalette, 17,
                                  TableEntry(testsupport::ReadAll(dir / "st.bmp"), 17), PaletteColour(17)));
            EXPECT_EQ(r["colourTable"]["entry"], 17);
            continue;
        }
        EXPECT_EQ(run.status, 1) << run.out;
        EXPECT_EQ(r["differingCells"], 1);
        EXPECT_EQ(r["mixedCells"], 1);
        EXPECT_EQ(r["cells"][0]["cell"], json({2, 0}));
        const json& d = r["differences"][0];
        EXPECT_NE(d["sourceColour"], d["outputsColour"]);
        EXPECT_EQ(d["sourceColour"].get<std::string>().size(), 7u);
    }
}

// reverse takes the map's width from a truecolour source read through its palette, and what
// it draws is the source, colour for colour.
TEST(ReverseSource, ATruecolourSourceIsReadThroughThePalette)
{
    TempDir dir;
    const Truecolour stage = ColourStage(false);
    WriteFile(dir / "source.bmp", stage.Bmp());
    WriteFile(dir / "stage.gpl", Gpl(48));
    WriteFile(dir / "short.gpl", Gpl(20));
    Convert(dir, {"--palette", "stage.gpl"});

    const CliRun r = RunCli(
        {"reverse", "st.bmp", "st.mdt", "--source", "source.bmp", "--palette", "stage.gpl", "-o", "back.bmp"},
        dir.str());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, msg::Format(msg::kReverseDone, "back.bmp", 24, 8, 3, 1) + "\n");
    DibImage back;
    ASSERT_EQ(back.ReadPicture(dir / "back.bmp"), PictureRead::Ok);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 24; ++x)
            ASSERT_EQ(ToRgb(back.ColorTable()[static_cast<std::size_t>(back.GetPixelIndex(x, y))]),
                      stage.rgb[static_cast<std::size_t>(y * 24 + x)])
                << x << "," << y;

    // A palette that lacks a colour names the pixel; --palette without --source is wrong usage.
    const CliRun lacking = RunCli(
        {"reverse", "st.bmp", "st.mdt", "--source", "source.bmp", "--palette", "short.gpl", "-o", "x.bmp"}, dir.str());
    EXPECT_EQ(lacking.status, 1);
    std::size_t first = 0;
    const auto inShort = [](std::uint32_t c) {
        for (int i = 0; i < 20; ++i)
            if (PaletteColour(i) == c) return true;
        return false;
    };
    while (inShort(stage.rgb[first])) ++first;
    EXPECT_EQ(testsupport::Headline(lacking.err),
              msg::Format(msg::kColourNotInPalette, static_cast<unsigned>(first % 24),
                          static_cast<unsigned>(first / 24), stage.rgb[first]));
    EXPECT_NE(lacking.err.find("source.bmp"), std::string::npos) << lacking.err;
    const CliRun usage = RunCli(
        {"reverse", "st.bmp", "st.mdt", "--columns", "3", "--palette", "stage.gpl", "-o", "x.bmp"}, dir.str());
    EXPECT_EQ(usage.status, 2);
    EXPECT_NE(usage.err.find(msg::kReversePaletteNeedsSource), std::string::npos) << usage.err;
    EXPECT_FALSE(fs::exists(fs::path(dir / "x.bmp")));
}

} // namespace
