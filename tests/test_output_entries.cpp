// What stands at an output's name, and beside it, as a run finds it: a replaced file's mode,
// owner and group; a symbolic link at an output name; entries that only look like our
// temporary files.
#include <gtest/gtest.h>

#include <filesystem>
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#else
#include <windows.h>
#endif

#include "dialog_fixture.h"
#include "platform/encoding.h"
#include "platform/fs.h"
#include "run/run_files.h"
#include "text/messages.h"

namespace {

namespace fs = std::filesystem;

struct OutputEntries : DialogFixture {
    void SetUp() override
    {
        DialogFixture::SetUp();
        host.controls.m_strSrcBmp = dir / "src.bmp";
    }
    void TearDown() override { platform::SetFaultHook(nullptr); }
    void Convert()
    {
        host.boxes.clear();
        host.warnings.clear();
        host.answers.assign(2, true);
        dlg.OnLoad();
        dlg.OnConvertAndSave();
    }
    std::string Output(std::size_t f) const { return out + testsupport::Native("/st") + run::kFiles[f].suffix; }
    bool Saved() const { return !host.boxes.empty() && host.boxes.back().text == msg::kSaved; }
};

#ifndef _WIN32
struct ModeCase {
    const char* what;
    int older; // the mode of every older output; -1: none, -2: a symbolic link at each name
    mode_t umask;
    mode_t expected;
};
const ModeCase kModes[] = {
    {"private", 0600, 022, 0600},
    {"read-only", 0400, 022, 0400},
    {"group-readable under a strict umask", 0640, 077, 0640},
    {"new under umask 027", -1, 027, 0640},
    {"new under umask 0", -1, 0, 0666},
    {"a link at the name", -2, 022, 0644},
};

TEST_F(OutputEntries, AReplacedOutputKeepsItsModeAndANewOneTakesTheUmasks)
{
    for (const ModeCase& c : kModes) {
        fs::remove_all(out);
        fs::create_directory(out);
        testsupport::WriteAll(dir / "elsewhere", "kept");
        for (std::size_t f = 0; f < run::kFileCount; ++f) {
            if (c.older == -2) fs::create_symlink(dir / "elsewhere", Output(f));
            if (c.older < 0) continue;
            testsupport::WriteAll(Output(f), "older");
            ASSERT_EQ(::chmod(Output(f).c_str(), static_cast<mode_t>(c.older)), 0);
        }
        const mode_t before = ::umask(c.umask);
        Convert();
        ::umask(before);
        ASSERT_TRUE(Saved()) << c.what;
        for (std::size_t f = 0; f < run::kFileCount; ++f) {
            struct stat st;
            ASSERT_EQ(::lstat(Output(f).c_str(), &st), 0) << c.what;
            EXPECT_TRUE(S_ISREG(st.st_mode)) << c.what << " " << Output(f);
            EXPECT_EQ(st.st_mode & 07777, c.expected) << c.what << " " << Output(f);
            EXPECT_NE(testsupport::ReadAll(Output(f)), "older") << c.what;
        }
        EXPECT_EQ(testsupport::ReadAll(dir / "elsewhere"), "kept") << c.what;
    }
}

// In a shared (setgid) folder the outputs are the group's: a replaced one keeps its owner
// and group, a new one takes the folder's group.
TEST_F(OutputEntries, AReplacedOutputKeepsItsOwnerAndGroupInASetgidFolder)
{
    if (::geteuid() != 0) GTEST_SKIP() << "giving files to other owners and groups needs root";
    ASSERT_EQ(::chown(out.c_str(), 0, 2), 0);
    ASSERT_EQ(::chmod(out.c_str(), 02775), 0);
    testsupport::WriteAll(Output(run::kMdt), "older");
    ASSERT_EQ(::chown(Output(run::kMdt).c_str(), 1, 3), 0);
    Convert();
    ASSERT_TRUE(Saved());
    struct stat mdt, chip;
    ASSERT_EQ(::stat(Output(run::kMdt).c_str(), &mdt), 0);
    ASSERT_EQ(::stat(Output(run::kChip).c_str(), &chip), 0);
    EXPECT_EQ(mdt.st_uid, 1u);
    EXPECT_EQ(mdt.st_gid, 3u);
    EXPECT_EQ(chip.st_uid, 0u);
    EXPECT_EQ(chip.st_gid, 2u);
}

// A link at an output name is an existing output: it is asked about, and a run that fails
// leaves it as it was, dangling or not.
TEST_F(OutputEntries, ALinkAtAnOutputNameIsAskedAboutAndAFailedRunLeavesIt)
{
    testsupport::WriteAll(dir / "theirs", "theirs");
    const struct {
        std::size_t file;
        std::string target;
    } links[] = {{run::kMdt, dir / "missing"}, {run::kPwm, dir / "theirs"}};
    for (const auto& l : links) fs::create_symlink(l.target, Output(l.file));
    int calls = 0;
    platform::SetFaultHook([&](platform::FileStep s, const std::string& path) {
        return s == platform::FileStep::Rename && path == Output(run::kCsv) && calls++ == 0 ? ENOSPC : 0;
    });
    Convert();
    platform::SetFaultHook(nullptr);
    ASSERT_GE(host.boxes.size(), 2u);
    for (const auto& l : links) {
        EXPECT_NE(host.boxes[0].text.find(Output(l.file) + "\n"), std::string::npos) << host.boxes[0].text;
        EXPECT_TRUE(fs::is_symlink(Output(l.file))) << Output(l.file);
        EXPECT_EQ(fs::read_symlink(Output(l.file)).string(), l.target);
    }
    EXPECT_EQ(testsupport::Headline(host.boxes.back().text), msg::kCsvOpenFailed);
    EXPECT_EQ(testsupport::ReadAll(dir / "theirs"), "theirs");
}
#else
// Windows keeps a file's read-only attribute: a read-only output is replaced and stays
// read-only; a writable one and a new one stay writable.
TEST_F(OutputEntries, AReplacedOutputKeepsItsReadOnlyAttribute)
{
    testsupport::WriteAll(Output(run::kMdt), "older");
    testsupport::WriteAll(Output(run::kPwm), "older");
    const std::wstring mdt = fs::path(testsupport::U8Path(Output(run::kMdt))).wstring();
    ASSERT_TRUE(::SetFileAttributesW(mdt.c_str(), FILE_ATTRIBUTE_READONLY));
    Convert();
    ASSERT_TRUE(Saved());
    auto readOnly = [](const std::string& path) {
        const DWORD a = ::GetFileAttributesW(fs::path(testsupport::U8Path(path)).wstring().c_str());
        return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_READONLY) != 0;
    };
    EXPECT_TRUE(readOnly(Output(run::kMdt)));
    EXPECT_NE(testsupport::ReadAll(Output(run::kMdt)), "older");
    EXPECT_FALSE(readOnly(Output(run::kPwm)));
    EXPECT_FALSE(readOnly(Output(run::kChip)));
    ::SetFileAttributesW(mdt.c_str(), FILE_ATTRIBUTE_NORMAL); // so the folder can go
}
#endif

