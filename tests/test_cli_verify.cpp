// reverse, verify and --json, run as a user runs them: vardune-cli as a process.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <random>
#include <set>

#include "run_cli.h"
#include "test_engine_helpers.h"
#include "text/messages.h"

namespace fs = std::filesystem;
using json = nlohmann::json;
using testsupport::TempDir;

namespace {

const fs::path kBasic = fs::path(VARDUNE_TEST_DATA) / "reference/b8_basic";

// b8_basic as its own outputs draw it back (72x56, every pixel in its cell's block): a
// source every cell of which comes back. b8_basic itself mixes blocks and does not.
void WriteBasicDrawnBack(const TempDir&, const std::string& to)
{
    // A folder of its own, removed when it goes: under Wine a child that ran in it may hold
    // it a moment after it ended, so removing it at once can be refused.
    const TempDir scratchDir;
    const std::string scratch = scratchDir.str();
    fs::copy_file(kBasic / "source.bmp", scratch + "/source.bmp");
    ASSERT_EQ(RunCli({"convert", "source.bmp", "--out-dir", ".", "--name", "b"}, scratch).status, 0);
    const CliRun r = RunCli({"reverse", "b.bmp", "b.mdt", "--source", "source.bmp", "-o", "back.bmp"}, scratch);
    ASSERT_EQ(r.status, 0) << r.err;
    fs::copy_file(scratch + "/back.bmp", to);
}

// b8_basic (or the drawn-back b8_basic) converted into dir/out, and the report of that run.
json ConvertBasic(const TempDir& dir, bool drawnBack = false)
{
    if (drawnBack) WriteBasicDrawnBack(dir, dir / "source.bmp");
    else fs::copy_file(kBasic / "source.bmp", dir / "source.bmp");
    fs::copy_file(kBasic / "footing.csv", dir / "footing.csv");
    fs::create_directory(dir / "out");
    const CliRun r = RunCli(
        {"convert", "source.bmp", "--out-dir", "out", "--name", "st", "--footing", "footing.csv", "--json"}, dir.str());
    EXPECT_EQ(r.status, 0) << r.err;
    return json::parse(r.out);
}

json Verify(const TempDir& dir, int wantStatus, const std::string& outDir = "out")
{
    const CliRun v = RunCli({"verify", "source.bmp", "--out-dir", outDir, "--name", "st", "--json"}, dir.str());
    EXPECT_EQ(v.status, wantStatus) << v.out << v.err;
    return json::parse(v.out);
}

void Patch(const std::string& path, std::size_t at, char value)
{
    std::string bytes = testsupport::ReadAll(path);
    ASSERT_LT(at, bytes.size());
    ASSERT_NE(bytes[at], value);
    bytes[at] = value;
    testsupport::WriteAll(path, bytes);
}

TEST(CliJson, ConvertReportsPictureMapCountsAndFiles)
{
    TempDir dir;
    const json r = ConvertBasic(dir);
    EXPECT_EQ(r["command"], "convert");
    EXPECT_EQ(r["ok"], true);
    EXPECT_EQ(r["exitStatus"], 0);
    EXPECT_EQ(r["picture"], (json{{"width", 76}, {"height", 60}, {"bits", 8}}));
    EXPECT_EQ(r["map"], (json{{"columns", 9}, {"rows", 7}}));
    EXPECT_EQ(r["patterns"], 9);
    int cells = 0, footingCells = 0;
    for (const auto& [code, n] : r["codeCounts"].items()) cells += n.get<int>();
    for (const auto& [code, n] : r["footingCells"].items()) footingCells += n.get<int>();
    EXPECT_EQ(cells, 63);
    EXPECT_EQ(footingCells, 63);
    // The output path set's order, the mask after its chip image: the overwrite question's order.
    const std::vector<std::string> order{"st.bmp",      "st_a.bmp",   "st.mdt", "st.log",
                                         "st_code.bmp", "st_def.bmp", "st.pwm", "st_pworld.csv"};
    std::vector<std::string> listed;
    for (const json& f : r["files"]) {
        const fs::path path = f["path"].get<std::string>();
        EXPECT_EQ(path.parent_path(), "out");
        listed.push_back(path.filename().string());
        EXPECT_EQ(f["bytes"].get<std::uint64_t>(), fs::file_size(fs::path(dir.str()) / path));
    }
    EXPECT_EQ(listed, order);
    // b8_basic is 76 x 60, has mixed-block cells and footing entries that wrap or carry more.
    std::set<std::string> kinds;
    for (const json& w : r["warnings"]) kinds.insert(w["kind"].get<std::string>());
    EXPECT_EQ(kinds, (std::set<std::string>{"edge-dropped", "footing-entry", "mixed-palette-blocks"}));
}

// A pipeline that needs only the chip image and the map leaves the preview pictures out:
// an older one stays as it was, only what is written is asked about (here nothing, so the
// run needs no --force), the log still counts the codes, and the report lists what was
// written.
TEST(CliJson, SkippedPreviewsAreNeitherWrittenNorTouched)
{
    TempDir full;
    const auto everything = ConvertBasic(full)["outputBytes"].get<std::uintmax_t>();
    const std::vector<std::string> eight{"st.bmp",      "st_a.bmp",   "st.mdt", "st.log",
                                         "st_code.bmp", "st_def.bmp", "st.pwm", "st_pworld.csv"};
    const struct {
        const char* list;
        std::vector<std::string> left;
    } cases[] = {{"code", {"st_code.bmp"}}, {"def", {"st_def.bmp"}}, {"def,code", {"st_code.bmp", "st_def.bmp"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list);
        TempDir dir;
        fs::copy_file(kBasic / "source.bmp", dir / "source.bmp");
        fs::copy_file(kBasic / "footing.csv", dir / "footing.csv");
        fs::create_directory(dir / "out");
        for (const std::string& name : c.left) testsupport::WriteAll(dir / ("out/" + name), "older " + name);
        const CliRun r = RunCli({"convert", "source.bmp", "--out-dir", "out", "--name", "st", "--footing",
                                 "footing.csv", "--skip", c.list, "--json"},
                                dir.str());
        ASSERT_EQ(r.status, 0) << r.err;
        std::vector<std::string> written;
        for (const std::string& name : eight) {
            const std::string bytes = testsupport::ReadAll(dir / ("out/" + name));
            if (std::find(c.left.begin(), c.left.end(), name) != c.left.end()) {
                EXPECT_EQ(bytes, "older " + name);
                continue;
            }
            written.push_back(name);
            EXPECT_EQ(bytes, testsupport::ReadAll(full / ("out/" + name))) << name;
        }
        const json report = json::parse(r.out);
        std::vector<std::string> listed;
        for (const json& f : report["files"])
            listed.push_back(fs::path(f["path"].get<std::string>()).filename().string());
        EXPECT_EQ(listed, written);
        // The bytes announced are those of the files written.
        std::uintmax_t left = 0;
        for (const std::string& name : c.left) left += fs::file_size(full / ("out/" + name));
        EXPECT_EQ(report["outputBytes"].get<std::uintmax_t>(), everything - left);
    }
}

TEST(CliJson, FailuresCarryTheMessageAndTheStatus)
{
    TempDir dir;
    struct Row {
        std::vector<std::string> args;
        const char* message;
    };
    const Row rows[] = {
        {{"convert", "missing.bmp", "--out-dir", ".", "--name", "x", "--json"}, msg::kSourceOpenFailed},
        {{"info", "missing.bmp", "--json"}, msg::kSourceOpenFailed},
        {{"verify", "missing.bmp", "--out-dir", ".", "--name", "x", "--json"}, msg::kSourceOpenFailed},
    };
    for (const Row& row : rows) {
        const CliRun r = RunCli(row.args, dir.str());
        EXPECT_EQ(r.status, 1) << row.args[0];
        const json j = json::parse(r.out);
        EXPECT_EQ(j["command"], row.args[0]);
        EXPECT_EQ(j["ok"], false);
        EXPECT_EQ(j["exitStatus"], 1);
        // The box's text, then the path and the system's reason on a line of their own.
        const std::string message = j["message"];
        EXPECT_EQ(message.substr(0, message.find('\n')), row.message) << message;
        EXPECT_NE(message.find("missing.bmp: "), std::string::npos) << message;
    }
}

// A cell that ends the build is named, in the text and in the report, with x before y; a
// failed run reports no counts and no files.
TEST(CliJson, TheCellThatEndsTheBuildIsNamedWithItsPixel)
{
    TempDir dir;
    // 1024 different cells: the last one finds no slot.
    enginetest::Indexed big(256, 256);
    std::mt19937 rng(5);
    for (int& v : big.pixels) v = 1 + static_cast<int>(rng() % 255);
    enginetest::WriteFile(dir / "big.bmp", enginetest::BmpBytes(big));
    // Cell (2, 1) of index 0x1E, which a 4-bit preset cannot hold.
    enginetest::Indexed wide(24, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 24; ++x) wide.At(x, y) = x >= 16 && y >= 8 ? 0x1E : 1;
    enginetest::WriteFile(dir / "wide.bmp", enginetest::BmpBytes(wide));
    enginetest::WriteFile(dir / "preset4.bmp", enginetest::BmpBytes(enginetest::Indexed(256, 256, 4)));
    const struct {
        std::vector<std::string> inputs;
        const char* message;
        int cell[2];
        int pixel[2];
    } rows[] = {
        {{"big.bmp"}, msg::kTooManyPatterns, {31, 31}, {248, 248}},
        // Offset 1: the preset's patterns are kept, so no warning comes before the message.
        {{"wide.bmp", "--preset", "preset4.bmp", "--offset", "1"}, msg::kPatternOutsidePreset, {2, 1}, {16, 8}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.inputs[0]);
        std::vector<std::string> info{"info"};
        info.insert(info.end(), row.inputs.begin(), row.inputs.end());
        const CliRun text = RunCli(info, dir.str());
        EXPECT_EQ(text.status, 1);
        char where[64];
        std::snprintf(where, sizeof where, " (cell (%d, %d), pixel (%d, %d))\n", row.cell[0], row.cell[1], row.pixel[0],
                      row.pixel[1]);
        EXPECT_EQ(text.err, row.message + std::string(where));

        std::vector<std::string> convert{"convert"};
        convert.insert(convert.end(), row.inputs.begin(), row.inputs.end());
        // --force: the row before left its log, and the question would end the run first.
        convert.insert(convert.end(), {"--out-dir", ".", "--name", "stage", "--force", "--json"});
        const json r = json::parse(RunCli(convert, dir.str()).out);
        EXPECT_EQ(r["message"], row.message);
        EXPECT_EQ(r["place"], (json{{"cell", {row.cell[0], row.cell[1]}}, {"pixel", {row.pixel[0], row.pixel[1]}}}));
        EXPECT_TRUE(r.contains("picture"));
        for (const char* key : {"patterns", "codeCounts", "footingCells"}) EXPECT_FALSE(r.contains(key)) << key;
        EXPECT_EQ(r["files"], json::array());
    }
}

TEST(CliVerify, CatchesADamagedMapByteAndADamagedChipPixel)
{
    TempDir dir;
    const json converted = ConvertBasic(dir, true);
    EXPECT_EQ(Verify(dir, 0)["differingCells"], 0);
    const std::string chip = dir / "out/st.bmp";
    const std::string map = dir / "out/st.mdt";
    const std::string goodChip = testsupport::ReadAll(chip);
    const std::string goodMap = testsupport::ReadAll(map);

    // Cell (4, 5) drawn with another pattern.
    const std::size_t code = 2 * (5 * 9 + 4) + 1;
    Patch(map, code, static_cast<char>((goodMap[code] + 1) % 9));
    json r = Verify(dir, 1);
    EXPECT_EQ(r["differingCells"], 1);
    EXPECT_EQ(r["message"], msg::Format(msg::kVerifyDiffering, 1, 63, 0));
    ASSERT_EQ(r["cells"].size(), 1u);
    EXPECT_EQ(r["cells"][0]["cell"], json({4, 5}));
    EXPECT_GT(r["cells"][0]["pixels"].get<int>(), 0);
    EXPECT_EQ(r["cells"][0]["mixed"], false);
    EXPECT_EQ(r["differences"][0]["cell"], json({4, 5}));
    testsupport::WriteAll(map, goodMap);

    // Pattern 1's pixel (2, 2) (slot (0, 8), bottom-up rows after a 1078-byte head): every cell of code 01 differs.
    const std::size_t pixel = 1078 + (255 - 10) * 256 + 2;
    Patch(chip, pixel, static_cast<char>(goodChip[pixel] ^ 0x05));
    r = Verify(dir, 1);
    EXPECT_EQ(r["differingCells"], converted["codeCounts"]["01"]);
    for (const json& d : r["differences"]) EXPECT_NE(d["source"].get<int>() & 15, d["outputs"].get<int>() & 15);
    testsupport::WriteAll(chip, goodChip);

    // A first byte the tool never writes (block 17; bit 5, which no flip sets) is named with its cell.
    const struct {
        char first;
        int cx, cy;
    } damaged[] = {{0x11, 3, 1}, {0x21, 5, 2}};
    for (const auto& d : damaged) {
        Patch(map, 2 * static_cast<std::size_t>(d.cy * 9 + d.cx), d.first);
        const CliRun bad = RunCli({"verify", "source.bmp", "--out-dir", "out", "--name", "st"}, dir.str());
        EXPECT_EQ(bad.status, 1);
        EXPECT_EQ(bad.err, msg::Format(msg::kStageRecordDamaged, d.cx, d.cy, d.first) + "\n");
        testsupport::WriteAll(map, goodMap);
    }
}

// Conversions at the edges of what a small chip image and the map hold come back whole.
TEST(CliVerify, EdgeConversionsComeBackWhole)
{
    // Patterns 0-4 kept from a 16x16 preset: pattern 4's slot lies past its edge, its pixels
    // are missing (lower bits 15), and the cells of lower bits 15 use it.
    enginetest::Indexed pastEdge(24, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 24; ++x) pastEdge.At(x, y) = x < 8 ? 0x0F : x < 16 ? 0x2F : 0;
    const enginetest::Indexed smallPreset(16, 16);
    // A blank cell and 255 different ones: patterns 0-255, the most the map can name.
    enginetest::Indexed full(128, 128);
    std::mt19937 rng(3);
    for (int cy = 0; cy < 16; ++cy)
        for (int cx = 0; cx < 16; ++cx)
            if (cx + cy > 0) enginetest::PutBlock(full, cx, cy, enginetest::RandomBlock(rng, 0));
    const struct {
        const char* what;
        const enginetest::Indexed& source;
        const enginetest::Indexed* preset;
        const char* offset;
        int cells;
        int patterns;
    } rows[] = {
        {"kept patterns past a small preset's edge", pastEdge, &smallPreset, "005", 3, 5},
        {"256 patterns", full, nullptr, "000", 256, 256},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        TempDir dir;
        enginetest::WriteFile(dir / "source.bmp", enginetest::BmpBytes(row.source));
        std::vector<std::string> reading{"--offset", row.offset};
        if (row.preset) {
            enginetest::WriteFile(dir / "preset.bmp", enginetest::BmpBytes(*row.preset));
            reading.insert(reading.end(), {"--preset", "preset.bmp"});
        }
        std::vector<std::string> args{"convert", "source.bmp", "--out-dir", ".", "--name", "st"};
        args.insert(args.end(), reading.begin(), reading.end());
        const CliRun c = RunCli(args, dir.str());
        ASSERT_EQ(c.status, 0) << c.err;
        // The pattern count is the build's of the inputs the run was given.
        std::vector<std::string> verify{"verify", "source.bmp", "--out-dir", ".", "--name", "st", "--json"};
        verify.insert(verify.end(), reading.begin(), reading.end());
        const CliRun v = RunCli(verify, dir.str());
        EXPECT_EQ(v.status, 0) << v.out;
        const json r = json::parse(v.out);
        EXPECT_EQ(r["cellCount"], row.cells);
        EXPECT_EQ(r["differingCells"], 0);
        EXPECT_EQ(r["patterns"], row.patterns);
        EXPECT_EQ(r["patternsOver256"], false);
        if (!row.preset) continue;
        // Without the preset the build is not the run's: its map differs, so no count is given.
        const json other = Verify(dir, 0, ".");
        EXPECT_EQ(other["differingCells"], 0);
        EXPECT_TRUE(other["patterns"].is_null()) << other;
    }
}

// More than 256 patterns: the map cannot name those above 255, and verify says why their
// cells differ, with the count of the run's own build.
TEST(CliVerify, SaysWhenTheRunDefinedMoreThan256Patterns)
{
    TempDir dir;
    // 20 x 16 cells, each its own pattern: 321 with the blank one.
    enginetest::Indexed many(160, 128);
    std::mt19937 rng(7);
    for (int cy = 0; cy < 16; ++cy)
        for (int cx = 0; cx < 20; ++cx) enginetest::PutBlock(many, cx, cy, enginetest::RandomBlock(rng, 0));
    enginetest::WriteFile(dir / "source.bmp", enginetest::BmpBytes(many));
    fs::create_directory(fs::path(dir / "out"));
    ASSERT_EQ(RunCli({"convert", "source.bmp", "--out-dir", "out", "--name", "st"}, dir.str()).status, 0);
    const json r = Verify(dir, 1);
    EXPECT_EQ(r["patterns"], 321);
    EXPECT_EQ(r["patternsOver256"], true);
    EXPECT_GT(r["differingCells"].get<int>(), 0);
    const CliRun text = RunCli({"verify", "source.bmp", "--out-dir", "out", "--name", "st"}, dir.str());
    EXPECT_EQ(text.status, 1);
    EXPECT_EQ(text.out.rfind(msg::Format(msg::kVerifyOver256, 321) + "\n", 0), 0u) << text.out;
}

TEST(CliReverse, DrawsTheStageAsBmpOrPngWithTheChipImagesTable)
{
    if (!VARDUNE_WITH_PNG) GTEST_SKIP() << "this build does not read PNG back";
    TempDir dir;
    ConvertBasic(dir);
    const CliRun a = RunCli({"reverse", "out/st.bmp", "out/st.mdt", "--columns", "9", "-o", "back.bmp"}, dir.str());
    const CliRun b = RunCli({"reverse", "out/st.bmp", "out/st.mdt", "--source", "source.bmp", "-o", "back.png"},
                            dir.str());
    ASSERT_EQ(a.status, 0) << a.err;
    ASSERT_EQ(b.status, 0) << b.err;
    DibImage bmp, png, chip, source;
    ASSERT_EQ(bmp.ReadPicture(dir / "back.bmp"), PictureRead::Ok);
    ASSERT_EQ(png.ReadPicture(dir / "back.png"), PictureRead::Ok);
    ASSERT_EQ(chip.ReadPicture(dir / "out/st.bmp"), PictureRead::Ok);
    ASSERT_EQ(source.ReadPicture(dir / "source.bmp"), PictureRead::Ok);
    EXPECT_EQ(bmp.PixelBytes(), png.PixelBytes());
    EXPECT_EQ(bmp.Width(), 72);
    EXPECT_EQ(bmp.Height(), 56);
    EXPECT_EQ(bmp.BitCount(), 8);
    EXPECT_EQ(bmp.ColorTable(), chip.ColorTable());
    for (std::size_t i = 0; i < 256; ++i) EXPECT_EQ(ToRgb(png.ColorTable()[i]), ToRgb(chip.ColorTable()[i])) << i;
    // Lower bits come back everywhere; b8_basic's mixed-block cells keep only those.
    for (int y = 0; y < 56; ++y)
        for (int x = 0; x < 72; ++x)
            ASSERT_EQ(bmp.GetPixelIndex(x, y) & 15, source.GetPixelIndex(x, y) & 15) << x << "," << y;
}

// convert refuses a truecolour source without a palette; reverse needs only its width,
// which the headers give, so it goes on to the map (here one whose bytes do not fit it).
TEST(CliReverse, TakesATruecolourSourcesWidthFromItsHeaders)
{
    TempDir dir;
    ConvertBasic(dir);
    testsupport::WriteBmp(dir / "rgb.bmp", 16, 16, 24, std::vector<std::uint32_t>(256, 0x123456));
    const std::string refusal = std::string(msg::kTooManyColours) + "\n" + msg::kNotIndexedHint + "\n";
    const CliRun convert = RunCli({"convert", "rgb.bmp", "--out-dir", "out", "--name", "rgb"}, dir.str());
    const CliRun reverse = RunCli({"reverse", "out/st.bmp", "out/st.mdt", "--source", "rgb.bmp", "-o", "back.bmp"},
                                  dir.str());
    EXPECT_EQ(convert.status, 1);
    EXPECT_EQ(convert.err, refusal);
    EXPECT_EQ(reverse.status, 1);
    EXPECT_EQ(reverse.err, msg::Format(msg::kStageMapNotWholeRows, "126", 2) + "\n");
    EXPECT_FALSE(fs::exists(dir / "back.bmp"));
}

TEST(CliReverse, RefusesWhatItCannotDraw)
{
    TempDir dir;
    ConvertBasic(dir);
    struct Row {
        std::vector<std::string> args;
        int status;
    };
    const Row rows[] = {
        {{"reverse", "out/st.bmp", "out/st.mdt", "--columns", "9"}, 2}, // no -o
        {{"reverse", "out/st.bmp", "out/st.mdt", "-o", "x.bmp"}, 2},    // no width
        {{"reverse", "out/st.bmp", "out/st.mdt", "--columns", "9", "--source", "source.bmp", "-o", "x.bmp"}, 2},
        {{"reverse", "out/st.bmp", "out/st.mdt", "--columns", "0", "-o", "x.bmp"}, 2},
        {{"reverse", "out/st.bmp", "out/st.mdt", "--columns", "9", "-o", "x.gif"}, 2},
        {{"reverse", "out/st.bmp", "--columns", "9", "-o", "x.bmp"}, 2},                // no map
        {{"reverse", "out/st.bmp", "out/st.mdt", "--columns", "10", "-o", "x.bmp"}, 1}, // 63 cells
        {{"reverse", "out/st.mdt", "out/st.mdt", "--columns", "9", "-o", "x.bmp"}, 1},  // no picture
        {{"reverse", "out/st.bmp", "missing.mdt", "--columns", "9", "-o", "x.bmp"}, 1},
    };
    for (const Row& r : rows) {
        const CliRun run = RunCli(r.args, dir.str());
        EXPECT_EQ(run.status, r.status) << run.err;
        EXPECT_FALSE(run.err.empty());
        EXPECT_FALSE(fs::exists(dir / "x.bmp"));
    }
}

} // namespace

namespace {

// -o naming one of the inputs, by another spelling or through a hard link, is refused
// before anything is drawn, --force or not; every input keeps its bytes.
TEST(CliReverse, RefusesAnOutputThatIsOneOfItsInputs)
{
    TempDir dir;
    ConvertBasic(dir);
    fs::create_hard_link(fs::path(dir / "out/st.mdt"), fs::path(dir / "map-link.bmp"));
    const std::vector<std::string> inputs = {"out/st.bmp", "out/st.mdt", "source.bmp"};
    std::vector<std::string> before;
    for (const std::string& f : inputs) before.push_back(testsupport::ReadAll(dir / f));
    const struct {
        std::vector<std::string> args;
        const char* input;
    } rows[] = {
        {{"reverse", "out/st.bmp", "out/st.mdt", "--columns", "9", "-o", "out/st.bmp"}, "out/st.bmp"},
        {{"reverse", "out/st.bmp", "out/st.mdt", "--source", "source.bmp", "-o", "out/../source.bmp", "--force"},
         "source.bmp"},
        {{"reverse", "out/st.bmp", "out/st.mdt", "--columns", "9", "-o", "map-link.bmp", "--force"}, "out/st.mdt"},
    };
    for (const auto& r : rows) {
        const CliRun run = RunCli(r.args, dir.str());
        EXPECT_EQ(run.status, 1) << r.input;
        EXPECT_EQ(run.err, std::string(msg::kInputIsOutput) + "\n" + r.input + "\n");
        for (std::size_t i = 0; i < inputs.size(); ++i)
            EXPECT_EQ(testsupport::ReadAll(dir / inputs[i]), before[i]) << inputs[i];
    }
}

// An existing -o is replaced only after a Yes: typed on a terminal, or --force; without a
// terminal to ask, the answer is No. The file is replaced whole or not at all.
TEST(CliReverse, AsksBeforeReplacingAFileAsConvertDoes)
{
    TempDir dir;
    ConvertBasic(dir);
    const std::vector<std::string> args = {"reverse", "out/st.bmp", "out/st.mdt", "--columns", "9", "-o", "back.bmp"};
    const struct {
        bool force;
        const char* typed; // nullptr: no terminal
        bool replaced;
    } rows[] = {
        {false, nullptr, false},
        {true, nullptr, true},
#ifndef _WIN32
        {false, "n\n", false},
        {false, "y\n", true},
#endif
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.force ? "--force " : "") + (r.typed ? r.typed : "no terminal"));
        testsupport::WriteAll(dir / "back.bmp", "old");
        std::vector<std::string> a = args;
        if (r.force) a.push_back("--force");
        std::string shown;
        int status = -1;
        if (r.typed) {
#ifndef _WIN32
            const CliRun run = RunCliOnTerminal(a, dir.str(), r.typed);
            status = run.status;
            shown = run.out;
            EXPECT_NE(shown.find("[y/N]"), std::string::npos) << shown;
#endif
        } else {
            const CliRun run = RunCli(a, dir.str());
            status = run.status;
            shown = run.err;
        }
        EXPECT_EQ(status, r.replaced ? 0 : 1) << shown;
        EXPECT_EQ(shown.find(msg::kOverwriteQuestion) != std::string::npos, !r.force) << shown;
        DibImage back;
        if (r.replaced) {
            EXPECT_EQ(back.ReadPicture(dir / "back.bmp"), PictureRead::Ok);
        } else {
            EXPECT_EQ(testsupport::ReadAll(dir / "back.bmp"), "old");
        }
    }
}

