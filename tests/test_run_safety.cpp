// One convert run commits all of its files or none: failures at every file step, inputs
// that are outputs, inputs that are no regular files, concurrent runs and interrupts.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <thread>
#ifndef _WIN32
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "dialog_fixture.h"
#include "platform/commit.h"
#include "platform/encoding.h"
#include "platform/fs.h"
#include "run/run_files.h"
#include "run_cli.h"
#include "text/messages.h"

namespace {

namespace fs = std::filesystem;
bool HasTempFiles(const std::string& folder)
{
    for (const auto& e : fs::directory_iterator(folder))
        if (e.path().filename().string().find(platform::kTempMark) != std::string::npos) return true;
    return false;
}

struct RunSafety : DialogFixture {
    void SetUp() override
    {
        DialogFixture::SetUp();
        testsupport::WriteAll(dir / "f.csv", "0:01:7\r\n");
        host.controls.m_strSrcBmp = dir / "src.bmp";
        host.controls.m_strFootingCsv = dir / "f.csv";
    }
    void TearDown() override { platform::SetFaultHook(nullptr); }
    void Convert(const std::string& offset)
    {
        host.boxes.clear();
        host.answers.assign(1, true);
        host.controls.m_strPatternOffset = offset;
        dlg.OnLoad();
        dlg.OnConvertAndSave();
    }
};

struct FileFault {
    const char* file;
    const char* message;
};
const FileFault kFiles[] = {
    {"st.bmp", msg::kChipSaveFailed},
    {"st_a.bmp", msg::kChipSaveFailed},
    {"st.mdt", msg::kMdtOpenFailed},
    {"st.pwm", msg::kPwmOpenFailed},
    {"st_pworld.csv", msg::kCsvOpenFailed},
    {"st_code.bmp", msg::kCodeImageSaveFailed},
    {"st_def.bmp", msg::kDefinitionImageSaveFailed},
    {"st.log", msg::kLogSaveFailed},
};
const platform::FileStep kSteps[] = {platform::FileStep::Open,  platform::FileStep::Write, platform::FileStep::Flush,
                                     platform::FileStep::Fsync, platform::FileStep::Mode,  platform::FileStep::Close,
                                     platform::FileStep::Rename};

// Also for a run that leaves the code image out (vardune-cli --skip code): the failure
// still names the file that failed, and the older code image is never touched.
TEST_F(RunSafety, AFailureAtAnyStepOfAnyFileReplacesNoOlderOutput)
{
    Convert("000");
    ASSERT_EQ(host.boxes.size(), 1u);
    ASSERT_EQ(host.boxes[0].text, msg::kSaved);
    const Snapshot older = Snap(out);
    ASSERT_EQ(older.size(), 8u);
    for (const bool skipCode : {false, true}) {
        RunOptions options;
        options.skip.set(run::kCode, skipCode);
        dlg.SetOptions(options);
        for (const platform::FileStep step : kSteps) {
            for (const FileFault& f : kFiles) {
                if (skipCode && std::string(f.file) == "st_code.bmp") continue;
                int calls = 0;
                platform::SetFaultHook([&](platform::FileStep s, const std::string& path) {
                    return s == step && fs::path(path).filename() == f.file && calls++ == 0 ? ENOSPC : 0;
                });
                Convert("010"); // another offset: every map file would change
                platform::SetFaultHook(nullptr);
                const std::string where = std::string(f.file) + " step " + std::to_string(static_cast<int>(step))
                                          + (skipCode ? " without the code image" : "");
                ASSERT_FALSE(host.boxes.empty()) << where;
                const std::string& text = host.boxes.back().text;
                EXPECT_EQ(testsupport::Headline(text), f.message) << where;
                EXPECT_NE(text.find(std::string(f.file) + ": " + std::strerror(ENOSPC)), std::string::npos)
                    << where << text;
                Snapshot now = Snap(out);
                // A failed output still leaves the log of the run that explains it.
                const bool logCommitted = std::string(f.file) != "st.log" && step != platform::FileStep::Rename;
                if (logCommitted) {
                    EXPECT_NE(now["st.log"], older.at("st.log")) << where;
                    now["st.log"] = older.at("st.log");
                }
                EXPECT_EQ(now, older) << where;
                EXPECT_FALSE(HasTempFiles(out)) << where;
                // Put the older log back for the next row.
                testsupport::WriteAll(out + "/st.log", older.at("st.log"));
            }
        }
    }
    Convert("010");
    ASSERT_EQ(host.boxes.back().text, msg::kSaved);
    const Snapshot now = Snap(out);
    EXPECT_EQ(now.at("st_code.bmp"), older.at("st_code.bmp"));
    EXPECT_NE(now.at("st.mdt"), older.at("st.mdt"));
}

// A machine out of memory while any file of a run is written, on the thread the window
// runs the step on: one box says so, the road fails, what the engine had half-built is
// dropped, and no file of the run is written or replaced, its log neither.
TEST_F(RunSafety, OutOfMemoryWhileAnyFileIsWrittenLeavesEveryFileAsItWas)
{
    Convert("000");
    const Snapshot older = Snap(out);
    ASSERT_EQ(older.size(), 8u);
    host.longStepsOnAThread = true;
    for (const FileFault& f : kFiles) {
        platform::SetFaultHook([&, fired = false](platform::FileStep s, const std::string& path) mutable {
            if (fired || s != platform::FileStep::Write || fs::path(path).filename() != f.file) return 0;
            fired = true;
            throw std::bad_alloc();
        });
        host.boxes.clear();
        host.answers.assign(1, true);
        host.controls.m_strPatternOffset = "010";
        ASSERT_EQ(dlg.OnLoad(), Outcome::Success) << f.file;
        EXPECT_EQ(dlg.OnConvertAndSave(), Outcome::Failed) << f.file;
        platform::SetFaultHook(nullptr);
        ASSERT_EQ(host.boxes.size(), 2u) << f.file; // the overwrite question, then the failure
        EXPECT_EQ(host.boxes[1].text, msg::kOutOfMemory) << f.file;
        EXPECT_EQ(host.boxes[1].caption, msg::kErrorCaption) << f.file;
        EXPECT_EQ(Snap(out), older) << f.file;
        EXPECT_FALSE(HasTempFiles(out)) << f.file;
        EXPECT_FALSE(dlg.Engine().Source().IsValid()) << f.file;
    }
}

// The same through the command line: exit status 1, the message once, no abort.
TEST(RunSafetyCli, OutOfMemoryExitsOneSaysSoOnceAndWritesNothing)
{
    testsupport::TempDir dir;
    WriteSmallSource(dir / "src.bmp");
    const std::string out = dir / "out";
    fs::create_directory(out);
    for (const char* file : {"st.mdt", "st_code.bmp", "st.log"}) {
        const CliRun r = RunCli({"convert", dir / "src.bmp", "--out-dir", out, "--name", "st", "--force"}, dir.str(),
                                {"VARDUNE_TEST_FAULT=oom-write:" + std::string(file)}, VARDUNE_CLI_FAULTS);
        EXPECT_EQ(r.status, 1) << file;
        EXPECT_EQ(r.err, std::string(msg::kOutOfMemory) + "\n") << file;
        EXPECT_TRUE(fs::is_empty(out)) << file;
    }
    // A command that is not one of the dialog's roads, too.
    ASSERT_EQ(RunCli({"convert", dir / "src.bmp", "--out-dir", out, "--name", "st"}, dir.str()).status, 0);
    const CliRun r = RunCli({"reverse", out + "/st.bmp", out + "/st.mdt", "--columns", "2", "-o", dir / "back.bmp"},
                            dir.str(), {"VARDUNE_TEST_FAULT=oom-write:back.bmp"}, VARDUNE_CLI_FAULTS);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, std::string(msg::kOutOfMemory) + "\n");
    EXPECT_FALSE(fs::exists(dir / "back.bmp"));
}

