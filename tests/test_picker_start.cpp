#include <gtest/gtest.h>

#include <filesystem>

#include "app/VarduneDlg.h"
#include "app/picker_start.h"
#include "fake_host.h"
#include "platform/fs.h"

using testsupport::TempDir;

TEST(PickerStart, FolderOfTheFieldsPath)
{
    TempDir dir;
    std::filesystem::create_directories(dir / "pics");
    testsupport::WriteAll(dir / "pics/a.bmp", "x");
    const struct {
        std::string field;
        std::string start;
    } cases[] = {
        {"", ""},
        {dir / "pics", dir / "pics"},             // a folder: itself
        {dir / "pics/a.bmp", dir / "pics"},       // a file: its folder
        {dir / "pics/not-yet.bmp", dir / "pics"}, // a file still to come: its folder
        {dir / "gone/a.bmp", ""},                 // a folder that does not exist: the host decides
        {testsupport::Native("/no/such/place"), ""},
    };
    for (const auto& c : cases) EXPECT_EQ(pickers::StartFolder(c.field, platform::IsDirectory), c.start) << c.field;

    // Relative names stand for the full paths they name from the working folder, a bare
    // file name too.
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(dir / "pics");
    const std::string here = std::filesystem::current_path().string();
    const std::string bare = pickers::StartFolder("a.bmp", platform::IsDirectory);
    const std::string up = pickers::StartFolder(testsupport::Native("../pics/a.bmp"), platform::IsDirectory);
    std::filesystem::current_path(before);
    EXPECT_EQ(bare, here);
    EXPECT_EQ(std::filesystem::path(up).lexically_normal(), std::filesystem::path(here));
}

// Each picker starts where its own field points, as typed, even before the field is stored.
TEST(PickerStart, EachPickerStartsAtItsOwnField)
{
    TempDir dir;
    for (const char* sub : {"src", "preset", "csv", "out"}) std::filesystem::create_directories(dir / sub);
    FakeHost host;
    CVarduneDlg dlg(host);
    dlg.OnInitDialog();
    host.controls.m_strSrcBmp = dir / "src/s.bmp";
    host.controls.m_strPresetBmp = dir / "preset/p.bmp";
    host.controls.m_strFootingCsv = dir / "csv/f.csv";
    host.controls.m_strOutDir = dir / "out";
    dlg.OnBrowseSrcBmp();
    dlg.OnBrowsePresetBmp();
    dlg.OnBrowseFootingCsv();
    dlg.OnBrowseOutDir();
    EXPECT_EQ(host.fileStartFolders, (std::vector<std::string>{dir / "src", dir / "preset", dir / "csv"}));
    EXPECT_EQ(host.folderInitialDirs, (std::vector<std::string>{dir / "out"}));
}