// A mixed set a killed commit left, built by hand: st.bmp replaced (its new file has its
// name, the older one is kept aside), st.mdt not yet (its older file has a second link,
// its new one waits under the temporary name). A run that then fails puts the older set
// back first, its log says so, and the window is told.
TEST_F(OutputEntries, AMixedSetOfAKilledCommitIsPutBackAndTheWindowIsTold)
{
    const std::string chipTemp = platform::TempNameFor(Output(run::kChip), "k1ll");
    const std::string mdtTemp = platform::TempNameFor(Output(run::kMdt), "k2ll");
    testsupport::WriteAll(Output(run::kChip), "killed run's chip image");
    testsupport::WriteAll(chipTemp + "-old", "older chip image");
    testsupport::WriteAll(Output(run::kMdt), "older map");
    fs::create_hard_link(testsupport::U8Path(Output(run::kMdt)), testsupport::U8Path(mdtTemp + "-old"));
    testsupport::WriteAll(mdtTemp, "killed run's map");
    platform::SetFaultHook([&](platform::FileStep s, const std::string& path) {
        return s == platform::FileStep::Write && path == Output(run::kDef) ? ENOSPC : 0;
    });
    Convert();
    platform::SetFaultHook(nullptr);
    ASSERT_FALSE(host.boxes.empty());
    EXPECT_EQ(testsupport::Headline(host.boxes.back().text), msg::kDefinitionImageSaveFailed);
    const Snapshot now = Snap(out);
    EXPECT_EQ(now.at("st.bmp"), "older chip image");
    EXPECT_EQ(now.at("st.mdt"), "older map");
    EXPECT_EQ(now.size(), 3u) << "st.bmp, st.mdt and the failed run's log";
    ASSERT_FALSE(dlg.Warnings().empty());
    EXPECT_EQ(dlg.Warnings()[0].kind, "older-outputs-restored");
    EXPECT_EQ(host.warnings.at(0), dlg.Warnings()[0].text);
    const std::string lead = msg::ja::kWarnOlderOutputsRestored;
    EXPECT_NE(now.at("st.log").find(platform::Utf8ToCp932(lead.substr(0, lead.find("%s")))), std::string::npos);
}