#ifdef VARDUNE_SYNC_PROBE
// Seen from outside the program: every file of a run is synced before the first of them
// takes its final name, and the folder is synced after the last one has.
TEST(RunSafetyCli, EveryFileIsSyncedBeforeTheMovesAndTheFolderAfterThem)
{
    testsupport::TempDir dir;
    WriteSmallSource(dir / "src.bmp");
    const std::string out = dir / "out";
    fs::create_directory(out);
    const std::string log = dir / "sync.log";
    const CliRun r = RunCli({"convert", "src.bmp", "--out-dir", "out", "--name", "st"}, dir.str(),
                            {std::string("LD_PRELOAD=") + VARDUNE_SYNC_PROBE, "VARDUNE_SYNC_LOG=" + log,
                             "ASAN_OPTIONS=verify_asan_link_order=0"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::pair<std::string, std::string>> calls; // what, path
    std::istringstream lines(testsupport::ReadAll(log));
    for (std::string what, path; lines >> what && std::getline(lines >> std::ws, path);) calls.emplace_back(what, path);
    const auto named = [](const std::string& path, const std::string& file) {
        const std::string base = fs::path(path).filename().string();
        return base == file || base.starts_with("." + file + ".vardune-");
    };
    std::size_t firstMove = calls.size(), lastMove = 0;
    for (std::size_t i = 0; i < calls.size(); ++i)
        if (calls[i].first == "rename"
            && fs::equivalent(fs::path(dir.str()) / fs::path(calls[i].second).parent_path(), out)) {
            firstMove = std::min(firstMove, i);
            lastMove = i;
        }
    ASSERT_LT(firstMove, calls.size());
    for (const run::FileInfo& f : run::kFiles) {
        const std::string file = std::string("st") + f.suffix;
        bool synced = false;
        for (std::size_t i = 0; i < firstMove; ++i)
            synced = synced || (calls[i].first == "sync" && named(calls[i].second, file));
        EXPECT_TRUE(synced) << file;
    }
    bool folderSynced = false;
    for (std::size_t i = lastMove + 1; i < calls.size(); ++i)
        folderSynced = folderSynced || (calls[i].first == "sync" && fs::equivalent(calls[i].second, out));
    EXPECT_TRUE(folderSynced);
}
#endif

// Where the file system refuses a second link (FAT, exFAT, some shares, another user's file
// under protected hard links) an older file is moved aside instead: a later failed move
// still puts every older file back.
TEST_F(RunSafety, WithoutLinksAFailedMoveOfAnyFilePutsEveryOlderFileBack)
{
    Convert("000");
    const Snapshot older = Snap(out);
    ASSERT_EQ(older.size(), 8u);
    for (const FileFault& f : kFiles) {
        platform::SetFaultHook([&](platform::FileStep s, const std::string& path) {
            if (s == platform::FileStep::Link) return EPERM;
            return s == platform::FileStep::Rename && fs::path(path).filename() == f.file ? ENOSPC : 0;
        });
        Convert("010");
        platform::SetFaultHook(nullptr);
        ASSERT_FALSE(host.boxes.empty()) << f.file;
        EXPECT_EQ(testsupport::Headline(host.boxes.back().text), f.message) << f.file;
        EXPECT_EQ(Snap(out), older) << f.file;
        EXPECT_FALSE(HasTempFiles(out)) << f.file;
    }
    // With no fault but the links, the new set is whole.
    platform::SetFaultHook(
        [](platform::FileStep s, const std::string&) { return s == platform::FileStep::Link ? EPERM : 0; });
    Convert("010");
    platform::SetFaultHook(nullptr);
    ASSERT_FALSE(host.boxes.empty());
    EXPECT_EQ(host.boxes.back().text, msg::kSaved);
    EXPECT_NE(Snap(out)["st.mdt"], older.at("st.mdt"));
    EXPECT_EQ(Snap(out).size(), 8u);
    EXPECT_FALSE(HasTempFiles(out));
}

// A name whose longer forms do not fit the folder used to fail only at the moves, after
// half of the set had moved; now it is refused before anything is written.
TEST_F(RunSafety, ANameTooLongForItsFolderIsRefusedBeforeAnythingIsWritten)
{
#ifdef _WIN32
    GTEST_SKIP() << "a 255-byte limit per name of POSIX file systems";
#else
    const std::string name(245, 'n');
    Convert("000");
    for (const FileFault& f : kFiles) // the older set: every file whose name fits
        if (std::string(f.file).size() - 2 + name.size() <= 255)
            testsupport::WriteAll(out + "/" + name + (f.file + 2), "older");
    const Snapshot older = Snap(out);
    platform::SetFaultHook(
        [](platform::FileStep s, const std::string&) { return s == platform::FileStep::Link ? EPERM : 0; });
    host.controls.m_strOutName = name;
    Convert("010");
    platform::SetFaultHook(nullptr);
    ASSERT_FALSE(host.boxes.empty());
    const std::string& text = host.boxes.back().text;
    EXPECT_EQ(testsupport::Headline(text), msg::kChipSaveFailed);
    EXPECT_NE(text.find(name + ".bmp: " + std::strerror(ENAMETOOLONG)), std::string::npos) << text;
    EXPECT_EQ(Snap(out), older);
    EXPECT_FALSE(HasTempFiles(out));
#endif
}

// The files are in place when the folder's entries cannot be made durable: the run says so
// as a failure with the folder and the reason, and keeps every file it moved in.
TEST_F(RunSafety, AFolderThatCannotBeSyncedIsReported)
{
    std::string folder;
    platform::SetFaultHook([&](platform::FileStep s, const std::string& path) {
        if (s != platform::FileStep::Fsync || !fs::is_directory(path)) return 0;
        folder = path;
        return EIO;
    });
    Convert("000");
    platform::SetFaultHook(nullptr);
    // The folder as the run names it, with its separator at the end.
    ASSERT_EQ(fs::path(folder), fs::path(out + platform::kSeparator)) << folder;
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0],
              (RecordedBox{std::string(msg::kFolderSyncFailed) + "\n" + platform::ErrorDetail(folder, EIO),
                           msg::kErrorCaption, false}));
    EXPECT_EQ(Snap(out).size(), 8u);
    EXPECT_FALSE(HasTempFiles(out));
}

