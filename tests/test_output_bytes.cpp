// What a conversion will write, said before it writes; pictures far larger than their
// files; the output folder's real failure.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "app/output_bytes.h"
#include "bmp_builder.h"
#include "dialog_fixture.h"
#include "run/out_dir.h"
#include "run_cli.h"
#include "text/messages.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

const char* const kOutputs[] = {"st.bmp", "st_a.bmp", "st.mdt", "st.pwm", "st_pworld.csv", "st_code.bmp", "st_def.bmp"};

// A blank 1-bit picture of 10240 x 9000: an 11 MB file whose code image alone is over 1 GiB.
void WriteHugeBlank(const std::string& path)
{
    bmptest::BmpBuilder b;
    b.width = 10240;
    b.height = 9000;
    b.bits = 1;
    b.colours = {0x000000, 0xFFFFFF};
    b.pixels.assign(std::size_t{10240 / 8} * 9000, '\0');
    testsupport::WriteAll(path, b.Bytes());
}

std::string LargeQuestion(std::uint64_t bytes)
{
    return "出力ファイルの合計が" + std::to_string(bytes) + "バイトになります（1GiB超）。変換しますか？";
}

struct OutputBytesDialog : DialogFixture {
    std::uint64_t WrittenBytes() const
    {
        std::uint64_t sum = 0;
        for (const char* f : kOutputs) sum += fs::file_size(fs::path(out) / f);
        return sum;
    }
};

// The bytes said before the run are the bytes the run writes (the log aside), also when
// every footing code takes three digits in _pworld.csv.
TEST_F(OutputBytesDialog, PlannedBytesAreTheBytesWritten)
{
    std::string everyKey;
    for (int key = 0; key < 0x1000; ++key) {
        char field[24];
        std::snprintf(field, sizeof field, "%x:%x:150\n", key >> 8, key & 0xFF);
        everyKey += field;
    }
    testsupport::WriteAll(dir / "all150.csv", everyKey);
    for (const std::string& footing : {std::string(), dir / "all150.csv"}) {
        SCOPED_TRACE(footing);
        host.controls.m_strSrcBmp = dir / "src.bmp";
        host.controls.m_strFootingCsv = footing;
        host.answers = {true};
        bool keep = false;
        ASSERT_TRUE(dlg.LoadInputs(keep));
        ASSERT_EQ(dlg.OnConvertAndSave(), Outcome::Success);
        EXPECT_EQ(PlannedOutputBytes(dlg.Engine()), WrittenBytes());
        EXPECT_EQ(testsupport::ReadAll(out + "/st_pworld.csv"), footing.empty() ? "00, 00\r\n" : "150, 150\r\n");
    }
}

// Over 1 GiB the window asks first: No writes nothing; Yes goes on to the next question.
TEST_F(OutputBytesDialog, OutputsOverOneGibAreAskedAbout)
{
    WriteHugeBlank(dir / "huge.bmp");
    testsupport::WriteAll(out + "/st.log", "old log");
    host.controls.m_strSrcBmp = dir / "huge.bmp";
    bool keep = false;
    ASSERT_TRUE(dlg.LoadInputs(keep));
    const std::uint64_t bytes = PlannedOutputBytes(dlg.Engine());
    EXPECT_GT(bytes, kLargeOutputBytes);
    for (const bool yes : {false, true}) {
        host.boxes.clear();
        host.answers = {yes, false};
        EXPECT_EQ(dlg.OnConvertAndSave(), Outcome::Declined);
        ASSERT_EQ(host.boxes.size(), yes ? 2u : 1u);
        EXPECT_EQ(host.boxes[0], (RecordedBox{LargeQuestion(bytes), msg::kConfirmCaption, true}));
        if (yes) {
            EXPECT_NE(host.boxes[1].text.find(msg::kOverwriteQuestion), std::string::npos);
        }
        EXPECT_EQ(Snap(out), (Snapshot{{"st.log", "old log"}}));
    }
}