// A source less than one cell high (or wide) converts to an empty map; verify accepts it.
TEST(CliVerify, AcceptsTheEmptyMapOfASourceWithoutAWholeCell)
{
    for (const auto& [w, h] : {std::pair{16, 4}, std::pair{5, 16}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        TempDir dir;
        enginetest::Indexed src(w, h);
        for (int& v : src.pixels) v = 3;
        enginetest::WriteFile(dir / "source.bmp", enginetest::BmpBytes(src));
        fs::create_directory(fs::path(dir / "out"));
        const CliRun c = RunCli({"convert", "source.bmp", "--out-dir", "out", "--name", "st"}, dir.str());
        ASSERT_EQ(c.status, 0) << c.err;
        ASSERT_EQ(fs::file_size(fs::path(dir / "out/st.mdt")), 0u);
        const json r = Verify(dir, 0);
        EXPECT_EQ(r["cellCount"], 0);
        EXPECT_EQ(r["differingCells"], 0);
        testsupport::WriteAll(dir / "out/st.mdt", std::string(2, '\1')); // a map where none can be
        Verify(dir, 1);
    }
}

} // namespace

namespace {

// Names that are no UTF-8 (Latin-1 here) come out with U+FFFD in their place: every
// report parses, on success and on failure alike.
TEST(CliJson, ReportsAreUtf8WhateverThePathsAre)
{
#ifdef _WIN32
    GTEST_SKIP() << "Windows names are UTF-16: every one converts";
#else
    TempDir dir;
    const std::string latin = "caf\xE9";
    WriteBasicDrawnBack(dir, dir.str() + "/" + latin + ".bmp");
    fs::create_directory(fs::path(dir.str() + "/" + latin));
    const std::string replaced = "caf\xEF\xBF\xBD";
    const struct {
        std::vector<std::string> args;
        int status;
    } rows[] = {
        {{"convert", latin + ".bmp", "--out-dir", latin, "--name", latin, "--json"}, 0},
        {{"convert", latin + ".bmp", "--out-dir", latin, "--name", latin, "--json"}, 1}, // the overwrite refused
        {{"info", latin + "-missing.bmp", "--json"}, 1},
        {{"verify", latin + ".bmp", "--out-dir", latin, "--name", latin, "--json"}, 0},
        {{"verify", latin + ".bmp", "--out-dir", latin, "--name", "other\x80", "--json"}, 1},
        {{"convert", "\xFF.bmp", "--out-dir", ".", "--name", "x", "--json"}, 1},
    };
    for (const auto& r : rows) {
        const CliRun run = RunCli(r.args, dir.str());
        EXPECT_EQ(run.status, r.status) << run.err;
        json j;
        ASSERT_NO_THROW(j = json::parse(run.out)) << run.out;
        if (r.status != 0) {
            EXPECT_FALSE(j["message"].get<std::string>().empty()) << run.out;
        }
        for (const json& f : j.value("files", json::array())) {
            EXPECT_EQ(f["path"].get<std::string>().rfind(replaced + "/" + replaced, 0), 0u) << f;
        }
    }
#endif
}

// A refused overwrite says why in --json, as it does on stderr.
TEST(CliJson, ARefusedOverwriteCarriesItsMessage)
{
    TempDir dir;
    ConvertBasic(dir);
    const CliRun r = RunCli(
        {"convert", "source.bmp", "--out-dir", "out", "--name", "st", "--footing", "footing.csv", "--json"}, dir.str());
    EXPECT_EQ(r.status, 1);
    const json j = json::parse(r.out);
    const std::string message = j["message"];
    EXPECT_FALSE(message.empty());
    EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
}

// info states the bytes a conversion will write; the run writes exactly those (the log aside).
TEST(CliJson, InfoStatesTheBytesTheRunWrites)
{
    TempDir dir;
    fs::copy_file(kBasic / "source.bmp", dir / "source.bmp");
    fs::create_directory(fs::path(dir / "out"));
    const json info = json::parse(RunCli({"info", "source.bmp", "--json"}, dir.str()).out);
    const CliRun text = RunCli({"info", "source.bmp"}, dir.str());
    const CliRun run = RunCli({"convert", "source.bmp", "--out-dir", "out", "--name", "st", "--json"}, dir.str());
    ASSERT_EQ(run.status, 0) << run.err;
    const json converted = json::parse(run.out);
    std::uint64_t written = 0;
    for (const json& f : converted["files"])
        if (!f["path"].get<std::string>().ends_with(".log")) written += f["bytes"].get<std::uint64_t>();
    EXPECT_EQ(info["outputBytes"], written);
    EXPECT_EQ(converted["outputBytes"], written);
    EXPECT_NE(text.out.find("出力ファイル合計：" + std::to_string(written) + "バイト\n"), std::string::npos)
        << text.out;
}

} // namespace