TEST_F(RunSafety, EveryTemporaryFileCarriesItsOutputName)
{
    std::map<std::string, std::string> seen; // output name -> its temporary's name
    platform::SetFaultHook([&](platform::FileStep s, const std::string& path) {
        if (s != platform::FileStep::Write) return 0;
        const std::string file = fs::path(path).filename().string();
        for (const auto& e : fs::directory_iterator(out)) {
            const std::string name = e.path().filename().string();
            if (name.rfind("." + file + platform::kTempMark, 0) == 0) seen[file] = name;
        }
        return 0;
    });
    Convert("000");
    platform::SetFaultHook(nullptr);
    ASSERT_EQ(host.boxes.size(), 1u);
    for (const FileFault& f : kFiles) {
        ASSERT_EQ(seen.count(f.file), 1u) << f.file;
        EXPECT_EQ(seen[f.file].size(), std::string(f.file).size() + 16) << seen[f.file];
    }
}

// What a killed run left of this run's files goes, and the log says so; an older file it
// had moved aside comes back first, so the user is asked about it; other names stay, and
// those that only look like this run's leftovers are named in one warning.
TEST_F(RunSafety, ALockedRunClearsTheLeftoversOfItsFilesAndLogsThem)
{
    const std::string in = out + testsupport::Native("/");
    const std::string removed[] = {platform::TempNameFor(in + "st.bmp", "ab12"),
                                   platform::TempNameFor(in + "st.log", "zz99"),
                                   platform::TempNameFor(in + "st.mdt", "q1w2") + "-old"};
    const std::vector<std::string> kept = {platform::TempNameFor(in + "other.bmp", "ab12"),
                                           in + "st.bmp.vardune-ab12cd"};
    const std::vector<std::string> foreign = {in + ".st.bmp.vardune-Ab12Cd", in + ".st.bmp.vardune-short",
                                              in + ".st.log.vardune-backup"};
    const std::string aside = platform::TempNameFor(in + "st.pwm", "x1y2") + "-old";
    for (const std::string& n : removed) testsupport::WriteAll(n, "left");
    for (const auto* list : {&kept, &foreign})
        for (const std::string& n : *list) testsupport::WriteAll(n, "kept");
    // The older map's second link, made before the killed run moved anything.
    fs::remove(removed[2]);
    testsupport::WriteAll(out + "/st.mdt", "older map");
    fs::create_hard_link(out + "/st.mdt", removed[2]);
    testsupport::WriteAll(aside, "older footing");
    dlg.OnLoad();
    host.boxes.clear();
    host.answers = {true, true};
    dlg.OnConvertAndSave();
    ASSERT_EQ(host.boxes.size(), 3u);
    // The restored footing file was not there when the first question was asked.
    EXPECT_NE(host.boxes[1].text.find(in + "st.pwm\n"), std::string::npos) << host.boxes[1].text;
    EXPECT_EQ(host.boxes[2].text, msg::kSaved);
    for (const std::string& n : removed) EXPECT_FALSE(fs::exists(n)) << n;
    for (const auto* list : {&kept, &foreign})
        for (const std::string& n : *list) EXPECT_EQ(testsupport::ReadAll(n), "kept") << n;
    EXPECT_FALSE(fs::exists(aside));
    const std::string named = foreign[0] + ", " + foreign[1] + ", " + foreign[2];
    ASSERT_EQ(dlg.Warnings().size(), 1u);
    EXPECT_EQ(dlg.Warnings()[0],
              (Warning{WarningKind::LeftoversNotOurs, msg::Format(msg::kWarnLeftoversNotOurs, named.c_str())}));
    const std::string log = testsupport::ReadAll(out + "/st.log");
    auto logged = [&](const char* format, const std::string& path) {
        char line[1024];
        std::snprintf(line, sizeof line, format, path.c_str());
        return log.find(platform::Utf8ToCp932(platform::ToTextFile(line))) != std::string::npos;
    };
    for (const std::string& n : removed) EXPECT_TRUE(logged(logline::kLeftoverRemoved.format, n)) << n;
    EXPECT_TRUE(logged(logline::kLeftoverRestored.format, aside));
    EXPECT_TRUE(logged(logline::kNotice.format, msg::Format(msg::ja::kWarnLeftoversNotOurs, named.c_str())));
}