// A run that leaves the two preview pictures out is weighed by what it writes: the huge
// source's code image would pass 1 GiB, its map files do not.
TEST_F(OutputBytesDialog, SkippedOutputsAreNotCounted)
{
    WriteHugeBlank(dir / "huge.bmp");
    host.controls.m_strSrcBmp = dir / "huge.bmp";
    bool keep = false;
    ASSERT_TRUE(dlg.LoadInputs(keep));
    const std::uint64_t all = PlannedOutputBytes(dlg.Engine());
    RunOptions options;
    options.skip.set(run::kCode).set(run::kDef);
    dlg.SetOptions(options);
    const std::uint64_t bytes = PlannedOutputBytes(dlg.Engine(), dlg.Options().skip);
    EXPECT_GT(all, kLargeOutputBytes);
    EXPECT_LT(bytes, kLargeOutputBytes);
    ASSERT_EQ(dlg.OnConvertAndSave(), Outcome::Success);
    for (const RecordedBox& box : host.boxes) EXPECT_FALSE(box.question) << box.text;
    std::uint64_t written = 0;
    for (const char* f : {"st.bmp", "st_a.bmp", "st.mdt", "st.pwm", "st_pworld.csv"})
        written += fs::file_size(fs::path(out) / f);
    EXPECT_EQ(bytes, written);
    EXPECT_FALSE(fs::exists(fs::path(out) / "st_code.bmp"));
}

// One question at most: about the outputs when they pass 1 GiB, else about the memory the
// run holds when that does.
TEST(LargeRunQuestion, AsksAboutOutputsElseAboutMemory)
{
    constexpr std::uint64_t kOver = kLargeOutputBytes + 1;
    const std::string memory = "変換中に一度に" + std::to_string(kOver)
                               + "バイトのメモリを使います（1GiB超）。変換しますか？";
    const struct {
        std::uint64_t output, held;
        std::optional<std::string> question;
    } cases[] = {
        {0, 0, std::nullopt},
        {kLargeOutputBytes, kLargeOutputBytes, std::nullopt},
        {kOver, 0, LargeQuestion(kOver)},
        {0, kOver, memory},
        {kOver, 2 * kOver, LargeQuestion(kOver)},
    };
    for (const auto& c : cases) EXPECT_EQ(LargeRunQuestion(c.output, c.held), c.question) << c.output << " " << c.held;
}

