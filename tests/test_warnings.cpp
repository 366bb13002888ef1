#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>

#include "app/VarduneDlg.h"
#include "fake_host.h"
#include "run_cli.h"
#include "text/messages.h"

namespace {

using testsupport::Snap;

// An 8-bit picture whose index at (x, y) the function gives, in the ramp's colours.
void WritePicture(const std::string& path, int w, int h, const std::function<int(int, int)>& index,
                  std::vector<std::uint32_t> colours = testsupport::RampColours(256))
{
    std::vector<std::uint32_t> px(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) px[static_cast<std::size_t>(y) * w + x] = static_cast<std::uint32_t>(index(x, y));
    testsupport::WriteBmp(path, w, h, 8, px, colours);
}

// 17 x 16 cells, no two alike under any flip: a marker in each cell's corner, its number beside.
int ManyPatterns(int x, int y)
{
    const int cell = (y / 8) * 17 + x / 8;
    const int cx = x % 8;
    if (y % 8 != 0 || cx > 3) return 0;
    if (cx == 0) return 15;
    const int digit = cx == 1 ? cell % 14 : cx == 2 ? (cell / 14) % 14 : cell / 196;
    return 1 + digit;
}

struct Warnings : ::testing::Test {
    testsupport::TempDir dir;
    std::string out;
    void SetUp() override
    {
        out = dir / "out";
        std::filesystem::create_directory(out);
        WriteSmallSource(dir / "src.bmp");
        WriteSmallSource(dir / "ragged.bmp", 20, 12);
        WritePicture(dir / "preset.bmp", 64, 64, [](int, int) { return 0; });
        std::vector<std::uint32_t> others = testsupport::RampColours(256);
        others[3] ^= 0x0000FF;
        WritePicture(
            dir / "recoloured.bmp", 64, 64, [](int, int) { return 0; }, others);
        WritePicture(dir / "many.bmp", 17 * 8, 16 * 8, ManyPatterns);
        WritePicture(dir / "mixed.bmp", 16, 8, [](int x, int) { return x == 3 ? 17 : 1; });
        testsupport::WriteAll(dir / "wraps.csv", "16:55:1,0:455:2\r\n");
    }
    CliRun Run(std::vector<std::string> args)
    {
        args.insert(args.begin(), {"convert", "--out-dir", "out", "--name", "st", "--force"});
        return RunCli(args, dir.str());
    }
};

struct Case {
    std::vector<std::string> args;
    const char* kind;
    std::string text;
};

std::vector<Case> Cases()
{
    return {
        {{"ragged.bmp"}, "edge-dropped", msg::Format(msg::kWarnEdgeDropped, 20, 12, 4, 4)},
        {{"src.bmp", "--preset", "preset.bmp"}, "preset-replaced", msg::kWarnOffsetZero},
        {{"src.bmp", "--preset", "recoloured.bmp", "--offset", "1"},
         "preset-palette",
         msg::Format(msg::kWarnPresetPalette, 3)},
        {{"many.bmp"}, "patterns-over-256", msg::Format(msg::kWarnOver256, 273)},
        {{"src.bmp", "--footing", "wraps.csv"}, "footing-entry", msg::Format(msg::kWarnFootingRange, "16:55:1")},
        {{"mixed.bmp"}, "mixed-palette-blocks", msg::Format(msg::kWarnMixedBlocks, 1)},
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
        EXPECT_NE(r.err.find(c.text + "\n"), std::string::npos) << r.err;
        EXPECT_EQ(Snap(out).size(), 8u);

        std::vector<std::string> json = c.args;
        json.push_back("--json");
        const CliRun j = Run(json);
        const auto report = nlohmann::json::parse(j.out);
        bool found = false;
        for (const auto& w : report["warnings"]) found = found || (w["kind"] == c.kind && w["message"] == c.text);
        EXPECT_TRUE(found) << j.out;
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
    const CliRun clean = Run({"src.bmp", "--strict"});
    EXPECT_EQ(clean.status, 0) << clean.err;
    EXPECT_EQ(clean.err, "");
}

TEST_F(Warnings, InfoNamesMixedCellsAndStrictFailsIt)
{
    const CliRun r = RunCli({"info", "mixed.bmp"}, dir.str());
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, msg::Format(msg::kWarnMixedBlocks, 1) + "\n");
    const CliRun j = RunCli({"info", "mixed.bmp", "--json"}, dir.str());
    const auto report = nlohmann::json::parse(j.out);
    ASSERT_EQ(report["warnings"].size(), 1u);
    EXPECT_EQ(report["warnings"][0]["cells"], 1);
    const CliRun strict = RunCli({"info", "mixed.bmp", "--strict"}, dir.str());
    EXPECT_EQ(strict.status, 1);
    EXPECT_NE(strict.err.find(msg::kStrictFailed), std::string::npos) << strict.err;
}

// The dialog applies --strict for both roads, so every host gets the same ending.
TEST_F(Warnings, StrictEndsTheLoadAndTheConvertRoadInTheDialog)
{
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
        EXPECT_EQ(!host.boxes.empty() && host.boxes.back() == stopped, strict);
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
    const CliRun r = RunCli({"convert", "src.bmp", "--auto"}, dir.str());
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(msg::kFootingCsvOpenFailed), std::string::npos);
    EXPECT_NE(r.err.find(msg::kCliAutoNoFooting), std::string::npos);
    const CliRun without = RunCli({"convert", "src.bmp", "--auto", "--footing", "", "--force"}, dir.str());
    EXPECT_EQ(without.status, 0) << without.err;
}