// A run whose folder is held by another says so and can be given up: nothing is written.
TEST_F(RunSafety, AWaitingRunSaysSoAndCanBeGivenUp)
{
#ifdef _WIN32
    GTEST_SKIP() << "a Windows folder lock is a mutex its own thread may take again: one thread cannot wait for "
                    "itself";
#endif
    platform::FolderLock other;
    bool busy = false;
    int error = 0;
    ASSERT_TRUE(other.TryLock(out, busy, error));
    dlg.OnLoad();
    host.boxes.clear();
    int asked = 0;
    host.cancel = [&] { return ++asked == 3; };
    EXPECT_EQ(dlg.OnConvertAndSave(), Outcome::Declined);
    EXPECT_EQ(host.waits, std::vector<std::string>{msg::kWaitingForFolder});
    EXPECT_EQ(asked, 3);
    EXPECT_TRUE(host.boxes.empty());
    EXPECT_TRUE(Snap(out).empty());
}

// The same faults through the command line: what a script sees is exit status 1, the
// message on stderr, and its older files as they were.
TEST(RunSafetyCli, AFailureAtAnyStepOfAnyFileExitsOneAndReplacesNoOlderOutput)
{
    testsupport::TempDir dir;
    WriteSmallSource(dir / "src.bmp");
    testsupport::WriteAll(dir / "f.csv", "0:01:7\r\n");
    const std::string out = dir / "out";
    fs::create_directory(out);
    auto args = [&](const char* offset) {
        return std::vector<std::string>{"convert",   dir / "src.bmp", "--out-dir", out,    "--name", "st",
                                        "--footing", dir / "f.csv",   "--offset",  offset, "--force"};
    };
    const CliRun first = RunCli(args("000"), dir.str(), {}, VARDUNE_CLI_FAULTS);
    ASSERT_EQ(first.status, 0) << first.err;
    const Snapshot older = Snap(out);
    ASSERT_EQ(older.size(), 8u);
    const char* stepNames[] = {"open", "write", "flush", "fsync", "mode", "close", "rename"};
    for (std::size_t k = 0; k < std::size(kSteps); ++k) {
        for (const FileFault& f : kFiles) {
            const std::string where = std::string(f.file) + " at " + stepNames[k];
            const CliRun r = RunCli(args("010"), dir.str(),
                                    {"VARDUNE_TEST_FAULT=" + std::string(stepNames[k]) + ":" + f.file},
                                    VARDUNE_CLI_FAULTS);
            EXPECT_EQ(r.status, 1) << where;
            EXPECT_NE(r.err.find(f.message), std::string::npos) << where << r.err;
            EXPECT_NE(r.err.find(std::string(f.file) + ": " + std::strerror(ENOSPC)), std::string::npos)
                << where << r.err;
            // Told once, the log that could not be opened too.
            EXPECT_EQ(r.err.find(f.message), r.err.rfind(f.message)) << where << r.err;
            EXPECT_EQ(r.out.find(msg::kSaved), std::string::npos) << where;
            Snapshot now = Snap(out);
            const bool logCommitted = std::string(f.file) != "st.log" && kSteps[k] != platform::FileStep::Rename;
            if (logCommitted) now["st.log"] = older.at("st.log");
            EXPECT_EQ(now, older) << where;
            EXPECT_FALSE(HasTempFiles(out)) << where;
            testsupport::WriteAll(out + "/st.log", older.at("st.log"));
        }
    }
}

