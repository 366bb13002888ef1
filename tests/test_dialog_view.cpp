/*
 * Checks the commands that open a conversion's outputs: the folder, the log and the code image.
 * One table describes the three, and Run puts a folder and a name into the controls before calling
 * a command's handler. The fake host answers whether paths exist and records what was opened and
 * which boxes appeared. The last tests look at the views, which must survive these commands but be
 * empty after a refused load.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "app/VarduneDlg.h"
#include "fake_host.h"
#include "test_support.h"
#include "text/messages.h"

namespace {

using Boxes = std::vector<RecordedBox>;

struct ViewCommand {
    const char* name;
    void (CVarduneDlg::*handler)();
    // Commands that need the output name test it before the folder.
    bool needsName;
    const char* suffix; // nullptr: the folder itself
    const char* missing;
    ShowMode mode;
};
// The order matters: DirectoryIsTestedAsTyped picks the log command by its index, 1.
const ViewCommand kCommands[] = {
    {"open folder", &CVarduneDlg::OnOpenOutDir, false, nullptr, nullptr, ShowMode::Normal},
    {"view log", &CVarduneDlg::OnViewLog, true, ".log", msg::kLogMissing, ShowMode::Normal},
    {"view code image", &CVarduneDlg::OnViewCodeImage, true, "_code.bmp", msg::kCodeImageMissing, ShowMode::Minimized},
};

struct ViewDialog : ::testing::Test {
    FakeHost host;
    CVarduneDlg dlg{host};
    testsupport::TempDir dir;
    void SetUp() override { dlg.OnInitDialog(); }
    // Clears boxes and opened paths so each call is judged alone; the list of existence queries is
    // not cleared.
    void Run(const ViewCommand& c, const std::string& outDir, const std::string& name)
    {
        host.boxes.clear();
        host.opened.clear();
        host.controls.m_strOutDir = outDir;
        host.controls.m_strOutName = name;
        (dlg.*c.handler)();
    }
};

TEST_F(ViewDialog, ChecksRunInOrder)
{
    const std::string missingDir = dir / "nope";
    for (const ViewCommand& c : kCommands) {
        struct Case {
            std::string outDir;
            std::string name;
            const char* message;
        };
        // Each row passes one check more than those before it or breaks two at once. With folder
        // and name both empty, a command that needs a name reports the name, while the folder
        // command reports the folder. The file itself is looked for last, once the folder is known
        // to exist.
        const Case cases[] = {
            {"", "", c.needsName ? msg::kOutNameNotGiven : msg::kOutDirNotGiven},
            {"", "st", msg::kOutDirNotGiven},
            {missingDir, "st", msg::kOutDirMissing},
            {missingDir, "", c.needsName ? msg::kOutNameNotGiven : msg::kOutDirMissing},
            {dir.str(), "st", c.missing},
            {dir.str(), "  ", c.missing}, // blanks are not empty
        };
        for (const Case& k : cases) {
            if (!k.message) continue; // the folder command has no file to miss
            Run(c, k.outDir, k.name);
            EXPECT_EQ(host.boxes, (Boxes{{k.message, msg::kErrorCaption, false}})) << c.name << " " << k.outDir;
            EXPECT_TRUE(host.opened.empty());
        }
    }
}

TEST_F(ViewDialog, OpensTheCleanedPathWithItsShowMode)
{
    std::filesystem::create_directories(dir / "sub");
    testsupport::WriteAll(dir / "sub/st.log", "log");
    std::filesystem::create_directory(dir / "sub/st_code.bmp"); // a folder named like the file passes
    for (const ViewCommand& c : kCommands) {
        // The doubled slash must be gone from the path that is opened. The folder command ignores
        // the name and opens dir itself.
        Run(c, dir.str(), testsupport::Native("sub//st"));
        EXPECT_TRUE(host.boxes.empty()) << c.name;
        const std::string want = c.suffix ? dir / ("sub/st" + std::string(c.suffix)) : dir.str();
        ASSERT_EQ(host.opened.size(), 1u) << c.name;
        EXPECT_EQ(host.opened[0].first, want);
        EXPECT_EQ(host.opened[0].second, c.mode);
    }
}

// Opening outputs changes no picture, so the views stay as the load drew them.
TEST_F(ViewDialog, ViewingCommandsLeaveTheViewsAsTheyAre)
{
    WriteSmallSource(dir / "src.bmp");
    host.controls.m_strSrcBmp = dir / "src.bmp";
    bool keep = false;
    ASSERT_TRUE(dlg.LoadInputs(keep));
    testsupport::WriteAll(dir / "st.log", "log");
    testsupport::WriteAll(dir / "st_code.bmp", "img");
    // A copy taken before any command runs, so each later drawing is compared with the state right
    // after the load.
    const std::vector<std::uint32_t> shown = testsupport::ShownView(dlg.Engine(), views::View::Source).pixels;
    ASSERT_FALSE(shown.empty()); // the load read the source
    for (const ViewCommand& c : kCommands) {
        Run(c, dir.str(), "st");
        ASSERT_EQ(host.opened.size(), 1u);
        EXPECT_EQ(testsupport::ShownView(dlg.Engine(), views::View::Source).pixels, shown) << c.name;
    }
}

// No program took the path: a box says so (the log goes to the host's log view, which
// answers the same way).
TEST_F(ViewDialog, AFailedOpenSaysSo)
{
    testsupport::WriteAll(dir / "st.log", "log");
    testsupport::WriteAll(dir / "st_code.bmp", "img");
    // The files exist, so all checks pass and only the opening can fail.
    host.openWorks = false;
    for (const ViewCommand& c : kCommands) {
        Run(c, dir.str(), "st");
        const std::string path = c.suffix ? dir / ("st" + std::string(c.suffix)) : dir.str();
        EXPECT_EQ(host.boxes, (Boxes{{path + msg::kOpenFailed, msg::kErrorCaption, false}})) << c.name;
    }
}

// After a refused source nothing is loaded, and the views and both status lines say so,
// as the convert button then does.
TEST_F(ViewDialog, RefusedSourceLeavesNothingShown)
{
    WriteSmallSource(dir / "src.bmp");
    testsupport::WriteBmp(dir / "rgb.bmp", 8, 8, 24, std::vector<std::uint32_t>(64, 0xFFFFFF));
    host.controls.m_strSrcBmp = dir / "src.bmp";
    // A good load comes first, so the refused one has an old picture and old status lines to
    // clear.
    ASSERT_EQ(dlg.OnLoad(), Outcome::Success);
    // Without this, the same text expected after the refusal could be left over from the start.
    ASSERT_NE(host.controls.m_strConvStatus, msg::kNotConverted);
    host.controls.m_strSrcBmp = dir / "rgb.bmp";
    EXPECT_EQ(dlg.OnLoad(), Outcome::Refused);
    EXPECT_EQ(host.controls.m_strSrcStatus, msg::kNotLoaded);
    EXPECT_EQ(host.controls.m_strConvStatus, msg::kNotConverted);
    for (views::View v : {views::View::Source, views::View::Chip, views::View::Palette})
        EXPECT_TRUE(views::PictureOf(dlg.Engine(), v).Empty());
}

TEST_F(ViewDialog, DirectoryIsTestedAsTyped)
{
    const std::string typed = testsupport::Native("//x");
    // Only the typed folder and a file in dir exist for the host. The folder is therefore asked
    // for as "//x" and passes, and the last query is for the cleaned "/x/st.log", which is not
    // found.
    host.exists = [&](const std::string& p) { return p == dir / "st.log" || p == typed; };
    Run(kCommands[1], typed, "st");
    EXPECT_EQ(host.existsQueries.front(), typed);
    EXPECT_EQ(host.existsQueries.back(), testsupport::Native("/x/st.log"));
}

} // namespace