namespace {

// reverse and verify speak the user's language, as convert does: each text in Japanese
// and in English, on the stream it belongs to.
TEST(CliTools, SpeakTheUsersLanguage)
{
    TempDir dir;
    ConvertBasic(dir, true);
    const struct {
        std::vector<std::string> args;
        int status;
        bool onStdout;
        std::string ja, en;
    } rows[] = {
        {{"verify", "source.bmp", "--out-dir", "out", "--name", "st"},
         0,
         true,
         msg::Format(msg::ja::kVerifyAllMatch, 63),
         msg::Format(msg::en::kVerifyAllMatch, 63)},
        {{"verify", "source.bmp", "--out-dir", "out", "--name", "none"},
         1,
         false,
         msg::ja::kStageMapUnreadable,
         msg::en::kStageMapUnreadable},
        {{"reverse", "out/st.bmp", "out/st.mdt", "--columns", "9", "-o", "back.bmp", "--force"},
         0,
         true,
         msg::Format(msg::ja::kReverseDone, "back.bmp", 72, 56, 9, 7),
         msg::Format(msg::en::kReverseDone, "back.bmp", 72, 56, 9, 7)},
        {{"reverse", "out/st.bmp", "out/st.mdt", "-o", "x.bmp"},
         2,
         false,
         msg::ja::kReverseNeedsWidth,
         msg::en::kReverseNeedsWidth},
        {{"reverse", "out/st.bmp", "out/st.mdt", "--columns", "9", "-o", "x.gif"},
         2,
         false,
         msg::Format(msg::ja::kReverseBadOutput, "x.gif"),
         msg::Format(msg::en::kReverseBadOutput, "x.gif")},
        {{"reverse", "out/st.bmp", "out/st.mdt", "--columns", "10", "-o", "x.bmp"},
         1,
         false,
         msg::Format(msg::ja::kStageMapNotWholeRows, "126", 10),
         msg::Format(msg::en::kStageMapNotWholeRows, "126", 10)},
        {{"reverse", "out/st.bmp", "out/st.mdt", "--columns", "9", "-o", "out/st.bmp"},
         1,
         false,
         msg::ja::kInputIsOutput,
         msg::en::kInputIsOutput},
        {{"reverse", "--help"}, 0, true, msg::ja::kHelpColumns, msg::en::kHelpColumns},
        {{"verify", "--help"}, 0, true, msg::ja::kHelpVerifyPreset, msg::en::kHelpVerifyPreset},
    };
    for (const bool english : {false, true})
        for (const auto& row : rows) {
            SCOPED_TRACE(std::string(english ? "en " : "ja ") + row.args[0] + " " + row.args.back());
            const CliRun r = RunCli(row.args, dir.str(), {english ? "VARDUNE_LANG=en" : "VARDUNE_LANG=ja"});
            EXPECT_EQ(r.status, row.status);
            const std::string& shown = row.onStdout ? r.out : r.err;
            EXPECT_NE(shown.find(english ? row.en : row.ja), std::string::npos) << shown;
            EXPECT_EQ(shown.find(english ? row.ja : row.en), std::string::npos) << shown;
        }
}

} // namespace