TEST_F(RunSafety, AnInputThatIsAnOutputIsRefusedBeforeAnythingIsWritten)
{
    Convert("000");
    const Snapshot older = Snap(out);
    // The footing CSV named as the run's own log, through a second link; the source as the chip image.
    std::error_code linked;
    fs::create_hard_link(out + "/st.log", dir / "linked.csv", linked);
    ASSERT_FALSE(linked) << linked.message();
    fs::copy_file(dir / "src.bmp", out + "/src.bmp");
    // The source named as the mask of the run's chip image, which is no member of the path set.
    fs::copy_file(dir / "src.bmp", out + "/src_a.bmp");
    const struct {
        std::string footing;
        std::string source;
        std::string name;
        std::string shown;
    } cases[] = {{dir / "linked.csv", dir / "src.bmp", "st", dir / "linked.csv"},
                 {dir / "f.csv", out + "/src.bmp", "src", out + "/src.bmp"},
                 {dir / "f.csv", out + "/src_a.bmp", "src", out + "/src_a.bmp"}};
    for (const auto& c : cases) {
        host.controls.m_strFootingCsv = c.footing;
        host.controls.m_strSrcBmp = c.source;
        host.controls.m_strOutName = c.name;
        Convert("000");
        ASSERT_EQ(host.boxes.size(), 1u);
        EXPECT_EQ(host.boxes[0].text, std::string(msg::kInputIsOutput) + "\n" + c.shown);
        Snapshot now = Snap(out);
        EXPECT_EQ(now["src_a.bmp"], testsupport::ReadAll(dir / "src.bmp"));
        now.erase("src.bmp");
        now.erase("src_a.bmp");
        EXPECT_EQ(now, older);
    }
}