// Headers of very wide pictures, a few bytes each: the run is bounded (no question about its
// memory), or refused with the bytes it would need before anything is written; never an abort.
TEST_F(OutputBytesDialog, VeryWideHeadersAreBoundedOrRefusedWithTheirNumbers)
{
    const struct {
        std::size_t fileBytes;
        int width, height, bits;
    } cases[] = {{62, 89000000, 1, 1}, {1078, 4000000, 8, 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        bmptest::BmpBuilder b;
        b.width = c.width;
        b.height = c.height;
        b.bits = static_cast<std::uint16_t>(c.bits);
        b.colours.assign(std::size_t{1} << c.bits, 0);
        ASSERT_EQ(b.Bytes().size(), c.fileBytes);
        testsupport::WriteAll(dir / "wide.bmp", b.Bytes());
        host.controls.m_strSrcBmp = dir / "wide.bmp";
        bool keep = false;
        ASSERT_TRUE(dlg.LoadInputs(keep));
        const CRes fits = dlg.Engine().CheckWorkingMemory(true);
        if (fits.m_bOK) {
            EXPECT_LE(dlg.Engine().PlannedWorkingBytes(true), kLargeOutputBytes);
            continue;
        }
        EXPECT_NE(fits.m_strMsg.find(std::to_string(kMaxWorkingBytes)), std::string::npos) << fits.m_strMsg;
        host.boxes.clear();
        host.answers = {true, true};
        EXPECT_EQ(dlg.OnConvertAndSave(), Outcome::Refused);
        EXPECT_EQ(host.boxes, (std::vector<RecordedBox>{{fits.m_strMsg, msg::kErrorCaption, false}}));
        EXPECT_TRUE(Snap(out).empty());
    }
}

// The command line needs --force for it: without a terminal the answer is No, and --json
// says why.
TEST_F(OutputBytesDialog, TheCommandLineRefusesOverOneGibWithoutForce)
{
    WriteHugeBlank(dir / "huge.bmp");
    const CliRun r = RunCli({"convert", "huge.bmp", "--out-dir", "out", "--name", "st", "--json"}, dir.str());
    EXPECT_EQ(r.status, 1);
    const json j = json::parse(r.out);
    EXPECT_EQ(j["ok"], false);
    EXPECT_FALSE(j["message"].get<std::string>().empty());
    const std::uint64_t bytes = j["outputBytes"];
    EXPECT_GT(bytes, kLargeOutputBytes);
    EXPECT_NE(r.err.find(LargeQuestion(bytes)), std::string::npos) << r.err;
    EXPECT_TRUE(Snap(out).empty());
}

// A few hundred bytes that claim 16 MB of pixels are read, with a warning that says so.
TEST(PictureFarLargerThanFile, IsReadWithAWarning)
{
    testsupport::TempDir dir;
    bmptest::BmpBuilder rle;
    rle.width = 4096;
    rle.height = 4096;
    rle.compression = kBiRle8;
    rle.colours.assign(256, 0x808080);
    rle.pixels = std::string("\0\1", 2); // end of picture at once: every pixel 0
    testsupport::WriteAll(dir / "rle.bmp", rle.Bytes());
    WriteSmallSource(dir / "small.bmp");
    const struct {
        std::string path;
        bool warned;
    } rows[] = {{dir / "rle.bmp", true}, {dir / "small.bmp", false}};
    for (const auto& r : rows) {
        ChipMaker cm;
        ASSERT_TRUE(cm.LoadSourceBmp(r.path).m_bOK) << r.path;
        const std::vector<Warning> warnings = cm.TakeWarnings();
        const std::string expected = "警告：ファイル（" + std::to_string(fs::file_size(fs::path(r.path)))
                                     + "バイト）に比べて画像が極端に大きくなっています（4096×4096ピクセル、画素データ"
                                     + "16777216バイト）。\n" + r.path;
        if (r.warned) {
            EXPECT_EQ(warnings, (std::vector<Warning>{Warning(WarningKind::PictureFarLarger, expected)}));
        } else {
            EXPECT_TRUE(warnings.empty()) << warnings.front().text;
        }
    }
}

// "Missing" only when the folder is missing; otherwise the system's reason with its own text.
TEST(OutDirFailure, SaysMissingOnlyWhenItIs)
{
    const struct {
        int error;
        const char* message;
    } rows[] = {{ENOENT, msg::kOutDirMissing},
                {ENOTDIR, msg::kOutDirMissing},
                {EACCES, msg::kOutDirUnreadable},
                {EIO, msg::kOutDirUnreadable}};
    for (const auto& r : rows) {
        const std::string text = OutDirFailure("d", r.error).m_strMsg;
        EXPECT_EQ(text.substr(0, text.find('\n')), r.message) << r.error;
        EXPECT_EQ(text.substr(text.find('\n') + 1), platform::ErrorDetail("d", r.error));
    }
}

TEST_F(OutputBytesDialog, AFolderWithoutReadPermissionIsNotCalledMissing)
{
#ifdef _WIN32
    GTEST_SKIP() << "POSIX permissions";
#else
    if (::geteuid() == 0) GTEST_SKIP() << "root reads every folder";
    host.controls.m_strSrcBmp = dir / "src.bmp";
    bool keep = false;
    ASSERT_TRUE(dlg.LoadInputs(keep));
    ::chmod(out.c_str(), 0300);
    dlg.OnConvertAndSave();
    ::chmod(out.c_str(), 0700);
    ASSERT_FALSE(host.boxes.empty());
    EXPECT_EQ(host.boxes.back().text, std::string(msg::kOutDirUnreadable) + "\n" + platform::ErrorDetail(out, EACCES));
#endif
}

} // namespace
