/*
 * Runs vardune-cli as a process, and the dialog through a fake host, on small pictures each built
 * to trip one known warning, then checks exit status, stderr, the --json report and the files left
 * in the output folder. A fixture writes the pictures into a fresh folder for each test, and one
 * table pairs arguments with the warning they must raise, so the plain and the --strict tests walk
 * the same cases. Tests that count files empty the output folder between rounds, since the count
 * is their evidence of what a run wrote. The last two tests start no program: they hold the README
 * and the manual page against the usage text and the warning table.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <tuple>

#include "app/VarduneDlg.h"
#include "core/warning.h"
#include "fake_host.h"
#include "run_cli.h"
#include "text/messages.h"

namespace {

using testsupport::Snap;

// An 8-bit picture whose index at (x, y) the function gives, in the ramp's colours.
void WritePicture(const std::string& path, int w, int h, const std::function<int(int, int)>& index,
                  std::vector<std::uint32_t> colours = testsupport::RampColours(256))
{
    // Widening w first makes the product a size_t, as it is in the index below.
    std::vector<std::uint32_t> px(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) px[static_cast<std::size_t>(y) * w + x] = static_cast<std::uint32_t>(index(x, y));
    testsupport::WriteBmp(path, w, h, 8, px, colours);
}

// 17 x 16 cells, no two alike under any flip: a marker in each cell's corner, its number beside.
int ManyPatterns(int x, int y)
{
    // Numbered for a picture 17 cells wide. In a 16-cell-wide picture the numbers skip one per row
    // but stay distinct, so the p256 and p257 files can use this function too.
    const int cell = (y / 8) * 17 + x / 8;
    const int cx = x % 8;
    if (y % 8 != 0 || cx > 3) return 0;
    // Digits below are 1 to 14, so 15 can be nothing but the marker, and the corner it lands in
    // tells a flipped cell from an upright one. All indices stay under 16, so no cell mixes
    // palette blocks.
    if (cx == 0) return 15;
    // The cell number in base 14, lowest digit first. Cell 271, the last, is 5 + 5 * 14 + 1 * 196,
    // so its top row starts 15, 6, 6, 2; cell 0 starts 15, 1, 1, 1.
    const int digit = cx == 1 ? cell % 14 : cx == 2 ? (cell / 14) % 14 : cell / 196;
    return 1 + digit;
}

// GoogleTest builds a new fixture for every TEST_F, so each test gets its own folder and pictures
// and may fill or empty `out` freely.
struct Warnings : ::testing::Test {
    testsupport::TempDir dir;
    std::string out;
    void SetUp() override
    {
        out = dir / "out";
        // Snap and the clean-up loops iterate this folder, and directory_iterator throws when it
        // does not exist.
        std::filesystem::create_directory(out);
        WriteSmallSource(dir / "src.bmp");
        // 20 and 12 each leave 4 pixels past a multiple of 8, so this picture is ragged on both
        // sides; the next two are ragged on the right alone and at the bottom alone.
        WriteSmallSource(dir / "ragged.bmp", 20, 12);
        WriteSmallSource(dir / "wide.bmp", 20, 16);
        WriteSmallSource(dir / "tall.bmp", 16, 12);
        WritePicture(dir / "preset.bmp", 64, 64, [](int, int) { return 0; });
        std::vector<std::uint32_t> others = testsupport::RampColours(256);
        // Entry 3 of the ramp is 0x030303 and becomes 0x0303FC. It is the one entry that departs
        // from the ramp, and the preset-palette case expects the number 3.
        others[3] ^= 0x0000FF;
        WritePicture(
            dir / "recoloured.bmp", 64, 64, [](int, int) { return 0; }, others);
        // 17 * 16 = 272 distinct cells, none blank; with the blank pattern that makes the 273 the
        // over-256 case expects.
        WritePicture(dir / "many.bmp", 17 * 8, 16 * 8, ManyPatterns);
        // 256 new cells and the blank: 257 patterns; the last cell blank: 256, which still fit.
        WritePicture(dir / "p257.bmp", 16 * 8, 16 * 8, ManyPatterns);
        // The cell from (120, 120) on is left blank, so 255 new patterns join the blank one.
        WritePicture(dir / "p256.bmp", 16 * 8, 16 * 8,
                     [](int x, int y) { return x < 120 || y < 120 ? ManyPatterns(x, y) : 0; });
        // Index 17 is entry 1 of block 1 while index 1 is entry 1 of block 0, so the column x = 3
        // mixes cell (0, 0); cell (1, 0) stays in block 0.
        WritePicture(dir / "mixed.bmp", 16, 8, [](int x, int) { return x == 3 ? 17 : 1; });
        testsupport::WriteAll(dir / "wraps.csv", "16:55:1,0:455:2\r\n");
    }
    // The fixed options go in front, so a test passes just the source and its extras. The process
    // starts in `dir`, which is why bare file names and "out" work. Tests call this repeatedly
    // with the same --name, hence --force.
    CliRun Run(std::vector<std::string> args)
    {
        args.insert(args.begin(), {"convert", "--out-dir", "out", "--name", "st", "--force"});
        return RunCli(args, dir.str());
    }
};

// Every cell of many.bmp is new: in the 2x2 order cell (8, 15) defines pattern 255 and
// (9, 14) pattern 256, the first in reading order that shows one from 256 on.
constexpr CellAt kFirstOver256{9, 14};

// The search resumes one character after each hit, so overlapping matches count: "aa" occurs twice
// in "aaa". An empty piece would match at every position, so pass real text.
std::size_t Occurrences(const std::string& text, const std::string& piece)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
    return n;
}

// `args` follow the options Run puts in front. `text` is the whole message without its final
// newline; it may span two lines, the second naming cells. `kind` is the name used in the JSON
// report.
struct Case {
    std::vector<std::string> args;
    const char* kind;
    std::string text;
};

std::vector<Case> Cases()
{
    // The edge-dropped numbers are width, height, then the columns and rows beyond the last whole
    // cell: 20 x 12 gives 20 % 8 = 4 and 12 % 8 = 4.
    return {
        {{"ragged.bmp"}, "edge-dropped", msg::Format(msg::kWarnEdgeDropped, 20, 12, 4, 4)},
        {{"wide.bmp"}, "edge-dropped", msg::Format(msg::kWarnEdgeDropped, 20, 16, 4, 0)},
        {{"tall.bmp"}, "edge-dropped", msg::Format(msg::kWarnEdgeDropped, 16, 12, 0, 4)},
        {{"src.bmp", "--preset", "preset.bmp"}, "preset-replaced", msg::kWarnOffsetZero},
        {{"src.bmp", "--preset", "recoloured.bmp", "--offset", "1"},
         "preset-palette",
         msg::Format(msg::kWarnPresetPalette, 3)},
        {{"many.bmp"},
         "patterns-over-256",
         msg::Format(msg::kWarnOver256, 273) + "\n"
             + msg::Format(msg::kWarnFirstOver256, kFirstOver256.x, kFirstOver256.y)},
        {{"src.bmp", "--footing", "wraps.csv"}, "footing-entry", msg::Format(msg::kWarnFootingRange, "16:55:1")},
        {{"mixed.bmp"},
         "mixed-palette-blocks",
         msg::Format(msg::kWarnMixedBlocks, 1) + "\n" + msg::Format(msg::kWarnCells, "(0, 0)")},
    };
}

} // namespace

// Each trap is named on stderr and in --json, and the run still succeeds.
TEST_F(Warnings, EachIsReportedAndTheRunSucceeds)
{
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.kind);
        const CliRun r = Run(c.args);
        EXPECT_EQ(r.status, 0);
        // Said once: scripts count warnings.
        EXPECT_EQ(Occurrences(r.err, c.text + "\n"), 1u) << r.err;
        // A complete convert leaves eight entries in the folder; the strict test below expects
        // one.
        EXPECT_EQ(Snap(out).size(), 8u);

        std::vector<std::string> json = c.args;
        json.push_back("--json");
        const CliRun j = Run(json);
        const auto report = nlohmann::json::parse(j.out);
        int found = 0;
        // The assignment binds last, so this adds 1 for an entry whose kind and message both
        // match. Other warnings in the same report do not fail the test.
        for (const auto& w : report["warnings"]) found += w["kind"] == c.kind && w["message"] == c.text;
        EXPECT_EQ(found, 1) << j.out;
        // Files left here would be counted for the next case and could hide an output that it
        // failed to write.
        for (const auto& e : std::filesystem::directory_iterator(out)) std::filesystem::remove(e.path());
    }
}

// --strict: the same run fails before any output but its log is written.
TEST_F(Warnings, StrictTurnsEachIntoAFailureThatWritesOnlyTheLog)
{
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.kind);
        std::vector<std::string> args = c.args;
        args.push_back("--strict");
        const CliRun r = Run(args);
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find(c.text), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(msg::kStrictFailed), std::string::npos) << r.err;
        EXPECT_EQ(Snap(out).size(), 1u);
        EXPECT_TRUE(Snap(out).count("st.log"));
        for (const auto& e : std::filesystem::directory_iterator(out)) std::filesystem::remove(e.path());
    }
    // Just inside each rule: no warning, so --strict passes.
    for (const char* file : {"src.bmp", "p256.bmp"}) {
        SCOPED_TRACE(file);
        const CliRun clean = Run({file, "--strict"});
        EXPECT_EQ(clean.status, 0) << clean.err;
        // Stderr must be wholly empty, so a warning of any other kind would fail this too.
        EXPECT_EQ(clean.err, "");
    }
}

// 256 patterns are numbers 0-FF, which the map holds; the 257th is the first it cannot.
TEST_F(Warnings, PatternsOver256StartsAtThe257th)
{
    // p257.bmp has 16 * 16 = 256 distinct cells plus the blank pattern; p256.bmp has one cell
    // fewer to define.
    for (const auto& [file, patterns, warned] : {std::tuple{"p256.bmp", 256, false}, {"p257.bmp", 257, true}}) {
        SCOPED_TRACE(file);
        const auto report = nlohmann::json::parse(Run({file, "--json"}).out);
        EXPECT_EQ(report["patterns"], patterns);
        int over = 0;
        for (const auto& w : report["warnings"]) over += w["kind"] == "patterns-over-256";
        EXPECT_EQ(over, warned ? 1 : 0) << report["warnings"];
    }
}

TEST_F(Warnings, InfoNamesMixedCellsAndStrictFailsIt)
{
    const CliRun r = RunCli({"info", "mixed.bmp"}, dir.str());
    EXPECT_EQ(r.status, 0);
    // An exact match: the warning must be all that info writes to stderr.
    EXPECT_EQ(r.err, msg::Format(msg::kWarnMixedBlocks, 1) + "\n" + msg::Format(msg::kWarnCells, "(0, 0)") + "\n");
    const CliRun j = RunCli({"info", "mixed.bmp", "--json"}, dir.str());
    const auto report = nlohmann::json::parse(j.out);
    ASSERT_EQ(report["warnings"].size(), 1u);
    EXPECT_EQ(report["warnings"][0]["count"], 1);
    EXPECT_EQ(report["warnings"][0]["cells"], nlohmann::json::parse("[[0, 0]]"));
    const CliRun strict = RunCli({"info", "mixed.bmp", "--strict"}, dir.str());
    EXPECT_EQ(strict.status, 1);
    EXPECT_NE(strict.err.find(msg::kStrictFailed), std::string::npos) << strict.err;
}

// The dialog applies --strict for both roads, so every host gets the same ending.
TEST_F(Warnings, StrictEndsTheLoadAndTheConvertRoadInTheDialog)
{
    // The plain round goes first and leaves eight files, so the clean-up at the end is what lets
    // the strict round find its single one.
    for (const bool strict : {false, true}) {
        SCOPED_TRACE(strict);
        FakeHost host;
        CVarduneDlg dlg(host);
        dlg.OnInitDialog();
        RunOptions options;
        options.strict = strict;
        dlg.SetOptions(options);
        host.controls.m_strSrcBmp = dir / "mixed.bmp";
        host.controls.m_strOutDir = out;
        host.controls.m_strOutName = "st";
        const RecordedBox stopped{msg::kStrictFailed, msg::kErrorCaption};
        EXPECT_EQ(dlg.OnLoad(), strict ? Outcome::Failed : Outcome::Success);
        // A load that succeeds may raise no box, and back() on an empty vector is undefined, so
        // emptiness is tested first.
        EXPECT_EQ(!host.boxes.empty() && host.boxes.back() == stopped, strict);
        // Without this the box from the failed load could pass for the one the convert road must
        // raise itself.
        host.boxes.clear();
        EXPECT_EQ(dlg.OnConvertAndSave(), strict ? Outcome::Failed : Outcome::Success);
        EXPECT_EQ(host.boxes.back() == stopped, strict);
        EXPECT_EQ(Snap(out).size(), strict ? 1u : 8u);
        for (const auto& e : std::filesystem::directory_iterator(out)) std::filesystem::remove(e.path());
    }
}

// --auto's footing CSV may not exist: the failure says how to go without.
TEST_F(Warnings, AutoWithoutBackgroundCsvSaysHowToConvertWithoutFooting)
{
    // The fixture writes no background CSV, so the run must fail, and stderr must carry both the
    // open error and the hint.
    const CliRun r = RunCli({"convert", "src.bmp", "--auto"}, dir.str());
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(msg::kFootingCsvOpenFailed), std::string::npos);
    EXPECT_NE(r.err.find(msg::kCliAutoNoFooting), std::string::npos);
    const CliRun without = RunCli({"convert", "src.bmp", "--auto", "--footing", "", "--force"}, dir.str());
    EXPECT_EQ(without.status, 0) << without.err;
}

// Mixed cells are named in reading order: the first five on stderr, every one in --json.
TEST_F(Warnings, MixedCellsAreNamedByPlace)
{
    // Listed row by row, as the report must order them. Seven cells are two more than stderr
    // names, which is the 2 in the expected message.
    const std::vector<CellAt> mixed = {{4, 0}, {5, 0}, {0, 1}, {3, 1}, {1, 2}, {6, 2}, {2, 3}};
    WritePicture(dir / "places.bmp", 56, 32, [&](int x, int y) {
        // One pixel per cell, at (3, 0) within it, may change. 0x21 is entry 1 of block 2 amid
        // index 1 of block 0, so a single pixel is enough to make a cell mixed.
        const bool odd = x % 8 == 3 && y % 8 == 0;
        return odd && std::find(mixed.begin(), mixed.end(), CellAt{x / 8, y / 8}) != mixed.end() ? 0x21 : 1;
    });
    const CliRun r = RunCli({"info", "places.bmp"}, dir.str());
    EXPECT_EQ(r.err, msg::Format(msg::kWarnMixedBlocks, 7) + "\n"
                         + msg::Format(msg::kWarnCellsAndMore, "(4, 0), (5, 0), (0, 1), (3, 1), (1, 2)", 2) + "\n");
    const auto report = nlohmann::json::parse(RunCli({"info", "places.bmp", "--json"}, dir.str()).out);
    ASSERT_EQ(report["warnings"].size(), 1u);
    EXPECT_EQ(report["warnings"][0]["count"], 7);
    EXPECT_EQ(report["warnings"][0]["cells"],
              nlohmann::json::parse("[[4, 0], [5, 0], [0, 1], [3, 1], [1, 2], [6, 2], [2, 3]]"));

    const auto many = nlohmann::json::parse(Run({"many.bmp", "--json"}).out);
    ASSERT_EQ(many["warnings"].size(), 1u);
    // This kind reports one `cell`, the same place as kFirstOver256, where mixed blocks report a
    // `cells` list.
    EXPECT_EQ(many["warnings"][0]["cell"], nlohmann::json::parse("[9, 14]"));
}

// A colour the palette lacks fails with its place, as every failure of a place does.
TEST_F(Warnings, APaletteMissHasItsPlace)
{
    std::vector<std::uint32_t> px(16 * 16, 0x000000);
    // Row 11, column 13: pixel (13, 11) lies in cell (13 / 8, 11 / 8) = (1, 1). The palette holds
    // black alone, so this is the one pixel it cannot match.
    px[11 * 16 + 13] = 0x123456;
    testsupport::WriteBmp(dir / "rgb.bmp", 16, 16, 24, px, {});
    testsupport::WriteAll(dir / "pal.gpl", "GIMP Palette\n0 0 0\n");
    const CliRun r = RunCli({"info", "rgb.bmp", "--palette", "pal.gpl", "--json"}, dir.str());
    EXPECT_EQ(r.status, 1);
    const auto report = nlohmann::json::parse(r.out);
    EXPECT_EQ(report["place"]["cell"], nlohmann::json::parse("[1, 1]"));
    EXPECT_EQ(report["place"]["pixel"], nlohmann::json::parse("[13, 11]"));
    const CliRun text = RunCli({"info", "rgb.bmp", "--palette", "pal.gpl"}, dir.str());
    // Searching for the joined text also fixes the order: the place ends its line and the file
    // name starts the next.
    EXPECT_NE(text.err.find(msg::Format(msg::kCliPlace, 1, 1, 13, 11) + "\n" + "rgb.bmp"), std::string::npos)
        << text.err;
}

// README's usage block is what `vardune-cli --help` prints in English: the two drift apart
// when an option is added to one.
TEST(Documents, TheReadmeUsageIsTheHelpsUsage)
{
    const std::string readme = testsupport::ReadAll(std::string(VARDUNE_TEST_DATA) + "/../../README.md");
    // Taken from the English table directly, so the language in use does not matter.
    const std::string usage = msg::en::kCliUsage;
    const std::size_t at = readme.find("usage: vardune-cli convert");
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(readme.substr(at, usage.size()), usage);
    // The closing fence must come straight after the usage text, so extra lines in the README fail
    // here even though the comparison above passes.
    EXPECT_EQ(readme.compare(at + usage.size(), 4, "```\n"), 0) << "the block goes on past the usage";
}

// Every kind in the one table is documented where users look for it.
TEST(WarningTable, EveryKindIsInTheReadmeAndTheManualPage)
{
    const std::string root = std::string(VARDUNE_TEST_DATA) + "/../../";
    const std::string readme = testsupport::ReadAll(root + "README.md");
    const std::string man = testsupport::ReadAll(root + "man/vardune-cli.1.scd");
    // ReadAll returns an empty string for a file it cannot open; stopping here reports that once
    // instead of one failure per row.
    ASSERT_FALSE(readme.empty());
    ASSERT_FALSE(man.empty());
    for (const WarningRow& row : kWarningTable) {
        EXPECT_NE(readme.find(std::string("| `") + row.name + "` |"), std::string::npos) << row.name;
        EXPECT_NE(man.find(std::string("(") + row.name + ")"), std::string::npos) << row.name;
        // Compares addresses, not contents: if two rows shared a kind, the lookup could return
        // just one of them and the other would fail.
        EXPECT_EQ(&RowOf(row.kind), &row) << row.name;
        EXPECT_NE(msg::Text(row.text)[0], '\0') << row.name;
    }
}