TEST_F(RunSafety, InputsThatAreNoRegularFilesAreRefusedAtOnce)
{
#ifdef _WIN32
    GTEST_SKIP() << "makes a FIFO; Windows pipes are not files in a folder";
#else
    const std::string fifo = dir / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    host.controls.m_strSrcBmp = fifo;
    dlg.OnLoad();
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(testsupport::Headline(host.boxes[0].text), msg::kBitmapReadFailed);
    host.controls.m_strSrcBmp = dir / "src.bmp";
    host.controls.m_strFootingCsv = fifo;
    Convert("000");
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(testsupport::Headline(host.boxes[0].text), msg::kFootingCsvOpenFailed);
    EXPECT_EQ(Snap(out).count("st.bmp"), 0u);
#endif
}

TEST_F(RunSafety, AWindowSessionWritesWhatTheCliWritesForTheSameFields)
{
    // The CLI's bytes for the fields of the last convert: no footing CSV, a preset.
    WriteSmallSource(dir / "preset.bmp");
    const std::string cliOut = dir / "cli";
    fs::create_directory(cliOut);
    const CliRun cli = RunCli({"convert", dir / "src.bmp", "--out-dir", cliOut, "--name", "st", "--preset",
                               dir / "preset.bmp", "--offset", "010"},
                              dir.str());
    ASSERT_EQ(cli.status, 0) << cli.err;
    // The session: codes read before, a preview on the preset, a refused preset, then the fields.
    Convert("000");
    host.controls.m_strPresetBmp = dir / "missing.bmp";
    host.controls.m_strPatternOffset = "010";
    dlg.OnLoad();
    host.controls.m_strPresetBmp = dir / "preset.bmp";
    dlg.OnLoad();
    host.controls.m_strFootingCsv.clear();
    host.boxes.clear();
    host.answers.assign(1, true);
    dlg.OnConvertAndSave();
    ASSERT_FALSE(host.boxes.empty());
    EXPECT_EQ(host.boxes.back().text, msg::kSaved);
    EXPECT_EQ(Snap(out), Snap(cliOut));
}

