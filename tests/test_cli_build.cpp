// vardune-cli build: a stage set is the hand chain of converts, committed as one.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "fake_host.h"
#include "run_cli.h"
#include "text/messages.h"

namespace {

using testsupport::Snap;
using testsupport::Snapshot;

// 32x16, eight cells; each stage shares some cells' drawings with the others and adds its own.
void WriteStage(const std::string& path, int seed)
{
    // Four cells of 8 by 8 pixels in each of two rows. The cell arithmetic below depends on these
    // two sizes.
    const int w = 32, h = 16;
    std::vector<std::uint32_t> px(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Cells are numbered row by row from 0 to 7: the pixel at x = 9, y = 8 lies in cell 1
            // + 4 = 5.
            const int cell = x / 8 + 4 * (y / 8);
            // The first term gives drawings 0 to 4, shifted by the seed, which the stages have in
            // common. Cell 7 adds three times the seed: seed 1 gives 3 + 3 = 6 and seed 2 gives 4
            // + 6 = 10, drawings that no other cell has.
            const int drawing = (cell + seed) % 5 + (cell == 7 ? 3 * seed : 0);
            // The lower four bits hold the drawing's pattern and the next bit is set in odd cells,
            // so pixel values stay between 0 and 31. Drawing 6 at x = 2, y = 3 of an even cell
            // gives (6 + 2 * 9) % 16 = 8.
            px[static_cast<std::size_t>(y) * w + x] = static_cast<std::uint32_t>(
                (cell % 2) << 4 | (drawing + (x % 8) * (y % 8 + drawing)) % 16);
        }
    testsupport::WriteBmp(path, w, h, 8, px, testsupport::RampColours(256));
}

// These must match the stage names in the set file below, because the hand chain and the build are
// compared file by file.
const char* const kNames[] = {"ST1", "ST2", "ST3"};

std::string ThreeStageSet(const std::string& third = "s3.bmp")
{
    return "out-dir = \"gfx\"\n"
           "preset = \"base.bmp\"\noffset = \"20\"\n\n"
           "[[stage]]\nsource = \"s1.bmp\"\nname = \"ST1\"\nfooting = \"foot.csv\"\n\n"
           "[[stage]]\nsource = \"s2.bmp\"\nname = \"ST2\"\n\n"
           "[[stage]]\nsource = \""
           + third + "\"\nname = \"ST3\"\n";
}

// Each test starts with three stage pictures, a preset, a footing CSV and a valid set file, and
// with empty folders for the build and for the hand chain.
struct Build : ::testing::Test {
    testsupport::TempDir dir;
    std::string set;
    void SetUp() override
    {
        set = dir / "set/stages.toml";
        std::filesystem::create_directories(dir / "set/gfx");
        std::filesystem::create_directories(dir / "hand");
        // Writes s1.bmp to s3.bmp with the seeds 0 to 2.
        for (int k = 0; k < 3; ++k) WriteStage(dir / ("set/s" + std::to_string(k + 1) + ".bmp"), k);
        // The first stage's preset: a whole chip image, as a run makes it.
        std::filesystem::create_directories(dir / "base");
        WriteStage(dir / "base/art.bmp", 7);
        // A failed assertion in SetUp makes googletest skip the test body, so no test goes on
        // without its preset.
        ASSERT_EQ(Run({"convert", "base/art.bmp", "--out-dir", "base", "--name", "base", "--quiet"}).status, 0);
        std::filesystem::copy_file(dir / "base/base.bmp", dir / "set/base.bmp");
        testsupport::WriteAll(dir / "set/foot.csv", "1:02:5\r\n0:03:9\r\n");
        testsupport::WriteAll(set, ThreeStageSet());
    }
    // The last two parameters are for the fault tests, which need an environment variable and
    // another program.
    CliRun Run(const std::vector<std::string>& args, const std::vector<std::string>& env = {},
               const std::string& program = VARDUNE_CLI)
    {
        return RunCli(args, dir.str(), env, program);
    }
};

TEST_F(Build, ThreeStagesEqualTheHandChainByteForByte)
{
    // By hand: each convert takes the chip image before it and the next free number from --json.
    std::string preset = "set/base.bmp", offset = "20";
    int kept = 0;
    for (int k = 0; k < 3; ++k) {
        std::vector<std::string> args{"convert",   "set/s" + std::to_string(k + 1) + ".bmp",
                                      "--out-dir", "hand",
                                      "--name",    kNames[k],
                                      "--preset",  preset,
                                      "--offset",  offset,
                                      "--json"};
        // The set file gives footing codes to its first stage alone, so the hand chain must do the
        // same to end with equal bytes.
        if (k == 0) args.insert(args.end(), {"--footing", "set/foot.csv"});
        const CliRun r = Run(args);
        ASSERT_EQ(r.status, 0) << r.err;
        const auto report = nlohmann::json::parse(r.out);
        EXPECT_EQ(report["nextPattern"], report["patterns"]);
        EXPECT_EQ(report["kept"].get<int>() + report["new"].get<int>(), report["patterns"].get<int>());
        if (k > 0) {
            EXPECT_GT(report["new"].get<int>(), 0) << "stage " << k + 1 << " adds patterns";
        }
        // The first stage keeps the 0x20, or 32, patterns below the set's offset. Each later stage
        // keeps everything the stage before it ended with.
        EXPECT_EQ(report["kept"].get<int>(), k == 0 ? 0x20 : kept);
        kept = report["nextPattern"];
        char hex[8];
        // --offset takes hexadecimal digits, while the JSON report holds a plain number: 40 has to
        // be passed on as 28.
        std::snprintf(hex, sizeof hex, "%X", kept);
        offset = hex;
        preset = "hand/" + std::string(kNames[k]) + ".bmp";
    }
    const CliRun r = Run({"build", set, "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    // The snapshots are compared as a whole, so a missing file, an extra one or a single different
    // byte fails the test.
    EXPECT_EQ(Snap(dir / "set/gfx"), Snap(dir / "hand"));
    EXPECT_EQ(Snap(dir / "set/gfx").size(), 24u);
    const auto report = nlohmann::json::parse(r.out);
    ASSERT_EQ(report["stages"].size(), 3u);
    EXPECT_EQ(report["set"]["files"], 24);
    EXPECT_EQ(report["set"]["patterns"], kept);
    // By now kept holds the last stage's total, so the build's own figures are checked against the
    // chain made by hand.
    EXPECT_EQ(report["stages"][2]["budget"][0]["left"], 256 - kept);
    EXPECT_EQ(report["stages"][2]["budget"][1]["limit"], 1024);
    EXPECT_EQ(report["stages"][1]["line"], 10);
}

// However the third stage fails (refused, a write, a move), no stage's older file changes.
TEST_F(Build, AFailingThirdStageLeavesEveryOlderFileOfAllThree)
{
    ASSERT_EQ(Run({"build", set}).status, 0);
    // Gives each output a content that no build would write. A single replaced file, even with the
    // same result as before, then shows up in the snapshot.
    for (auto& e : std::filesystem::directory_iterator(dir / "set/gfx"))
        testsupport::WriteAll(e.path().string(), "older " + e.path().filename().string());
    const Snapshot before = Snap(dir / "set/gfx");
    // The first row fails because its source is missing; the others have a valid set and name the
    // step and file at which the fault occurs.
    const struct {
        const char* third;
        const char* fault;
    } cases[] = {{"missing.bmp", ""},
                 {"s3.bmp", "write:ST3.mdt"},
                 {"s3.bmp", "rename:ST3.pwm"},
                 {"s3.bmp", "oom-write:ST3.mdt"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.third) + " " + c.fault);
        testsupport::WriteAll(set, ThreeStageSet(c.third));
        // Faults are asked for through the environment and need the separate program built for
        // them. The row without a fault runs the normal one.
        const CliRun r = *c.fault ? Run({"build", set, "--force"}, {"VARDUNE_TEST_FAULT=" + std::string(c.fault)},
                                        VARDUNE_CLI_FAULTS)
                                  : Run({"build", set, "--force"});
        EXPECT_EQ(r.status, 1);
        // The message with the stage and its line is checked for the missing source and the plain
        // write fault; the move and out-of-memory rows are left out of this check.
        if (!*c.fault || std::string(c.fault).rfind("write", 0) == 0) {
            EXPECT_NE(r.err.find(msg::Format(msg::kSetStageFailed, set.c_str(), 14, "ST3")), std::string::npos)
                << r.err;
        }
        if (std::string(c.fault).rfind("oom", 0) == 0) { // said once, and the group commits nothing
            EXPECT_NE(r.err.find(msg::kOutOfMemory), std::string::npos) << r.err;
            // The first and the last place of the message are the same, so it appears exactly
            // once.
            EXPECT_EQ(r.err.find(msg::kOutOfMemory), r.err.rfind(msg::kOutOfMemory)) << r.err;
        }
        EXPECT_EQ(Snap(dir / "set/gfx"), before) << r.err;
        EXPECT_EQ(r.out, "");
    }
    // The report names the failed stage; the two before it ran, and no file was written.
    testsupport::WriteAll(set, ThreeStageSet("missing.bmp"));
    // With --json a failed build still prints a report, unlike the runs above, where stdout stays
    // empty.
    const CliRun r = Run({"build", set, "--force", "--json"});
    EXPECT_EQ(r.status, 1);
    const auto report = nlohmann::json::parse(r.out);
    EXPECT_EQ(report["failedStage"]["name"], "ST3");
    EXPECT_EQ(report["failedStage"]["line"], 14);
    EXPECT_EQ(report["stages"].size(), 2u);
    EXPECT_TRUE(report["stages"][0]["files"].empty());
    EXPECT_EQ(report["set"]["files"], 0);
    EXPECT_EQ(Snap(dir / "set/gfx"), before);
}

TEST_F(Build, SetFileErrorsNameTheFileAndLine)
{
    // Asks the program how many patterns s1.bmp needs. The last row below expects that number in
    // its message, and taking it from a run keeps it right if the drawings change.
    const CliRun first = Run({"info", "set/s1.bmp", "--json"});
    ASSERT_EQ(first.status, 0);
    const int next = nlohmann::json::parse(first.out)["nextPattern"];
    const std::string stage = "[[stage]]\nsource = \"s1.bmp\"\nname = \"ST1\"\n";
    const struct {
        std::string text;
        std::string message; // with "F" for the set file's path
    } cases[] = {
        {"colour = 3\n" + stage, msg::Format(msg::kSetUnknownKey, "F", 1, "colour")},
        {stage + "frobs = 1\n", msg::Format(msg::kSetUnknownKey, "F", 4, "frobs")},
        {"out-dir = 3\n" + stage, msg::Format(msg::kSetWantString, "F", 1, "out-dir")},
        {"strict = \"yes\"\n" + stage, msg::Format(msg::kSetWantBool, "F", 1, "strict")},
        {"offset = \"400\"\n" + stage, msg::Format(msg::kSetBadOffset, "F", 1, "400")},
        {"stage = \"x\"\n", msg::Format(msg::kSetWantStages, "F", 1)},
        {"out-dir = \"gfx\"\n", msg::Format(msg::kSetNoStages, "F", 1)},
        {"\n[[stage]]\nname = \"ST1\"\n", msg::Format(msg::kSetStageNeeds, "F", 2, "source")},
        {"[[stage]]\nsource = \"s1.bmp\"\n", msg::Format(msg::kSetStageNeeds, "F", 1, "name")},
        {stage + "\n" + stage, msg::Format(msg::kSetTwoNames, "F", 5, "ST1", 1)},
        {"[[stage]]\nsource = \"\"\nname = \"ST1\"\n", msg::Format(msg::kSetEmptyValue, "F", 2, "source")},
        {"out-dir = \"gfx\"\n\nname = = 1\n", msg::Format(msg::kSetNotToml, "F", 3, "")},
        // A stage named ST1_a would write ST1_a.bmp, the mask of ST1.
        {stage + "[[stage]]\nsource = \"s2.bmp\"\nname = \"ST1_a\"\n",
         msg::Format(msg::kSetSameOutput, "F", 4, "ST1_a", (set.substr(0, set.size() - 11) + "ST1_a.bmp").c_str(),
                     "ST1")},
        // Stage 2 would read the older ST1.bmp, which the set replaces.
        {stage + "[[stage]]\nsource = \"ST1.bmp\"\nname = \"ST2\"\n",
         msg::Format(msg::kSetInputIsOutput, "F", 4, "ST2", (set.substr(0, set.size() - 11) + "ST1.bmp").c_str(),
                     "ST1")},
        {stage + "[[stage]]\nsource = \"s2.bmp\"\nname = \"ST2\"\noffset = \"1\"\n",
         msg::Format(msg::kSetOffsetBelow, "F", 7, "ST2", "001", next)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        testsupport::WriteAll(set, c.text);
        const CliRun r = Run({"build", set, "--json"});
        EXPECT_EQ(r.status, 1);
        std::string want = c.message;
        // Puts the real path in place of the leading "F". Just the first character is replaced, so
        // each expected message has to begin with the file's name.
        want.replace(0, 1, set);
        // A parse error ends with the parser's own description.
        EXPECT_EQ(r.err.rfind(want, 0), 0u) << r.err;
        EXPECT_EQ(nlohmann::json::parse(r.out)["ok"], false);
        // Checked after each row, because errors found late, such as clashing outputs, must also
        // stop the build before it writes.
        EXPECT_TRUE(Snap(dir / "set/gfx").empty());
    }
    EXPECT_EQ(Run({"build", "nothere.toml"}).err.rfind(msg::kSetUnreadable, 0), 0u);
}

TEST_F(Build, DepfilesNameEveryFileWrittenAndRead)
{
    // The space in the folder and file names and the # in the palette's name are characters that a
    // dependency file has to escape.
    std::filesystem::create_directories(dir / "two words");
    WriteStage(dir / "two words/s 1.bmp", 0);
    testsupport::WriteAll(dir / "pal #1.gpl", "GIMP Palette\n0 0 0 black\n");
    const CliRun c = Run({"convert", "two words/s 1.bmp", "--out-dir", "hand", "--name", "A", "--preset",
                          "set/base.bmp", "--footing", "set/foot.csv", "--palette", "pal #1.gpl", "--skip", "code",
                          "--depfile", "a.d"});
    ASSERT_EQ(c.status, 0) << c.err;
    const std::string s = std::string(1, platform::kSeparator);
    // Seven outputs, since --skip code leaves out the code image, then a colon and the four inputs
    // in the form they were typed. Spaces and # are preceded by a backslash.
    EXPECT_EQ(testsupport::ReadAll(dir / "a.d"),
              "hand" + s + "A.bmp hand" + s + "A_a.bmp hand" + s + "A.mdt hand" + s + "A.log hand" + s
                  + "A_def.bmp hand" + s + "A.pwm hand" + s
                  + "A_pworld.csv: two\\ words/s\\ 1.bmp set/base.bmp set/foot.csv pal\\ \\#1.gpl\n");

    const CliRun b = Run({"build", set, "--depfile", "b.d", "--quiet"});
    ASSERT_EQ(b.status, 0) << b.err;
    std::string outputs;
    // Stage by stage, in the order in which the program lists a stage's files, which differs from
    // alphabetical order.
    for (const char* name : kNames)
        for (const char* suffix : {".bmp", "_a.bmp", ".mdt", ".log", "_code.bmp", "_def.bmp", ".pwm", "_pworld.csv"})
            outputs += set.substr(0, set.size() - 11) + "gfx" + s + name + suffix + " ";
    // The folder of the set file, with its separator. Paths in the set are relative to it, not to
    // the working folder.
    const std::string in = set.substr(0, set.size() - 11);
    // The trailing space of the joined list is dropped before the colon. The set file comes first
    // among the inputs, and the chip images passed from stage to stage appear only as outputs.
    EXPECT_EQ(testsupport::ReadAll(dir / "b.d"), outputs.substr(0, outputs.size() - 1) + ": " + set + " " + in
                                                     + "base.bmp " + in + "s1.bmp " + in + "foot.csv " + in + "s2.bmp "
                                                     + in + "s3.bmp\n");
    // A failed run writes no dependency file.
    std::filesystem::remove(dir / "b.d");
    testsupport::WriteAll(set, ThreeStageSet("missing.bmp"));
    // With --force the existing files cannot be what stops this run; the missing third source is.
    EXPECT_EQ(Run({"build", set, "--depfile", "b.d", "--force"}).status, 1);
    EXPECT_FALSE(std::filesystem::exists(dir / "b.d"));
}

} // namespace
