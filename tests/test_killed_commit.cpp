// A run killed while its files move into place leaves older files under second names and
// a mixed set at the final names; the next run that holds the folder settles that before
// anything else, even when it then fails: the older set comes back, or the killed run's new
// set stays when every file of it had taken its name. Killed for real through the test
// build of the command line (kill-<step>:<file> ends the process at that point).
#include <gtest/gtest.h>

#include <filesystem>

#include "fake_host.h"
#include "platform/encoding.h"
#include "platform/fs.h"
#include "run_cli.h"
#include "test_support.h"
#include "text/messages.h"

namespace {

namespace fs = std::filesystem;
using testsupport::Snap;
using testsupport::Snapshot;

bool HasTempFiles(const std::string& folder)
{
    for (const auto& e : fs::directory_iterator(folder))
        if (e.path().filename().string().find(platform::kTempMark) != std::string::npos) return true;
    return false;
}

// The text of a notice up to the names it lists.
std::string Lead(const char* format)
{
    const std::string text(format);
    return text.substr(0, text.find("%s"));
}

void Restore(const std::string& folder, const Snapshot& snapshot)
{
    fs::remove_all(folder);
    fs::create_directory(folder);
    for (const auto& [name, bytes] : snapshot) testsupport::WriteAll(folder + "/" + name, bytes);
}

Snapshot WithoutLog(Snapshot s)
{
    s.erase("st.log");
    return s;
}

enum class After { OlderSet, NewSet };

struct KilledCommit {
    const char* fault; // VARDUNE_TEST_FAULT of the killed run
    After after;       // what the final names hold once the next run has settled them
    const char* notice;
};

// Files move in the table's order: st.bmp, st_a.bmp, st.mdt, st.log, st_code.bmp, st_def.bmp,
// st.pwm, st_pworld.csv. link:* refuses every second link, so older files are moved aside.
const KilledCommit kKilled[] = {
    {"kill-moved:st.bmp", After::OlderSet, msg::kWarnOlderOutputsRestored},
    {"kill-moved:st.mdt", After::OlderSet, msg::kWarnOlderOutputsRestored},
    {"kill-moved:st_pworld.csv", After::NewSet, msg::kWarnInterruptedOutputsKept},
    {"kill-link:st.log", After::OlderSet, nullptr}, // nothing had moved yet
    {"link:*,kill-moved:st.mdt", After::OlderSet, msg::kWarnOlderOutputsRestored},
    {"link:*,kill-rename:st.log", After::OlderSet, msg::kWarnOlderOutputsRestored},
    {"link:*,kill-moved:st_pworld.csv", After::NewSet, msg::kWarnInterruptedOutputsKept},
};

TEST(KilledCommit, TheNextRunPutsTheOlderSetBackOrKeepsAWholeNewSetEvenWhenItFails)
{
    testsupport::TempDir dir;
    WriteSmallSource(dir / "src.bmp");
    testsupport::WriteAll(dir / "f.csv", "0:01:7\r\n");
    testsupport::WriteAll(dir / "warns.csv", "10:01:7\r\n"); // block above F: a warning
    const std::string out = dir / "out";
    auto args = [&](const std::string& folder, const char* offset, const char* csv, bool strict) {
        std::vector<std::string> a{"convert",   dir / "src.bmp", "--out-dir", folder, "--name", "st",
                                   "--footing", dir / csv,       "--offset",  offset, "--force"};
        if (strict) a.push_back("--strict");
        return a;
    };
    fs::create_directory(out);
    fs::create_directory(dir / "new");
    ASSERT_EQ(RunCli(args(out, "000", "f.csv", false), dir.str()).status, 0);
    ASSERT_EQ(RunCli(args(dir / "new", "010", "f.csv", false), dir.str()).status, 0);
    const Snapshot older = Snap(out);
    const Snapshot newer = Snap(dir / "new");
    ASSERT_EQ(older.size(), 8u);
    ASSERT_NE(older.at("st.mdt"), newer.at("st.mdt"));
    for (const KilledCommit& k : kKilled) {
        Restore(out, older);
        const CliRun killed = RunCli(args(out, "010", "f.csv", false), dir.str(),
                                     {std::string("VARDUNE_TEST_FAULT=") + k.fault}, VARDUNE_CLI_FAULTS);
        ASSERT_NE(killed.status, 0) << k.fault;
        ASSERT_TRUE(HasTempFiles(out)) << k.fault;
        // A strict run that fails on its footing CSV's warning.
        const CliRun next = RunCli(args(out, "010", "warns.csv", true), dir.str());
        EXPECT_EQ(next.status, 1) << k.fault << next.err;
        EXPECT_NE(next.err.find(msg::kStrictFailed), std::string::npos) << k.fault << next.err;
        const Snapshot& expected = k.after == After::OlderSet ? older : newer;
        EXPECT_EQ(WithoutLog(Snap(out)), WithoutLog(expected)) << k.fault;
        EXPECT_FALSE(HasTempFiles(out)) << k.fault;
        if (!k.notice) continue;
        EXPECT_NE(next.err.find(Lead(k.notice)), std::string::npos) << k.fault << next.err;
        // The failed run's log, which replaced st.log, says so too.
        const std::string ja = k.after == After::OlderSet ? msg::ja::kWarnOlderOutputsRestored
                                                          : msg::ja::kWarnInterruptedOutputsKept;
        EXPECT_NE(testsupport::ReadAll(out + "/st.log").find(platform::Utf8ToCp932(Lead(ja.c_str()))),
                  std::string::npos)
            << k.fault;
    }
}

} // namespace