// Two runs of the CLI into one folder and name at once: the final set is one run's.
TEST(RunSafetyCli, ConcurrentRunsIntoOneFolderTakeTurns)
{
    testsupport::TempDir dir;
    WriteSmallSource(dir / "a.bmp");
    testsupport::WriteAll(dir / "fa.csv", "0:01:7\r\n");
    testsupport::WriteAll(dir / "fb.csv", "0:01:9\r\n");
    for (const char* sub : {"a", "b", "both"}) fs::create_directory(dir / sub);
    auto args = [&](const std::string& csv, const std::string& sub) {
        return std::vector<std::string>{"convert", dir / "a.bmp", "--out-dir", dir / sub, "--name",
                                        "st",      "--footing",   dir / csv,   "--force", "--quiet"};
    };
    ASSERT_EQ(RunCli(args("fa.csv", "a"), dir.str()).status, 0);
    ASSERT_EQ(RunCli(args("fb.csv", "b"), dir.str()).status, 0);
    const Snapshot a = Snap(dir / "a");
    const Snapshot b = Snap(dir / "b");
    for (int round = 0; round < 8; ++round) {
        std::thread other([&] { EXPECT_EQ(RunCli(args("fb.csv", "both"), dir.str()).status, 0); });
        EXPECT_EQ(RunCli(args("fa.csv", "both"), dir.str()).status, 0);
        other.join();
        const Snapshot both = Snap(dir / "both");
        EXPECT_TRUE(both == a || both == b) << "round " << round;
    }
}

// Runs into one folder by two spellings (--out-dir d --name sub/st, --out-dir d/sub --name st)
// take turns: the lock is on the folder the files go to. The waiting run says so at once,
// unless --quiet, which silences the waiting line too.
TEST(RunSafetyCli, TheLockIsOnTheFolderTheFilesGoToAndAWaitingRunSaysSo)
{
    for (const bool quiet : {false, true}) {
        SCOPED_TRACE(quiet ? "--quiet" : "not quiet");
        testsupport::TempDir dir;
        WriteSmallSource(dir / "src.bmp");
        fs::create_directories(dir / "d/sub");
        auto other = std::make_unique<platform::FolderLock>(); // another run into d/sub
        bool busy = false;
        int error = 0;
        ASSERT_TRUE(other->TryLock(dir / "d/sub", busy, error));
        CliRun run;
        const std::string errFile = dir / "stderr";
        std::vector<std::string> args{"convert", dir / "src.bmp", "--out-dir", dir / "d",
                                      "--name",  "sub/st",        "--force"};
        if (quiet) args.push_back("--quiet");
        std::thread t([&] { run = RunCli(args, dir.str(), {}, VARDUNE_CLI, errFile); });
        // However slowly the child starts (a loaded machine, Wine), it says it waits before the
        // lock goes; a quiet one is given a few seconds to have said nothing.
        for (int i = 0; i < (quiet ? 30 : 600)
                        && testsupport::ReadAll(errFile).find(msg::kWaitingForFolderCli) == std::string::npos;
             ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_FALSE(fs::exists(dir / "d/sub/st.bmp")); // still waiting
        other.reset();
        t.join();
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err.find(msg::kWaitingForFolderCli) != std::string::npos, !quiet) << run.err;
        if (quiet) {
            EXPECT_EQ(run.err, "");
        }
        EXPECT_TRUE(fs::exists(dir / "d/sub/st.bmp"));
    }
}