// Only regular files of ours with our temporary names are acted on; anything else that
// looks like a leftover of this run's files stays as it is and is named in one warning.
TEST_F(OutputEntries, EntriesThatOnlyLookLikeLeftoversAreLeftAndNamed)
{
    const std::string in = out + testsupport::Native("/");
    enum Kind { Folder, File, Link, OtherOwner };
    struct Case {
        const char* what;
        Kind kind;
        std::string name;
    };
    const Case cases[] = {
        {"a folder with a kept older file's name", Folder, platform::TempNameFor(in + "st.bmp", "aaaa") + "-old"},
        {"a user's backup", File, in + ".st.log.vardune-backup"},
        {"a link with a kept older file's name", Link, platform::TempNameFor(in + "st.mdt", "bbbb") + "-old"},
        {"another user's file with our name", OtherOwner, platform::TempNameFor(in + "st.pwm", "cccc") + "-old"},
    };
    testsupport::WriteAll(dir / "secret", "secret");
    for (const Case& c : cases) {
#ifdef _WIN32
        if (c.kind == Link || c.kind == OtherOwner) continue; // links need a privilege; owners are the folder's
#else
        if (c.kind == OtherOwner && ::geteuid() != 0) continue;
#endif
        fs::remove_all(out);
        fs::create_directory(out);
        if (c.kind == Folder) fs::create_directory(c.name);
        else if (c.kind == Link) fs::create_symlink(dir / "secret", c.name);
        else testsupport::WriteAll(c.name, "theirs");
#ifndef _WIN32
        if (c.kind == OtherOwner) ASSERT_EQ(::chown(c.name.c_str(), 1, 1), 0);
#endif
        const Snapshot before = Snap(out);
        Convert();
        ASSERT_TRUE(Saved()) << c.what;
        const Snapshot now = Snap(out);
        const std::string name = c.name.substr(in.size());
        EXPECT_EQ(now.at(name), before.at(name)) << c.what;
        EXPECT_EQ(now.size(), run::kFileCount + 1) << c.what;
        for (std::size_t f = 0; f < run::kFileCount; ++f) {
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(Output(f)))) << c.what << " " << Output(f);
            EXPECT_NE(testsupport::ReadAll(Output(f)), "secret") << c.what;
        }
        const Warning expected{WarningKind::LeftoversNotOurs, msg::Format(msg::kWarnLeftoversNotOurs, c.name.c_str())};
        EXPECT_EQ(dlg.Warnings(), std::vector<Warning>{expected}) << c.what;
        EXPECT_EQ(host.warnings, std::vector<std::string>{expected.text}) << c.what;
    }
}

} // namespace