// What another run committed while this one waited is asked about again: without
// --force and a terminal it is not overwritten.
TEST(RunSafetyCli, FilesCommittedWhileARunWaitedAreNotOverwrittenWithoutForce)
{
    testsupport::TempDir dir;
    WriteSmallSource(dir / "src.bmp");
    fs::create_directory(dir / "out");
    auto other = std::make_unique<platform::FolderLock>();
    bool busy = false;
    int error = 0;
    ASSERT_TRUE(other->TryLock(dir / "out", busy, error));
    CliRun run;
    const std::string errFile = dir / "stderr";
    std::thread t([&] {
        run = RunCli({"convert", dir / "src.bmp", "--out-dir", dir / "out", "--name", "st"}, dir.str(), {}, VARDUNE_CLI,
                     errFile);
    });
    for (int i = 0; i < 600 && testsupport::ReadAll(errFile).find(msg::kWaitingForFolderCli) == std::string::npos; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    testsupport::WriteAll((dir / "out") + "/st_def.bmp", "theirs");
    other.reset();
    t.join();
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.err.find(msg::kCliNothingOverwritten), std::string::npos) << run.err;
    EXPECT_EQ(testsupport::ReadAll((dir / "out") + "/st_def.bmp"), "theirs");
    EXPECT_EQ(Snap(dir / "out").size(), 1u);
}

// Ctrl-C during a large run leaves one whole set of outputs and no temporary file.
TEST(RunSafetyCli, InterruptLeavesOlderFilesAndNoTemporaryFiles)
{
#ifdef _WIN32
    GTEST_SKIP() << "sends SIGINT to a forked process; Windows has neither";
#else
    testsupport::TempDir dir;
    const int side = 2048;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(side) * side);
    // Seven cell patterns in a large picture: a long run that succeeds.
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            pixels[static_cast<std::size_t>(y) * side + x] = static_cast<std::uint32_t>(
                ((x / 8) * 3 + (y / 8) * 5) % 7 * 8 + x % 8);
    testsupport::WriteBmp(dir / "big.bmp", side, side, 8, pixels, testsupport::RampColours(256));
    fs::create_directory(dir / "out");
    for (const char* name : {"st.bmp", "st.log", "st_code.bmp"})
        testsupport::WriteAll((dir / "out") + "/" + name, "older");
    for (int delayMs : {50, 200, 600}) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::execl(VARDUNE_CLI, VARDUNE_CLI, "convert", (dir / "big.bmp").c_str(), "--out-dir", (dir / "out").c_str(),
                    "--name", "st", "--force", "--quiet", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        ::kill(pid, SIGINT);
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_FALSE(HasTempFiles(dir / "out")) << delayMs;
        // A signal that lands during the renames waits for the last one: the set is then
        // wholly new. Either way it is never a mix of the two runs.
        if (WIFSIGNALED(status)) {
            int older = 0;
            for (const char* name : {"st.bmp", "st.log", "st_code.bmp"})
                older += testsupport::ReadAll((dir / "out") + "/" + name) == "older" ? 1 : 0;
            EXPECT_TRUE(older == 0 || older == 3) << older << " of 3 older after " << delayMs << " ms";
        }
        for (const char* name : {"st.bmp", "st.log", "st_code.bmp"})
            testsupport::WriteAll((dir / "out") + "/" + name, "older");
    }
#endif
}

} // namespace
